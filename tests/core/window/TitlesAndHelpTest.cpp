/*
 * Tests the scrolling titles and the rollover help. ScrollingTitles builds a scroll text from the
 * song and its time in SongTextChanged. Each Tick turns that text one character to the left, puts
 * the new time in place of the old one, and sets the window caption and taskbar title from the
 * switches in Settings. RolloverHelp tracks the sentence shown for the control under the mouse and
 * lights its bulb only when that sentence changes. Its static PlaceFor puts the bulb and sentence
 * under whatever panel sits above them.
 */
#include "core/settings/Settings.h"
#include "core/window/RolloverHelp.h"
#include "core/window/ScrollingTitles.h"

#include <gtest/gtest.h>

namespace zephorn {
namespace {

// Loads the default settings, so each test starts from them and changes only the switches it is
// about.
class ScrollingTitlesTest : public ::testing::Test {
protected:
    ScrollingTitlesTest() { settings.loadDefaults(); }
    Settings settings;
    ScrollingTitles titles;
    const QString song = QStringLiteral("Abba - Waterloo");
    // Ten spaces come after the song and again after the time, so the looping marquee keeps the
    // parts apart.
    const QString gap = QString(10, QLatin1Char(' '));
};

// Empty song text means nothing plays: both caption and title stay the bare product name, even
// with main-window scrolling allowed.
TEST_F(ScrollingTitlesTest, NothingPlayingShowsTheProductTitle) {
    settings.AllowScrollingInMainWindow = true;
    titles.Tick(QString(), QStringLiteral("na"), settings);
    EXPECT_EQ(titles.Caption(), QStringLiteral("Zephorn 3.0"));
    EXPECT_EQ(titles.Title(), QStringLiteral("Zephorn 3.0"));
}

// The scroll text is 15 + 10 + 4 + 10 = 39 characters. One Tick moves "A" to the end and swaps
// "3:27" for "3:26". The caption stays unturned with the time in brackets. Only the title scrolls,
// because by default the taskbar scrolls and the main window does not.
TEST_F(ScrollingTitlesTest, DefaultsShowTheSongAndTimeAndScrollTheTaskbar) {
    titles.SongTextChanged(song, QStringLiteral("3:27"));
    EXPECT_EQ(titles.ScrollText(), song + gap + QStringLiteral("3:27") + gap);
    titles.Tick(song, QStringLiteral("3:26"), settings);
    EXPECT_EQ(titles.Caption(), QStringLiteral("Zephorn 3.0 : Abba - Waterloo [3:26]"));
    const QString rotated =
        QStringLiteral("bba - Waterloo") + gap + QStringLiteral("3:26") + gap + QStringLiteral("A");
    EXPECT_EQ(titles.ScrollText(), rotated);
    EXPECT_EQ(titles.Title(), QStringLiteral("Zephorn: ") + rotated);
}

// With only main-window scrolling on, the caption repeats the scroll text three times after the
// product name, and the title falls back to the bare name.
TEST_F(ScrollingTitlesTest, SwitchesChooseWhereTheMarqueeRuns) {
    titles.SongTextChanged(song, QStringLiteral("1:00"));
    settings.AllowScrollingInMainWindow = true;
    settings.AllowScrollingInTaskbar = false;
    titles.Tick(song, QStringLiteral("1:00"), settings);
    const QString s = titles.ScrollText();
    EXPECT_EQ(titles.Caption(), QStringLiteral("Zephorn 3.0 : ") + s + s + s);
    EXPECT_EQ(titles.Title(), QStringLiteral("Zephorn 3.0"));

    // The master switch off gives a plain caption, and Tick no longer turns the scroll text.
    settings.AllowScrollingTitles = false;
    titles.Tick(song, QStringLiteral("1:00"), settings);
    EXPECT_EQ(titles.Caption(), QStringLiteral("Zephorn 3.0"));
    EXPECT_EQ(titles.ScrollText(), s); // keeps its rotation while switched off
}

// Only the first "10:00" is swapped, even inside the song title. "9:59" is one character shorter,
// so the text shrinks to 38 while still turning by one.
TEST_F(ScrollingTitlesTest, TimeIsReplacedInPlaceFirstOccurrenceAndWidthMayShrink) {
    const QString odd = QStringLiteral("Clock - 10:00");
    titles.SongTextChanged(odd, QStringLiteral("10:00"));
    titles.Tick(odd, QStringLiteral("9:59"), settings);
    // The first "10:00" is in the title: that is the one replaced; the text is a character shorter.
    EXPECT_EQ(titles.ScrollText(), QStringLiteral("lock - 9:59") + gap + QStringLiteral("10:00") +
                                       gap + QStringLiteral("C"));
}

// "X" + gap + "1:05" + gap is 25 characters with the time at index 11. Turned 13 places, "1:" ends
// the text and "05" starts it, so the old time is never found whole and the next Tick only turns
// the text.
TEST_F(ScrollingTitlesTest, TimeSplitAcrossTheEndIsLeftAsRotated) {
    const QString s = QStringLiteral("X");
    titles.SongTextChanged(s, QStringLiteral("1:05"));
    for (int i = 0; i < 13; ++i) { // "1:05" now straddles the end of the rotation
        titles.Tick(s, QStringLiteral("1:05"), settings);
    }
    const QString before = titles.ScrollText();
    titles.Tick(s, QStringLiteral("1:04"), settings);
    EXPECT_EQ(titles.ScrollText(), before.mid(1) + before.at(0));
}

// An empty song clears the scroll text. A new song rebuilds it from its start. The same song text
// again, even with a new time, changes nothing, so "2:00" stays.
TEST_F(ScrollingTitlesTest, StopEmptiesAndANewSongRestarts) {
    titles.SongTextChanged(song, QStringLiteral("3:00"));
    titles.Tick(song, QStringLiteral("3:00"), settings);
    titles.SongTextChanged(QString(), QStringLiteral("na"));
    EXPECT_TRUE(titles.ScrollText().isEmpty());
    titles.SongTextChanged(QStringLiteral("Queen - X"), QStringLiteral("2:00"));
    EXPECT_TRUE(titles.ScrollText().startsWith(QStringLiteral("Queen - X")));
    titles.SongTextChanged(QStringLiteral("Queen - X"), QStringLiteral("1:00")); // no change
    EXPECT_TRUE(titles.ScrollText().contains(QStringLiteral("2:00")));
}

// Update returns true only for a sentence unlike the last one, showing both bulbs. TimerFired puts
// the lit one out, and the same sentence does not relight it. The empty background sentence counts
// as a change: only the lit bulb shows.
TEST(RolloverHelp, LightsOnlyWhenTheSentenceChanges) {
    RolloverHelp help;
    EXPECT_TRUE(help.Update(QStringLiteral("Exit"), true, true));
    EXPECT_TRUE(help.Current().unlitShown && help.Current().litShown);
    help.TimerFired();
    EXPECT_FALSE(help.Update(QStringLiteral("Exit"), true, true)); // same control: no new light
    EXPECT_FALSE(help.Current().litShown);
    EXPECT_TRUE(help.Update(QString(), true, true)); // the background
    EXPECT_FALSE(help.Current().unlitShown);
    EXPECT_TRUE(help.Current().litShown);
    EXPECT_TRUE(help.Current().sentence.isEmpty());
}

// Hidden or switched off, Update returns false and hides both bulbs. The sentence stays at the
// last one shown, not "Options".
TEST(RolloverHelp, SwitchedOffOrHiddenShowsNoBulbAndKeepsTheSentence) {
    RolloverHelp help;
    help.Update(QStringLiteral("Exit"), true, true);
    for (const auto& [shown, enabled] : {std::pair{true, false}, std::pair{false, true}}) {
        EXPECT_FALSE(help.Update(QStringLiteral("Options"), shown, enabled));
        EXPECT_FALSE(help.Current().unlitShown || help.Current().litShown);
        EXPECT_EQ(help.Current().sentence, QStringLiteral("Exit"));
    }
}

// Each bulb top is 3 below the bottom it sits under. With the time panel at the queue's left, that
// is the logo's 131, giving 134. With the panel in the middle column, it is the panel's 204,
// giving 207. Once a song status bottom is given, it wins: 263. The sentence sits 34 below the
// bulb top.
TEST(RolloverHelp, BulbSitsUnderWhatIsShown) {
    RolloverHelp::Around around;
    around.songListWidth = 237;
    around.timePanelLeft = 396;
    around.timePanelBottom = 204;
    around.queueLeft = 396;
    around.logoBottom = 131;
    EXPECT_EQ(RolloverHelp::PlaceFor(around).bulbTop, 134); // panel under the queue: the logo
    around.timePanelLeft = 247;
    EXPECT_EQ(RolloverHelp::PlaceFor(around).bulbTop, 207); // panel in the middle column
    around.songStatusBottom = 260;
    const RolloverHelp::Place place = RolloverHelp::PlaceFor(around);
    EXPECT_EQ(place.bulbTop, 263);
    EXPECT_EQ(place.left, 246);
    EXPECT_EQ(place.sentenceTop, 263 + 32 + 2);
}

} // namespace
} // namespace zephorn
