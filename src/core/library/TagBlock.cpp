/*
 * Reads the trailing 128-byte block of a song file and classifies it through TagBlock's three-byte
 * status. ReadTagBlock checks the extension before touching the file, opens it read-only, keeps
 * only regular files, reads the last 128 bytes with pread, and leaves the classification to
 * TagBlockFromBytes, which also serves callers that already hold the bytes. An untagged song is
 * offered to the caller's callback while its descriptor is still open. GenreName turns the block's
 * genre byte into a name from a fixed table.
 */
#include "core/library/TagBlock.h"

#include "base/AsciiCase.h"
#include "base/Errors.h"
#include "core/library/SongNames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephorn {

namespace {

// Indexed by genre number; GenreName bounds the index by kGenreCount, the array's size.
constexpr std::array<std::string_view, kGenreCount> kGenreNames = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk/Rock",
    "National Folk",
    "Swing",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
};

// Owns one descriptor and closes it when it goes out of scope, also when ReadTagBlock throws;
// copying is deleted so it is closed once. A negative fd_ means the open failed and errno holds
// why.
class ReadOnlyFile {
public:
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer, so fstat can then reject it as
    // not regular; O_NOCTTY keeps a terminal from becoming the controlling one; O_CLOEXEC keeps
    // the descriptor out of child processes.
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int fd() const noexcept { return fd_; }

private:
    int fd_;
};

// The message is "<what><path>: <reason>", so `what` carries its own trailing space.
IoError FileError(std::string_view what, const std::string& path, int error) {
    const char* reason = std::strerror(error);
    return IoError(std::string(what).append(path).append(": ").append(reason));
}

// errno values meaning the path names nothing that can be opened; these become "NOT" instead of an
// exception.
bool MeansNoFile(int error) noexcept {
    return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP;
}

} // namespace

void TagBlock::SetStatus(std::string_view status) noexcept {
    // Copies at most three bytes; a shorter status leaves the remaining status bytes as they were.
    std::copy_n(status.begin(), std::min<std::size_t>(3, status.size()), bytes_.begin());
}

std::string_view TagBlock::Field(std::size_t offset, std::size_t width) const noexcept {
    const char* begin = bytes_.data() + offset;
    // A field ends at its first zero byte, or fills all `width` bytes when it has none, so the
    // view never reaches into the next field.
    const char* end = std::find(begin, begin + width, '\0');
    return {begin, static_cast<std::size_t>(end - begin)};
}

bool HasMp3Extension(std::string_view path) noexcept {
    // The last four characters compared without case: "a.MP3" and ".mp3" match, "mp3" is too
    // short.
    return path.size() >= 4 && EqualsIgnoringCase(path.substr(path.size() - 4), ".mp3");
}

TagBlock ReadTagBlock(const std::string& path) {
    return ReadTagBlock(path, {});
}

TagBlock ReadTagBlock(const std::string& path, const UntaggedSongFile& untagged) {
    TagBlock block;
    // Tested first, so files of other types are never opened.
    if (!HasMp3Extension(path)) {
        block.SetStatus(TagBlock::kOtherType);
        return block;
    }
    const ReadOnlyFile file(path);
    if (file.fd() < 0) {
        // errno is taken at once, before any other call can overwrite it.
        const int error = errno;
        if (MeansNoFile(error)) {
            block.SetStatus(TagBlock::kMissing);
            return block;
        }
        throw FileError("Cannot open file ", path, error);
    }
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0) {
        throw FileError("Cannot open file ", path, errno);
    }
    // Directories, FIFOs and devices can be opened but are not song files.
    if (!S_ISREG(info.st_mode)) {
        block.SetStatus(TagBlock::kMissing);
        return block;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Zeroed so that a file of 128 bytes or less, which is never read, still hands
    // TagBlockFromBytes a full-size buffer; its size check then makes it "SMA".
    std::array<char, TagBlock::kSize> end{};
    if (size > TagBlock::kSize) {
        // Offset of the last 128 bytes: a 1000-byte file is read from byte 872.
        const auto at = static_cast<off_t>(size - TagBlock::kSize);
        ssize_t n = -1;
        do {
            n = ::pread(file.fd(), end.data(), end.size(), at);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            throw FileError("Cannot read file ", path, errno);
        }
        if (n != static_cast<ssize_t>(end.size())) {
            // Another program (a sync tool, a tag editor) shortened it since fstat.
            throw IoError("Cannot read file " + path + ": it became shorter while it was read");
        }
    }
    block = TagBlockFromBytes(path, size, {end.data(), end.size()});
    // The callback sees only untagged songs, and runs before the descriptor is closed at return.
    if (block.Status() == TagBlock::kUntagged && untagged) {
        untagged(file.fd(), size);
    }
    return block;
}

TagBlock TagBlockFromBytes(std::string_view path, std::uint64_t fileSize,
                           std::string_view fileEnd) noexcept {
    TagBlock block;
    if (!HasMp3Extension(path)) {
        block.SetStatus(TagBlock::kOtherType);
        return block;
    }
    // A file of exactly 128 bytes is "SMA" as well: a block with nothing before it.
    if (fileSize <= TagBlock::kSize || fileEnd.size() < TagBlock::kSize) {
        block.SetStatus(TagBlock::kTooSmall);
        return block;
    }
    // The block is the last 128 bytes of `fileEnd`, so a caller may pass more than the block.
    std::copy_n(fileEnd.end() - TagBlock::kSize, TagBlock::kSize, block.Bytes().begin());
    // A marker other than "TAG" is overwritten with the untagged status; the other 125 bytes stay
    // as read.
    if (block.Status() != TagBlock::kTagged) {
        block.SetStatus(TagBlock::kUntagged);
    }
    return block;
}

std::optional<std::string_view> GenreName(int genre) noexcept {
    // Example: 0 gives the first name, 114 the last, 115 and -1 no name.
    if (genre < 0 || genre >= kGenreCount) {
        return std::nullopt;
    }
    return kGenreNames[static_cast<std::size_t>(genre)];
}

} // namespace zephorn
