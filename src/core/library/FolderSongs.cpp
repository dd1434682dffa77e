/*
 * Lists the song files of one folder, or of it and every folder below it, through the POSIX
 * directory calls. ReadFolder does all the listing: FolderReader holds the open directory, an
 * entry is kept when it has an .mp3 name and is a regular file (or, on request, is a folder), and
 * SortNames orders both lists. ListSongFilesWithSubfolders drives ReadFolder over a stack of
 * relative paths and remembers each folder's device and inode, so that links lead to no folder
 * twice. The remaining functions build paths, test for folders and word the results and dialog
 * messages.
 */
#include "core/library/FolderSongs.h"

#include "base/Errors.h"
#include "core/library/SongNames.h"
#include "core/library/SortKey.h"
#include "core/library/TagBlock.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace zephorn {

namespace {

class FolderReader {
public:
    // get() is null when opendir failed; the destructor closes only a directory that was opened,
    // and copying is deleted so it is closed once.
    explicit FolderReader(const std::string& folder) : dir_(::opendir(folder.c_str())) {}
    ~FolderReader() {
        if (dir_ != nullptr) {
            ::closedir(dir_);
        }
    }
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;
    DIR* get() const noexcept { return dir_; }

private:
    DIR* dir_;
};

// Whether the entry is a regular file; the folder entry's own type is trusted where the file
// system gives one, so that a folder of plain files costs no stat per file.
bool IsRegularFile(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_REG) {
        return true;
    }
    // Other known types (folders, FIFOs, devices) are decided without a stat; a link or an unknown
    // type is resolved with stat, which follows the link, so a broken link fails and counts as no
    // file.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return false;
    }
    struct stat info {};
    return ::stat(SongPathIn(folder, entry.d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The names in the order of the sorted lists (SortKey), names of equal keys byte for byte.
void SortNames(std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        std::string key = SortKey(name);
        keyed.emplace_back(std::move(key), std::move(name));
    }
    // Pairs compare by key, then by name, so names with equal keys still get one fixed order,
    // whatever order readdir gave them.
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = std::move(keyed[i].second);
    }
}

// Whether the entry is a folder (or a link to one).
bool IsSubfolder(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_DIR) {
        return true;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return false;
    }
    struct stat info {};
    return ::stat(SongPathIn(folder, entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder's song files and, when asked, its sub-folders, each sorted by name; hidden entries
// are left out. Throws IoError when the folder cannot be listed.
void ReadFolder(const std::string& folder, std::vector<std::string>& songs,
                std::vector<std::string>* subfolders) {
    const FolderReader reader(folder);
    if (reader.get() == nullptr) {
        throw IoError("Cannot open folder " + folder);
    }
    for (;;) {
        // readdir returns null both at the end and on an error; errno, cleared before each call,
        // tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(reader.get());
        if (entry == nullptr) {
            if (errno != 0) {
                throw IoError("Cannot read folder " + folder);
            }
            break;
        }
        const std::string_view name = entry->d_name;
        if (name.front() == '.') {
            continue;
        }
        if (HasMp3Extension(name) && IsRegularFile(folder, *entry)) {
            songs.emplace_back(name);
        } else if (subfolders != nullptr && IsSubfolder(folder, *entry)) {
            subfolders->emplace_back(name);
        }
    }
    SortNames(songs);
    if (subfolders != nullptr) {
        SortNames(*subfolders);
    }
}

} // namespace

std::vector<std::string> ListSongFiles(const std::string& folder) {
    std::vector<std::string> names;
    ReadFolder(folder, names, nullptr);
    return names;
}

FolderTreeSongs ListSongFilesWithSubfolders(const std::string& folder, int mostFolders) {
    FolderTreeSongs found;
    std::set<std::pair<dev_t, ino_t>> searched;
    // Depth first, each folder's own songs before its sub-folders: a stack of folders still to
    // search, relative to `folder`, the next one on top.
    std::vector<std::string> pending{std::string()};
    bool top = true;
    while (!pending.empty()) {
        const std::string relative = std::move(pending.back());
        pending.pop_back();
        const std::string path = relative.empty() ? folder : SongPathIn(folder, relative);
        struct stat info {};
        // A folder whose device and inode are already in `searched` is skipped; when stat fails
        // nothing is recorded, ReadFolder still tries the path, and its failure is counted below.
        if (::stat(path.c_str(), &info) == 0 &&
            !searched.insert({info.st_dev, info.st_ino}).second) {
            continue; // reached again through a link
        }
        // This is checked after the link test and before reading: with mostFolders 3, a fourth
        // distinct folder still pending sets cutShort, while a search that runs out of folders at
        // exactly 3 leaves it false; mostFolders 0 stops at once.
        if (found.folders == mostFolders) {
            found.cutShort = true;
            break;
        }
        std::vector<std::string> songs;
        std::vector<std::string> subfolders;
        try {
            ReadFolder(path, songs, &subfolders);
        } catch (const IoError&) {
            // Only a failure on the first read, the folder asked for, reaches the caller; once
            // that read succeeds, `top` stays false and later failures are only counted.
            if (top) {
                throw;
            }
            ++found.unreadable;
            continue;
        }
        top = false;
        ++found.folders;
        for (std::string& song : songs) {
            found.songFiles.push_back(relative.empty() ? std::move(song)
                                                       : SongPathIn(relative, song));
        }
        // Sub-folders are pushed last first, so the first by name is popped next: "Live" and
        // "Studio" go on as Studio, Live, and "Live/Encore" is pushed above Studio before Studio
        // is reached.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) {
            pending.push_back(relative.empty() ? std::move(*it) : SongPathIn(relative, *it));
        }
    }
    return found;
}

std::string FoundSongsText(const FolderTreeSongs& found) {
    const std::size_t songs = found.songFiles.size();
    std::string text = songs == 0   ? std::string("No songs")
                       : songs == 1 ? std::string("1 song")
                                    : std::to_string(songs) + " songs";
    text +=
        found.folders == 1 ? " in 1 folder" : " in " + std::to_string(found.folders) + " folders";
    if (found.unreadable > 0) {
        text += found.unreadable == 1
                    ? "; 1 folder could not be read"
                    : "; " + std::to_string(found.unreadable) + " folders could not be read";
    }
    if (found.cutShort) {
        text += "; the search stopped after " + std::to_string(found.folders) + " folders";
    }
    return text;
}

std::string SongPathIn(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    // An empty folder gives "/name"; "/music" and "a.mp3" give "/music/a.mp3".
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    path.append(name);
    return path;
}

bool IsFolder(const std::string& path) noexcept {
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string_view> CheckFolderHasSongs(const std::vector<std::string>& songFiles) {
    if (songFiles.empty()) {
        return kNoSongsInFolderMessage;
    }
    return std::nullopt;
}

std::optional<std::string_view> CheckLastMp3Folder(const std::string& lastFolder) {
    if (lastFolder.empty() || IsFolder(lastFolder)) {
        return std::nullopt;
    }
    return kFolderInfoErrorMessage;
}

} // namespace zephorn
