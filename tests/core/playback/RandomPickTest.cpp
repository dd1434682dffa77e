// The random fill as the party meets it, through the controller and the queue on the fake player:
// song after song with guests' songs queued and song files missing, Random 5, and the demo
// songs picked two thousand times.
#include "base/AsciiCase.h"
#include "support/PlaybackFixture.h"

#include <algorithm>
#include <cstdio>
#include <gmock/gmock.h>
#include <map>
#include <set>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using State = MediaControl::PlayState;

class RandomPickTest : public testing::PlaybackFixture {
protected:
    // A library of `count` songs, about five per artist.
    void NewSongs(int count) {
        library.NewPlaylist();
        songFiles.clear();
        artists = std::max(3, count / 5);
        AddSongs(count, artists);
    }
    std::string SongText(int i) const {
        return "Artist " + std::to_string(i % artists) + " - Title " + std::to_string(i);
    }
    // The song list text of the song that plays now.
    std::string Playing() { return library.QueueList().Strings(0); }
    // Ends the song that plays; returns the text of the one that plays next.
    std::string NextSong() {
        media.FinishCurrent();
        EXPECT_EQ(media.State(), State::Playing) << "the music stopped";
        return library.QueueList().Count() > 0 ? Playing() : std::string();
    }
    int artists = 3;
};

// Libraries of every size of interest, some songs queued by guests, some files missing: the
// songs that play never come back within the window (or, where too few songs play at all,
// within as many songs as there are), a missing file is logged and skipped as always, and the
// music never stops.
TEST_F(RandomPickTest, SongAfterSongWithQueuedAndMissingSongs) {
    struct Case {
        int songs;
        int missing; // the first ones of these numbers are gone from the disk
        int queued;  // guests' songs queued at the start
        int changes;
    };
    const Case cases[] = {
        {1, 0, 1, 10},   {2, 0, 1, 20},   {3, 0, 2, 30},         {3, 2, 0, 20},
        {15, 0, 3, 200}, {15, 10, 0, 60}, {10000, 1000, 5, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.songs << " songs, " << c.missing << " missing");
        NewSongs(c.songs);
        std::set<std::string> missing;
        for (int i = 0; i < c.missing; ++i) {
            const int gone = i * c.songs / c.missing;
            std::remove(songFiles[static_cast<std::size_t>(gone)].c_str());
            missing.insert(SongText(gone));
        }
        random.Seed(static_cast<unsigned>(c.songs + c.missing));
        const int playable = c.songs - c.missing;
        const int window = std::min(50, c.songs / 2);
        // Too few songs that play: they take turns.
        const int gap = std::min(window, playable - 1);
        const int failedBefore = LogLinesContaining("Failed to play Song - ");

        for (int i = 0, queued = 0; queued < c.queued; ++i) {
            if (!missing.contains(SongText(i))) {
                Queue(SongText(i)); // the guests choose songs that play
                ++queued;
            }
        }
        if (c.queued == 0) {
            controller.SkipClicked();
        }
        std::vector<std::string> played{Playing()};
        for (int n = 0; n < c.changes; ++n) {
            played.push_back(NextSong());
            ASSERT_FALSE(HasFailure());
        }
        std::map<std::string, int> last;
        for (int n = 0; n < static_cast<int>(played.size()); ++n) {
            const std::string& text = played[static_cast<std::size_t>(n)];
            ASSERT_FALSE(missing.contains(text));
            if (const auto it = last.find(text); it != last.end() && n >= c.queued) {
                ASSERT_GE(n - it->second - 1, gap) << text << " again at song " << n;
            }
            last[text] = n;
        }
        if (c.songs <= 15) {
            EXPECT_EQ(static_cast<int>(last.size()), playable); // every song that plays did
        }
        EXPECT_EQ(LogLinesContaining("Playback stopped"), 0);
        const int failed = LogLinesContaining("Failed to play Song - ") - failedBefore;
        EXPECT_EQ(failed > 0, c.missing > 0);
        EXPECT_EQ(LogLinesContaining(" - Possiblly corrupt or missing file - during TSong.Play"),
                  LogLinesContaining("Failed to play Song - "));
    }
}

// Random 5 adds songs that are neither queued nor recently played, up to five and within the
// queue size, announces each, and says so when it found fewer.
TEST_F(RandomPickTest, Random5CountsAndMessages) {
    struct Case {
        int songs;
        int playedBefore; // songs that played to their end before
        int waiting;      // guests' songs waiting behind the one that plays
        int queueSize;
        int added;
        std::string last; // the last message; "" for the announcement of the last song added
    };
    const std::string none = "Random 5 found no song that is neither queued nor recently played...";
    const Case cases[] = {
        {1, -1, 0, 10, 1,
         "Random 5 found only 1 song that is neither queued nor recently played..."},
        {1, 0, 0, 10, 0, none},
        {2, 0, 0, 10, 1,
         "Random 5 found only 1 song that is neither queued nor recently played..."},
        {3, 1, 0, 10, 2,
         "Random 5 found only 2 songs that are neither queued nor recently played..."},
        {15, 8, 0, 10, 5, ""},
        {15, 8, 2, 10, 5, ""},
        {15, 8, 0, 3, 2, "The Queue is full (maximum of 3 songs allowed at once)..."},
        {15, 2, 9, 10, 0, "The Queue is full (maximum of 10 songs allowed at once)..."},
        {10000, 60, 4, 10, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.songs << " songs, " << c.playedBefore << " played, "
                                          << c.waiting << " waiting");
        NewSongs(c.songs);
        settings.QueueSize = c.queueSize;
        random.Seed(7);
        if (c.playedBefore >= 0) {
            controller.SkipClicked();
            for (int n = 0; n < c.playedBefore; ++n) {
                NextSong();
            }
        }
        std::set<std::string> recent;
        const auto& played = controller.Fill().PlayedTexts();
        const int window = std::min(50, c.songs / 2);
        for (auto it = played.end() - std::min<long>(window, std::ssize(played));
             it != played.end(); ++it) {
            recent.insert(*it);
        }
        for (int i = 0; c.playedBefore >= 0 && library.QueueList().Count() < c.waiting + 1; ++i) {
            if (library.QueueList().IndexOf(SongText(i)) < 0) {
                Queue(SongText(i));
            }
        }
        const std::vector<std::string> before = QueueTexts();
        status.messages.clear();

        controller.Queue().Random5();

        const std::vector<std::string> after = QueueTexts();
        ASSERT_EQ(static_cast<int>(after.size()), static_cast<int>(before.size()) + c.added);
        EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + std::ssize(before)),
                  before);
        std::vector<std::string> announced;
        for (std::size_t i = before.size(); i < after.size(); ++i) {
            EXPECT_FALSE(recent.contains(AsciiLower(after[i]))) << after[i] << " played recently";
            EXPECT_EQ(std::count(after.begin(), after.end(), after[i]), 1) << after[i];
            announced.push_back(after[i] + " has been added to the Queue...");
        }
        if (!c.last.empty()) {
            announced.push_back(c.last);
        }
        EXPECT_THAT(status.messages, ElementsAreArray(announced));
        EXPECT_EQ(media.State(), State::Playing);
        EXPECT_EQ(media.FileName(), library.QueueList().Objects(0)->FileName());
    }
}

// A song queued by a guest is never refused because Random 5 took its place: in a full queue it
// takes the place of the last waiting song Random 5 added, wherever the host moved it.
TEST_F(RandomPickTest, Random5SongsGiveWayToGuests) {
    NewSongs(15);
    settings.QueueSize = 5;
    random.Seed(3);
    Queue(SongText(0));
    Queue(SongText(1));
    controller.Queue().Random5(); // three songs fit
    ASSERT_EQ(library.QueueList().Count(), 5);
    const std::vector<std::string> byRandom5 = {QueueTexts()[2], QueueTexts()[3], QueueTexts()[4]};
    // The host moves the first song Random 5 added in front of the guest's.
    library.QueueList().SetItemIndex(2);
    controller.Queue().Refresh();
    controller.Queue().MoveUp();
    ASSERT_EQ(QueueTexts()[1], byRandom5[0]);

    std::vector<std::string> guests;
    for (int i = 0; guests.size() < 3; ++i) {
        if (library.QueueList().IndexOf(SongText(i)) < 0) {
            guests.push_back(SongText(i));
        }
    }
    status.messages.clear();
    Queue(guests[0]); // takes the place of the last one Random 5 added
    EXPECT_THAT(status.messages, ElementsAre(guests[0] + " has been added to the Queue..."));
    EXPECT_THAT(QueueTexts(),
                ElementsAre(SongText(0), byRandom5[0], SongText(1), byRandom5[1], guests[0]));
    Queue(guests[1]);
    Queue(guests[2]);
    EXPECT_THAT(QueueTexts(),
                ElementsAre(SongText(0), SongText(1), guests[0], guests[1], guests[2]));
    // No song of Random 5's is left to give way: the queue is full for the next guest.
    status.messages.clear();
    for (int i = 0; i < 15; ++i) {
        if (library.QueueList().IndexOf(SongText(i)) < 0) {
            Queue(SongText(i));
            break;
        }
    }
    EXPECT_THAT(status.messages,
                ElementsAre("The Queue is full (maximum of 5 songs allowed at once)..."));
    EXPECT_EQ(library.QueueList().Count(), 5);

    // A song Random 5 added that has started to play does not give way.
    controller.StopClicked();
    controller.Queue().Random5();
    ASSERT_EQ(library.QueueList().Count(), 5);
    ASSERT_TRUE(controller.Queue().AddedByRandom5(0));
    const std::string playing = Playing();
    for (int i = 0; i < 15; ++i) {
        if (library.QueueList().IndexOf(SongText(i)) < 0) {
            Queue(SongText(i));
        }
    }
    EXPECT_EQ(Playing(), playing);
    EXPECT_EQ(library.QueueList().Count(), 5);
    for (int i = 1; i < 5; ++i) {
        EXPECT_FALSE(controller.Queue().AddedByRandom5(i)) << i;
    }
}

// Play and Skip with an empty queue, and the end of a deleted entry, pick by the same rule; a
// new song list forgets what played, except the song that plays on.
TEST_F(RandomPickTest, EveryRandomPickFollowsTheRuleAndANewListForgets) {
    NewSongs(3); // window 1
    random.Seed(5);
    std::vector<std::string> played;
    controller.PlayClicked();
    played.push_back(Playing());
    controller.SkipClicked();
    played.push_back(Playing());
    library.QueueList().SetItemIndex(0);
    controller.Queue().Refresh();
    controller.Queue().Delete();
    played.push_back(Playing());
    controller.StopClicked();
    controller.SkipClicked();
    played.push_back(Playing());
    controller.StopClicked();
    controller.PlayClicked();
    played.push_back(Playing());
    for (std::size_t i = 1; i < played.size(); ++i) {
        EXPECT_NE(played[i], played[i - 1]) << i;
    }
    EXPECT_EQ(controller.Fill().PlayedTexts().size(), played.size());

    // Opening a playlist keeps the song that plays and forgets the rest.
    const std::string list = dir / "again.m3u";
    std::string lines;
    for (const std::string& file : songFiles) {
        lines += file + "\r\n";
    }
    testing::WriteBytes(list, lines);
    library.OpenPlaylist(list);
    EXPECT_THAT(controller.Fill().PlayedTexts(), ElementsAre(AsciiLower(played.back())));
    library.NewPlaylist();
    EXPECT_TRUE(controller.Fill().PlayedTexts().empty());
}

// Two thousand random picks over the fifteen demo songs: no song twice within seven picks,
// every song played at least a hundred times, and counts that a uniform pick would give.
TEST_F(RandomPickTest, TwoThousandPicksOverTheDemoSongs) {
    library.LoadDirectory(ZEPHORN_DEMO_DIR);
    ASSERT_EQ(library.SongsByName().Count(), 15);
    random.Seed(2026);
    controller.SkipClicked();
    std::vector<std::string> picks{Playing()};
    while (picks.size() < 2000) {
        picks.push_back(NextSong());
        ASSERT_FALSE(HasFailure());
    }
    std::map<std::string, int> counts;
    std::map<std::string, std::size_t> last;
    for (std::size_t n = 0; n < picks.size(); ++n) {
        if (const auto it = last.find(picks[n]); it != last.end()) {
            ASSERT_GE(n - it->second, 8u) << picks[n] << " twice within 7 picks at " << n;
        }
        last[picks[n]] = n;
        ++counts[picks[n]];
    }
    ASSERT_EQ(counts.size(), 15u);
    double chiSquare = 0;
    const double expected = 2000.0 / 15;
    for (const auto& [text, count] : counts) {
        EXPECT_GE(count, 100) << text;
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    // 14 degrees of freedom: a uniform pick stays below 36.12 in all but 1 run of 1,000.
    EXPECT_LT(chiSquare, 36.12);
    RecordProperty("chi_square", std::to_string(chiSquare));
}

} // namespace
} // namespace zephorn
