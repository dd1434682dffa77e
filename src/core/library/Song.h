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

    void SetArtist(std::string artist) { artist_ = StoredName(std::move(artist)); }
    void SetTitle(std::string title) { title_ = StoredName(std::move(title)); }

private:
    static std::string StoredName(std::string name) {
        MakeUtf8(name);
        name.resize(FirstCharacters(name, kNameWidth).size());
        return name;
    }

    std::string artist_;
    std::string title_;
    std::string fileName_;
};

} // namespace zephorn
