// Adding chosen song files to the library, and replacing it with the song files of a folder.

#include "core/TestDoubles.h"
#include "core/TestFiles.h"
#include "library/FolderSongs.h"
#include "library/Library.h"
#include "library/ProgressSink.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "shell/ErrorLog.h"
#include "shell/Errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::Id3v1;
using ::testing::IsEmpty;
using testing::ReadBytes;
using testing::RecordingProgress;
using testing::TempFolder;
using testing::Texts;
using testing::WriteBytes;
using testing::WriteSong;

// Full paths of the list's entries in list order, for checks on which files were loaded rather
// than on the texts shown.
std::vector<std::string> FileNames(const SongList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) {
        names.push_back(list.Objects(i)->FileName());
    }
    return names;
}

void MakeFolder(const std::string& path) {
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

// A socket: a file that exists but that no one can open for reading.
class Socket {
public:
    explicit Socket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most sizeof(sun_path) - 1 bytes are copied into the zeroed address, so its last byte
        // stays zero and the path stays terminated.
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        // Binding creates a socket entry at the path, a file that exists but cannot be opened for
        // reading; tests assert Bound before relying on it. The destructor closes the descriptor
        // but leaves that entry in the folder.
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~Socket() { ::close(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool Bound() const noexcept { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

class AddFilesTest : public ::testing::Test {
protected:
    // The initializer list relies on declaration order: dir exists before log and settingsFile
    // take paths in it. Library, declared after settings, settingsFile and progress, is built
    // last. The two hooks become counters, so tests can tell a stopped timer from a stopped
    // player.
    AddFilesTest() : log(dir / "zephornlog.txt"), settingsFile(dir / "zephorn.ini", log) {
        settings.loadDefaults();
        library.Callbacks().stopPlaybackTimer = [this] { ++timerStops; };
        library.Callbacks().stopPlayer = [this] { ++playerStops; };
        MakeFolder(dir / "music");
        MakeFolder(dir / "other");
    }

    // A song file under the test folder, tagged "<artist> - <title>" when a title is given.
    std::string Song(const std::string& name, std::string_view title = {},
                     std::string_view artist = "X") {
        const std::string path = dir / name;
        // Without a title no ID3v1 tag is passed, so the library names the song from its file
        // name, as the UnSorted Artists case below shows.
        WriteSong(path, title.empty() ? std::string() : Id3v1(title, artist));
        return path;
    }
    // A library of two songs from the other folder, and a queue of three entries.
    void LoadEarlierSongs() {
        library.AddFiles({Song("other/m.mp3", "Mid"), Song("other/z.mp3", "Zed")});
        for (const char* entry : {"X - Zed", "X - Mid", "X - Zed"}) {
            // Every entry points at LBFilename's first object. Zed is queued twice, so a kept
            // queue shows all three entries.
            library.LBQueue().AddObject(entry, library.LBFilename().Objects(0));
        }
        // Resets the recorder so a test sees only the progress of the load it runs.
        progress = RecordingProgress();
    }
    // The settings file exists only once something wrote it, so its presence tells whether the
    // settings were saved.
    bool SettingsWritten() const { return ::access((dir / "zephorn.ini").c_str(), F_OK) == 0; }

    TempFolder dir;
    ErrorLog log;
    Settings settings;
    SettingsFile settingsFile;
    RecordingProgress progress;
    Library library{settings, settingsFile, progress};
    int timerStops = 0;
    int playerStops = 0;
};

// ---------------------------------------------------------------------------------------------
// AddFiles

TEST_F(AddFilesTest, AddFilesAddsAfterTheLoadedSongsAndClearsNothing) {
    LoadEarlierSongs();
    const std::vector<std::string> chosen = {Song("music/b.mp3", "Bee"), dir / "music/gone.mp3",
                                             Song("music/notes.txt"), Song("music/a.mp3", "Ant")};
    library.AddFiles(chosen);

    // Only Bee and Ant join the backup, in the order chosen; the missing file and the untagged
    // text file yield no song. The backup keeps load order while LBFilename is sorted.
    EXPECT_THAT(Texts(library.LBBackup()), ElementsAre("X - Mid", "X - Zed", "X - Bee", "X - Ant"));
    EXPECT_THAT(Texts(library.LBFilename()),
                ElementsAre("X - Ant", "X - Bee", "X - Mid", "X - Zed"));
    // All four songs share artist X, so the artist list holds it once.
    EXPECT_THAT(Texts(library.lbArtist()), ElementsAre("X"));
    EXPECT_EQ(library.lbAllGenres().Count(), 4);
    EXPECT_EQ(library.Songs().SongCount(), 4); // counting went on from the earlier load
    EXPECT_EQ(library.Songs().LastAddedSong()->FileName(), dir / "music/a.mp3");
    EXPECT_THAT(Texts(library.LBQueue()), ElementsAre("X - Zed", "X - Mid", "X - Zed"));
    EXPECT_EQ(timerStops, 0);
    EXPECT_EQ(playerStops, 0);
    EXPECT_FALSE(SettingsWritten());
    // AddFiles remembers no folder; only LoadDirectory sets it.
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
    progress = RecordingProgress();
    library.AddFiles(second);
    EXPECT_EQ(library.Songs().SongCount(), 60);
    // Progress moves every 20 files, as the 20 and 40 in LoadDirectoryShowsItsProgress show.
    // Counting on from the earlier 40 songs, the first step lands at 60.
    EXPECT_THAT(progress.maxima, ElementsAre(21, 60));
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.front(), 60); // beyond the bar's maximum of 21
}

TEST_F(AddFilesTest, AddFilesWithNothingChosenDoesNothing) {
    LoadEarlierSongs();
    library.AddFiles({});
    EXPECT_EQ(library.LBFilename().Count(), 2);
    // An empty choice returns before any progress caption is set.
    EXPECT_THAT(progress.captions, IsEmpty());
}

TEST_F(AddFilesTest, AddFilesStopsAtAFileThatCannotBeRead) {
    LoadEarlierSongs();
    const Socket socket(dir / "music/socket.mp3");
    ASSERT_TRUE(socket.Bound());
    // The socket stops the load with an IoError after Ant has been added. c.mp3 is never reached,
    // the queue is untouched and the progress window is hidden again.
    EXPECT_THROW(library.AddFiles(
                     {Song("music/a.mp3", "Ant"), dir / "music/socket.mp3", Song("music/c.mp3")}),
                 IoError);
    EXPECT_THAT(Texts(library.LBFilename()), ElementsAre("X - Ant", "X - Mid", "X - Zed"));
    EXPECT_EQ(library.LBQueue().Count(), 3);
    EXPECT_FALSE(progress.shown);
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

    // Listed are names ending in .mp3 in any case that are regular files or links to them,
    // whatever their size. Other extensions, dot names, folders, the FIFO, the socket, a dangling
    // link and a link to a folder are left out, and subfolders are not searched. A trailing
    // separator gives the same list.
    EXPECT_THAT(ListSongFiles(dir / "music"),
                ElementsAre("A.MP3", "B.mp3", "b.mp3", "c.Mp3", "link.mp3", "small.mp3"));
    EXPECT_THAT(ListSongFiles(dir / "music/"),
                ElementsAre("A.MP3", "B.mp3", "b.mp3", "c.Mp3", "link.mp3", "small.mp3"));
    EXPECT_THAT(ListSongFiles(dir / "other"), ElementsAre("real.mp3"));
    EXPECT_THAT(ListSongFiles(dir / "music/sub.mp3"), ElementsAre("inner.mp3"));
}

// As root every folder can be read whatever its permissions, so the folders that cannot be read
// here are those that are missing or are no folder.
TEST_F(AddFilesTest, FolderThatCannotBeListedIsAnError) {
    Song("music/file.mp3");
    // An empty name and a trailing slash after a missing folder fail too. The message names the
    // folder as given, with no system reason after it.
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
    const std::pair<std::string, std::string> cases[] = {
        {"/music", "/music/a.mp3"}, {"/music/", "/music/a.mp3"}, {"/", "/a.mp3"}, {"", "/a.mp3"},
        {"music", "music/a.mp3"},
    };
    for (const auto& [folder, path] : cases) {
        EXPECT_EQ(SongPathIn(folder, "a.mp3"), path) << folder;
    }
}

TEST_F(AddFilesTest, DialogDecisions) {
    // Only an empty list is refused; one name is enough, however small its file.
    EXPECT_EQ(CheckFolderHasSongs({}),
              std::optional<std::string_view>("No songs to add in this directory"));
    EXPECT_EQ(CheckFolderHasSongs({"tiny.mp3"}), std::nullopt);

    Song("music/file.mp3");
    // An empty remembered folder passes, as does any existing folder with or without its
    // separator, the root included. A missing path, a file or a drive-letter path fails.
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

    library.LoadDirectory(dir / "music");

    // Only the three regular .mp3 files at the top remain, in name order ignoring case. small.mp3
    // is listed but yields no song, the folder x.mp3 and the FIFO are not listed, and deeper.mp3
    // is never looked for. The earlier Mid and Zed are gone.
    EXPECT_THAT(FileNames(library.LBBackup()), ElementsAre(dir / "music/A.MP3", dir / "music/b.mp3",
                                                           dir / "music/Queen - Innuendo.Mp3"));
    EXPECT_THAT(Texts(library.LBFilename()),
                ElementsAre("Band - Bee", "Queen - Innuendo.Mp3", "UnSorted Artists - A.MP3"));
    EXPECT_THAT(Texts(library.lbArtist()), ElementsAre("Band", "Queen", "UnSorted Artists"));
    EXPECT_EQ(library.lbAllGenres().Count(), 3);
    EXPECT_EQ(library.lbTitle().Count(), 0);
    EXPECT_EQ(library.Songs().SongCount(), 3); // counted from 0 again
    EXPECT_FALSE(progress.shown);
}

TEST_F(AddFilesTest, LoadDirectoryClearsTheWholeQueueAndStopsTheTimerOnly) {
    LoadEarlierSongs();
    Song("music/a.mp3", "Ant");
    library.LoadDirectory(dir / "music");
    EXPECT_EQ(library.LBQueue().Count(), 0);
    EXPECT_EQ(timerStops, 1);
    EXPECT_EQ(playerStops, 0); // what plays plays on
}

TEST_F(AddFilesTest, LoadDirectoryRemembersTheFolderAndWritesTheSettings) {
    Song("music/a.mp3", "Ant");
    for (const std::string& folder : {dir / "music", dir / "music/"}) {
        SCOPED_TRACE(folder);
        library.LoadDirectory(folder);
        // The folder is stored exactly as given, trailing separator included, and saved to the
        // settings file at once. The second load replaces the library, so the backup holds a.mp3
        // only once.
        EXPECT_EQ(settings.LastMP3FileDirectoryUsed, folder);
        EXPECT_NE(ReadBytes(dir / "zephorn.ini")
                      .find("Last MP3 File Directory Used = " + folder + "\r\n"),
                  std::string::npos);
        EXPECT_THAT(FileNames(library.LBBackup()), ElementsAre(dir / "music/a.mp3"));
    }
}

TEST_F(AddFilesTest, LoadDirectoryShowsItsProgress) {
    for (int i = 0; i < 45; ++i) {
        Song("music/s" + std::to_string(100 + i) + ".mp3");
    }
    WriteBytes(dir / "music/small.mp3", "x"); // in the file list, so counted, but no song
    library.LoadDirectory(dir / "music");
    EXPECT_THAT(progress.captions, ElementsAre("Loading Directory...", "Preparing Playlist..."));
    // 46 files are listed (45 songs and small.mp3), so the first maximum is 47, one more than the
    // list; the second is the 45 songs. Positions step every 20 listed files, and the playlist
    // pass ends at 44, the last zero-based index of 45.
    EXPECT_THAT(progress.maxima, ElementsAre(47, 45));
    EXPECT_THAT(std::vector<int>(progress.positions.begin(), progress.positions.begin() + 2),
                ElementsAre(20, 40));
    EXPECT_EQ(progress.positions.back(), 44);
    EXPECT_FALSE(progress.shown);
}

TEST_F(AddFilesTest, LoadDirectoryOfFilesThatAreNoSongsEmptiesTheLibrary) {
    LoadEarlierSongs();
    WriteBytes(dir / "music/small.mp3", std::string(128, 'x'));
    // small.mp3 is a listed song file, so the load is not refused even though it yields no song.
    // The library ends empty and the folder is remembered.
    library.LoadDirectory(dir / "music");
    EXPECT_EQ(library.LBFilename().Count(), 0);
    EXPECT_EQ(library.LBBackup().Count(), 0);
    EXPECT_EQ(library.LBQueue().Count(), 0);
    EXPECT_EQ(settings.LastMP3FileDirectoryUsed, dir / "music");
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
    LoadEarlierSongs();
    // A value the refused loads must not overwrite.
    settings.LastMP3FileDirectoryUsed = "/earlier";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        try {
            library.LoadDirectory(c.folder);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // Each case checks that nothing changed, so a later case also proves the earlier refusals
        // left no trace.
        EXPECT_THAT(Texts(library.LBFilename()), ElementsAre("X - Mid", "X - Zed"));
        EXPECT_EQ(library.LBQueue().Count(), 3);
        EXPECT_EQ(timerStops, 0);
        EXPECT_EQ(settings.LastMP3FileDirectoryUsed, "/earlier");
        EXPECT_FALSE(SettingsWritten());
        EXPECT_THAT(progress.captions, IsEmpty());
    }
}

TEST_F(AddFilesTest, LoadDirectoryWhoseSettingsCannotBeWrittenKeepsTheLibrary) {
    const ErrorLog otherLog(dir / "log.txt");
    const SettingsFile unwritable(dir / "no/such/folder/zephorn.ini", otherLog);
    // A second library over the same settings and progress, but with a settings file in a missing
    // folder.
    Library other(settings, unwritable, progress);
    other.AddFiles({Song("other/m.mp3", "Mid")});
    Song("music/a.mp3", "Ant");
    // The failed settings write throws before the library is replaced. Mid stays in place and the
    // progress window is hidden.
    EXPECT_THROW(other.LoadDirectory(dir / "music"), IoError);
    EXPECT_THAT(Texts(other.LBFilename()), ElementsAre("X - Mid"));
    EXPECT_FALSE(progress.shown);
}

TEST_F(AddFilesTest, LoadDirectoryStopsAtASongFileThatCannotBeRead) {
    LoadEarlierSongs();
    Song("music/a.mp3", "Ant");
    Song("music/c.mp3", "Cat");
    // Listed as a regular file, then replaced by a socket before the load reads it: the same
    // as a song file that exists but cannot be opened.
    Song("music/b.mp3", "Bee");
    ASSERT_THAT(ListSongFiles(dir / "music"), ElementsAre("a.mp3", "b.mp3", "c.mp3"));
    Library::Hooks& hooks = library.Callbacks();
    std::unique_ptr<Socket> socket;
    // The timer hook runs after the folder is listed and before its files are read, so it swaps
    // b.mp3 for a socket mid-load.
    hooks.stopPlaybackTimer = [&] {
        std::remove((dir / "music/b.mp3").c_str());
        socket = std::make_unique<Socket>(dir / "music/b.mp3");
    };
    EXPECT_THROW(library.LoadDirectory(dir / "music"), IoError);
    ASSERT_TRUE(socket && socket->Bound());
    // Mid and Zed are already gone because the replacement had begun; c.mp3, after the socket, is
    // never read.
    EXPECT_THAT(Texts(library.LBFilename()), ElementsAre("X - Ant")); // songs before it stay
    EXPECT_FALSE(progress.shown);
}

} // namespace
} // namespace zephorn
