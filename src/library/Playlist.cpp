/*
 * Converts between playlist text and song lists. SplitLines returns views into the given text, so
 * that text must outlive the result. FormatPlaylist writes a list back as CR LF lines, and
 * CompleteRecentLine puts a directory in front of a relative path.
 */
#include "library/Playlist.h"

#include "library/SongList.h"
#include "library/SongNames.h"

namespace zephorn {

std::vector<std::string_view> SplitLines(std::string_view text) {
    // Everything from the first Ctrl-Z on is ignored, so "a\r\n\x1ab" yields only "a".
    if (const auto eof = text.find('\x1a'); eof != std::string_view::npos) {
        text = text.substr(0, eof);
    }
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Stopping at the end means a text that ends in CR LF adds no empty last line.
    while (start < text.size()) {
        // Only CR ends a line, so "a\r\nb\nc" yields "a" and "b\nc".
        const auto cr = text.find('\r', start);
        if (cr == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, cr - start));
        start = cr + 1;
        if (start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

std::string FormatPlaylist(const SongList& songs) {
    std::string text;
    for (int i = 0; i < songs.Count(); ++i) {
        // Null entries are skipped, so they leave no empty line behind.
        if (const TSong* song = songs.Objects(i)) {
            text.append(song->FileName()).append("\r\n");
        }
    }
    return text;
}

std::string CompleteRecentLine(std::string_view line, std::string_view directory) {
    // Only fixed positions are checked: "C:\a.mp3" stays as it is, and so does "ab/c.mp3", because
    // its third character is a separator.
    const bool absolute = (!line.empty() && line[0] == '/') ||
                          (line.size() >= 2 && line[1] == ':') ||
                          (line.size() >= 3 && IsPathSeparator(line[2]));
    std::string result = absolute ? std::string(line) : std::string(directory).append(line);
    // Only the first doubled separator is removed. For example, "/music/" plus "/a.mp3" becomes
    // "/music/a.mp3", while a later pair in the path stays.
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        if (IsPathSeparator(result[i]) && IsPathSeparator(result[i + 1])) {
            result.erase(i, 1);
            break;
        }
    }
    return result;
}

} // namespace zephorn
