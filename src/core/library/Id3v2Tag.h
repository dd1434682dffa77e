#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephorn {

// How many bytes at the start of a song file are read to look for an ID3v2 tag. Taggers write
// the text frames first and pictures after them, so 64 KiB holds a tag's names even behind a
// long comment or lyrics; frames that end beyond it are ignored. Read from disk it costs one seek
// like any smaller read (the kernel reads ahead 128 KiB anyway); from the page cache it is one
// copy of at most 64 KiB, and a file shorter than that is read only as far as it goes.
inline constexpr std::size_t kId3v2ReadLimit = 64 * 1024;

// Title and artist from an ID3v2 tag, in UTF-8; a name the tag does not carry is empty.
struct Id3v2Names {
    std::string title;
    std::string artist;
};

// Reads the title and the artist of the ID3v2 tag (versions 2.2, 2.3 and 2.4) at the start of
// `head`, the first bytes of a file that is `fileSize` bytes long (head.size() <= fileSize; for
// a whole file in memory pass bytes.size()). A pure function of its arguments: it reads nothing
// but `head`, so any bytes at all may be handed to it.
//
// - Frames: TT2 and TP1 (2.2), TIT2 and TPE1 (2.3, 2.4); the first of each counts. Frames that
//   are compressed or encrypted are passed over; frame sizes of 2.4 are syncsafe (a size that
//   is plainly not, as some taggers write them, is read as a plain number).
// - Text: Latin-1 and UTF-8 as the library reads ID3v1 fields (valid UTF-8 as UTF-8, which many
//   taggers write into Latin-1 frames, anything else as Latin-1; a UTF-8 byte order mark is
//   dropped); UTF-16 with a byte order mark (big-endian without one, unless the text's zero bytes
//   show it is little-endian); UTF-16BE. The first of several strings; control characters
//   become blanks.
// - Unsynchronisation is undone, for the whole tag (2.2, 2.3) or per frame (2.4); an extended
//   header is skipped.
// - No tag: nullopt. So is a tag that cannot be: an unknown version, a size that is not syncsafe,
//   a tag (with its header and footer) larger than the file, a compressed 2.2 tag, an extended
//   header larger than the tag. A tag that holds neither name gives two empty names.
// - Only the tag's bytes within `head` are read: a frame that ends beyond `head` is ignored, and
//   so is everything after it.
std::optional<Id3v2Names> ReadId3v2Names(std::string_view head, std::uint64_t fileSize);

} // namespace zephorn
