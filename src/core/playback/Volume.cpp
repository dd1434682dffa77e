/*
 * Keeps two percent values, bar_ and arrows_, and the bar's value is what reaches the player,
 * label and colour through ApplyVolume. Each bar event, arrow click or direct level first updates
 * bar_ and arrows_, then applies them. barDragging_ is a reference to the caller's flag, so the
 * caller sees the drag state that press and release set.
 */
#include "core/playback/Volume.h"

#include "core/playback/MediaControl.h"
#include "core/playback/SongTime.h"

#include <algorithm>

namespace zephorn {

namespace {
constexpr std::int32_t Rgb(int r, int g, int b) {
    // Red sits in the lowest byte, so Rgb(255, 255, 0) is 0x00FFFF.
    return r | (g << 8) | (b << 16);
}
} // namespace

std::int32_t VolumeControl::ColourFor(int percent) noexcept {
    // Thresholds: 0 to 19 dark green, 20 to 59 green, 60 to 79 yellow, and 80 or more red.
    if (percent < 20) {
        return Rgb(0, 128, 0);
    }
    if (percent < 60) {
        return Rgb(0, 255, 0);
    }
    if (percent < 80) {
        return Rgb(255, 255, 0);
    }
    return Rgb(255, 0, 0);
}

void VolumeControl::Start() {
    bar_ = arrows_ = kStart;
    // PlayerVolume(80) is -(80 - 100)^2 = -400.
    media_.SetVolume(PlayerVolume(bar_));
    label_ = std::to_string(bar_) + "%";
    // Start-up keeps the plain colour; ApplyVolume would give 80 % red.
    colour_ = kPlainColour;
}

void VolumeControl::Exit() {
    media_.SetVolume(kAtExit);
}

void VolumeControl::ApplyVolume() {
    media_.SetVolume(PlayerVolume(bar_));
    label_ = std::to_string(bar_) + "%";
    // Only 0 % mutes, on top of its -10000; any other level unmutes.
    media_.SetMute(label_ == "0%");
    colour_ = ColourFor(bar_);
}

void VolumeControl::BarPressed(int x, int width) {
    barDragging_ = true;
    // A press only records the place; the player, label and colour change at the next move or
    // release.
    bar_ = BarPositionAt(x, width, 100);
}

void VolumeControl::BarMoved(int x, int width) {
    // A move without a press still applies the current bar value and pulls the arrows to it.
    if (barDragging_) {
        bar_ = BarPositionAt(x, width, 100);
    }
    arrows_ = bar_;
    ApplyVolume();
}

void VolumeControl::BarReleased() {
    barDragging_ = false;
    ApplyVolume();
}

void VolumeControl::ArrowClicked(int step) {
    bar_ = arrows_;
    barDragging_ = false;
    ApplyVolume();
    // The step lands on arrows_ after the bar has been applied, so the applied value is the one
    // from before the click.
    arrows_ = std::clamp(arrows_ + step, 0, 100);
}

void VolumeControl::StepBy(int percent) {
    SetLevel(bar_ + percent);
}

void VolumeControl::SetLevel(int percent) {
    bar_ = arrows_ = std::clamp(percent, 0, 100);
    ApplyVolume();
}

} // namespace zephorn
