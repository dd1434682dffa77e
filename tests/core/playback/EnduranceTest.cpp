// A long party on the fake player: thousands of songs in a row, a tenth of the files gone,
// guests queueing, moving and deleting between songs. The rules must hold after every song.
#include "base/AsciiCase.h"
#include "core/library/SongNames.h"
#include "support/PlaybackFixture.h"

#include <QCoreApplication>
#include <cstdio>
#include <gmock/gmock.h>
#include <random>
#include <set>

namespace zephorn {
namespace {

class EnduranceTest : public testing::PlaybackFixture {
protected:
    // The queue's rules, checked between songs.
    void CheckQueueRules() {
        SongList& queue = library.QueueList();
        ASSERT_GE(queue.Count(), 1) << "the music stopped";
        ASSERT_LE(queue.Count(), settings.QueueSize);
        std::set<std::string> seen;
        for (int i = 0; i < queue.Count(); ++i) {
            ASSERT_TRUE(seen.insert(AsciiLower(queue.Strings(i))).second) << "duplicate in queue";
            ASSERT_NE(queue.Objects(i), nullptr);
        }
        ASSERT_EQ(media.State(), MediaControl::PlayState::Playing);
        ASSERT_EQ(media.FileName(), queue.Objects(0)->FileName()) << "entry 0 is what plays";
    }
};

TEST_F(EnduranceTest, TwoThousandSongsInARow) {
    constexpr int kSongs = 300;
    constexpr int kTransitions = 2000;
    AddSongs(kSongs, 40);
    for (int i = 0; i < kSongs; i += 10) {
        std::remove(songFiles[static_cast<std::size_t>(i) + 3].c_str()); // a tenth gone
    }
    std::mt19937 guests(2026);
    random.script.clear();
    for (int i = 0; i < 40000; ++i) {
        random.script.push_back(static_cast<int>(guests() % kSongs));
    }

    controller.SkipClicked(); // the first song, picked at random
    int songsStarted = 0;
    for (int t = 0; t < kTransitions; ++t) {
        CheckQueueRules();
        if (HasFatalFailure()) {
            return;
        }
        ++songsStarted;
        // Guests at work between songs.
        switch (guests() % 6) {
        case 0:
            library.SongsByName().SetItemIndex(static_cast<int>(guests() % kSongs));
            controller.Queue().QueueSelectedSong();
            break;
        case 1:
            controller.Queue().Random5();
            break;
        case 2:
            library.QueueList().SetItemIndex(
                static_cast<int>(guests() % library.QueueList().Count()));
            controller.Queue().Refresh();
            controller.Queue().MoveUp();
            controller.Queue().MoveDown();
            break;
        case 3:
            library.QueueList().SetItemIndex(
                static_cast<int>(guests() % library.QueueList().Count()));
            controller.Queue().Refresh();
            controller.Queue().Delete(); // may be the playing entry
            break;
        default:
            break;
        }
        QCoreApplication::processEvents(); // a random pick drawn ahead, when the player plays ahead
        if (media.State() == MediaControl::PlayState::Playing) {
            media.FinishCurrent();
        }
    }
    const int plays = LogLinesContaining(" - Play ");
    const int failures = LogLinesContaining("Failed to play Song - ");
    const auto& calls = media.Calls();
    const auto starts = std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
        return (c.rfind("SetFileName:", 0) == 0 && c != "SetFileName:") ||
               c.rfind("NextStarted:", 0) == 0; // moved on by itself
    });
    EXPECT_EQ(plays, starts) << "one Play line for every song start";
    EXPECT_GT(failures, kTransitions / 20);
    EXPECT_GE(plays, kTransitions);
    EXPECT_EQ(LogLinesContaining("Playback stopped"), 0);
}

} // namespace
} // namespace zephorn
