/*
 * Tests the main window's layout, which is computed without any window. LayoutMainWindow takes a
 * LayoutInput and returns a MainWindowLayout of control rectangles plus flags such as wide,
 * timePanelStacked and songStatusHidden. The input holds the outer size, the queue list's current
 * height, fixed label sizes, and callbacks that give a wrapped label's height at a width. Tests
 * read the result through PlacedControls, HiddenControls and ShownControls, and several pin exact
 * pixels at the start size, 642 by 463. Passes are chained: one pass's LBQueue height is the next
 * pass's queueHeight, so both first and settled passes are checked. ExpectSound holds the rules
 * that apply at every size.
 */
#include "core/window/Layout.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

// Google Test finds this overload by argument-dependent lookup, since it sits in ControlRect's
// namespace, and uses it to print rectangles in failure messages as left, top, width by height.
void PrintTo(const ControlRect& rect, std::ostream* out) {
    *out << "{" << rect.left << ", " << rect.top << ", " << rect.width << " by " << rect.height
         << "}";
}

namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// Lines of a wrapped text of `textWidth` pixels at `width`, each `lineHeight` high.
HeightAtWidth Wrapped(int textWidth, int lineHeight) {
    // Ceiling division gives the number of lines, which is then multiplied by the line height; a
    // zero or negative width gives 0 instead of dividing by zero. Example: 500 pixels at width 386
    // is (500 + 385) / 386 = 2 lines, 74 high, which is the status height at the start size; 400
    // pixels at 141 is 3 lines of 19, the help's 57.
    return [=](int width) { return width <= 0 ? 0 : (textWidth + width - 1) / width * lineHeight; };
}

// The sizes the window's labels have with their usual texts and fonts: a song status of 500
// pixels in 37-pixel lines, a help sentence of 400 pixels in 19-pixel lines.
LayoutInput Input(int width, int height, int queueHeight = kDesignQueueHeight) {
    LayoutInput in;
    in.outerWidth = width;
    in.outerHeight = height;
    // Defaults to the design height for a first pass; later passes give the previous result's
    // LBQueue.height.
    in.queueHeight = queueHeight;
    // Label sizes are fixed as width and height, so the expected pixels below do not depend on
    // fonts or platform text measurement.
    in.lblSongs = {118, 13};
    in.lblAvailableSongs = {36, 13};
    in.labQueue = {48, 16};
    in.lblQueueSize = {7, 13};
    in.lblSearchInfo = {205, 13};
    in.lblTimeRem = {21, 24};
    in.lblTimeElapsed = {35, 24};
    in.lblVolume = {52, 16};
    in.lblVolumeLevel = {29, 16};
    in.songStatusVisible = true;
    in.songStatusHeightAt = Wrapped(500, 37);
    in.helpHeightAt = Wrapped(400, 19);
    return in;
}

// A linear search by name. nullopt means the pass did not place the control, and several tests
// check for that on purpose.
std::optional<PlacedControl> Find(const MainWindowLayout& layout, std::string_view name) {
    for (const PlacedControl& control : PlacedControls(layout)) {
        if (control.name == name) {
            return control;
        }
    }
    return std::nullopt;
}

ControlRect RectOf(const MainWindowLayout& layout, std::string_view name) {
    const std::optional<PlacedControl> control = Find(layout, name);
    EXPECT_TRUE(control) << name << " is not placed";
    // An unplaced control is reported as a test failure and yields a default rectangle, so the
    // calling test keeps running and reports its other checks.
    return control ? control->rect : ControlRect{};
}

// A control's place in the client area, the time panel's contents moved by the panel's origin.
ControlRect InWindow(const MainWindowLayout& layout, const PlacedControl& control) {
    ControlRect rect = control.rect;
    // Controls inside the time panel are placed relative to the panel; adding panTimeRem's left
    // and top brings them to client coordinates for the bounds and overlap checks.
    if (control.inTimePanel) {
        rect.left += layout.panTimeRem.left;
        rect.top += layout.panTimeRem.top;
    }
    return rect;
}

bool Overlap(const ControlRect& a, const ControlRect& b) {
    // The comparisons are strict on both axes, so rectangles that only share an edge, such as a
    // label ending exactly where a list begins, do not count as overlapping.
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

bool Hidden(const MainWindowLayout& layout, std::string_view name) {
    const std::vector<std::string_view> hidden = HiddenControls(layout);
    return std::find(hidden.begin(), hidden.end(), name) != hidden.end();
}

// The controls on screen together. LBFilename and the artist view (lbArtist over lblSongs over
// lbTitle) take turns at one place, and so do other pairs that never show together.
bool ShowTogether(std::string_view a, std::string_view b) {
    static const std::set<std::string_view> artistView = {"lbArtist", "lbTitle", "lblSongs"};
    const auto alternate = [](std::string_view x, std::string_view y) {
        // Only LBFilename against one of the three artist-view controls is exempt. Every other
        // pair counts as showing together, in either order.
        return x == "LBFilename" && artistView.contains(y);
    };
    return !alternate(a, b) && !alternate(b, a);
}

constexpr std::string_view kLists[] = {"LBFilename", "lbArtist", "lbTitle", "LBQueue", "LBSearch"};

// What every pass must keep to, whatever the size: every control within the client area (and the
// time panel's contents within the panel), no list covered by anything that shows with it, and
// the narrow layout without its middle column.
void ExpectSound(const MainWindowLayout& layout) {
    // Bounds are checked against the client area derived from the layout's outer W by H, not
    // against the outer size itself.
    const ControlSize client = ClientSizeOfOuter({layout.W, layout.H});
    const std::vector<PlacedControl> placed = PlacedControls(layout);
    for (const PlacedControl& control : placed) {
        const ControlRect rect = InWindow(layout, control);
        SCOPED_TRACE(std::string(control.name));
        EXPECT_GE(control.rect.width, 0);
        EXPECT_GE(control.rect.height, 0);
        EXPECT_GE(rect.left, 0);
        EXPECT_GE(rect.top, 0);
        EXPECT_LE(rect.right(), client.width);
        EXPECT_LE(rect.bottom(), client.height);
        // Panel contents must also fit inside the panel itself, not only inside the window.
        if (control.inTimePanel) {
            EXPECT_GE(control.rect.left, 0);
            EXPECT_GE(control.rect.top, 0);
            EXPECT_LE(control.rect.right(), layout.panTimeRem.width);
            EXPECT_LE(control.rect.bottom(), layout.panTimeRem.height);
        }
    }

    for (std::string_view list : kLists) {
        const ControlRect listRect = RectOf(layout, list);
        for (const PlacedControl& other : placed) {
            // Skipped here: the list itself, its alternates, controls the pass hides, and the song
            // status when it is not visible. None of these can cover a list on screen.
            if (other.name == list || !ShowTogether(list, other.name) ||
                Hidden(layout, other.name) ||
                (other.name == "lblSongStatus" && !layout.songStatusVisible)) {
                continue;
            }
            EXPECT_FALSE(Overlap(listRect, InWindow(layout, other)))
                << other.name << " covers " << list;
        }
    }

    // Narrow means there is no middle column. Its controls are hidden and none is shown, and the
    // time panel is stacked under the queue, sharing LBQueue's left edge.
    if (!layout.wide) {
        EXPECT_THAT(HiddenControls(layout),
                    testing::IsSupersetOf({"zxLogo", "imZXLogo", "imBlank", "lblMessage", "lblHelp",
                                           "imLight", "imBright"}));
        EXPECT_THAT(ShownControls(layout), IsEmpty());
        EXPECT_TRUE(layout.timePanelStacked);
        EXPECT_EQ(layout.PosProgBar.left, 2) << "the bar starts at the panel's left";
        EXPECT_EQ(layout.panTimeRem.left, layout.LBQueue.left);
    }
}

struct NamedRect {
    std::string_view name;
    ControlRect rect;
};

TEST(LayoutTest, FirstPassAtTheStartSize) {
    // A first pass at the start size with the default queue height. The exact rectangles below are
    // the reference that the other tests vary from.
    const MainWindowLayout layout = LayoutMainWindow(Input(642, 463));

    EXPECT_EQ(layout.B, 411);
    EXPECT_EQ(layout.M, 141) << "147 at first, cut down with the logo";
    EXPECT_EQ(layout.K, 105) << "108 at first, cut down to the queue's 105";
    EXPECT_EQ(layout.L, 237);
    EXPECT_EQ(layout.C, 247);
    EXPECT_EQ(layout.Q, 396);
    EXPECT_EQ(layout.R, 633);
    EXPECT_TRUE(layout.wide);
    EXPECT_TRUE(layout.timePanelStacked) << "151 + 21 + 5 > 149";

    // Worked numbers: C = L + 10 = 247, Q = L + M + 18 = 396 and R = Q + L = 633. The panel starts
    // 5 under the queue's bottom, 27 + 126 + 5 = 158, and is 46 high, so the status starts at 158
    // + 46 + 5 = 209. The bulb goes 5 under the logo's bottom, 26 + 105 + 5 = 136, and the help 34
    // lower, at 170.
    const NamedRect expected[] = {
        {"LBFilename", {2, 27, 237, 379}},      {"lbArtist", {2, 27, 237, 252}},
        {"lblSongs", {2, 281, 118, 13}},        {"lbTitle", {2, 296, 237, 114}},
        {"lblAvailableSongs", {2, 6, 36, 13}},  {"bbtnToggle", {164, 0, 75, 25}},
        {"LBQueue", {396, 27, 237, 126}},       {"labQueue", {396, 6, 48, 16}},
        {"lblQueueSize", {446, 6, 7, 13}},      {"bbtnDown", {608, 0, 25, 25}},
        {"bbtnUp", {583, 0, 25, 25}},           {"bbtnDelete", {558, 0, 25, 25}},
        {"bbtnSkip", {533, 0, 25, 25}},         {"bbtnStop", {508, 0, 25, 25}},
        {"bbtnPause", {483, 0, 25, 25}},        {"bbtnPlay", {483, 0, 25, 25}},
        {"LBSearch", {396, 280, 237, 75}},      {"lblSearchInfo", {396, 235, 205, 13}},
        {"lblSearch", {396, 254, 72, 16}},      {"edSearch", {470, 252, 86, 21}},
        {"bbtnClear", {558, 250, 75, 25}},      {"bbtnRandom5", {396, 360, 75, 25}},
        {"bbtnOptions", {477, 360, 75, 25}},    {"bbtnExit", {558, 360, 75, 25}},
        {"panTimeRem", {396, 158, 237, 46}},    {"PosProgBar", {2, 7, 230, 16}},
        {"lblTimeRemaining", {2, 20, 144, 24}}, {"lblTimeRem", {151, 20, 21, 24}},
        {"lblTimeElapsed", {151, 20, 35, 24}},  {"lblSongStatus", {247, 209, 386, 74}},
        {"zxLogo", {247, 26, 141, 105}},        {"imZXLogo", {247, 26, 141, 105}},
        {"imBlank", {247, 26, 141, 105}},       {"lblMessage", {249, 28, 137, 101}},
        {"imLight", {247, 136, 32, 32}},        {"imBright", {247, 136, 32, 32}},
        {"lblHelp", {247, 170, 141, 57}},       {"udVolume", {247, 390, 33, 21}},
        {"pbVolume", {285, 390, 348, 16}},      {"lblVolume", {247, 374, 52, 16}},
        {"lblVolumeLevel", {301, 374, 29, 16}},
    };
    for (const NamedRect& row : expected) {
        EXPECT_EQ(RectOf(layout, row.name), row.rect) << row.name;
    }
    // Together with the name checks above, this count means the wide pass places nothing beyond
    // these 41 controls.
    EXPECT_EQ(PlacedControls(layout).size(), std::size(expected));
}

TEST(LayoutTest, NextPassAfterTheQueueGrew) {
    const MainWindowLayout first = LayoutMainWindow(Input(642, 463));
    // The first pass grows the queue list to 126, taller than the logo height of 105 it started
    // with. Feeding that height back is what changes the columns.
    ASSERT_EQ(first.LBQueue.height, 126);
    const MainWindowLayout next = LayoutMainWindow(Input(642, 463, first.LBQueue.height));

    // With the taller queue the logo is no longer cut down, so it returns to 147 by 108. Each side
    // column narrows by 3 to 234 and the queue column moves to 234 + 147 + 18 = 399, while R stays
    // 633.
    EXPECT_EQ(next.M, 147);
    EXPECT_EQ(next.K, 108);
    EXPECT_EQ(next.L, 234);
    EXPECT_EQ(next.zxLogo, (ControlRect{244, 26, 147, 108}));
    EXPECT_EQ(next.LBFilename, (ControlRect{2, 27, 234, 379}));
    EXPECT_EQ(next.LBQueue, (ControlRect{399, 27, 234, 126}));
    EXPECT_EQ(next.R, 633) << "the right edge stays";
    // A third pass with the second pass's queue height gives the same L, so the passes settle
    // after two.
    EXPECT_EQ(LayoutMainWindow(Input(642, 463, next.LBQueue.height)).L, 234) << "and stays put";
}

TEST(LayoutTest, ColumnsByWidthAndQueueHeight) {
    struct Case {
        int width;
        int height;
        int queueHeight;
        int m;
        int k;
        int l;
        bool wide;
    };
    // Every row is also checked against fixed relations. C is L + 10. Q is L + M + 18 when wide
    // and C when narrow. R is Q + L. The logo sits at C, 26 with size M by K.
    const Case cases[] = {
        {642, 463, 105, 141, 105, 237, true},
        {642, 463, 126, 147, 108, 234, true},
        // A queue exactly as high as the logo leaves it alone (cutting would make M 145).
        {642, 463, 108, 147, 108, 234, true},
        // 629 wide: narrow with the logo at full size, two columns of (629 - 18) div 2.
        {629, 463, 126, 144, 106, 305, false},
        // ... but a logo cut down by the queue leaves room for three columns.
        {629, 463, 105, 141, 105, 231, true},
        {630, 463, 126, 144, 106, 230, true},
        {630, 463, 105, 141, 105, 231, true},
        {500, 400, 105, 115, 85, 241, false},
        // A low window: the queue list is shorter than the logo would be; the logo follows it.
        {1000, 400, 105, 141, 105, 416, true},
        {1000, 400, 104, 140, 104, 417, true},
        {3000, 2000, 105, 141, 105, 1416, true},
        {3000, 2000, 638, 690, 511, 1142, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " by " << c.height << ", queue " << c.queueHeight);
        const MainWindowLayout layout = LayoutMainWindow(Input(c.width, c.height, c.queueHeight));
        EXPECT_EQ(layout.M, c.m);
        EXPECT_EQ(layout.K, c.k);
        EXPECT_EQ(layout.L, c.l);
        EXPECT_EQ(layout.wide, c.wide);
        EXPECT_EQ(layout.C, c.l + 10);
        // Narrow example at 629: L = (629 - 18) / 2 = 305 in integer division, so Q = C = 315 and
        // R = 315 + 305 = 620.
        EXPECT_EQ(layout.Q, c.wide ? c.l + c.m + 18 : c.l + 10);
        EXPECT_EQ(layout.R, layout.Q + c.l);
        EXPECT_EQ(layout.zxLogo, (ControlRect{layout.C, 26, c.m, c.k}));
    }
}

TEST(LayoutTest, NarrowLayoutHidesTheMiddleColumn) {
    // At this height and queue height, 629 is narrow and 630 is wide, as the column table shows.
    const MainWindowLayout narrow = LayoutMainWindow(Input(629, 463, 126));
    ASSERT_FALSE(narrow.wide);
    for (std::string_view name :
         {"zxLogo", "imZXLogo", "imBlank", "lblMessage", "lblHelp", "imLight", "imBright"}) {
        EXPECT_TRUE(Hidden(narrow, name)) << name;
    }
    EXPECT_THAT(ShownControls(narrow), IsEmpty());
    // The four wide-only controls are not placed at all when narrow, while the logo images are
    // still placed, but hidden.
    for (std::string_view name : {"lblMessage", "lblHelp", "imLight", "imBright"}) {
        EXPECT_FALSE(Find(narrow, name)) << name << " keeps its place while hidden";
    }
    EXPECT_EQ(narrow.C, narrow.Q) << "the time panel, status and volume go under the queue";

    const MainWindowLayout wide = LayoutMainWindow(Input(630, 463, 126));
    ASSERT_TRUE(wide.wide);
    // Wide with the message cleared, only the logo pair is shown; the message label and the blank
    // image are hidden behind it.
    EXPECT_THAT(ShownControls(wide), UnorderedElementsAre("zxLogo", "imZXLogo"));
    EXPECT_THAT(HiddenControls(wide), Contains("lblMessage"));
    EXPECT_THAT(HiddenControls(wide), Contains("imBlank"));
    EXPECT_THAT(HiddenControls(wide), Not(Contains("zxLogo")));
}

// A pass that only makes room for a wider time (every song change shows "na", every tick a
// time) leaves a status message on screen; a resize or a switch of the time view clears it.
TEST(LayoutTest, PassThatKeepsTheMessageLeavesItsControlsAlone) {
    for (const int width : {630, 642, 1200}) {
        SCOPED_TRACE(width);
        LayoutInput in = Input(width, 463, 126);
        // The same input goes in twice, once with keepStatusMessage set, so any difference between
        // the two results comes from that flag alone.
        const MainWindowLayout cleared = LayoutMainWindow(in);
        in.keepStatusMessage = true;
        const MainWindowLayout kept = LayoutMainWindow(in);
        ASSERT_TRUE(kept.wide);
        EXPECT_TRUE(kept.statusMessageKept);
        EXPECT_FALSE(cleared.statusMessageKept);
        // Keeping the message leaves lblMessage, imBlank and imZXLogo out of the hidden list and
        // leaves lblMessage unplaced, so the message stays where an earlier pass fitted it. The
        // logo and help keep their rectangles.
        for (std::string_view name : {"lblMessage", "imBlank", "imZXLogo"}) {
            EXPECT_FALSE(Hidden(kept, name)) << name;
        }
        EXPECT_THAT(ShownControls(kept), UnorderedElementsAre("zxLogo"));
        EXPECT_FALSE(Find(kept, "lblMessage")) << "the message keeps the place it was fitted to";
        EXPECT_EQ(Find(kept, "zxLogo")->rect, Find(cleared, "zxLogo")->rect);
        EXPECT_EQ(Find(kept, "lblHelp")->rect, Find(cleared, "lblHelp")->rect);
        // Exactly one control fewer is placed, lblMessage, and everything else is placed as in the
        // cleared pass.
        EXPECT_EQ(PlacedControls(kept).size() + 1, PlacedControls(cleared).size());
    }
    // Narrow, there is no message to keep: the logo area goes as always.
    LayoutInput narrow = Input(629, 463, 126);
    narrow.keepStatusMessage = true;
    const MainWindowLayout layout = LayoutMainWindow(narrow);
    // A narrow layout has no message area, so the flag has no effect and statusMessageKept stays
    // false.
    EXPECT_FALSE(layout.statusMessageKept);
    for (std::string_view name : {"zxLogo", "imZXLogo", "imBlank", "lblMessage"}) {
        EXPECT_TRUE(Hidden(layout, name)) << name;
    }
}

TEST(LayoutTest, TimePanelStacksWhenItsLabelsReachTheBar) {
    struct Case {
        int width;
        int barLeftBesideLabels; // Q - C = M + 8
        bool stacked;
    };
    // The time labels end at 151 + 21; with 5 pixels to spare they need the bar at 177 or later.
    const Case cases[] = {{734, 176, true}, {735, 177, false}, {3000, 698, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const MainWindowLayout layout = LayoutMainWindow(Input(c.width, 2000, 638));
        ASSERT_TRUE(layout.wide);
        EXPECT_EQ(layout.Q - layout.C, c.barLeftBesideLabels);
        EXPECT_EQ(layout.timePanelStacked, c.stacked);
        if (!c.stacked) {
            // Beside the labels, the panel spans from C to R, 28 high, 5 pixels under the queue
            // list. The labels sit at top 2, and the bar starts at M + 8 with width L - 5.
            EXPECT_EQ(layout.panTimeRem, (ControlRect{layout.C, layout.LBQueue.bottom() + 5,
                                                      layout.R - layout.C, 28}));
            EXPECT_EQ(layout.PosProgBar, (ControlRect{c.barLeftBesideLabels, 7, layout.L - 5, 16}));
            EXPECT_EQ(layout.lblTimeRemaining, (ControlRect{2, 2, 144, 24}));
            EXPECT_EQ(layout.lblTimeRem, (ControlRect{151, 2, 21, 24}));
            EXPECT_EQ(layout.lblTimeElapsed, (ControlRect{151, 2, 35, 24}));
            EXPECT_EQ(layout.lblSongStatus.top, layout.panTimeRem.bottom() + 5);
        }
    }

    // Stacking the panel that fitted: under the queue list, the bar above the labels.
    const MainWindowLayout beside = LayoutMainWindow(Input(735, 2000, 638));
    // StackTimePanel is applied to a finished layout here. It moves the panel under the queue list
    // at Q with width L and height 16 + 24 + 6, and drops the labels to 20 under the bar.
    const MainWindowLayout stacked = StackTimePanel(beside);
    EXPECT_TRUE(stacked.timePanelStacked);
    EXPECT_EQ(stacked.panTimeRem,
              (ControlRect{beside.Q, beside.panTimeRem.top, beside.L, 16 + 24 + 6}));
    // Stacked, the bar is L - 7 wide from left 2; at the start size that is 237 - 7 = 230, as in
    // the first-pass table.
    EXPECT_EQ(stacked.PosProgBar, (ControlRect{2, 7, beside.L - 7, 16}));
    EXPECT_EQ(stacked.lblTimeRemaining, (ControlRect{2, 20, 144, 24}));
    EXPECT_EQ(stacked.lblTimeRem, (ControlRect{151, 20, 21, 24}));
    EXPECT_EQ(stacked.lblTimeElapsed, (ControlRect{151, 20, 35, 24}));
    EXPECT_EQ(stacked.lblSongStatus.top, stacked.panTimeRem.bottom() + 5);
    EXPECT_EQ(stacked.lblSongStatus.left, beside.C) << "the status keeps its column";
}

TEST(LayoutTest, SongStatusReachingTheSearchIsHidden) {
    // At the start size the status starts at 209 under the stacked panel and the search prompt
    // at 235; the status is re-wrapped at 386 before it is measured.
    struct Case {
        int lineHeight;
        bool visibleBefore;
        bool hidden;
        bool visibleAfter;
    };
    // A 26-high status from 209 ends at 235, exactly on the prompt, and fits; at 27 it reaches
    // past the prompt, so the pass hides it and turns it off. If it was not visible before, it
    // stays so, but it is still measured and placed.
    const Case cases[] = {
        {26, true, false, true}, // ends at 235, on the prompt's top: fits
        {27, true, true, false},
        {27, false, true, false},
        {26, false, false, false}, // the pass never shows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lineHeight << (c.visibleBefore ? " shown" : ""));
        LayoutInput in = Input(642, 463);
        in.songStatusVisible = c.visibleBefore;
        std::vector<int> widths;
        // Records each width the callback is asked for. The status must be measured once, at its
        // final width R - C = 633 - 247 = 386.
        in.songStatusHeightAt = [&](int width) {
            widths.push_back(width);
            return c.lineHeight;
        };
        const MainWindowLayout layout = LayoutMainWindow(in);
        EXPECT_EQ(widths, std::vector<int>{386});
        EXPECT_EQ(layout.lblSongStatus, (ControlRect{247, 209, 386, c.lineHeight}));
        EXPECT_EQ(layout.songStatusHidden, c.hidden);
        EXPECT_EQ(Hidden(layout, "lblSongStatus"), c.hidden);
        EXPECT_EQ(layout.songStatusVisible, c.visibleAfter);
    }
}

TEST(LayoutTest, HelpBulbGoesUnderWhatEndsTheMiddleColumn) {
    struct Case {
        const char* what;
        int width;
        int height;
        int queueHeight;
        bool statusShown;
        int bulbTop;
    };
    // 642 by 463: panel stacked at 158..204, logo 26..131. 3000 by 2000: panel beside the
    // labels at 670..698 spanning the middle column; status 37 high under it, 703..740.
    const Case cases[] = {
        {"status shown", 3000, 2000, 638, true, 745},
        {"panel spans the middle column", 3000, 2000, 638, false, 703},
        {"panel under the queue", 642, 463, 126, false, 26 + 108 + 5},
        {"status hidden by the pass", 642, 463, 105, true, 26 + 105 + 5},
    };
    // In the last case the default status, 74 high from 209, reaches past the search prompt at 235
    // and is hidden, so the logo's bottom ends the middle column.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutInput in = Input(c.width, c.height, c.queueHeight);
        in.songStatusVisible = c.statusShown;
        std::vector<int> widths;
        in.helpHeightAt = [&](int width) {
            widths.push_back(width);
            return 38;
        };
        const MainWindowLayout layout = LayoutMainWindow(in);
        ASSERT_TRUE(layout.wide);
        EXPECT_EQ(layout.imLight, (ControlRect{layout.C, c.bulbTop, 32, 32}));
        EXPECT_EQ(layout.imBright, layout.imLight);
        // The help text starts 34 below the bulb's top, the bulb's 32 plus 2, and is as wide as
        // the logo, M.
        EXPECT_EQ(layout.lblHelp, (ControlRect{layout.C, c.bulbTop + 34, layout.M, 38}));
        EXPECT_EQ(widths, std::vector<int>{layout.M}) << "wrapped at the logo's width";
    }
}

TEST(LayoutTest, VolumeLabelsSitHigherInTheNarrowLayout) {
    struct Case {
        int width;
        bool wide;
        int labelTop; // B - 16 - 5 - 16, or 5 pixels higher
    };
    const Case cases[] = {{630, true, 374}, {629, false, 369}, {500, false, 369}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const MainWindowLayout layout = LayoutMainWindow(Input(c.width, 463, 126));
        ASSERT_EQ(layout.wide, c.wide);
        // The volume label is 52 wide, and the level label follows it at C + 54. Below them, the
        // bar starts 38 right of C, past the 33-wide spin box, and runs to R.
        EXPECT_EQ(layout.lblVolume, (ControlRect{layout.C, c.labelTop, 52, 16}));
        EXPECT_EQ(layout.lblVolumeLevel, (ControlRect{layout.C + 54, c.labelTop, 29, 16}));
        EXPECT_EQ(layout.udVolume, (ControlRect{layout.C, 390, 33, 21}));
        EXPECT_EQ(layout.pbVolume, (ControlRect{layout.C + 38, 390, layout.R - layout.C - 38, 16}));
    }
}

TEST(LayoutTest, WindowSizesAndBottomMargin) {
    EXPECT_EQ(kStartSize, (ControlSize{642, 463}));
    EXPECT_EQ(kMinimumSize, (ControlSize{500, 400}));
    EXPECT_EQ(kBottomMargin, 52);
    // At 463 high the margin equals the constant, and converting the start size to a client size
    // and back gives it unchanged.
    EXPECT_EQ(BottomMarginAt(463), 52);
    EXPECT_EQ(OuterSizeOfClient(ClientSizeOfOuter(kStartSize)), kStartSize);

    // At the start size the lowest control, udVolume, ends on the design's lowest line.
    const MainWindowLayout layout = LayoutMainWindow(Input(642, 463));
    // Scans every placed control in window coordinates, time-panel contents included, for the
    // lowest bottom edge.
    int lowest = 0;
    for (const PlacedControl& control : PlacedControls(layout)) {
        lowest = std::max(lowest, InWindow(layout, control).bottom());
    }
    EXPECT_EQ(lowest, kDesignLowestBottom);
    EXPECT_EQ(layout.udVolume.bottom(), kDesignLowestBottom);
}

TEST(LayoutTest, PlacesEveryControlByName) {
    const std::vector<std::string_view> always = {"LBFilename",
                                                  "lbArtist",
                                                  "lbTitle",
                                                  "lblSongs",
                                                  "lblAvailableSongs",
                                                  "bbtnToggle",
                                                  "LBQueue",
                                                  "labQueue",
                                                  "lblQueueSize",
                                                  "bbtnUp",
                                                  "bbtnDown",
                                                  "bbtnDelete",
                                                  "bbtnRandom5",
                                                  "bbtnPlay",
                                                  "bbtnPause",
                                                  "bbtnStop",
                                                  "bbtnSkip",
                                                  "panTimeRem",
                                                  "lblTimeRemaining",
                                                  "lblTimeRem",
                                                  "lblTimeElapsed",
                                                  "PosProgBar",
                                                  "lblSongStatus",
                                                  "pbVolume",
                                                  "udVolume",
                                                  "lblVolume",
                                                  "lblVolumeLevel",
                                                  "LBSearch",
                                                  "edSearch",
                                                  "lblSearch",
                                                  "lblSearchInfo",
                                                  "bbtnClear",
                                                  "bbtnOptions",
                                                  "bbtnExit",
                                                  "zxLogo",
                                                  "imZXLogo",
                                                  "imBlank"};
    // At the start size, the wide pass places four more controls on top of those placed at every
    // size.
    std::vector<std::string_view> wideOnes = always;
    wideOnes.insert(wideOnes.end(), {"lblMessage", "lblHelp", "imLight", "imBright"});

    const auto names = [](const MainWindowLayout& layout) {
        std::vector<std::string_view> found;
        for (const PlacedControl& control : PlacedControls(layout)) {
            found.push_back(control.name);
        }
        return found;
    };
    // Unordered matching: exactly these names, in any order, with none missing and none extra.
    EXPECT_THAT(names(LayoutMainWindow(Input(642, 463))), UnorderedElementsAreArray(wideOnes));
    EXPECT_THAT(names(LayoutMainWindow(Input(500, 400))), UnorderedElementsAreArray(always));
}

// The sizes include the minimum, very tall and very wide windows, and the 629/630 and 734/735
// pairs on either side of the wide and stacking thresholds.
TEST(LayoutTest, EverySizeStaysInsideTheWindowAndOffTheLists) {
    const ControlSize sizes[] = {{642, 463},  {629, 463},  {630, 463},  {500, 400}, {3000, 2000},
                                 {1000, 400}, {500, 2000}, {3000, 400}, {734, 463}, {735, 463}};
    for (const ControlSize& size : sizes) {
        // From the design's queue height, pass after pass as the window's resizes run them.
        int queueHeight = kDesignQueueHeight;
        for (int pass = 1; pass <= 3; ++pass) {
            SCOPED_TRACE(testing::Message()
                         << size.width << " by " << size.height << ", pass " << pass);
            const MainWindowLayout layout =
                LayoutMainWindow(Input(size.width, size.height, queueHeight));
            ExpectSound(layout);
            // The next pass sees this pass's queue height, as the window's next resize would.
            queueHeight = layout.LBQueue.height;
        }
    }
}

TEST(LayoutTest, FitsTheSmallestAndALargeWindowWithTheStatusShown) {
    // The steady state (second pass) at the extremes, checked in detail.
    const MainWindowLayout smallest = LayoutMainWindow(Input(500, 400, 105));
    EXPECT_FALSE(smallest.wide);
    EXPECT_EQ(smallest.L, 241);
    EXPECT_EQ(smallest.R, 492) << "flush with the client area's right edge";
    // Narrow: the queue column starts at C = L + 10 = 251. LBQueue, LBSearch and the stacked panel
    // share that left edge and the width 241, and the panel sits 5 under the queue at 27 + 105 + 5
    // = 137.
    EXPECT_EQ(smallest.LBQueue, (ControlRect{251, 27, 241, 105}));
    EXPECT_EQ(smallest.LBSearch, (ControlRect{251, 229, 241, 63}));
    EXPECT_EQ(smallest.panTimeRem, (ControlRect{251, 137, 241, 46}));
    EXPECT_EQ(smallest.edSearch, (ControlRect{325, 201, 90, 21}));

    const MainWindowLayout large = LayoutMainWindow(Input(3000, 2000, 638));
    EXPECT_TRUE(large.wide);
    EXPECT_FALSE(large.timePanelStacked);
    EXPECT_TRUE(large.songStatusVisible);
    // Wide and unstacked: C = 1142 + 10 = 1152 and R = 1142 + 690 + 18 + 1142 = 2992, giving a
    // width of 1840. The 500-pixel text fits on one 37-high line at that width, starting 5 under
    // the panel's bottom at 698.
    EXPECT_EQ(large.lblSongStatus, (ControlRect{1152, 703, 1840, 37}));
    ExpectSound(smallest);
    ExpectSound(large);
}

} // namespace
} // namespace zephorn
