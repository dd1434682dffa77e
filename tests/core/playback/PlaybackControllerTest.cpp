#include "base/Errors.h"
#include "core/playback/UnavailableMedia.h"
#include "support/PlaybackFixture.h"

#include <QCoreApplication>
#include <cstdio>
#include <gmock/gmock.h>

namespace zephorn {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using State = MediaControl::PlayState;

class PlaybackControllerTest : public testing::PlaybackFixture {};

TEST_F(PlaybackControllerTest, EndOfSongPlaysTheNextThenARandomPick) {
    AddSongs(4, 2);
    Queue("Artist 0 - Title 0");
    Queue("Artist 1 - Title 1");
    EXPECT_TRUE(controller.View().timerRunning);
    EXPECT_TRUE(controller.View().timePanelVisible);

    media.FinishCurrent();
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 1 - Title 1"));
    EXPECT_EQ(media.FileName(), songFiles[1]);

    // The two songs that just played are kept out (half of four): the second draw of two
    // lands on the last entry of the song list.
    random.script = {1};
    media.FinishCurrent();
    EXPECT_THAT(random.asked, ElementsAre(2));
    const std::string picked = library.SongsByName().Strings(3);
    EXPECT_EQ(picked, "Artist 1 - Title 3");
    EXPECT_THAT(QueueTexts(), ElementsAre(picked));
    EXPECT_EQ(status.Last(), picked + " has been randomly picked");
    EXPECT_EQ(library.SongsByName().ItemIndex(), 3);
    EXPECT_EQ(library.Artists().Strings(library.Artists().ItemIndex()),
              library.SongsByName().Objects(3)->Artist());
    EXPECT_EQ(library.ArtistTitles().Strings(library.ArtistTitles().ItemIndex()),
              library.SongsByName().Objects(3)->Title());
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_EQ(LogLinesContaining("Play "), 3);
    EXPECT_EQ(LogLinesContaining("Play " + songFiles[0]), 1);
}

TEST_F(PlaybackControllerTest, RandomPickWithoutHyphenSelectsUnsortedArtists) {
    const std::string path = dir / "Track01.mp3";
    testing::WriteSong(path);
    library.AddSong(path);
    library.PrepareSongList();
    controller.SkipClicked();
    EXPECT_THAT(QueueTexts(), ElementsAre("UnSorted Artists - Track01"));
    EXPECT_EQ(library.Artists().Strings(library.Artists().ItemIndex()), "UnSorted Artists");
}

enum class Breakage { DeletedFromDisk, CannotBePlayed, CannotBeOpened };

class FailingSongTest : public PlaybackControllerTest,
                        public ::testing::WithParamInterface<Breakage> {};

TEST_P(FailingSongTest, IsLoggedAndSkipped) {
    AddSongs(3, 3);
    switch (GetParam()) {
    case Breakage::DeletedFromDisk:
        std::remove(songFiles[1].c_str());
        break;
    case Breakage::CannotBePlayed:
        media.FailOn(songFiles[1]);
        break;
    case Breakage::CannotBeOpened:
        media.FailOn(songFiles[1], FakeMedia::FailAt::Open);
        break;
    }
    Queue("Artist 0 - Title 0");
    Queue("Artist 1 - Title 1");
    Queue("Artist 2 - Title 2");
    media.FinishCurrent();
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 2 - Title 2"));
    EXPECT_EQ(media.FileName(), songFiles[2]);
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_EQ(LogLinesContaining("Failed to play Song - " + songFiles[1] +
                                 " - Possiblly corrupt or missing file - during TSong.Play"),
              1);
    EXPECT_EQ(LogLinesContaining("Play " + songFiles[1]), 1);
}

INSTANTIATE_TEST_SUITE_P(Songs, FailingSongTest,
                         ::testing::Values(Breakage::DeletedFromDisk, Breakage::CannotBePlayed,
                                           Breakage::CannotBeOpened));

TEST_F(PlaybackControllerTest, WhenEverySongFailsPlaybackStopsOnce) {
    AddSongs(4, 2);
    for (const std::string& file : songFiles) {
        std::remove(file.c_str());
    }
    controller.SkipClicked();
    EXPECT_EQ(library.QueueList().Count(), 0);
    EXPECT_FALSE(controller.View().timerRunning);
    EXPECT_EQ(LogLinesContaining("Failed to play Song"), 4);
    EXPECT_EQ(LogLinesContaining("Playback stopped: 4 songs in a row could not be played"), 1);
    EXPECT_THAT(status.Last(), ::testing::HasSubstr("could not be played"));
    // The announcement goes after a few seconds; the now-playing line keeps saying it.
    const std::string why = "Playback stopped: 4 songs in a row could not be played...";
    EXPECT_EQ(controller.View().songStatus, why);
    EXPECT_TRUE(controller.View().songStatusVisible);
    controller.Tick();
    EXPECT_EQ(controller.View().songStatus, why);
    EXPECT_TRUE(controller.View().songStatusVisible);
    // Until something plays again.
    testing::WriteSong(songFiles[3], testing::Id3v1("Title 3", "Artist 1"));
    random.script = {3};
    controller.SkipClicked();
    controller.Tick();
    EXPECT_EQ(controller.View().songStatus, "Artist 1 - Title 3");
}

// Two of three files are gone and the random pick keeps landing on the first of them: every
// song is tried once at most, the pick is uniform among those not yet failed, and the one that
// plays is found.
TEST_F(PlaybackControllerTest, AChainOfFailuresCountsSongsNotAttempts) {
    AddSongs(3, 3);
    std::remove(songFiles[0].c_str());
    std::remove(songFiles[1].c_str());
    random.script = {0, 0, 0, 0, 0, 0};
    controller.SkipClicked();
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_EQ(media.FileName(), songFiles[2]);
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 2 - Title 2"));
    EXPECT_THAT(random.asked, ElementsAre(3, 2, 1));
    EXPECT_EQ(LogLinesContaining("Failed to play Song"), 2);
    EXPECT_EQ(LogLinesContaining("Playback stopped"), 0);

    // A song that plays to its end starts a new chain: the failed songs may be picked again,
    // the one that just played may not (half of three is one), until every other song has
    // failed: then it plays again, without a draw.
    random.asked.clear();
    media.FinishCurrent();
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_EQ(media.FileName(), songFiles[2]);
    EXPECT_THAT(random.asked, ElementsAre(2, 1));
    EXPECT_EQ(LogLinesContaining("Failed to play Song"), 4);
}

enum class BreakOff { Reported, Silent };

class BrokenSongTest : public PlaybackControllerTest,
                       public ::testing::WithParamInterface<BreakOff> {
protected:
    // The playing song stops before its end: the player says so, or only its state shows it
    // at the next tick.
    void BreakOffCurrent() {
        if (GetParam() == BreakOff::Reported) {
            media.BreakOffCurrent("read error");
        } else {
            media.SetState(State::Stopped);
            controller.Tick();
        }
    }
};

TEST_P(BrokenSongTest, EndsLikeAnEndOfStreamAndTheNextSongPlays) {
    AddSongs(3, 3);
    Queue("Artist 0 - Title 0");
    Queue("Artist 1 - Title 1");
    controller.Tick();
    EXPECT_EQ(controller.View().songStatus, "Artist 0 - Title 0");

    BreakOffCurrent();
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 1 - Title 1"));
    EXPECT_EQ(media.FileName(), songFiles[1]);
    EXPECT_EQ(media.State(), State::Playing);
    controller.Tick();
    EXPECT_EQ(controller.View().songStatus, "Artist 1 - Title 1");
    EXPECT_EQ(
        LogLinesContaining("Failed to play Song - " + songFiles[0] + " - stopped while playing: "),
        1);
    controller.Tick(); // reported once
    EXPECT_EQ(LogLinesContaining("Failed to play Song"), 1);
}

// Songs that start and break off at once count as failed: when every song has done so, playback
// stops instead of running through the list without end.
TEST_P(BrokenSongTest, SongsThatAllBreakOffEndTheChain) {
    AddSongs(3, 3);
    controller.SkipClicked();
    for (int i = 0; i < 3 && media.State() == State::Playing; ++i) {
        BreakOffCurrent();
    }
    EXPECT_EQ(media.State(), State::Stopped);
    EXPECT_EQ(library.QueueList().Count(), 0);
    EXPECT_EQ(LogLinesContaining("stopped while playing"), 3);
    EXPECT_EQ(LogLinesContaining("Playback stopped: 3 songs in a row could not be played"), 1);
    EXPECT_FALSE(controller.View().timerRunning);
}

INSTANTIATE_TEST_SUITE_P(Songs, BrokenSongTest,
                         ::testing::Values(BreakOff::Reported, BreakOff::Silent),
                         [](const auto& param) {
                             return param.param == BreakOff::Reported ? "Reported" : "Silent";
                         });

TEST_F(PlaybackControllerTest, FailureChainIsBoundedOnABigLibrary) {
    AddSongs(60, 7);
    for (const std::string& file : songFiles) {
        std::remove(file.c_str());
    }
    controller.SkipClicked();
    EXPECT_EQ(LogLinesContaining("Failed to play Song"), PlaybackController::kMaxFailuresInARow);
    EXPECT_EQ(library.QueueList().Count(), 0);
}

TEST_F(PlaybackControllerTest, NoAudioOutputStopsAtOnceWithItsReason) {
    AddSongs(3);
    // An audio failure is not a file failure: it is reported once and nothing else is tried.
    UnavailableMedia deaf("No audio output: no device");
    PlaybackController deafController(library, deaf, log, settings, settingsFile, status, random);
    library.SongsByName().SetItemIndex(0);
    deafController.Queue().QueueSelectedSong();
    EXPECT_EQ(status.Last(), "No audio output: no device");
    EXPECT_EQ(deafController.View().songStatus, "No audio output: no device");
    EXPECT_EQ(LogLinesContaining("Failed to play Song"), 1);
    EXPECT_EQ(library.QueueList().Count(), 0);
    EXPECT_FALSE(deafController.View().timerRunning);
}

TEST_F(PlaybackControllerTest, TransportCommandsInEveryState) {
    AddSongs(3);
    // Idle: pause and stop do nothing harmful; play picks a random song.
    controller.PauseClicked();
    controller.StopClicked();
    EXPECT_EQ(library.QueueList().Count(), 0);
    random.script = {1};
    controller.PlayClicked();
    EXPECT_EQ(library.QueueList().Count(), 1);
    EXPECT_EQ(media.State(), State::Playing);

    controller.Tick();
    EXPECT_FALSE(controller.View().playVisible);
    EXPECT_TRUE(controller.View().pauseEnabled && controller.View().stopEnabled &&
                controller.View().skipEnabled);
    EXPECT_EQ(controller.View().songStatus, QueueTexts()[0]);

    controller.PauseClicked();
    EXPECT_EQ(media.State(), State::Paused);
    controller.Tick();
    EXPECT_TRUE(controller.View().playVisible);
    EXPECT_EQ(controller.View().songStatus, "Song Paused: Press Play to resume...");
    controller.PlayClicked(); // play resumes
    EXPECT_EQ(media.State(), State::Playing);
    controller.PauseClicked();
    controller.PauseClicked(); // pause also resumes
    EXPECT_EQ(media.State(), State::Playing);

    int blanked = 0;
    controller.Callbacks().blankSongCount = [&] { ++blanked; };
    controller.StopClicked();
    EXPECT_EQ(media.State(), State::Stopped);
    EXPECT_EQ(library.QueueList().Count(), 0);
    EXPECT_EQ(library.SongsByName().Count(), 3); // the song list stays
    EXPECT_EQ(blanked, 1);
    const TransportView& v = controller.View();
    EXPECT_FALSE(v.timerRunning || v.pauseEnabled || v.stopEnabled || v.playVisible ||
                 v.timePanelVisible || v.progressVisible || v.songStatusVisible);
    EXPECT_TRUE(v.skipEnabled); // skip keeps its state

    random.script = {2};
    controller.SkipClicked(); // skip after stop starts a random song
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_TRUE(controller.View().timerRunning);
}

TEST_F(PlaybackControllerTest, LateEndOfStreamAfterStopOrNewPlaylistDoesNothing) {
    AddSongs(3);
    Queue("Artist 0 - Title 0");
    media.FinishCurrentLater();
    controller.StopClicked();
    QCoreApplication::processEvents();
    EXPECT_EQ(library.QueueList().Count(), 0);
    EXPECT_EQ(media.State(), State::Stopped);

    Queue("Artist 0 - Title 0");
    library.NewPlaylist();
    Q_EMIT media.endOfStream(); // even one delivered after the new playlist
    EXPECT_EQ(library.QueueList().Count(), 0);
    EXPECT_FALSE(controller.View().skipEnabled);
}

TEST_F(PlaybackControllerTest, SongListReplacedWhileAQueuePlays) {
    AddSongs(3);
    Queue("Artist 0 - Title 0");
    Queue("Artist 1 - Title 1");
    // A load that replaces the library clears the whole queue; the playing song plays on.
    const std::string other = dir / "other.mp3";
    testing::WriteSong(other, testing::Id3v1("Other", "Someone"));
    const std::string recent = dir / "recent.m3u";
    testing::WriteBytes(recent, other + "\r\n");
    library.LoadRecentPlaylist(recent);
    EXPECT_FALSE(controller.View().timerRunning);
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_EQ(library.QueueList().Count(), 0);
    media.FinishCurrent(); // it ends, and the next song comes from the new list
    EXPECT_EQ(media.FileName(), other);
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_EQ(LogLinesContaining("Program encountered error in FinishSong Procedure"), 0);
}

TEST_F(PlaybackControllerTest, TickShowsTimesAndTheBarUnlessHeld) {
    AddSongs(1);
    Queue("Artist 0 - Title 0");
    media.SetDuration(240);
    media.SetPosition(55);
    controller.Tick();
    EXPECT_EQ(controller.View().remaining, "3:05");
    EXPECT_EQ(controller.View().elapsed, "0:55");
    EXPECT_EQ(controller.View().progress, 229);
    EXPECT_TRUE(controller.View().remainingVisible);

    controller.ProgressPressed(50, 100);
    controller.ProgressMoved(50, 100);
    EXPECT_EQ(status.Last(), "Seek to: 2:00");
    media.SetPosition(60);
    controller.Tick();
    EXPECT_EQ(controller.View().progress, 500); // held where the mouse put it
    controller.ProgressReleased(50, 100);
    EXPECT_THAT(media.Calls(), Contains("Seek:120"));
    EXPECT_EQ(status.Last(), "Artist 0 - Title 0");
    controller.ProgressPressed(-30, 100);
    controller.ProgressReleased(-30, 100); // left of the bar: the start
    EXPECT_THAT(media.Calls(), Contains("Seek:0"));
    EXPECT_FALSE(controller.BarDragging());

    media.SetPosition(-1);
    controller.Tick();
    EXPECT_EQ(controller.View().remaining, "na");
    EXPECT_EQ(controller.View().progress, 1);
}

TEST_F(PlaybackControllerTest, TimeViewTogglesAndIsRemembered) {
    controller.ApplyTimeView();
    EXPECT_TRUE(controller.View().remainingVisible);
    controller.ToggleTimeView();
    EXPECT_TRUE(controller.View().elapsedVisible);
    EXPECT_FALSE(controller.View().remainingVisible);
    EXPECT_EQ(settings.TimeView, TimeDisplay::TimeElapsed);
    EXPECT_NE(testing::ReadBytes(dir / "zephorn.ini").find("Time View = Time Elapsed"),
              std::string::npos);
    controller.ToggleTimeView();
    EXPECT_EQ(settings.TimeView, TimeDisplay::TimeRemaining);
}

} // namespace
} // namespace zephorn
