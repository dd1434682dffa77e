#pragma once

#include <functional>

namespace zephorn {

// The status message: a short announcement drawn over the logo area for a few seconds, in place of
// the logo. This is its fitting and placing rule; LogoArea shows the result.

// How long a status message stays up.
inline constexpr int kStatusMessageMillis = 5000;

// The font sizes tried, largest first, and the size shown when even the smallest does not fit.
inline constexpr int kStatusMessageFirstPointSize = 18;
inline constexpr int kStatusMessagePointStep = 2;
inline constexpr int kStatusMessageLastPointSize = 8;

// Where the message may go, in the coordinates of the widget that holds the logo area.
struct LogoGeometry {
    int logoLeft = 0; // the logo picture
    int logoTop = 0;
    int logoWidth = 0;
    int logoHeight = 0;
    int frameWidth = 0; // the bevel frame around the logo area
    int frameLeft = 0;
};

// The text laid out word-wrapped: the width of its widest line and the height of all its lines.
struct TextBlock {
    int width = 0;
    int height = 0;

    friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

// Lays the message text out word-wrapped at `pointSize` into a box `boxWidth` wide. The block is
// wider than the box only when a single word is.
using TextMeasurer = std::function<TextBlock(int pointSize, int boxWidth)>;

// The message's font size and its block's place and size.
struct StatusMessageLayout {
    int pointSize = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const StatusMessageLayout&, const StatusMessageLayout&) = default;
};

// The width of the box the text is wrapped into: the frame's width less 16 pixels on each side.
// The box starts 16 pixels right of the frame's left edge; where it starts does not change how the
// text wraps, so only its width reaches the measurer.
int StatusMessageBoxWidth(const LogoGeometry& area) noexcept;

// Fits the text: starting at 18 points and going down 2 points at a time, the first size whose
// block is at most the logo's height less 16 and at most its width less 10. When 10 points still
// does not fit, the text is shown at 8 points in the block measured at 10: the measurer is asked
// at most five times (18, 16, 14, 12, 10).
// Places the block centred across the logo and a quarter of the way down it, or, when that would
// come within 8 pixels of the logo's bottom, with its bottom 8 pixels above the logo's bottom.
StatusMessageLayout FitStatusMessage(const LogoGeometry& area, const TextMeasurer& measure);

// Where the label that draws the block goes. The label wraps the text itself, so it gets the
// wrapping box's width (the block's, where a word is wider than the box), centred on the logo like
// the block, and the block's top and height. A label only as wide as the block's widest line would
// wrap some texts into one more line (a line's measured width leaves out what its last glyph
// reaches past its advance), and then cut off the lines it has no room for.
struct StatusMessageLabel {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const StatusMessageLabel&, const StatusMessageLabel&) = default;
};
StatusMessageLabel PlaceStatusMessageLabel(const LogoGeometry& area,
                                           const StatusMessageLayout& block) noexcept;

} // namespace zephorn
