#pragma once

#include "base/TextCodec.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zephorn {

// Artist and title hold at most this many characters; a longer name is cut when it is stored.
inline constexpr std::size_t kNameWidth = 30;

// One song in memory. The path is kept whole, byte for byte as it was handed in; artist and title
// are held in UTF-8 (see Utf8Text). Songs are owned by the song table; lists hold plain pointers
// to them.
class Song {
public:
    explicit Song(std::string fileName) : fileName_(std::move(fileName)) {}

    const std::string& Artist() const noexcept { return artist_; }
    const std::string& Title() const noexcept { return title_; }
    // The path as handed in, absolute or relative, whole.
    const std::string& FileName() const noexcept { return fileName_; }
    // The album field of the file's ID3v1 tag as it was when the file was last read (a load,
    // a refresh, the tag editor), its bytes as they are; empty without a tag. The tag editor's
    // album list is made from it without reading every file of an artist again.
    const std::string& Album() const noexcept { return album_; }

    void SetArtist(std::string artist) { artist_ = StoredName(std::move(artist)); }
    void SetTitle(std::string title) { title_ = StoredName(std::move(title)); }
    void SetAlbum(std::string_view album) { album_.assign(album); }

private:
    static std::string StoredName(std::string name) {
        MakeUtf8(name);
        name.resize(FirstCharacters(name, kNameWidth).size());
        return name;
    }

    std::string artist_;
    std::string title_;
    std::string fileName_;
    std::string album_;
};

} // namespace zephorn
