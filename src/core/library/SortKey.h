#pragma once

#include <string>
#include <string_view>

namespace zephorn {

// The key by which the sorted lists order their texts. Keys compare byte by byte (std::string's
// own order):
// - letter case is ignored, and a letter with an accent sorts with its base letter ("Ärzte"
//   among the A's, "Ólafur" among the O's; "ß", "æ" and "œ" as "ss", "ae" and "oe");
// - between texts that are equal so far, the one without accents comes first; texts that differ
//   in letter case only have equal keys, so a stable sort keeps them in the order they came;
// - text in ASCII keeps the order of its A to Z lower-cased bytes.
// Text that is not valid UTF-8 is read as Latin-1. Made once per entry: a sort then compares
// keys only.
std::string SortKey(std::string_view text);

} // namespace zephorn
