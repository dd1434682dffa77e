#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zephorn {

// Text typed into the tag editor, as the bytes of a tag field `width` bytes wide: Latin-1 when
// every character fits in it, otherwise UTF-8; at most `width` characters and `width` bytes,
// never cut inside a character. Latin-1 bytes that would read back as different UTF-8 text
// ("Ã©" would read as "é") are written as UTF-8 instead, so that what is written reads back as
// what was typed. `utf8` must be valid UTF-8.
std::string EncodeTagText(std::string_view utf8, std::size_t width);

} // namespace zephorn
