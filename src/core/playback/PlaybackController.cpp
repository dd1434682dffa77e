/*
 * Keeps music going from the library's queue. It opens entry 0 through MediaControl; when the
 * player reports an end of stream, a start of the next file or a failure, it drops that entry and
 * plays the next, queuing a song drawn by RandomFill once the queue is empty. Failed songs are
 * counted as a chain in the fill, and playback goes idle when the chain is too long or every song
 * has failed. The methods share active_, the drawn-ahead pick ahead_, nextFile_ and ownChanges_.
 * OwnChanges raises ownChanges_ around the controller's own queue edits so that the queue-change
 * handler ignores them. Every visible result lands in view_ and is announced with changed().
 */
#include "core/playback/PlaybackController.h"

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/StatusSink.h"
#include "core/library/Library.h"
#include "core/library/SongNames.h"
#include "core/playback/MediaControl.h"
#include "core/playback/SongTime.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zephorn {

namespace {

// Written to the now-playing line by Tick while the player is paused.
constexpr std::string_view kPaused = "Song Paused: Press Play to resume...";
// Put in both time fields whenever a song ends or fails, until the next tick of a playing song
// writes real times.
constexpr std::string_view kNotAvailable = "na";

// A log line that cannot be written (a full disk) is lost; the music goes on all the same.
void LogQuietly(const ErrorLog& log, const std::string& message) {
    // Only IoError is swallowed; any other exception from the log still reaches the caller.
    try {
        log.LogError(message);
    } catch (const IoError&) {
    }
}

// An empty std::function would throw std::bad_function_call when invoked, so hooks the host never
// set are skipped.
void Call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

// Counts the controller's own changes of the queue while it lives.
class OwnChanges {
public:
    // Nested guards stack: EndSong holds one while PlayFromQueue and AdvanceQueue hold their own,
    // so the count stays above zero until the outermost guard ends. Copying is deleted so a copy
    // cannot decrement twice.
    explicit OwnChanges(int& count) : count_(count) { ++count_; }
    ~OwnChanges() { --count_; }
    OwnChanges(const OwnChanges&) = delete;
    OwnChanges& operator=(const OwnChanges&) = delete;

private:
    int& count_;
};

} // namespace

// fill_ is built before queue_ because queue_ takes it by reference; this relies on fill_ being
// declared before queue_.
PlaybackController::PlaybackController(Library& library, MediaControl& media, const ErrorLog& log,
                                       Settings& settings, const SettingsFile& settingsFile,
                                       StatusSink& status, RandomSource& random)
    : library_(library), media_(media), log_(log), settings_(settings), settingsFile_(settingsFile),
      status_(status), fill_(random, library.SongsByName()),
      queue_(library, settings, status, fill_, *this) {
    connect(&media_, &MediaControl::endOfStream, this, &PlaybackController::MediaEndOfStream);
    connect(&media_, &MediaControl::playbackFailed, this, &PlaybackController::MediaFailed);
    connect(&media_, &MediaControl::nextStarted, this, &PlaybackController::MediaNextStarted);

    // Every kind of queue change, its data edits included, leads to QueueChanged, which filters
    // out the controller's own edits.
    const SongList& queue = library_.QueueList();
    const auto queueChanged = [this] { QueueChanged(); };
    connect(&queue, &SongList::rowsInserted, &watcher_, queueChanged);
    connect(&queue, &SongList::rowsRemoved, &watcher_, queueChanged);
    connect(&queue, &SongList::rowsMoved, &watcher_, queueChanged);
    connect(&queue, &SongList::modelReset, &watcher_, queueChanged);
    connect(&queue, &SongList::dataChanged, &watcher_, queueChanged);
    connect(&queue, &SongList::layoutChanged, &watcher_, queueChanged);
    // A change of the song list (a load, a removal) moves its entries: the pick is drawn again
    // once the change is over.
    const SongList& songs = library_.SongsByName();
    // Without a drawn pick there is nothing to redraw. PrepareNext is called without draw, so with
    // a queue of one the new draw is posted through drawLater_ rather than made inside the signal.
    const auto songsChanged = [this] {
        if (ahead_) {
            ahead_.reset();
            PrepareNext();
        }
    };
    connect(&songs, &SongList::rowsInserted, &watcher_, songsChanged);
    connect(&songs, &SongList::rowsRemoved, &watcher_, songsChanged);
    connect(&songs, &SongList::rowsMoved, &watcher_, songsChanged);
    connect(&songs, &SongList::modelReset, &watcher_, songsChanged);
    connect(&songs, &SongList::dataChanged, &watcher_, songsChanged);
    connect(&songs, &SongList::layoutChanged, &watcher_, songsChanged);
}

// Ignoring own edits keeps the pick alive. For example, AdvanceQueue deletes entry 0 and then
// consumes ahead_; reacting to that deletion would reset ahead_ first and force a fresh draw.
void PlaybackController::QueueChanged() {
    if (ownChanges_ > 0) {
        return;
    }
    ahead_.reset();
    PrepareNext();
}

// Picks the file to name: with two or more queued, entry 1, and any random pick is dropped; with
// exactly one, the drawn-ahead pick; with none, the empty name. For example, a queue of A and B
// names B's file. The player is told only when the name differs from nextFile_, so repeated calls
// cost nothing.
void PlaybackController::PrepareNext(bool draw) {
    if (!active_ || !media_.PlaysAhead()) {
        return;
    }
    const SongList& queue = library_.QueueList();
    std::string next;
    if (queue.Count() > 1) {
        ahead_.reset();
        if (const Song* song = queue.Objects(1)) {
            next = song->FileName();
        }
    } else if (queue.Count() == 1) {
        if (!ahead_ && draw) {
            const SongList& songs = library_.SongsByName();
            if (const RandomFill::Pick pick = fill_.PickAhead();
                pick.outcome == RandomFill::Pick::Outcome::Picked) {
                // The text is kept with the index so that AdvanceQueue can check the song list
                // still holds the same song at that position.
                ahead_ = AheadPick{pick.index, songs.Strings(pick.index)};
            }
        }
        if (ahead_) {
            // A null object leaves next empty, so the player is given no next file.
            if (const Song* song = library_.SongsByName().Objects(ahead_->index)) {
                next = song->FileName();
            }
        } else if (!draw) {
            drawLater_.Post();
        }
    }
    if (next != nextFile_) {
        nextFile_ = next;
        media_.SetNextFileName(next);
    }
}

// Returns true when the song plays, false when it failed in a way that lets the caller try another
// song, and rethrows AudioOutputError.
bool PlaybackController::TryPlay(const Song& song, bool started) {
    const std::string& file = song.FileName();
    LogQuietly(log_, "Play " + file);
    // With started set, a file the player already moved on to, and still playing or paused, is
    // taken as started without being opened again.
    if (started && media_.FileName() == file &&
        media_.State() != MediaControl::PlayState::Stopped) {
        return true; // the player moved on to it by itself
    }
    // Clearing nextFile_ makes the PrepareNext that follows a successful start name the next song
    // again, even when the name matches the old one.
    nextFile_.clear(); // opening a file forgets the next one
    try {
        media_.SetFileName("");
        media_.SetFileName(file);
        media_.Play();
        return true;
    } catch (const AudioOutputError& e) {
        // No sound at all: trying the other songs would not help.
        LogQuietly(log_, std::string("Failed to play Song - ") + file + " - " + e.what());
        status_.ShowStatusMessage(e.what());
        throw;
    } catch (const std::exception&) {
        LogQuietly(log_, "Failed to play Song - " + file +
                             " - Possiblly corrupt or missing file - during TSong.Play");
        view_.progressVisible = false;
        return false;
    }
}

// Loops on queue entry 0 until something plays. Each failure is recorded, stops playback at the
// chain limit, resets the times and drops the entry, and AdvanceQueue may append a random pick for
// the next round.
bool PlaybackController::PlayFromQueue(bool started) {
    OwnChanges own(ownChanges_);
    SongList& queue = library_.QueueList();
    while (queue.Count() > 0) {
        const Song* song = queue.Objects(0);
        const std::string text = queue.Strings(0);
        try {
            // A null object skips TryPlay and is treated as a failed song under its queue text.
            if (song && TryPlay(*song, started)) {
                active_ = true;
                startedText_ = text;
                // The fill records the play so the song is kept out of the next random picks;
                // startedText_ keeps it for SongListReplaced.
                fill_.Played(text);
                ++songsStarted_;
                // The old pick is dropped and PrepareNext runs without draw, so with a queue of
                // one the random pick is only posted.
                ahead_.reset();
                PrepareNext();
                return true;
            }
        } catch (const AudioOutputError& e) {
            GoIdle();
            ShowWhyNothingPlays(e.what());
            return false;
        }
        // SongFailed comes before AdvanceQueue, so the entry's text is read while it is still
        // entry 0.
        if (SongFailed(text)) {
            StopAfterFailures();
            return false;
        }
        view_.songStatus.clear();
        view_.remaining = view_.elapsed = kNotAvailable;
        // True here means every song of the list has failed, so no random pick was added.
        if (AdvanceQueue()) {
            StopAfterFailures();
            return false;
        }
    }
    // Reached when AdvanceQueue left the queue empty, either because it found no songs or because
    // the pick threw.
    active_ = false; // the song list is empty: nothing more to pick
    return false;
}

bool PlaybackController::SongFailed(const std::string& text) {
    ahead_.reset(); // drawn without the chain, which now holds a song
    // The fill keeps failed texts in a set, so a song failing twice in a chain counts once; the
    // 25th different song returns true.
    return fill_.ChainFailed(text) >= kMaxFailuresInARow;
}

void PlaybackController::StopAfterFailures() {
    // Read before GoIdle, which calls EndChain. A chain of 1 gives the singular message and 3
    // gives "3 songs in a row".
    const int failed = fill_.ChainLength();
    const std::string why =
        failed == 1
            ? std::string("Playback stopped: 1 song could not be played")
            : "Playback stopped: " + std::to_string(failed) + " songs in a row could not be played";
    // GoIdle clears songStatus and hides it, so ShowWhyNothingPlays must run after it for the
    // reason to stay on the line.
    GoIdle();
    LogQuietly(log_, why);
    status_.ShowStatusMessage(why + "...");
    ShowWhyNothingPlays(why + "...");
}

// The announcement goes after five seconds; the now-playing line keeps saying why the music
// stopped until something plays again.
void PlaybackController::ShowWhyNothingPlays(const std::string& why) {
    view_.songStatus = why;
    view_.songStatusVisible = true;
}

void PlaybackController::StartTimerAndPanel() {
    view_.timerRunning = true;
    view_.timePanelVisible = true;
}

void PlaybackController::StartFirstSong() {
    // A start from the host begins a new failure chain. The timer and panel start only when a song
    // really plays, but changed is emitted either way.
    fill_.EndChain();
    if (PlayFromQueue()) {
        StartTimerAndPanel();
    }
    Q_EMIT changed();
}

void PlaybackController::FinishSong() {
    // EndChain comes first; EndSong alone keeps the chain, which MediaFailed needs so that
    // failures during play add up.
    fill_.EndChain();
    EndSong();
}

// Has three outcomes: entries remain, so one plays; the queue is empty because every song failed,
// so playback stops with the reason; or the queue is simply empty, so the controller goes
// inactive.
void PlaybackController::EndSong(bool nextStarted) {
    OwnChanges own(ownChanges_);
    view_.songStatus.clear();
    view_.remaining = view_.elapsed = kNotAvailable;
    const bool allFailed = AdvanceQueue();
    if (library_.QueueList().Count() > 0) {
        if (PlayFromQueue(nextStarted)) {
            StartTimerAndPanel();
        }
    } else if (allFailed) {
        StopAfterFailures();
    } else {
        active_ = false; // nothing to pick: nothing plays
        if (nextStarted) {
            // With nextStarted, the player is already playing a file the controller did not
            // choose, so it is stopped.
            media_.Stop(); // not ours to play
        }
    }
    Q_EMIT changed();
}

// Returns true only when a random pick was needed and every song of the list had failed; any
// exception in picking is logged and gives false.
bool PlaybackController::AdvanceQueue() {
    OwnChanges own(ownChanges_);
    SongList& queue = library_.QueueList();
    if (queue.Count() > 0) {
        queue.Delete(0);
    }
    if (queue.Count() == 0) {
        try {
            // Drawn when the song started; the changes that would make it stale drop it.
            if (const std::optional<AheadPick> ahead = std::exchange(ahead_, std::nullopt);
                ahead && ahead->index < library_.SongsByName().Count() &&
                library_.SongsByName().Strings(ahead->index) == ahead->text) {
                TakeRandomPick(ahead->index);
                return false;
            }
            return PickRandomSong() == Pick::AllFailed;
        } catch (const std::exception&) {
            LogQuietly(log_, "Program encountered error in FinishSong Procedure");
        }
    }
    return false;
}

// The random fill decides which song; the song list and the artist view follow it.
PlaybackController::Pick PlaybackController::PickRandomSong() {
    // True reseeds the random source from the clock before the draw.
    const RandomFill::Pick pick = fill_.PickNext(true);
    if (pick.outcome == RandomFill::Pick::Outcome::NoSongs) {
        LogQuietly(log_, "Program encountered error in FinishSong Procedure");
        return Pick::NoSongs;
    }
    if (pick.outcome == RandomFill::Pick::Outcome::AllFailed) {
        return Pick::AllFailed;
    }
    TakeRandomPick(pick.index);
    return Pick::Picked;
}

// Appends song list entry c to the queue under its song-list text, selects it in the list, then
// selects its artist, found by the spaces-collapsed artist part of the text. Only when that artist
// is found are its titles shown and the title selected.
void PlaybackController::TakeRandomPick(int c) {
    OwnChanges own(ownChanges_);
    SongList& songs = library_.SongsByName();
    const std::string text = songs.Strings(c);
    library_.QueueList().AddObject(text, songs.Objects(c));
    songs.SetItemIndex(c);
    status_.ShowStatusMessage(text + " has been randomly picked");
    SongList& artists = library_.Artists();
    artists.SetItemIndex(artists.IndexOf(CollapseSpaces(ArtistFromName(text))));
    if (artists.ItemIndex() >= 0) {
        library_.ShowArtistTitles();
        library_.ArtistTitles().SetItemIndex(library_.ArtistTitles().IndexOf(TitleFromName(text)));
    }
}

// active_ is cleared before the player is stopped, so an end of stream that arrives for the
// stopped song is ignored by MediaEndOfStream. The queue is cleared under OwnChanges, so
// QueueChanged does not prepare a next song.
void PlaybackController::GoIdle() {
    OwnChanges own(ownChanges_);
    view_.timerRunning = false;
    active_ = false;
    ahead_.reset();
    nextFile_.clear();
    fill_.EndChain();
    try {
        media_.Stop();
    } catch (const std::exception&) {
        // Nothing plays anyway.
    }
    library_.QueueList().Clear();
    view_.pauseEnabled = view_.stopEnabled = false;
    view_.playVisible = false;
    view_.songStatusVisible = false;
    view_.songStatus.clear();
    view_.scrollText.clear();
    view_.timeCaptionVisible = view_.remainingVisible = view_.elapsedVisible = false;
    view_.progress = 0;
    view_.progressVisible = false;
    view_.timePanelVisible = false;
}

void PlaybackController::MediaEndOfStream() {
    if (!active_) {
        return; // stopped meanwhile: nothing is expected to go on
    }
    view_.progressVisible = false;
    Call(hooks_.endOfStreamWindows);
    FinishSong();
}

// When the player starts the next file on its own, the previous song ended normally, which is why
// the chain is ended. EndSong(true) then plays entry 0 only if the player's file is not already
// that song.
void PlaybackController::MediaNextStarted() {
    if (!active_) {
        media_.Stop(); // stopped meanwhile: nothing is to play
        return;
    }
    nextFile_.clear(); // the player has taken it
    view_.progressVisible = false;
    Call(hooks_.endOfStreamWindows);
    fill_.EndChain();
    EndSong(true);
}

void PlaybackController::MediaFailed(const std::string& reason) {
    if (!active_) {
        return;
    }
    // The guard spans SongFailed and EndSong, so queue edits made while handling the failure do
    // not trigger QueueChanged.
    OwnChanges own(ownChanges_);
    LogQuietly(log_, "Failed to play Song - " + media_.FileName() +
                         " - stopped while playing: " + reason);
    view_.progressVisible = false;
    Call(hooks_.endOfStreamWindows);
    const SongList& queue = library_.QueueList();
    // entry 0 is the song that broke off; at the chain limit playback stops instead of moving on.
    if (queue.Count() > 0 && SongFailed(queue.Strings(0))) {
        StopAfterFailures();
        Q_EMIT changed();
        return;
    }
    EndSong();
}

void PlaybackController::PlayClicked() {
    // With anything queued, Play acts as the pause toggle. Otherwise a song is drawn without
    // reseeding, selected in the song list and queued through queue_ as if the user had chosen it.
    if (library_.QueueList().Count() > 0) {
        PauseClicked();
        return;
    }
    SongList& songs = library_.SongsByName();
    if (const RandomFill::Pick pick = fill_.PickNext(false);
        pick.outcome == RandomFill::Pick::Outcome::Picked) {
        songs.SetItemIndex(pick.index);
        queue_.QueueSelectedSong();
    }
    Q_EMIT changed();
}

void PlaybackController::PauseClicked() {
    switch (media_.State()) {
    case MediaControl::PlayState::Playing:
        media_.Pause();
        break;
    case MediaControl::PlayState::Paused:
        media_.Play();
        break;
    case MediaControl::PlayState::Stopped:
        break;
    }
    Q_EMIT changed();
}

void PlaybackController::StopClicked() {
    GoIdle();
    Call(hooks_.blankSongCount);
    Q_EMIT changed();
}

void PlaybackController::SkipClicked() {
    FinishSong();
    // The timer keeps running only if FinishSong started another song.
    view_.timerRunning = active_; // after the songs ran out it ticks for nothing
    Q_EMIT changed();
}

std::string PlaybackController::PlayingText() const {
    const SongList& queue = library_.QueueList();
    // With the queue empty, the last scroll text is kept.
    return queue.Count() > 0 ? queue.Strings(0) : view_.scrollText;
}

void PlaybackController::Tick() {
    switch (media_.State()) {
    case MediaControl::PlayState::Playing: {
        const SongTimes times = TimesAt(media_.CurrentPosition(), media_.Duration());
        view_.remaining = times.remaining;
        view_.elapsed = times.elapsed;
        view_.scrollText = PlayingText();
        view_.playVisible = false;
        view_.pauseEnabled = view_.skipEnabled = view_.stopEnabled = true;
        view_.songStatus = view_.scrollText;
        view_.songStatusVisible = true;
        view_.timeCaptionVisible = true;
        if (view_.elapsedView) {
            view_.elapsedVisible = true;
        } else {
            view_.remainingVisible = true;
        }
        view_.progressVisible = true;
        // While the user drags the bar, the tick leaves progress alone so the bar stays under the
        // pointer.
        if (!barDragging_ && times.progress) {
            view_.progress = *times.progress;
        }
        break;
    }
    case MediaControl::PlayState::Paused:
        view_.songStatus = kPaused;
        view_.playVisible = true;
        break;
    // No changed() here: MediaFailed emits it through EndSong or the stop path.
    case MediaControl::PlayState::Stopped:
        // The player stopped on its own without telling why: the song is over all the same.
        if (active_) {
            MediaFailed("the player stopped");
        }
        return;
    }
    Q_EMIT changed();
}

void PlaybackController::SongsAvailable() {
    view_.skipEnabled = true;
    Q_EMIT changed();
}

void PlaybackController::NewPlaylist() {
    GoIdle();
    view_.skipEnabled = false;
    Q_EMIT changed();
}

void PlaybackController::SongListReplaced() {
    fill_.ForgetPlayed();
    if (active_) {
        // The song still playing goes back into the played window, so it is not drawn again at
        // once.
        fill_.Played(startedText_);
    }
}

void PlaybackController::ApplyTimeView() {
    view_.elapsedView = settings_.TimeView == TimeDisplay::TimeElapsed;
    view_.remainingVisible = !view_.elapsedView;
    view_.elapsedVisible = view_.elapsedView;
    Q_EMIT changed();
}

void PlaybackController::ToggleTimeView() {
    // The new view is the opposite of the view currently shown.
    const bool toElapsed = !view_.elapsedVisible;
    view_.elapsedView = toElapsed;
    view_.elapsedVisible = toElapsed;
    view_.remainingVisible = !toElapsed;
    settings_.TimeView = toElapsed ? TimeDisplay::TimeElapsed : TimeDisplay::TimeRemaining;
    // Emitted before the file is written, so if writeToFile throws IoError the new view is already
    // shown and kept in settings_.
    Q_EMIT changed();
    settingsFile_.writeToFile(settings_);
}

void PlaybackController::ProgressPressed(int x, int width) {
    barDragging_ = true;
    // Progress is measured on a scale of 1000, the same scale ProgressMoved uses.
    view_.progress = BarPositionAt(x, width, 1000);
    Q_EMIT changed();
}

void PlaybackController::ProgressMoved(int x, int width) {
    if (!barDragging_) {
        return;
    }
    view_.progress = BarPositionAt(x, width, 1000);
    // The bar position out of 1000 is scaled to the song's length. For example, 250 on a
    // 200-second song gives 50 seconds.
    const long long seconds = view_.progress * Nearest(media_.Duration()) / 1000;
    status_.ShowStatusMessage("Seek to: " + FormatSongTime(seconds));
    Q_EMIT changed();
}

void PlaybackController::ProgressReleased(int x, int width) {
    // Released first: a refused jump must not leave the bar held.
    barDragging_ = false;
    // A zero width would divide by zero, so no seek is made. Clamping treats a release left of the
    // bar as its start and one past its right edge as its end.
    if (width > 0) {
        const int at = std::clamp(x, 0, width);
        media_.SetCurrentPosition(static_cast<double>(Nearest(media_.Duration() / width * at)));
    }
    status_.ShowStatusMessage(PlayingText());
    Q_EMIT changed();
}

} // namespace zephorn
