/*
 * Checks the association of M3U playlists with the program. DesktopExecValue quotes a program path
 * into a desktop entry's Exec value or refuses it, and PlaylistDesktopEntry builds the entry text
 * around it. AssociatePlaylists writes that entry into an applications folder and then runs
 * xdg-mime through a CommandRunner. ProcessRunner runs real programs without a shell and with a
 * time limit. RecordingRunner records the commands instead of running them, so AssociatePlaylists
 * can be checked without changing the desktop's default applications, and its failWith lets a test
 * make the command step fail after the file step.
 */
#include "core/settings/PlaylistAssociation.h"

#include "base/Errors.h"
#include "support/TestFiles.h"

#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Remembers the commands instead of running them; may be told to fail.
class RecordingRunner : public CommandRunner {
public:
    // One recorded call, with the program name kept apart from its argument list.
    struct Command {
        std::string program;
        std::vector<std::string> arguments;
    };
    // Every call, in the order it was made.
    std::vector<Command> commands;
    // Empty means each Run succeeds. Otherwise this text is thrown as an Error.
    std::string failWith;

    // The call is recorded before the throw, so a failing command still appears in commands.
    void Run(const std::string& program, const std::vector<std::string>& arguments) override {
        commands.push_back({program, arguments});
        if (!failWith.empty()) {
            throw Error(failWith);
        }
    }
};

// The path is put in double quotes and followed by %f. A backslash goes before each of " ` $ \,
// and each of those backslashes is doubled again in the file, so a"b becomes a\\"b. A % becomes
// %%. The other shell characters and UTF-8 letters pass through unchanged inside the quotes.
TEST(DesktopExecValue, QuotesThePathByTheDesktopEntryRules) {
    struct Case {
        const char* path;
        const char* exec; // as it stands in the file
    };
    const Case cases[] = {
        {"/usr/bin/zephorn", R"("/usr/bin/zephorn" %f)"},
        {"/opt/My Programs/zephorn", R"("/opt/My Programs/zephorn" %f)"},
        {R"(/opt/a"b/zephorn)", R"("/opt/a\\"b/zephorn" %f)"},
        {"/opt/a`id`/zephorn", R"("/opt/a\\`id\\`/zephorn" %f)"},
        {"/opt/$HOME/zephorn", R"("/opt/\\$HOME/zephorn" %f)"},
        {R"(/opt/a\b/zephorn)", R"("/opt/a\\\\b/zephorn" %f)"},
        {"/opt/100%/%f/zephorn", R"("/opt/100%%/%%f/zephorn" %f)"},
        {"/opt/it's;a=b#c~<>|&*?()/zephorn", R"("/opt/it's;a=b#c~<>|&*?()/zephorn" %f)"},
        {"/home/j\xC3\xBCrgen/zephorn", "\"/home/j\xC3\xBCrgen/zephorn\" %f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopExecValue(c.path), c.exec) << c.path;
    }
}

// Control characters, DEL, bytes that are not valid UTF-8, and the empty path all throw Error.
// Each message names the program's path as the cause.
TEST(DesktopExecValue, RefusesPathsNoDesktopEntryCanHold) {
    const std::string cases[] = {
        "/opt/new\nline/zephorn",
        "/opt/tab\there/zephorn",
        "/opt/cr\rhere/zephorn",
        std::string("/opt/nul\0here/zephorn", 21),
        "/opt/del\x7Fhere/zephorn",
        "/opt/latin1-\xFC/zephorn", // not UTF-8
        "",
    };
    // ADD_FAILURE runs only when no exception was thrown. The catch then checks that the message
    // begins with the expected wording.
    for (const std::string& path : cases) {
        try {
            DesktopExecValue(path);
            ADD_FAILURE() << "accepted " << path;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("Cannot associate M3U files: the program's path"));
        }
    }
}

// The whole entry is compared byte for byte, including the Exec line from DesktopExecValue and
// both playlist MIME types, each followed by ';'.
TEST(PlaylistDesktopEntry, DeclaresTheTypesAndRunsTheProgramWithTheFile) {
    EXPECT_EQ(PlaylistDesktopEntry("/usr/bin/zephorn"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Zephorn\n"
              "Comment=Play this playlist in Zephorn\n"
              "Exec=\"/usr/bin/zephorn\" %f\n"
              "Icon=zephorn\n"
              "Terminal=false\n"
              "NoDisplay=true\n"
              "MimeType=audio/x-mpegurl;audio/mpegurl;\n");
}

class AssociatePlaylistsTest : public ::testing::Test {
protected:
    // Every path under the fixture lives inside this temporary folder, so nothing outside it is
    // written.
    TempFolder home_;
    RecordingRunner runner_;
    // The folder is not created here, so AssociatePlaylists must create it itself.
    std::string applications_ = home_ / "data/applications";
};

// One call returns the entry's path, writes PlaylistDesktopEntry's text there, and runs exactly
// one command: xdg-mime default with the entry's file name and both MIME types.
TEST_F(AssociatePlaylistsTest, WritesTheEntryThenMakesItTheDefaultOpener) {
    const std::string path = AssociatePlaylists("/opt/zephorn", applications_, runner_);
    EXPECT_EQ(path, applications_ + "/zephorn-playlist.desktop");
    EXPECT_EQ(ReadBytes(path), PlaylistDesktopEntry("/opt/zephorn"));
    ASSERT_EQ(runner_.commands.size(), 1u);
    EXPECT_EQ(runner_.commands[0].program, "xdg-mime");
    EXPECT_THAT(runner_.commands[0].arguments, ElementsAre("default", "zephorn-playlist.desktop",
                                                           "audio/x-mpegurl", "audio/mpegurl"));
}

// Running twice gives identical bytes, and a new program path replaces the old entry.
TEST_F(AssociatePlaylistsTest, RunningItTwiceGivesTheSameBytesAndAMovedProgramItsNewPath) {
    const std::string path = AssociatePlaylists("/opt/zephorn", applications_, runner_);
    const std::string once = ReadBytes(path);
    AssociatePlaylists("/opt/zephorn", applications_, runner_);
    EXPECT_EQ(ReadBytes(path), once);
    AssociatePlaylists("/opt/moved/zephorn", applications_, runner_);
    EXPECT_EQ(ReadBytes(path), PlaylistDesktopEntry("/opt/moved/zephorn"));
    // Exactly one file may remain in the folder after three writes, so any temporary file used
    // while writing is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(applications_),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left beside it
}

TEST_F(AssociatePlaylistsTest, ErrorsNameWhatFailedAndRunNothingAfterIt) {
    // The applications folder cannot be made: a file stands where its parent should be.
    WriteBytes(home_ / "data", "a file, not a folder");
    // A file stands where the parent folder should be, so creating the applications folder fails
    // with IoError, and the message names that folder.
    try {
        AssociatePlaylists("/opt/zephorn", applications_, runner_);
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Cannot create folder " + applications_));
    }
    // The entry cannot be written: a folder stands at its name.
    std::filesystem::remove(home_ / "data");
    // Now the folder can be made, but the entry's own name is taken by a directory, so the write
    // step fails with IoError.
    std::filesystem::create_directories(applications_ + "/zephorn-playlist.desktop");
    try {
        AssociatePlaylists("/opt/zephorn", applications_, runner_);
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_THAT(e.what(),
                    HasSubstr("Cannot write file " + applications_ + "/zephorn-playlist.desktop"));
    }
    // A refused path writes nothing.
    std::filesystem::remove_all(applications_);
    // A path containing a line feed is refused before the folder is created and before any command
    // runs.
    EXPECT_THROW(AssociatePlaylists("/opt/a\nb", applications_, runner_), Error);
    EXPECT_FALSE(std::filesystem::exists(applications_));
    EXPECT_TRUE(runner_.commands.empty());
    // A failing command is passed on, its entry written.
    runner_.failWith = "xdg-mime default zephorn-playlist.desktop failed with exit code 4";
    EXPECT_THROW(AssociatePlaylists("/opt/zephorn", applications_, runner_), Error);
    EXPECT_TRUE(std::filesystem::exists(applications_ + "/zephorn-playlist.desktop"));
}

TEST(ProcessRunner, RunsWithoutAShellAndNamesEveryFailure) {
    TempFolder folder;
    ProcessRunner runner(std::chrono::milliseconds(3000));
    // Arguments reach the program as they are: no shell expands or splits them.
    const std::string out = folder / "args";
    // sh receives out as $0 and the remaining arguments as $@. It writes each argument followed by
    // '|', so the blank, $HOME, backticks and * are shown to arrive literally.
    runner.Run("sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "$HOME", "`id`", "*"});
    EXPECT_EQ(ReadBytes(out), "a b|$HOME|`id`|*|");

    // Returns the thrown message, or "no error" when Run returned normally.
    const auto failure = [&](const std::string& program, std::vector<std::string> arguments) {
        try {
            runner.Run(program, arguments);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // A program that cannot be started is reported as "Cannot run" plus its name.
    EXPECT_THAT(failure("zephorn-no-such-program", {}),
                HasSubstr("Cannot run zephorn-no-such-program"));
    // The message joins program and arguments with blanks, adds the exit code, and then adds ": "
    // and the program's error output when there is any. With no error output, the message ends at
    // the code.
    EXPECT_EQ(failure("sh", {"-c", "echo 'no such type' >&2; exit 4"}),
              "sh -c echo 'no such type' >&2; exit 4 failed with exit code 4: no such type");
    EXPECT_EQ(failure("sh", {"-c", "exit 1"}), "sh -c exit 1 failed with exit code 1");

    // A 300 ms limit against a 30 s sleep. The message states the command and the limit.
    ProcessRunner impatient(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    try {
        impatient.Run("sleep", {"30"});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "sleep 30 did not finish within 300 ms");
    }
    // The call returned well before the sleep would have ended, which shows that Run stops waiting
    // at its limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

} // namespace
} // namespace zephorn
