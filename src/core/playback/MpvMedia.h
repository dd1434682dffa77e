#pragma once

#include "base/EventHold.h"
#include "core/playback/MediaControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace zephorn {

// mpv's "volume" for a level in hundredths of a decibel below full (0 full, -10000 the
// quietest; values outside are clamped). mpv's volume is a cubic percentage: the amplitude
// gain is (volume / 100)^3, so a level of h/100 dB, an amplitude gain of 10^(h / 2000), is
// volume = 100 * 10^(h / 6000). -400 is 4 dB below full (85.8), -2500 is 25 dB below (38.3).
double MpvVolumeFromHundredthsOfDecibel(int hundredthsOfDecibel);

// The player of the program: a thin owner of one libmpv player.
//
// - Audio only: no video, no subtitles, no terminal, no configuration files, no scripts, no key
//   bindings. Play() plays a file alone ("loadfile ... replace").
// - It plays ahead: the next song (SetNextFileName) is appended to mpv's playlist ("loadfile
//   ... append"), which mpv opens and reads while the current song plays (prefetch-playlist)
//   and plays right after it on the same open audio output (gapless-audio "weak": the output
//   stays open while the audio format stays the same). Gapless audio is on only while a next
//   song waits: without one a file ends (MPV_EVENT_END_FILE) once its last audio has left the
//   audio device, as before, so that Play() never waits for the output to drain. The move to
//   the next song is reported once, as nextStarted, when its audio has started; a next song
//   that mpv cannot open or start is reported as a plain endOfStream of the song before.
// - Events reach the object on the thread that created it (the user-interface thread): mpv's
//   wakeup callback posts a PostedCall into the Qt event loop, which takes every waiting event
//   (a load in progress holds it back until the load has ended, see EventHold). No timer polls.
// - Play() waits, up to 5 s, until the file's audio has started (or failed): a file that is not
//   audio, a playlist, a file without an audio track and a missing audio device all throw there,
//   so the caller hears about them at once instead of seeing the song end unplayed.
// - endOfStream is emitted once for the file Play() last started, when it played to its end;
//   playbackFailed once instead when that file broke off after it started (mpv ended it with
//   an error, e.g. its audio device was lost). Ends of files that were replaced or stopped are
//   not reported. A file cut while it plays ends early at its cut: mpv reports that as an end.
//
// mpv needs the C numeric locale; the constructor sets LC_NUMERIC to "C" for the process
// (QCoreApplication sets it from the environment).
class MpvMedia final : public MediaControl {
    Q_OBJECT

public:
    enum class AudioOutput {
        Default, // the system's default audio output
        Null,    // no sound: mpv's "null" output, which plays in real time (headless runs, tests)
    };

    // Throws AudioOutputError when the player cannot be created.
    explicit MpvMedia(AudioOutput output, QObject* parent = nullptr);
    ~MpvMedia() override;
    MpvMedia(const MpvMedia&) = delete;
    MpvMedia& operator=(const MpvMedia&) = delete;

    // Stops what plays, then remembers `fileName`; throws IoError("Cannot open file ...") when
    // it is not a readable regular file (the name is remembered all the same).
    void SetFileName(const std::string& fileName) override;
    const std::string& FileName() const override { return fileName_; }
    // Resumes after a pause; otherwise plays the remembered file from its start and returns
    // once its audio has started. Throws IoError("Cannot play file ...: reason") for a file
    // that cannot be played and AudioOutputError("No audio output: ...") when no audio device
    // opens.
    void Play() override;
    void Pause() override;
    void Stop() override;
    PlayState State() const override { return state_; }
    // mpv's "time-pos"; -1 when stopped or unavailable.
    double CurrentPosition() const override;
    // Seeks to `seconds` from the start; throws Error when nothing plays or mpv refuses.
    void SetCurrentPosition(double seconds) override;
    // mpv's "duration"; 0 when unknown.
    double Duration() const override;
    void SetVolume(int hundredthsOfDecibel) override;
    void SetMute(bool mute) override;
    bool PlaysAhead() const override { return true; }
    void SetNextFileName(const std::string& fileName) override;

    // An mpv property as text, "" when unavailable (diagnostics and tests: "volume", "mute",
    // "pause", "current-ao", "idle-active", ...).
    std::string PropertyText(const char* name) const;
    // Sets an mpv property from text; false when mpv refuses (tests: "ao" swaps the audio
    // output while a song plays).
    bool SetPropertyText(const char* name, const std::string& value);

Q_SIGNALS:
    // Timing hooks, used by bench_playback (the program needs neither). Both are emitted from
    // inside Play(), for the file it starts (playbackRestarted also when the next song has
    // started in its own time, just before nextStarted): fileLoaded when mpv has opened the file
    // and chosen its tracks (MPV_EVENT_FILE_LOADED), playbackRestarted when mpv starts its audio
    // (the first MPV_EVENT_PLAYBACK_RESTART after that). Play() can still fail after
    // playbackRestarted, when no audio device opened.
    void fileLoaded();
    void playbackRestarted();

private:
    // How far the file Play() is starting has come.
    struct Start {
        bool loaded = false;
        bool started = false;
        bool ended = false;
        int endReason = 0;
        int endError = 0;
    };
    struct HandleDeleter {
        void operator()(mpv_handle* handle) const;
    };

    static void OnWakeup(void* self);
    void DrainEvents();
    // How the current file ended, as far as the caller is told.
    struct Ending {
        bool ended = false;  // played to its end
        bool failed = false; // broke off after it started
        bool moved = false;  // played to its end, and the next song has started
        std::string reason;  // why it broke off
    };
    // Applies one event; says how the current file ended when the event is its end.
    Ending HandleEvent(const mpv_event& event);
    void WaitForStart(const std::string& path);
    void StopPlayer();
    // StopPlayer while taking events: a refusal is not the caller's business.
    void StopQuietly();
    // Forgets the next song (mpv's playlist keeps only the current entry).
    void ForgetNext();
    void SetGapless(bool on);
    void SetPause(bool pause);
    void Command(const char* const* args, const char* what);

    // Before the handle: it outlives the wakeup callback, which the handle's deleter removes.
    PostedCall drain_{[this] { DrainEvents(); }};
    std::unique_ptr<mpv_handle, HandleDeleter> handle_;
    std::string fileName_;
    PlayState state_ = PlayState::Stopped;
    bool mpvPaused_ = false;
    // The playlist entry Play() loaded last (0: none). Events of other entries are stale.
    std::int64_t currentEntry_ = 0;
    // The entry mpv's latest MPV_EVENT_START_FILE was for: FILE_LOADED and PLAYBACK_RESTART
    // carry no entry and belong to it.
    std::int64_t mpvEntry_ = 0;
    // Set while Play() waits for the start of currentEntry_.
    Start* start_ = nullptr;
    // The entries appended after the current one, with their file names, oldest first.
    std::vector<std::pair<std::int64_t, std::string>> appended_;
    // The current entry played to its end and mpv is moving on to an appended one.
    bool moving_ = false;
    // Counts what replaces or stops the current song (Play from the start, Stop), so that
    // endings taken before it are not told after it.
    unsigned long generation_ = 0;
    // What gapless-audio is set to.
    bool gapless_ = false;
    // The appended entry mpv started while moving (0: none yet).
    std::int64_t movingTo_ = 0;
};

} // namespace zephorn
