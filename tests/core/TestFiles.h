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

} // namespace zephorn::testing
