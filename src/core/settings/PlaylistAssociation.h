#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

// Opening M3U playlists with this program from the file manager, the freedesktop way: a desktop
// entry in the user's applications folder declares the M3U types, and `xdg-mime default` makes
// it their default opener. The desktop then starts the program with the playlist's full path as
// its first argument. Made on demand only; never checked, never undone.

// The entry's file name (its desktop file id) and the types it opens.
inline constexpr const char* kPlaylistDesktopId = "zephorn-playlist.desktop";
inline constexpr const char* kPlaylistMimeTypes[] = {"audio/x-mpegurl", "audio/mpegurl"};

// The Exec value that runs `programPath` with one file: the path as one quoted argument (by the
// Desktop Entry rules: `"`, `` ` ``, `$` and `\` escaped with a backslash, `%` doubled) and
// " %f", then escaped as a key file value (`\` doubled). Throws Error for a path no desktop
// entry can hold: one with a control character, or bytes that are not UTF-8.
std::string DesktopExecValue(std::string_view programPath);

// The whole desktop entry for `programPath`, LF line ends. The same path gives the same bytes.
std::string PlaylistDesktopEntry(std::string_view programPath);

// Runs a program with its arguments, directly, never through a shell.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Throws Error naming the command when it cannot start, fails or does not end in time.
    virtual void Run(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// The real runner: a child process, waited for at most `timeout`.
class ProcessRunner final : public CommandRunner {
public:
    explicit ProcessRunner(std::chrono::milliseconds timeout = std::chrono::seconds(20))
        : timeout_(timeout) {}
    void Run(const std::string& program, const std::vector<std::string>& arguments) override;

private:
    std::chrono::milliseconds timeout_;
};

// The user's applications folder: $XDG_DATA_HOME/applications, by default
// ~/.local/share/applications.
std::string UserApplicationsFolder();

// Writes the entry for `programPath` into `applicationsFolder` (created when missing; the file
// replaced atomically) and runs `xdg-mime default <id> <types...>` through `runner`. Returns the
// entry's path. Running it again gives the same file. Throws Error or IoError naming what
// failed: the path, the folder, the file or the command.
std::string AssociatePlaylists(std::string_view programPath, const std::string& applicationsFolder,
                               CommandRunner& runner);

} // namespace zephorn
