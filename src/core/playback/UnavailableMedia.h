#pragma once

#include "base/Errors.h"
#include "core/playback/MediaControl.h"

namespace zephorn {

// The player when no player could be made: every song fails with the reason, so the jukebox
// still starts, browses, queues and saves.
class UnavailableMedia final : public MediaControl {
public:
    explicit UnavailableMedia(std::string reason) : reason_(std::move(reason)) {}

    void SetFileName(const std::string& fileName) override { fileName_ = fileName; }
    const std::string& FileName() const override { return fileName_; }
    void Play() override { throw AudioOutputError(reason_); }
    void Pause() override {}
    void Stop() override {}
    PlayState State() const override { return PlayState::Stopped; }
    double CurrentPosition() const override { return -1; }
    void SetCurrentPosition(double) override {}
    double Duration() const override { return 0; }
    void SetVolume(int) override {}
    void SetMute(bool) override {}

private:
    std::string reason_;
    std::string fileName_;
};

} // namespace zephorn
