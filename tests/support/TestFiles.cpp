/*
 * Builds the files and waits the tests rely on. It covers a per-test temporary folder, whole-file
 * byte reads and writes, song files made of filler followed by an ID3v1 block, and polls for a
 * condition with or without the Qt event loop. It also makes files that resist reading: an
 * unconnected socket, an unreadable file, and a file shorter than its stated size. The last two
 * turn `path` into a symlink to a kernel file when plain permission bits do not suffice.
 */
#include "support/TestFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zephorn::testing {

TempFolder::TempFolder() : path_(QFile::encodeName(dir_.path()).toStdString()) {
    if (!dir_.isValid()) {
        throw std::runtime_error("cannot create a temporary folder");
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::operator/(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

namespace {
void Field(std::string& block, std::string_view text, std::size_t width) {
    // Cuts longer text and pads shorter text with zero bytes, so each field takes exactly `width`
    // bytes: "Ab" in a 4-byte field becomes 'A', 'b', 0, 0.
    std::string field(text.substr(0, width));
    field.resize(width, '\0');
    block += field;
}
} // namespace

// Widths 3+30+30+30+4+30+1 give a 128-byte block. The genre keeps only its low byte, so 300 is
// stored as 44.
std::string Id3v1(std::string_view title, std::string_view artist, int genre,
                  std::string_view album, std::string_view year, std::string_view comment) {
    std::string block = "TAG";
    Field(block, title, 30);
    Field(block, artist, 30);
    Field(block, album, 30);
    Field(block, year, 4);
    Field(block, comment, 30);
    block.push_back(static_cast<char>(static_cast<unsigned char>(genre)));
    return block;
}

void WriteSong(const std::string& path, std::string_view tag, std::size_t audioBytes) {
    // The tag goes last, so it fills the final bytes of the file: 400 filler bytes plus a 128-byte
    // tag make a 528-byte file.
    std::string bytes(audioBytes, '\x55');
    bytes.append(tag);
    WriteBytes(path, bytes);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    // The single shot ends the loop at the timeout even if `done` never holds, while the 10 ms
    // poll ends it early; `done` is asked once more after the loop for the result.
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    poll.start(10);
    loop.exec();
    return done();
}

bool WaitWithoutEvents(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Sleeping instead of handling events means this thread's queued work does not run
        // meanwhile, so `done` has to change through something else.
        QThread::msleep(10);
    }
    return true;
}

std::string CrLfLines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

Socket::Socket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy stops one byte short of sun_path, leaving the zeroed last byte as terminator. A path
    // too long for it makes bound_ false instead of binding a cut name.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    bound_ = fd_ >= 0 && path.size() < sizeof(address.sun_path) &&
             ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
}

Socket::~Socket() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

namespace {

bool OpensForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// Links `path` to the first of `targets` that exists and passes `fits`.
bool LinkToFirst(const std::string& path, std::initializer_list<const char*> targets,
                 bool (*fits)(const char* target)) {
    for (const char* target : targets) {
        if (fits(target)) {
            return ::symlink(target, path.c_str()) == 0;
        }
    }
    return false;
}

} // namespace

bool MakeUnreadableFile(const std::string& path) {
    // Tries permission bits first. When the file still opens, as it does for a process that can
    // override them, the fallback below is used.
    WriteSong(path);
    ::chmod(path.c_str(), 0);
    if (!OpensForReading(path)) {
        return true;
    }
    std::remove(path.c_str());
    // Write-only kernel attributes refuse readers whatever their rights.
    return LinkToFirst(path,
                       {"/sys/bus/pci/rescan", "/sys/bus/pci/drivers_probe",
                        "/sys/bus/platform/drivers_probe", "/sys/class/zram-control/hot_remove"},
                       [](const char* target) {
                           struct stat info {};
                           return ::stat(target, &info) == 0 && S_ISREG(info.st_mode) &&
                                  !OpensForReading(target);
                       });
}

bool MakeShrinkingFile(const std::string& path) {
    // Attribute files of sysfs say 4096 bytes and hold a few.
    return LinkToFirst(path,
                       {"/sys/kernel/address_bits", "/sys/kernel/cpu_byteorder",
                        "/sys/kernel/profiling", "/sys/kernel/uevent_seqnum"},
                       [](const char* target) {
                           struct stat info {};
                           // A target qualifies only when it claims more than 128 bytes yet a
                           // one-byte read 128 bytes before its stated end returns nothing. With
                           // st_size 4096 that read is at offset 3968 and finds no data.
                           if (::stat(target, &info) != 0 || !S_ISREG(info.st_mode) ||
                               info.st_size <= 128) {
                               return false;
                           }
                           const int fd = ::open(target, O_RDONLY | O_CLOEXEC);
                           if (fd < 0) {
                               return false;
                           }
                           char byte = 0;
                           const ssize_t n = ::pread(fd, &byte, 1, info.st_size - 128);
                           ::close(fd);
                           return n == 0;
                       });
}

} // namespace zephorn::testing
