// Adding chosen song files to the library, and replacing it with the song files of a folder.

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/ProgressSink.h"
#include "core/library/FolderSongs.h"
#include "core/library/Library.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "support/TestDoubles.h"
#include "support/TestFiles.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::Id3v1;
using ::testing::IsEmpty;
using testing::MakeShrinkingFile;
using testing::MakeUnreadableFile;
using testing::ReadBytes;
using testing::RecordingProgress;
using testing::Socket;
using testing::TempFolder;
using testing::Texts;
using testing::WriteBytes;
using testing::WriteSong;

// Gives full file paths in list order, whereas Texts gives the displayed names.
std::vector<std::string> FileNames(const SongList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) {
        names.push_back(list.Objects(i)->FileName());
    }
    return names;
}

void MakeFolder(const std::string& path) {
    // A failed ASSERT here only returns from this helper; the calling test runs on.
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

// A progress window that lets the test act between the folder's listing and the reading.
class ProgressWithHook : public RecordingProgress {
public:
    // The hook runs after the call is recorded and on every showing. The first showing comes after
    // the folder is listed and before its files are read.
    void ShowProgress(std::string_view caption, int maximum) override {
        RecordingProgress::ShowProgress(caption, maximum);
        if (onShow) {
            onShow();
        }
    }
    std::function<void()> onShow;
};

class AddFilesTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order: dir, log, settings, settingsFile, progress,
    // then library. So the log and settings file exist before the Library that uses them.
    AddFilesTest() : log(dir / "zephornlog.txt"), settingsFile(dir / "zephorn.ini", log) {
        settings.loadDefaults();
        // The callbacks count timer and player stops and collect announcements, so tests can check
        // exactly which side effects a load had.
        library.Callbacks().stopPlaybackTimer = [this] { ++timerStops; };
        library.Callbacks().stopPlayer = [this] { ++playerStops; };
        library.Callbacks().announce = [this](std::string_view text) {
            announced.emplace_back(text);
        };
        MakeFolder(dir / "music");
        MakeFolder(dir / "other");
    }

    // A song file under the test folder, tagged "<artist> - <title>" when a title is given.
    std::string Song(const std::string& name, std::string_view title = {},
                     std::string_view artist = "X") {
        const std::string path = dir / name;
        // An empty title writes an untagged song, which is later named from its file name under
        // "UnSorted Artists".
        WriteSong(path, title.empty() ? std::string() : Id3v1(title, artist));
        return path;
    }
    // A library of two songs from the other folder, and a queue of three entries.
    void LoadEarlierSongs() {
        library.AddFiles({Song("other/m.mp3", "Mid"), Song("other/z.mp3", "Zed")});
        for (const char* entry : {"X - Zed", "X - Mid", "X - Zed"}) {
            // Each of the three entries points at the first song by name ("X - Mid"), whatever its
            // text says.
            library.QueueList().AddObject(entry, library.SongsByName().Objects(0));
        }
        // The recorder is reset so that checks see only the next load's progress. Assigning a
        // fresh ProgressWithHook also clears onShow.
        progress = ProgressWithHook();
    }
    // The settings file exists only once something has written it.
    bool SettingsWritten() const { return ::access((dir / "zephorn.ini").c_str(), F_OK) == 0; }
    void ExpectEarlierSongsUntouched() {
        EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("X - Mid", "X - Zed"));
        EXPECT_THAT(Texts(library.AllSongs()), ElementsAre("X - Mid", "X - Zed"));
        EXPECT_THAT(Texts(library.Artists()), ElementsAre("X"));
        // In these tests the genre list always has as many entries as there are songs.
        EXPECT_EQ(library.SongGenres().Count(), 2);
        EXPECT_EQ(library.Songs().SongCount(), 2);
        EXPECT_EQ(library.QueueList().Count(), 3);
        EXPECT_EQ(timerStops, 0);
        // shown is false once the progress window has closed again.
        EXPECT_FALSE(progress.shown);
    }

    TempFolder dir;
    ErrorLog log;
    Settings settings;
    SettingsFile settingsFile;
    ProgressWithHook progress;
    Library library{settings, settingsFile, progress};
    int timerStops = 0;
    int playerStops = 0;
    std::vector<std::string> announced;
};

// ---------------------------------------------------------------------------------------------
// AddFiles

TEST_F(AddFilesTest, AddFilesAddsAfterTheLoadedSongsAndClearsNothing) {
    LoadEarlierSongs();
    const std::vector<std::string> chosen = {Song("music/b.mp3", "Bee"), dir / "music/gone.mp3",
                                             Song("music/notes.txt"), Song("music/a.mp3", "Ant")};
    // The chosen files include a missing file and a text file. Only b and a load, and AllSongs
    // keeps them in chosen order after the earlier two.
    library.AddFiles(chosen);

    EXPECT_THAT(Texts(library.AllSongs()), ElementsAre("X - Mid", "X - Zed", "X - Bee", "X - Ant"));
    // SongsByName sorts the whole library, old and new songs together.
    EXPECT_THAT(Texts(library.SongsByName()),
                ElementsAre("X - Ant", "X - Bee", "X - Mid", "X - Zed"));
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("X"));
    EXPECT_EQ(library.SongGenres().Count(), 4);
    EXPECT_EQ(library.Songs().SongCount(), 4); // counting went on from the earlier load
    // The last added song is the last in chosen order, not the last by name.
    EXPECT_EQ(library.Songs().LastAddedSong()->FileName(), dir / "music/a.mp3");
    EXPECT_THAT(Texts(library.QueueList()), ElementsAre("X - Zed", "X - Mid", "X - Zed"));
    EXPECT_EQ(timerStops, 0);
    EXPECT_EQ(playerStops, 0);
    // Unlike LoadDirectory, AddFiles neither remembers a folder nor writes the settings.
    EXPECT_FALSE(SettingsWritten());
    EXPECT_EQ(settings.LastMP3FileDirectoryUsed, "");
    EXPECT_THAT(progress.captions, ElementsAre("Loading Files...", "Preparing Playlist..."));
    EXPECT_THAT(progress.maxima, ElementsAre(5, 4)); // chosen files + 1, then the song list
    EXPECT_FALSE(progress.shown);
}

TEST_F(AddFilesTest, AddFilesProgressGoesOnFromTheEarlierCount) {
    std::vector<std::string> first;
    std::vector<std::string> second;
    for (int i = 0; i < 40; ++i) {
        first.push_back(Song("music/s" + std::to_string(i) + ".mp3"));
    }
    for (int i = 0; i < 20; ++i) {
        second.push_back(Song("other/t" + std::to_string(i) + ".mp3"));
    }
    library.AddFiles(first);
    progress = ProgressWithHook();
    library.AddFiles(second);
    EXPECT_EQ(library.Songs().SongCount(), 60);
    // The second load's bar maximum is 20 chosen files plus 1, which makes 21. The song list then
    // counts all 60 songs.
    EXPECT_THAT(progress.maxima, ElementsAre(21, 60));
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.front(), 60); // beyond the bar's maximum of 21
}

TEST_F(AddFilesTest, AddFilesWithNothingChosenDoesNothing) {
    LoadEarlierSongs();
    // An empty choice returns before any progress is shown.
    library.AddFiles({});
    EXPECT_EQ(library.SongsByName().Count(), 2);
    EXPECT_THAT(progress.captions, IsEmpty());
}

TEST_F(AddFilesTest, AddFilesSkipsFilesThatCannotBeRead) {
    LoadEarlierSongs();
    // A socket exists under the song's name but cannot be opened as a file.
    const Socket socket(dir / "music/socket.mp3");
    ASSERT_TRUE(socket.Bound());
    library.AddFiles({Song("music/a.mp3", "Ant"), dir / "music/socket.mp3", Song("music/c.mp3")});
    // The untagged c.mp3 is listed as "c", because its lower-case ending is dropped. It sorts
    // among the tagged songs by its full text.
    EXPECT_THAT(Texts(library.SongsByName()),
                ElementsAre("UnSorted Artists - c", "X - Ant", "X - Mid", "X - Zed"));
    EXPECT_EQ(library.QueueList().Count(), 3);
    EXPECT_THAT(announced,
                ElementsAre("1 song file could not be read and was skipped (see zephornlog.txt)"));
    // The log line names the path, then ": " and the reason.
    EXPECT_NE(ReadBytes(dir / "zephornlog.txt")
                  .find("Song file skipped - Cannot open file " + dir / "music/socket.mp3" + ": "),
              std::string::npos);
    EXPECT_FALSE(progress.shown);
}

TEST_F(AddFilesTest, AddFilesOfNoSongChangesNothingAndSaysSo) {
    LoadEarlierSongs();
    const Socket socket(dir / "music/socket.mp3");
    ASSERT_TRUE(socket.Bound());
    // A one-byte file is listed, but it does not load as a song.
    WriteBytes(dir / "music/small.mp3", "x");
    struct Case {
        std::vector<std::string> chosen;
        std::string message;
    };
    // In the first case, files that are too small, missing or not songs add no count of unreadable
    // files. A socket is counted, and the count is added to the message.
    const Case cases[] = {
        {{dir / "music/small.mp3", dir / "music/gone.mp3", Song("music/notes.txt")},
         "None of the chosen files could be loaded as a song; the song list is unchanged."},
        {{dir / "music/socket.mp3"},
         "None of the chosen files could be loaded as a song; the song list is unchanged. 1 song "
         "file could not be read (see zephornlog.txt)."},
    };
    for (const Case& c : cases) {
        try {
            library.AddFiles(c.chosen);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // Each refusal leaves the library, queue, timer and progress window as they were.
        ExpectEarlierSongsUntouched();
    }
    // Failures are thrown to the caller, never announced.
    EXPECT_THAT(announced, IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// The folder's song files

TEST_F(AddFilesTest, FolderListsItsSongFilesByNameIgnoringCase) {
    Song("music/b.mp3");
    Song("music/A.MP3");
    Song("music/c.Mp3");
    Song("music/B.mp3");
    WriteBytes(dir / "music/small.mp3", "too small, yet listed");
    Song("music/notes.txt");
    Song("music/song.mp3x");
    Song("music/.hidden.mp3");
    MakeFolder(dir / "music/sub.mp3");
    Song("music/sub.mp3/inner.mp3");
    ASSERT_EQ(::mkfifo((dir / "music/y.mp3").c_str(), 0644), 0);
    const Socket socket(dir / "music/socket.mp3");
    ASSERT_TRUE(socket.Bound());
    ASSERT_EQ(::symlink("../other/real.mp3", (dir / "music/link.mp3").c_str()), 0);
    Song("other/real.mp3");
    ASSERT_EQ(::symlink("../other/none.mp3", (dir / "music/dangling.mp3").c_str()), 0);
    ASSERT_EQ(::symlink("../other", (dir / "music/folderlink.mp3").c_str()), 0);

    // Only names ending in ".mp3" in any case are listed, sorted ignoring case, with "B.mp3" ahead
    // of "b.mp3". Hidden files, folders, fifos, sockets, dangling links and links to folders are
    // left out. A link to a regular file and the small file stay in, so size is not checked here.
    EXPECT_THAT(ListSongFiles(dir / "music"),
                ElementsAre("A.MP3", "B.mp3", "b.mp3", "c.Mp3", "link.mp3", "small.mp3"));
    // A trailing slash on the folder gives the same list.
    EXPECT_THAT(ListSongFiles(dir / "music/"),
                ElementsAre("A.MP3", "B.mp3", "b.mp3", "c.Mp3", "link.mp3", "small.mp3"));
    EXPECT_THAT(ListSongFiles(dir / "other"), ElementsAre("real.mp3"));
    // A folder whose name ends in ".mp3" can itself be listed like any folder.
    EXPECT_THAT(ListSongFiles(dir / "music/sub.mp3"), ElementsAre("inner.mp3"));
}

// As root every folder can be read whatever its permissions, so the folders that cannot be read
// here are those that are missing or are no folder.
TEST_F(AddFilesTest, FolderThatCannotBeListedIsAnError) {
    Song("music/file.mp3");
    // The empty path is refused too, and each message echoes the folder exactly as given.
    const std::string cases[] = {dir / "missing", dir / "music/file.mp3", "", dir / "missing/"};
    for (const std::string& folder : cases) {
        SCOPED_TRACE(folder);
        try {
            ListSongFiles(folder);
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open folder " + folder);
        }
    }
}

TEST_F(AddFilesTest, SongPathsJoinFolderAndNameWithOneSeparator) {
    // An empty folder joins like the root, giving "/a.mp3". A relative folder stays relative.
    const std::pair<std::string, std::string> cases[] = {
        {"/music", "/music/a.mp3"}, {"/music/", "/music/a.mp3"}, {"/", "/a.mp3"}, {"", "/a.mp3"},
        {"music", "music/a.mp3"},
    };
    for (const auto& [folder, path] : cases) {
        EXPECT_EQ(SongPathIn(folder, "a.mp3"), path) << folder;
    }
}

TEST_F(AddFilesTest, DialogDecisions) {
    // Only an empty list is refused; any name, even a tiny file's, passes because no sizes are
    // checked.
    EXPECT_EQ(CheckFolderHasSongs({}),
              std::optional<std::string_view>("No songs to add in this directory"));
    EXPECT_EQ(CheckFolderHasSongs({"tiny.mp3"}), std::nullopt);

    Song("music/file.mp3");
    // An empty last folder passes, as do existing folders with or without a slash. A missing path,
    // a file and a backslash path all fail with the same message.
    const std::pair<std::string, bool> lastFolders[] = {
        {"", true},           {dir / "music", true}, {dir / "music/", true},
        {"/", true},          {dir / "gone", false}, {dir / "music/file.mp3", false},
        {"C:\\Music", false},
    };
    for (const auto& [last, fine] : lastFolders) {
        SCOPED_TRACE(last);
        if (fine) {
            EXPECT_EQ(CheckLastMp3Folder(last), std::nullopt);
        } else {
            EXPECT_EQ(CheckLastMp3Folder(last),
                      std::optional<std::string_view>(
                          "error Occured while loading directory information."));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// LoadDirectory

TEST_F(AddFilesTest, LoadDirectoryReplacesTheLibraryWithTheFolderSongs) {
    LoadEarlierSongs();
    Song("music/b.mp3", "Bee", "Band");
    Song("music/A.MP3"); // no tag: named from its file name, which keeps ".MP3"
    Song("music/Queen - Innuendo.Mp3");
    WriteBytes(dir / "music/small.mp3", "x");
    MakeFolder(dir / "music/x.mp3");
    Song("music/x.mp3/deeper.mp3", "Deeper");
    ASSERT_EQ(::mkfifo((dir / "music/y.mp3").c_str(), 0644), 0);
    Song("music/readme.txt");

    // small.mp3 is listed but does not load. The x.mp3 folder, the fifo and the text file are
    // never read, and the file inside x.mp3 is not reached.
    library.LoadDirectory(dir / "music");

    // AllSongs keeps the listing order, which ignores case.
    EXPECT_THAT(FileNames(library.AllSongs()), ElementsAre(dir / "music/A.MP3", dir / "music/b.mp3",
                                                           dir / "music/Queen - Innuendo.Mp3"));
    EXPECT_THAT(Texts(library.SongsByName()),
                ElementsAre("Band - Bee", "Queen - Innuendo.Mp3", "UnSorted Artists - A.MP3"));
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("Band", "Queen", "UnSorted Artists"));
    EXPECT_EQ(library.SongGenres().Count(), 3);
    // Replacing the library leaves ArtistTitles empty.
    EXPECT_EQ(library.ArtistTitles().Count(), 0);
    EXPECT_EQ(library.Songs().SongCount(), 3); // counted from 0 again
    EXPECT_FALSE(progress.shown);
}

TEST_F(AddFilesTest, LoadDirectoryClearsTheWholeQueueAndStopsTheTimerOnly) {
    LoadEarlierSongs();
    Song("music/a.mp3", "Ant");
    library.LoadDirectory(dir / "music");
    EXPECT_EQ(library.QueueList().Count(), 0);
    // The timer is stopped exactly once, and the player not at all.
    EXPECT_EQ(timerStops, 1);
    EXPECT_EQ(playerStops, 0); // what plays plays on
}

TEST_F(AddFilesTest, LoadDirectoryRemembersTheFolderAndWritesTheSettings) {
    Song("music/a.mp3", "Ant");
    // The folder is remembered exactly as given, with or without a trailing slash, and written to
    // the settings file at once.
    for (const std::string& folder : {dir / "music", dir / "music/"}) {
        SCOPED_TRACE(folder);
        library.LoadDirectory(folder);
        EXPECT_EQ(settings.LastMP3FileDirectoryUsed, folder);
        EXPECT_NE(ReadBytes(dir / "zephorn.ini")
                      .find("Last MP3 File Directory Used = " + folder + "\r\n"),
                  std::string::npos);
        EXPECT_THAT(FileNames(library.AllSongs()), ElementsAre(dir / "music/a.mp3"));
    }
}

TEST_F(AddFilesTest, LoadDirectoryShowsItsProgress) {
    // 45 songs plus small.mp3 make 46 listed files.
    for (int i = 0; i < 45; ++i) {
        Song("music/s" + std::to_string(100 + i) + ".mp3");
    }
    WriteBytes(dir / "music/small.mp3", "x"); // in the file list, so counted, but no song
    library.LoadDirectory(dir / "music");
    EXPECT_THAT(progress.captions, ElementsAre("Loading Directory...", "Preparing Playlist..."));
    // The first maximum is 46 listed files plus 1, which makes 47. The second is the 45 songs that
    // actually loaded.
    EXPECT_THAT(progress.maxima, ElementsAre(47, 45));
    // The first reported positions rise in steps of 20.
    EXPECT_THAT(std::vector<int>(progress.positions.begin(), progress.positions.begin() + 2),
                ElementsAre(20, 40));
    // The last reported position is 44, one below the 45 loaded songs.
    EXPECT_EQ(progress.positions.back(), 44);
    EXPECT_FALSE(progress.shown);
}

TEST_F(AddFilesTest, LoadDirectoryOfFilesThatAreNoSongsChangesNothing) {
    LoadEarlierSongs();
    settings.LastMP3FileDirectoryUsed = "/earlier";
    // A 128-byte file and an empty file are both listed, but neither loads as a song.
    WriteBytes(dir / "music/small.mp3", std::string(128, 'x'));
    WriteBytes(dir / "music/tiny.mp3", "");
    try {
        library.LoadDirectory(dir / "music");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "No songs to add in this directory");
    }
    ExpectEarlierSongsUntouched();
    // A failed load keeps the earlier folder and writes no settings.
    EXPECT_EQ(settings.LastMP3FileDirectoryUsed, "/earlier");
    EXPECT_FALSE(SettingsWritten());
}

// Refusals happen before anything changes: library, queue, timer, settings, progress window.
TEST_F(AddFilesTest, LoadDirectoryRefusesFoldersWithoutSongFilesOrUnreadable) {
    MakeFolder(dir / "empty");
    MakeFolder(dir / "nosongs");
    Song("nosongs/readme.txt");
    MakeFolder(dir / "nosongs/x.mp3");
    ASSERT_EQ(::mkfifo((dir / "nosongs/y.mp3").c_str(), 0644), 0);
    Song("plain.mp3");
    struct Case {
        std::string folder;
        std::string message;
    };
    const Case cases[] = {
        {dir / "empty", "No songs to add in this directory"},
        {dir / "nosongs", "No songs to add in this directory"},
        {dir / "missing", "Cannot open folder " + dir / "missing"},
        {dir / "plain.mp3", "Cannot open folder " + dir / "plain.mp3"},
    };
    // The earlier songs are loaded after the folders are made, and the progress recorder is reset
    // there, so the checks below see only the refused loads.
    LoadEarlierSongs();
    settings.LastMP3FileDirectoryUsed = "/earlier";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        try {
            library.LoadDirectory(c.folder);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("X - Mid", "X - Zed"));
        EXPECT_EQ(library.QueueList().Count(), 3);
        EXPECT_EQ(timerStops, 0);
        EXPECT_EQ(settings.LastMP3FileDirectoryUsed, "/earlier");
        EXPECT_FALSE(SettingsWritten());
        // No caption was recorded, so each refusal happens before any progress is shown.
        EXPECT_THAT(progress.captions, IsEmpty());
    }
}

TEST_F(AddFilesTest, LoadDirectoryWhoseSettingsCannotBeWrittenKeepsTheLibrary) {
    // A second Library shares settings and progress but has a settings file in a missing folder,
    // so its write fails.
    const ErrorLog otherLog(dir / "log.txt");
    const SettingsFile unwritable(dir / "no/such/folder/zephorn.ini", otherLog);
    Library other(settings, unwritable, progress);
    other.AddFiles({Song("other/m.mp3", "Mid")});
    Song("music/a.mp3", "Ant");
    // The failed settings write throws IoError, and the library keeps its earlier song.
    EXPECT_THROW(other.LoadDirectory(dir / "music"), IoError);
    EXPECT_THAT(Texts(other.SongsByName()), ElementsAre("X - Mid"));
    EXPECT_FALSE(progress.shown);
}

TEST_F(AddFilesTest, LoadDirectorySkipsSongFilesThatCannotBeRead) {
    LoadEarlierSongs();
    Song("music/a.mp3", "Ant");
    Song("music/c.mp3", "Cat");
    Song("music/e.mp3", "Eel");
    // The count starts at 1 for the socket made from b.mp3. d and f each add one only where their
    // helpers managed to make them.
    std::size_t bad = 1;
    bad += MakeUnreadableFile(dir / "music/d.mp3") ? 1 : 0;
    bad += MakeShrinkingFile(dir / "music/f.mp3") ? 1 : 0;
    // Listed as a regular file, then replaced by a socket before the load reads it: a song file
    // that exists but cannot be opened.
    Song("music/b.mp3", "Bee");
    std::unique_ptr<Socket> socket;
    // The listing has already seen b.mp3 as a regular file. The hook then swaps it for a socket
    // before the reading starts.
    progress.onShow = [&] {
        std::remove((dir / "music/b.mp3").c_str());
        socket = std::make_unique<Socket>(dir / "music/b.mp3");
    };
    library.LoadDirectory(dir / "music");
    // Checks that the hook ran and that the socket stands in b.mp3's place.
    ASSERT_TRUE(socket && socket->Bound());
    EXPECT_THAT(Texts(library.SongsByName()), ElementsAre("X - Ant", "X - Cat", "X - Eel"));
    EXPECT_THAT(Texts(library.Artists()), ElementsAre("X"));
    EXPECT_EQ(library.QueueList().Count(), 0);
    EXPECT_EQ(settings.LastMP3FileDirectoryUsed, dir / "music");
    // The announcement says "file ... was" for one skipped file and "files ... were" for more.
    EXPECT_THAT(announced,
                ElementsAre(std::to_string(bad) +
                            (bad == 1 ? " song file could not be read and was skipped"
                                      : " song files could not be read and were skipped") +
                            " (see zephornlog.txt)"));
    EXPECT_FALSE(progress.shown);
    // The skip comes after all the checks, so a machine that makes fewer bad files still runs
    // them.
    if (bad < 3) {
        GTEST_SKIP() << "this machine has no kernel file that fails as needed";
    }
}

TEST_F(AddFilesTest, FolderListsAccentedNamesWithTheirBaseLetters) {
    for (const char* name : {"Zappa.mp3", "\xC3\x84rzte.mp3", "abba.mp3", "Oasis.mp3",
                             "\xC3\x93lafur.mp3", "\xC4rzte2.mp3", "Arzte.mp3"}) {
        Song(std::string("music/") + name);
    }
    // The expected order is given in full. Names beyond ASCII sort among the plain names, as the
    // test name states.
    EXPECT_THAT(ListSongFiles(dir / "music"),
                ElementsAre("abba.mp3", "Arzte.mp3", "\xC3\x84rzte.mp3", "\xC4rzte2.mp3",
                            "Oasis.mp3", "\xC3\x93lafur.mp3", "Zappa.mp3"));
}

// ---------------------------------------------------------------------------------------------
// Sub-folders

// A music folder as hosts keep one: artists and albums in folders, a hidden folder, a link back
// up (a loop), and two links to the same folder outside.
class SubfolderTest : public AddFilesTest {
protected:
    // "up" links back to the music folder, forming a loop, while a-link and z-link both lead to
    // elsewhere. .cache is hidden and Empty holds nothing.
    void SetUp() override {
        Song("music/top.mp3", "Top");
        MakeFolder(dir / "music/Live");
        Song("music/Live/b.mp3", "Bee");
        MakeFolder(dir / "music/Live/Encore");
        Song("music/Live/Encore/c.mp3", "Sea");
        ASSERT_EQ(::symlink("../..", (dir / "music/Live/Encore/up").c_str()), 0);
        MakeFolder(dir / "music/studio");
        Song("music/studio/d.mp3", "Dee");
        Song("music/studio/notes.txt");
        MakeFolder(dir / "music/.cache");
        Song("music/.cache/hidden.mp3");
        MakeFolder(dir / "music/Empty");
        MakeFolder(dir / "elsewhere");
        Song("elsewhere/real.mp3", "Real");
        ASSERT_EQ(::symlink("../elsewhere", (dir / "music/a-link").c_str()), 0);
        ASSERT_EQ(::symlink("../elsewhere", (dir / "music/z-link").c_str()), 0);
    }
};

TEST_F(SubfolderTest, EverySongOnceFolderByFolderFollowingLinksOnce) {
    const FolderTreeSongs found = ListSongFilesWithSubfolders(dir / "music");
    // Folders are walked depth first, in case-insensitive name order, with each folder's own songs
    // coming before its sub-folders. z-link adds nothing because a-link already visited the same
    // folder, and .cache is skipped.
    EXPECT_THAT(found.songFiles, ElementsAre("top.mp3", "a-link/real.mp3", "Live/b.mp3",
                                             "Live/Encore/c.mp3", "studio/d.mp3"));
    // music, a-link, Empty, Live, Live/Encore, studio; the loop and the second link add none.
    EXPECT_EQ(found.folders, 6);
    EXPECT_FALSE(found.cutShort);
    EXPECT_EQ(FoundSongsText(found), "5 songs in 6 folders");
    // Without sub-folders the folder lists what it always listed.
    EXPECT_THAT(ListSongFiles(dir / "music"), ElementsAre("top.mp3"));
    // A link that is the folder itself leads nowhere new.
    EXPECT_THAT(ListSongFilesWithSubfolders(dir / "music/Live/Encore/up/").songFiles,
                ElementsAre("top.mp3", "a-link/real.mp3", "Live/b.mp3", "Live/Encore/c.mp3",
                            "studio/d.mp3"));
}

TEST_F(SubfolderTest, SearchStopsAtItsMostFoldersAndSaysSo) {
    // With a limit of 3 folders only music, a-link and Empty are visited, so the Live and studio
    // songs are missed and cutShort is set.
    const FolderTreeSongs found = ListSongFilesWithSubfolders(dir / "music", 3);
    EXPECT_THAT(found.songFiles, ElementsAre("top.mp3", "a-link/real.mp3"));
    EXPECT_EQ(found.folders, 3);
    EXPECT_TRUE(found.cutShort);
    EXPECT_EQ(FoundSongsText(found), "2 songs in 3 folders; the search stopped after 3 folders");
    // A missing root throws instead of returning an empty result.
    EXPECT_THROW(ListSongFilesWithSubfolders(dir / "missing"), IoError);
}

TEST(FoundSongsText, CountsInWords) {
    // Builds a result holding the given number of copies of one song name.
    const auto text = [](std::size_t songs, int folders, int unreadable) {
        FolderTreeSongs found;
        found.songFiles.assign(songs, "a.mp3");
        found.folders = folders;
        found.unreadable = unreadable;
        return FoundSongsText(found);
    };
    // Zero songs reads "No songs". Song and folder take singular or plural forms, and the
    // unreadable part appears only when the count is not zero.
    EXPECT_EQ(text(0, 1, 0), "No songs in 1 folder");
    EXPECT_EQ(text(1, 1, 0), "1 song in 1 folder");
    EXPECT_EQ(text(0, 4, 1), "No songs in 4 folders; 1 folder could not be read");
    EXPECT_EQ(text(12, 3, 2), "12 songs in 3 folders; 2 folders could not be read");
}

TEST_F(SubfolderTest, LoadDirectoryWithSubfoldersLoadsTheWholeTree) {
    LoadEarlierSongs();
    // Included walks the whole tree, and the trailing slash is kept in the remembered folder.
    library.LoadDirectory(dir / "music/", Library::Subfolders::Included);
    EXPECT_THAT(FileNames(library.AllSongs()),
                ElementsAre(dir / "music/top.mp3", dir / "music/a-link/real.mp3",
                            dir / "music/Live/b.mp3", dir / "music/Live/Encore/c.mp3",
                            dir / "music/studio/d.mp3"));
    EXPECT_EQ(settings.LastMP3FileDirectoryUsed, dir / "music/");
    EXPECT_EQ(library.QueueList().Count(), 0);

    // An empty tree is refused like an empty folder, and nothing changes.
    try {
        // An empty tree is refused with the same message as an empty folder, and the five loaded
        // songs stay.
        library.LoadDirectory(dir / "music/Empty", Library::Subfolders::Included);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "No songs to add in this directory");
    }
    EXPECT_EQ(library.AllSongs().Count(), 5);
}

} // namespace
} // namespace zephorn
