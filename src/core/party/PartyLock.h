#pragma once

#include <string_view>

namespace zephorn {

struct Settings;

// The host's commands that could end the party or throw away what the guests queued.
enum class HostCommand {
    Exit,               // Exit, "E&xit" and closing the main window
    Stop,               // the transport's Stop
    NewPlaylist,        // "&New Playlist"
    OpenPlaylist,       // opening a playlist
    AddFiles,           // adding song files
    AddFolder,          // adding a folder of songs
    DeleteFromSongList, // Delete in the song list
    QueueDelete,        // deleting from the queue (button, menu, keys, double-click)
    QueueMove,          // moving a queue entry up or down
    PartyModeOff,       // switching party mode off
};

// The host's lock in party mode. It locks when party mode starts; the options password opens it
// and the host may lock it again. While it is locked the commands above are refused, except the
// queue's delete and move commands where the host's settings allow guests to use them. Browsing,
// searching and queueing are never locked. Every window asks `Allows` before such a command, so
// this is the one place that decides.
class PartyLock {
public:
    static constexpr std::string_view kRefused =
        "Locked for the party: the host can unlock it from the Tools menu.";

    explicit PartyLock(const Settings& settings) : settings_(settings) {}

    bool Locked() const noexcept { return locked_; }
    void Lock() noexcept { locked_ = true; }
    // After the options password matched.
    void Unlock() noexcept { locked_ = false; }

    // Whether `command` may run now.
    bool Allows(HostCommand command) const noexcept;

private:
    const Settings& settings_;
    bool locked_ = false;
};

} // namespace zephorn
