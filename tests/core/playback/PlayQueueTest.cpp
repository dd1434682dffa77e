/*
 * Exercises the play queue through the playback fixture: songs are queued by their text, and the
 * results are read back from the queue list, the fake media player and the status messages. Tests
 * set the selection in the queue list, call Refresh to get the command states, then issue a
 * command such as a move, a delete or Random 5. Settings on the fixture switch rules between
 * steps: duplicates, queue size, and permission to modify, delete or shuffle. The first queued
 * song starts at once, and the front entry is the one playing.
 */
#include "support/PlaybackFixture.h"

#include <gmock/gmock.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class PlayQueueTest : public testing::PlaybackFixture {
protected:
    // Bound once from the controller the fixture builds, so every test drives that controller's
    // own queue.
    PlayQueue& queue = controller.Queue();
};

TEST_F(PlayQueueTest, FirstSongStartsAndTheNextWaits) {
    AddSongs(3);
    Queue("Artist 0 - Title 0");
    EXPECT_EQ(media.State(), MediaControl::PlayState::Playing);
    EXPECT_EQ(media.FileName(), songFiles[0]);
    // Only the first song gets this message and starts; the second joins the queue while the first
    // keeps playing.
    EXPECT_EQ(status.Last(), "Artist 0 - Title 0 has been added to the Queue...");
    Queue("Artist 1 - Title 1");
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 0 - Title 0", "Artist 1 - Title 1"));
    EXPECT_EQ(media.FileName(), songFiles[0]); // still the first
}

TEST_F(PlayQueueTest, RefusesDuplicatesAndAFullQueueWithBothMessages) {
    AddSongs(12, 12);
    Queue("Artist 0 - Title 0");
    library.QueueList().Put(0, "ARTIST 0 - TITLE 0"); // letter case does not make it another song
    Queue("Artist 0 - Title 0");
    EXPECT_EQ(status.Last(), "Artist 0 - Title 0 is already in Queue...");
    EXPECT_EQ(library.QueueList().Count(), 1);

    for (int i = 1; i < 10; ++i) {
        Queue("Artist " + std::to_string(i) + " - Title " + std::to_string(i));
    }
    ASSERT_EQ(library.QueueList().Count(), 10);
    status.messages.clear();
    Queue("Artist 10 - Title 10");
    EXPECT_THAT(status.messages,
                ElementsAre("The Queue is full (maximum of 10 songs allowed at once)..."));
    status.messages.clear();
    // The duplicate message comes first and the full message second, so both checks run and
    // neither stops the other.
    Queue("Artist 5 - Title 5"); // both a duplicate and over the limit
    EXPECT_THAT(status.messages,
                ElementsAre("Artist 5 - Title 5 is already in Queue...",
                            "The Queue is full (maximum of 10 songs allowed at once)..."));
    // With both limits relaxed, the same song goes in as an eleventh entry.
    settings.AllowDuplicates = true;
    settings.QueueSize = 11;
    Queue("Artist 5 - Title 5");
    EXPECT_EQ(library.QueueList().Count(), 11);
}

TEST_F(PlayQueueTest, CommandStatesFollowTheSelection) {
    AddSongs(4, 4);
    for (int i = 0; i < 4; ++i) {
        Queue("Artist " + std::to_string(i) + " - Title " + std::to_string(i));
    }
    struct Case {
        int selected;
        bool del, up, down;
    };
    // Up and down keep their state where the rules name none: walk the selection in order.
    const Case cases[] = {
        {-1, false, false, false}, {0, true, false, false}, {2, true, true, true},
        {1, true, false, true},    {3, true, true, false},  {0, true, false, false},
    };
    for (const auto& c : cases) {
        // Rows with -1 select nothing; row 0 is the playing entry, which can be deleted but never
        // moved.
        library.QueueList().SetItemIndex(c.selected);
        const QueueCommands& commands = queue.Refresh();
        EXPECT_EQ(commands.deleteEnabled, c.del) << c.selected;
        EXPECT_EQ(commands.upEnabled, c.up) << c.selected;
        EXPECT_EQ(commands.downEnabled, c.down) << c.selected;
        EXPECT_EQ(commands.queueCount, 4);
        EXPECT_EQ(commands.songCount, 4);
        EXPECT_TRUE(commands.random5Enabled);
    }
    settings.AllowQueueModification = false;
    library.QueueList().SetItemIndex(2);
    const QueueCommands& off = queue.Refresh();
    EXPECT_FALSE(off.deleteEnabled || off.upEnabled || off.downEnabled);
    // With modification off, the counts are left without a value rather than set to zero.
    EXPECT_FALSE(off.queueCount.has_value()); // the counts stop changing
    EXPECT_FALSE(off.songCount.has_value());
}

TEST_F(PlayQueueTest, MovesReportTheNewPosition) {
    AddSongs(5, 5);
    for (int i = 0; i < 5; ++i) {
        Queue("Artist " + std::to_string(i) + " - Title " + std::to_string(i));
    }
    library.QueueList().SetItemIndex(3);
    queue.Refresh();
    queue.MoveUp();
    // Positions in messages count from one: index 3 moves to index 2, reported as position 3.
    EXPECT_EQ(status.Last(), "Artist 3 - Title 3 has been moved up to position 3 in the Queue...");
    EXPECT_EQ(library.QueueList().ItemIndex(), 2);
    library.QueueList().SetItemIndex(1);
    queue.Refresh();
    queue.MoveDown();
    // Order before this move is 0, 1, 3, 2, 4; Artist 1 goes from index 1 to index 2, which is
    // again position 3.
    EXPECT_EQ(status.Last(),
              "Artist 1 - Title 1 has been moved back to position 3 in the Queue...");
    EXPECT_THAT(QueueTexts(),
                ElementsAre("Artist 0 - Title 0", "Artist 3 - Title 3", "Artist 1 - Title 1",
                            "Artist 2 - Title 2", "Artist 4 - Title 4"));
    // Nothing moves in front of the playing entry, nor past the end.
    library.QueueList().SetItemIndex(1);
    queue.Refresh();
    // Index 1 going up would pass the playing entry at 0, and index 4 is the last, so neither move
    // changes the order.
    queue.MoveUp();
    library.QueueList().SetItemIndex(4);
    queue.Refresh();
    queue.MoveDown();
    EXPECT_EQ(QueueTexts()[1], "Artist 3 - Title 3");
    EXPECT_EQ(QueueTexts()[4], "Artist 4 - Title 4");
}

TEST_F(PlayQueueTest, CommandsWithoutSelectionOrPermissionDoNothing) {
    AddSongs(3, 3);
    Queue("Artist 0 - Title 0");
    Queue("Artist 1 - Title 1");
    // A Refresh with no selection leaves all three commands doing nothing, and the count stays at
    // two.
    queue.Refresh(); // nothing selected
    queue.MoveUp();
    queue.MoveDown();
    queue.Delete();
    EXPECT_EQ(library.QueueList().Count(), 2);

    settings.AllowQueueDeleting = false;
    library.QueueList().SetItemIndex(1);
    queue.Refresh();
    queue.Delete();
    // A plain Delete key is refused like the Delete command, with the same message.
    queue.DeleteKey(false, false);
    EXPECT_EQ(status.Last(), "Cannot delete song from Queue. Queue modification is not enabled...");
    // Double-clicking also removes an entry, so the unchanged count shows it was refused too.
    queue.EntryDoubleClicked();
    EXPECT_EQ(library.QueueList().Count(), 2);
    // Only the Ctrl+Shift form goes through with deleting off.
    queue.DeleteKey(true, true); // Ctrl+Shift+Delete deletes all the same
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 0 - Title 0"));

    settings.AllowQueueShuffle = false;
    // Any typed character is refused once shuffling is off, not only the move keys.
    queue.TypedCharacter('x');
    EXPECT_EQ(status.Last(), "Cannot move song in Queue. Queue modification is not enabled...");
}

TEST_F(PlayQueueTest, DeletingTheEntryThatPlaysGoesOn) {
    AddSongs(3, 3);
    Queue("Artist 0 - Title 0");
    Queue("Artist 1 - Title 1");
    library.QueueList().SetItemIndex(0);
    queue.Refresh();
    // Deleting the playing entry starts the next one, so the media moves on to the second file.
    queue.Delete();
    EXPECT_THAT(status.messages,
                ::testing::Contains("Artist 0 - Title 0 has been deleted from the Queue..."));
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 1 - Title 1"));
    EXPECT_EQ(media.FileName(), songFiles[1]);

    random.script = {1}; // of the two that did not just play
    library.QueueList().SetItemIndex(0);
    queue.EntryDoubleClicked(); // the only entry: a random song follows
    // Song 1 just played and the window of three songs is one, so the draw runs over songs 0 and
    // 2; draw 1 lands on Artist 2.
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 2 - Title 2"));
    EXPECT_EQ(media.FileName(), songFiles[2]);
}

TEST_F(PlayQueueTest, TypedPlusAndMinusMove) {
    AddSongs(3, 3);
    for (int i = 0; i < 3; ++i) {
        Queue("Artist " + std::to_string(i) + " - Title " + std::to_string(i));
    }
    library.QueueList().SetItemIndex(2);
    queue.Refresh();
    queue.TypedCharacter('+');
    EXPECT_EQ(library.QueueList().ItemIndex(), 1);
    queue.Refresh();
    queue.TypedCharacter('-');
    EXPECT_EQ(library.QueueList().ItemIndex(), 2);
}

TEST_F(PlayQueueTest, ClickingAnEntryLeadsTheSongListsToIt) {
    AddSongs(6, 2);
    Queue("Artist 1 - Title 3");
    library.QueueList().SetItemIndex(0);
    // A single click selects the song in all three lists: by name, by artist, and the artist's
    // titles.
    queue.EntryClicked();
    EXPECT_EQ(library.SongsByName().Strings(library.SongsByName().ItemIndex()),
              "Artist 1 - Title 3");
    EXPECT_EQ(library.Artists().Strings(library.Artists().ItemIndex()), "Artist 1");
    EXPECT_EQ(library.ArtistTitles().Strings(library.ArtistTitles().ItemIndex()), "Title 3");
}

TEST_F(PlayQueueTest, RandomFiveAddsWhatTheRulesAllow) {
    AddSongs(3, 3);
    // Each pick is among the songs neither queued nor just played: three, then two, then one.
    random.script = {0, 1, 0};
    queue.Random5();
    EXPECT_EQ(random.reseeds, 1);
    // Each song picked leaves the pool: draw 0 of three gives song 0, draw 1 of two left gives
    // song 2, draw 0 of one gives song 1.
    EXPECT_THAT(random.asked, ElementsAre(3, 2, 1));
    EXPECT_THAT(QueueTexts(),
                ElementsAre("Artist 0 - Title 0", "Artist 2 - Title 2", "Artist 1 - Title 1"));
    EXPECT_EQ(media.FileName(), songFiles[0]); // the first added started
    // Three songs are fewer than five, so Random 5 adds only those and says so.
    EXPECT_EQ(status.Last(),
              "Random 5 found only 3 songs that are neither queued nor recently played...");

    library.NewPlaylist();
    queue.Random5(); // nothing to pick from
    EXPECT_EQ(library.QueueList().Count(), 0);
    // An empty song list disables Random 5 and leaves the queue empty.
    EXPECT_FALSE(queue.Refresh().random5Enabled);
}

} // namespace
} // namespace zephorn
