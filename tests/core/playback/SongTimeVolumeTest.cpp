/*
 * Checks the song time helpers and the volume control against the fake player. Times are formatted
 * as m:ss or h:mm:ss and turned into elapsed and remaining text, a progress value and a bar
 * position, clamped at both ends. The volume control turns a percentage from the bar, the arrows,
 * a step or a level into the player's volume, mute flag, label and colour, and keeps bar and
 * arrows in step.
 */
#include "core/playback/FakeMedia.h"
#include "core/playback/SongTime.h"
#include "core/playback/Volume.h"

#include <gtest/gtest.h>

namespace zephorn {
namespace {

TEST(SongTime, Formats) {
    const std::pair<long long, const char*> cases[] = {
        {185, "3:05"}, {5, "0:05"},       {3725, "1:02:05"},        {0, "0:00"},
        {-4, "0:00"},  {3600, "1:00:00"}, {36000 + 59, "10:00:59"}, {599, "9:59"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FormatSongTime(seconds), text) << seconds;
    }
}

TEST(SongTime, NearestRoundsHalvesToEven) {
    EXPECT_EQ(Nearest(2.5), 2);
    EXPECT_EQ(Nearest(3.5), 4);
    EXPECT_EQ(Nearest(-0.5), 0);
    EXPECT_EQ(Nearest(-1.2), -1);
}

TEST(SongTime, TimesAtPositions) {
    // 54.6 s rounds to 55, so elapsed shows 0:55 and remaining shows 185 s as 3:05.
    const SongTimes playing = TimesAt(54.6, 240);
    EXPECT_EQ(playing.elapsed, "0:55");
    EXPECT_EQ(playing.remaining, "3:05");
    EXPECT_EQ(playing.progress, 228);
    const SongTimes past = TimesAt(241, 240);
    EXPECT_EQ(past.remaining, "0:00");
    // A negative position counts as unknown: the text is "na" and the progress value is 1.
    const SongTimes unknown = TimesAt(-1, 240);
    EXPECT_EQ(unknown.elapsed, "na");
    EXPECT_EQ(unknown.progress, 1);
    EXPECT_FALSE(TimesAt(10, 0).progress.has_value()); // no duration: the bar stays
}

TEST(SongTime, BarPositions) {
    EXPECT_EQ(BarPositionAt(50, 100, 1000), 500);
    // Positions are clamped to the bar, so -5 gives 0 and 150 of 100 gives the full width.
    EXPECT_EQ(BarPositionAt(-5, 100, 1000), 0);
    EXPECT_EQ(BarPositionAt(150, 100, 100), 100);
    EXPECT_EQ(BarPositionAt(10, 0, 100), 0);
}

class VolumeTest : public ::testing::Test {
protected:
    FakeMedia media;
    bool barDragging = false;
    VolumeControl volume{media, barDragging};
};

// Exit sets -600, quieter than the -400 of 80% that Start sets.
TEST_F(VolumeTest, StartsAtEightyAndLeavesQuieter) {
    volume.Start();
    EXPECT_EQ(media.Volume(), -400);
    EXPECT_EQ(volume.Label(), "80%");
    EXPECT_EQ(volume.Colour(), VolumeControl::kPlainColour);
    volume.Exit();
    EXPECT_EQ(media.Volume(), -600);
}

TEST_F(VolumeTest, BarSetsTheSquareLawVolumeMuteAndColour) {
    struct Case {
        int x;
        int volume;
        bool muted;
        std::int32_t colour;
        const char* label;
    };
    // The player volume is minus the square of the distance from 100%: 50% gives -(50*50) = -2500
    // and 1% gives -(99*99) = -9801. Only 0% mutes. The colour changes between 19 and 20 and
    // between 79 and 80.
    const Case cases[] = {
        {50, -2500, false, 0x00FF00, "50%"}, {0, -10000, true, 0x008000, "0%"},
        {1, -9801, false, 0x008000, "1%"},   {79, -441, false, 0x00FFFF, "79%"},
        {80, -400, false, 0x0000FF, "80%"},  {100, 0, false, 0x0000FF, "100%"},
        {19, -6561, false, 0x008000, "19%"}, {20, -6400, false, 0x00FF00, "20%"},
    };
    for (const auto& c : cases) {
        volume.BarPressed(c.x, 100);
        volume.BarMoved(c.x, 100);
        volume.BarReleased();
        EXPECT_EQ(media.Volume(), c.volume) << c.x;
        EXPECT_EQ(media.Muted(), c.muted) << c.x;
        EXPECT_EQ(volume.Colour(), c.colour) << c.x;
        EXPECT_EQ(volume.Label(), c.label);
        EXPECT_FALSE(barDragging);
    }
}

TEST_F(VolumeTest, ArrowsFollowOneClickBehind) {
    volume.Start();
    volume.BarPressed(50, 100);
    volume.BarReleased();
    volume.BarMoved(50, 100); // moving without a button copies the bar to the arrows
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i) {
        // Each label shows the arrows' value before the click moves them: 50 then 51 then 52,
        // while the arrows reach 53.
        volume.ArrowClicked(+1);
        labels.push_back(volume.Label());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"50%", "51%", "52%"}));
    volume.ArrowClicked(-1); // the arrows were at 53
    EXPECT_EQ(volume.Label(), "53%");
    EXPECT_EQ(volume.Arrows(), 52);
}

TEST_F(VolumeTest, MovingWithoutAButtonReappliesTheValue) {
    volume.Start();
    media.ClearCalls();
    // Without a pressed button the x of 10 is ignored, and the bar's 80 is applied again to the
    // player and the arrows.
    volume.BarMoved(10, 100);
    EXPECT_EQ(volume.Bar(), 80);
    EXPECT_EQ(volume.Arrows(), 80);
    EXPECT_EQ(media.Volume(), -400);
    EXPECT_EQ(volume.Colour(), 0x0000FF);
}

// The keyboard, the wheel and the desktop's media controls set the volume directly; bar and
// arrows agree afterwards, so the arrows go on from the new value as they do after the mouse.
TEST_F(VolumeTest, StepsAndLevelsStayWithinTheBarAndMoveTheArrowsAlong) {
    volume.Start();
    enum class How { StepBy, SetLevel };
    struct Case {
        How how;
        int value;
        int bar;
        bool muted;
    };
    // Steps and levels are clamped to 0..100: 85 + 30 gives 100, 3 - 5 gives 0 and mutes, 250
    // gives 100 and -7 gives 0.
    const Case cases[] = {
        {How::StepBy, +5, 85, false}, {How::StepBy, +30, 100, false},
        {How::SetLevel, 3, 3, false}, {How::StepBy, -5, 0, true},
        {How::StepBy, +1, 1, false},  {How::SetLevel, 250, 100, false},
        {How::SetLevel, -7, 0, true},
    };
    for (const Case& c : cases) {
        if (c.how == How::StepBy) {
            volume.StepBy(c.value);
        } else {
            volume.SetLevel(c.value);
        }
        EXPECT_EQ(volume.Bar(), c.bar);
        EXPECT_EQ(volume.Arrows(), c.bar);
        EXPECT_EQ(volume.Label(), std::to_string(c.bar) + "%");
        EXPECT_EQ(media.Volume(), VolumeControl::PlayerVolume(c.bar));
        EXPECT_EQ(media.Muted(), c.muted) << c.bar;
        EXPECT_EQ(volume.Colour(), VolumeControl::ColourFor(c.bar));
    }
    // The arrows hold 0 from the last level, so this click shows 0 and the next one shows 1.
    volume.ArrowClicked(+1); // one click behind, as after the mouse
    EXPECT_EQ(volume.Bar(), 0);
    volume.ArrowClicked(+1);
    EXPECT_EQ(volume.Bar(), 1);
}

} // namespace
} // namespace zephorn
