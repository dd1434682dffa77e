#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

// What a folder offers as songs, and the decisions of the Add Directory dialog. Paths and names
// are byte strings exactly as the file system holds them.

// The messages of the Add Directory dialog, word for word.
inline constexpr std::string_view kNoSongsInFolderMessage = "No songs to add in this directory";
inline constexpr std::string_view kFolderInfoErrorMessage =
    "error Occured while loading directory information.";

// The names of the folder's song files, as its file list shows them: entries whose name ends in
// ".mp3" in any letter case and that are regular files (or links to one), not hidden (no leading
// "."); sub-folders, FIFOs, sockets and devices are left out whatever their name. Sorted by name
// as the sorted lists sort (SortKey: letter case ignored, accented letters with their base
// letter), then byte for byte. Not recursive.
// Throws IoError "Cannot open folder <folder>" when the folder is missing, is no folder or cannot
// be read.
std::vector<std::string> ListSongFiles(const std::string& folder);

// The song files of a folder and of every folder below it, and how many folders were searched.
struct FolderTreeSongs {
    // Paths relative to the folder: its own song files first, as ListSongFiles lists them, then
    // those of each sub-folder in the same order of names, each sub-folder whole before the next
    // ("a.mp3", "Live/b.mp3", "Live/Encore/c.mp3", "Studio/d.mp3").
    std::vector<std::string> songFiles;
    int folders = 0;       // searched, the folder itself included
    int unreadable = 0;    // sub-folders that could not be read, left out
    bool cutShort = false; // the search stopped at the most folders it searches
};

// The most folders one search with sub-folders enters: a folder near the root of a large disk
// would otherwise keep the program busy for minutes.
inline constexpr int kMostFoldersSearched = 10000;

// The song files of `folder` and its sub-folders. Hidden folders (a leading ".") are left out,
// like hidden files. A link to a folder is followed, and every folder is searched once however
// many links lead to it, so a link that points back up (a loop) adds nothing twice.
// Throws IoError "Cannot open folder <folder>" when `folder` itself cannot be listed; a
// sub-folder that cannot be read is counted and left out.
FolderTreeSongs ListSongFilesWithSubfolders(const std::string& folder,
                                            int mostFolders = kMostFoldersSearched);

// What a search found, for the host: "12 songs in 3 folders", "1 song in 1 folder",
// "No songs in 4 folders"; with a note when sub-folders were left out or the search stopped.
std::string FoundSongsText(const FolderTreeSongs& found);

// The path of `name` in `folder`: a "/" is put between them unless the folder already ends with
// one ("/music" and "/music/" give the same path).
std::string SongPathIn(std::string_view folder, std::string_view name);

bool IsFolder(const std::string& path) noexcept;

// The message OK shows when the folder's file list holds no song file; nothing when it may load.
std::optional<std::string_view> CheckFolderHasSongs(const std::vector<std::string>& songFiles);

// The message shown when the dialog cannot go back to the setting "Last MP3 File Directory
// Used" (it names no existing folder); nothing when it can, or when the setting is empty.
std::optional<std::string_view> CheckLastMp3Folder(const std::string& lastFolder);

} // namespace zephorn
