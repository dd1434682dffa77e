#pragma once

#include "base/EventHold.h"
#include "core/playback/PlayQueue.h"
#include "core/playback/RandomFill.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zephorn {

class ErrorLog;
class Library;
class MediaControl;
class RandomSource;
class SettingsFile;
class StatusSink;
class Song;
struct Settings;

// What the transport controls, the now-playing line and the time panel show. The controller
// keeps it; the main window draws it after every change.
struct TransportView {
    bool timerRunning = false; // the 200 ms playback tick
    bool playVisible = false;  // bbtnPlay; mPlay is enabled alike
    bool pauseEnabled = false;
    bool stopEnabled = false;
    bool skipEnabled = false;
    bool timePanelVisible = false;
    bool songStatusVisible = true;
    std::string songStatus;
    // The text the scrolling titles take from the playing song.
    std::string scrollText;
    // The time panel: caption "Time Remaining:"/"Time Elapsed:", the two times, the bar.
    bool timeCaptionVisible = false;
    bool elapsedView = false;
    bool remainingVisible = false;
    bool elapsedVisible = false;
    std::string remaining = "na";
    std::string elapsed = "na";
    bool progressVisible = false;
    int progress = -1;
};

// Turns the queue into continuous music: plays entry 0, and when it ends, is skipped or
// deleted, drops it and plays the next, picking a random song of the song list when the queue
// runs dry. Owns the transport commands and the time display. Runs on the user-interface thread;
// the player's end of stream arrives there too.
//
// With a player that plays ahead, the controller names the next song as soon as a song starts:
// queue entry 1, or, with nothing else queued, a random pick drawn right after (and drawn again
// whenever the queue or the song list changes meanwhile), which the player plays without a
// gap. When the player reports that it has moved on, the controller applies the same rules as
// at an end of stream (the entry dropped, the pick queued and announced, the "Play " line),
// only without opening the file again; should the song that started not be the one the rules
// name at that moment, the right one is started instead.
class PlaybackController : public QObject, public SongStarter {
    Q_OBJECT

public:
    // Playback stops when this many different songs have failed in a row, or sooner when every
    // song of the song list has (each song counts once, however often it was tried).
    static constexpr int kMaxFailuresInARow = 25;

    PlaybackController(Library& library, MediaControl& media, const ErrorLog& log,
                       Settings& settings, const SettingsFile& settingsFile, StatusSink& status,
                       RandomSource& random);

    struct Hooks {
        std::function<void()> blankSongCount;     // Stop empties the song count
        std::function<void()> endOfStreamWindows; // windows not shown stop staying on top
    };
    Hooks& Callbacks() noexcept { return hooks_; }

    PlayQueue& Queue() noexcept { return queue_; }
    const TransportView& View() const noexcept { return view_; }
    bool& BarDragging() noexcept { return barDragging_; }
    // How many times a song has started playing in this run: a new number is a new song, even
    // when the same song plays again.
    std::uint64_t SongsStarted() const noexcept { return songsStarted_; }

    void StartFirstSong() override;
    // The song ended, was skipped or deleted: the next one plays. A song that plays to its end,
    // and every command of the host, ends a chain of failed songs.
    void FinishSong() override;

    void PlayClicked();
    void PauseClicked();
    void StopClicked();
    void SkipClicked();
    // The 200 ms tick of the playback timer.
    void Tick();
    // The song list holds songs: Skip can start one.
    void SongsAvailable();
    // A new playlist: stop, and disable the transport.
    void NewPlaylist();
    // A load replaced the song list: what played before is forgotten by the random fill (the
    // song that plays on, if any, excepted).
    void SongListReplaced();
    // The random fill: what played, the failure chain, every random pick.
    const RandomFill& Fill() const noexcept { return fill_; }
    // The load of a new library switched the tick off; a playing song plays on.
    void StopTimer() { view_.timerRunning = false; }

    // The time display follows "Time View".
    void ApplyTimeView();
    // A click on the time: the other view, remembered in the settings. Throws IoError.
    void ToggleTimeView();
    // The song's progress bar (x from its left edge, width in pixels).
    void ProgressPressed(int x, int width);
    void ProgressMoved(int x, int width);
    void ProgressReleased(int x, int width);

    void MediaEndOfStream();
    // The player moved on to the next song by itself.
    void MediaNextStarted();
    // The song broke off with an error after it started: it is logged, counts as failed, and
    // the next song plays as after an end of stream.
    void MediaFailed(const std::string& reason);

Q_SIGNALS:
    void changed();

private:
    enum class Pick { Picked, NoSongs, AllFailed };

    // Plays queue entry 0, skipping songs that fail; false when nothing plays in the end.
    // With `started`, the player already plays the next song: entry 0 is taken as started when
    // it is that song.
    bool PlayFromQueue(bool started = false);
    bool TryPlay(const Song& song, bool started);
    // Ends the current song and plays the next, keeping the chain of failed songs.
    void EndSong(bool nextStarted = false);
    // Names the song after the current one to a player that plays ahead. A random pick is drawn
    // only with `draw`; otherwise its draw is posted, so that a burst of changes (Random 5, a
    // load) draws once, after it.
    void PrepareNext(bool draw = false);
    // The host changed the queue: the next song may be another one.
    void QueueChanged();
    // Drops entry 0 and, with the queue dry, picks a song at random; true when no song could
    // be picked because every song of the song list has failed.
    bool AdvanceQueue();
    Pick PickRandomSong();
    // Queues song list entry c as the random pick and shows it.
    void TakeRandomPick(int c);
    // Records a song (its queue text) that could not be played; true when playback must stop.
    bool SongFailed(const std::string& text);
    void StopAfterFailures();
    void ShowWhyNothingPlays(const std::string& why);
    void StartTimerAndPanel();
    void GoIdle();
    std::string PlayingText() const;

    Library& library_;
    MediaControl& media_;
    const ErrorLog& log_;
    Settings& settings_;
    const SettingsFile& settingsFile_;
    StatusSink& status_;
    RandomFill fill_;
    PlayQueue queue_;
    Hooks hooks_;
    TransportView view_;
    bool barDragging_ = false;
    // A song was started and not stopped since: its end of stream is expected.
    bool active_ = false;
    // The queue text of the song started last.
    std::string startedText_;
    std::uint64_t songsStarted_ = 0;

    // The random pick drawn ahead of time for the end of the current song.
    struct AheadPick {
        int index;
        std::string text;
    };
    std::optional<AheadPick> ahead_;
    // The file last named to the player as the next song.
    std::string nextFile_;
    // Set while the controller changes the queue itself.
    int ownChanges_ = 0;
    // The receiver of the queue's and the song list's signals, so that they end with this object.
    QObject watcher_;
    // The random pick drawn once the current change is over.
    PostedCall drawLater_{[this] { PrepareNext(true); }};
};

} // namespace zephorn
