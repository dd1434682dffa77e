/*
 * Reads a song file's ID3v1 block through ReadTagBlock and, in the callback it is given with the
 * open descriptor and file size, reads the file's head for the ID3v2 names.
 */
#include "core/library/SongTags.h"

#include "base/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace zephorn {

SongTags ReadSongTags(const std::string& path) {
    SongTags tags;
    tags.block = ReadTagBlock(path, [&](int fd, std::uint64_t size) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, kId3v2ReadLimit));
        const auto head = std::make_unique_for_overwrite<char[]>(wanted);
        ssize_t n = -1;
        // pread at offset 0 leaves the descriptor's file position unchanged; a read cut short by a
        // signal (EINTR) is tried again.
        do {
            n = ::pread(fd, head.get(), wanted, 0);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            throw IoError("Cannot read file " + path + ": " + std::strerror(errno));
        }
        // A file that shrank meanwhile reads shorter; the reader copes with any length.
        tags.id3v2 = ReadId3v2Names({head.get(), static_cast<std::size_t>(n)}, size);
    });
    return tags;
}

} // namespace zephorn
