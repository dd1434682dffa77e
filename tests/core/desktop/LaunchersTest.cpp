/*
 * Tests the desktop launchers against a FakeDesktop whose recorded addresses, documents and
 * started programs the tests check. The home page writes a shortcut file and then opens the
 * address, or opens the help page when no address is given. The help page is sought in two places,
 * and the sound mixer is the first known one on the PATH. The HTML playlist export writes a page
 * and then opens it. Failures arrive as exceptions whose text is matched. HtmlExportTest gives
 * each test its own folder, log, settings file and empty library.
 */
#include "core/desktop/Launchers.h"

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "core/desktop/HtmlExport.h"
#include "core/library/Library.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "support/FakeDesktop.h"
#include "support/FileLimits.h"
#include "support/TestDoubles.h"
#include "support/TestFiles.h"

#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::FakeDesktop;
using testing::FileSizeLimit;
using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Runs body and returns the message of any Error it throws, or "(no error)". Other exception types
// pass on to the test and fail it.
std::string ErrorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// The exact text expected of the shortcut, fifteen CR LF lines with the empty ones counted; the
// Modified value is compared only as given.
constexpr const char* kShortcut = "[DEFAULT]\r\n"
                                  "BASEURL=https://zephorn.example.org/\r\n"
                                  "\r\n"
                                  "[DOC#9#10]\r\n"
                                  "BASEURL=https://zephorn.example.org/title.htm\r\n"
                                  "\r\n"
                                  "[DOC#9#11#12]\r\n"
                                  "BASEURL=https://zephorn.example.org/left.htm\r\n"
                                  "\r\n"
                                  "[DOC#9#11#13]\r\n"
                                  "BASEURL=https://zephorn.example.org/main.shtml\r\n"
                                  "\r\n"
                                  "[InternetShortcut]\r\n"
                                  "URL=https://zephorn.example.org/\r\n"
                                  "Modified=40BC4F45B1A1BF01A2\r\n";

TEST(HomePageTest, TheShortcutHasItsFifteenLines) {
    EXPECT_EQ(HomePageShortcut("https://zephorn.example.org/"), kShortcut);
    EXPECT_EQ(HomePageShortcut("https://zephorn.example.org"), kShortcut); // the root's "/" added
}

// Each click writes the shortcut anew, the same every time, and opens the address itself.
TEST(HomePageTest, WritesTheShortcutAndOpensTheAddress) {
    // The file first holds "old", so the test shows the shortcut is replaced rather than kept or
    // appended to. Two clicks show the content does not change from one write to the next.
    TempFolder dir;
    FakeDesktop desktop;
    const std::string shortcut = dir / "temp.url";
    WriteBytes(shortcut, "old");
    for (int click = 0; click < 2; ++click) {
        OpenHomePage(desktop, "https://zephorn.example.org/", shortcut, {});
        EXPECT_EQ(ReadBytes(shortcut), kShortcut);
    }
    EXPECT_THAT(desktop.addresses,
                ElementsAre("https://zephorn.example.org/", "https://zephorn.example.org/"));
    EXPECT_TRUE(desktop.documents.empty());
}

TEST(HomePageTest, AShortcutThatCannotBeWrittenOpensNothing) {
    TempFolder dir;
    FakeDesktop desktop;
    // The shortcut's folder does not exist, so the write fails. The error names the path, and the
    // empty address list shows that the failed write stops the address from opening.
    EXPECT_THAT(ErrorOf([&] {
                    OpenHomePage(desktop, "https://zephorn.example.org/",
                                 dir / "no/such/folder/temp.url", {});
                }),
                HasSubstr("no/such/folder/temp.url"));
    EXPECT_TRUE(desktop.addresses.empty());
}

// Built without an address: the help page is the home page; no shortcut is written.
TEST(HomePageTest, WithoutAnAddressTheHelpPageOpens) {
    TempFolder dir;
    FakeDesktop desktop;
    const std::string help = dir / "help.html";
    WriteBytes(help, "<html></html>");
    // The last argument lists the help-page places, here one that exists. Each document is
    // recorded as its path with the topic "IDH_Intro".
    OpenHomePage(desktop, "", dir / "temp.url", {help});
    EXPECT_THAT(desktop.documents, ElementsAre(std::pair{help, std::string("IDH_Intro")}));
    // Opening the help page must leave the file's content in place.
    EXPECT_FALSE(testing::ReadBytes(help).empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "temp.url"));
}

// The help page beside the built program, or in an install's share folder; a missing page names
// every place looked at.
TEST(HelpPageTest, FoundBesideTheProgramOrInstalledElseNamed) {
    TempFolder dir;
    const std::string bin = dir / "bin";
    std::filesystem::create_directories(bin + "/help");
    std::filesystem::create_directories(dir / "share/zephorn/help");
    // The places come from the program's folder: its help subfolder first, then share/zephorn/help
    // beside its parent folder.
    const std::vector<std::string> places = HelpPagePlaces(bin);
    ASSERT_THAT(places, ElementsAre(bin + "/help/zephorn-help.html",
                                    dir / "share/zephorn/help/zephorn-help.html"));

    FakeDesktop desktop;
    // With neither file present, the message names both places in their order.
    EXPECT_EQ(ErrorOf([&] { OpenHelp(desktop, places); }),
              "The help page was not found. Looked for " + places[0] + " and " + places[1] + ".");
    WriteBytes(places[1], "installed");
    OpenHelp(desktop, places);
    WriteBytes(places[0], "built");
    OpenHelp(desktop, places);
    // The installed copy opens while it is the only one. Once the built copy exists it is chosen
    // first.
    EXPECT_THAT(desktop.documents, ElementsAre(std::pair{places[1], std::string("IDH_Intro")},
                                               std::pair{places[0], std::string("IDH_Intro")}));
    // A folder of that name is no page.
    std::filesystem::remove(places[0]);
    std::filesystem::create_directories(places[0]);
    // With the second file gone, the error returns even though something exists at places[0].
    std::filesystem::remove(places[1]);
    EXPECT_THAT(ErrorOf([&] { OpenHelp(desktop, places); }), HasSubstr("was not found"));
}

// Each case sets which programs are installed. Exactly one program must start: the earliest found
// in the known order, with that program's own fixed arguments, such as "--tab=3" in the first
// case.
TEST(MixerTest, TheFirstMixerOnThePathStartsWithItsArguments) {
    const struct {
        std::set<std::string> installed;
        std::string started;
        std::vector<std::string> arguments;
    } cases[] = {
        {{"pavucontrol", "pwvucontrol"}, "/usr/bin/pavucontrol", {"--tab=3"}},
        {{"pwvucontrol", "gnome-control-center"}, "/usr/bin/pwvucontrol", {}},
        {{"gnome-control-center"}, "/usr/bin/gnome-control-center", {"sound"}},
    };
    for (const auto& c : cases) {
        FakeDesktop desktop;
        desktop.installed = c.installed;
        ShowMixer(desktop);
        ASSERT_EQ(desktop.started.size(), 1u);
        EXPECT_EQ(desktop.started[0].first, c.started);
        EXPECT_EQ(desktop.started[0].second, c.arguments);
    }
}

TEST(MixerTest, NoMixerInstalledNamesTheList) {
    FakeDesktop desktop;
    // Every known mixer is looked up before the error, and the message lists them in that order.
    EXPECT_EQ(ErrorOf([&] { ShowMixer(desktop); }),
              "No sound mixer was found. Install one of pavucontrol, pavucontrol-qt, pwvucontrol, "
              "mate-volume-control or gnome-control-center (looked for on the PATH).");
    EXPECT_EQ(desktop.looked.size(), KnownMixers().size());
    EXPECT_TRUE(desktop.started.empty());
}

class HtmlExportTest : public ::testing::Test {
protected:
    // log and settingsFile take paths from dir, which is declared first and so built first.
    // library is declared after settings, settingsFile and progress, so all three exist when it is
    // built. loadDefaults and StartErrorLog run once every member exists.
    HtmlExportTest() : log(dir / "zephornlog.txt"), settingsFile(dir / "zephorn.ini", log) {
        settings.loadDefaults();
        log.StartErrorLog();
    }
    // The song file is named after its title and carries an ID3v1 tag with that title and artist.
    // It is added on its own, so the same title reuses one path.
    void AddSong(const std::string& artist, const std::string& title) {
        const std::string path = dir / (title + ".mp3");
        testing::WriteSong(path, testing::Id3v1(title, artist));
        library.AddFiles({path});
    }
    std::string Folder(const std::string& name) {
        const std::string folder = dir / name;
        std::filesystem::create_directories(folder);
        return folder;
    }

    TempFolder dir;
    ErrorLog log;
    Settings settings;
    SettingsFile settingsFile;
    NoProgress progress;
    Library library{settings, settingsFile, progress};
    FakeDesktop desktop;
};

// Written where the host chose, whatever the folder is called, and opened there.
TEST_F(HtmlExportTest, WritesThePageAndOpensIt) {
    AddSong("Queen", "Innuendo");
    // Folder names with '#', '%' and spaces check that the page path is used as given and not read
    // as an address. The document opened is that exact path with an empty topic.
    for (const std::string name : {"plain", "party #1", "100% hits", "a #b %20c"}) {
        SCOPED_TRACE(name);
        const std::string page = Folder(name) + "/playlist.html";
        ExportHtmlPlaylist(library, page, desktop, log);
        const std::string text = ReadBytes(page);
        EXPECT_THAT(text, HasSubstr("<li>Innuendo</I></li>"));
        EXPECT_THAT(text, HasSubstr("A total of 1 titles, by 1 Artists in this Playlist.\r\n"));
        EXPECT_EQ(desktop.documents.back(), (std::pair{page, std::string()}));
    }
}

TEST_F(HtmlExportTest, AnEmptyPlaylistIsAPageToo) {
    const std::string page = dir / "empty.txt"; // "Plain Text" still writes the page
    ExportHtmlPlaylist(library, page, desktop, log);
    // An empty library still gives a page, with the no-songs text and zero counts.
    EXPECT_THAT(ReadBytes(page), HasSubstr("There are no songs in this Playlist..."));
    EXPECT_THAT(ReadBytes(page), HasSubstr("A total of 0 titles, by 0 Artists"));
}

// A target that cannot be written: the error names it and says why; nothing is opened.
TEST_F(HtmlExportTest, AnUnwritableTargetIsNamedAndNothingOpens) {
    AddSong("Queen", "Innuendo");
    const std::string file = dir / "a file";
    WriteBytes(file, "not a folder");
    const std::vector<std::string> targets = {
        file + "/playlist.html",       // its folder is a file
        dir / "no/such/playlist.html", // its folder is not there
        "/proc/zephorn-playlist.html", // a file system that takes no new files
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        // Each target must throw an IoError whose text holds the target; finishing without an
        // error fails the case.
        try {
            ExportHtmlPlaylist(library, target, desktop, log);
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_THAT(e.what(), HasSubstr(target));
        }
    }
    // A folder in place of the page: the write cannot replace it.
    const std::string folderTarget = Folder("taken.html");
    EXPECT_THROW(ExportHtmlPlaylist(library, folderTarget, desktop, log), IoError);
    // The failed export leaves the folder where it was.
    EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
    // No failed export opened anything.
    EXPECT_TRUE(desktop.documents.empty());
}

// A page that fails part way (the disk fills up) leaves the page of the last export whole.
TEST_F(HtmlExportTest, AFailedExportLeavesTheOldPageWhole) {
    AddSong("Queen", "Innuendo");
    const std::string page = dir / "playlist.html";
    // This first, successful export sets the old page and the one document that should ever be
    // opened.
    ExportHtmlPlaylist(library, page, desktop, log);
    const std::string old = ReadBytes(page);
    for (int i = 0; i < 100; ++i) {
        AddSong("Artist " + std::to_string(i), "Song number " + std::to_string(i));
    }
    std::string error;
    {
        // While limit lives, files written by the process are capped at 4096 bytes. The 101-song
        // page goes over that and fails with the system's "File too large" text. Ok() must hold,
        // or the limit was never set and the test would prove nothing.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Ok());
        error = ErrorOf([&] { ExportHtmlPlaylist(library, page, desktop, log); });
    }
    EXPECT_EQ(error, "Cannot write file " + page + ": File too large");
    // After the failed export, the page still holds the bytes of the first export.
    EXPECT_EQ(ReadBytes(page), old);
    EXPECT_EQ(desktop.documents.size(), 1u); // the first export only
}

// The page is written but cannot be shown: only the log hears of it.
TEST_F(HtmlExportTest, APageThatCannotBeOpenedIsLogged) {
    AddSong("Queen", "Innuendo");
    // refuse makes the fake desktop fail to open the page. The export must still return normally,
    // and the log gets a line naming the page and ending in CR LF.
    desktop.refuse = true;
    const std::string page = Folder("out #2") + "/list.html";
    ExportHtmlPlaylist(library, page, desktop, log);
    EXPECT_THAT(ReadBytes(page), HasSubstr("Innuendo"));
    EXPECT_THAT(ReadBytes(log.Path()), HasSubstr(" - error opening HTML File " + page + ".\r\n"));
}

} // namespace
} // namespace zephorn
