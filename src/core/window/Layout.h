#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace zephorn {

// The main window's layout: where every control of the main window goes, computed by formula on
// every resize (and when the time view switches, since the time labels change width). Wide windows
// get three columns: the song lists on the left; a middle column with the logo, the song status,
// the rollover help and the volume; the queue and the search on the right. Below a threshold the
// middle column goes and the window splits into two columns of equal width.
//
// Controls are named here by their objectName ("LBFilename", "bbtnPlay", ...): the window finds
// each control by that name when it applies a pass (PlacedControls), so a field of LayoutInput or
// MainWindowLayout carries the name of the control it measures or places.
//
// Places are pixels in the window's client area (the central widget), origin at the top left.
// The formulas, though, are written against the window's outer size, frame, caption and menu bar
// included; kFrameAllowance maps the one to the other. All divisions truncate toward zero.

struct ControlSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const ControlSize&, const ControlSize&) = default;
};

// A control's place. right() and bottom() are the first column and row past the control
// (left + width, top + height): the "right edge" and "bottom" the formulas add to.
struct ControlRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const noexcept { return left + width; }
    constexpr int bottom() const noexcept { return top + height; }

    friend bool operator==(const ControlRect&, const ControlRect&) = default;
};

// The window's outer size at start-up, and the least outer size the window accepts.
inline constexpr ControlSize kStartSize{642, 463};
inline constexpr ControlSize kMinimumSize{500, 400};

// What the outer size has beyond the client area: a 4-pixel sizing border on each side, a
// 19-pixel caption and a 19-pixel menu bar. The outer size is the client size plus this, so at
// the start size the client area is 634 by 417.
inline constexpr ControlSize kFrameAllowance{8, 46};
// Of that, what the window manager draws around the window: the border and the caption.
inline constexpr ControlSize kWindowFrame{8, 27};

constexpr ControlSize OuterSizeOfClient(ControlSize client) noexcept {
    return {client.width + kFrameAllowance.width, client.height + kFrameAllowance.height};
}
constexpr ControlSize ClientSizeOfOuter(ControlSize outer) noexcept {
    return {outer.width - kFrameAllowance.width, outer.height - kFrameAllowance.height};
}

// The lowest bottom edge among the visible controls of the window as designed: udVolume's
// (top 390, 21 high).
inline constexpr int kDesignLowestBottom = 411;

// BottomMargin: the outer height at start-up less the lowest bottom edge of the design layout.
// Each pass puts its bottom line B at the outer height less this margin.
constexpr int BottomMarginAt(int outerHeightAtStart) noexcept {
    return outerHeightAtStart - kDesignLowestBottom;
}
inline constexpr int kBottomMargin = BottomMarginAt(kStartSize.height); // 52

// LBQueue's height before the first pass.
inline constexpr int kDesignQueueHeight = 105;

// Tops that no pass changes: the buttons of the top row (bbtnToggle and bbtnUp .. bbtnPlay), the
// captions above the columns (lblAvailableSongs, labQueue, lblQueueSize), the logo area, and
// PosProgBar inside the time panel.
inline constexpr int kTopRowTop = 0;
inline constexpr int kCaptionTop = 6;
inline constexpr int kLogoTop = 26;
inline constexpr int kPosProgBarTop = 7;

// The narrowest list column of the wide layout.
inline constexpr int kLeastWideListWidth = 230;

// The height a word-wrapped label takes when wrapped at `width`, with the text it holds now.
using HeightAtWidth = std::function<int(int width)>;

// What one pass reads: the window's size, the state the previous pass left, and the sizes of the
// controls whose sizes the formulas use.
struct LayoutInput {
    // W and H: the window's outer size (see kFrameAllowance).
    int outerWidth = kStartSize.width;
    int outerHeight = kStartSize.height;
    int bottomMargin = kBottomMargin;
    // LBQueue's height as the previous pass left it: it can shrink the logo, which changes the
    // columns of this pass.
    int queueHeight = kDesignQueueHeight;

    // Controls that keep their design sizes.
    ControlSize topButton{25, 25};    // bbtnUp, bbtnDown, bbtnDelete, bbtnPlay .. bbtnSkip
    ControlSize bottomButton{75, 25}; // bbtnRandom5, bbtnOptions, bbtnExit, bbtnClear, bbtnToggle
    int pbVolumeHeight = 16;
    ControlSize udVolume{33, 21};
    int posProgBarHeight = 16;
    int edSearchHeight = 21;
    ControlSize lblSearch{72, 16};         // "Search For: "
    ControlSize lblTimeRemaining{144, 24}; // "Time Remaining:"
    ControlSize imLight{32, 32};           // and imBright

    // Labels that size themselves to their text: their current sizes.
    ControlSize lblSongs{0, 13};
    ControlSize lblAvailableSongs;
    ControlSize labQueue;
    ControlSize lblQueueSize;
    ControlSize lblSearchInfo;
    ControlSize lblTimeRem;
    ControlSize lblTimeElapsed;
    ControlSize lblVolume;
    ControlSize lblVolumeLevel;

    // lblSongStatus: whether it shows before the pass, and its height wrapped at a width.
    bool songStatusVisible = false;
    HeightAtWidth songStatusHeightAt; // required
    // lblHelp's height wrapped at a width (the pass wraps it at M in the wide layout).
    HeightAtWidth helpHeightAt; // required

    // A status message is on screen and this pass is not one that clears it: only a resize and
    // a switch of the time view do. Other passes (a time label that changed its width) leave
    // the message, its background and its place as they are.
    bool keepStatusMessage = false;
};

// What one pass decides. Rectangles are in the client area, except the four controls inside
// panTimeRem (lblTimeRemaining, lblTimeRem, lblTimeElapsed, PosProgBar), which are in the panel's
// own coordinates. The pass shows and hides only what HiddenControls and ShownControls name; every
// other control keeps its visibility.
struct MainWindowLayout {
    // The quantities of the pass: outer size, bottom line, middle column (and logo) width, logo
    // height, list column width, middle column's left, right column's left and right edges.
    int W = 0;
    int H = 0;
    int B = 0;
    int M = 0;
    int K = 0;
    int L = 0;
    int C = 0;
    int Q = 0;
    int R = 0;

    // Three columns; otherwise two, without the logo area and the rollover help.
    bool wide = false;
    // The time panel sits under the queue list with the bar above the labels (always so when
    // narrow); otherwise it spans the middle and right columns with the bar beside the labels.
    bool timePanelStacked = false;
    // lblSongStatus reached below the top of lblSearchInfo, so the pass hides it.
    bool songStatusHidden = false;
    // lblSongStatus shows after the pass.
    bool songStatusVisible = false;
    // The pass leaves a status message on screen (wide, and asked to keep it).
    bool statusMessageKept = false;

    // The song lists (LBFilename, or lbArtist over lbTitle) and their captions and toggle.
    ControlRect LBFilename;
    ControlRect lbArtist;
    ControlRect lbTitle;
    ControlRect lblSongs;
    ControlRect lblAvailableSongs;
    ControlRect bbtnToggle;

    // The queue, its caption and count, its commands in the top row, and the bottom row.
    ControlRect LBQueue;
    ControlRect labQueue;
    ControlRect lblQueueSize;
    ControlRect bbtnUp;
    ControlRect bbtnDown;
    ControlRect bbtnDelete;
    ControlRect bbtnRandom5;
    ControlRect bbtnPlay; // at bbtnPause's place
    ControlRect bbtnPause;
    ControlRect bbtnStop;
    ControlRect bbtnSkip;
    ControlRect bbtnOptions;
    ControlRect bbtnExit;

    // The time panel and, in its coordinates, its contents; the song status under it.
    ControlRect panTimeRem;
    ControlRect lblTimeRemaining;
    ControlRect lblTimeRem;
    ControlRect lblTimeElapsed; // at lblTimeRem's place, its own size
    ControlRect PosProgBar;
    ControlRect lblSongStatus; // height: the text wrapped at the new width

    // The volume row.
    ControlRect pbVolume;
    ControlRect udVolume;
    ControlRect lblVolume;
    ControlRect lblVolumeLevel;

    // The search.
    ControlRect LBSearch;
    ControlRect edSearch;
    ControlRect lblSearch;
    ControlRect lblSearchInfo;
    ControlRect bbtnClear;

    // The logo area, its three pictures stacked at one place.
    ControlRect zxLogo;
    ControlRect imZXLogo;
    ControlRect imBlank;
    // Placed in the wide layout only (in the narrow layout they are hidden and keep their place;
    // these rectangles are then empty): the status message's label (not while a kept message
    // stands where it was put) and the rollover help.
    ControlRect lblMessage;
    ControlRect lblHelp; // height: the help sentence wrapped at M
    ControlRect imLight;
    ControlRect imBright; // at imLight's place
};

// One control as a pass places it, by its name.
struct PlacedControl {
    std::string_view name;
    ControlRect rect;
    bool inTimePanel = false; // rect is in panTimeRem's coordinates
};

// One full layout pass.
MainWindowLayout LayoutMainWindow(const LayoutInput& input);

// Moves the time panel under the queue list, its bar above its labels, and the song status
// under the panel. The pass does this when the time labels do not fit left of the bar.
MainWindowLayout StackTimePanel(MainWindowLayout layout) noexcept;

// Every control the pass placed, in the order of the fields above.
std::vector<PlacedControl> PlacedControls(const MainWindowLayout& layout);
// The controls the pass hides: wide, the status message and its background (a message on screen
// is cleared; its countdown goes on) unless the message is kept; narrow, the whole logo area and
// the rollover help. Also lblSongStatus when it reaches into the search area.
std::vector<std::string_view> HiddenControls(const MainWindowLayout& layout);
// The controls the pass shows: wide, the logo's frame and picture (the frame alone while a kept
// message covers the picture); narrow, none.
std::vector<std::string_view> ShownControls(const MainWindowLayout& layout);

} // namespace zephorn
