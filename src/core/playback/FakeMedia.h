#pragma once

#include "base/EventHold.h"
#include "core/playback/MediaControl.h"

#include <set>
#include <string>
#include <vector>

namespace zephorn {

// A player that plays nothing, for tests and headless endurance runs. It records every call
// ("SetFileName:x", "Play", "Pause", "Stop", "Seek:120", "SetVolume:-400", "SetMute:1"),
// behaves like MpvMedia where the caller can see it (opening a file stops what plays, Play
// resumes a pause or starts from 0, Pause only pauses what plays, positions are -1 once
// stopped) and lets the test set the rest and end the song.
class FakeMedia final : public MediaControl {
    Q_OBJECT

public:
    // Where a file named with FailOn fails: at SetFileName ("Cannot open file x") or at Play
    // ("Cannot play file x: ...").
    enum class FailAt { Open, Play };

    explicit FakeMedia(QObject* parent = nullptr) : MediaControl(parent) {}

    void SetFileName(const std::string& fileName) override;
    const std::string& FileName() const override { return fileName_; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    PlayState State() const override { return state_; }
    double CurrentPosition() const override { return position_; }
    void SetCurrentPosition(double seconds) override;
    double Duration() const override { return duration_; }
    void SetVolume(int hundredthsOfDecibel) override;
    void SetMute(bool mute) override;
    bool PlaysAhead() const override { return playsAhead_; }
    // Recorded as "SetNextFileName:x"; moving on to it as "NextStarted:x".
    void SetNextFileName(const std::string& fileName) override;

    // Off by default. When on, the fake plays ahead: FinishCurrent moves on to the next song
    // (nextStarted), or reports endOfStream when that song would fail to open or to play.
    void SetPlaysAhead(bool on) { playsAhead_ = on; }
    const std::string& NextFileName() const { return next_; }

    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    int Volume() const { return volume_; }
    bool Muted() const { return muted_; }

    void SetState(PlayState state) { state_ = state; }
    void SetPosition(double seconds) { position_ = seconds; }
    void SetDuration(double seconds) { duration_ = seconds; }
    // Makes `fileName` fail (IoError) at the given call.
    void FailOn(const std::string& fileName, FailAt at = FailAt::Play);
    // When on, SetFileName fails for a name that is not a regular file on disk, like MpvMedia.
    void FailMissingFiles(bool fail) { failMissingFiles_ = fail; }

    // The current song played to its end: state Stopped, position -1, endOfStream emitted
    // before this returns. Playing ahead with a next song that opens and plays: that song is
    // the current one, playing from 0, and nextStarted is emitted instead.
    void FinishCurrent();
    // The same, posted to the event loop as the real player posts it (a load holds it back). It
    // is dropped when
    // SetFileName, Play or Stop is called before it is delivered (that song was not the one
    // that ended any more).
    void FinishCurrentLater();
    // The current song broke off with an error: state Stopped, position -1, playbackFailed
    // emitted before this returns.
    void BreakOffCurrent(const std::string& reason);

private:
    void Log(std::string call) { calls_.push_back(std::move(call)); }

    std::vector<std::string> calls_;
    std::string fileName_;
    PlayState state_ = PlayState::Stopped;
    double position_ = -1;
    double duration_ = 0;
    int volume_ = 0;
    bool muted_ = false;
    std::set<std::string> failOnOpen_;
    std::set<std::string> failOnPlay_;
    bool failMissingFiles_ = false;
    bool playsAhead_ = false;
    std::string next_;
    // Counts SetFileName, Play and Stop calls, so that a posted end can see it is stale.
    unsigned long generation_ = 0;
    // The generation a posted end belongs to.
    unsigned long laterGeneration_ = 0;
    PostedCall later_{[this] {
        if (laterGeneration_ == generation_) {
            FinishCurrent();
        }
    }};
};

} // namespace zephorn
