#include "core/library/Playlist.h"

#include "core/library/SongList.h"
#include "core/library/SongNames.h"

#include <cerrno>
#include <unistd.h>

namespace zephorn {

namespace {

// The current folder, ending with "/"; empty when it is gone.
std::string CurrentFolder() {
    std::string here(256, '\0');
    while (::getcwd(here.data(), here.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        here.assign(here.size() * 2, '\0');
    }
    here.resize(std::char_traits<char>::length(here.c_str()));
    if (here.back() != '/') {
        here.push_back('/');
    }
    return here;
}

std::string FormatLines(const SongList& songs, std::string_view relativeTo) {
    std::string text;
    for (int i = 0; i < songs.Count(); ++i) {
        const Song* song = songs.Objects(i);
        // A path with a line end in it would come back as two lines naming no song, and a
        // Ctrl-Z would end the reading there: such a path cannot be written as a line.
        if (song && song->FileName().find_first_of("\r\n\x1a") == std::string::npos) {
            if (!song->FileName().empty() && song->FileName().front() != '/') {
                text.append(relativeTo);
            }
            text.append(song->FileName()).append("\r\n");
        }
    }
    return text;
}

} // namespace

std::string FormatPlaylist(const SongList& songs) {
    return FormatLines(songs, {});
}

std::string FormatRecentPlaylist(const SongList& songs) {
    return FormatLines(songs, CurrentFolder());
}

std::string CompleteRecentLine(std::string_view line, std::string_view directory) {
    const bool absolute = (!line.empty() && line[0] == '/') ||
                          (line.size() >= 2 && line[1] == ':') ||
                          (line.size() >= 3 && IsPathSeparator(line[2]));
    std::string result = absolute ? std::string(line) : std::string(directory).append(line);
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        if (IsPathSeparator(result[i]) && IsPathSeparator(result[i + 1])) {
            result.erase(i, 1);
            break;
        }
    }
    return result;
}

std::string EnterPlaylistFolder(const std::string& path) {
    std::string absolute = path;
    if (path.empty() || path.front() != '/') {
        const std::string here = CurrentFolder();
        if (here.empty()) {
            return path; // the current folder is gone: the path is used as it is
        }
        absolute = here + path;
    }
    // A folder that cannot be entered leaves the current one: the playlist's absolute lines
    // still load, and reading the playlist says what is wrong with it.
    [[maybe_unused]] const int entered =
        ::chdir(absolute.substr(0, absolute.rfind('/') + 1).c_str());
    return absolute;
}

} // namespace zephorn
