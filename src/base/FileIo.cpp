#include "base/FileIo.h"

#include "base/Errors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephorn {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const noexcept { return fd_; }
    // Closes the file and says whether the system took everything written (a network file
    // system may report a failed write only here).
    bool Close() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string Reason(int error) {
    return std::strerror(error);
}

// Writes all of `bytes`; false with errno set when the system refuses some of them.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file a write to `path` replaces: a symbolic link is followed, so the link stays and its
// target gets the new content.
std::string FinalPath(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path; // a dangling link: replaced by the file
    }
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// "folder/" of a path ("" for a bare name: the current folder) and the name after it.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {std::string(), path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A write to "folder/name" goes through "folder/.name.zephorn-XXXXXX" (six random letters; the
// name cut so that this fits in a folder entry). The writer holds the file locked until it has
// been renamed, so a file of that form that no one holds locked was left by a writer that was
// killed or lost its power half way, and the next write to the same name removes it.
constexpr std::string_view kTemporaryMark = ".zephorn-";
constexpr std::size_t kRandomLetters = 6;

std::string TemporaryStem(const std::string& folder, const std::string& name) {
    constexpr std::size_t kLongestName = NAME_MAX - 1 - kTemporaryMark.size() - kRandomLetters;
    return folder + "." + name.substr(0, kLongestName) + std::string(kTemporaryMark);
}

// Removes the temporary files of writes to `name` in `folder` that no live writer holds.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& name) {
    const std::string stem = TemporaryStem(std::string(), name);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName(entry->d_name);
        if (entryName.size() != stem.size() + kRandomLetters || !entryName.starts_with(stem)) {
            continue;
        }
        const std::string leftover = folder + std::string(entryName);
        const FileDescriptor fd(
            ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held {};
        struct stat named {};
        if (fd.get() >= 0 && ::fstat(fd.get(), &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::lstat(leftover.c_str(), &named) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
            ::unlink(leftover.c_str());
        }
    }
    ::closedir(dir);
}

// A new, empty file beside `path` that no one else uses, locked by this writer; its descriptor
// and its path. The permissions are those a new file gets (0666 less the umask).
std::pair<int, std::string> CreateTemporaryBeside(const std::string& path) {
    const auto [folder, name] = SplitPath(path);
    RemoveLeftoverTemporaries(folder, name);
    const std::string stem = TemporaryStem(folder, name);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = stem;
        for (std::size_t i = 0; i < kRandomLetters; ++i) {
            candidate.push_back(kLetters[letter(random)]);
        }
        const int fd =
            ::open(candidate.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            break;
        }
        // Another writer's clean-up may have taken it between the creation and the lock: it is
        // gone from the folder then, and a new name is tried.
        struct stat info {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        return {fd, candidate};
    }
    return {-1, std::string()};
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw IoError("Cannot open file " + path);
    }
    std::string content;
    content.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::read(fd.get(), content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw IoError("Cannot read file " + path + ": " + std::strerror(errno));
        }
        if (n == 0) {
            break; // the file shrank while we read it
        }
        done += static_cast<std::size_t>(n);
    }
    content.resize(done);
    return content;
}

// Every step is checked before the next: the bytes are written unbuffered, flushed to the disk
// and the file closed before the rename, so a full disk or a size limit fails here, with the
// system's reason, and the old file is never touched.
void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = FinalPath(path);
    const std::pair<int, std::string> made = CreateTemporaryBeside(target);
    const int created = made.first;
    const std::string& temporary = made.second; // a name the lambda below can capture
    if (created < 0) {
        throw IoError("Cannot create file " + path + ": " + Reason(errno));
    }
    FileDescriptor fd(created);
    // Holds the lock from the close until the rename, so that no clean-up takes the file.
    const FileDescriptor lock(::dup(created));
    const auto fail = [&](const int error) {
        ::unlink(temporary.c_str());
        throw IoError("Cannot write file " + path + ": " + Reason(error));
    };
    // An existing file keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
        fail(errno);
    }
    if (!WriteAll(fd.get(), bytes)) {
        fail(errno);
    }
    // A file system that cannot flush at all says so with EINVAL or ENOSYS; that is no failure.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOSYS) {
        fail(errno);
    }
    if (!fd.Close()) {
        fail(errno);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        fail(errno);
    }
    // The rename itself reaches the disk with the folder.
    const std::string folder = SplitPath(target).first;
    const FileDescriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

void AppendToFile(const std::string& path, std::string_view bytes) {
    FileDescriptor fd(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() < 0) {
        throw IoError("Cannot open file " + path + ": " + Reason(errno));
    }
    struct stat before {};
    const bool sized = ::fstat(fd.get(), &before) == 0 && S_ISREG(before.st_mode);
    if (!WriteAll(fd.get(), bytes)) {
        const int error = errno;
        if (sized) {
            // No half line: the file goes back to what it was.
            [[maybe_unused]] const int ignored = ::ftruncate(fd.get(), before.st_size);
        }
        throw IoError("Cannot write file " + path + ": " + Reason(error));
    }
    if (!fd.Close()) {
        throw IoError("Cannot write file " + path + ": " + Reason(errno));
    }
}

bool FileExists(const std::string& path) noexcept {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace zephorn
