/*
 * Tests the playlist helpers: CompleteRecentLine joins a saved line to a directory, FormatPlaylist
 * writes a song list as file names, and EnterPlaylistFolder moves the working directory to a
 * playlist's folder. The expected values are literal bytes, including Latin-1 names. The folder
 * test changes the process's current directory and restores it at the end.
 */
#include "core/library/Playlist.h"

#include "base/TextLines.h"
#include "core/library/SongList.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephorn {
namespace {

using ::testing::ElementsAreArray;

TEST(Playlist, RecentLinesAreCompletedUnlessAbsolute) {
    struct Case {
        std::string_view line, directory, expected;
    };
    // A line is prefixed with the directory unless it starts with a drive letter, "..", or a
    // slash. A doubled backslash collapses, and a leading "//" becomes "/" while inner "//" stays.
    // An empty line yields the directory itself.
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
        // Streaming the line names the failing case.
        EXPECT_EQ(CompleteRecentLine(c.line, c.directory), c.expected) << c.line;
    }
}

TEST(Playlist, WrittenAsFileNamesWithCrLf) {
    SongList list(SongList::Order::Sorted);
    EXPECT_EQ(FormatPlaylist(list), "");
    Song a("rel/b.mp3");
    Song b("/abs/a.mp3");
    list.AddObject("b", &a);
    list.AddObject("a", &b);
    // A sorted list writes in key order, so "a" comes first even though it was added second.
    EXPECT_EQ(FormatPlaylist(list), "/abs/a.mp3\r\nrel/b.mp3\r\n");
}

TEST(Playlist, PathsAreWrittenWholeButNeverAsTwoLines) {
    SongList list(SongList::Order::Unsorted);
    const std::string longPath = "/" + std::string(300, 'x') + "/07 - Song.mp3";
    Song whole(longPath);
    Song latin1("/m\xFCsic/b.mp3");
    Song withLineFeed("/music/a\nb.mp3");
    Song withReturn("/music/a\rb.mp3");
    Song withCtrlZ("/music/a\x1a.mp3");
    // The unsorted list keeps insertion order. Paths holding a line feed, carriage return or
    // Ctrl-Z are dropped entirely, not split or escaped.
    for (Song* song : {&whole, &withLineFeed, &withReturn, &withCtrlZ, &latin1}) {
        list.AddObject("x", song);
    }
    // What is written reads back as the same paths, one per song.
    const std::string text = FormatPlaylist(list);
    EXPECT_EQ(text, longPath + "\r\n/m\xFCsic/b.mp3\r\n");
    EXPECT_THAT(SplitLines(text), ElementsAreArray({std::string_view(longPath),
                                                    std::string_view("/m\xFCsic/b.mp3")}));
}

TEST(Playlist, EnteringThePlaylistFolderKeepsItsBytes) {
    const testing::TempFolder dir;
    const std::string folder = dir / "caf\xE9 lists";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const QString before = QDir::currentPath();
    // Starting from the temp folder lets the relative path resolve, and the returned path is
    // absolute.
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    EXPECT_EQ(EnterPlaylistFolder("caf\xE9 lists/party.m3u"), folder + "/party.m3u");
    char here[4096] = {};
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here), folder);
    EXPECT_EQ(EnterPlaylistFolder(dir / "other.m3u"), dir / "other.m3u");
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here), dir.Path());
    // A folder that is not there leaves the current one.
    EXPECT_EQ(EnterPlaylistFolder(dir / "gone/x.m3u"), dir / "gone/x.m3u");
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here), dir.Path());
    // Restoring the directory keeps later tests unaffected.
    QDir::setCurrent(before);
}

} // namespace
} // namespace zephorn
