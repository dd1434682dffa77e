#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

class SongList;

// Splits text into lines the way playlists and the settings file are read: a line ends at a
// carriage return (a line feed right after it belongs to that line end); a line feed alone is a
// character of the line; a Ctrl-Z (26) or the end ends the input; a last line without a line
// end still counts. An empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);

// The M3U text of a song list: each entry's file name as stored, each line ended by CR LF.
std::string FormatPlaylist(const SongList& songs);

// The recent playlist's rule for relative lines: a line whose second character is ":" or whose
// third character is a separator, or that starts with "/", stays; any other line gets
// `directory` in front of it. Then the first pair of separators in a row loses its first one.
std::string CompleteRecentLine(std::string_view line, std::string_view directory);

} // namespace zephorn
