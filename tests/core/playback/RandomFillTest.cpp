// The random fill's rule on song lists held in memory: the window of recently played songs, the
// uniform pick among the songs allowed, the fallback of a tiny library, the failure chain and
// Random 5's exclusions.
#include "core/playback/RandomFill.h"

#include "core/library/SongList.h"
#include "support/PlaybackFixture.h"

#include <gmock/gmock.h>
#include <map>
#include <set>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::ScriptedRandom;

std::string Name(int i) {
    return "Artist " + std::to_string(i % 7) + " - Title " + std::to_string(i);
}

// A sorted song list of `count` entries named Name(i), without songs (the fill only reads texts).
void Fill(SongList& list, int count) {
    SongList::BulkAdd bulk(list);
    list.Reserve(count);
    for (int i = 0; i < count; ++i) {
        list.Add(Name(i));
    }
}

class RandomFillTest : public ::testing::Test {
protected:
    std::string Picked(const RandomFill::Pick& pick) const {
        EXPECT_EQ(pick.outcome, RandomFill::Pick::Outcome::Picked);
        return pick.index >= 0 ? songs.Strings(pick.index) : std::string();
    }
    ScriptedRandom random;
    SongList songs{SongList::Order::Sorted};
    SongList queue{SongList::Order::Unsorted};
    RandomFill fill{random, songs};
};

// Over libraries of every size of interest, thousands of picks in a row never repeat a song
// within the window, and every song allowed is picked.
TEST_F(RandomFillTest, NoSongAgainWithinTheWindow) {
    struct Case {
        int songs;
        int window;
        int picks;
    };
    const Case cases[] = {{1, 0, 20}, {2, 1, 40}, {3, 1, 60}, {15, 7, 600}, {10000, 50, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.songs);
        songs.Clear();
        Fill(songs, c.songs);
        fill.ForgetPlayed();
        random.Seed(static_cast<unsigned>(c.songs));
        ASSERT_EQ(RandomFill::Window(c.songs), c.window);
        std::map<std::string, int> lastPick;
        std::set<std::string> picked;
        for (int n = 0; n < c.picks; ++n) {
            const std::string text = Picked(fill.PickNext(true));
            if (const auto it = lastPick.find(text); it != lastPick.end()) {
                ASSERT_GE(n - it->second - 1, c.window) << text << " again at pick " << n;
            }
            lastPick[text] = n;
            picked.insert(text);
            fill.Played(text);
        }
        if (c.songs <= 15) {
            EXPECT_EQ(static_cast<int>(picked.size()), c.songs);
        }
    }
}

// One draw per pick: the r-th song allowed, counted in song list order.
TEST_F(RandomFillTest, OneDrawAmongTheSongsAllowed) {
    Fill(songs, 15);
    for (const int i : {3, 0, 14, 7, 1, 9, 13}) {
        fill.Played(songs.Strings(i));
    }
    // Allowed: 2, 4, 5, 6, 8, 10, 11, 12.
    random.script = {0, 3, 7};
    EXPECT_EQ(fill.PickNext(false).index, 2);
    EXPECT_EQ(fill.PickNext(false).index, 6);
    EXPECT_EQ(fill.PickNext(true).index, 12);
    EXPECT_THAT(random.asked, ElementsAre(8, 8, 8));
    EXPECT_EQ(random.reseeds, 1);

    // At 10,000 songs the window is 50: the song of the 51st play back is allowed again.
    songs.Clear();
    Fill(songs, 10000);
    for (int i = 0; i < 60; ++i) {
        fill.Played(Name(i * 100));
    }
    random.asked.clear();
    std::vector<int> excluded;
    for (int i = 10; i < 60; ++i) {
        excluded.push_back(songs.IndexOf(Name(i * 100)));
    }
    std::sort(excluded.begin(), excluded.end());
    for (const int r : {0, 1, 4999, 9949}) {
        random.script = {r};
        const int at = fill.PickNext(false).index;
        // The brute-force answer: count the allowed positions up to r.
        int expected = -1;
        for (int i = 0, seen = -1; i < songs.Count() && expected < 0; ++i) {
            if (!std::binary_search(excluded.begin(), excluded.end(), i) && ++seen == r) {
                expected = i;
            }
        }
        EXPECT_EQ(at, expected) << r;
    }
    EXPECT_THAT(random.asked, ElementsAre(9950, 9950, 9950, 9950));
}

TEST_F(RandomFillTest, SongsAreTheSameIgnoringLetterCase) {
    Fill(songs, 2);
    fill.Played("ARTIST 0 - TITLE 0");
    random.script = {0};
    EXPECT_EQ(Picked(fill.PickNext(false)), Name(1));
    EXPECT_THAT(random.asked, ElementsAre(1));
}

// Only the window counts: a song played again and again keeps only itself out.
TEST_F(RandomFillTest, ASongPlayedOftenKeepsOnlyItselfOut) {
    Fill(songs, 15);
    for (int i = 0; i < 9; ++i) {
        fill.Played(Name(4));
    }
    fill.PickNext(false);
    EXPECT_THAT(random.asked, ElementsAre(14));
    EXPECT_EQ(fill.PlayedTexts().size(), 9u);
}

// When every song that has not failed played within the window, the one whose last play lies
// furthest back plays again; when every song failed, none is picked.
TEST_F(RandomFillTest, TinyLibrariesFallBackToTheLeastRecentlyPlayed) {
    struct Case {
        int songs;
        std::vector<int> played;
        std::vector<int> failed;
        RandomFill::Pick::Outcome outcome;
        int expected; // index of Name(i) in the list, or -1
    };
    using Outcome = RandomFill::Pick::Outcome;
    const Case cases[] = {
        {1, {0, 0, 0}, {}, Outcome::Picked, 0},      // the window of one song is empty
        {2, {0, 1}, {}, Outcome::Picked, 0},         // window 1: the other one
        {3, {0}, {1, 2}, Outcome::Picked, 0},        // the rest failed: the one that played
        {4, {0, 1}, {2, 3}, Outcome::Picked, 0},     // both played: the earlier one
        {4, {1, 0, 1}, {2, 3}, Outcome::Picked, 0},  // 0 played after 1's first play
        {15, {5, 6, 7}, {}, Outcome::Picked, -2},    // plenty left: a normal pick
        {3, {}, {0, 1, 2}, Outcome::AllFailed, -1},  // every song failed
        {3, {2}, {0, 1, 2}, Outcome::AllFailed, -1}, // even the one that played
        {0, {}, {}, Outcome::NoSongs, -1},           // nothing to pick from
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.songs << " songs, expected " << c.expected);
        songs.Clear();
        Fill(songs, c.songs);
        fill.ForgetPlayed();
        fill.EndChain();
        for (const int i : c.played) {
            fill.Played(Name(i));
        }
        for (const int i : c.failed) {
            fill.ChainFailed(Name(i));
        }
        random.script = {0};
        const RandomFill::Pick pick = fill.PickNext(false);
        EXPECT_EQ(pick.outcome, c.outcome);
        if (c.expected >= 0) {
            ASSERT_GE(pick.index, 0);
            EXPECT_EQ(songs.Strings(pick.index), Name(c.expected));
        } else if (c.expected == -1) {
            EXPECT_EQ(pick.index, -1);
        }
    }
}

TEST_F(RandomFillTest, FailedSongsAreNeverPickedUntilTheChainEnds) {
    Fill(songs, 5);
    EXPECT_EQ(fill.ChainFailed(Name(0)), 1);
    EXPECT_EQ(fill.ChainFailed("artist 0 - title 0"), 1); // the same song counts once
    EXPECT_EQ(fill.ChainFailed(Name(3)), 2);
    random.script = {0, 2};
    EXPECT_EQ(Picked(fill.PickNext(false)), Name(1));
    EXPECT_EQ(Picked(fill.PickNext(false)), Name(4));
    fill.EndChain();
    random.script = {0};
    EXPECT_EQ(Picked(fill.PickNext(false)), Name(0));
    EXPECT_THAT(random.asked, ElementsAre(3, 3, 5));
}

// Where a song stands in the song list is remembered between picks only while the list stays as
// it is: an entry added in front of it, one removed, a text put anew all move it.
TEST_F(RandomFillTest, KeptOutSongsAreFoundAgainAfterTheListChanges) {
    songs.Add("B - 1");
    songs.Add("C - 1");
    songs.Add("D - 1");
    songs.Add("E - 1"); // window 2
    fill.Played("C - 1");
    random.script = {1};
    EXPECT_EQ(Picked(fill.PickNext(false)), "D - 1");
    songs.Add("A - 1"); // C moves from 1 to 2
    random.script = {1};
    EXPECT_EQ(Picked(fill.PickNext(false)), "B - 1");
    songs.Delete(0); // and back to 1
    random.script = {1};
    EXPECT_EQ(Picked(fill.PickNext(false)), "D - 1");
    songs.Put(3, "c - 1"); // E's entry now holds the same song as C's, in another case
    random.script = {1};
    EXPECT_EQ(Picked(fill.PickNext(false)), "D - 1");
    EXPECT_THAT(random.asked, ElementsAre(3, 4, 3, 2));
}

TEST_F(RandomFillTest, ForgettingStartsAfresh) {
    Fill(songs, 15);
    for (int i = 0; i < 7; ++i) {
        fill.Played(Name(i));
    }
    fill.ForgetPlayed();
    EXPECT_TRUE(fill.PlayedTexts().empty());
    fill.PickNext(false);
    EXPECT_THAT(random.asked, ElementsAre(15));
}

// Random 5 leaves out what is queued, what played within the window and what failed, and finds
// nothing rather than falling back.
TEST_F(RandomFillTest, Random5PicksOnlyFreeSongs) {
    Fill(songs, 6); // window 3
    fill.Played(Name(0));
    fill.Played(Name(1));
    queue.Add(Name(1));
    queue.Add("ARTIST 2 - TITLE 2");
    fill.ChainFailed(Name(5));
    random.script = {0, 1};
    EXPECT_EQ(songs.Strings(fill.PickToQueue(queue)), Name(3));
    EXPECT_EQ(songs.Strings(fill.PickToQueue(queue)), Name(4));
    EXPECT_THAT(random.asked, ElementsAre(2, 2));
    queue.Add(Name(3));
    queue.Add(Name(4));
    EXPECT_EQ(fill.PickToQueue(queue), -1);
    EXPECT_EQ(random.asked.size(), 2u); // no draw when nothing is left
}

} // namespace
} // namespace zephorn
