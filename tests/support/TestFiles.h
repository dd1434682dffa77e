#pragma once

#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace zephorn::testing {

// A temporary folder for one test, removed with it. Paths are byte strings ending without "/".
class TempFolder {
public:
    TempFolder();
    // Removes the folder by its bytes: Qt cannot remove names that are not valid UTF-8.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const noexcept { return path_; }
    // `name` inside the folder.
    std::string operator/(std::string_view name) const;

private:
    QTemporaryDir dir_;
    std::string path_;
};

void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);

// An ID3v1 block: "TAG", the texts cut or zero-padded to their widths, the genre byte.
std::string Id3v1(std::string_view title, std::string_view artist, int genre = 17,
                  std::string_view album = {}, std::string_view year = {},
                  std::string_view comment = {});

// A song file: `audioBytes` bytes of stand-in audio, followed by `tag` (may be empty).
void WriteSong(const std::string& path, std::string_view tag = {}, std::size_t audioBytes = 400);

// Runs the event loop until `done` or the timeout; returns done().
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Waits, without running the event loop (nothing posted is handled meanwhile), until `done` or
// the timeout; returns done().
bool WaitWithoutEvents(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Text lines joined with CR LF after each.
std::string CrLfLines(std::initializer_list<std::string_view> lines);

// Song files that exist but cannot be read, each named as the caller likes (".mp3"):

// A socket: opening it fails with ENXIO, like a device that is not there.
class Socket {
public:
    explicit Socket(const std::string& path);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool Bound() const noexcept { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

// A file that may not be read (EACCES). Permission bits do not stop root, so as root `path`
// becomes a link to a kernel file that no one may open for reading. Returns false when the
// machine offers none (the caller then skips).
bool MakeUnreadableFile(const std::string& path);

// A file that is shorter than its size said by the time it is read: `path` becomes a link to a
// kernel file that tells a size of 4096 bytes and then reads as less. Returns false when there
// is none (no /sys); the caller then skips.
bool MakeShrinkingFile(const std::string& path);

} // namespace zephorn::testing
