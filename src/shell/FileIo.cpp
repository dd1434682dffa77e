/*
 * File access by byte path. ReadWholeFile uses POSIX calls, a replacement goes through QSaveFile,
 * appending goes through QFile, and existence is checked with stat. Each failure becomes an
 * IoError naming the path. FileDescriptor closes the descriptor on every exit from ReadWholeFile,
 * whether it returns or throws.
 */
#include "shell/FileIo.h"

#include "shell/Errors.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

private:
    int fd_;
};

QString NativeName(const std::string& path) {
    // Qt's file classes need a QString; decodeName converts the path bytes with the local file
    // name encoding.
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

} // namespace

std::string ReadWholeFile(const std::string& path) {
    // O_NONBLOCK stops open from hanging on a FIFO before the regular-file check rejects it.
    // O_NOCTTY and O_CLOEXEC keep a terminal from becoming controlling and keep child processes
    // from inheriting the descriptor.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw IoError("Cannot open file " + path);
    }
    std::string content;
    // The size comes from fstat once, so a file that grows during the read is read only up to this
    // size.
    content.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::read(fd.get(), content.data() + done, content.size() - done);
        // A read interrupted by a signal is retried rather than reported.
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
    // This shrinks the content to what was actually read when the file got shorter.
    content.resize(done);
    return content;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    QSaveFile file(NativeName(path));
    if (!file.open(QIODevice::WriteOnly)) {
        throw IoError("Cannot create file " + path + ": " + file.errorString().toStdString());
    }
    const auto size = static_cast<qint64>(bytes.size());
    // commit renames only after the full write succeeded; a short write or a failed commit leaves
    // the target as it was.
    if (file.write(bytes.data(), size) != size || !file.commit()) {
        throw IoError("Cannot write file " + path + ": " + file.errorString().toStdString());
    }
}

void AppendToFile(const std::string& path, std::string_view bytes) {
    QFile file(NativeName(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw IoError("Cannot open file " + path + ": " + file.errorString().toStdString());
    }
    const auto size = static_cast<qint64>(bytes.size());
    // flush hands Qt's buffer to the system, so a write failure is reported here rather than lost
    // at close.
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        throw IoError("Cannot write file " + path + ": " + file.errorString().toStdString());
    }
}

bool FileExists(const std::string& path) noexcept {
    struct stat info {};
    // Any successful stat counts, so a directory or a FIFO also "exists".
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace zephorn
