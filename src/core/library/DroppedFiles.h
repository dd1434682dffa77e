#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zephorn {

// What files, folders and playlists dragged onto the main window bring: the first playlist is
// opened (as Open Playlist opens one), song files are added (as Add Files adds them), and a
// folder adds the song files of it and of its sub-folders. Paths are the file system's bytes.
struct DroppedFiles {
    std::optional<std::string> playlist;
    // In the order dropped, each folder's songs where the folder was (ListSongFilesWithSubfolders).
    std::vector<std::string> songFiles;
    // Further playlists dropped with the first: one playlist replaces the other, so they are
    // left, and the host is told.
    int playlistsLeft = 0;
    // Folders that could not be read.
    int unreadableFolders = 0;

    bool Empty() const noexcept { return !playlist && songFiles.empty(); }
};

// Whether a drag may be dropped: some path names an ".m3u" playlist, an ".mp3" song file or a
// folder. Reads no folder, so it can answer while the mouse moves.
bool MayDropFiles(const std::vector<std::string>& paths);

// Sorts the dropped paths out, listing the folders; names that are none of the three are left.
DroppedFiles SortDroppedFiles(const std::vector<std::string>& paths);

// A status message about what a drop left out; empty when it left nothing out.
std::string DroppedFilesLeftOut(const DroppedFiles& dropped);

} // namespace zephorn
