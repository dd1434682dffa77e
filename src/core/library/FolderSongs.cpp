#include "core/library/FolderSongs.h"

#include "base/Errors.h"
#include "core/library/SongNames.h"
#include "core/library/SortKey.h"
#include "core/library/TagBlock.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace zephorn {

namespace {

class FolderReader {
public:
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
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = std::move(keyed[i].second);
    }
}

} // namespace

std::vector<std::string> ListSongFiles(const std::string& folder) {
    const FolderReader reader(folder);
    if (reader.get() == nullptr) {
        throw IoError("Cannot open folder " + folder);
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(reader.get());
        if (entry == nullptr) {
            if (errno != 0) {
                throw IoError("Cannot read folder " + folder);
            }
            break;
        }
        const std::string_view name = entry->d_name;
        if (name.front() == '.' || !HasMp3Extension(name) || !IsRegularFile(folder, *entry)) {
            continue;
        }
        names.emplace_back(name);
    }
    SortNames(names);
    return names;
}

std::string SongPathIn(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    path.append(name);
    return path;
}

bool IsFolder(const std::string& path) noexcept {
    struct stat info {};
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
