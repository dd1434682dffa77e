#include "core/tags/TagFile.h"

#include "base/Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephorn {

namespace {

constexpr auto kTagSize = static_cast<off_t>(TagBlock::kSize);

IoError FileError(std::string_view what, const std::string& path, int error) {
    return IoError(std::string(what).append(path).append(": ").append(std::strerror(error)));
}

// A song file opened for reading and writing: never created, never emptied, and refused unless
// it is a regular file named ".mp3". O_NONBLOCK keeps a FIFO from blocking the open.
class SongFile {
public:
    explicit SongFile(const std::string& path) : path_(path) {
        if (!HasMp3Extension(path)) {
            throw IoError("Cannot open file " + path + ": not an MP3 file");
        }
        fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            throw FileError("Cannot open file ", path, errno);
        }
        struct stat info {};
        if (::fstat(fd_, &info) != 0) {
            const int error = errno;
            ::close(fd_);
            throw FileError("Cannot open file ", path, error);
        }
        if (!S_ISREG(info.st_mode)) {
            ::close(fd_);
            throw IoError("Cannot open file " + path + ": not a regular file");
        }
        // Read-only is the owner's write permission: it holds also where the system would let
        // the write through (the superuser).
        if ((info.st_mode & S_IWUSR) == 0) {
            ::close(fd_);
            throw IoError("Cannot write file " + path + ": the file is read-only");
        }
        size_ = info.st_size;
    }
    ~SongFile() { ::close(fd_); }
    SongFile(const SongFile&) = delete;
    SongFile& operator=(const SongFile&) = delete;

    off_t Size() const noexcept { return size_; }

    // The 128 bytes at `at`; throws when fewer are there.
    TagBlock ReadBlock(off_t at) const {
        TagBlock block;
        auto& bytes = block.Bytes();
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                      at + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                throw FileError("Cannot read file ", path_, errno);
            }
            if (n == 0) {
                throw IoError("Cannot read file " + path_ +
                              ": it became shorter while it was read");
            }
            done += static_cast<std::size_t>(n);
        }
        return block;
    }
    // Writes all of `bytes` at `at`; returns 0 or the error of the write that failed.
    int WriteAt(const char* bytes, std::size_t size, off_t at) const noexcept {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n =
                ::pwrite(fd_, bytes + done, size - done, at + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return n < 0 ? errno : EIO;
            }
            done += static_cast<std::size_t>(n);
        }
        return 0;
    }
    int Flush() const noexcept { return ::fsync(fd_) == 0 ? 0 : errno; }
    int CutTo(off_t size) const noexcept {
        int result = 0;
        do {
            result = ::ftruncate(fd_, size);
        } while (result != 0 && errno == EINTR);
        return result == 0 ? 0 : errno;
    }
    const std::string& Path() const noexcept { return path_; }

private:
    const std::string& path_;
    int fd_ = -1;
    off_t size_ = 0;
};

bool HasTagAt(const SongFile& file, TagBlock& old) {
    if (file.Size() <= kTagSize) {
        return false;
    }
    old = file.ReadBlock(file.Size() - kTagSize);
    return old.Status() == TagBlock::kTagged;
}

} // namespace

TagPlace WriteTagBlock(const std::string& path, const TagBlock& block) {
    const SongFile file(path);
    TagBlock old;
    const bool replace = HasTagAt(file, old);
    const off_t at = replace ? file.Size() - kTagSize : file.Size();
    const auto& bytes = block.Bytes();
    int error = file.WriteAt(bytes.data(), bytes.size(), at);
    if (error == 0) {
        error = file.Flush();
    }
    if (error != 0) {
        // Undo what reached the file, so that it is as it was and the next Save finds it so.
        if (replace) {
            file.WriteAt(old.Bytes().data(), old.Bytes().size(), at);
        } else {
            file.CutTo(at);
        }
        file.Flush();
        throw FileError("Cannot write file ", path, error);
    }
    return replace ? TagPlace::Replaced : TagPlace::Appended;
}

TagRemoval RemoveTagBlock(const std::string& path) {
    const SongFile file(path);
    if (file.Size() <= kTagSize) {
        return TagRemoval::TooSmall;
    }
    TagBlock old;
    if (!HasTagAt(file, old)) {
        return TagRemoval::NoTag;
    }
    // The size of the open file, looked at just now: never a size learnt earlier.
    if (const int error = file.CutTo(file.Size() - kTagSize); error != 0) {
        throw FileError("Cannot write file ", path, error);
    }
    if (const int error = file.Flush(); error != 0) {
        throw FileError("Cannot write file ", path, error);
    }
    return TagRemoval::Removed;
}

void RenameByLink(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) != 0) {
        throw FileError("Cannot rename file " + from + " to ", to, errno);
    }
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str()); // the file keeps its old name only
        throw FileError("Cannot rename file " + from + " to ", to, error);
    }
}

void RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (from == to) {
        return;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        RenameByLink(from, to); // the file system cannot rename without replacing
        return;
    }
    if (error == EEXIST && SameFile(from, to)) {
        // A file system that ignores letter case finds the new name taken by the file itself:
        // the rename goes through a name of its own in the same folder.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string between =
                to + ".rename-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, between.c_str(), RENAME_NOREPLACE) !=
                0) {
                if (errno == EEXIST) {
                    continue;
                }
                break;
            }
            if (::renameat2(AT_FDCWD, between.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) ==
                0) {
                return;
            }
            // Another file holds the name after all (a second link to the same file).
            ::renameat2(AT_FDCWD, between.c_str(), AT_FDCWD, from.c_str(), RENAME_NOREPLACE);
            break;
        }
    }
    throw FileError("Cannot rename file " + from + " to ", to, error);
}

bool SameFile(const std::string& a, const std::string& b) noexcept {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsReadOnlyFile(const std::string& path) noexcept {
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
           (info.st_mode & S_IWUSR) == 0;
}

void SetReadOnlyFile(const std::string& path, bool readOnly) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw FileError("Cannot change file ", path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw IoError("Cannot change file " + path + ": not a regular file");
    }
    const mode_t bits = info.st_mode & 07777;
    const mode_t mode = readOnly ? (bits & ~mode_t{S_IWUSR}) : (bits | S_IWUSR);
    if (mode != bits && ::chmod(path.c_str(), mode) != 0) {
        throw FileError("Cannot change file ", path, errno);
    }
}

bool PathExists(const std::string& path) noexcept {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace zephorn
