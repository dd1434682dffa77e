/*
 * Turns the paths of a drag into what the host opens. MayDropFiles answers from the names and at
 * most one stat per path while the drag is under way. SortDroppedFiles then splits the paths into
 * the first playlist, song files and folders expanded with ListSongFilesWithSubfolders.
 * DroppedFilesLeftOut turns the counts it kept into a status message.
 */
#include "core/library/DroppedFiles.h"

#include "base/AsciiCase.h"
#include "base/Errors.h"
#include "core/library/FolderSongs.h"
#include "core/library/TagBlock.h"

#include <string_view>

namespace zephorn {

namespace {

bool IsPlaylistName(std::string_view path) noexcept {
    // Compares the last four bytes ignoring case, so "Mix.M3U" matches, and so does a name that is
    // exactly ".m3u".
    return path.size() >= 4 && EqualsIgnoringCase(path.substr(path.size() - 4), ".m3u");
}

} // namespace

bool MayDropFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // The name tests come before IsFolder, so most paths cost no stat; the loop stops at the
        // first path that qualifies, and an empty list gives false.
        if (IsPlaylistName(path) || HasMp3Extension(path) || IsFolder(path)) {
            return true;
        }
    }
    return false;
}

DroppedFiles SortDroppedFiles(const std::vector<std::string>& paths) {
    DroppedFiles dropped;
    for (const std::string& path : paths) {
        // A folder is tested first, so a folder named "x.m3u" is searched rather than opened as a
        // playlist; its songs come back relative and are joined to the folder path.
        if (IsFolder(path)) {
            try {
                for (const std::string& name : ListSongFilesWithSubfolders(path).songFiles) {
                    dropped.songFiles.push_back(SongPathIn(path, name));
                }
            } catch (const IoError&) {
                ++dropped.unreadableFolders;
            }
        } else if (IsPlaylistName(path)) {
            if (dropped.playlist) {
                ++dropped.playlistsLeft;
            } else {
                dropped.playlist = path;
            }
        } else if (HasMp3Extension(path)) {
            dropped.songFiles.push_back(path);
        }
    }
    return dropped;
}

std::string DroppedFilesLeftOut(const DroppedFiles& dropped) {
    std::string text;
    if (dropped.playlistsLeft > 0) {
        text = dropped.playlistsLeft == 1
                   ? "1 more playlist was not opened: one playlist at a time..."
                   : std::to_string(dropped.playlistsLeft) +
                         " more playlists were not opened: one playlist at a time...";
    }
    if (dropped.unreadableFolders > 0) {
        if (!text.empty()) {
            text += ' ';
        }
        text += dropped.unreadableFolders == 1
                    ? "1 folder could not be read..."
                    : std::to_string(dropped.unreadableFolders) + " folders could not be read...";
    }
    return text;
}

} // namespace zephorn
