/*
 * Checks three playlist routines. SplitLines breaks text into lines at carriage returns and stops
 * at a Ctrl-Z byte. CompleteRecentLine puts the playlist's folder in front of a line unless the
 * line already starts its own path. FormatPlaylist writes each song's file name followed by CR LF,
 * in the list's order.
 */
#include "library/Playlist.h"

#include "library/SongList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zephorn {
namespace {

using ::testing::ElementsAreArray;

// A lone LF stays inside a line, while CR, CR LF and LF followed by CR each end one: "a\n\rb"
// yields "a\n" and "b", and "a\r\r\nb" yields "a", an empty line and "b". The binary case holds
// NUL and high bytes, so the text is measured by its length, not by a closing zero.
TEST(Playlist, LinesEndAtCarriageReturnsOnly) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR only", "a\rb\r", {"a", "b"}},
        {"LF only is one line", "a\nb\n", {"a\nb\n"}},
        {"no final line end", "a\r\nb", {"a", "b"}},
        {"empty file", "", {}},
        {"Ctrl-Z ends the input", "a\r\nb\x1a\r\nc\r\n", {"a", "b"}},
        {"empty lines count", "\r\n\r\nx", {"", "", "x"}},
        {"LF CR", "a\n\rb", {"a\n", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"binary",
         std::string_view("\x00\xff\r\x01", 4),
         {std::string_view("\x00\xff", 2), "\x01"}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(SplitLines(c.text), ElementsAreArray(c.lines)) << c.name;
    }
}

// Lines that start with a drive letter, a slash or ".." are kept as they are. Any other line, even
// an empty one, gets the directory in front, so "a" under "/lists/" becomes "/lists/a". Doubled
// separators collapse in some cases only: "//srv//a.mp3" keeps its inner pair.
TEST(Playlist, RecentLinesAreCompletedUnlessAbsolute) {
    struct Case {
        std::string_view line, directory, expected;
    };
    const Case cases[] = {
        {R"(Music\a.mp3)", R"(C:\Lists\)", R"(C:\Lists\Music\a.mp3)"},
        {R"(D:\a.mp3)", R"(C:\Lists\)", R"(D:\a.mp3)"},
        {R"(..\a.mp3)", R"(C:\Lists\)", R"(..\a.mp3)"},
        {R"(C:\Music\\a.mp3)", R"(C:\Lists\)", R"(C:\Music\a.mp3)"},
        {"/home/host/a.mp3", "/lists/", "/home/host/a.mp3"},
        {"../a.mp3", "/lists/", "../a.mp3"},
        {"music/a.mp3", "/lists/", "/lists/music/a.mp3"},
        {"", "/lists/", "/lists/"},
        {"a", "/lists/", "/lists/a"},
        {"//srv//a.mp3", "/lists/", "/srv//a.mp3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompleteRecentLine(c.line, c.directory), c.expected) << c.line;
    }
}

// The entries are added under keys "b" then "a", and the Sorted list writes the "a" entry first.
// Each name, relative or absolute, is written unchanged with CR LF after it. An empty list gives
// an empty string, not a lone line end.
TEST(Playlist, WrittenAsFileNamesWithCrLf) {
    SongList list(SongList::Order::Sorted);
    EXPECT_EQ(FormatPlaylist(list), "");
    TSong a("rel/b.mp3");
    TSong b("/abs/a.mp3");
    list.AddObject("b", &a);
    list.AddObject("a", &b);
    EXPECT_EQ(FormatPlaylist(list), "/abs/a.mp3\r\nrel/b.mp3\r\n");
}

} // namespace
} // namespace zephorn
