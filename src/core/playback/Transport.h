#pragma once

#include <functional>

namespace zephorn {

class Library;
class PlaybackController;

// The transport commands, whoever gives them: the window's buttons and menu items, the keyboard
// and the desktop's media controls.
enum class TransportCommand { Play, Pause, Stop, Skip };

// The one way in to the transport. A command runs only while the window would offer it (its
// button shown and enabled, as the controller's TransportView says) and while the host's lock
// lets it; so a rule added here holds for every way a command can be given.
class Transport {
public:
    // Says whether the host lets `command` run now; a command it refuses does nothing.
    using Lock = std::function<bool(TransportCommand command)>;

    Transport(PlaybackController& playback, Library& library)
        : playback_(playback), library_(library) {}

    void SetLock(Lock lock) { lock_ = std::move(lock); }

    // Play: resumes a paused song; with nothing queued it queues a song of the song list picked
    // at random, which starts (the play button's own rule). Pause pauses a playing song and
    // resumes a paused one. Stop empties the queue. Skip plays the next song.
    bool Allowed(TransportCommand command) const;
    // Runs `command` when it is allowed; false when it was refused and nothing happened.
    bool Run(TransportCommand command);

private:
    bool Offered(TransportCommand command) const;

    PlaybackController& playback_;
    Library& library_;
    Lock lock_;
};

} // namespace zephorn
