#pragma once

#include <cstdint>
#include <string>

namespace zephorn {

class MediaControl;

// The volume in percent, set with the bar or stepped with the arrows, and turned into the
// player's hundredths of a decibel along a square law: p % gives -(100 - p)^2.
class VolumeControl {
public:
    static constexpr int kStart = 80;
    static constexpr int kAtExit = -600;

    VolumeControl(MediaControl& media, bool& barDragging)
        : media_(media), barDragging_(barDragging) {}

    // Start-up: bar and arrows at 80 %, the player at -400, the label "80%" in its plain colour.
    void Start();
    // Exit: the player at -600.
    void Exit();

    void BarPressed(int x, int width);
    void BarMoved(int x, int width);
    void BarReleased();
    // A click on either arrow; `step` is +1 or -1. The bar takes the arrows' value from before
    // the click, so the bar follows the arrows one click behind.
    void ArrowClicked(int step);
    // The keyboard on the focused bar, the mouse wheel over it, and the desktop's media controls
    // set the volume directly: bar and arrows both take the new value, kept within 0 to 100.
    void StepBy(int percent);
    void SetLevel(int percent);

    int Bar() const noexcept { return bar_; }
    int Arrows() const noexcept { return arrows_; }
    const std::string& Label() const noexcept { return label_; }
    // The labels' colour as 0x00BBGGRR (red in the lowest byte); nullopt-like -1 for plain.
    std::int32_t Colour() const noexcept { return colour_; }

    static int PlayerVolume(int percent) noexcept { return -((percent - 100) * (percent - 100)); }
    static std::int32_t ColourFor(int percent) noexcept;
    static constexpr std::int32_t kPlainColour = -1;

private:
    void ApplyVolume();

    MediaControl& media_;
    bool& barDragging_;
    int bar_ = kStart;
    int arrows_ = kStart;
    std::string label_;
    std::int32_t colour_ = kPlainColour;
};

} // namespace zephorn
