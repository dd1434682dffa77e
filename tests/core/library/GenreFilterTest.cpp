#include "core/library/GenreFilter.h"

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "core/library/Library.h"
#include "core/library/RemoveSong.h"
#include "core/library/TagBlock.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "support/PlaybackFixture.h"
#include "support/TestDoubles.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::Id3v1;
using ::testing::IsEmpty;
using testing::ReadBytes;
using testing::RecordingProgress;
using testing::TempFolder;
using testing::Texts;
using testing::WriteSong;

GenreTicks Ticked(std::initializer_list<int> numbers) {
    GenreTicks ticks{};
    for (const int k : numbers) {
        ticks[static_cast<std::size_t>(k)] = true;
    }
    return ticks;
}

TEST(GenreFilterTextTest, TheTickedNamedNumbersInOrder) {
    const struct {
        std::initializer_list<int> ticked;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{17, 0}, "0,17,"},
        {{114}, "114,"},
        {{115, 116, 119}, ""}, // boxes without a name never count
        {{2, 12, 115}, "2,12,"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GenreFilterText(Ticked(c.ticked)), c.text);
    }
}

class GenreFilterTest : public ::testing::Test {
protected:
    GenreFilterTest() : log(dir / "zephornlog.txt"), settingsFile(dir / "zephorn.ini", log) {
        settings.loadDefaults();
        log.StartErrorLog();
    }

    // A song file tagged with `genre`, or without a tag when genre < 0; loaded.
    std::string Add(const std::string& name, int genre) {
        const std::string path = dir / (name + ".mp3");
        WriteSong(path, genre < 0 ? std::string() : Id3v1(name, "Artist " + name, genre));
        paths.push_back(path);
        return path;
    }
    void Load() {
        library.AddFiles(paths);
        progress = RecordingProgress();
    }
    void Filter(std::string_view text) { ApplyGenreFilter(library, text, progress, log); }
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (int i = 0; i < library.SongsByName().Count(); ++i) {
            titles.push_back(library.SongsByName().Objects(i)->Title());
        }
        return titles;
    }
    int LogLines(const std::string& part) {
        const std::string text = ReadBytes(log.Path());
        int count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    TempFolder dir;
    ErrorLog log;
    Settings settings;
    SettingsFile settingsFile;
    RecordingProgress progress;
    Library library{settings, settingsFile, progress};
    std::vector<std::string> paths;
};

// Numbers are compared whole: "12," does not let genre 1 or 2 through, nor "1," genre 11.
TEST_F(GenreFilterTest, ABoxLetsOnlyItsOwnGenreThrough) {
    Add("one", 1);
    Add("two", 2);
    Add("eleven", 11);
    Add("twelve", 12);
    Load();
    const struct {
        const char* filter;
        std::vector<std::string> shown;
    } cases[] = {
        {"2,", {"two"}},     {"12,", {"twelve"}},          {"1,", {"one"}},
        {"11,", {"eleven"}}, {"1,12,", {"one", "twelve"}}, {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        Filter(c.filter);
        EXPECT_EQ(Titles(), c.shown);
        EXPECT_FALSE(progress.shown);
    }
}

// A file without a tag reads as audio bytes or nothing: neither is a genre, not even Blues (0).
TEST_F(GenreFilterTest, SongsWithoutATagHaveNoGenre) {
    Add("blues", 0);
    const std::string untagged = Add("untagged", -1);
    const std::string gone = Add("gone", 0);
    // The untagged file's last byte is 0, like a zeroed block's genre.
    testing::WriteBytes(untagged, std::string(400, '\0'));
    Load();
    std::remove(gone.c_str());
    Filter("0,");
    EXPECT_THAT(Titles(), ElementsAre("blues"));

    EXPECT_EQ(SongGenre(ReadTagBlock(untagged)), kNoGenre);
    EXPECT_EQ(SongGenre(ReadTagBlock(gone)), kNoGenre);
    // The genre list says so too: an untagged song has no number, so it enables no box.
    EXPECT_THAT(Texts(library.SongGenres()), ElementsAre("0", "", "0"));
    const GenreTicks present = GenresOfSongs(library.SongGenres());
    EXPECT_TRUE(present[0]);
    EXPECT_EQ(std::count(present.begin(), present.end(), true), 1);
}

TEST_F(GenreFilterTest, AnUnreadableFileHasNoGenreIsLoggedAndTheProgressGoesAway) {
    Add("rock", 17);
    const std::string locked = Add("locked", 17);
    Add("pop", 13);
    Load();
    std::remove(locked.c_str());
    if (!testing::MakeUnreadableFile(locked)) {
        GTEST_SKIP() << "no file here can be made unreadable";
    }
    Filter("13,17,");
    EXPECT_THAT(Titles(), ElementsAre("pop", "rock"));
    EXPECT_EQ(LogLines("Genre filter - Cannot open file " + locked), 1);
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(progress.captions.front(), "Sorting Songs...");
    EXPECT_EQ(progress.maxima.front(), 3);
}

// The log cannot be written: the error reaches the caller, but only after the song list is whole,
// and the progress window is gone.
TEST_F(GenreFilterTest, ALogThatCannotBeWrittenLeavesTheListWhole) {
    Add("rock", 17);
    const std::string locked = Add("locked", 17);
    Load();
    std::remove(locked.c_str());
    if (!testing::MakeUnreadableFile(locked)) {
        GTEST_SKIP() << "no file here can be made unreadable";
    }
    const ErrorLog nowhere(dir / "no/such/folder/zephornlog.txt");
    EXPECT_THROW(ApplyGenreFilter(library, "17,", progress, nowhere), IoError);
    EXPECT_THAT(Titles(), ElementsAre("rock"));
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Artist rock"));
    EXPECT_FALSE(progress.shown);
}

TEST_F(GenreFilterTest, TheTagIsReadAgainAtEveryRefresh) {
    const std::string song = Add("song", 17);
    Load();
    Filter("13,");
    EXPECT_THAT(Titles(), IsEmpty());
    WriteSong(song, Id3v1("song", "Artist song", 13)); // changed since it was loaded
    Filter("13,");
    EXPECT_THAT(Titles(), ElementsAre("song"));
}

TEST_F(GenreFilterTest, TakingTheFilterAwayBringsEverySongBack) {
    Add("a", 1);
    Add("b", 2);
    Add("c", 3);
    Load();
    Filter("2,");
    library.Artists().SetItemIndex(0);
    library.ShowArtistTitles();
    ASSERT_EQ(library.ArtistTitles().Count(), 1);
    progress = RecordingProgress();
    RemoveGenreFilter(library, progress);
    EXPECT_THAT(Titles(), ElementsAre("a", "b", "c"));
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Artist a", "Artist b", "Artist c"));
    EXPECT_EQ(library.ArtistTitles().Count(), 0); // its artist is no longer selected
    EXPECT_FALSE(progress.shown);
    EXPECT_EQ(progress.captions.front(), "Preparing Playlist...");
}

// The filter keeps the song objects, so a song it lets through is the very song that was loaded.
TEST_F(GenreFilterTest, EntriesKeepTheirTextAndSong) {
    Add("x", 5);
    Load();
    Song* loaded = library.AllSongs().Objects(0);
    Filter("5,");
    ASSERT_EQ(library.SongsByName().Count(), 1);
    EXPECT_EQ(library.SongsByName().Objects(0), loaded);
    EXPECT_EQ(library.SongsByName().Strings(0), library.AllSongs().Strings(0));
}

// Removing an untagged song takes out its own (empty) genre entry, not another song's.
TEST_F(GenreFilterTest, RemovingAnUntaggedSongKeepsTheOtherGenres) {
    Add("Rock Band - Hit", 17);
    const std::string untagged = Add("Nobody - Quiet", -1);
    std::string audio(400, 'a');
    audio.back() = static_cast<char>(17); // its last byte looks like Rock's number
    testing::WriteBytes(untagged, audio);
    Load();
    library.SongsByName().SetItemIndex(library.SongsByName().IndexOf("Nobody - Quiet"));
    testing::RecordingStatus status;
    RemoveSelectedSong(library, log, status);
    EXPECT_THAT(Texts(library.SongGenres()), ElementsAre("17"));
    EXPECT_TRUE(GenresOfSongs(library.SongGenres())[17]);
}

// Two files with the same artist and title: the filter shows the second, the host removes it,
// and taking the filter away brings back the first, not the removed one.
TEST_F(GenreFilterTest, RemovingASongTheFilterShowsTakesOutThatSong) {
    for (const auto& [name, genre] : {std::pair{"one", 1}, std::pair{"two", 2}}) {
        const std::string path = dir / (std::string(name) + ".mp3");
        WriteSong(path, Id3v1("Same", "Queen", genre));
        paths.push_back(path);
    }
    Load();
    Filter("2,");
    ASSERT_EQ(library.SongsByName().Count(), 1);
    ASSERT_EQ(library.SongsByName().Objects(0)->FileName(), paths[1]);
    library.SongsByName().SetItemIndex(0);
    testing::RecordingStatus status;
    RemoveSelectedSong(library, log, status);
    ASSERT_EQ(library.AllSongs().Count(), 1);
    EXPECT_EQ(library.AllSongs().Objects(0)->FileName(), paths[0]);
    RemoveGenreFilter(library, progress);
    ASSERT_EQ(library.SongsByName().Count(), 1);
    EXPECT_EQ(library.SongsByName().Objects(0)->FileName(), paths[0]);
}

} // namespace
} // namespace zephorn
