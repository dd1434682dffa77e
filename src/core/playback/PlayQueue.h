#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

class Library;
class RandomFill;
class StatusSink;
struct Settings;

// What starts and ends songs; the playback controller.
class SongStarter {
public:
    virtual ~SongStarter() = default;
    virtual void StartFirstSong() = 0;
    virtual void FinishSong() = 0;
};

// Which queue commands are enabled, and the counts to show. A button and its menu item always
// share one state.
struct QueueCommands {
    bool deleteEnabled = false;
    bool upEnabled = false;
    bool downEnabled = false;
    bool random5Enabled = false;
    // Set when the counts are to be written ("Allow Queue Modification" on).
    std::optional<int> songCount;
    std::optional<int> queueCount;
};

// The play queue: the library's QueueList(), entry 0 playing, the rest waiting in order. Adds
// follow the host's rules (duplicates, size); moves and deletes act only while their command is
// enabled, as the last Refresh left it. Positions announced to the user count from 1.
//
// Songs that Random 5 added give way to the guests: when the queue is full, a song queued by a
// guest takes the place of the last waiting song that Random 5 added, so Random 5 never makes a
// guest's song be refused.
class PlayQueue {
public:
    PlayQueue(Library& library, const Settings& settings, StatusSink& status, RandomFill& fill,
              SongStarter& starter);

    // Adds the song selected in the song list to the end of the queue; the first one starts.
    // In a full queue it takes the place of the last waiting song Random 5 added, if any.
    void QueueSelectedSong();
    // Whether `text` may be queued now; each refusal is announced.
    bool CanQueueSong(std::string_view text);

    void MoveUp();
    void MoveDown();
    void Delete();                            // button and menu item
    void EntryDoubleClicked();                // on an entry
    void DeleteKey(bool shift, bool control); // Ctrl+Shift+Delete deletes even when forbidden
    void TypedCharacter(char c);              // "+" and "-" move
    void EntryClicked();                      // the song lists follow the entry
    // Adds up to five songs picked at random that are neither queued nor recently played
    // (RandomFill), within the queue size; each is announced, and so is finding fewer than five.
    void Random5();
    // Whether queue entry i was added by Random 5 (and so gives way to a guest's song).
    bool AddedByRandom5(int i) const;

    // The refresh of every 200 ms: works out the commands' states and the counts.
    const QueueCommands& Refresh();
    const QueueCommands& Commands() const noexcept { return commands_; }

private:
    void DeleteSelected();
    void Announce(const std::string& text);
    // Appends song list entry k to the queue, announces it and starts it when it is the only one.
    void Append(int k, bool byRandom5);
    // The last waiting entry Random 5 added, or -1.
    int LastGivingWay() const;
    void FollowQueueChanges();

    Library& library_;
    const Settings& settings_;
    StatusSink& status_;
    RandomFill& fill_;
    SongStarter& starter_;
    QueueCommands commands_;
    // One flag per queue entry: added by Random 5. Kept in step with the queue through its model
    // signals, whoever changes it (the controller, a load).
    std::vector<bool> byRandom5_;
    // The receiver of those signals, so that they end with this object.
    QObject watcher_;
};

} // namespace zephorn
