/*
 * Tests for the start screen's pure rules and for its actions on a wired Jukebox. HoverOver maps
 * each screen part to an info text plus the parts to light and the parts to reset.
 * ShowStartScreenAtStart decides from three inputs: whether the screen was already shown, whether
 * a playlist was named, and the DoNotShowSplashScreen setting. CaptionMarquee rotates its caption.
 * StartScreenChoiceTest builds a Jukebox over a temporary folder with fake media, and starts its
 * log and reads its settings before each test. Its tests then drive OpenRecentPlaylist and
 * SetDoNotShowStartScreen and check the song list, the log and the settings file.
 */
#include "core/jukebox/StartScreen.h"

#include "base/Errors.h"
#include "base/ProgressSink.h"
#include "core/jukebox/Jukebox.h"
#include "core/library/Library.h"
#include "core/library/Playlist.h"
#include "core/playback/FakeMedia.h"
#include "support/PlaybackFixture.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::ReadBytes;
using testing::RecordingStatus;
using testing::TempFolder;
using testing::WriteBytes;
using testing::WriteSong;
using Part = StartScreenPart;

TEST(StartScreenHoverTest, EachPartHasItsTextAndColours) {
    const std::vector<Part> options = {Part::NewPlaylist, Part::OpenPlaylist, Part::AddFiles,
                                       Part::OpenDirectory, Part::OpenRecent};
    // Returns every option except the given one, in the fixed order of options. A hovered option
    // is lit and the others are reset to plain.
    const auto othersThan = [&](Part part) {
        std::vector<Part> others;
        for (const Part option : options) {
            if (option != part) {
                others.push_back(option);
            }
        }
        return others;
    };
    // An absent info means HoverOver yields no text for that part. lit and plain are compared as
    // vectors, so their order matters as well as their contents.
    const struct {
        Part part;
        std::optional<std::string_view> info;
        std::vector<Part> lit;
        std::vector<Part> plain;
    } cases[] = {
        {Part::Background,
         "Welcome to Zephorn 3.0. Before you start, you will need to select a playlist of songs. "
         "Please select one of the options listed...",
         {},
         {Part::Close}},
        {Part::Panel, std::nullopt, {}, options},
        {Part::NewPlaylist,
         "Opens Zephorn with a blank playlist. Songs can easily be added later on...",
         {Part::NewPlaylist},
         othersThan(Part::NewPlaylist)},
        // The others keep their colours: coming from "New Playlist" leaves it lit.
        {Part::OpenPlaylist,
         "Open an Existing M3U Playlist from hard drive or CD-ROM...",
         {Part::OpenPlaylist},
         {}},
        {Part::AddFiles,
         "Make a Playlist by adding MP3 files. Simply choose the files you want in the playlist...",
         {Part::AddFiles},
         othersThan(Part::AddFiles)},
        {Part::OpenDirectory,
         "Add an entire directory of MP3 files to make a new playlist. This is a very simple way "
         "of getting started...",
         {Part::OpenDirectory},
         othersThan(Part::OpenDirectory)},
        {Part::OpenRecent,
         "Opens the playlist that was most recently used by Zephorn. Quick and Easy.",
         {Part::OpenRecent},
         othersThan(Part::OpenRecent)},
        {Part::Close, std::nullopt, {Part::Close}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.part));
        // Each part is checked on its own, with no earlier hover, so the cases do not depend on
        // one another.
        const StartScreenHover hover = HoverOver(c.part);
        EXPECT_EQ(hover.info, c.info);
        EXPECT_EQ(hover.lit, c.lit);
        EXPECT_EQ(hover.plain, c.plain);
    }
}

TEST(StartScreenRulesTest, ShowsItselfOnceWithoutAPlaylistUnlessSwitchedOff) {
    Settings settings;
    settings.loadDefaults();
    Settings off = settings;
    off.DoNotShowSplashScreen = true;
    // Only this combination shows the screen: not yet shown, no playlist named, and the default
    // setting not switched off.
    EXPECT_TRUE(ShowStartScreenAtStart(false, false, settings));
    EXPECT_FALSE(ShowStartScreenAtStart(true, false, settings)); // already shown this run
    EXPECT_FALSE(ShowStartScreenAtStart(false, true, settings)); // a playlist was named
    EXPECT_FALSE(ShowStartScreenAtStart(false, false, off));     // the host switched it off
    // A named playlist and the switch both block the screen; either one alone is enough.
    EXPECT_FALSE(ShowStartScreenAtStart(false, true, off));
}

TEST(StartScreenRulesTest, TheMarqueeRotatesByOneCharacter) {
    CaptionMarquee marquee;
    // The caption is the text followed by 15 blanks, so a gap passes before the text comes round
    // again.
    const std::string start = "Welcome to Zephorn 3.0" + std::string(15, ' ');
    EXPECT_EQ(marquee.Text(), start);
    // Each Tick moves the first character to the end.
    marquee.Tick();
    EXPECT_EQ(marquee.Text(), "elcome to Zephorn 3.0" + std::string(15, ' ') + "W");
    // One tick above plus size minus one here makes size ticks in all. For a caption of 37
    // characters, the 37th tick brings the text back to the start.
    for (std::size_t i = 1; i < start.size(); ++i) {
        marquee.Tick();
    }
    EXPECT_EQ(marquee.Text(), start); // a whole turn
    marquee.Tick();
    // Restart returns the text to its start from any position, here one tick past a full turn.
    marquee.Restart();
    EXPECT_EQ(marquee.Text(), start);
}

class StartScreenChoiceTest : public ::testing::Test {
protected:
    // The log must be started and the settings read before the tests open playlists or write
    // settings.
    StartScreenChoiceTest() {
        jukebox.StartLog();
        jukebox.ReadSettings();
    }
    // Collects the displayed texts of the library's songs in name order.
    std::vector<std::string> Songs() {
        std::vector<std::string> texts;
        for (int i = 0; i < jukebox.Songs().SongsByName().Count(); ++i) {
            texts.push_back(jukebox.Songs().SongsByName().Strings(i));
        }
        return texts;
    }

    TempFolder dir;
    FakeMedia media;
    NoProgress progress;
    RecordingStatus status;
    Jukebox jukebox{ProgramFiles::In(dir.Path() + "/"), "", JukeboxPorts{media, progress, status}};
};

TEST_F(StartScreenChoiceTest, OpenRecentLoadsTheRecentPlaylist) {
    // A fresh temporary folder holds no recent playlist file.
    EXPECT_FALSE(RecentPlaylistAvailable(jukebox));
    const std::string song = dir / "Artist - Song.mp3";
    WriteSong(song);
    // The recent file holds an absolute path with a CRLF line ending.
    WriteBytes(jukebox.Files().recentPlaylist, song + "\r\n");
    EXPECT_TRUE(RecentPlaylistAvailable(jukebox));
    OpenRecentPlaylist(jukebox);
    EXPECT_THAT(Songs(), ElementsAre("Artist - Song"));
}

// Songs of a playlist with relative lines, loaded from the command line: the next run finds them
// in "recent.m3u", wherever it starts.
TEST_F(StartScreenChoiceTest, OpenRecentFindsTheSongsOfARelativePlaylist) {
    std::filesystem::create_directories(dir / "music/sub");
    WriteSong(dir / "music/sub/Artist - Near.mp3");
    WriteSong(dir / "music/Artist - Here.mp3");
    WriteBytes(dir / "music/party.m3u", "Artist - Here.mp3\r\nsub/Artist - Near.mp3\r\n");
    // The playlist's relative lines resolve against its own folder. The recent file saved
    // afterwards holds absolute paths, so it no longer depends on the working folder.
    jukebox.Songs().LoadCommandLinePlaylist(EnterPlaylistFolder(dir / "music/party.m3u"));
    ASSERT_EQ(Songs().size(), 2u);
    jukebox.SaveRecentPlaylist();
    EXPECT_EQ(ReadBytes(jukebox.Files().recentPlaylist),
              dir / "music/Artist - Here.mp3\r\n" + dir / "music/sub/Artist - Near.mp3\r\n");

    // Moving to the root makes any relative path resolve elsewhere. The second Jukebox can then
    // find the songs only through the absolute paths in the recent file.
    ASSERT_EQ(::chdir("/"), 0);
    // A second Jukebox over the same program files stands for the next run.
    Jukebox next{ProgramFiles::In(dir.Path() + "/"), "", JukeboxPorts{media, progress, status}};
    next.ReadSettings();
    OpenRecentPlaylist(next);
    EXPECT_EQ(next.Songs().SongsByName().Count(), 2);
}

// Gone, unreadable or without a song: the host reads the one message, the log the reason, and
// the songs listed stay.
TEST_F(StartScreenChoiceTest, AFailedOpenRecentLogsWhyAndKeepsTheSongs) {
    const std::string song = dir / "Kept - Song.mp3";
    WriteSong(song);
    // This song must survive every failed open below.
    jukebox.Songs().AddFiles({song});
    const std::string& recent = jukebox.Files().recentPlaylist;
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"missing", [&] { std::filesystem::remove(recent); }, "Cannot open file " + recent},
        {"a folder", [&] { std::filesystem::create_directory(recent); },
         "Cannot open file " + recent},
        {"no songs",
         [&] {
             // The file then exists but names only a song that does not exist, so the open finds
             // no songs.
             std::filesystem::remove(recent);
             WriteBytes(recent, dir / "gone.mp3\r\n");
         },
         "No songs could be loaded from " + recent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // Every case must throw Error with the same host message; only the logged reason differs
        // from case to case.
        try {
            OpenRecentPlaylist(jukebox);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Recent Playlist File not found.");
        }
        EXPECT_THAT(ReadBytes(jukebox.Log().Path()), HasSubstr(" - Open Recent - " + c.reason));
        EXPECT_THAT(Songs(), ElementsAre("Kept - Song"));
        // remove_all deletes either a file or the folder left by the "a folder" case, so each case
        // starts with nothing at that path.
        std::filesystem::remove_all(recent);
    }
}

TEST_F(StartScreenChoiceTest, DoNotShowIsWrittenAtOnce) {
    // The setting is written to the settings file at once, not only kept in memory.
    SetDoNotShowStartScreen(jukebox, true);
    EXPECT_TRUE(jukebox.Options().DoNotShowSplashScreen);
    Settings read;
    jukebox.OptionsFile().readFromFile(read);
    EXPECT_TRUE(read.DoNotShowSplashScreen);
    SetDoNotShowStartScreen(jukebox, false);
    // The same Settings object is reused, so the false value must come from the file just written.
    jukebox.OptionsFile().readFromFile(read);
    EXPECT_FALSE(read.DoNotShowSplashScreen);
}

TEST(StartScreenSettingTest, ASettingThatCannotBeWrittenStaysAsItWas) {
    TempFolder dir;
    FakeMedia media;
    NoProgress progress;
    RecordingStatus status;
    // The program folder does not exist, so writing the settings file fails.
    Jukebox jukebox{ProgramFiles::In(dir / "no/such/folder/"), "",
                    JukeboxPorts{media, progress, status}};
    // Defaults are loaded so that DoNotShowSplashScreen starts false.
    jukebox.Options().loadDefaults();
    EXPECT_THROW(SetDoNotShowStartScreen(jukebox, true), IoError);
    // After the failed write the in-memory option keeps its old value.
    EXPECT_FALSE(jukebox.Options().DoNotShowSplashScreen);
}

} // namespace
} // namespace zephorn
