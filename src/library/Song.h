#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zephorn {

// Widths in bytes of the stored fields; a longer value is cut when it is stored.
inline constexpr std::size_t kNameWidth = 30;
inline constexpr std::size_t kFileNameWidth = 100;

inline std::string CutTo(std::string_view text, std::size_t width) {
    return std::string(text.substr(0, width));
}

// One song in memory. Texts are bytes exactly as read from the tag or the path. Songs are owned
// by the song table; lists hold plain pointers to them.
class TSong {
public:
    explicit TSong(std::string_view fileName) : fileName_(CutTo(fileName, kFileNameWidth)) {}

    const std::string& Artist() const noexcept { return artist_; }
    const std::string& Title() const noexcept { return title_; }
    // The path as handed in, absolute or relative, cut to 100 bytes.
    const std::string& FileName() const noexcept { return fileName_; }

    void SetArtist(std::string_view artist) { artist_ = CutTo(artist, kNameWidth); }
    void SetTitle(std::string_view title) { title_ = CutTo(title, kNameWidth); }

private:
    std::string artist_;
    std::string title_;
    std::string fileName_;
};

} // namespace zephorn
