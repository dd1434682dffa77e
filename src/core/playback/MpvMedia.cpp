#include "core/playback/MpvMedia.h"

#include "base/Errors.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mpv/client.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephorn {

namespace {

using Clock = std::chrono::steady_clock;

// How long Play() waits for a file's audio to start.
constexpr std::chrono::seconds kStartTimeout{5};

struct Option {
    const char* name;
    const char* value;
};

// Options the player cannot do without.
constexpr Option kOptions[] = {
    {"vid", "no"}, // audio only: no video, no cover art, no window
    {"audio-display", "no"},
    {"sid", "no"},
    {"sub-auto", "no"}, // do not look for subtitle files beside each song
    {"terminal", "no"}, // no terminal output or input
    {"input-terminal", "no"},
    {"input-default-bindings", "no"},
    {"config", "no"}, // no user configuration, no scripts
    {"load-scripts", "no"},
    {"idle", "yes"},              // the player stays up with nothing to play
    {"keep-open", "no"},          // a file ends when its audio has ended
    {"gapless-audio", "no"},      // on only while a next song waits (SetGapless)
    {"prefetch-playlist", "yes"}, // the next song is opened while the current one plays
    // One output layout for mono and stereo songs alike (mono plays on both sides), so that
    // the output stays open from a mono song to a stereo one and the move has no gap.
    {"audio-channels", "stereo"},
    {"audio-fallback-to-null", "no"}, // no sound device is an error, not a silent play
    {"audio-client-name", "Zephorn"},
};

// Built-in extras that are off for an audio-only player; names that another libmpv does not
// know are skipped.
constexpr Option kOptionalOptions[] = {
    {"osc", "no"},
    {"ytdl", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"cover-art-auto", "no"},
};

std::string MpvErrorText(int error) {
    return mpv_error_string(error);
}

// True when `path` names a regular file this process can open for reading. O_NONBLOCK keeps
// open() from waiting for a writer when the path is a FIFO.
bool IsReadableRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

// mpv takes "scheme://..." and "-" as streams, not files; a path that is not absolute is given
// as "./path" so that every name is read as a file.
std::string FileArgument(const std::string& path) {
    return path.front() == '/' ? path : "./" + path;
}

std::int64_t PlaylistEntryId(const mpv_node& result) {
    if (result.format != MPV_FORMAT_NODE_MAP) {
        return 0;
    }
    const mpv_node_list& map = *result.u.list;
    for (int i = 0; i < map.num; ++i) {
        if (std::strcmp(map.keys[i], "playlist_entry_id") == 0 &&
            map.values[i].format == MPV_FORMAT_INT64) {
            return map.values[i].u.int64;
        }
    }
    return 0;
}

std::string NumberText(double value) {
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, result.ptr);
}

} // namespace

double MpvVolumeFromHundredthsOfDecibel(int hundredthsOfDecibel) {
    const int level = std::clamp(hundredthsOfDecibel, -10000, 0);
    return 100.0 * std::pow(10.0, level / 6000.0);
}

void MpvMedia::HandleDeleter::operator()(mpv_handle* handle) const {
    mpv_set_wakeup_callback(handle, nullptr, nullptr); // no callback runs once this returns
    mpv_terminate_destroy(handle);
}

MpvMedia::MpvMedia(AudioOutput output, QObject* parent) : MediaControl(parent) {
    // mpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    handle_.reset(mpv_create());
    if (!handle_) {
        throw AudioOutputError("Cannot start the player (libmpv could not be created)");
    }
    mpv_handle* handle = handle_.get();
    const auto set = [handle](const Option& option) {
        return mpv_set_option_string(handle, option.name, option.value);
    };
    for (const Option& option : kOptions) {
        if (const int error = set(option); error < 0) {
            throw AudioOutputError(std::string("Cannot start the player: option ") + option.name +
                                   ": " + MpvErrorText(error));
        }
    }
    if (output == AudioOutput::Null) {
        if (const int error = set({"ao", "null"}); error < 0) {
            throw AudioOutputError("Cannot start the player: option ao: " + MpvErrorText(error));
        }
    }
    for (const Option& option : kOptionalOptions) {
        set(option);
    }
    if (const int error = mpv_initialize(handle); error < 0) {
        throw AudioOutputError("Cannot start the player: " + MpvErrorText(error));
    }
    mpv_set_wakeup_callback(handle, &MpvMedia::OnWakeup, this);
}

MpvMedia::~MpvMedia() = default;

// Runs on one of mpv's threads: it may only post.
void MpvMedia::OnWakeup(void* context) {
    static_cast<MpvMedia*>(context)->drain_.Post();
}

void MpvMedia::DrainEvents() {
    // A short song may start and end within one batch: each ending is told, in order.
    std::vector<Ending> endings;
    for (;;) {
        const mpv_event* event = mpv_wait_event(handle_.get(), 0);
        if (event->event_id == MPV_EVENT_NONE || event->event_id == MPV_EVENT_SHUTDOWN) {
            break;
        }
        if (Ending end = HandleEvent(*event); end.ended || end.failed || end.moved) {
            endings.push_back(std::move(end));
        }
    }
    // After the loop: a handler may well call Play(), which takes events itself, and makes the
    // endings not told yet stale.
    const unsigned long generation = generation_;
    for (const Ending& ending : endings) {
        if (generation_ != generation) {
            break;
        }
        if (ending.moved) {
            Q_EMIT nextStarted();
        } else if (ending.ended) {
            Q_EMIT endOfStream();
        } else {
            Q_EMIT playbackFailed(ending.reason);
        }
    }
}

MpvMedia::Ending MpvMedia::HandleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        mpvEntry_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        if (moving_ && movingTo_ == 0) {
            for (const auto& [entry, name] : appended_) {
                if (entry == mpvEntry_) {
                    movingTo_ = entry;
                }
            }
        }
        return {};
    case MPV_EVENT_IDLE:
        if (moving_) { // nothing followed after all
            StopQuietly();
            return {.ended = true, .failed = false, .moved = false, .reason = {}};
        }
        return {};
    case MPV_EVENT_FILE_LOADED:
        if (start_ != nullptr && !start_->loaded && mpvEntry_ == currentEntry_) {
            start_->loaded = true;
            Q_EMIT fileLoaded();
        }
        return {};
    case MPV_EVENT_PLAYBACK_RESTART: // also sent after every seek: only the first one counts
        if (start_ != nullptr && start_->loaded && !start_->started && mpvEntry_ == currentEntry_) {
            start_->started = true;
            Q_EMIT playbackRestarted();
        }
        if (moving_ && movingTo_ != 0 && mpvEntry_ == movingTo_) {
            currentEntry_ = movingTo_;
            while (!appended_.empty() && appended_.front().first != movingTo_) {
                appended_.erase(appended_.begin());
            }
            fileName_ = appended_.front().second;
            appended_.erase(appended_.begin());
            moving_ = false;
            movingTo_ = 0;
            state_ = PlayState::Playing;
            if (appended_.empty()) {
                SetGapless(false); // until the caller names the song after this one
                // mpv keeps the entries it has played: without this a party that never
                // opens a song itself would grow mpv's playlist by one entry per song.
                const char* clear[] = {"playlist-clear", nullptr}; // all but the current entry
                mpv_command(handle_.get(), clear);
            }
            Q_EMIT playbackRestarted();
            return {.ended = false, .failed = false, .moved = true, .reason = {}};
        }
        return {};
    case MPV_EVENT_END_FILE: {
        const auto& end = *static_cast<const mpv_event_end_file*>(event.data);
        if (end.playlist_entry_id == mpvEntry_) {
            mpvEntry_ = 0;
        }
        if (moving_ && movingTo_ != 0 && end.playlist_entry_id == movingTo_) {
            // The next song ended before its audio started: it could not be opened or played.
            // The song before ended all the same; the caller starts the next one itself.
            StopQuietly();
            return {.ended = true, .failed = false, .moved = false, .reason = {}};
        }
        // Ends of replaced or stopped entries arrive late, with reason STOP: not ours.
        if (currentEntry_ == 0 || end.playlist_entry_id != currentEntry_) {
            return {};
        }
        currentEntry_ = 0;
        state_ = PlayState::Stopped;
        if (start_ != nullptr) {
            start_->ended = true;
            start_->endReason = end.reason;
            start_->endError = end.error;
            return {};
        }
        if (end.reason == MPV_END_FILE_REASON_EOF) {
            if (!appended_.empty()) {
                moving_ = true; // told once the next song has started, or has failed to
                state_ = PlayState::Playing;
                return {};
            }
            return {.ended = true, .failed = false, .moved = false, .reason = {}};
        }
        // Anything else ends the song all the same; the caller goes on with the next one, and
        // mpv does not move on to it by itself.
        if (!appended_.empty()) {
            StopQuietly();
        }
        std::string reason =
            end.reason == MPV_END_FILE_REASON_ERROR && end.error < 0
                ? MpvErrorText(end.error)
                : "the player stopped it (reason " + std::to_string(end.reason) + ")";
        return {.ended = false, .failed = true, .moved = false, .reason = std::move(reason)};
    }
    default:
        return {};
    }
}

void MpvMedia::SetFileName(const std::string& fileName) {
    if (state_ != PlayState::Stopped) {
        StopPlayer();
    }
    ForgetNext();
    fileName_ = fileName;
    if (!fileName.empty() && !IsReadableRegularFile(fileName)) {
        throw IoError("Cannot open file " + fileName);
    }
}

void MpvMedia::Play() {
    if (state_ == PlayState::Paused) {
        SetPause(false);
        state_ = PlayState::Playing;
        return;
    }
    if (fileName_.empty()) {
        throw Error("No file to play");
    }
    const std::string path = fileName_;
    if (mpvPaused_) {
        SetPause(false); // a file loaded while paused would not start
    }
    ForgetNext(); // "replace" empties mpv's playlist
    ++generation_;
    const std::string argument = FileArgument(path);
    const char* args[] = {"loadfile", argument.c_str(), "replace", nullptr};
    mpv_node result{};
    const int error = mpv_command_ret(handle_.get(), args, &result);
    if (error < 0) {
        throw IoError("Cannot play file " + path + ": " + MpvErrorText(error));
    }
    const std::int64_t entry = PlaylistEntryId(result);
    mpv_free_node_contents(&result);
    // The file that played before is gone; until the new one starts nothing plays.
    state_ = PlayState::Stopped;
    currentEntry_ = entry;
    if (entry <= 0) {
        StopPlayer();
        throw IoError("Cannot play file " + path + ": the player did not take it");
    }
    WaitForStart(path);
}

// Takes mpv's events until the current entry's audio has started, it has failed, or the time is
// up. Events of other entries met meanwhile are handled as DrainEvents would handle them.
void MpvMedia::WaitForStart(const std::string& path) {
    Start start;
    start_ = &start;
    struct Done {
        MpvMedia* media;
        ~Done() { media->start_ = nullptr; }
    } done{this};

    const auto deadline = Clock::now() + kStartTimeout;
    const auto waitFor = [&](auto reached) {
        while (!reached()) {
            const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
            if (left <= 0) {
                return false;
            }
            const mpv_event* event = mpv_wait_event(handle_.get(), left);
            if (event->event_id == MPV_EVENT_SHUTDOWN) {
                return false;
            }
            if (event->event_id != MPV_EVENT_NONE) {
                HandleEvent(*event);
            }
        }
        return true;
    };
    const auto fail = [&](auto&& error) {
        StopPlayer(); // also drops what a playlist file added
        throw error;
    };
    const auto failEnded = [&] {
        if (start.endError == MPV_ERROR_AO_INIT_FAILED) {
            fail(AudioOutputError("No audio output: the audio device could not be opened (" +
                                  MpvErrorText(start.endError) + ")"));
        }
        if (start.endReason == MPV_END_FILE_REASON_REDIRECT) {
            fail(IoError("Cannot play file " + path + ": it is a playlist, not a song"));
        }
        fail(
            IoError("Cannot play file " + path + ": " +
                    MpvErrorText(start.endError < 0 ? start.endError : MPV_ERROR_NOTHING_TO_PLAY)));
    };

    if (!waitFor([&] { return start.started || start.ended; })) {
        fail(IoError("Cannot play file " + path + ": it did not start within " +
                     std::to_string(kStartTimeout.count()) + " s"));
    }
    if (start.ended) {
        failEnded();
    }
    // When no audio device opens (or the file decodes to no audio) mpv still reports the start,
    // without an audio output, and ends the file right after with the reason.
    if (PropertyText("current-ao").empty()) {
        if (waitFor([&] { return start.ended; })) {
            failEnded();
        }
        fail(AudioOutputError("No audio output: the audio device did not open"));
    }
    state_ = PlayState::Playing;
}

void MpvMedia::Pause() {
    if (state_ != PlayState::Playing) {
        return;
    }
    SetPause(true);
    state_ = PlayState::Paused;
}

void MpvMedia::Stop() {
    StopPlayer();
}

void MpvMedia::StopPlayer() {
    ++generation_;
    currentEntry_ = 0;
    state_ = PlayState::Stopped;
    ForgetNext(); // "stop" empties mpv's playlist
    const char* args[] = {"stop", nullptr};
    Command(args, "Cannot stop the player");
}

void MpvMedia::StopQuietly() {
    try {
        StopPlayer();
    } catch (const Error&) {
        // mpv refused to stop: it has nothing left to play anyway.
    }
}

void MpvMedia::ForgetNext() {
    // Before "stop" or "replace": with gapless audio on, mpv would first play out what its
    // output holds, and the command would wait for it.
    SetGapless(false);
    appended_.clear();
    moving_ = false;
    movingTo_ = 0;
}

void MpvMedia::SetGapless(bool on) {
    if (on == gapless_) {
        return;
    }
    gapless_ = on;
    mpv_set_property_string(handle_.get(), "gapless-audio", on ? "weak" : "no");
}

void MpvMedia::SetNextFileName(const std::string& fileName) {
    if (moving_ || currentEntry_ == 0 || start_ != nullptr) {
        return; // the move under way is checked by the caller when it is reported
    }
    if (appended_.size() == 1 && appended_.front().second == fileName) {
        return;
    }
    if (!appended_.empty()) {
        const char* clear[] = {"playlist-clear", nullptr}; // all but the current entry
        if (mpv_command(handle_.get(), clear) < 0) {
            return;
        }
        appended_.clear();
        SetGapless(false);
    }
    // A file that cannot be opened is not handed over: the caller meets it when it plays it.
    if (fileName.empty() || !IsReadableRegularFile(fileName)) {
        return;
    }
    const std::string argument = FileArgument(fileName);
    const char* args[] = {"loadfile", argument.c_str(), "append", nullptr};
    mpv_node result{};
    if (mpv_command_ret(handle_.get(), args, &result) < 0) {
        return;
    }
    const std::int64_t entry = PlaylistEntryId(result);
    mpv_free_node_contents(&result);
    if (entry > 0) {
        appended_.emplace_back(entry, fileName);
        SetGapless(true);
    }
}

void MpvMedia::SetPause(bool pause) {
    int flag = pause ? 1 : 0;
    if (const int error = mpv_set_property(handle_.get(), "pause", MPV_FORMAT_FLAG, &flag);
        error < 0) {
        throw Error(std::string(pause ? "Cannot pause: " : "Cannot resume: ") +
                    MpvErrorText(error));
    }
    mpvPaused_ = pause;
}

void MpvMedia::Command(const char* const* args, const char* what) {
    // mpv_command takes `const char**`; it does not write through it.
    if (const int error = mpv_command(handle_.get(), const_cast<const char**>(args)); error < 0) {
        throw Error(std::string(what) + ": " + MpvErrorText(error));
    }
}

double MpvMedia::CurrentPosition() const {
    if (state_ == PlayState::Stopped) {
        return -1;
    }
    double seconds = 0;
    if (mpv_get_property(handle_.get(), "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) {
        return -1;
    }
    return seconds;
}

void MpvMedia::SetCurrentPosition(double seconds) {
    if (state_ == PlayState::Stopped) {
        throw Error("Cannot seek: nothing is playing");
    }
    // mpv counts a negative absolute position from the end.
    const std::string target = NumberText(seconds > 0 ? seconds : 0.0);
    const char* args[] = {"seek", target.c_str(), "absolute", nullptr};
    Command(args, ("Cannot seek to " + target + " s").c_str());
}

double MpvMedia::Duration() const {
    double seconds = 0;
    if (mpv_get_property(handle_.get(), "duration", MPV_FORMAT_DOUBLE, &seconds) < 0) {
        return 0;
    }
    return seconds;
}

void MpvMedia::SetVolume(int hundredthsOfDecibel) {
    double volume = MpvVolumeFromHundredthsOfDecibel(hundredthsOfDecibel);
    if (const int error = mpv_set_property(handle_.get(), "volume", MPV_FORMAT_DOUBLE, &volume);
        error < 0) {
        throw Error("Cannot set the volume: " + MpvErrorText(error));
    }
}

void MpvMedia::SetMute(bool mute) {
    int flag = mute ? 1 : 0;
    if (const int error = mpv_set_property(handle_.get(), "mute", MPV_FORMAT_FLAG, &flag);
        error < 0) {
        throw Error("Cannot set mute: " + MpvErrorText(error));
    }
}

bool MpvMedia::SetPropertyText(const char* name, const std::string& value) {
    return mpv_set_property_string(handle_.get(), name, value.c_str()) >= 0;
}

std::string MpvMedia::PropertyText(const char* name) const {
    char* text = mpv_get_property_string(handle_.get(), name);
    if (text == nullptr) {
        return {};
    }
    std::string result(text);
    mpv_free(text);
    return result;
}

} // namespace zephorn
