// The controller with a player that plays ahead: the next song is named while a song plays, the
// player moves on to it by itself, and the host sees what an end of stream would have shown.
#include "support/PlaybackFixture.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <gmock/gmock.h>

namespace zephorn {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

using State = MediaControl::PlayState;

class PlayAheadTest : public testing::PlaybackFixture {
protected:
    PlayAheadTest() { media.SetPlaysAhead(true); }

    int CallsStartingWith(const std::string& prefix) const {
        const auto& calls = media.Calls();
        return static_cast<int>(std::count_if(
            calls.begin(), calls.end(), [&](const auto& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(PlayAheadTest, QueuedSongFollowsWithoutOpeningItAgain) {
    AddSongs(4, 2);
    Queue("Artist 0 - Title 0");
    EXPECT_EQ(media.NextFileName(), ""); // nothing queued after it, no pick drawn yet
    Queue("Artist 1 - Title 1");
    EXPECT_EQ(media.NextFileName(), songFiles[1]);

    media.ClearCalls();
    media.FinishCurrent();
    EXPECT_THAT(media.Calls(), Contains("NextStarted:" + songFiles[1]));
    EXPECT_THAT(media.Calls(), Not(Contains("SetFileName:" + songFiles[1])));
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 1 - Title 1"));
    EXPECT_EQ(media.FileName(), songFiles[1]);
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_EQ(LogLinesContaining("Play " + songFiles[1]), 1);
    EXPECT_TRUE(controller.View().timerRunning);
    EXPECT_FALSE(controller.View().progressVisible);
    EXPECT_EQ(controller.View().remaining, "na");
    controller.Tick();
    EXPECT_EQ(controller.View().songStatus, "Artist 1 - Title 1");
    EXPECT_EQ(controller.View().remaining, "0:00");
}

// The pick is drawn when the song before starts, but queued, announced and selected only when
// that song ends, as a pick drawn at the end would be.
TEST_F(PlayAheadTest, RandomPickIsDrawnAheadAndShownAtTheChange) {
    AddSongs(4, 2);
    random.script = {1};
    Queue("Artist 0 - Title 0");
    QCoreApplication::processEvents();
    // Song 0 just played and is kept out (half of four is two, one has played): the second of
    // the three others.
    EXPECT_THAT(random.asked, ElementsAre(3));
    const std::string picked = library.SongsByName().Strings(2);
    EXPECT_EQ(media.NextFileName(), library.SongsByName().Objects(2)->FileName());
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 0 - Title 0"));
    EXPECT_THAT(status.messages, Not(Contains(picked + " has been randomly picked")));

    media.FinishCurrent();
    EXPECT_EQ(CallsStartingWith("NextStarted:"), 1);
    EXPECT_THAT(QueueTexts(), ElementsAre(picked));
    EXPECT_EQ(status.Last(), picked + " has been randomly picked");
    EXPECT_EQ(library.SongsByName().ItemIndex(), 2);
    EXPECT_EQ(library.Artists().Strings(library.Artists().ItemIndex()),
              library.SongsByName().Objects(2)->Artist());
    EXPECT_EQ(LogLinesContaining("Play "), 2);
    EXPECT_THAT(random.asked, ElementsAre(3)); // no second draw at the change
}

TEST_F(PlayAheadTest, HostChangesMakeTheNextSongFollowTheRules) {
    AddSongs(6, 3);
    random.script = {0, 4};
    Queue("Artist 0 - Title 0");
    QCoreApplication::processEvents();
    const std::string firstPick = media.NextFileName();
    EXPECT_FALSE(firstPick.empty());

    Queue("Artist 1 - Title 1"); // a guest's song comes before any pick
    EXPECT_EQ(media.NextFileName(), songFiles[1]);
    Queue("Artist 2 - Title 2");
    library.QueueList().SetItemIndex(2);
    controller.Queue().Refresh();
    controller.Queue().MoveUp(); // now second
    EXPECT_EQ(media.NextFileName(), songFiles[2]);

    // Both deleted: the player must not move on to either; a new pick is drawn.
    for (int i = 0; i < 2; ++i) {
        library.QueueList().SetItemIndex(1);
        controller.Queue().Refresh();
        controller.Queue().Delete();
    }
    EXPECT_EQ(media.NextFileName(), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(random.asked.size(), 2u);
    EXPECT_FALSE(media.NextFileName().empty());
    const std::string secondPick = media.NextFileName();
    media.FinishCurrent();
    EXPECT_EQ(media.FileName(), secondPick);
    EXPECT_EQ(library.QueueList().Objects(0)->FileName(), secondPick);

    // Stop forgets the next song; so does a song list change until the pick is drawn again.
    controller.StopClicked();
    EXPECT_EQ(media.NextFileName(), "");
}

enum class Breakage { DeletedFromDisk, CannotBePlayed, CannotBeOpened };

struct PreloadCase {
    Breakage breakage;
    bool random; // the failing song is a random pick drawn ahead, else a queued one
};

class PreloadedSongFailsTest : public PlayAheadTest,
                               public ::testing::WithParamInterface<PreloadCase> {};

// A next song that fails to open is met exactly as an end of stream followed by a failing
// start: its "Play " line, its failure line, the next song after it, the failure chain.
TEST_P(PreloadedSongFailsTest, IsLoggedSkippedAndCounted) {
    AddSongs(3, 3);
    const std::string& bad = songFiles[1];
    switch (GetParam().breakage) {
    case Breakage::DeletedFromDisk:
        std::remove(bad.c_str());
        break;
    case Breakage::CannotBePlayed:
        media.FailOn(bad);
        break;
    case Breakage::CannotBeOpened:
        media.FailOn(bad, FakeMedia::FailAt::Open);
        break;
    }
    if (GetParam().random) {
        // Song 0 plays; the pick ahead lands on the failing song 1, the pick after its failure
        // on song 2 (song 1 failed, song 0 just played).
        random.script = {0, 0};
        Queue("Artist 0 - Title 0");
        QCoreApplication::processEvents();
    } else {
        Queue("Artist 0 - Title 0");
        Queue("Artist 1 - Title 1");
        Queue("Artist 2 - Title 2");
    }
    EXPECT_EQ(media.NextFileName(), bad);

    media.FinishCurrent();
    EXPECT_EQ(CallsStartingWith("NextStarted:"), 0);
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 2 - Title 2"));
    EXPECT_EQ(media.FileName(), songFiles[2]);
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_EQ(LogLinesContaining("Play " + bad), 1);
    EXPECT_EQ(LogLinesContaining("Failed to play Song - " + bad +
                                 " - Possiblly corrupt or missing file - during TSong.Play"),
              1);
    EXPECT_EQ(controller.Fill().ChainLength(), 1);
    if (GetParam().random) {
        EXPECT_EQ(status.messages.back(), "Artist 2 - Title 2 has been randomly picked");
        EXPECT_THAT(status.messages, Contains("Artist 1 - Title 1 has been randomly picked"));
    }
    // The song that did play ends the chain when it ends.
    media.FinishCurrent();
    EXPECT_EQ(controller.Fill().ChainLength(), 0);
    EXPECT_EQ(media.State(), State::Playing);
}

INSTANTIATE_TEST_SUITE_P(Songs, PreloadedSongFailsTest,
                         ::testing::Values(PreloadCase{Breakage::DeletedFromDisk, false},
                                           PreloadCase{Breakage::CannotBePlayed, false},
                                           PreloadCase{Breakage::CannotBeOpened, false},
                                           PreloadCase{Breakage::DeletedFromDisk, true},
                                           PreloadCase{Breakage::CannotBePlayed, true},
                                           PreloadCase{Breakage::CannotBeOpened, true}));

// The player moved on to a song the rules no longer name (the host changed the queue just as
// the song ended): the right song is started in its place.
TEST_F(PlayAheadTest, PlayerMovedOnToAnotherSongIsCorrected) {
    AddSongs(3, 3);
    Queue("Artist 0 - Title 0");
    Queue("Artist 1 - Title 1");
    media.SetNextFileName(songFiles[2]); // what the player had taken before the change
    media.ClearCalls();
    media.FinishCurrent();
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 1 - Title 1"));
    EXPECT_EQ(media.FileName(), songFiles[1]);
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_THAT(media.Calls(), Contains("SetFileName:" + songFiles[1]));
    EXPECT_EQ(LogLinesContaining("Play " + songFiles[1]), 1);
    EXPECT_EQ(LogLinesContaining("Play " + songFiles[2]), 0);
}

TEST_F(PlayAheadTest, MovingOnAfterStopIsRefused) {
    AddSongs(3, 3);
    Queue("Artist 0 - Title 0");
    Queue("Artist 1 - Title 1");
    controller.StopClicked();
    media.SetState(State::Playing); // a late move reported after Stop
    Q_EMIT media.nextStarted();
    EXPECT_EQ(media.State(), State::Stopped);
    EXPECT_EQ(library.QueueList().Count(), 0);
}

} // namespace
} // namespace zephorn
