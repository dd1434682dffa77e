// Loads through the wired jukebox: paths kept whole from the playlist to the player, the log,
// the saved playlists and the settings file; what a load skipped reaches the host.

#include "base/ProgressSink.h"
#include "core/jukebox/Jukebox.h"
#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "support/PlaybackFixture.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::ReadBytes;
using testing::RecordingStatus;
using testing::TempFolder;
using testing::WriteBytes;
using testing::WriteSong;

class JukeboxLoadTest : public ::testing::Test {
protected:
    JukeboxLoadTest() {
        jukebox.StartLog();
        jukebox.ReadSettings();
        // A music folder as people have them: well over 100 bytes deep, with blanks, brackets
        // and letters beyond ASCII.
        deep = dir.Path();
        for (const char* part : {"/Music", "/Greatest Hits Collection (Remastered 2019)",
                                 "/Disc 1 of 2 – Bonus Edition", "/Ärzte, Björk & Friends"}) {
            deep += part;
            ::mkdir(deep.c_str(), 0755);
        }
    }

    TempFolder dir;
    FakeMedia media;
    NoProgress progress;
    RecordingStatus status;
    Jukebox jukebox{ProgramFiles::In(dir.Path() + "/"), "", JukeboxPorts{media, progress, status}};
    std::string deep;
};

TEST_F(JukeboxLoadTest, LongPathsStayWholeFromPlaylistToPlayerLogAndFiles) {
    const std::string song =
        deep + "/07 - A Song Whose Title Alone Is Longer Than Thirty Characters (Live).mp3";
    WriteSong(song, testing::Id3v1("Long Song", "Artist"));
    ASSERT_GT(song.size(), 150u);
    const std::string m3u = deep + "/The Whole Collection In One Playlist.m3u";
    WriteBytes(m3u, song + "\n"); // as a Linux tool writes it

    Library& library = jukebox.Songs();
    library.OpenPlaylist(m3u);
    ASSERT_EQ(library.SongsByName().Count(), 1);
    EXPECT_EQ(library.SongsByName().Objects(0)->FileName(), song);

    library.SongsByName().SetItemIndex(0);
    jukebox.Queue().QueueSelectedSong();
    EXPECT_EQ(media.FileName(), song);
    EXPECT_EQ(media.State(), MediaControl::PlayState::Playing);
    EXPECT_NE(ReadBytes(jukebox.Files().errorLog).find(" - Play " + song + "\r\n"),
              std::string::npos);

    jukebox.SaveRecentPlaylist();
    EXPECT_EQ(ReadBytes(jukebox.Files().recentPlaylist), song + "\r\n");
    library.SavePlaylist(deep + "/Saved Again With A Long Name.m3u");
    EXPECT_EQ(ReadBytes(deep + "/Saved Again With A Long Name.m3u"), song + "\r\n");

    library.LoadDirectory(deep);
    // The remembered names read back whole from the settings file.
    Settings read;
    jukebox.OptionsFile().readFromFile(read);
    EXPECT_EQ(read.LastPlaylistOpened, deep + "/Saved Again With A Long Name.m3u");
    EXPECT_EQ(read.LastPlaylistDirectoryUsed, deep + "/");
    EXPECT_EQ(read.LastMP3FileDirectoryUsed, deep);
    EXPECT_EQ(read, jukebox.Options());
}

TEST_F(JukeboxLoadTest, SkippedSongFilesAreAnnouncedOnTheStatusMessage) {
    WriteSong(deep + "/a.mp3");
    const testing::Socket socket(dir / "gone device.mp3");
    ASSERT_TRUE(socket.Bound());
    const std::string m3u = dir / "party.m3u";
    WriteBytes(m3u, testing::CrLfLines({dir / "gone device.mp3", deep + "/a.mp3"}));
    jukebox.Songs().LoadCommandLinePlaylist(m3u);
    EXPECT_EQ(jukebox.Songs().SongsByName().Count(), 1);
    EXPECT_THAT(status.messages,
                ElementsAre("1 song file could not be read and was skipped (see zephornlog.txt)"));
}

} // namespace
} // namespace zephorn
