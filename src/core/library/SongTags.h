#pragma once

#include "core/library/Id3v2Tag.h"
#include "core/library/TagBlock.h"

#include <optional>
#include <string>

namespace zephorn {

// What a song file says about itself: its ID3v1 block and, where it has no ID3v1 tag, the names
// of the ID3v2 tag at its start.
struct SongTags {
    TagBlock block;
    // Looked for only in a song file without an ID3v1 tag (status "   "); nullopt when it has no
    // ID3v2 tag either.
    std::optional<Id3v2Names> id3v2;
};

// ReadTagBlock, and for a song file without an ID3v1 tag one more read in the same open: its
// first kId3v2ReadLimit bytes (the whole file when it is shorter), for ReadId3v2Names. Throws
// what ReadTagBlock throws, and IoError "Cannot read file <path>: <reason>" when that read fails.
// `id3v2` is also what a tag editor can offer as names for a file that has no ID3v1 tag yet.
SongTags ReadSongTags(const std::string& path);

} // namespace zephorn
