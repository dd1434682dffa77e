// The host's lock: which commands it refuses, and how the host's queue settings let the queue's
// delete and move commands through.
#include "core/party/PartyLock.h"

#include "core/settings/Settings.h"

#include <gtest/gtest.h>

using namespace zephorn;

namespace {

// The three queue settings a case sets, in the order modification, deleting, shuffle.
struct QueueRights {
    bool modification;
    bool deleting;
    bool shuffle;
};

struct LockCase {
    const char* name;
    HostCommand command;
    QueueRights rights;
    // What Allows must answer while locked; unlocked, every case expects true.
    bool allowedWhileLocked;
};

// Deleting from the queue passes the lock only with modification and deleting both on, moving only
// with modification and shuffle on; each allowed case turns the third setting off to show it plays
// no part. All other commands are refused even with every right on.
const LockCase kCases[] = {
    {"Exit", HostCommand::Exit, {true, true, true}, false},
    {"Stop", HostCommand::Stop, {true, true, true}, false},
    {"NewPlaylist", HostCommand::NewPlaylist, {true, true, true}, false},
    {"OpenPlaylist", HostCommand::OpenPlaylist, {true, true, true}, false},
    {"AddFiles", HostCommand::AddFiles, {true, true, true}, false},
    {"AddFolder", HostCommand::AddFolder, {true, true, true}, false},
    {"DeleteFromSongList", HostCommand::DeleteFromSongList, {true, true, true}, false},
    {"PartyModeOff", HostCommand::PartyModeOff, {true, true, true}, false},
    {"QueueDeleteAllowed", HostCommand::QueueDelete, {true, true, false}, true},
    {"QueueDeleteWithoutModification", HostCommand::QueueDelete, {false, true, true}, false},
    {"QueueDeleteWithoutDeleting", HostCommand::QueueDelete, {true, false, true}, false},
    {"QueueMoveAllowed", HostCommand::QueueMove, {true, false, true}, true},
    {"QueueMoveWithoutModification", HostCommand::QueueMove, {false, true, true}, false},
    {"QueueMoveWithoutShuffle", HostCommand::QueueMove, {true, true, false}, false},
};

class PartyLockCommands : public ::testing::TestWithParam<LockCase> {};

TEST_P(PartyLockCommands, RefusedOnlyWhileLockedAndNotAllowedByTheSettings) {
    const LockCase& c = GetParam();
    Settings settings;
    settings.AllowQueueModification = c.rights.modification;
    settings.AllowQueueDeleting = c.rights.deleting;
    settings.AllowQueueShuffle = c.rights.shuffle;
    PartyLock lock(settings);

    EXPECT_FALSE(lock.Locked()); // outside party mode nothing is locked
    EXPECT_TRUE(lock.Allows(c.command));
    lock.Lock();
    EXPECT_TRUE(lock.Locked());
    EXPECT_EQ(lock.Allows(c.command), c.allowedWhileLocked);
    lock.Unlock();
    EXPECT_TRUE(lock.Allows(c.command));
    // A lock that was undone can be set again and answers as before.
    lock.Lock(); // locked again on request
    EXPECT_EQ(lock.Allows(c.command), c.allowedWhileLocked);
}

INSTANTIATE_TEST_SUITE_P(All, PartyLockCommands, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LockCase>& param) {
                             // The name field becomes each test's name, so names must be unique
                             // identifiers.
                             return std::string(param.param.name);
                         });

// Allows reads the settings at each call, so a change made after Lock counts at once; default
// settings refuse queue deletion.
TEST(PartyLock, FollowsTheSettingsAsTheyChange) {
    Settings settings;
    PartyLock lock(settings);
    lock.Lock();
    EXPECT_FALSE(lock.Allows(HostCommand::QueueDelete));
    settings.AllowQueueModification = true;
    settings.AllowQueueDeleting = true;
    EXPECT_TRUE(lock.Allows(HostCommand::QueueDelete));
    settings.AllowQueueDeleting = false;
    EXPECT_FALSE(lock.Allows(HostCommand::QueueDelete));
}

} // namespace
