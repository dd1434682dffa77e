/*
 * Builds the jukebox core from the program's file paths and hands out the command-line playlist
 * for loading at most once.
 */
#include "shell/Jukebox.h"

namespace zephorn {

ProgramFiles ProgramFiles::In(const std::string& directory) {
    // The names are appended directly, so the directory must end in a separator: "/opt/z/" gives
    // "/opt/z/zephorn.ini".
    return {directory + "zephorn.ini", directory + "zephornlog.txt", directory + "recent.m3u"};
}

bool CommandLinePlaylist::TakeForLoading() noexcept {
    // Returns true only on the first call with a non-empty playlist argument; every later call
    // returns false.
    if (!Given() || loaded_) {
        return false;
    }
    loaded_ = true;
    return true;
}

Jukebox::Jukebox(ProgramFiles files, std::string commandLinePlaylist, ProgressSink& progress)
    : files_(std::move(files)), log_(files_.errorLog), settingsFile_(files_.settingsFile, log_),
      library_(settings_, settingsFile_, progress), playlistArg_(std::move(commandLinePlaylist)) {}

void Jukebox::ReadSettings() {
    settingsFile_.readFromFile(settings_);
    settings_.applyLock();
    settings_.OptionsLocked = false; // a new run always starts with the options unlocked
}

} // namespace zephorn
