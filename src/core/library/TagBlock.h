#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zephorn {

// The 128-byte ID3v1 block at the end of a song file:
//   0 "TAG" | 3 title[30] | 33 artist[30] | 63 album[30] | 93 year[4] | 97 comment[30] | 127 genre
// Text fields end at their first zero byte, or fill their whole width.
class TagBlock {
public:
    static constexpr std::size_t kSize = 128;

    // What ReadTagBlock found, as its first three characters say.
    static constexpr std::string_view kTagged = "TAG";    // a tag; the fields hold it
    static constexpr std::string_view kUntagged = "   ";  // a song file without a tag
    static constexpr std::string_view kMissing = "NOT";   // no (regular) file at the path
    static constexpr std::string_view kTooSmall = "SMA";  // 128 bytes or shorter
    static constexpr std::string_view kOtherType = "OTH"; // the path does not end in ".mp3"

    TagBlock() { bytes_.fill(0); }

    std::string_view Status() const noexcept { return {bytes_.data(), 3}; }
    bool IsSong() const noexcept { return Status() == kTagged || Status() == kUntagged; }

    // The text fields, as the raw bytes of this block (views into it).
    std::string_view Title() const noexcept { return Field(3, 30); }
    std::string_view Artist() const noexcept { return Field(33, 30); }
    std::string_view Album() const noexcept { return Field(63, 30); }
    std::string_view Year() const noexcept { return Field(93, 4); }
    std::string_view Comment() const noexcept { return Field(97, 30); }
    int Genre() const noexcept { return static_cast<unsigned char>(bytes_[127]); }

    std::array<char, kSize>& Bytes() noexcept { return bytes_; }
    const std::array<char, kSize>& Bytes() const noexcept { return bytes_; }
    void SetStatus(std::string_view status) noexcept;

private:
    std::string_view Field(std::size_t offset, std::size_t width) const noexcept;

    std::array<char, kSize> bytes_;
};

// Reads the last 128 bytes of the file at `path` and classifies it; never changes the file.
// A path that does not end in ".mp3" (any letter case) is "OTH" without the file being touched.
// Directories, FIFOs and devices are "NOT": only regular files are song files.
// Throws IoError "Cannot open file <path>: <reason>" when the file exists but cannot be opened
// (no permission, a socket or a device that is not there), and "Cannot read file <path>:
// <reason>" when its tag cannot be read (it failed, or the file became shorter meanwhile).
TagBlock ReadTagBlock(const std::string& path);
// The same; a song file without an ID3v1 tag is also handed to `untagged`, with its size, while
// it is still open, so that more of it can be read in the same open. What `untagged` throws goes
// to the caller.
using UntaggedSongFile = std::function<void(int fd, std::uint64_t size)>;
TagBlock ReadTagBlock(const std::string& path, const UntaggedSongFile& untagged);

// The classification ReadTagBlock makes once it knows the file: `path` decides "OTH", a
// `fileSize` of 128 bytes or less is "SMA", otherwise the last 128 bytes of `fileEnd` (the end
// of the file, at least its last 128 bytes) are the block, "   " in place of a marker that is not
// "TAG". `fileEnd` shorter than that, while `fileSize` says more, reads as "SMA".
TagBlock TagBlockFromBytes(std::string_view path, std::uint64_t fileSize,
                           std::string_view fileEnd) noexcept;

bool HasMp3Extension(std::string_view path) noexcept;

// The genre names by number, 0 to 114; numbers above 114 have no name.
inline constexpr int kGenreCount = 115;
std::optional<std::string_view> GenreName(int genre) noexcept;

} // namespace zephorn
