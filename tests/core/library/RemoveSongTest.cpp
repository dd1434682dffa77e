#include "core/library/RemoveSong.h"

#include "support/PlaybackFixture.h"

#include <cstdio>
#include <gmock/gmock.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;

class RemoveSongTest : public testing::PlaybackFixture {
protected:
    void AddTagged(const std::string& name, const std::string& artist, const std::string& title,
                   int genre = 17) {
        const std::string path = dir / name;
        testing::WriteSong(path, testing::Id3v1(title, artist, genre));
        songFiles.push_back(path);
        library.AddSong(path);
    }
    void Select(const std::string& text) {
        library.SongsByName().SetItemIndex(library.SongsByName().IndexOf(text));
    }
    void Remove() { RemoveSelectedSong(library, log, status); }
    std::vector<std::string> Texts(SongList& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.Count(); ++i) {
            texts.push_back(list.Strings(i));
        }
        return texts;
    }
};

TEST_F(RemoveSongTest, TakesTheSongOutOfEveryList) {
    AddTagged("1.mp3", "Abba", "Waterloo", 13);
    AddTagged("2.mp3", "Queen", "Innuendo", 17);
    library.PrepareSongList();
    Queue("Abba - Waterloo");
    Select("Abba - Waterloo");
    Remove();
    EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("Queen - Innuendo"));
    EXPECT_THAT(Texts(library.AllSongs()), ElementsAre("Queen - Innuendo"));
    EXPECT_THAT(Texts(library.SongGenres()), ElementsAre("17"));
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Queen"));
    EXPECT_EQ(status.Last(), "Abba - Waterloo has been deleted from the Playlist...");
    EXPECT_THAT(QueueTexts(), ElementsAre("Abba - Waterloo"));  // the queue keeps it
    EXPECT_TRUE(testing::ReadBytes(songFiles[0]).size() > 128); // the file is untouched
}

TEST_F(RemoveSongTest, ArtistStaysOnlyWhenANeighbourHasItExactly) {
    AddTagged("1.mp3", "Abba", "SOS");
    AddTagged("2.mp3", "Abba", "Waterloo");
    AddTagged("3.mp3", "ABBA", "Zzz"); // sorts after; differs in case only
    AddTagged("4.mp3", "Queen", "Innuendo");
    library.PrepareSongList();
    ASSERT_THAT(Texts(library.Artists()), ElementsAre("Abba", "Queen"));

    Select("Abba - SOS"); // its neighbour "Abba - Waterloo" keeps the artist
    Remove();
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Abba", "Queen"));

    library.Artists().SetItemIndex(0);
    library.ShowArtistTitles();
    Select("Abba - Waterloo"); // only "ABBA - Zzz" next to it: case counts, the artist goes
    Remove();
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Queen"));
    EXPECT_EQ(library.Artists().ItemIndex(), -1);
    EXPECT_EQ(library.ArtistTitles().Count(), 0); // it was the selected artist
    EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("ABBA - Zzz", "Queen - Innuendo"));
}

TEST_F(RemoveSongTest, WithTheSelectedArtistTheTitlesFollow) {
    AddTagged("1.mp3", "Queen", "A");
    AddTagged("2.mp3", "Queen", "B");
    library.PrepareSongList();
    library.Artists().SetItemIndex(0);
    library.ShowArtistTitles();
    Select("Queen - A");
    Remove();
    EXPECT_THAT(Texts(library.ArtistTitles()), ElementsAre("B"));
}

TEST_F(RemoveSongTest, NothingSelectedRemovesNothing) {
    AddTagged("1.mp3", "Queen", "A");
    library.PrepareSongList();
    Remove();
    EXPECT_EQ(library.SongsByName().Count(), 1);
    EXPECT_TRUE(status.messages.empty());
}

// Two files that came to show the same artist and title (the second got its name from the tag
// editor): removing the second takes its own entries, and the first keeps its own.
TEST_F(RemoveSongTest, ANamesakeKeepsItsEntries) {
    AddTagged("1.mp3", "Queen", "Same", 1);
    AddTagged("2.mp3", "Queen", "Other", 2);
    library.PrepareSongList();
    Song* second = library.SongsByName().Objects(library.SongsByName().IndexOf("Queen - Other"));
    testing::WriteSong(songFiles[1], testing::Id3v1("Same", "Queen", 2));
    library.RefreshSongFromTag(*second, songFiles[1]);
    ASSERT_THAT(Texts(library.SongsByName()), ElementsAre("Queen - Same", "Queen - Same"));
    ASSERT_THAT(Texts(library.AllSongs()), ElementsAre("Queen - Same", "Queen - Same"));

    library.SongsByName().SetItemIndex(library.SongsByName().IndexOfSong(second));
    Remove();
    ASSERT_EQ(library.SongsByName().Count(), 1);
    EXPECT_NE(library.SongsByName().Objects(0), second);
    ASSERT_EQ(library.AllSongs().Count(), 1);
    EXPECT_EQ(library.AllSongs().Objects(0)->FileName(), songFiles[0]);
    EXPECT_THAT(Texts(library.SongGenres()), ElementsAre("1"));
}

// The genre entry goes with its song, even when the file has gone or its tag changed since the
// load: the song's entry is found by the song, not by reading the file again.
TEST_F(RemoveSongTest, TheSongsOwnGenreEntryGoesWhateverTheFileSaysNow) {
    AddTagged("1.mp3", "Queen", "A", 5);
    AddTagged("2.mp3", "Abba", "B", 7);
    AddTagged("3.mp3", "Cher", "C", 9);
    library.PrepareSongList();
    std::remove(songFiles[0].c_str());
    testing::WriteSong(songFiles[1], testing::Id3v1("B", "Abba", 9)); // now says 9
    Select("Queen - A");
    Remove();
    Select("Abba - B");
    Remove();
    EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("Cher - C"));
    EXPECT_THAT(Texts(library.SongGenres()), ElementsAre("9"));
    EXPECT_EQ(library.SongGenres().Objects(0)->FileName(), songFiles[2]);
}

} // namespace
} // namespace zephorn
