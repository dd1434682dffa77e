/*
 * Splits argv at the first "--" into Qt's part and the program's own part. Once Qt has removed its
 * options, it takes the first non-option argument as the playlist.
 */
#include "core/jukebox/CommandLine.h"

#include <string_view>

namespace zephorn {

namespace {
constexpr std::string_view kEndOfOptions = "--";
}

CommandLine::CommandLine(int argc, char** argv) {
    int i = 0;
    for (; i < argc && argv[i] != kEndOfOptions; ++i) {
        qtArgv_.push_back(argv[i]);
        if (i > 0 && (argv[i] == std::string_view("-h") || argv[i] == std::string_view("--help"))) {
            help_ = true;
        }
    }
    qtArgc_ = static_cast<int>(qtArgv_.size());
    qtArgv_.push_back(nullptr); // argv[argc] is a null pointer, as Qt expects
    // ++i steps over the "--". When there was none, i is already argc and nothing follows.
    for (++i; i < argc; ++i) {
        afterDashes_.push_back(argv[i]);
    }
}

void CommandLine::ReadOwnArguments() {
    for (int i = 1; i < qtArgc_; ++i) {
        const std::string_view argument = qtArgv_[static_cast<std::size_t>(i)];
        if (argument == "--audio=null") {
            nullAudio_ = true;
        } else if (argument.empty() || argument.front() != '-') {
            Positional(qtArgv_[static_cast<std::size_t>(i)]);
        }
    }
    for (const char* argument : afterDashes_) {
        Positional(argument);
    }
}

void CommandLine::Positional(const char* argument) {
    if (!playlistSeen_) {
        playlistSeen_ = true;
        playlist_ = argument;
    }
}

} // namespace zephorn
