/*
 * Checks SettingsFile's fixed format: 19 "Key = value" lines written with CR LF. They are read
 * back by line position and by column, not by key. Missing files are created with defaults.
 * Corrupt files are logged and rewritten with defaults. Clear-text passwords are hashed and
 * rewritten. kDefaultLines and FullLines build file texts, and ExpectedDefaults, Customised and
 * FullSettings give the Settings those texts should read to. kMissingLine says what each absent
 * line yields. The fixture writes a text to a temporary path and reads it into a Settings that
 * starts from other values, so an unread field shows. The error log is read back without time
 * stamps.
 */
#include "core/settings/SettingsFile.h"

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/FileIo.h"
#include "core/settings/PasswordHash.h"
#include "core/settings/Settings.h"
#include "support/TestFiles.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephorn {

// Readable failure messages for whole-settings comparisons.
static void PrintTo(const Settings& s, std::ostream* os) {
    *os << "{splash " << s.DoNotShowSplashScreen << ", queue " << s.QueueSize << ", dup "
        << s.AllowDuplicates << ", color " << s.HighlightColor << ", qmod "
        << s.AllowQueueModification << ", byArtist " << s.SortByArtist << ", rollover "
        << s.ShowRolloverHelp << ", time " << static_cast<int>(s.TimeView) << ", qdel "
        << s.AllowQueueDeleting << ", qshuffle " << s.AllowQueueShuffle << ", pdel "
        << s.AllowPlaylistDeleting << ", scrollTitles " << s.AllowScrollingTitles
        << ", scrollTaskbar " << s.AllowScrollingInTaskbar << ", scrollMain "
        << s.AllowScrollingInMainWindow << ", search " << static_cast<int>(s.SearchType)
        << ", hash '" << s.PasswordHash << "', playlistDir '" << s.LastPlaylistDirectoryUsed
        << "' (" << s.LastPlaylistDirectoryUsed.size() << "), mp3Dir '"
        << s.LastMP3FileDirectoryUsed << "' (" << s.LastMP3FileDirectoryUsed.size() << "), opened '"
        << s.LastPlaylistOpened << "' (" << s.LastPlaylistOpened.size() << "), protect "
        << s.UsePasswordProtection << ", locked " << s.OptionsLocked << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// One line per stored field. UsePasswordProtection and OptionsLocked have no line.
constexpr std::size_t kLineCount = 19;
// The 32-bit bounds, used to show that the integer fields survive their extremes.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

// The lines of a file holding the defaults, without their line ends.
constexpr std::array<std::string_view, kLineCount> kDefaultLines = {
    "Do Not Show Splash Screen = false", "Queue Size = 10",
    "Allow Duplicates = false",          "Highlight Color = 16711680",
    "Allow Queue Modification = true",   "Sort By Artist = true",
    "Show Rollover Help = true",         "Time View = Time Remaining",
    "Allow Queue Deleting = true",       "Allow Queue Shuffle = true",
    "Allow Playlist Deleting = true",    "Allow Scrolling Titles = true",
    "Allow Scrolling in Taskbar = true", "Allow Scrolling in Main window = false",
    "Search Type = Intelligent",         "Password = ",
    "Last Playlist Directory Used = ",   "Last MP3 File Directory Used = ",
    "Last Playlist Opened = ",
};

using Lines = std::vector<std::string>;

// A modifiable copy of the defaults, so a case can replace single lines.
Lines DefaultLines() {
    return {kDefaultLines.begin(), kDefaultLines.end()};
}

// The line end is added after every line, the last included, as the writer does. An empty end
// joins everything into one line, which the reader treats as corrupt.
std::string Join(const Lines& lines, std::string_view end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) {
        text.append(line).append(end);
    }
    return text;
}

// The defaults file with line `n` (1-based) replaced by `line`.
std::string DefaultsWithLine(std::size_t n, std::string_view line) {
    // at() throws on a line number outside 1 to 19 instead of writing past the vector.
    Lines lines = DefaultLines();
    lines.at(n - 1) = std::string(line);
    return Join(lines);
}

// The defaults file as written for settings whose password hash is `hash`.
std::string DefaultFile(const std::string& hash = {}) {
    return DefaultsWithLine(16, hash.empty() ? "Password = " : "Password = sha256:" + hash);
}

// The default settings, written out field by field.
Settings ExpectedDefaults() {
    // Each default is spelled out, so these checks do not rely on loadDefaults, which has its own
    // test at the end. Protection and lock are false.
    Settings s;
    s.DoNotShowSplashScreen = false;
    s.QueueSize = 10;
    s.AllowDuplicates = false;
    s.HighlightColor = 16711680;
    s.AllowQueueModification = true;
    s.SortByArtist = true;
    s.ShowRolloverHelp = true;
    s.TimeView = TimeDisplay::TimeRemaining;
    s.AllowQueueDeleting = true;
    s.AllowQueueShuffle = true;
    s.AllowPlaylistDeleting = true;
    s.AllowScrollingTitles = true;
    s.AllowScrollingInTaskbar = true;
    s.AllowScrollingInMainWindow = false;
    s.SearchType = SearchMethod::Intelligent;
    s.PasswordHash.clear();
    s.LastPlaylistDirectoryUsed.clear();
    s.LastMP3FileDirectoryUsed.clear();
    s.LastPlaylistOpened.clear();
    s.UsePasswordProtection = false;
    s.OptionsLocked = false;
    return s;
}

// Settings in which every stored field differs from its default.
Settings Customised() {
    // UsePasswordProtection and OptionsLocked are left as a new Settings has them. They are not
    // part of the file.
    Settings s;
    s.DoNotShowSplashScreen = true;
    s.QueueSize = 25;
    s.AllowDuplicates = true;
    s.HighlightColor = 65280;
    s.AllowQueueModification = false;
    s.SortByArtist = false;
    s.ShowRolloverHelp = false;
    s.TimeView = TimeDisplay::TimeElapsed;
    s.AllowQueueDeleting = false;
    s.AllowQueueShuffle = false;
    s.AllowPlaylistDeleting = false;
    s.AllowScrollingTitles = false;
    s.AllowScrollingInTaskbar = false;
    s.AllowScrollingInMainWindow = true;
    s.SearchType = SearchMethod::Whole;
    s.PasswordHash = HashPassword("customised");
    s.LastPlaylistDirectoryUsed = "/home/host/Lists/";
    s.LastMP3FileDirectoryUsed = "/home/host/Music/";
    s.LastPlaylistOpened = "/home/host/Lists/party.m3u";
    return s;
}

// A full file in which every line holds a value that a missing line cannot give: every
// boolean true, "Time Remaining", "Whole", a password and names.
Lines FullLines() {
    return {
        "Do Not Show Splash Screen = true",
        "Queue Size = 25",
        "Allow Duplicates = true",
        "Highlight Color = 65280",
        "Allow Queue Modification = true",
        "Sort By Artist = true",
        "Show Rollover Help = true",
        "Time View = Time Remaining",
        "Allow Queue Deleting = true",
        "Allow Queue Shuffle = true",
        "Allow Playlist Deleting = true",
        "Allow Scrolling Titles = true",
        "Allow Scrolling in Taskbar = true",
        "Allow Scrolling in Main window = true",
        "Search Type = Whole",
        "Password = sha256:" + HashPassword("full"),
        "Last Playlist Directory Used = /lists/",
        "Last MP3 File Directory Used = /music/",
        "Last Playlist Opened = /lists/full.m3u",
    };
}

// What FullLines reads to, field for field.
Settings FullSettings() {
    Settings s;
    s.DoNotShowSplashScreen = true;
    s.QueueSize = 25;
    s.AllowDuplicates = true;
    s.HighlightColor = 65280;
    s.AllowQueueModification = true;
    s.SortByArtist = true;
    s.ShowRolloverHelp = true;
    s.TimeView = TimeDisplay::TimeRemaining;
    s.AllowQueueDeleting = true;
    s.AllowQueueShuffle = true;
    s.AllowPlaylistDeleting = true;
    s.AllowScrollingTitles = true;
    s.AllowScrollingInTaskbar = true;
    s.AllowScrollingInMainWindow = true;
    s.SearchType = SearchMethod::Whole;
    s.PasswordHash = HashPassword("full");
    s.LastPlaylistDirectoryUsed = "/lists/";
    s.LastMP3FileDirectoryUsed = "/music/";
    s.LastPlaylistOpened = "/lists/full.m3u";
    return s;
}

using Edit = void (*)(Settings&);

// What a missing line N (index N - 1) gives. Lines 2 and 4 cannot be missing without the
// file being corrupt.
const std::array<Edit, kLineCount> kMissingLine = {
    [](Settings& s) { s.DoNotShowSplashScreen = false; },
    [](Settings&) {},
    [](Settings& s) { s.AllowDuplicates = false; },
    [](Settings&) {},
    [](Settings& s) { s.AllowQueueModification = false; },
    [](Settings& s) { s.SortByArtist = false; },
    [](Settings& s) { s.ShowRolloverHelp = false; },
    [](Settings& s) { s.TimeView = TimeDisplay::TimeElapsed; },
    [](Settings& s) { s.AllowQueueDeleting = false; },
    [](Settings& s) { s.AllowQueueShuffle = false; },
    [](Settings& s) { s.AllowPlaylistDeleting = false; },
    [](Settings& s) { s.AllowScrollingTitles = false; },
    [](Settings& s) { s.AllowScrollingInTaskbar = false; },
    [](Settings& s) { s.AllowScrollingInMainWindow = false; },
    [](Settings& s) { s.SearchType = SearchMethod::Intelligent; },
    [](Settings& s) { s.PasswordHash.clear(); },
    [](Settings& s) { s.LastPlaylistDirectoryUsed.clear(); },
    [](Settings& s) { s.LastMP3FileDirectoryUsed.clear(); },
    [](Settings& s) { s.LastPlaylistOpened.clear(); },
};

// The boolean lines (1-based) and their fields.
struct BooleanLine {
    // The 1-based position in the file.
    std::size_t line;
    // The exact key text, which also fixes where the value starts on the line.
    std::string_view key;
    // Member pointer, so one loop can set and check any boolean field.
    bool Settings::*field;
};
constexpr std::array<BooleanLine, 11> kBooleanLines = {{
    {1, "Do Not Show Splash Screen", &Settings::DoNotShowSplashScreen},
    {3, "Allow Duplicates", &Settings::AllowDuplicates},
    {5, "Allow Queue Modification", &Settings::AllowQueueModification},
    {6, "Sort By Artist", &Settings::SortByArtist},
    {7, "Show Rollover Help", &Settings::ShowRolloverHelp},
    {9, "Allow Queue Deleting", &Settings::AllowQueueDeleting},
    {10, "Allow Queue Shuffle", &Settings::AllowQueueShuffle},
    {11, "Allow Playlist Deleting", &Settings::AllowPlaylistDeleting},
    {12, "Allow Scrolling Titles", &Settings::AllowScrollingTitles},
    {13, "Allow Scrolling in Taskbar", &Settings::AllowScrollingInTaskbar},
    {14, "Allow Scrolling in Main window", &Settings::AllowScrollingInMainWindow},
}};

// Splits only on CR LF. A final piece without a line end is kept, and empty text gives no lines.
// For example, "a\r\nb" gives {"a", "b"}, and "a\r\n" gives {"a"}.
std::vector<std::string> SplitCrLf(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        lines.emplace_back(text.substr(0, end));
        // With no further CR LF, the remaining text has just been taken as the last line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    }
    return lines;
}

class SettingsFileTest : public ::testing::Test {
protected:
    // A fresh temporary folder for each test, so the log and settings file start absent.
    TempFolder folder_;
    std::string path_ = folder_ / "zephorn.ini";
    std::string logPath_ = folder_ / "zephornlog.txt";
    ErrorLog log_{logPath_};
    // Built from path_ and log_, which must be declared before it.
    SettingsFile file_{path_, log_};

    // Writes `content` as the settings file and reads it into `settings`.
    void ReadContent(std::string_view content, Settings& settings) const {
        // The text goes to disk unchanged, with no line ends added.
        WriteBytes(path_, content);
        file_.readFromFile(settings);
    }
    // The same, starting from `start`.
    Settings Read(std::string_view content, Settings start = Customised()) const {
        // start is taken by value, so the caller's Settings is never touched.
        ReadContent(content, start);
        return start;
    }

    std::string FileText() const { return ReadBytes(path_); }

    // The messages logged so far, without their time stamps.
    std::vector<std::string> Logged() const {
        // No log file means nothing was logged.
        if (!FileExists(logPath_)) {
            return {};
        }
        std::vector<std::string> lines = SplitCrLf(ReadBytes(logPath_));
        std::vector<std::string> messages;
        // The first three log lines are skipped. For each later line, the text after the first " -
        // " is the message, and a line without one is kept whole.
        for (std::size_t i = 3; i < lines.size(); ++i) {
            const std::size_t dash = lines[i].find(" - ");
            messages.push_back(dash == std::string::npos ? lines[i] : lines[i].substr(dash + 3));
        }
        return messages;
    }
    // Deleting the log lets each case in a loop check only its own messages.
    void ForgetLog() const { std::filesystem::remove(logPath_); }

    std::string MissingMessage() const {
        // The exact wording logged when the file is absent, including the trailing source tag.
        return path_ + " file does not exist. Zephorn will create file and continue with defaults "
                       "loaded. - zxOptions.readFromFile";
    }
    std::string CorruptMessage() const {
        // The exact wording logged when the file is corrupt.
        return path_ + " file corrupt or settings are wrong. Zephorn will recreate file and "
                       "continue with defaults loaded. - zxOptions.readFromFile";
    }

    // After reading a corrupt file into `before`: the defaults in memory, except the lock,
    // which stays as it was, and the password: the one the file's password line holds
    // (`password`), or when the file has no such line, the one in memory before; the file
    // rewritten; one log line.
    void ExpectRepaired(const Settings& before, const Settings& after,
                        std::optional<std::string> password = std::nullopt) const {
        // The password comes from the file's own password line when it has one, and otherwise from
        // memory. OptionsLocked keeps its earlier value. UsePasswordProtection falls to its
        // default.
        Settings expected = ExpectedDefaults();
        expected.PasswordHash = password ? *password : before.PasswordHash;
        expected.OptionsLocked = before.OptionsLocked;
        EXPECT_EQ(after, expected);
        // The file is rewritten as the defaults file carrying that same password.
        EXPECT_EQ(FileText(), DefaultFile(expected.PasswordHash));
        EXPECT_THAT(Logged(), ElementsAre(CorruptMessage()));
    }
};

// --- Writing -------------------------------------------------------------------------------

TEST_F(SettingsFileTest, DefaultsAreWrittenByteForByte) {
    // Every default line with CR LF, the last line included.
    const std::string expected = "Do Not Show Splash Screen = false\r\n"
                                 "Queue Size = 10\r\n"
                                 "Allow Duplicates = false\r\n"
                                 "Highlight Color = 16711680\r\n"
                                 "Allow Queue Modification = true\r\n"
                                 "Sort By Artist = true\r\n"
                                 "Show Rollover Help = true\r\n"
                                 "Time View = Time Remaining\r\n"
                                 "Allow Queue Deleting = true\r\n"
                                 "Allow Queue Shuffle = true\r\n"
                                 "Allow Playlist Deleting = true\r\n"
                                 "Allow Scrolling Titles = true\r\n"
                                 "Allow Scrolling in Taskbar = true\r\n"
                                 "Allow Scrolling in Main window = false\r\n"
                                 "Search Type = Intelligent\r\n"
                                 "Password = \r\n"
                                 "Last Playlist Directory Used = \r\n"
                                 "Last MP3 File Directory Used = \r\n"
                                 "Last Playlist Opened = \r\n";
    // A longer old file is replaced as a whole, and no temporary file stays behind.
    WriteBytes(path_, std::string(100000, 'o'));
    Settings s;
    s.loadDefaults();
    // A 100,000-byte file already stands at the path, so the 19 short lines must replace it whole.
    file_.writeToFile(s);
    EXPECT_EQ(FileText(), expected);
    std::vector<std::string> names;
    // Only the settings file may be left. No temporary file remains and no log was created.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(names, ElementsAre("zephorn.ini"));
}

TEST_F(SettingsFileTest, CustomisedSettingsAreWrittenOneLinePerField) {
    // Each changed field appears on its own line in file order, with the password stored as marker
    // plus digest.
    file_.writeToFile(Customised());
    EXPECT_THAT(SplitCrLf(FileText()),
                ElementsAre("Do Not Show Splash Screen = true", "Queue Size = 25",
                            "Allow Duplicates = true", "Highlight Color = 65280",
                            "Allow Queue Modification = false", "Sort By Artist = false",
                            "Show Rollover Help = false", "Time View = Time Elapsed",
                            "Allow Queue Deleting = false", "Allow Queue Shuffle = false",
                            "Allow Playlist Deleting = false", "Allow Scrolling Titles = false",
                            "Allow Scrolling in Taskbar = false",
                            "Allow Scrolling in Main window = true", "Search Type = Whole",
                            "Password = sha256:" + HashPassword("customised"),
                            "Last Playlist Directory Used = /home/host/Lists/",
                            "Last MP3 File Directory Used = /home/host/Music/",
                            "Last Playlist Opened = /home/host/Lists/party.m3u"));
}

TEST_F(SettingsFileTest, WritingIntoAMissingFolderThrows) {
    // The folder in this path does not exist, and the writer does not create it.
    const SettingsFile file(folder_ / "missing/zephorn.ini", log_);
    EXPECT_THROW(file.writeToFile(Customised()), IoError);
}

// --- Round trip ----------------------------------------------------------------------------

// A name of exactly 255 bytes.
std::string LongName(char fill) {
    // 1 + 250 + 4 = 255 bytes.
    return "/" + std::string(250, fill) + ".m3u";
}

// Each case edits Customised, writes it, and reads it into the defaults, so a field that is not
// written or not read shows as a difference.
TEST_F(SettingsFileTest, EveryFieldSurvivesWriteAndRead) {
    struct Case {
        std::string_view name;
        Edit edit;
    };
    const Case cases[] = {
        {"customised", [](Settings&) {}},
        {"partial search, time remaining",
         [](Settings& s) {
             s.SearchType = SearchMethod::Partial;
             s.TimeView = TimeDisplay::TimeRemaining;
         }},
        {"intelligent search", [](Settings& s) { s.SearchType = SearchMethod::Intelligent; }},
        {"largest queue size, smallest color",
         [](Settings& s) {
             // The integer fields keep their full 32-bit range through the file.
             s.QueueSize = kMaxInt;
             s.HighlightColor = kMinInt;
         }},
        {"queue sizes of eleven characters",
         [](Settings& s) {
             // Queue Size is read from only eleven characters, so the widest values check that
             // limit.
             s.QueueSize = kMinInt + 1; // "-2147483647"
             s.HighlightColor = kMaxInt;
         }},
        {"smallest queue size", [](Settings& s) { s.QueueSize = kMinInt; }},
        {"queue size out of range, color negative",
         [](Settings& s) {
             // The 1 to 30 range of the options box is not enforced here: -5 survives.
             s.QueueSize = -5;
             s.HighlightColor = -1;
         }},
        {"names of 255 bytes",
         [](Settings& s) {
             s.LastPlaylistDirectoryUsed = LongName('d');
             s.LastMP3FileDirectoryUsed = LongName('m');
             s.LastPlaylistOpened = LongName('p');
         }},
        {"long names, as deep folders have them",
         [](Settings& s) {
             // Names far beyond 255 bytes are kept whole. Only the integer fields are cut.
             s.LastPlaylistDirectoryUsed = "/" + std::string(4000, 'd') + "/";
             s.LastMP3FileDirectoryUsed = "/music/" + std::string(300, 'm');
             s.LastPlaylistOpened = "/" + std::string(1000, 'p') + ".m3u";
         }},
        {"names with blanks, equals signs, UTF-8 and bytes that are not",
         [](Settings& s) {
             // Blanks at both ends and " = " inside a name are kept, because a value runs from its
             // fixed column to the line end.
             s.LastPlaylistDirectoryUsed = " /Müsik = Lieder/ ";
             s.LastMP3FileDirectoryUsed = "C:\\Music\\";
             // A byte that is not valid UTF-8 is stored and read back unchanged.
             s.LastPlaylistOpened = "/caf\xE9/a = c.m3u";
         }},
        {"no password", [](Settings& s) { s.PasswordHash.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings written = Customised();
        c.edit(written);
        file_.writeToFile(written);
        // Reading into the defaults, which differ from Customised everywhere, shows any field that
        // was skipped.
        Settings read = ExpectedDefaults();
        file_.readFromFile(read);
        EXPECT_EQ(read, written);
    }
    // None of the round trips may log anything.
    EXPECT_THAT(Logged(), IsEmpty());
}

TEST_F(SettingsFileTest, NamesAreTakenWhole) {
    Lines lines = FullLines();
    // Lengths of 300, 256 and 4096: names are taken whole on reading as well.
    lines[16] = "Last Playlist Directory Used = " + std::string(300, 'd');
    lines[17] = "Last MP3 File Directory Used = " + std::string(256, 'm');
    lines[18] = "Last Playlist Opened = " + std::string(4096, 'p');
    const Settings s = Read(Join(lines));
    EXPECT_EQ(s.LastPlaylistDirectoryUsed, std::string(300, 'd'));
    EXPECT_EQ(s.LastMP3FileDirectoryUsed, std::string(256, 'm'));
    EXPECT_EQ(s.LastPlaylistOpened, std::string(4096, 'p'));
}

// A name holding a line end could not be read back as one line, and would move every line after
// it: it is written empty, and the other settings keep their places.
TEST_F(SettingsFileTest, NameWithALineEndIsWrittenEmpty) {
    // LF, CR, CR LF and Ctrl-Z all end a line or the text for the reader, so each of them must be
    // kept out of a written name.
    for (const std::string_view end : {"\n", "\r", "\r\n", "\x1a"}) {
        SCOPED_TRACE(static_cast<int>(end.front()));
        Settings written = Customised();
        written.LastPlaylistDirectoryUsed = "/lists" + std::string(end) + "Queue Size = 3/";
        written.LastMP3FileDirectoryUsed = "/music/";
        file_.writeToFile(written);
        Settings read = ExpectedDefaults();
        file_.readFromFile(read);
        Settings expected = written;
        expected.LastPlaylistDirectoryUsed.clear();
        EXPECT_EQ(read, expected);
        // Still exactly 19 lines, so every later setting kept its place.
        EXPECT_EQ(SplitCrLf(FileText()).size(), kLineCount);
    }
    EXPECT_THAT(Logged(), IsEmpty());
}

// --- Missing, short and corrupt files ------------------------------------------------------

TEST_F(SettingsFileTest, MissingFileIsLoggedAndCreatedWithDefaults) {
    // The password is cleared first, so the defaults file written out has an empty password line
    // and equals DefaultFile(). UsePasswordProtection is set so that the read can be seen to drop
    // it.
    Settings s = Customised();
    s.PasswordHash.clear();
    s.UsePasswordProtection = true;
    file_.readFromFile(s);
    EXPECT_EQ(s, ExpectedDefaults());
    EXPECT_EQ(FileText(), DefaultFile());
    EXPECT_THAT(Logged(), ElementsAre(MissingMessage()));
}

// Parameterised by how many of the 19 lines the file keeps.
class SettingsFileLinesTest : public SettingsFileTest,
                              public ::testing::WithParamInterface<std::size_t> {};

// A file cut after N lines: up to three lines lack the queue size or the color and are
// corrupt; from four lines on, each missing line reads as its empty value.
TEST_P(SettingsFileLinesTest, ShortFileLoadsOnlyWithFourLinesOrMore) {
    const std::size_t count = GetParam();
    Lines lines = FullLines();
    lines.resize(count);
    const std::string content = Join(lines);
    // The lock is set, so that both the repaired branch and the loaded branch can be seen to keep
    // it.
    Settings before = Customised();
    before.OptionsLocked = true;
    Settings after = before;
    ReadContent(content, after);
    if (count < 4) {
        ExpectRepaired(before, after);
        return;
    }
    Settings expected = FullSettings();
    expected.OptionsLocked = true;
    // Line n+1 onward is absent. A missing boolean reads false even where its default is true, and
    // a missing time view reads Time Elapsed.
    for (std::size_t n = count; n < kLineCount; ++n) {
        kMissingLine[n](expected);
    }
    EXPECT_EQ(after, expected);
    // A short but readable file is left on disk as it is.
    EXPECT_EQ(FileText(), content);
    EXPECT_THAT(Logged(), IsEmpty());
}

// Range excludes its upper end, so counts run from 0 to 19, the last being the complete file.
INSTANTIATE_TEST_SUITE_P(SettingsLineCounts, SettingsFileLinesTest,
                         ::testing::Range<std::size_t>(0, 20));

TEST_F(SettingsFileTest, CtrlZEndsTheText) {
    Lines lines = FullLines();
    lines[9] = "Allow Queue Shuffle = tr\x1a"
               "ue";
    Settings expected = FullSettings();
    for (std::size_t n = 9; n < kLineCount; ++n) {
        kMissingLine[n](expected);
    }
    EXPECT_EQ(Read(Join(lines)), expected);
    EXPECT_THAT(Logged(), IsEmpty());
}

TEST_F(SettingsFileTest, LinesMayEndWithCarriageReturnOrLineFeedAlone) {
    // A lone CR or a lone LF ends a line just as CR LF does.
    EXPECT_EQ(Read(Join(FullLines(), "\r")), FullSettings());
    EXPECT_EQ(Read(Join(FullLines(), "\n")), FullSettings()); // as Linux editors write it
    Lines mixed = FullLines();
    std::string text;
    for (std::size_t n = 0; n < mixed.size(); ++n) {
        // The endings rotate LF, CR, CR LF through the lines.
        text += mixed[n] + (n % 3 == 0 ? "\n" : n % 3 == 1 ? "\r" : "\r\n");
    }
    EXPECT_EQ(Read(text), FullSettings());
    EXPECT_THAT(Logged(), IsEmpty());
}

TEST_F(SettingsFileTest, CorruptFileIsLoggedAndReplacedByDefaults) {
    struct Case {
        std::string_view name;
        std::string content;
        // The password the file's own line gives, when it has that line.
        std::optional<std::string> password = HashPassword("full");
    };
    // FullLines with line n replaced, so each bad value stands among otherwise valid lines.
    const auto full = [](std::size_t n, std::string_view line) {
        Lines lines = FullLines();
        lines.at(n - 1) = std::string(line);
        return Join(lines);
    };
    Lines cutByCtrlZ = FullLines();
    cutByCtrlZ[3] = "\x1a" + cutByCtrlZ[3];
    const Case cases[] = {
        {"queue size with letters", full(2, "Queue Size = 12abc")},
        {"color with letters, after changed lines", full(4, "Highlight Color = blue")},
        {"queue size beyond 32 bits", full(2, "Queue Size = 99999999999")},
        {"empty queue size", full(2, "Queue Size = ")},
        {"queue size line too short", full(2, "Queue Size")},
        {"color with a trailing blank", full(4, "Highlight Color = 255 ")},
        {"Ctrl-Z before line 4", Join(cutByCtrlZ), std::nullopt},
        {"the same valid lines as one text without line ends", Join(FullLines(), ""), std::nullopt},
        {"a bad line above a password in clear text",
         [&] {
             // A clear-text password on a corrupt file is still hashed after case folding:
             // "Secret" becomes the hash of "secret".
             Lines lines = FullLines();
             lines[1] = "Queue Size = x";
             lines[15] = "Password = Secret";
             return Join(lines);
         }(),
         HashPassword("secret")},
        {"a bad line above the empty password",
         [&] {
             // An empty password line gives the empty password, not the password held in memory.
             Lines lines = FullLines();
             lines[3] = "Highlight Color = ";
             lines[15] = "Password = ";
             return Join(lines);
         }(),
         std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetLog();
        Settings before = Customised();
        // The memory password differs from every file password, so ExpectRepaired can tell which
        // source was used.
        before.PasswordHash = HashPassword("kept in memory");
        before.UsePasswordProtection = true;
        before.OptionsLocked = true;
        Settings after = before;
        ReadContent(c.content, after);
        // Each corrupt case must end with defaults in memory, the file rewritten, and exactly one
        // log line.
        ExpectRepaired(before, after, c.password);
    }
}

TEST_F(SettingsFileTest, RepairedFileThenReadsAsDefaults) {
    Settings s = Customised();
    s.PasswordHash.clear();
    // The first read repairs the file, and its log is then removed.
    ReadContent(DefaultsWithLine(2, "Queue Size = 12abc"), s);
    ForgetLog();
    Settings again = Customised();
    // The rewritten file now reads cleanly as the defaults, with nothing logged.
    file_.readFromFile(again);
    EXPECT_EQ(again, ExpectedDefaults());
    EXPECT_THAT(Logged(), IsEmpty());
}

// A directory at the path cannot be read or replaced. The read throws IoError and leaves memory,
// log and path untouched.
TEST_F(SettingsFileTest, DirectoryAtTheSettingsPathThrowsAndChangesNothing) {
    std::filesystem::create_directory(path_);
    Settings s = Customised();
    s.OptionsLocked = true;
    const Settings before = s;
    EXPECT_THROW(file_.readFromFile(s), IoError);
    EXPECT_EQ(s, before);
    EXPECT_FALSE(FileExists(logPath_));
    EXPECT_TRUE(std::filesystem::is_directory(path_));
}

// --- Values --------------------------------------------------------------------------------

TEST_F(SettingsFileTest, BooleanIsTrueOnlyForExactlyTrue) {
    struct Case {
        std::string value;
        bool expected;
    };
    // The value is compared as five characters against "true" followed by the line's end, so only
    // an exact, case-sensitive "true" ending the line reads true.
    const Case cases[] = {
        {"true", true},
        {"trueX", false}, // five characters are taken
        {"true ", false},
        {"True", false},
        {"TRUE", false},
        {" true", false},
        {"", false},
        {"1", false},
        {"yes", false},
        {"tru", false},
        {std::string("tr\0ue", 5), false},
        {std::string("true\0", 5), false},
        {"truetrue", false},
    };
    // Every boolean line is tried with every value, so no line reads differently from the others.
    for (const BooleanLine& b : kBooleanLines) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(b.key) + " = '" + c.value + "'");
            // Start from the opposite so that a line that is not read shows.
            Settings start = ExpectedDefaults();
            // Every boolean starts opposite to the expected result, so a line the reader skipped
            // shows as a failure.
            for (const BooleanLine& other : kBooleanLines) {
                start.*other.field = !c.expected;
            }
            const Settings s =
                Read(DefaultsWithLine(b.line, std::string(b.key) + " = " + c.value), start);
            EXPECT_EQ(s.*b.field, c.expected);
        }
    }
    EXPECT_THAT(Logged(), IsEmpty());
}

// One line of the defaults file replaced; the file loads without a log line.
struct LineCase {
    // Shown in failure messages and as the parameter's name.
    std::string_view name;
    std::size_t line;
    std::string text;
    // Applied to ExpectedDefaults to give the Settings the changed file should read to.
    Edit expected; // applied to the defaults
};

// Lets gtest name each parameter by its case name.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsFileLineTest : public SettingsFileTest,
                             public ::testing::WithParamInterface<LineCase> {};

// One line of the defaults file replaced. It must load as given, the file must stay unchanged, and
// nothing may be logged.
TEST_P(SettingsFileLineTest, LoadsByPosition) {
    const LineCase& c = GetParam();
    SCOPED_TRACE(std::string(c.name));
    Settings expected = ExpectedDefaults();
    c.expected(expected);
    const std::string content = DefaultsWithLine(c.line, c.text);
    EXPECT_EQ(Read(content), expected);
    EXPECT_EQ(FileText(), content);
    EXPECT_THAT(Logged(), IsEmpty());
}

// The value is compared as exactly 14 case-sensitive characters against "Time Remaining". Any
// other value reads as Time Elapsed. "Time Remainingly" matches in its first 14 characters, so it
// gives the default.
const LineCase kTimeViewCases[] = {
    {"elapsed", 8, "Time View = Time Elapsed",
     [](Settings& s) { s.TimeView = TimeDisplay::TimeElapsed; }},
    {"lower case", 8, "Time View = time remaining",
     [](Settings& s) { s.TimeView = TimeDisplay::TimeElapsed; }},
    {"fourteen characters taken", 8, "Time View = Time Remainingly", [](Settings&) {}},
    {"cut short", 8, "Time View = Time Remainin",
     [](Settings& s) { s.TimeView = TimeDisplay::TimeElapsed; }},
    {"leading blank", 8, "Time View =  Time Remaining",
     [](Settings& s) { s.TimeView = TimeDisplay::TimeElapsed; }},
    {"empty", 8, "Time View = ", [](Settings& s) { s.TimeView = TimeDisplay::TimeElapsed; }},
};
INSTANTIATE_TEST_SUITE_P(SettingsTimeView, SettingsFileLineTest,
                         ::testing::ValuesIn(kTimeViewCases));

// Only the first character of the value decides: 'W' gives Whole, 'P' gives Partial, and anything
// else, lower case, a blank or nothing, gives Intelligent.
const LineCase kSearchTypeCases[] = {
    {"Whole", 15, "Search Type = Whole", [](Settings& s) { s.SearchType = SearchMethod::Whole; }},
    {"W", 15, "Search Type = W", [](Settings& s) { s.SearchType = SearchMethod::Whole; }},
    {"Partial", 15, "Search Type = Partial",
     [](Settings& s) { s.SearchType = SearchMethod::Partial; }},
    {"first letter only", 15, "Search Type = Pointless",
     [](Settings& s) { s.SearchType = SearchMethod::Partial; }},
    {"lower-case partial", 15, "Search Type = partial", [](Settings&) {}},
    {"lower-case whole", 15, "Search Type = whole", [](Settings&) {}},
    {"leading blank", 15, "Search Type =  Partial", [](Settings&) {}},
    {"empty", 15, "Search Type = ", [](Settings&) {}},
};
INSTANTIATE_TEST_SUITE_P(SettingsSearchType, SettingsFileLineTest,
                         ::testing::ValuesIn(kSearchTypeCases));

// The key text is never checked. The value starts at the column where that line's own key ends
// plus 3. For example, "Queue Siz = 25" starts one column late at "5", giving 5. "Queue Sizes =
// 25" starts at " 25", giving 25, since leading blanks are allowed in numbers. A boolean that
// starts at " true" reads false.
const LineCase kPositionCases[] = {
    {"key replaced by text of the same length", 14, std::string(30, '#') + " = true",
     [](Settings& s) { s.AllowScrollingInMainWindow = true; }},
    {"another line's key of the same length", 17, "Last MP3 File Directory Used = /lists/",
     [](Settings& s) { s.LastPlaylistDirectoryUsed = "/lists/"; }},
    {"separator not looked at", 14, "Allow Scrolling in Main window :-true",
     [](Settings& s) { s.AllowScrollingInMainWindow = true; }},
    {"key one longer", 5, "Allow Queue Modifications = true",
     [](Settings& s) { s.AllowQueueModification = false; }},
    {"key one shorter", 5, "Allow Queue Modificatio = true",
     [](Settings& s) { s.AllowQueueModification = false; }},
    {"queue size key one shorter", 2, "Queue Siz = 25", [](Settings& s) { s.QueueSize = 5; }},
    {"queue size key one longer", 2, "Queue Sizes = 25", [](Settings& s) { s.QueueSize = 25; }},
    {"name key one shorter", 19, "Last Playlist Opene = party.m3u",
     [](Settings& s) { s.LastPlaylistOpened = "arty.m3u"; }},
    {"name key one longer", 19, "Last Playlist Openedd = party.m3u",
     [](Settings& s) { s.LastPlaylistOpened = " party.m3u"; }},
    {"line as long as its value start", 19, "Last Playlist Opened = ", [](Settings&) {}},
    {"line shorter than its value start", 19, "Last Playlist Opened =", [](Settings&) {}},
    {"empty line", 19, "", [](Settings&) {}},
    {"leading blank kept", 19, "Last Playlist Opened =  x",
     [](Settings& s) { s.LastPlaylistOpened = " x"; }},
    {"line feed ends a name", 19, "Last Playlist Opened = a\nb",
     [](Settings& s) { s.LastPlaylistOpened = "a"; }},
    {"NUL kept in a name", 18, std::string("Last MP3 File Directory Used = a\0b/", 35),
     [](Settings& s) { s.LastMP3FileDirectoryUsed = std::string("a\0b/", 4); }},
    {"NUL kept at the start of the last name", 19, std::string("Last Playlist Opened = \0x", 25),
     [](Settings& s) { s.LastPlaylistOpened = std::string("\0x", 2); }},
};
INSTANTIATE_TEST_SUITE_P(SettingsPosition, SettingsFileLineTest,
                         ::testing::ValuesIn(kPositionCases));

TEST_F(SettingsFileTest, LinesAreTakenByPositionNotByKey) {
    // Lines 17 and 18 have keys of the same length: swapped, their values swap.
    Lines lines = FullLines();
    // Both keys have 28 characters, so each value starts in the right column and simply lands in
    // the other field.
    std::swap(lines[16], lines[17]);
    Settings expected = FullSettings();
    std::swap(expected.LastPlaylistDirectoryUsed, expected.LastMP3FileDirectoryUsed);
    EXPECT_EQ(Read(Join(lines)), expected);

    // No two boolean keys have the same length: swapped, each "true" lands outside the
    // columns of its new position and both read false.
    lines = FullLines();
    std::swap(lines[4], lines[5]);
    expected = FullSettings();
    expected.AllowQueueModification = false;
    expected.SortByArtist = false;
    EXPECT_EQ(Read(Join(lines)), expected);
    EXPECT_THAT(Logged(), IsEmpty());
}

struct IntegerCase {
    std::string text;
    // Empty optional means the file must be treated as corrupt.
    std::optional<std::int32_t> value; // none: the file is corrupt
};

TEST_F(SettingsFileTest, IntegerConversions) {
    // Leading blanks, a sign, and hex written with $, x or 0x in either case are accepted.
    // Trailing characters and values outside 32-bit signed are corrupt. Only the first 255
    // characters count: 248 blanks and 8 digits lose the last digit (1234567), and 250 zeros and
    // ten digits keep five (21474).
    const IntegerCase cases[] = {
        {"12", 12},
        {" 12", 12},
        {"   -5", -5},
        {"-5", -5},
        {"+7", 7},
        {"0", 0},
        {"00012", 12},
        {"$1F", 31},
        {"$1f", 31},
        {"x1f", 31},
        {"X1F", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {"$7FFFFFFF", kMaxInt},
        {"2147483647", kMaxInt},
        {"-2147483648", kMinInt},
        {"16711680", 16711680},
        {std::string(247, ' ') + "12345678", 12345678}, // 255 characters
        {std::string(248, ' ') + "12345678", 1234567},  // only 255 are taken
        {std::string(253, '0') + "42", 42},             // leading zeros, 255 characters
        {std::string(250, '0') + "2147483647", 21474},  // cut at 255
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"12 ", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {"1F", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"1 2", std::nullopt},
        {"$1G", std::nullopt},
        {"0x1g", std::nullopt},
        {"1e3", std::nullopt},
        {std::string("12\0", 3), std::nullopt},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE("Highlight Color = '" + c.text + "'");
        ForgetLog();
        Settings before = Customised();
        Settings after = before;
        ReadContent(DefaultsWithLine(4, "Highlight Color = " + c.text), after);
        if (c.value) {
            EXPECT_EQ(after.HighlightColor, *c.value);
            EXPECT_THAT(Logged(), IsEmpty());
        } else {
            ExpectRepaired(before, after, std::string()); // the file's password: none
        }
    }
}

TEST_F(SettingsFileTest, QueueSizeTakesElevenCharactersAndKeepsAnyValue) {
    // Queue Size reads eleven characters. "  -21474836489" becomes "  -21474836", giving
    // -21474836. Eleven nines still exceed 32 bits, and the file is corrupt.
    const IntegerCase cases[] = {
        {"99", 99},
        {"0", 0},
        {"-5", -5},
        {"31", 31},
        {"2147483647", kMaxInt},
        {"-2147483647", kMinInt + 1}, // eleven characters, as the writer may write them
        {"-2147483648", kMinInt},
        {"  -21474836489", -21474836}, // twelve and more: the first eleven are taken
        {"  12345678", 12345678},
        {"$1E", 30},
        {"99999999999", std::nullopt}, // beyond 32 bits
        {"4294967296", std::nullopt},
        {"12abc", std::nullopt},
        {"         x", std::nullopt},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE("Queue Size = '" + c.text + "'");
        ForgetLog();
        Settings before = Customised();
        Settings after = before;
        ReadContent(DefaultsWithLine(2, "Queue Size = " + c.text), after);
        if (c.value) {
            EXPECT_EQ(after.QueueSize, *c.value);
            EXPECT_THAT(Logged(), IsEmpty());
        } else {
            ExpectRepaired(before, after, std::string()); // the file's password: none
        }
    }
}

// --- Large files ---------------------------------------------------------------------------

TEST_F(SettingsFileTest, MegabytesAfterTheLastLineAreIgnored) {
    // About 5 MiB of lines made to look wrong after the 19 real lines. None of it may be read or
    // logged.
    std::string junk;
    junk.reserve(5u << 20);
    for (std::size_t i = 0; junk.size() < (5u << 20); ++i) {
        junk.append("Queue Size = junk\r");
        // i % 26 stays below 26, Ctrl-Z's value, which would otherwise end the text at this point.
        junk.push_back(static_cast<char>(i % 26)); // NUL and other controls, no Ctrl-Z
        // Bytes 0x80 and up, which are not valid UTF-8 text.
        junk.append(std::string(1000, static_cast<char>(0x80 + i % 100)));
        junk.append("\n\n\r\n");
    }
    EXPECT_EQ(Read(Join(FullLines()) + junk), FullSettings());
    EXPECT_THAT(Logged(), IsEmpty());
}

TEST_F(SettingsFileTest, HugeLastLineLoads) {
    Lines lines = FullLines();
    // A 5 MiB name on the last line is kept whole, unlike the 255-character cut on integers.
    lines[18] = "Last Playlist Opened = " + std::string(5u << 20, 'n');
    Settings expected = FullSettings();
    expected.LastPlaylistOpened = std::string(5u << 20, 'n');
    EXPECT_EQ(Read(Join(lines)), expected);
    EXPECT_THAT(Logged(), IsEmpty());
}

// --- Password ------------------------------------------------------------------------------

TEST_F(SettingsFileTest, ClearTextPasswordIsHashedAndRewrittenAtOnce) {
    // A value without the exact lower-case "sha256:" marker is clear text. Only A to Z are folded
    // to lower case, trailing blanks stay, and the first 50 characters are hashed. The file is
    // rewritten at once with the marker and digest.
    struct Case {
        std::string_view name;
        std::string clearText;
        std::string expectedHash;
    };
    // Sixty mixed-case characters. Only the first fifty, lower-cased, make up the password.
    const std::string sixty = "ABCDEFGHIJklmnopqrstUVWXYZ0123456789abcdefghijKLMNOPQRSTUVWX";
    const Case cases[] = {
        {"upper case folded", "ABC",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"mixed text", "Party Time! 2024", HashPassword("party time! 2024")},
        {"first fifty characters", sixty,
         HashPassword("abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmn")},
        {"trailing blanks belong to it", "Secret  ", HashPassword("secret  ")},
        {"marker in upper case", "SHA256:abc", HashPassword("sha256:abc")},
        {"marker after a blank", " sha256:abc", HashPassword(" sha256:abc")},
        {"five megabytes", std::string(5u << 20, 'Q'), HashPassword(std::string(50, 'q'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        Lines lines = FullLines();
        lines[15] = "Password = " + c.clearText;
        const Settings s = Read(Join(lines));
        Settings expected = FullSettings();
        expected.PasswordHash = c.expectedHash;
        EXPECT_EQ(s, expected);
        lines[15] = "Password = sha256:" + c.expectedHash;
        EXPECT_EQ(FileText(), Join(lines));
    }
    EXPECT_THAT(Logged(), IsEmpty());
}

TEST_F(SettingsFileTest, HashedPasswordIsTakenAsItStandsOrLoggedWhenNoHash) {
    const std::string hash = HashPassword("stored");
    std::string upper = hash;
    // Casting to unsigned char keeps toupper defined for every byte value.
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    struct Case {
        std::string line;
        std::string expected;
        bool logged; // a value after the marker that is no hash opens nothing: say so
    };
    // A marker followed by a 64-digit hex value in either case is stored in lower case. Any other
    // value after the marker is kept as written and logged, because no entry could ever match it.
    // An empty or absent value gives the empty password without a log line.
    const Case cases[] = {
        {"Password = sha256:" + hash, hash, false},
        // The same digest in capitals is the same password.
        {"Password = sha256:" + upper, hash, false},
        {"Password = sha256:" + hash.substr(1), hash.substr(1), true}, // 63 digits
        {"Password = sha256:" + hash + "0", hash + "0", true},         // 65
        {"Password = sha256:nothex", "nothex", true},
        {"Password = sha256:ABCDEF", "ABCDEF", true},
        {"Password = sha256:" + std::string(63, 'f') + "g", std::string(63, 'f') + "g", true},
        {"Password = sha256:" + std::string(300, 'f'), std::string(300, 'f'), true},
        {"Password = sha256:", "", false},
        {"Password = ", "", false},
        {"Password", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ForgetLog();
        const std::string content = DefaultsWithLine(16, c.line);
        EXPECT_EQ(Read(content).PasswordHash, c.expected);
        // Neither the upper-case digest nor a malformed one causes a rewrite.
        EXPECT_EQ(FileText(), content); // the file stays as it is until the next write
        if (c.logged) {
            EXPECT_THAT(Logged(), ElementsAre(path_ + " holds a password that is not a SHA-256 "
                                                      "hash: no entry opens the locked options "
                                                      "until a new password is set in the "
                                                      "Options. - zxOptions.readFromFile"));
        } else {
            EXPECT_THAT(Logged(), IsEmpty());
        }
    }
}

// --- Settings ------------------------------------------------------------------------------

TEST(Settings, LoadDefaultsKeepsPasswordAndLockAndDropsProtection) {
    // loadDefaults resets every stored field except the password hash, keeps OptionsLocked, and
    // clears UsePasswordProtection.
    Settings s = Customised();
    s.UsePasswordProtection = true;
    s.OptionsLocked = true;
    s.loadDefaults();
    Settings expected = ExpectedDefaults();
    expected.PasswordHash = HashPassword("customised");
    expected.OptionsLocked = true;
    EXPECT_EQ(s, expected);
}

// --- Password hash -------------------------------------------------------------------------

TEST(PasswordHash, IsLowerHexSha256OfTheAsciiLowerCasedBytes) {
    struct Case {
        std::string password;
        std::string_view hash;
    };
    // The empty password hashes to the empty string, not to a digest, which is how the empty
    // password is stored. Every other digest is 64 lower-case hex digits computed over the
    // ASCII-lower-cased bytes.
    const Case cases[] = {
        {"", ""},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"ABC", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"aBc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"PassWord", "5e8d4429dcf0d91fefd5339ec971b1781d339b12122d5eebe1fdfa6b2e1a61e7"},
        // Only A to Z fold: neither the neighbours "@[`{" nor non-ASCII letters change.
        {"@[`{", "804abe0b3dd58a4f1dfbeff0ae7d82e9c324dc8877fb8f2375d79344edb424cd"},
        {"\xC3\x84", "2fe5ca1c1a3d50bd92f1d3cf6da34ceddabe02022b2a0183ab0b805ada6f787a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HashPassword(c.password), c.hash) << c.password;
    }
}

} // namespace
} // namespace zephorn
