#pragma once

#include "base/ErrorLog.h"
#include "core/library/Library.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/Random.h"
#include "core/playback/Transport.h"
#include "core/playback/Volume.h"
#include "core/settings/OptionsLock.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "core/tags/TagEditor.h"

#include <string>

namespace zephorn {

class MediaControl;
class ProgressSink;
class StatusSink;

// Where the program keeps its own files.
struct ProgramFiles {
    std::string settingsFile;
    std::string errorLog;
    std::string recentPlaylist;
    std::string homePageShortcut; // "temp.url"
    std::string partySettings; // party mode's own settings, apart from the fixed settings file

    // The program's files in `directory` (which ends with a separator).
    static ProgramFiles In(const std::string& directory);
};

// The playlist named on the command line: loaded once, at the main window's first activation.
class CommandLinePlaylist {
public:
    explicit CommandLinePlaylist(std::string path) : path_(std::move(path)) {}

    bool Given() const noexcept { return !path_.empty(); }
    bool Loaded() const noexcept { return loaded_; }
    const std::string& Path() const noexcept { return path_; }
    // True once: the first time it is asked while a playlist was given. A playlist that then
    // fails to load is not tried again.
    bool TakeForLoading() noexcept;

private:
    std::string path_;
    bool loaded_ = false;
};

// What the core needs from the outside world: the player, the progress window and the
// status message area.
struct JukeboxPorts {
    MediaControl& media;
    ProgressSink& progress;
    StatusSink& status;
};

// The core of the running program: the log, the settings, the song library, the queue and the
// playback, wired together. The main window owns one and calls it; it holds no widgets.
class Jukebox {
public:
    Jukebox(ProgramFiles files, std::string commandLinePlaylist, JukeboxPorts ports);

    ErrorLog& Log() noexcept { return log_; }
    Settings& Options() noexcept { return settings_; }
    const SettingsFile& OptionsFile() const noexcept { return settingsFile_; }
    // The options lock and its password (for this run only).
    OptionsLock& Lock() noexcept { return lock_; }
    Library& Songs() noexcept { return library_; }
    PlaybackController& Playback() noexcept { return playback_; }
    PlayQueue& Queue() noexcept { return playback_.Queue(); }
    // Play, Pause, Stop and Skip, from the window, the keyboard and the desktop alike.
    Transport& TransportCommands() noexcept { return transport_; }
    VolumeControl& Volume() noexcept { return volume_; }
    MediaControl& Media() noexcept { return media_; }
    // The tag editor: it shows the song selected in the song list, also while hidden.
    TagEditor& Tags() noexcept { return tagEditor_; }
    CommandLinePlaylist& PlaylistArgument() noexcept { return playlistArg_; }
    const ProgramFiles& Files() const noexcept { return files_; }

    // Start-up: the log is started, then the settings read; each step throws IoError on its
    // own, so the caller can report it and go on.
    void StartLog() { log_.StartErrorLog(); }
    void ReadSettings();
    // Exit: the song list becomes "recent.m3u" (throws IoError); the player is turned down.
    void SaveRecentPlaylist() { library_.SaveRecentPlaylist(files_.recentPlaylist); }

private:
    ProgramFiles files_;
    MediaControl& media_;
    ErrorLog log_;
    Settings settings_;
    SettingsFile settingsFile_;
    OptionsLock lock_{settings_};
    Library library_;
    ClockRandom random_;
    PlaybackController playback_;
    Transport transport_{playback_, library_};
    VolumeControl volume_;
    CommandLinePlaylist playlistArg_;
    TagEditor tagEditor_;
};

} // namespace zephorn
