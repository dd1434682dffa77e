/*
 * While locked, queue delete and move each need two host settings, the listed commands are
 * refused, and any value outside the enum is refused too. When unlocked, everything is allowed.
 */
#include "core/party/PartyLock.h"

#include "core/settings/Settings.h"

namespace zephorn {

bool PartyLock::Allows(HostCommand command) const noexcept {
    if (!locked_) {
        return true;
    }
    switch (command) {
    case HostCommand::QueueDelete:
        return settings_.AllowQueueModification && settings_.AllowQueueDeleting;
    case HostCommand::QueueMove:
        return settings_.AllowQueueModification && settings_.AllowQueueShuffle;
    case HostCommand::Exit:
    case HostCommand::Stop:
    case HostCommand::NewPlaylist:
    case HostCommand::OpenPlaylist:
    case HostCommand::AddFiles:
    case HostCommand::AddFolder:
    case HostCommand::DeleteFromSongList:
    case HostCommand::PartyModeOff:
        return false;
    }
    return false;
}

} // namespace zephorn
