/*
 * Builds the running program's core. The constructor wires the library's hooks to the playback,
 * the tag editor and the status sink, so the library can drive them without knowing them.
 * ReadSettings then replaces the defaults with the file's values.
 */
#include "core/jukebox/Jukebox.h"

#include "base/StatusSink.h"

namespace zephorn {

ProgramFiles ProgramFiles::In(const std::string& directory) {
    return {directory + "zephorn.ini", directory + "zephornlog.txt", directory + "recent.m3u",
            directory + "temp.url",
            directory + "party.ini"};
}

bool CommandLinePlaylist::TakeForLoading() noexcept {
    if (!Given() || loaded_) {
        return false;
    }
    loaded_ = true;
    return true;
}

// Members are built in declaration order, not in this list's order; files_ and log_ are declared
// before the members built from them here.
Jukebox::Jukebox(ProgramFiles files, std::string commandLinePlaylist, JukeboxPorts ports)
    : files_(std::move(files)), media_(ports.media), log_(files_.errorLog),
      settingsFile_(files_.settingsFile, log_), library_(settings_, settingsFile_, ports.progress),
      playback_(library_, media_, log_, settings_, settingsFile_, ports.status, random_),
      volume_(media_, playback_.BarDragging()), playlistArg_(std::move(commandLinePlaylist)),
      tagEditor_(library_, media_, log_, ports.status) {
    settings_.loadDefaults(); // in force until the file is read, and if it cannot be
    Library::Hooks& hooks = library_.Callbacks();
    hooks.songsAvailable = [this] { playback_.SongsAvailable(); };
    hooks.stopPlaybackTimer = [this] { playback_.StopTimer(); };
    hooks.stopPlayer = [this] { playback_.NewPlaylist(); };
    hooks.songListReplaced = [this] { playback_.SongListReplaced(); };
    // Captures the StatusSink itself, not the ports struct, so the hook stays valid after the
    // constructor returns.
    hooks.announce = [&status = ports.status](std::string_view text) {
        status.ShowStatusMessage(text);
    };
    hooks.loadTagEditor = [this] { tagEditor_.LoadTagEditor(); };
}

void Jukebox::ReadSettings() {
    settingsFile_.readFromFile(settings_);
    settings_.applyLock();
    // Set after applyLock, so it overrides whatever value the file and applyLock left.
    settings_.OptionsLocked = false; // a new run always starts with the options unlocked
}

} // namespace zephorn
