/*
 * Tests for how CommandLine splits a process's argument vector between Qt and the program's own
 * options. Arguments builds a main-style argc/argv from strings. Each test constructs a
 * CommandLine from that argc/argv, may read HelpAsked or the Qt view (QtArgc/QtArgv) first, then
 * calls ReadOwnArguments and checks Playlist and NullAudio. The Qt test shrinks QtArgc before
 * ReadOwnArguments to copy what QApplication does, so it shows that the program's own arguments do
 * not depend on what Qt leaves behind.
 */
#include "core/jukebox/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zephorn {
namespace {

// A command line over copies of `arguments`, as main receives it.
class Arguments {
public:
    // The pointers are taken only after texts_ owns its strings and is never resized again, so
    // each data() pointer stays valid. The trailing null gives argv[argc] == nullptr, as main
    // receives it.
    explicit Arguments(std::vector<std::string> arguments) : texts_(std::move(arguments)) {
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
    }
    // Count leaves out the trailing null, so it matches argc, not the size of pointers_.
    int Count() const { return static_cast<int>(texts_.size()); }
    char** Values() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

std::vector<std::string> QtArguments(CommandLine& commandLine) {
    std::vector<std::string> seen;
    for (int i = 0; i < commandLine.QtArgc(); ++i) {
        seen.emplace_back(commandLine.QtArgv()[i]);
    }
    // The Qt view must stay null-terminated at QtArgc, as main's argv is.
    EXPECT_EQ(commandLine.QtArgv()[commandLine.QtArgc()], nullptr);
    return seen;
}

TEST(CommandLine, PlaylistIsTheFirstArgumentThatIsNoOption) {
    struct Case {
        std::vector<std::string> arguments;
        std::string playlist;
        bool nullAudio;
    };
    const Case cases[] = {
        {{"zephorn"}, "", false},
        {{"zephorn", "party.m3u"}, "party.m3u", false},
        {{"zephorn", "--audio=null", "party.m3u", "second.m3u"}, "party.m3u", true},
        {{"zephorn", "party.m3u", "--audio=null"}, "party.m3u", true},
        {{"zephorn", "", "party.m3u"}, "", false}, // an empty first argument: no playlist
        {{"zephorn", "--unknown", "party.m3u"}, "party.m3u", false},
        {{"zephorn", "caf\xE9 \xFF.m3u"}, "caf\xE9 \xFF.m3u", false}, // bytes, not UTF-8
        // After "--" nothing is an option.
        {{"zephorn", "--", "-odd name.m3u"}, "-odd name.m3u", false},
        {{"zephorn", "--", "--audio=null"}, "--audio=null", false},
        {{"zephorn", "--audio=null", "--", "--", "x"}, "--", true},
        {{"zephorn", "first.m3u", "--", "-second.m3u"}, "first.m3u", false},
        {{"zephorn", "--", "--help"}, "--help", false},
    };
    for (const Case& c : cases) {
        // Each case is traced by its second argument, or "none" when only the program name is
        // given.
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[1] : "none");
        Arguments arguments(c.arguments);
        CommandLine commandLine(arguments.Count(), arguments.Values());
        // Help is asked for in none of these cases, and it is read before ReadOwnArguments runs.
        EXPECT_FALSE(commandLine.HelpAsked());
        commandLine.ReadOwnArguments();
        EXPECT_EQ(commandLine.Playlist(), c.playlist);
        EXPECT_EQ(commandLine.NullAudio(), c.nullAudio);
    }
}

TEST(CommandLine, QtSeesOnlyWhatStandsBeforeTheFirstDoubleDash) {
    Arguments arguments({"zephorn", "-style", "fusion", "--", "-style", "x.m3u"});
    CommandLine commandLine(arguments.Count(), arguments.Values());
    EXPECT_EQ(QtArguments(commandLine), std::vector<std::string>({"zephorn", "-style", "fusion"}));
    // What QApplication does: it takes its options out of its arguments.
    commandLine.QtArgc() = 1;
    commandLine.QtArgv()[1] = nullptr;
    commandLine.ReadOwnArguments();
    EXPECT_EQ(commandLine.Playlist(), "-style");
}

TEST(CommandLine, HelpIsKnownBeforeQtStarts) {
    for (const char* help : {"-h", "--help"}) {
        Arguments arguments({"zephorn", "-style", "fusion", help});
        // HelpAsked is true right after construction, even with Qt options ahead of the flag and
        // before ReadOwnArguments is ever called.
        EXPECT_TRUE(CommandLine(arguments.Count(), arguments.Values()).HelpAsked()) << help;
    }
}

} // namespace
} // namespace zephorn
