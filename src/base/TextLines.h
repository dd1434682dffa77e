#pragma once

#include <string_view>
#include <vector>

namespace zephorn {

// Splits text into lines the way playlists and the settings file are read: a line ends at CR LF,
// at CR alone and at LF alone (Linux tools write LF); a Ctrl-Z (26) or the end ends the input; a
// last line without a line end still counts. An empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);

} // namespace zephorn
