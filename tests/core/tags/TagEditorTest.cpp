// The tag editor over a real library of song files in a temporary folder and the fake player:
// what it shows, and what Save, Remove, Rename, Next, Back and the read-only box do to the files
// and the lists.

#include "core/tags/TagEditor.h"

#include "core/library/SongNames.h"
#include "core/tags/TagFile.h"
#include "support/FileLimits.h"
#include "support/PlaybackFixture.h"
#include "support/TestDoubles.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::FileSizeLimit;
using testing::Id3v1;
using testing::ReadBytes;
using testing::Texts;
using testing::WriteBytes;
using testing::WriteSong;
using enum TagField;

constexpr std::size_t kAudio = 400;

// An ID3v2.3 tag holding a title and an artist in Latin-1.
std::string Id3v2(std::string_view title, std::string_view artist) {
    const auto frame = [](std::string_view id, std::string_view text) {
        const std::size_t size = text.size() + 1;
        std::string bytes(id);
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((size >> shift) & 0xFF));
        }
        bytes.append(2, '\0'); // flags
        bytes.push_back('\0'); // Latin-1
        bytes.append(text);
        return bytes;
    };
    const std::string frames = frame("TIT2", title) + frame("TPE1", artist);
    std::string tag = "ID3";
    tag.push_back('\x03');
    tag.push_back('\0');
    tag.push_back('\0');
    for (int shift = 21; shift >= 0; shift -= 7) {
        tag.push_back(static_cast<char>((frames.size() >> shift) & 0x7F));
    }
    return tag + frames;
}

class TagEditorTest : public testing::PlaybackFixture {
protected:
    TagEditorTest() {
        library.Callbacks().loadTagEditor = [this] { editor.LoadTagEditor(); };
    }

    // A song file in the test folder, added to the library; returns its path.
    std::string AddSongFile(const std::string& name, const std::string& tag = {},
                            const std::string& head = std::string(kAudio, '\x55')) {
        const std::string path = dir / name;
        WriteBytes(path, head + tag);
        songFiles.push_back(path);
        library.AddSong(path);
        return path;
    }
    void Select(const std::string& text) {
        const int entry = library.SongsByName().IndexOf(text);
        ASSERT_GE(entry, 0) << text;
        library.SongsByName().SetItemIndex(entry);
    }
    std::string Selected() {
        const SongList& songs = library.SongsByName();
        return songs.ItemIndex() < 0 ? std::string() : songs.Strings(songs.ItemIndex());
    }
    std::string SelectedArtist() {
        const SongList& artists = library.Artists();
        return artists.ItemIndex() < 0 ? std::string() : artists.Strings(artists.ItemIndex());
    }
    std::string TagOf(const std::string& path) {
        const std::string bytes = ReadBytes(path);
        return bytes.size() < 128 ? std::string() : bytes.substr(bytes.size() - 128);
    }
    bool AnyMarked() {
        for (const TagField field : {Title, Artist, Album, Year, Comment}) {
            if (editor.Marked(field)) {
                return true;
            }
        }
        return false;
    }

    TagEditor editor{library, media, log, status};
};

// ---------------------------------------------------------------------------------------------
// Loading.

TEST_F(TagEditorTest, ShowsTheSelectedSongsTagUnmarked) {
    const std::string path =
        AddSongFile("w.mp3", Id3v1("Waterloo ", "Abba", 17, "Arrival", "1976", "hit"));
    AddSongFile("q.mp3", Id3v1("Innuendo", "Queen", 13));
    library.PrepareSongList();
    Select("Abba - Waterloo");

    EXPECT_EQ(editor.FileName(), path);
    EXPECT_EQ(editor.Text(Title), "Waterloo "); // blanks kept
    EXPECT_EQ(editor.Text(Artist), "Abba");
    EXPECT_EQ(editor.Text(Album), "Arrival");
    EXPECT_EQ(editor.Text(Year), "1976");
    EXPECT_EQ(editor.Text(Comment), "hit");
    EXPECT_EQ(editor.GenreNumber(), 17);
    EXPECT_EQ(TagEditor::GenreItems()[static_cast<std::size_t>(editor.GenreItem())], "Rock");
    EXPECT_FALSE(AnyMarked());
    EXPECT_FALSE(editor.ReadOnly());
    EXPECT_TRUE(editor.EditingEnabled());
    EXPECT_TRUE(editor.SaveRemoveEnabled());
    EXPECT_FALSE(editor.SpotGreen());
    EXPECT_EQ(editor.EditedSong(), library.SongsByName().Objects(0));
    EXPECT_THAT(Texts(editor.EditedSongList()), ElementsAre("Abba - Waterloo"));

    editor.SetText(Year, "1974");
    EXPECT_TRUE(editor.Marked(Year));
    Select("Queen - Innuendo"); // loading a song with a tag: nothing marked, the change dropped
    EXPECT_FALSE(AnyMarked());
    Select("Abba - Waterloo");
    EXPECT_EQ(editor.Text(Year), "1976");
}

TEST_F(TagEditorTest, ASongWithoutTagGetsItsOwnNamesAsSuggestions) {
    AddSongFile("tagged.mp3", Id3v1("Waterloo", "Abba", 17, "Arrival", "1976", "hit"));
    AddSongFile("Queen - Innuendo.mp3");
    // No ID3v1 tag, but an ID3v2 tag at the start: the song is named from it, and so are the
    // suggestions.
    AddSongFile("Track01.mp3", {}, Id3v2("Angie", "The Rolling Stones") + std::string(kAudio, 'x'));
    library.PrepareSongList();
    Select("Abba - Waterloo");

    Select("Queen - Innuendo");
    EXPECT_EQ(editor.Text(Title), "Innuendo");
    EXPECT_EQ(editor.Text(Artist), "Queen");
    EXPECT_TRUE(editor.Marked(Title));
    EXPECT_TRUE(editor.Marked(Artist));
    for (const TagField field : {Album, Year, Comment}) {
        EXPECT_EQ(editor.Text(field), "");
        EXPECT_TRUE(editor.Marked(field)); // emptied: their text changed
    }
    // The genre of the song before is not carried over: a file without a tag shows none.
    EXPECT_EQ(editor.GenreItem(), -1);
    EXPECT_EQ(editor.GenreNumber(), kUnsetGenreByte);
    EXPECT_TRUE(editor.SpotGreen()); // its name is folder, artist, " - ", title, ".mp3"

    Select("The Rolling Stones - Angie");
    EXPECT_EQ(editor.Text(Title), "Angie");
    EXPECT_EQ(editor.Text(Artist), "The Rolling Stones");
    EXPECT_FALSE(editor.SpotGreen());
}

TEST_F(TagEditorTest, TheSpotIsGreenOnlyForTheExactName) {
    struct Case {
        std::string file;
        std::string tag;
        bool green;
    };
    const Case cases[] = {
        {"Abba - Waterloo.mp3", Id3v1("Waterloo", "Abba"), true},
        {"abba - waterloo.mp3", Id3v1("Waterloo", "Abba"), false}, // letter case counts
        {"Abba - Waterloo.MP3", Id3v1("Waterloo", "Abba"), false},
        {"Abba - Waterloo.mp3", Id3v1("  Waterloo ", " Abba"), true}, // blanks collapsed
        {"Abba-Waterloo.mp3", Id3v1("Waterloo", "Abba"), false},
        {"Abba - Waterloo.mp3", "", true}, // no tag: the suggestions come from the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.tag.empty() ? " (no tag)" : ""));
        library.NewPlaylist();
        AddSongFile(c.file, c.tag);
        library.PrepareSongList();
        library.SongsByName().SetItemIndex(0);
        EXPECT_EQ(editor.SpotGreen(), c.green);
        std::remove(songFiles.back().c_str());
    }
}

// Whatever selects a song shows it, also a random pick of the player and Random 5, which move
// the selection without the artist view.
TEST_F(TagEditorTest, EveryChangeOfTheSelectionLoadsTheEditor) {
    AddSongs(6);
    random.script = {3};
    controller.FinishSong(); // the queue is empty: a song is picked at random
    EXPECT_EQ(Selected(), "Artist 1 - Title 4");
    EXPECT_EQ(editor.Text(Title), "Title 4");

    // Random 5 leaves the selection on the last song it added, which is never the one playing.
    random.script = {2, 2, 2, 2, 2};
    controller.Queue().Random5();
    const std::string added = Selected();
    ASSERT_NE(added, "Artist 1 - Title 4");
    const std::string title = added.substr(added.find(" - ") + 3);
    EXPECT_EQ(editor.Text(Title), title);

    library.SongsByName().SetItemIndex(-1); // nothing selected: the editor keeps its song
    EXPECT_EQ(editor.Text(Title), title);
}

// A song file that cannot be read (or has gone) shows empty fields with the suggestions,
// read-only, and the random pick that chose it still plays on.
TEST_F(TagEditorTest, AFileThatCannotBeReadLoadsReadOnly) {
    AddSongFile("Queen - Innuendo.mp3", Id3v1("Innuendo", "Queen", 13, "Album"));
    AddSongFile("Abba - Waterloo.mp3", Id3v1("Waterloo", "Abba"));
    library.PrepareSongList();
    Select("Abba - Waterloo");
    std::remove(songFiles[0].c_str());
    if (!testing::MakeUnreadableFile(songFiles[0])) {
        GTEST_SKIP() << "no file here can be made unreadable";
    }
    random.script = {1};
    controller.FinishSong();
    EXPECT_EQ(Selected(), "Queen - Innuendo");
    EXPECT_EQ(editor.FileName(), songFiles[0]);
    EXPECT_EQ(editor.Text(Title), "Innuendo");
    EXPECT_EQ(editor.Text(Album), "");
    EXPECT_TRUE(editor.ReadOnly());
    EXPECT_FALSE(editor.EditingEnabled());
    EXPECT_FALSE(editor.SaveRemoveEnabled());
    EXPECT_EQ(LogLinesContaining("FinishSong"), 0);
    EXPECT_THAT(QueueTexts(), ElementsAre("Queen - Innuendo"));

    std::remove(songFiles[1].c_str()); // gone altogether
    Select("Abba - Waterloo");
    EXPECT_TRUE(editor.ReadOnly());
    EXPECT_EQ(editor.Text(Artist), "Abba");
    EXPECT_EQ(editor.Save(), std::nullopt); // the disabled button does nothing
    EXPECT_FALSE(PathExists(songFiles[1]));
}

// A song file replaced, after the load, by something that is no song file: the editor offers
// nothing to write, and Rename leaves it where it is.
TEST_F(TagEditorTest, WhatIsNoSongFileAnyMoreLoadsReadOnlyAndStaysAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { ::mkdir(path.c_str(), 0755); }},
        {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }},
        {"an empty file", [](const std::string& path) { WriteBytes(path, ""); }},
        {"a tag alone", [](const std::string& path) { WriteBytes(path, Id3v1("A", "B")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.NewPlaylist();
        const std::string path = AddSongFile("x.mp3", Id3v1("Waterloo", "Abba"));
        library.PrepareSongList();
        std::remove(path.c_str());
        c.make(path);
        library.SongsByName().SetItemIndex(0);
        editor.LoadTagEditor();
        EXPECT_EQ(editor.Text(Title), "Waterloo"); // the suggestion
        const bool regular = IsReadOnlyFile(path) == false;
        EXPECT_EQ(editor.SaveRemoveEnabled(), regular);
        const std::string before = regular ? ReadBytes(path) : std::string();
        if (regular) {
            // A file of 128 bytes or fewer: Save appends as to any file; Remove finds no tag.
            EXPECT_EQ(editor.Remove(), std::nullopt);
            EXPECT_EQ(ReadBytes(path), before);
        } else {
            EXPECT_EQ(editor.Save(), std::nullopt); // disabled: nothing happens
            EXPECT_EQ(editor.Remove(), std::nullopt);
        }
        EXPECT_EQ(editor.Rename(), std::string(kRenameErrorMessage));
        EXPECT_TRUE(PathExists(path));
        EXPECT_FALSE(PathExists(dir / "Abba - Waterloo.mp3"));
        std::filesystem::remove_all(path);
    }
}

TEST_F(TagEditorTest, TheReadOnlyBoxFollowsTheFileAndOnlyAClickChangesIt) {
    const std::string path = AddSongFile("a.mp3", Id3v1("A", "Abba"));
    AddSongFile("b.mp3", Id3v1("B", "Abba"));
    library.PrepareSongList();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    for (int i = 0; i < 3; ++i) { // loading never changes the file's mode
        Select("Abba - B");
        Select("Abba - A");
    }
    EXPECT_TRUE(editor.ReadOnly());
    EXPECT_FALSE(editor.EditingEnabled());
    EXPECT_FALSE(editor.SaveRemoveEnabled());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);

    EXPECT_EQ(editor.ReadOnlyClicked(false), std::nullopt);
    EXPECT_FALSE(editor.ReadOnly());
    EXPECT_TRUE(editor.EditingEnabled());
    EXPECT_TRUE(editor.SaveRemoveEnabled());
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    EXPECT_EQ(editor.ReadOnlyClicked(true), std::nullopt);
    EXPECT_TRUE(IsReadOnlyFile(path));
    EXPECT_FALSE(editor.SaveRemoveEnabled());

    // A file that cannot be changed: the box and the controls stay as they were.
    std::remove(path.c_str());
    EXPECT_EQ(editor.ReadOnlyClicked(false),
              "Cannot Change the Read-Only Status of " + path +
                  " - The File may be on Read-Only Media eg. CD-ROM.");
    EXPECT_TRUE(editor.ReadOnly());
    EXPECT_FALSE(editor.EditingEnabled());
    EXPECT_EQ(LogLinesContaining("Error occured while changing Read Only Status of " + path), 1);
}

TEST_F(TagEditorTest, ActivationEnablesSaveAndRemoveOnlyForAWritableFile) {
    const std::string path = AddSongFile("a.mp3", Id3v1("A", "Abba"));
    library.PrepareSongList();
    editor.Activated();
    EXPECT_FALSE(editor.SaveRemoveEnabled()); // nothing loaded yet
    Select("Abba - A");
    editor.Activated();
    EXPECT_TRUE(editor.SaveRemoveEnabled());
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    library.SongsByName().SetItemIndex(-1);
    library.SongsByName().SetItemIndex(0);
    editor.LoadTagEditor();
    editor.Activated();
    EXPECT_FALSE(editor.SaveRemoveEnabled());
}

// ---------------------------------------------------------------------------------------------
// Next, Back and the album list.

TEST_F(TagEditorTest, NextAndBackWalkTheSongListAndSayWhereItEnds) {
    AddSongs(3); // Artist 0 - Title 0, Artist 1 - Title 1, Artist 2 - Title 2
    EXPECT_EQ(editor.Back(), std::string(kFirstSongMessage)); // nothing selected
    EXPECT_EQ(editor.Next(), std::nullopt);
    EXPECT_EQ(Selected(), "Artist 0 - Title 0");
    EXPECT_EQ(editor.Next(), std::nullopt);
    EXPECT_EQ(Selected(), "Artist 1 - Title 1");
    EXPECT_EQ(editor.Text(Title), "Title 1");
    EXPECT_EQ(SelectedArtist(), "Artist 1"); // the artist view follows
    EXPECT_EQ(library.ArtistTitles().Strings(library.ArtistTitles().ItemIndex()), "Title 1");
    editor.Next();
    EXPECT_EQ(editor.Next(), std::string(kLastSongMessage));
    EXPECT_EQ(Selected(), "Artist 2 - Title 2");
    editor.Back();
    editor.Back();
    EXPECT_EQ(editor.Back(), std::string(kFirstSongMessage));
    EXPECT_EQ(Selected(), "Artist 0 - Title 0");

    library.NewPlaylist();
    EXPECT_EQ(editor.Next(), std::string(kLastSongMessage)); // an empty list
}

TEST_F(TagEditorTest, TheAlbumListHoldsEachAlbumOfTheArtistOnce) {
    AddSongFile("1.mp3", Id3v1("SOS", "Abba", 13, "Greatest Hits"));
    AddSongFile("2.mp3", Id3v1("Waterloo", "ABBA", 13, "Waterloo"));
    AddSongFile("3.mp3", Id3v1("Mamma Mia", "abba", 13, "GREATEST HITS"));
    AddSongFile("4.mp3", Id3v1("Fernando", "Abba", 13, "   ")); // blanks only
    AddSongFile("Abba - Chiquitita.mp3");                       // no tag
    AddSongFile("6.mp3", Id3v1("Innuendo", "Queen", 13, "Innuendo"));
    library.PrepareSongList();
    Select("Abba - SOS");
    editor.SetText(Artist, "  abba ");
    // In song list order: Chiquitita, Fernando, Mamma Mia, SOS, Waterloo.
    EXPECT_THAT(editor.FillAlbumList(), ElementsAre("GREATEST HITS", "Waterloo"));
    EXPECT_EQ(editor.AlbumSongs().Count(), 5);

    // A song's album as its tag says after Save.
    Select("ABBA - Waterloo");
    editor.SetText(Album, "Arrival");
    editor.Save();
    EXPECT_THAT(editor.FillAlbumList(), ElementsAre("GREATEST HITS", "Arrival"));

    editor.SetText(Artist, "Nobody");
    EXPECT_TRUE(editor.FillAlbumList().empty());
    EXPECT_EQ(editor.AlbumSongs().Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Save.

TEST_F(TagEditorTest, SaveAppendsOnceThenOverwritesAndTheListsFollow) {
    const std::string path = AddSongFile("Track01.mp3");
    AddSongFile("b.mp3", Id3v1("Song", "Beta"));
    library.PrepareSongList();
    Select("UnSorted Artists - Track01");
    const std::string audio = ReadBytes(path);

    editor.SetText(Title, "Waterloo");
    editor.SetText(Artist, "Abba");
    editor.SetText(Year, "1974");
    EXPECT_EQ(editor.Save(), std::nullopt);
    EXPECT_EQ(ReadBytes(path), audio + Id3v1("Waterloo", "Abba", kUnsetGenreByte, "", "1974"));
    EXPECT_EQ(Selected(), "Abba - Waterloo");
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Abba", "Beta"));
    EXPECT_EQ(SelectedArtist(), "Abba");
    EXPECT_THAT(Texts(library.ArtistTitles()), ElementsAre("Waterloo"));
    EXPECT_EQ(library.ArtistTitles().ItemIndex(), 0);
    EXPECT_THAT(Texts(library.AllSongs()), ElementsAre("Abba - Waterloo", "Beta - Song"));
    EXPECT_FALSE(AnyMarked());
    EXPECT_TRUE(editor.SaveRemoveEnabled());

    // A title of 35 characters is saved as its first 30; saving again does not grow the file.
    editor.SetText(Title, std::string(35, 'T'));
    editor.Save();
    EXPECT_EQ(ReadBytes(path), audio + Id3v1(std::string(30, 'T'), "Abba", kUnsetGenreByte, "", "1974"));
    EXPECT_EQ(editor.Text(Title), std::string(30, 'T'));
    editor.SetText(Title, "SOS");
    editor.Save();
    EXPECT_EQ(ReadBytes(path).size(), audio.size() + 128);
    EXPECT_EQ(TagOf(path).substr(3, 30), "SOS" + std::string(27, '\0'));
}

// The genre written: the item chosen, by its place in the box ("'Vocal" is 28); else the number
// the box kept from the tag, also one that names no genre; for a file that had no tag, 255.
TEST_F(TagEditorTest, SaveWritesTheGenreOfTheBoxByItsPlace) {
    struct Case {
        std::string tag;
        int chosen;
        int written;
    };
    const Case cases[] = {
        {Id3v1("A", "B", 17), -1, 17},
        {Id3v1("A", "B", 17), 28, 28}, // the item reads "'Vocal"
        {Id3v1("A", "B", 200), -1, 200},
        {"", -1, kUnsetGenreByte},
        {"", 0, 0},
        {Id3v1("A", "B", 3), 114, 114},
    };
    ASSERT_EQ(TagEditor::GenreItems()[28], "'Vocal");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        library.NewPlaylist();
        const std::string path = AddSongFile("B - A.mp3", c.tag);
        library.PrepareSongList();
        Select("B - A");
        if (c.chosen >= 0) {
            editor.ChooseGenre(c.chosen);
        }
        editor.Save();
        EXPECT_EQ(static_cast<unsigned char>(ReadBytes(path).back()), c.written);
        EXPECT_EQ(editor.GenreNumber(), c.written); // read back
        std::remove(path.c_str());
    }
}

// A field the host did not change keeps its bytes: UTF-8 stays UTF-8, and an ID3v1.1 track
// number (a zero in byte 125, the track in 126) survives while the comment is not edited.
TEST_F(TagEditorTest, UntouchedFieldsKeepTheirBytes) {
    std::string tag = Id3v1("Caf\xC3\xA9", "Bj\xC3\xB6rk", 5, "Homog\xE9nic", "1997", "track");
    tag[126] = 7;
    const std::string path = AddSongFile("1.mp3", tag);
    library.PrepareSongList();
    library.SongsByName().SetItemIndex(0);
    EXPECT_EQ(editor.Text(Title), "Caf\xC3\xA9");
    EXPECT_EQ(editor.Text(Album), "Homog\xC3\xA9nic"); // Latin-1 in the tag, UTF-8 on screen
    editor.SetText(Year, "1998");
    editor.Save();
    std::string expected = tag;
    expected.replace(93, 4, "1998");
    EXPECT_EQ(TagOf(path), expected);

    editor.SetText(Title, "Caf\xC3\xA9 au lait"); // typed: written as Latin-1
    editor.SetText(Comment, "new");
    editor.Save();
    expected.replace(3, 30, std::string("Caf\xE9 au lait") + std::string(18, '\0'));
    expected.replace(97, 30, "new" + std::string(27, '\0')); // the track goes with the comment
    EXPECT_EQ(TagOf(path), expected);
    EXPECT_EQ(library.SongsByName().Strings(0), "Bj\xC3\xB6rk - Caf\xC3\xA9 au lait");
}

TEST_F(TagEditorTest, TheHostsTextIsWrittenWholeCharactersOnly) {
    const std::string path = AddSongFile("1.mp3", Id3v1("A", "B"));
    library.PrepareSongList();
    library.SongsByName().SetItemIndex(0);
    std::string japanese;
    for (int i = 0; i < 12; ++i) {
        japanese += "\xE6\x97\xA5"; // 12 characters, 36 bytes
    }
    editor.SetText(Title, japanese);
    editor.Save();
    EXPECT_EQ(TagOf(path).substr(3, 30), japanese.substr(0, 30));
    EXPECT_EQ(editor.Text(Title), japanese.substr(0, 30)); // ten whole characters read back
    EXPECT_EQ(library.SongsByName().Strings(0), "B - " + japanese.substr(0, 30));
}

// The player's file may not be changed, whether it plays, is paused or was stopped, and also
// when the player or the song names it another way (a link, another spelling of the path).
TEST_F(TagEditorTest, SaveAndRemoveRefuseThePlayersFile) {
    const std::string path = dir / "a.mp3";
    WriteSong(path, Id3v1("A", "Abba"));
    const std::string link = dir / "link.mp3";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    const std::string before = ReadBytes(path);
    for (const std::string& shown : {path, link}) {
        library.NewPlaylist();
        library.AddSong(shown);
        library.PrepareSongList();
        library.SongsByName().SetItemIndex(0);
        for (const std::string& playing : {path, dir / "./a.mp3", link}) {
            for (const bool stopped : {false, true}) {
                SCOPED_TRACE(shown + " shown, " + playing + (stopped ? " stopped" : " playing"));
                media.SetFileName(playing);
                media.Play();
                if (stopped) {
                    media.Stop();
                }
                editor.SetText(Title, "Changed");
                EXPECT_EQ(editor.Save(), std::string(kSaveWhilePlayingMessage));
                EXPECT_EQ(editor.Text(Title), "A"); // reloaded: the change is dropped
                EXPECT_EQ(editor.Remove(), std::string(kRemoveWhilePlayingMessage));
                EXPECT_EQ(ReadBytes(path), before);
            }
        }
    }
}

TEST_F(TagEditorTest, SaveThatCannotWriteSaysSoAndLeavesTheFileWhole) {
    const std::string path =
        AddSongFile("a.mp3", {}, std::string(64 * 1024, '\x55')); // no tag: Save appends
    library.PrepareSongList();
    library.SongsByName().SetItemIndex(0);
    const std::string before = ReadBytes(path);
    editor.SetText(Title, "New");
    TagEditor::Message message;
    {
        FileSizeLimit limit(before.size() + 64); // the append stops half way
        ASSERT_TRUE(limit.Ok());
        message = editor.Save();
    }
    EXPECT_EQ(message, std::string(kWriteErrorMessage));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(LogLinesContaining("Cannot write file " + path + ": File too large"), 1);
    editor.SetText(Title, "New");
    EXPECT_EQ(editor.Save(), std::nullopt); // the next Save appends once
    EXPECT_EQ(ReadBytes(path).size(), before.size() + 128);

    // The file went away after it was loaded.
    std::remove(path.c_str());
    EXPECT_EQ(editor.Save(), std::string(kNoFileMessage));
    EXPECT_FALSE(PathExists(path));
}

// ---------------------------------------------------------------------------------------------
// Remove.

TEST_F(TagEditorTest, RemoveCutsTheTagAndTheSongIsNamedFromItsFile) {
    const std::string path = AddSongFile("Queen - Innuendo.mp3", Id3v1("Waterloo", "Abba"));
    AddSongFile("b.mp3", Id3v1("Song", "Beta"));
    library.PrepareSongList();
    Select("Abba - Waterloo");
    const std::string before = ReadBytes(path);
    EXPECT_EQ(editor.Remove(), std::nullopt);
    EXPECT_EQ(ReadBytes(path), before.substr(0, before.size() - 128));
    EXPECT_EQ(Selected(), "Queen - Innuendo");
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Beta", "Queen")); // Abba has gone
    EXPECT_EQ(SelectedArtist(), "Queen");
    EXPECT_EQ(editor.Text(Title), "Innuendo"); // the suggestions of the file name

    // No tag: nothing on disk changes, and the song is named from its file again.
    EXPECT_EQ(editor.Remove(), std::nullopt);
    EXPECT_EQ(ReadBytes(path).size(), before.size() - 128);
}

TEST_F(TagEditorTest, RemoveThatFailsSaysSo) {
    const std::string path = AddSongFile("a.mp3", Id3v1("A", "Abba"));
    library.PrepareSongList();
    library.SongsByName().SetItemIndex(0);
    const std::string before = ReadBytes(path);
    // The file became read-only after it was loaded.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(editor.Remove(), std::string(kWriteErrorMessage));
    EXPECT_EQ(LogLinesContaining("Error occured while removing the tag"), 1);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(editor.Text(Title), "A"); // nothing looks removed
    std::remove(path.c_str());
    EXPECT_EQ(editor.Remove(), std::string(kNoFileMessage));
}

// ---------------------------------------------------------------------------------------------
// Rename.

TEST_F(TagEditorTest, RenameMovesTheFileAndTheSongUnderItsNewName) {
    const std::string path = AddSongFile("Track01.mp3", Id3v1("Waterloo", "Abba", 17));
    AddSongFile("b.mp3", Id3v1("Song", "Beta", 13));
    library.PrepareSongList();
    Select("Abba - Waterloo");
    const std::string bytes = ReadBytes(path);
    Queue("Abba - Waterloo"); // the queue keeps its entry (playing)
    media.SetFileName("");    // the player let go of it
    library.SongsByName().SetItemIndex(library.SongsByName().IndexOf("Abba - Waterloo"));
    Song* old = editor.EditedSong();

    EXPECT_EQ(editor.Rename(), std::nullopt);
    const std::string renamed = dir / "Abba - Waterloo.mp3";
    EXPECT_EQ(ReadBytes(renamed), bytes);
    EXPECT_FALSE(PathExists(path));
    EXPECT_EQ(editor.FileName(), renamed);
    EXPECT_NE(editor.EditedSong(), old);
    EXPECT_TRUE(editor.SpotGreen());
    EXPECT_EQ(Selected(), "Abba - Waterloo");
    EXPECT_EQ(library.SongsByName().Objects(library.SongsByName().ItemIndex())->FileName(),
              renamed);
    EXPECT_EQ(library.Songs().LastAddedSong()->FileName(), renamed);
    EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("Abba - Waterloo", "Beta - Song"));
    EXPECT_EQ(library.AllSongs().Count(), 2);
    EXPECT_EQ(library.AllSongs().IndexOfSong(old), -1);
    EXPECT_THAT(Texts(library.SongGenres()), ElementsAre("13", "17"));
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Abba", "Beta"));
    EXPECT_EQ(SelectedArtist(), "Abba");
    EXPECT_EQ(library.ArtistTitles().Objects(library.ArtistTitles().ItemIndex())->FileName(),
              renamed);
    EXPECT_EQ(status.Last(), "Abba - Waterloo has been deleted from the Playlist...");
    EXPECT_THAT(QueueTexts(), ElementsAre("Abba - Waterloo"));

    EXPECT_EQ(editor.Rename(), std::nullopt); // already so named: nothing happens
    EXPECT_EQ(library.Songs().LastAddedSong()->FileName(), renamed);
}

TEST_F(TagEditorTest, RenameRefusesNamesAPlaylistCannotHoldAndLeavesEverything) {
    const std::string path = AddSongFile("x.mp3", Id3v1("Waterloo", "Abba"));
    WriteSong(dir / "Abba - Taken.mp3", Id3v1("Other", "Song"));
    library.PrepareSongList();
    Select("Abba - Waterloo");
    const std::string bytes = ReadBytes(path);
    struct Case {
        std::string artist;
        std::string title;
    };
    std::vector<Case> cases;
    for (const char refused : std::string("\\/:*?\"<>|\r\n\t\x01\x1a\x7f")) {
        cases.push_back({"Abba", std::string("Water") + refused + "loo"});
        cases.push_back({std::string("AC") + refused + "DC", "Live"});
    }
    cases.push_back({"Abba", std::string(31, 'T')}); // longer than a song's title can be
    cases.push_back({"Abba", "Taken"});              // the name exists
    for (const Case& c : cases) {
        SCOPED_TRACE(c.artist + " / " + c.title);
        editor.SetText(Artist, c.artist);
        editor.SetText(Title, c.title);
        EXPECT_EQ(editor.Rename(), std::string(kRenameErrorMessage));
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_EQ(editor.FileName(), path);
    }
    EXPECT_EQ(ReadBytes(dir / "Abba - Taken.mp3"),
              std::string(kAudio, '\x55') + Id3v1("Other", "Song"));
    EXPECT_EQ(LogLinesContaining("Error Renaming file " + path + " to " + dir.Path() +
                                 "/Abba - Taken.mp3."),
              1);
    EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("Abba - Waterloo"));
    EXPECT_EQ(library.Songs().SongCount(), 1);
}

TEST_F(TagEditorTest, RenameRefusesThePlayersFileAndNeedsTheSongInTheList) {
    const std::string path = AddSongFile("x.mp3", Id3v1("Waterloo", "Abba"));
    const std::string link = dir / "link.mp3";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    library.PrepareSongList();
    Select("Abba - Waterloo");
    for (const std::string& playing : {path, link}) {
        media.SetFileName(playing);
        EXPECT_EQ(editor.Rename(), std::string(kRenameErrorMessage));
        EXPECT_TRUE(PathExists(path));
    }
    media.SetFileName("");
    // Without a selection nothing is renamed (the old entry could not be replaced).
    library.SongsByName().SetItemIndex(-1);
    EXPECT_EQ(editor.Rename(), std::nullopt);
    EXPECT_TRUE(PathExists(path));
    EXPECT_FALSE(PathExists(dir / "Abba - Waterloo.mp3"));
}

TEST_F(TagEditorTest, ACaseOnlyRenameWorks) {
    const std::string path = AddSongFile("abba - waterloo.mp3", Id3v1("Waterloo", "Abba"));
    library.PrepareSongList();
    Select("Abba - Waterloo");
    EXPECT_FALSE(editor.SpotGreen());
    EXPECT_EQ(editor.Rename(), std::nullopt);
    EXPECT_TRUE(PathExists(dir / "Abba - Waterloo.mp3"));
    EXPECT_FALSE(PathExists(path));
    EXPECT_TRUE(editor.SpotGreen());
    EXPECT_EQ(library.SongsByName().Count(), 1);
}

// A namesake (another file of the same artist and title) keeps its entries when one is renamed.
TEST_F(TagEditorTest, RenameLeavesANamesakeAlone) {
    AddSongFile("1.mp3", Id3v1("Waterloo", "Abba", 1));
    const std::string second = AddSongFile("2.mp3", Id3v1("Waterloo", "Abba", 2));
    library.PrepareSongList(); // the song list shows the first
    Song* first = library.SongsByName().Objects(0);
    library.SongsByName().SetItemIndex(0);
    editor.Rename();
    EXPECT_EQ(library.AllSongs().IndexOfSong(first), -1);
    ASSERT_EQ(library.AllSongs().Count(), 2);
    EXPECT_EQ(library.AllSongs().Objects(0)->FileName(), second);
    EXPECT_THAT(Texts(library.SongGenres()), ElementsAre("2", "1"));
}

// ---------------------------------------------------------------------------------------------
// The artist list after a change of artist.

TEST_F(TagEditorTest, UpdateArtistEntryMovesTheArtistWhenItsLastSongLeaves) {
    AddSongFile("1.mp3", Id3v1("A", "Old"));
    AddSongFile("2.mp3", Id3v1("B", "Kept"));
    AddSongFile("3.mp3", Id3v1("C", "Kept"));
    library.PrepareSongList();
    Select("Old - A");
    editor.SetText(Artist, "New");
    editor.Save();
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Kept", "New"));
    EXPECT_EQ(SelectedArtist(), "New");

    Select("Kept - B");
    editor.SetText(Artist, "KEPT"); // another song keeps the artist; the case alone changed
    editor.Save();
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Kept", "New"));
    EXPECT_EQ(SelectedArtist(), "Kept");
    EXPECT_THAT(Texts(library.ArtistTitles()), ElementsAre("B", "C"));
}

} // namespace
} // namespace zephorn
