// The playback controller on the real player (libmpv on its null output, in real time): songs
// that stop before their end, as they do on a real party machine.

#include "core/playback/MpvMedia.h"
#include "support/PlaybackFixture.h"
#include "support/TestDoubles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::ReadBytes;
using ::testing::StartsWith;
using testing::WaitUntil;
using testing::WaitWithoutEvents;
using testing::WriteBytes;
using State = MediaControl::PlayState;
using namespace std::chrono_literals;

// 7.7 s, MPEG-1 Layer III, 64 kbps mono (about 8 KB a second).
const std::string kDemoSong = std::string(ZEPHORN_DEMO_DIR) + "/01 Morning Sine.mp3";

class MpvPlaybackTest : public ::testing::Test {
protected:
    MpvPlaybackTest() : log(dir / "zephornlog.txt"), settingsFile(dir / "zephorn.ini", log) {
        log.StartErrorLog();
        settings.loadDefaults();
    }

    // Songs "Artist i - Title i" of about a minute each (the demo song eight times over).
    void AddSongs(int count) {
        std::string audio;
        for (int i = 0; i < 8; ++i) {
            audio += ReadBytes(kDemoSong);
        }
        for (int i = 0; i < count; ++i) {
            const std::string path = dir / ("song " + std::to_string(i) + ".mp3");
            WriteBytes(path, audio + testing::Id3v1("Title " + std::to_string(i),
                                                    "Artist " + std::to_string(i)));
            songFiles.push_back(path);
            library.AddSong(path);
        }
        library.PrepareSongList();
    }
    void Queue(int song) {
        library.SongsByName().SetItemIndex(song);
        controller.Queue().QueueSelectedSong();
    }
    bool Plays(int song) {
        return media.State() == State::Playing && media.FileName() == songFiles[song];
    }
    std::string Log() const { return ReadBytes(log.Path()); }

    testing::TempFolder dir;
    ErrorLog log;
    Settings settings;
    SettingsFile settingsFile;
    NoProgress progress;
    Library library{settings, settingsFile, progress};
    MpvMedia media{MpvMedia::AudioOutput::Null};
    testing::RecordingStatus status;
    testing::ScriptedRandom random;
    PlaybackController controller{library, media, log, settings, settingsFile, status, random};
    std::vector<std::string> songFiles;
};

// A sync tool or a tag editor cuts the file that plays: mpv plays what it had read and ends the
// song there, long before its minute is up, and the next song starts.
TEST_F(MpvPlaybackTest, AFileCutWhilePlayingEndsAndTheNextSongPlays) {
    AddSongs(2);
    // Small reads, so that mpv reads only a few seconds ahead of what it plays.
    ASSERT_TRUE(media.SetPropertyText("stream-buffer-size", "4KiB"));
    Queue(0);
    Queue(1);
    ASSERT_TRUE(Plays(0));
    ASSERT_TRUE(WaitUntil([&] { return media.CurrentPosition() > 0.3; }));
    ASSERT_EQ(::truncate(songFiles[0].c_str(), 16000), 0); // about two seconds are left

    EXPECT_TRUE(WaitUntil([&] { return Plays(1); }, 20s));
    EXPECT_THAT(testing::Texts(library.QueueList()), ElementsAre("Artist 1 - Title 1"));
    controller.Tick();
    EXPECT_EQ(controller.View().songStatus, "Artist 1 - Title 1");
}

// Short songs queued after each other, one of them not a song at all: the player moves on to
// the good ones by itself, and the bad one is met as it always was: its "Play " line, its
// failure line, and the song after it plays.
TEST_F(MpvPlaybackTest, QueuedSongsFollowEachOtherAndABadOneIsSkipped) {
    const std::string demo = ReadBytes(kDemoSong);
    const std::vector<std::string> contents = {demo.substr(0, 6000), std::string(20000, 'x'),
                                               demo.substr(0, 6000), demo.substr(0, 6000)};
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const std::string path = dir / ("short " + std::to_string(i) + ".mp3");
        WriteBytes(path, contents[i] + testing::Id3v1("Title " + std::to_string(i),
                                                      "Artist " + std::to_string(i)));
        songFiles.push_back(path);
        library.AddSong(path);
    }
    library.PrepareSongList();
    int moves = 0;
    QObject::connect(&media, &MediaControl::nextStarted, [&] { ++moves; });
    for (int i = 0; i < 4; ++i) {
        Queue(i);
    }
    ASSERT_TRUE(Plays(0));
    ASSERT_TRUE(WaitUntil([&] { return Plays(3); }, 10s)) << Log();
    EXPECT_THAT(testing::Texts(library.QueueList()), ElementsAre("Artist 3 - Title 3"));
    EXPECT_EQ(moves, 1); // from song 2 to song 3; song 2 was started after the failure
    const std::string text = Log();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(text.find("Play " + songFiles[i]), std::string::npos) << text;
    }
    EXPECT_NE(text.find("Failed to play Song - " + songFiles[1] +
                        " - Possiblly corrupt or missing file - during TSong.Play"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Failed to play Song - " + songFiles[2]), std::string::npos) << text;
    controller.Tick();
    EXPECT_EQ(controller.View().songStatus, "Artist 3 - Title 3");
}

// The audio device goes away while a song plays (mpv ends the song with an error) and is back
// by the time the program hears of it: the song is logged as failed, the next one plays.
TEST_F(MpvPlaybackTest, ASongThatBreaksOffIsFollowedByTheNext) {
    AddSongs(2);
    Queue(0);
    Queue(1);
    ASSERT_TRUE(Plays(0));
    ASSERT_TRUE(media.SetPropertyText("ao-pcm-file", dir / "no such folder/out.wav"));
    ASSERT_TRUE(media.SetPropertyText("ao", "pcm")); // cannot open its file: the output fails
    ASSERT_TRUE(WaitWithoutEvents([&] { return media.PropertyText("idle-active") == "yes"; }));
    ASSERT_TRUE(media.SetPropertyText("ao", "null"));

    EXPECT_TRUE(WaitUntil([&] { return Plays(1); }));
    EXPECT_THAT(testing::Texts(library.QueueList()), ElementsAre("Artist 1 - Title 1"));
    EXPECT_NE(Log().find("Failed to play Song - " + songFiles[0] +
                         " - stopped while playing: audio output initialization failed"),
              std::string::npos)
        << Log();
    controller.Tick();
    EXPECT_EQ(controller.View().songStatus, "Artist 1 - Title 1");
}

// The device stays away: the next song cannot start either, and playback stops with the reason
// instead of trying every song.
TEST_F(MpvPlaybackTest, ALostAudioDeviceStopsPlaybackWithItsReason) {
    AddSongs(3);
    Queue(0);
    Queue(1);
    ASSERT_TRUE(Plays(0));
    ASSERT_TRUE(media.SetPropertyText("ao-pcm-file", dir / "no such folder/out.wav"));
    ASSERT_TRUE(media.SetPropertyText("ao", "pcm"));

    EXPECT_TRUE(WaitUntil([&] { return library.QueueList().Count() == 0; }));
    EXPECT_EQ(media.State(), State::Stopped);
    EXPECT_THAT(status.Last(), StartsWith("No audio output: "));
    EXPECT_EQ(controller.View().songStatus, status.Last()); // it stays on screen
    EXPECT_TRUE(controller.View().songStatusVisible);
    EXPECT_FALSE(controller.View().timerRunning);
}

} // namespace
} // namespace zephorn
