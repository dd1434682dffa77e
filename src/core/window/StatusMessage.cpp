#include "core/window/StatusMessage.h"

#include <algorithm>
#include <cassert>

namespace zephorn {

namespace {

constexpr int kBoxMargin = 16;       // each side, between the frame and the wrapping box
constexpr int kHeightAllowance = 16; // a block fits when at most the logo's height less this
constexpr int kWidthAllowance = 10;  // ... and at most the logo's width less this
constexpr int kBottomGap = 8;        // the least gap between the block and the logo's bottom

bool Fits(const TextBlock& block, const LogoGeometry& area) {
    return block.height <= area.logoHeight - kHeightAllowance &&
           block.width <= area.logoWidth - kWidthAllowance;
}

} // namespace

int StatusMessageBoxWidth(const LogoGeometry& area) noexcept {
    return area.frameWidth - 2 * kBoxMargin;
}

StatusMessageLayout FitStatusMessage(const LogoGeometry& area, const TextMeasurer& measure) {
    assert(measure);
    const int boxWidth = StatusMessageBoxWidth(area);

    // At 8 points fitting stops without measuring: the last block measured (at 10) stands.
    int size = kStatusMessageFirstPointSize;
    TextBlock block;
    for (; size > kStatusMessageLastPointSize; size -= kStatusMessagePointStep) {
        block = measure(size, boxWidth);
        if (Fits(block, area)) {
            break;
        }
    }

    // Halves and quarters are integer divisions, truncating toward zero.
    const int quarterDown = area.logoTop + area.logoHeight / 4;
    const int lowestBottom = area.logoTop + area.logoHeight - kBottomGap;
    StatusMessageLayout layout;
    layout.pointSize = size;
    layout.width = block.width;
    layout.height = block.height;
    layout.top =
        quarterDown + block.height < lowestBottom ? quarterDown : lowestBottom - block.height;
    layout.left = area.logoLeft + area.logoWidth / 2 - block.width / 2;
    return layout;
}

StatusMessageLabel PlaceStatusMessageLabel(const LogoGeometry& area,
                                           const StatusMessageLayout& block) noexcept {
    const int width = std::max(StatusMessageBoxWidth(area), block.width);
    return {area.logoLeft + area.logoWidth / 2 - width / 2, block.top, width, block.height};
}

} // namespace zephorn
