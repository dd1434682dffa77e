#include "core/window/Layout.h"

#include <algorithm>
#include <cassert>

namespace zephorn {

namespace {

constexpr int kListsTop = 27;       // the three lists' top edge
constexpr int kListsAllowance = 32; // the left column's lists end this far above B
constexpr int kGap = 5;             // between stacked parts of a column
constexpr int kSearchRowHeight = 25;

ControlRect At(int left, int top, ControlSize size) noexcept {
    return {left, top, size.width, size.height};
}

} // namespace

MainWindowLayout LayoutMainWindow(const LayoutInput& in) {
    assert(in.songStatusHeightAt && in.helpHeightAt);
    MainWindowLayout out;

    // Column widths. The logo is 1.35 times as wide as high, and no higher than the queue list.
    const int W = in.outerWidth;
    const int H = in.outerHeight;
    const int B = H - in.bottomMargin;
    int M = W * 23 / 100;
    int K = M * 100 / 135;
    if (in.queueHeight < K) {
        K = in.queueHeight;
        M = K * 135 / 100;
    }
    int L = (W - M - 26) / 2;
    const bool wide = L >= kLeastWideListWidth;
    if (!wide) {
        L = (W - 18) / 2; // M and K stay: the hidden logo area keeps their size
    }
    const int C = L + 10;
    const int Q = wide ? L + M + 18 : L + 10;
    const int R = Q + L;
    out.W = W;
    out.H = H;
    out.B = B;
    out.M = M;
    out.K = K;
    out.L = L;
    out.C = C;
    out.Q = Q;
    out.R = R;
    out.wide = wide;

    // The song lists: LBFilename alone, or lbArtist over its caption over lbTitle.
    const int listsHeight = B - kListsAllowance;
    out.LBFilename = {2, kListsTop, L, listsHeight};
    out.lbArtist = {2, kListsTop, L, listsHeight * 2 / 3};
    out.lbTitle = {2, out.lbArtist.bottom() + 2 + in.lblSongs.height + 2, L,
                   listsHeight - in.lblSongs.height - out.lbArtist.height};

    // The right column: the queue at the top, the search list above the bottom row of buttons.
    // The search list's top follows from its new height: it always ends 5 pixels above that row.
    out.LBQueue = {Q, kListsTop, L, listsHeight / 3};
    const int searchHeight = listsHeight / 5;
    out.LBSearch = {Q, B - 40 - in.pbVolumeHeight - searchHeight, L, searchHeight};
    const int bottomRowTop = B - 35 - in.pbVolumeHeight;
    out.bbtnRandom5 = At(Q, bottomRowTop, in.bottomButton);
    out.bbtnExit = At(R - 75, bottomRowTop, in.bottomButton);
    out.bbtnOptions = At(out.bbtnRandom5.left + (out.bbtnExit.left - out.bbtnRandom5.left) / 2,
                         bottomRowTop, in.bottomButton);

    // The top row, right to left from the right column's edge; Play stands where Pause does.
    out.bbtnDown = At(R - in.topButton.width, kTopRowTop, in.topButton);
    out.bbtnUp = At(out.bbtnDown.left - out.bbtnDown.width, kTopRowTop, in.topButton);
    out.bbtnDelete = At(out.bbtnUp.left - out.bbtnUp.width, kTopRowTop, in.topButton);
    out.bbtnSkip = At(out.bbtnDelete.left - out.bbtnDelete.width, kTopRowTop, in.topButton);
    out.bbtnStop = At(out.bbtnSkip.left - out.bbtnSkip.width, kTopRowTop, in.topButton);
    out.bbtnPause = At(out.bbtnStop.left - out.bbtnStop.width, kTopRowTop, in.topButton);
    out.bbtnPlay = At(out.bbtnStop.left - out.bbtnStop.width, kTopRowTop, in.topButton);
    out.bbtnToggle = At(L - 73, kTopRowTop, in.bottomButton);

    out.lblSongs = At(2, out.lbArtist.bottom() + 2, in.lblSongs);
    out.lblAvailableSongs = At(2, kCaptionTop, in.lblAvailableSongs);

    // The search row: prompt, box and Clear, above the search list.
    const int searchRowTop = out.LBSearch.top - 30;
    out.bbtnClear = At(R - 75, searchRowTop, in.bottomButton);
    out.lblSearchInfo = At(Q, out.LBSearch.top - 32 - in.lblSearchInfo.height, in.lblSearchInfo);
    out.lblSearch =
        At(Q, searchRowTop + (kSearchRowHeight - in.lblSearch.height) / 2, in.lblSearch);
    const int edSearchLeft = Q + in.lblSearch.width + 2;
    out.edSearch = {edSearchLeft, searchRowTop + (kSearchRowHeight - in.edSearchHeight) / 2,
                    out.bbtnClear.left - edSearchLeft - 2, in.edSearchHeight};

    out.labQueue = At(Q, kCaptionTop, in.labQueue);
    out.lblQueueSize = At(out.labQueue.right() + 2, kCaptionTop, in.lblQueueSize);

    // The time panel under the queue, spanning the middle and right columns, and the song status
    // under it. Inside the panel the bar starts under the right column, the labels left of it.
    out.panTimeRem = {C, out.LBQueue.bottom() + kGap, R - C,
                      std::max(in.posProgBarHeight, in.lblTimeRemaining.height) + 4};
    out.lblSongStatus = {C, out.panTimeRem.bottom() + kGap, R - C, 0};
    const int barLeft = Q - C;
    out.PosProgBar = {barLeft, kPosProgBarTop, out.panTimeRem.width - barLeft - 5,
                      in.posProgBarHeight};
    out.lblTimeRemaining = At(2, 2, in.lblTimeRemaining);
    out.lblTimeRem = At(out.lblTimeRemaining.right() + 5, 2, in.lblTimeRem);
    out.lblTimeElapsed = At(out.lblTimeRemaining.right() + 5, 2, in.lblTimeElapsed);
    if (out.lblTimeRem.right() + 5 > out.PosProgBar.left) {
        out = StackTimePanel(out);
    }

    // The song status wraps at its new width. It is hidden when it reaches below the top of the
    // search prompt, measured where it ends up (under a stacked panel, wrapped anew): the same
    // rule by which the playback tick shows it again.
    out.lblSongStatus.height = in.songStatusHeightAt(out.lblSongStatus.width);
    out.songStatusHidden = out.lblSongStatus.bottom() > out.lblSearchInfo.top;
    out.songStatusVisible = in.songStatusVisible && !out.songStatusHidden;

    // The rollover help, wide only: under the song status if it shows; else under the time panel
    // if the panel spans the middle column; else under the logo.
    if (wide) {
        int bulbTop = kLogoTop + K + kGap;
        if (out.songStatusVisible) {
            bulbTop = out.lblSongStatus.bottom() + kGap;
        } else if (out.panTimeRem.left < out.LBQueue.left) {
            bulbTop = out.panTimeRem.bottom() + kGap;
        }
        out.imLight = At(C, bulbTop, in.imLight);
        out.imBright = out.imLight;
        out.lblHelp = {C, out.imLight.bottom() + 2, M, in.helpHeightAt(M)};
    }

    // The logo area at the top of the middle column; the message label 2 pixels inside it.
    out.zxLogo = {C, kLogoTop, M, K};
    out.imZXLogo = out.zxLogo;
    out.imBlank = out.zxLogo;
    if (wide) {
        out.lblMessage = {L + 12, kLogoTop + 2, M - 4, K - 4};
        out.statusMessageKept = in.keepStatusMessage;
    }

    // The volume row on the bottom line: arrows, then the bar to the right column's edge; its
    // labels above, 5 pixels higher in the narrow layout.
    out.pbVolume = {C + in.udVolume.width + 5, B - in.pbVolumeHeight - 5,
                    R - C - in.udVolume.width - 5, in.pbVolumeHeight};
    out.udVolume = At(C, out.pbVolume.top, in.udVolume);
    const int labelsAbove = in.pbVolumeHeight + (wide ? 5 : 10);
    out.lblVolume = At(C, B - labelsAbove - in.lblVolume.height, in.lblVolume);
    out.lblVolumeLevel = At(out.lblVolume.right() + 2, B - labelsAbove - in.lblVolumeLevel.height,
                            in.lblVolumeLevel);
    return out;
}

MainWindowLayout StackTimePanel(MainWindowLayout layout) noexcept {
    ControlRect& panel = layout.panTimeRem;
    panel.left = layout.LBQueue.left;
    panel.width = layout.L;
    panel.height = layout.PosProgBar.height + layout.lblTimeRemaining.height + 6;

    const int labelsTop = layout.PosProgBar.height + 4;
    layout.lblTimeRemaining.left = 2;
    layout.lblTimeRemaining.top = labelsTop;
    layout.PosProgBar.left = 2;
    layout.PosProgBar.width = panel.width - 7;
    for (ControlRect* time : {&layout.lblTimeRem, &layout.lblTimeElapsed}) {
        time->left = layout.lblTimeRemaining.right() + 5;
        time->top = labelsTop;
    }
    layout.lblSongStatus.top = panel.bottom() + kGap;
    layout.timePanelStacked = true;
    return layout;
}

std::vector<PlacedControl> PlacedControls(const MainWindowLayout& layout) {
    std::vector<PlacedControl> placed = {
        {"LBFilename", layout.LBFilename},
        {"lbArtist", layout.lbArtist},
        {"lbTitle", layout.lbTitle},
        {"lblSongs", layout.lblSongs},
        {"lblAvailableSongs", layout.lblAvailableSongs},
        {"bbtnToggle", layout.bbtnToggle},
        {"LBQueue", layout.LBQueue},
        {"labQueue", layout.labQueue},
        {"lblQueueSize", layout.lblQueueSize},
        {"bbtnUp", layout.bbtnUp},
        {"bbtnDown", layout.bbtnDown},
        {"bbtnDelete", layout.bbtnDelete},
        {"bbtnRandom5", layout.bbtnRandom5},
        {"bbtnPlay", layout.bbtnPlay},
        {"bbtnPause", layout.bbtnPause},
        {"bbtnStop", layout.bbtnStop},
        {"bbtnSkip", layout.bbtnSkip},
        {"bbtnOptions", layout.bbtnOptions},
        {"bbtnExit", layout.bbtnExit},
        {"panTimeRem", layout.panTimeRem},
        {"lblTimeRemaining", layout.lblTimeRemaining, true},
        {"lblTimeRem", layout.lblTimeRem, true},
        {"lblTimeElapsed", layout.lblTimeElapsed, true},
        {"PosProgBar", layout.PosProgBar, true},
        {"lblSongStatus", layout.lblSongStatus},
        {"pbVolume", layout.pbVolume},
        {"udVolume", layout.udVolume},
        {"lblVolume", layout.lblVolume},
        {"lblVolumeLevel", layout.lblVolumeLevel},
        {"LBSearch", layout.LBSearch},
        {"edSearch", layout.edSearch},
        {"lblSearch", layout.lblSearch},
        {"lblSearchInfo", layout.lblSearchInfo},
        {"bbtnClear", layout.bbtnClear},
        {"zxLogo", layout.zxLogo},
        {"imZXLogo", layout.imZXLogo},
        {"imBlank", layout.imBlank},
    };
    if (layout.wide) {
        if (!layout.statusMessageKept) {
            placed.push_back({"lblMessage", layout.lblMessage});
        }
        placed.insert(placed.end(), {{"lblHelp", layout.lblHelp},
                                     {"imLight", layout.imLight},
                                     {"imBright", layout.imBright}});
    }
    return placed;
}

std::vector<std::string_view> HiddenControls(const MainWindowLayout& layout) {
    std::vector<std::string_view> hidden;
    if (layout.statusMessageKept) {
        // The message stays up over its background.
    } else if (layout.wide) {
        hidden = {"lblMessage", "imBlank"};
    } else {
        hidden = {"zxLogo", "imZXLogo", "lblMessage", "imBlank", "lblHelp", "imLight", "imBright"};
    }
    if (layout.songStatusHidden) {
        hidden.push_back("lblSongStatus");
    }
    return hidden;
}

std::vector<std::string_view> ShownControls(const MainWindowLayout& layout) {
    if (layout.statusMessageKept) {
        return {"zxLogo"};
    }
    if (layout.wide) {
        return {"zxLogo", "imZXLogo"};
    }
    return {};
}

} // namespace zephorn
