// Files, folders and playlists dropped on the main window.

#include "core/library/DroppedFiles.h"

#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TempFolder;
using testing::WriteSong;

// Each test gets a fresh temporary folder holding two loose songs, an album folder with a nested
// folder, an empty folder, two playlists and a picture.
class DroppedFilesTest : public ::testing::Test {
protected:
    DroppedFilesTest() {
        for (const char* folder : {"album", "album/cd2", "empty"}) {
            ::mkdir((dir / folder).c_str(), 0755);
        }
        // Two.MP3 has an upper-case extension, and the first test expects it among the songs, so
        // the extension is matched without regard to case.
        for (const char* song : {"one.mp3", "Two.MP3", "album/a.mp3", "album/cd2/b.mp3"}) {
            WriteSong(dir / song);
        }
        WriteSong(dir / "list.m3u");
        WriteSong(dir / "other.M3U");
        WriteSong(dir / "cover.jpg");
    }
    TempFolder dir;
};

// Songs keep the order in which they were dropped. A folder puts its own songs and then its
// subfolder's songs at the folder's place. The picture and the empty folder add nothing. The first
// playlist is the one opened.
TEST_F(DroppedFilesTest, SongsInTheOrderDroppedFoldersWithTheirSubfoldersFirstPlaylistOpened) {
    const DroppedFiles dropped =
        SortDroppedFiles({dir / "Two.MP3", dir / "cover.jpg", dir / "album", dir / "list.m3u",
                          dir / "one.mp3", dir / "other.M3U", dir / "empty"});
    EXPECT_EQ(dropped.playlist, dir / "list.m3u");
    // Only other.M3U is counted as left, because list.m3u is the one opened.
    EXPECT_EQ(dropped.playlistsLeft, 1);
    EXPECT_THAT(dropped.songFiles, ElementsAre(dir / "Two.MP3", dir / "album/a.mp3",
                                               dir / "album/cd2/b.mp3", dir / "one.mp3"));
    EXPECT_EQ(DroppedFilesLeftOut(dropped),
              "1 more playlist was not opened: one playlist at a time...");
    EXPECT_FALSE(dropped.Empty());
}

TEST_F(DroppedFilesTest, WhatCanBeDroppedAndWhatIsLeftOut) {
    struct Case {
        std::vector<std::string> paths;
        bool mayDrop;
        bool empty;
    };
    // A missing .mp3 path is still accepted and kept as a song. The picture alone is refused, but
    // beside a playlist the drop is accepted.
    const Case cases[] = {
        {{dir / "cover.jpg"}, false, true},
        {{}, false, true},
        {{dir / "empty"}, true, true},     // a folder may be dropped; it holds no song
        {{dir / "gone.mp3"}, true, false}, // the load then says the file is no song
        {{dir / "cover.jpg", dir / "list.m3u"}, true, false},
        {{dir / "album/cd2"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths.empty() ? std::string("nothing") : c.paths.back());
        EXPECT_EQ(MayDropFiles(c.paths), c.mayDrop);
        const DroppedFiles dropped = SortDroppedFiles(c.paths);
        EXPECT_EQ(dropped.Empty(), c.empty);
        // None of these cases leaves anything out, so the message is empty each time.
        EXPECT_THAT(DroppedFilesLeftOut(dropped), IsEmpty());
    }
    // Counts set by hand show both parts of the message in the plural, with the playlists named
    // before the folders.
    DroppedFiles unreadable;
    unreadable.unreadableFolders = 2;
    unreadable.playlistsLeft = 3;
    EXPECT_EQ(DroppedFilesLeftOut(unreadable),
              "3 more playlists were not opened: one playlist at a time... 2 folders could not "
              "be read...");
}

} // namespace
} // namespace zephorn
