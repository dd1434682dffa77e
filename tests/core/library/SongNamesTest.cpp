/*
 * Tests the helpers that turn a song's path and tags into names: the bare file name, collapsed
 * spaces, artist and title split from a name, the folder of a path, and the display name. It also
 * tests how Song stores its path, artist and title. Each table pairs an input with its expected
 * result, and the input labels any failure.
 */
#include "core/library/SongNames.h"

#include <gtest/gtest.h>
#include <string_view>

namespace zephorn {
namespace {

struct NameCase {
    std::string_view input;
    std::string_view expected;
};

// Slashes and backslashes both end a folder. Only a lower-case ".mp3" is dropped, so "SONG.MP3"
// stays whole. As "My.mp3s" shows, only the first ".mp3" in the whole path counts, so "Song.mp3"
// keeps its own.
TEST(SongNames, BareNameDropsFirstLowerCaseMp3AndFolders) {
    const NameCase cases[] = {
        {R"(C:\Music\Queen - Innuendo.mp3)", "Queen - Innuendo"},
        {R"(C:\Music\SONG.MP3)", "SONG.MP3"},
        {R"(C:\My.mp3s\Song.mp3)", "Song.mp3"},
        {"/home/host/Music/Abba - Waterloo.mp3", "Abba - Waterloo"},
        {"relative/dir\\mixed/Track01.mp3", "Track01"},
        {"Track01.mp3", "Track01"},
        {"no-extension", "no-extension"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BareName(c.input), c.expected) << c.input;
    }
}

// Only spaces are trimmed or joined; a tab between words stays.
TEST(SongNames, CollapseSpacesTrimsAndJoinsBlanksOnly) {
    const NameCase cases[] = {
        {"  a   b  ", "a b"}, {"   ", ""},         {"", ""}, {"a", "a"}, {" a\tb ", "a\tb"},
        {"Abba ", "Abba"},    {"x  y z", "x y z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CollapseSpaces(c.input), c.expected) << '[' << c.input << ']';
    }
}

// The artist is the text before the first dash with its trailing space kept; the title is what
// follows, without leading spaces. A name with no dash gets "UnSorted Artists", an empty title
// gets "Unknown", and "A-B-C" splits at its first dash.
TEST(SongNames, ArtistAndTitleFromBareName) {
    struct Case {
        std::string_view name, artist, title;
    };
    const Case cases[] = {
        {"Queen - Innuendo", "Queen ", "Innuendo"},
        {"Track01", "UnSorted Artists", "Track01"},
        {"Queen -", "Queen ", "Unknown"},
        {"Queen - ", "Queen ", "Unknown"},
        {"-Song", "", "Song"},
        {"A-B-C", "A", "B-C"},
        {" ", "UnSorted Artists", "Unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArtistFromName(c.name), c.artist) << c.name;
        EXPECT_EQ(TitleFromName(c.name), c.title) << c.name;
    }
}

// The result ends with the last separator, and it is empty when the path has none.
TEST(SongNames, DirectoryOfKeepsTheLastSeparator) {
    const NameCase cases[] = {
        {R"(C:\Lists\party.m3u)", R"(C:\Lists\)"},
        {"party.m3u", ""},
        {"/home/host/lists/party.m3u", "/home/host/lists/"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryOf(c.input), c.expected) << c.input;
    }
}

// The display name is "artist - title" only when both are set; otherwise it is the bare file name.
// Here that bare name happens to read the same.
TEST(SongNames, DisplayNameNeedsBothArtistAndTitle) {
    Song song(R"(C:\Music\Abba - Waterloo.mp3)");
    song.SetArtist("Abba");
    song.SetTitle("Waterloo");
    EXPECT_EQ(DisplayName(song), "Abba - Waterloo");
    song.SetTitle("");
    EXPECT_EQ(DisplayName(song), "Abba - Waterloo"); // the bare file name
    Song other("/x/File Name.mp3");
    other.SetTitle("Only Title");
    EXPECT_EQ(DisplayName(other), "File Name");
}

// The 4000-character path is kept whole, while artist and title are cut to 30 characters. The
// expected values show that the cut counts characters, not bytes, and never splits one: 29 x plus
// two two-byte characters keeps one of them, and 28 x plus two three-byte characters drops only
// the "!".
TEST(SongNames, PathIsKeptWholeAndNamesAreCutAtThirtyCharacters) {
    const std::string longPath = "/" + std::string(4000, 'p') + "/caf\xE9.mp3";
    Song song(longPath);
    song.SetArtist(std::string(45, 'a'));
    song.SetTitle(std::string(31, 't'));
    EXPECT_EQ(song.FileName(), longPath);
    EXPECT_EQ(song.Artist(), std::string(30, 'a'));
    EXPECT_EQ(song.Title(), std::string(30, 't'));

    struct Case {
        std::string given, stored;
    };
    const Case cases[] = {
        {"Bj\xC3\xB6rk", "Bj\xC3\xB6rk"}, // UTF-8 stays
        {"Bj\xF6rk", "Bj\xC3\xB6rk"},     // Latin-1 becomes UTF-8
        {std::string(29, 'x') + "\xC3\xA9\xC3\xA9", std::string(29, 'x') + "\xC3\xA9"},
        {std::string(28, 'x') + "\xE2\x82\xAC\xE2\x82\xAC!",
         std::string(28, 'x') + "\xE2\x82\xAC\xE2\x82\xAC"},
        {std::string(30, '\xE9'),
         [] {
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += "\xC3\xA9";
             return s;
         }()},
        {"\xF0\x9F\x8E\xB5 Song", "\xF0\x9F\x8E\xB5 Song"},
    };
    for (const Case& c : cases) {
        song.SetTitle(c.given);
        EXPECT_EQ(song.Title(), c.stored) << c.given;
    }
}

// The display name is converted from Latin-1 to UTF-8, but FileName returns the path's bytes
// unchanged so the file can still be opened.
TEST(SongNames, NamesFromFileNamesAreUtf8) {
    Song latin1("/music/Bj\xF6rk - J\xF3ga.mp3");
    EXPECT_EQ(DisplayName(latin1), "Bj\xC3\xB6rk - J\xC3\xB3ga");
    EXPECT_EQ(latin1.FileName(), "/music/Bj\xF6rk - J\xF3ga.mp3"); // the path stays bytes
    Song utf8("/music/Bj\xC3\xB6rk.mp3");
    EXPECT_EQ(DisplayName(utf8), "Bj\xC3\xB6rk");
}

} // namespace
} // namespace zephorn
