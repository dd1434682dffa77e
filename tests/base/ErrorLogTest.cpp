/*
 * Tests the error log on a real file in a temporary folder. A start writes a three-line header and
 * drops whatever the file held. Each entry is appended as one CR LF line: a time stamp, " - ",
 * then the message unchanged. A log whose file is missing writes its header again before the
 * entry. Stamps are checked against ErrorLog::Now() read just before and just after each call,
 * since their exact value cannot be known ahead.
 */
#include "base/ErrorLog.h"

#include "base/Errors.h"
#include "base/FileIo.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ReadBytes;
using ::testing::StartsWith;
using testing::TempFolder;
using testing::WriteBytes;

// The CR LF lines of `text`, which must end with CR LF.
std::vector<std::string> CrLfSplit(std::string_view text) {
    // A final piece without CR LF still becomes a line, because find returns npos and substr then
    // takes the rest; the expectation only reports it.
    EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << "text does not end with CR LF";
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
    }
    return lines;
}

// The time of a log line: ErrorLog::Now() was read once before (`before`) and once after
// (`after`) the call that wrote it.
struct Moment {
    std::string before, after;
};

// `line` is `head`, a time stamp taken between the two readings of `at`, and `tail`.
void ExpectStamped(std::string_view line, std::string_view head, const Moment& at,
                   std::string_view tail) {
    ASSERT_TRUE(line.starts_with(head)) << line;
    ASSERT_TRUE(line.ends_with(tail)) << line;
    // Guards the subtraction below: a line shorter than head plus tail would make the stamp length
    // wrap around.
    ASSERT_GE(line.size(), head.size() + tail.size()) << line;
    const std::string_view stamp =
        line.substr(head.size(), line.size() - head.size() - tail.size());
    EXPECT_FALSE(stamp.empty()) << line;
    // When the clock changed between the two readings the stamp may match either one, so only its
    // presence is checked.
    if (at.before == at.after) {
        EXPECT_EQ(stamp, at.before) << line;
    }
}

class ErrorLogTest : public ::testing::Test {
protected:
    TempFolder folder_;
    // Members are built in declaration order, so the folder exists before the path is formed, and
    // the path exists before the log takes it.
    std::string path_ = folder_ / "zephornlog.txt";
    ErrorLog log_{path_};

    std::vector<std::string> Lines() const { return CrLfSplit(ReadBytes(path_)); }

    // Runs `action` and returns the time around it.
    template <typename Action> static Moment Around(Action action) {
        Moment at;
        at.before = ErrorLog::Now();
        action();
        at.after = ErrorLog::Now();
        return at;
    }

    // The first three of `lines` are a header written at `at`.
    static void ExpectHeader(const std::vector<std::string>& lines, const Moment& at) {
        ASSERT_GE(lines.size(), 3u);
        EXPECT_THAT(lines[0], StartsWith("Zephorn Version 3.0"));
        ExpectStamped(lines[1], "Log of Errors from ", at, "");
        EXPECT_EQ(lines[2], "");
    }
};

TEST_F(ErrorLogTest, StartWritesAThreeLineHeader) {
    const Moment at = Around([&] { log_.StartErrorLog(); });
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines.size(), 3u);
    ExpectHeader(lines, at);
}

TEST_F(ErrorLogTest, StartEmptiesAnOldLog) {
    std::string old;
    // A thousand lines make the old file far longer than the header, so a start that overwrote
    // without truncating would leave old entries behind.
    for (int i = 0; i < 1000; ++i) {
        old.append("old entry\r\n");
    }
    WriteBytes(path_, old);
    const Moment at = Around([&] { log_.StartErrorLog(); });
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines.size(), 3u);
    ExpectHeader(lines, at);
    EXPECT_THAT(ReadBytes(path_), Not(HasSubstr("old entry")));
}

TEST_F(ErrorLogTest, SecondStartLeavesOnlyItsHeader) {
    log_.StartErrorLog();
    log_.LogError("before the second start");
    const Moment at = Around([&] { log_.StartErrorLog(); });
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(lines.size(), 3u);
    ExpectHeader(lines, at);
    EXPECT_THAT(ReadBytes(path_), Not(HasSubstr("before the second start")));
}

TEST_F(ErrorLogTest, EntriesAreAppendedWithTimeAndMessageUnchanged) {
    const std::vector<std::string> messages = {
        "Cannot open file /home/host/a.mp3",
        "",
        "/x/zephorn.ini file corrupt - zxOptions.readFromFile",
        " - ",
        "trailing blank ",
        "tab\tinside",
        "UTF-8 M\xC3\xBCsik \xE2\x99\xAA",
        std::string(10000, 'e'),
    };
    const Moment started = Around([&] { log_.StartErrorLog(); });
    std::vector<Moment> times;
    for (const std::string& message : messages) {
        // Each entry gets its own pair of readings, so its stamp is checked against the moment it
        // was written.
        times.push_back(Around([&] { log_.LogError(message); }));
    }
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3 + messages.size());
    ExpectHeader(lines, started);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(messages[i]);
        // Entries follow the three header lines. The tail check proves each message is written
        // unchanged, whether empty, spaced, tabbed, UTF-8 or 10000 bytes long.
        ExpectStamped(lines[3 + i], "", times[i], " - " + messages[i]);
    }
}

TEST_F(ErrorLogTest, EmptyMessageEndsTheLineWithTheSeparator) {
    log_.StartErrorLog();
    log_.LogError("");
    const std::string text = ReadBytes(path_);
    EXPECT_TRUE(text.ends_with(" - \r\n")) << text;
}

TEST_F(ErrorLogTest, LogErrorStartsTheLogWhenItsFileIsGone) {
    struct Case {
        std::string_view name;
        bool startedAndDeleted;
    };
    const Case cases[] = {{"never started", false}, {"deleted after an entry", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // Each case begins with no file. In the second case the log was started, so the missing
        // file must not be taken as a log still started.
        std::filesystem::remove(path_);
        if (c.startedAndDeleted) {
            log_.StartErrorLog();
            log_.LogError("gone with the file");
            std::filesystem::remove(path_);
        }
        const Moment at = Around([&] { log_.LogError("after"); });
        const std::vector<std::string> lines = Lines();
        // Header and entry both come from the one LogError call, so both stamps fall within the
        // same moment.
        ASSERT_EQ(lines.size(), 4u);
        ExpectHeader(lines, at);
        ExpectStamped(lines[3], "", at, " - after");
    }
}

TEST_F(ErrorLogTest, LogErrorAppendsToAnExistingFileAsItIs) {
    WriteBytes(path_, "not a header\r\n");
    // No start here: the existing file is kept as it is, with no header added before the entry.
    const Moment at = Around([&] { log_.LogError("entry"); });
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "not a header");
    ExpectStamped(lines[1], "", at, " - entry");
}

TEST_F(ErrorLogTest, LogInAMissingFolderThrows) {
    const ErrorLog log(folder_ / "missing/zephornlog.txt");
    EXPECT_THROW(log.StartErrorLog(), IoError);
    EXPECT_THROW(log.LogError("entry"), IoError);
    // Neither call creates the missing folder.
    EXPECT_FALSE(FileExists(folder_ / "missing"));
}

} // namespace
} // namespace zephorn
