/*
 * Checks the Library against real files written into a temporary folder: how songs are named from
 * ID3v1 tags or file names, how playlists are read, saved and remembered, and what the loaders do
 * to the queue, the settings and the playback callbacks. The fixture wires one Library to an
 * ErrorLog, Settings, SettingsFile and RecordingProgress built over that folder, and counts the
 * stop callbacks. Each test writes song and playlist files, drives the library, then inspects its
 * lists (SongsByName, AllSongs, Artists, ArtistTitles, SongGenres, QueueList) and its song table.
 * Failed loads are expected to throw and leave every list, the queue and the settings as they
 * were.
 */
#include "core/library/Library.h"

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/ProgressSink.h"
#include "core/library/SongNames.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "support/TestDoubles.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zephorn {
namespace {

using testing::CrLfLines;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Id3v1;
using testing::MakeShrinkingFile;
using testing::MakeUnreadableFile;
using testing::ReadBytes;
using testing::RecordingProgress;
using testing::Socket;
using testing::TempFolder;
using testing::Texts;
using testing::WriteBytes;
using testing::WriteSong;

// Members are built in declaration order, so dir exists before log and settingsFile take paths
// inside it, and settings, settingsFile and progress exist before library takes them.
class LibraryTest : public ::testing::Test {
protected:
    // Defaults are loaded before any test reads the settings, and the two stop callbacks are
    // swapped for counters so tests can tell whether a load stopped the playback timer or the
    // player.
    LibraryTest() : log(dir / "zephornlog.txt"), settingsFile(dir / "zephorn.ini", log) {
        settings.loadDefaults();
        library.Callbacks().stopPlaybackTimer = [this] { ++timerStops; };
        library.Callbacks().stopPlayer = [this] { ++playerStops; };
    }

    // A song file in the test folder; returns its path.
    std::string SongFile(std::string_view name, std::string_view tag = {}) {
        const std::string path = dir / name;
        WriteSong(path, tag);
        return path;
    }
    // The text is written byte for byte, so tests control exact line ends, blank lines, Ctrl-Z and
    // invalid bytes.
    std::string Playlist(std::string_view name, const std::string& text) {
        const std::string path = dir / name;
        WriteBytes(path, text);
        return path;
    }
    // Used after a step that should leave exactly one shown song; another count is reported as a
    // failure.
    const Song& OnlySong() {
        EXPECT_EQ(library.SongsByName().Count(), 1);
        return *library.SongsByName().Objects(0);
    }

    TempFolder dir;
    ErrorLog log;
    Settings settings;
    SettingsFile settingsFile;
    RecordingProgress progress;
    Library library{settings, settingsFile, progress};
    // Bumped by the callbacks set in the constructor; NewPlaylist and LoadRecentPlaylist are
    // expected to move them, the other loaders not.
    int timerStops = 0;
    int playerStops = 0;
};

// A usable tag wins; a blank tag falls back to the file name, split at " - ". With no dash the
// artist is "UnSorted Artists" and the title keeps an upper-case extension; an empty title after
// the dash becomes "Unknown"; an empty artist leaves the display as the bare stem "-Song". Tag
// text is trimmed and its runs of spaces collapse to one.
TEST_F(LibraryTest, SongsAreNamedFromTagOrFileName) {
    struct Case {
        std::string file;
        std::string tag;
        std::string artist, title, display;
    };
    const Case cases[] = {
        {"Track01.mp3", "", "UnSorted Artists", "Track01", "UnSorted Artists - Track01"},
        {"Queen - Innuendo.mp3", Id3v1("The Show", ""), "Queen", "The Show", "Queen - The Show"},
        {"Queen - .mp3", "", "Queen", "Unknown", "Queen - Unknown"},
        {"song.MP3", "", "UnSorted Artists", "song.MP3", "UnSorted Artists - song.MP3"},
        {"x.mp3", Id3v1("  Water   loo ", "  Abba  "), "Abba", "Water loo", "Abba - Water loo"},
        {"Abba - Waterloo.mp3", Id3v1("   ", "   "), "Abba", "Waterloo", "Abba - Waterloo"},
        {"-Song.mp3", "", "", "Song", "-Song"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied before each case so OnlySong sees only this case's song.
        library.NewPlaylist();
        library.AddSong(SongFile(c.file, c.tag));
        const Song& song = OnlySong();
        EXPECT_EQ(song.Artist(), c.artist);
        EXPECT_EQ(song.Title(), c.title);
        EXPECT_EQ(library.SongsByName().Strings(0), c.display);
        std::remove((dir / c.file).c_str());
    }
}

// A missing file and a non-mp3 file are dropped without an error. SongsByName is sorted, AllSongs
// keeps the order of adding, and SongGenres holds each song's genre number in that same order.
TEST_F(LibraryTest, AddSongFillsTableAndListsOrDropsSilently) {
    library.AddSong(SongFile("b.mp3", Id3v1("B", "Beta", 13)));
    library.AddSong(dir / "missing.mp3");
    library.AddSong(SongFile("notes.txt"));
    library.AddSong(SongFile("a.mp3", Id3v1("A", "Alpha", 200)));
    EXPECT_EQ(library.Songs().SongCount(), 2);
    EXPECT_EQ(library.Songs().LastAddedSong()->Title(), "A");
    EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("Alpha - A", "Beta - B"));
    EXPECT_THAT(Texts(library.AllSongs()), ElementsAre("Beta - B", "Alpha - A"));
    EXPECT_THAT(Texts(library.SongGenres()), ElementsAre("13", "200"));
}

TEST_F(LibraryTest, LongPathIsKeptWholeAndSavedWhole) {
    std::string folder = dir.Path();
    // Each round nests one more folder of about forty characters, so the final path ends up past
    // 300 bytes whatever the temporary folder's own length.
    while (folder.size() < 300) {
        folder += "/Greatest Hits Collection (Remastered 2019)";
        ::mkdir(folder.c_str(), 0755);
    }
    // Only the first " - " splits artist from title, so the title keeps the second dash.
    const std::string path = folder + "/07 - Long - Path.mp3";
    WriteSong(path);
    library.LoadCommandLinePlaylist(Playlist("long.m3u", CrLfLines({path})));
    EXPECT_EQ(OnlySong().FileName(), path);
    EXPECT_EQ(OnlySong().Title(), "Long - Path");
    library.SavePlaylist(dir / "saved.m3u");
    EXPECT_EQ(ReadBytes(dir / "saved.m3u"), path + "\r\n");
    library.NewPlaylist();
    library.LoadCommandLinePlaylist(dir / "saved.m3u");
    EXPECT_EQ(OnlySong().FileName(), path);
}

// A line with a leading space, a 128-byte file, a folder, a missing file and comment or blank
// lines are all refused; the repeated line for a is kept in AllSongs (four entries) but shown once
// in SongsByName (three).
TEST_F(LibraryTest, PlaylistLoadTakesOnlyLinesThatNameSongFiles) {
    const std::string a = SongFile("Abba - Waterloo.mp3");
    const std::string b = SongFile("b.mp3", Id3v1("Innuendo", "Queen"));
    WriteBytes(dir / "exact.mp3", std::string(128, 'x'));
    ::mkdir((dir / "folder.mp3").c_str(), 0755);
    const std::string invalidUtf8 = SongFile("caf\xE9 - ol\xE9.mp3");
    const std::string m3u =
        Playlist("list.m3u", CrLfLines({"#EXTM3U", "#EXTINF:123,Abba - Waterloo", a, "", " " + b, b,
                                        dir / "exact.mp3", dir / "folder.mp3", dir / "gone.mp3",
                                        invalidUtf8, a}));
    library.LoadCommandLinePlaylist(m3u);
    // The Latin-1 file name is named in UTF-8.
    EXPECT_THAT(Texts(library.SongsByName()),
                ElementsAre("Abba - Waterloo", "café - olé", "Queen - Innuendo"));
    EXPECT_EQ(library.AllSongs().Count(), 4); // the repeated line stays in the backup
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Abba", "café", "Queen"));
    EXPECT_EQ(library.AllSongs().Objects(2)->FileName(), invalidUtf8); // the path stays bytes
    EXPECT_FALSE(progress.shown);
}

// Each load replaces the list, so the counts do not add up across cases. Blank lines from "\r\n\n"
// add nothing, and a Ctrl-Z ends the text, so the song after it is never read.
TEST_F(LibraryTest, PlaylistWithUnusualLineEnds) {
    const std::string a = SongFile("a.mp3", Id3v1("A", "X"));
    const std::string b = SongFile("b.mp3", Id3v1("B", "X"));
    struct Case {
        std::string name, text;
        int songs;
    };
    const Case cases[] = {
        {"LF only", a + "\n" + b + "\n", 2},
        {"LF only, no final end", a + "\n" + b, 2},
        {"CR only", a + "\r" + b + "\r", 2},
        {"CR LF, LF and CR mixed", a + "\r\n\n" + b + "\r" + a + "\n", 3},
        {"no final end", a + "\r\n" + b, 2},
        {"Ctrl-Z in the middle", a + "\r\n\x1a" + b + "\r\n", 1},
        {"Ctrl-Z after LF", a + "\n\x1a" + b + "\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library.LoadCommandLinePlaylist(Playlist("p.m3u", c.text));
        EXPECT_EQ(library.AllSongs().Count(), c.songs);
        EXPECT_FALSE(progress.shown);
    }
}

// Nothing of the library, the queue, the song table or the settings changes when a playlist
// cannot be read or names no song; the host is told why.
TEST_F(LibraryTest, LoadThatFindsNoSongChangesNothing) {
    // A bound Unix socket is a directory entry that cannot be opened as a file, which gives the
    // "cannot be read" case without special permissions.
    const std::string unreadable = dir / "unreadable.mp3";
    const Socket socket(unreadable);
    ASSERT_TRUE(socket.Bound());
    struct Case {
        std::string name, text;
        std::string message;
    };
    // Only existing but unreadable files add the message suffix, and it counts lines: the same
    // socket listed twice gives 2.
    const Case cases[] = {
        {"empty", "", ""},
        {"only comments and blank lines", CrLfLines({"#EXTM3U", "#EXTINF:1,x", "", "   "}), ""},
        {"binary garbage", std::string("\x00\x01\xff\xfe\r\x80\x81", 7), ""},
        {"one line of 1 MB", std::string(1 << 20, 'q'), ""},
        {"files that are gone", CrLfLines({dir / "gone.mp3", dir / "also gone.mp3"}), ""},
        {"files that cannot be read", CrLfLines({unreadable, unreadable}),
         " 2 song files could not be read (see zephornlog.txt)."},
    };
    // One good load first, so there is a song "X - A", an artist and a genre whose survival each
    // failed load is checked against.
    library.LoadCommandLinePlaylist(
        Playlist("good.m3u", CrLfLines({SongFile("a.mp3", Id3v1("A", "X"))})));
    using Load = void (Library::*)(const std::string&);
    // Every case runs through all three loaders by member pointer, since each must refuse the same
    // way.
    for (const Load load : {&Library::OpenPlaylist, &Library::LoadCommandLinePlaylist,
                            &Library::LoadRecentPlaylist}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The queue is refilled to three entries each time, because successful loads trim it;
            // after a failed load it must still hold three.
            library.QueueList().Clear();
            for (const char* entry : {"X - A", "X - A", "X - A"}) {
                library.QueueList().AddObject(entry, library.SongsByName().Objects(0));
            }
            const std::string m3u = Playlist("nothing.m3u", c.text);
            try {
                (library.*load)(m3u);
                // Getting here means the load returned normally, but a load that finds no song
                // must throw Error.
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()), "No songs could be loaded from " + m3u +
                                                     "; the song list is unchanged." + c.message);
            }
            EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("X - A"));
            EXPECT_THAT(Texts(library.Artists()), ElementsAre("X"));
            EXPECT_EQ(library.AllSongs().Count(), 1);
            EXPECT_EQ(library.SongGenres().Count(), 1);
            EXPECT_EQ(library.QueueList().Count(), 3);
            EXPECT_EQ(library.Songs().SongCount(), 1);
            EXPECT_EQ(timerStops, 0);
            EXPECT_EQ(settings.LastPlaylistOpened, "");
            EXPECT_FALSE(progress.shown);
        }
    }
}

// Trace for 40 songs: loading moves to 20 and 40 with a maximum of 41, then "Preparing
// Playlist..." runs with a maximum of 40 and ends at 39. With 39 songs only the move to 20 happens
// while adding.
TEST_F(LibraryTest, ProgressMovesEveryTwentiethSongThenPreparesTheList) {
    for (const int accepted : {39, 40}) {
        SCOPED_TRACE(accepted);
        std::string text;
        for (int i = 0; i < accepted; ++i) {
            text += SongFile("s" + std::to_string(i) + ".mp3") + "\r\n";
        }
        // Reset so the captions, maxima and positions hold only this round's load.
        progress = RecordingProgress();
        library.LoadCommandLinePlaylist(Playlist("p.m3u", text));
        EXPECT_THAT(progress.captions, ElementsAre("Loading Playlist...", "Preparing Playlist..."));
        EXPECT_THAT(progress.maxima, ElementsAre(accepted + 1, accepted));
        const std::vector<int> whileAdding(progress.positions.begin(),
                                           progress.positions.begin() + accepted / 20);
        const std::vector<int> expected =
            accepted == 39 ? std::vector<int>{20} : std::vector<int>{20, 40};
        EXPECT_EQ(whileAdding, expected);
        EXPECT_EQ(progress.positions.back(), accepted - 1);
    }
}

TEST_F(LibraryTest, LoadsBeyondTenThousandSongsAndTwentyThousandLines) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        const std::string path = dir / ("f" + std::to_string(i) + ".mp3");
        // Even indexes give 10000 files and odd ones below 2200 give 1100 more, 11100 in all; the
        // other lines name missing files. The untagged names have no " - ", so every song falls
        // under one artist.
        if (i % 2 == 0 || i < 2200) {
            WriteBytes(path, std::string(129, 'x'));
        }
        text += path + "\r\n";
    }
    library.LoadCommandLinePlaylist(Playlist("big.m3u", text));
    EXPECT_EQ(library.Songs().SongCount(), 10000 + 1100);
    EXPECT_EQ(library.SongsByName().Count(), 11100);
    EXPECT_EQ(library.Artists().Count(), 1);
}

TEST_F(LibraryTest, PlaylistThatCannotBeReadChangesNothing) {
    library.AddSong(SongFile("a.mp3"));
    library.QueueList().AddObject("playing", library.SongsByName().Objects(0));
    library.QueueList().AddObject("next", library.SongsByName().Objects(0));
    ::mkdir((dir / "folder.m3u").c_str(), 0755);
    // A folder named like a playlist exists but cannot be read as a file, the second way
    // OpenPlaylist must fail with IoError before showing progress.
    for (const std::string& m3u : {dir / "nothing.m3u", dir / "folder.m3u"}) {
        SCOPED_TRACE(m3u);
        try {
            library.OpenPlaylist(m3u);
            FAIL() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + m3u);
        }
        EXPECT_EQ(library.SongsByName().Count(), 1);
        EXPECT_EQ(library.AllSongs().Count(), 1);
        EXPECT_EQ(library.QueueList().Count(), 2);
        EXPECT_EQ(library.Songs().SongCount(), 1);
        EXPECT_THAT(progress.captions, ::testing::IsEmpty()); // not even shown
        EXPECT_EQ(settings.LastPlaylistOpened, "");
    }
}

// A song file that exists but cannot be read is skipped like a missing one: one line in the log
// each, the load goes on, and the host is told how many were skipped.
TEST_F(LibraryTest, SongFilesThatCannotBeReadAreSkippedAndCounted) {
    std::vector<std::string> announced;
    // Collects what the library tells the host, so the single summary message can be checked.
    library.Callbacks().announce = [&](std::string_view text) { announced.emplace_back(text); };
    const Socket socket(dir / "socket.mp3");
    ASSERT_TRUE(socket.Bound());
    // The socket can always be made; the locked and shrinking files are added only where the
    // helpers manage to make them on this machine.
    std::vector<std::string> bad = {dir / "socket.mp3"};
    if (MakeUnreadableFile(dir / "locked.mp3")) {
        bad.push_back(dir / "locked.mp3");
    }
    if (MakeShrinkingFile(dir / "shrinking.mp3")) {
        bad.push_back(dir / "shrinking.mp3");
    }
    std::string text = SongFile("a.mp3", Id3v1("A", "X")) + "\r\n";
    for (const std::string& path : bad) {
        // Each bad file is followed by a readable untagged one, to show the load goes on past it;
        // those songs go to "UnSorted Artists".
        const std::string after = path.substr(0, path.size() - 4) + " after.mp3";
        WriteSong(after);
        text += path + "\r\n" + after + "\r\n";
    }
    library.LoadCommandLinePlaylist(Playlist("p.m3u", text));

    EXPECT_EQ(library.AllSongs().Count(), 1 + static_cast<int>(bad.size()));
    EXPECT_EQ(library.Artists().Count(), 2); // "X" and "UnSorted Artists"
    const std::string logged = ReadBytes(dir / "zephornlog.txt");
    for (const std::string& path : bad) {
        EXPECT_NE(logged.find("Song file skipped - Cannot "), std::string::npos);
        EXPECT_NE(logged.find(path + ": "), std::string::npos) << path;
    }
    const std::string count = std::to_string(bad.size());
    EXPECT_THAT(announced, ElementsAre(count + " song files could not be read and were skipped "
                                               "(see zephornlog.txt)"));
    EXPECT_FALSE(progress.shown);
    // Skipped only after every check, so whichever kinds could be made were still tested.
    if (bad.size() < 3) {
        GTEST_SKIP() << "this machine has no kernel file that fails as needed; tried " << bad.size()
                     << " of 3 kinds";
    }
}

// OpenPlaylist and LoadCommandLinePlaylist cut the queue to its first, playing entry and leave the
// timer alone; LoadRecentPlaylist empties the queue and stops the playback timer once.
TEST_F(LibraryTest, QueueRulesOfTheLoaders) {
    const std::string m3u = Playlist("p.m3u", CrLfLines({SongFile("a.mp3")}));
    const auto fillQueue = [&] {
        library.QueueList().Clear();
        for (const char* entry : {"playing", "second", "third"}) {
            library.QueueList().Add(entry);
        }
    };
    fillQueue();
    library.OpenPlaylist(m3u);
    EXPECT_THAT(Texts(library.QueueList()), ElementsAre("playing"));
    fillQueue();
    library.LoadCommandLinePlaylist(m3u);
    EXPECT_THAT(Texts(library.QueueList()), ElementsAre("playing"));
    EXPECT_EQ(timerStops, 0);
    fillQueue();
    library.LoadRecentPlaylist(m3u);
    EXPECT_EQ(library.QueueList().Count(), 0);
    EXPECT_EQ(timerStops, 1);
}

// The folder is remembered with a trailing slash, and the settings file is written at once with
// CRLF line ends.
TEST_F(LibraryTest, OpenPlaylistRemembersItAndWritesTheSettings) {
    const std::string m3u = Playlist("party.m3u", CrLfLines({SongFile("a.mp3")}));
    library.OpenPlaylist(m3u);
    EXPECT_EQ(settings.LastPlaylistOpened, m3u);
    EXPECT_EQ(settings.LastPlaylistDirectoryUsed, dir.Path() + "/");
    EXPECT_NE(ReadBytes(dir / "zephorn.ini").find("Last Playlist Opened = " + m3u + "\r\n"),
              std::string::npos);
}

// Relative lines are completed with LastPlaylistDirectoryUsed; a doubled slash still names the
// same file, and blank and comment lines are skipped.
TEST_F(LibraryTest, RecentPlaylistCompletesRelativeLines) {
    ::mkdir((dir / "music").c_str(), 0755);
    SongFile("music/rel.mp3", Id3v1("Relative", "R"));
    const std::string abs = SongFile("abs.mp3", Id3v1("Absolute", "A"));
    // Ends in "/" as the library stores it, so a relative line is simply appended.
    settings.LastPlaylistDirectoryUsed = dir.Path() + "/";
    const std::string recent =
        Playlist("recent.m3u", CrLfLines({"music/rel.mp3", abs, "", "#EXTM3U", "music//rel.mp3"}));
    library.LoadRecentPlaylist(recent);
    EXPECT_THAT(Texts(library.AllSongs()),
                ElementsAre("R - Relative", "A - Absolute", "R - Relative"));
    EXPECT_EQ(library.AllSongs().Objects(0)->FileName(), dir / "music/rel.mp3");
}

// Display names equal byte for byte are shown once (song 4 drops out), while names differing only
// in case stay apart. Artists merge ignoring case; in name order "abba - SOS" comes first, so its
// spelling is the one kept.
TEST_F(LibraryTest, PrepareSongListListsEachArtistOnceIgnoringCase) {
    library.AddSong(SongFile("1.mp3", Id3v1("Waterloo", "ABBA")));
    library.AddSong(SongFile("2.mp3", Id3v1("Waterloo", "Abba")));
    library.AddSong(SongFile("3.mp3", Id3v1("SOS", "abba")));
    library.AddSong(SongFile("4.mp3", Id3v1("Waterloo", "Abba"))); // same display name as 2
    library.AddSong(SongFile("-Nameless.mp3"));
    library.PrepareSongList();
    EXPECT_THAT(Texts(library.SongsByName()),
                ElementsAre("-Nameless", "abba - SOS", "ABBA - Waterloo", "Abba - Waterloo"));
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("", "abba")); // the first met stays
    EXPECT_EQ(library.AllSongs().Count(), 5);

    // Titles come from the shown names, so the dropped duplicate adds none: three titles for the
    // three case spellings, not four.
    library.Artists().SetItemIndex(1);
    library.ShowArtistTitles();
    EXPECT_THAT(Texts(library.ArtistTitles()), ElementsAre("SOS", "Waterloo", "Waterloo"));
    for (int i = 0; i < library.ArtistTitles().Count(); ++i) {
        EXPECT_EQ(library.ArtistTitles().Objects(i)->Title(), library.ArtistTitles().Strings(i));
    }
}

// A click in one view selects the matching artist and title, or the matching name, in the other,
// and loads the tag editor; the artist look-up "abba" finds "Abba" ignoring case.
TEST_F(LibraryTest, ClicksKeepTheTwoViewsInStep) {
    library.AddSong(SongFile("1.mp3", Id3v1("Waterloo", "Abba")));
    library.AddSong(SongFile("2.mp3", Id3v1("SOS", "Abba")));
    library.AddSong(SongFile("3.mp3", Id3v1("Innuendo", "Queen")));
    library.PrepareSongList();
    int editorLoads = 0;
    library.Callbacks().loadTagEditor = [&] { ++editorLoads; };

    library.SongsByName().SetItemIndex(library.SongsByName().IndexOf("Queen - Innuendo"));
    library.SongListClicked();
    EXPECT_EQ(library.Artists().Strings(library.Artists().ItemIndex()), "Queen");
    EXPECT_THAT(Texts(library.ArtistTitles()), ElementsAre("Innuendo"));
    EXPECT_EQ(library.ArtistTitles().ItemIndex(), 0);
    EXPECT_GE(editorLoads, 1);

    library.Artists().SetItemIndex(library.Artists().IndexOf("abba"));
    library.ShowArtistTitles();
    library.ArtistTitles().SetItemIndex(library.ArtistTitles().IndexOf("Waterloo"));
    library.TitleListClicked();
    EXPECT_EQ(library.SongsByName().Strings(library.SongsByName().ItemIndex()), "Abba - Waterloo");

    library.ArtistTitles().SetItemIndex(-1);
    library.TitleListClicked(); // nothing selected: nothing happens
    EXPECT_EQ(library.SongsByName().Strings(library.SongsByName().ItemIndex()), "Abba - Waterloo");
}

// w.mp3 is added before its namesake, and the assert confirms it sorts first. After the refresh
// its entry is renamed where it stands, not re-sorted, which is why "ZZ Top" comes before "Abba";
// its genre entry changes from 1 to 4 in place.
TEST_F(LibraryTest, RefreshSongFromTagRenamesInPlace) {
    const std::string path = SongFile("w.mp3", Id3v1("Waterloo", "Abba", 1));
    library.AddSong(SongFile("b.mp3", Id3v1("Zzz", "Beta", 2)));
    library.AddSong(path);
    library.AddSong(SongFile("n.mp3", Id3v1("Waterloo", "Abba", 3))); // a namesake
    Song* song = library.SongsByName().Objects(0);
    ASSERT_EQ(song->FileName(), path);
    WriteSong(path, Id3v1("Waterloo", "ZZ Top", 4));
    library.RefreshSongFromTag(*song, path);
    EXPECT_THAT(Texts(library.SongsByName()),
                ElementsAre("ZZ Top - Waterloo", "Abba - Waterloo", "Beta - Zzz"));
    // The song's own entries follow, the namesake's stay: found by the song, not by the text.
    EXPECT_THAT(Texts(library.AllSongs()),
                ElementsAre("Beta - Zzz", "ZZ Top - Waterloo", "Abba - Waterloo"));
    EXPECT_THAT(Texts(library.SongGenres()), ElementsAre("2", "4", "3"));
    std::remove(path.c_str());
    // The file is gone, so the refresh leaves the song as it was.
    library.RefreshSongFromTag(*song, path); // the file has gone: nothing changes
    EXPECT_EQ(song->Artist(), "ZZ Top");
}

// Two files with the same artist and title: the list shows the first. A new tag in the second
// does not rename the first one's entry.
TEST_F(LibraryTest, RefreshSongFromTagRenamesOnlyItsOwnEntry) {
    library.AddSong(SongFile("1.mp3", Id3v1("Same", "Queen")));
    const std::string second = SongFile("2.mp3", Id3v1("Same", "Queen"));
    library.AddSong(second);
    library.PrepareSongList();
    ASSERT_EQ(library.SongsByName().Count(), 1);
    // The second song is in AllSongs only, as PrepareSongList showed just the first of the two
    // equal names.
    Song* hidden = library.AllSongs().Objects(1);
    ASSERT_EQ(hidden->FileName(), second);
    WriteSong(second, Id3v1("Other", "Queen"));
    library.RefreshSongFromTag(*hidden, second);
    EXPECT_EQ(hidden->Title(), "Other");
    EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("Queen - Same"));
    EXPECT_NE(library.SongsByName().Objects(0), hidden);
}

// The first toggle gives false, so the default is true; each toggle writes the settings file at
// once.
TEST_F(LibraryTest, ToggleListsFlipsAndSavesTheView) {
    library.ToggleLists();
    EXPECT_FALSE(settings.SortByArtist);
    EXPECT_NE(ReadBytes(dir / "zephorn.ini").find("Sort By Artist = false"), std::string::npos);
    library.ToggleLists();
    EXPECT_TRUE(settings.SortByArtist);
    EXPECT_NE(ReadBytes(dir / "zephorn.ini").find("Sort By Artist = true"), std::string::npos);
}

// The relative line resolves against the current folder set here. The saved file lists shown songs
// in name order, the repeated line once, and each path as it was read, so rel stays relative.
TEST_F(LibraryTest, SavePlaylistWritesTheShownSongsOnce) {
    const std::string rel = "Rel - Song.mp3";
    SongFile(rel);
    QDir::setCurrent(QString::fromStdString(dir.Path()));
    const std::string abs = SongFile("a.mp3", Id3v1("A", "Abs"));
    library.LoadCommandLinePlaylist(Playlist("in.m3u", CrLfLines({rel, abs, abs})));
    const std::string out = dir / "out.m3u";
    library.SavePlaylist(out);
    EXPECT_EQ(ReadBytes(out), abs + "\r\n" + rel + "\r\n");
    EXPECT_EQ(settings.LastPlaylistOpened, out);
    EXPECT_EQ(settings.LastPlaylistDirectoryUsed, dir.Path() + "/");
}

// An empty list still replaces the old content and is remembered as the last playlist.
TEST_F(LibraryTest, SavingAnEmptyListWritesAnEmptyFileAndRemembersIt) {
    const std::string out = dir / "empty.m3u";
    WriteBytes(out, "old content\r\n");
    library.SavePlaylist(out);
    EXPECT_EQ(ReadBytes(out), "");
    EXPECT_EQ(settings.LastPlaylistOpened, out);
}

// The save throws before the settings change, so no failed path is remembered.
TEST_F(LibraryTest, FailedSaveKeepsTheSettings) {
    EXPECT_THROW(library.SavePlaylist(dir / "no/such/folder/x.m3u"), IoError);
    EXPECT_EQ(settings.LastPlaylistOpened, "");
}

TEST_F(LibraryTest, RecentPlaylistRoundTripGivesTheSameSongList) {
    library.AddSong(SongFile("1.mp3", Id3v1("One", "A")));
    library.AddSong(SongFile("2.mp3", Id3v1("Two", "B")));
    library.PrepareSongList();
    const auto before = Texts(library.SongsByName());
    library.SaveRecentPlaylist(dir / "recent.m3u");
    library.NewPlaylist();
    library.LoadRecentPlaylist(dir / "recent.m3u");
    EXPECT_EQ(Texts(library.SongsByName()), before);
}

// The song table keeps its song while all six lists empty, and the timer and the player are each
// stopped once.
TEST_F(LibraryTest, NewPlaylistEmptiesEverythingButTheTable) {
    library.AddSong(SongFile("1.mp3", Id3v1("One", "A")));
    library.PrepareSongList();
    library.QueueList().AddObject("A - One", library.SongsByName().Objects(0));
    library.NewPlaylist();
    for (SongList* list : {&library.SongsByName(), &library.AllSongs(), &library.Artists(),
                           &library.ArtistTitles(), &library.SongGenres(), &library.QueueList()}) {
        EXPECT_EQ(list->Count(), 0);
    }
    EXPECT_EQ(library.Songs().SongCount(), 1);
    EXPECT_EQ(timerStops, 1);
    EXPECT_EQ(playerStops, 1);
}

// Both Björk spellings merge into one artist, and the cut title keeps exactly 30 whole characters.
TEST_F(LibraryTest, NamesAreHeldInUtf8WhateverTheirSource) {
    // A Latin-1 tag and a UTF-8 file name name the same artist.
    library.AddSong(SongFile("1.mp3", Id3v1("Hyperballad", "Bj\xF6rk")));
    library.AddSong(SongFile("Björk - Jóga.mp3"));
    library.AddSong(SongFile("2.mp3", Id3v1("Caf\xC3\xA9", "\xC3\x89"
                                                           "dith"))); // a UTF-8 tag stays
    // A name from a long file name is cut at 30 characters, never inside one.
    library.AddSong(SongFile("Ünïcödé - ÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄÖÜ.mp3"));
    library.PrepareSongList();
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Björk", "Édith", "Ünïcödé"));
    EXPECT_THAT(Texts(library.SongsByName()),
                ElementsAre("Björk - Hyperballad", "Björk - Jóga", "Édith - Café",
                            "Ünïcödé - ÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄÖ"));
    library.Artists().SetItemIndex(0);
    library.ShowArtistTitles();
    EXPECT_THAT(Texts(library.ArtistTitles()), ElementsAre("Hyperballad", "Jóga"));
}

// Accented letters sort beside their base letters, and equal names in a different case sort by the
// rest of the text.
TEST_F(LibraryTest, SortedListsPutAccentedLettersWithTheirBaseLetters) {
    const std::pair<const char*, const char*> songs[] = {
        {"Zappa", "Peaches"},    {"\xC4rzte", "Westerland"},          {"Abba", "SOS"},
        {"Oasis", "Wonderwall"}, {"\xD3lafur Arnalds", "Near Light"}, {"\xE4rzte", "Schrei"},
    };
    std::string text;
    int n = 0;
    for (const auto& [artist, title] : songs) {
        text += SongFile(std::to_string(n++) + ".mp3", Id3v1(title, artist)) + "\r\n";
    }
    library.LoadCommandLinePlaylist(Playlist("p.m3u", text));
    EXPECT_THAT(Texts(library.SongsByName()),
                ElementsAre("Abba - SOS", "ärzte - Schrei", "Ärzte - Westerland",
                            "Oasis - Wonderwall", "Ólafur Arnalds - Near Light",
                            "Zappa - Peaches"));
    // The artist list keeps one of the two "Ärzte": they differ in more than A to Z's case.
    EXPECT_THAT(Texts(library.Artists()),
                ElementsAre("Abba", "ärzte", "Ärzte", "Oasis", "Ólafur Arnalds", "Zappa"));
    // Look-ups keep their rules: A to Z ignore their case, accented letters match themselves.
    EXPECT_EQ(library.SongsByName().IndexOf("OASIS - wonderwall"), 3);
    // Ó is not matched by a plain O: look-ups fold only A to Z.
    EXPECT_EQ(library.SongsByName().IndexOf("Olafur Arnalds - Near Light"), -1);
    EXPECT_EQ(library.SongsByName().IndexOf("Ärzte - WESTERLAND"), 2);
    EXPECT_EQ(library.SongsByName().IndexOf("ÄRZTE - Westerland"), 2);
}

} // namespace
} // namespace zephorn
