#include "core/playback/PlaybackController.h"

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/StatusSink.h"
#include "core/library/Library.h"
#include "core/library/SongNames.h"
#include "core/playback/MediaControl.h"
#include "core/playback/Random.h"
#include "core/playback/SongTime.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"

#include <algorithm>
#include <vector>

namespace zephorn {

namespace {

constexpr std::string_view kPaused = "Song Paused: Press Play to resume...";
constexpr std::string_view kNotAvailable = "na";

// A log line that cannot be written (a full disk) is lost; the music goes on all the same.
void LogQuietly(const ErrorLog& log, const std::string& message) {
    try {
        log.LogError(message);
    } catch (const IoError&) {
    }
}

void Call(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

} // namespace

PlaybackController::PlaybackController(Library& library, MediaControl& media, const ErrorLog& log,
                                       Settings& settings, const SettingsFile& settingsFile,
                                       StatusSink& status, RandomSource& random)
    : library_(library), media_(media), log_(log), settings_(settings), settingsFile_(settingsFile),
      status_(status), random_(random), queue_(library, settings, status, random, *this) {
    connect(&media_, &MediaControl::endOfStream, this, &PlaybackController::MediaEndOfStream);
    connect(&media_, &MediaControl::playbackFailed, this, &PlaybackController::MediaFailed);
}

bool PlaybackController::TryPlay(const Song& song) {
    const std::string& file = song.FileName();
    LogQuietly(log_, "Play " + file);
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

bool PlaybackController::PlayFromQueue() {
    SongList& queue = library_.QueueList();
    while (queue.Count() > 0) {
        const Song* song = queue.Objects(0);
        try {
            if (song && TryPlay(*song)) {
                active_ = true;
                return true;
            }
        } catch (const AudioOutputError& e) {
            GoIdle();
            ShowWhyNothingPlays(e.what());
            return false;
        }
        if (SongFailed(song)) {
            StopAfterFailures();
            return false;
        }
        view_.songStatus.clear();
        view_.remaining = view_.elapsed = kNotAvailable;
        if (AdvanceQueue()) {
            StopAfterFailures();
            return false;
        }
    }
    active_ = false; // the song list is empty: nothing more to pick
    return false;
}

bool PlaybackController::SongFailed(const Song* song) {
    failedSongs_.insert(song);
    return failedSongs_.size() >= static_cast<std::size_t>(kMaxFailuresInARow);
}

void PlaybackController::StopAfterFailures() {
    const std::size_t failed = failedSongs_.size();
    const std::string why =
        failed == 1
            ? std::string("Playback stopped: 1 song could not be played")
            : "Playback stopped: " + std::to_string(failed) + " songs in a row could not be played";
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
    failedSongs_.clear();
    if (PlayFromQueue()) {
        StartTimerAndPanel();
    }
    Q_EMIT changed();
}

void PlaybackController::FinishSong() {
    failedSongs_.clear();
    EndSong();
}

void PlaybackController::EndSong() {
    view_.songStatus.clear();
    view_.remaining = view_.elapsed = kNotAvailable;
    const bool allFailed = AdvanceQueue();
    if (library_.QueueList().Count() > 0) {
        if (PlayFromQueue()) {
            StartTimerAndPanel();
        }
    } else if (allFailed) {
        StopAfterFailures();
    } else {
        active_ = false; // nothing to pick: nothing plays
    }
    Q_EMIT changed();
}

bool PlaybackController::AdvanceQueue() {
    SongList& queue = library_.QueueList();
    if (queue.Count() > 0) {
        queue.Delete(0);
    }
    if (queue.Count() == 0) {
        try {
            return PickRandomSong() == Pick::AllFailed;
        } catch (const std::exception&) {
            LogQuietly(log_, "Program encountered error in FinishSong Procedure");
        }
    }
    return false;
}

// Uniform among the songs of the song list; while songs have failed in a row, uniform among the
// others, so that no pick is spent on a song known not to play.
PlaybackController::Pick PlaybackController::PickRandomSong() {
    SongList& songs = library_.SongsByName();
    if (songs.Count() == 0) {
        LogQuietly(log_, "Program encountered error in FinishSong Procedure");
        return Pick::NoSongs;
    }
    random_.Reseed();
    int c = 0;
    if (failedSongs_.empty()) {
        c = random_.Below(songs.Count());
    } else {
        std::vector<int> open;
        for (int i = 0; i < songs.Count(); ++i) {
            if (!failedSongs_.contains(songs.Objects(i))) {
                open.push_back(i);
            }
        }
        if (open.empty()) {
            return Pick::AllFailed;
        }
        c = open[static_cast<std::size_t>(random_.Below(static_cast<int>(open.size())))];
    }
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
    return Pick::Picked;
}

void PlaybackController::GoIdle() {
    view_.timerRunning = false;
    active_ = false;
    failedSongs_.clear();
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

void PlaybackController::MediaFailed(const std::string& reason) {
    if (!active_) {
        return;
    }
    LogQuietly(log_, "Failed to play Song - " + media_.FileName() +
                         " - stopped while playing: " + reason);
    view_.progressVisible = false;
    Call(hooks_.endOfStreamWindows);
    const SongList& queue = library_.QueueList();
    if (queue.Count() > 0 && SongFailed(queue.Objects(0))) {
        StopAfterFailures();
        Q_EMIT changed();
        return;
    }
    EndSong();
}

void PlaybackController::PlayClicked() {
    if (library_.QueueList().Count() > 0) {
        PauseClicked();
        return;
    }
    SongList& songs = library_.SongsByName();
    if (songs.Count() > 0) {
        songs.SetItemIndex(random_.Below(songs.Count()));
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
    view_.timerRunning = active_; // after the songs ran out it ticks for nothing
    Q_EMIT changed();
}

std::string PlaybackController::PlayingText() const {
    const SongList& queue = library_.QueueList();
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
        if (!barDragging_ && times.progress) {
            view_.progress = *times.progress;
        }
        break;
    }
    case MediaControl::PlayState::Paused:
        view_.songStatus = kPaused;
        view_.playVisible = true;
        break;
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

void PlaybackController::ApplyTimeView() {
    view_.elapsedView = settings_.TimeView == TimeDisplay::TimeElapsed;
    view_.remainingVisible = !view_.elapsedView;
    view_.elapsedVisible = view_.elapsedView;
    Q_EMIT changed();
}

void PlaybackController::ToggleTimeView() {
    const bool toElapsed = !view_.elapsedVisible;
    view_.elapsedView = toElapsed;
    view_.elapsedVisible = toElapsed;
    view_.remainingVisible = !toElapsed;
    settings_.TimeView = toElapsed ? TimeDisplay::TimeElapsed : TimeDisplay::TimeRemaining;
    Q_EMIT changed();
    settingsFile_.writeToFile(settings_);
}

void PlaybackController::ProgressPressed(int x, int width) {
    barDragging_ = true;
    view_.progress = BarPositionAt(x, width, 1000);
    Q_EMIT changed();
}

void PlaybackController::ProgressMoved(int x, int width) {
    if (!barDragging_) {
        return;
    }
    view_.progress = BarPositionAt(x, width, 1000);
    const long long seconds = view_.progress * Nearest(media_.Duration()) / 1000;
    status_.ShowStatusMessage("Seek to: " + FormatSongTime(seconds));
    Q_EMIT changed();
}

void PlaybackController::ProgressReleased(int x, int width) {
    // Released first: a refused jump must not leave the bar held.
    barDragging_ = false;
    if (width > 0) {
        const int at = std::clamp(x, 0, width);
        media_.SetCurrentPosition(static_cast<double>(Nearest(media_.Duration() / width * at)));
    }
    status_.ShowStatusMessage(PlayingText());
    Q_EMIT changed();
}

} // namespace zephorn
