// The tag block of a song file and the names the library gives the song from it. The input is a
// path, a line feed and the file's bytes; an input without a line feed is the bytes of
// "Song.mp3".

#include "FuzzCheck.h"
#include "core/library/Song.h"
#include "core/library/SongNames.h"
#include "core/library/TagBlock.h"
#include "base/TextCodec.h"

#include <string>

namespace {

using namespace zephorn;

void CheckField(std::string_view field, std::size_t width) {
    FUZZ_CHECK(field.size() <= width);
    FUZZ_CHECK(field.find('\0') == std::string_view::npos);
}

void CheckName(const std::string& name) {
    FUZZ_CHECK(IsValidUtf8(name));
    FUZZ_CHECK(FirstCharacters(name, kNameWidth).size() == name.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    auto [path, bytes] = fuzz::SplitFirstLine(input);
    if (path.empty()) {
        path = "Song.mp3";
    }
    const TagBlock block = TagBlockFromBytes(path, bytes.size(), bytes);
    const std::string_view status = block.Status();
    if (!HasMp3Extension(path)) {
        FUZZ_CHECK(status == TagBlock::kOtherType);
        return 0;
    }
    if (bytes.size() <= TagBlock::kSize) {
        FUZZ_CHECK(status == TagBlock::kTooSmall);
        return 0;
    }
    const std::string_view last = bytes.substr(bytes.size() - TagBlock::kSize);
    FUZZ_CHECK(status == (last.starts_with("TAG") ? TagBlock::kTagged : TagBlock::kUntagged));
    FUZZ_CHECK(std::string_view(block.Bytes().data() + 3, TagBlock::kSize - 3) == last.substr(3));
    CheckField(block.Title(), 30);
    CheckField(block.Artist(), 30);
    CheckField(block.Album(), 30);
    CheckField(block.Year(), 4);
    CheckField(block.Comment(), 30);
    const int genre = block.Genre();
    FUZZ_CHECK(genre >= 0 && genre <= 255);
    FUZZ_CHECK(GenreName(genre).has_value() == (genre < kGenreCount));

    // Named as a load names it: the tag's artist and title where they are not blank, the file
    // name otherwise.
    Song song{std::string(path)};
    std::string artist;
    std::string title;
    if (status == TagBlock::kTagged) {
        artist = CollapseSpaces(block.Artist());
        title = CollapseSpaces(block.Title());
        FUZZ_CHECK(artist.empty() || (artist.front() != ' ' && artist.back() != ' '));
        FUZZ_CHECK(artist.find("  ") == std::string::npos);
    }
    const std::string bare = BareName(path);
    FUZZ_CHECK(bare.find_first_of("/\\") == std::string::npos);
    if (artist.empty()) {
        artist = CollapseSpaces(ArtistFromName(bare));
    }
    if (title.empty()) {
        title = CollapseSpaces(TitleFromName(bare));
    }
    song.SetArtist(artist);
    song.SetTitle(title);
    CheckName(song.Artist());
    CheckName(song.Title());
    FUZZ_CHECK(IsValidUtf8(DisplayName(song)));
    FUZZ_CHECK(IsValidUtf8(Utf8Text(block.Comment())));
    return 0;
}
