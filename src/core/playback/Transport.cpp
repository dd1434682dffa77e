/*
 * Sends every transport command through one check. Offered reads the controller's TransportView,
 * and for Play also the queue and song-list counts. Allowed adds the host's lock, and Run calls
 * the matching click handler of PlaybackController only after both pass.
 */
#include "core/playback/Transport.h"

#include "core/library/Library.h"
#include "core/playback/PlaybackController.h"

namespace zephorn {

bool Transport::Offered(TransportCommand command) const {
    const TransportView& view = playback_.View();
    switch (command) {
    case TransportCommand::Play:
        // Play stays offered while its button is hidden when the queue is empty but the song list
        // has songs, so a random pick can start.
        return view.playVisible ||
               (library_.QueueList().Count() == 0 && library_.SongsByName().Count() > 0);
    case TransportCommand::Pause:
        return view.pauseEnabled;
    case TransportCommand::Stop:
        return view.stopEnabled;
    case TransportCommand::Skip:
        return view.skipEnabled;
    }
    // Reached only by a value outside the four commands, which is refused.
    return false;
}

bool Transport::Allowed(TransportCommand command) const {
    // The lock is asked only about commands already offered; with no lock set, every offered
    // command runs.
    return Offered(command) && (!lock_ || lock_(command));
}

bool Transport::Run(TransportCommand command) {
    if (!Allowed(command)) {
        return false;
    }
    switch (command) {
    case TransportCommand::Play:
        playback_.PlayClicked();
        break;
    case TransportCommand::Pause:
        playback_.PauseClicked();
        break;
    case TransportCommand::Stop:
        playback_.StopClicked();
        break;
    case TransportCommand::Skip:
        playback_.SkipClicked();
        break;
    }
    return true;
}

} // namespace zephorn
