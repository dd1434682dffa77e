#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zephorn {

class Library;
class RandomSource;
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
class PlayQueue {
public:
    PlayQueue(Library& library, const Settings& settings, StatusSink& status, RandomSource& random,
              SongStarter& starter);

    // Adds the song selected in the song list to the end of the queue; the first one starts.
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
    void Random5();

    // The refresh of every 200 ms: works out the commands' states and the counts.
    const QueueCommands& Refresh();
    const QueueCommands& Commands() const noexcept { return commands_; }

private:
    void DeleteSelected();
    void Announce(const std::string& text);

    Library& library_;
    const Settings& settings_;
    StatusSink& status_;
    RandomSource& random_;
    SongStarter& starter_;
    QueueCommands commands_;
};

} // namespace zephorn
