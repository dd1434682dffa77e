#pragma once

#include <string>
#include <string_view>

namespace zephorn {

class SongList;

// The M3U text of a song list: each entry's file name, whole, each line ended by CR LF. A file
// name holding a CR, an LF or a Ctrl-Z cannot be read back as one line and is left out.
std::string FormatPlaylist(const SongList& songs);
// The same for "recent.m3u", which the next run reads wherever it starts: a relative file name
// (a line of a playlist, naming a file in that playlist's folder, which loading it made the
// current folder) is written with the current folder in front of it.
std::string FormatRecentPlaylist(const SongList& songs);

// Makes the folder of the playlist at `path` the current folder, so that its relative lines
// name files beside it, and returns the playlist's absolute path. Works on the bytes as given:
// a name that is not valid UTF-8 reaches the file system unchanged.
std::string EnterPlaylistFolder(const std::string& path);

// The recent playlist's rule for relative lines: a line whose second character is ":" or whose
// third character is a separator, or that starts with "/", stays; any other line gets
// `directory` in front of it. Then the first pair of separators in a row loses its first one.
std::string CompleteRecentLine(std::string_view line, std::string_view directory);

} // namespace zephorn
