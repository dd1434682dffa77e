#include "core/window/StatusMessage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string_view>
#include <vector>

namespace zephorn {

void PrintTo(const StatusMessageLayout& layout, std::ostream* out) {
    *out << "{size " << layout.pointSize << ", left " << layout.left << ", top " << layout.top
         << ", " << layout.width << "x" << layout.height << "}";
}

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The main window's logo area: picture and frame at (0, 26), 141 by 105. The message may be at
// most 89 high and 131 wide, wraps in a box 109 wide, sits at 26 + 26 = 52 or ends at 123.
constexpr LogoGeometry kWindowArea{0, 26, 141, 105, 141, 0};
// Odd numbers everywhere, the picture inset in a wider frame: at most 83 high and 141 wide,
// wrapping box 139, quarter down at 13 + 24 = 37, bottom line at 104, centre at 7 + 75 = 82.
constexpr LogoGeometry kOddArea{7, 13, 151, 99, 171, 3};

// Stands in for the font: the block the text makes at each size, and the calls it was asked.
class FakeMeasurer {
public:
    explicit FakeMeasurer(std::map<int, TextBlock> blocks) : blocks_(std::move(blocks)) {}

    TextMeasurer Function() {
        return [this](int pointSize, int boxWidth) {
            sizes.push_back(pointSize);
            boxWidths.push_back(boxWidth);
            const auto found = blocks_.find(pointSize);
            if (found == blocks_.end()) {
                ADD_FAILURE() << "measured at an unexpected size " << pointSize;
                return TextBlock{100000, 100000};
            }
            return found->second;
        };
    }

    std::vector<int> sizes;
    std::vector<int> boxWidths;

private:
    std::map<int, TextBlock> blocks_;
};

struct FitCase {
    std::string_view name;
    LogoGeometry area;
    std::map<int, TextBlock> blocks; // by point size
    StatusMessageLayout expected;
    std::vector<int> sizesTried;
};

TEST(StatusMessage, FitsTheLargestSizeAndPlacesTheBlock) {
    const TextBlock tooBig{400, 200};
    const FitCase cases[] = {
        {"short text stays at 18, a quarter down and centred",
         kWindowArea,
         {{18, {60, 28}}},
         {18, 40, 52, 60, 28},
         {18}},
        {"fits only at 12",
         kWindowArea,
         {{18, {300, 40}}, {16, {250, 40}}, {14, {132, 30}}, {12, {100, 30}}},
         {12, 20, 52, 100, 30},
         {18, 16, 14, 12}},
        {"fits at no size: 8 points in the block measured at 10",
         kWindowArea,
         {{18, tooBig}, {16, tooBig}, {14, tooBig}, {12, tooBig}, {10, {150, 95}}},
         {8, -5, 28, 150, 95},
         {18, 16, 14, 12, 10}},
        {"exactly at both limits fits", kWindowArea, {{18, {131, 89}}}, {18, 5, 34, 131, 89}, {18}},
        {"one pixel too wide, then one pixel too high",
         kWindowArea,
         {{18, {132, 10}}, {16, {10, 90}}, {14, {10, 10}}},
         {14, 65, 52, 10, 10},
         {18, 16, 14}},
        {"ending 9 pixels above the bottom stays a quarter down",
         kWindowArea,
         {{18, {100, 70}}},
         {18, 20, 52, 100, 70},
         {18}},
        {"ending 8 pixels above the bottom is the same place either way",
         kWindowArea,
         {{18, {100, 71}}},
         {18, 20, 52, 100, 71},
         {18}},
        {"reaching lower is bottom-aligned 8 pixels up",
         kWindowArea,
         {{18, {100, 72}}},
         {18, 20, 51, 100, 72},
         {18}},
        {"tall block bottom-aligned", kWindowArea, {{18, {100, 80}}}, {18, 20, 43, 100, 80}, {18}},
        {"empty text: no width, centred on the logo",
         kWindowArea,
         {{18, {0, 28}}},
         {18, 70, 52, 0, 28},
         {18}},
        {"odd numbers: halves and quarter truncate",
         kOddArea,
         {{18, {51, 33}}},
         {18, 57, 37, 51, 33},
         {18}},
        {"odd numbers: a word wider than the box but within the logo fits",
         kOddArea,
         {{18, {141, 83}}},
         {18, 12, 21, 141, 83},
         {18}},
        {"odd numbers: 14 is the first to fit",
         kOddArea,
         {{18, {142, 20}}, {16, {90, 84}}, {14, {49, 68}}},
         {14, 58, 36, 49, 68},
         {18, 16, 14}},
        {"odd numbers: fits at no size",
         kOddArea,
         {{18, tooBig}, {16, tooBig}, {14, tooBig}, {12, tooBig}, {10, {143, 85}}},
         {8, 11, 19, 143, 85},
         {18, 16, 14, 12, 10}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMeasurer measurer(c.blocks);
        EXPECT_EQ(FitStatusMessage(c.area, measurer.Function()), c.expected);
        EXPECT_THAT(measurer.sizes, ElementsAreArray(c.sizesTried));
        EXPECT_THAT(measurer.boxWidths, Each(c.area.frameWidth - 32));
    }
}

TEST(StatusMessage, TriesEighteenDownToTenAndNoMore) {
    for (const LogoGeometry& area : {kWindowArea, kOddArea}) {
        std::vector<int> sizes;
        const StatusMessageLayout fitted = FitStatusMessage(area, [&sizes](int pointSize, int) {
            sizes.push_back(pointSize);
            return TextBlock{1000, 1000};
        });
        EXPECT_THAT(sizes, ElementsAre(18, 16, 14, 12, 10));
        EXPECT_EQ(fitted.pointSize, 8);
    }
}

TEST(StatusMessage, WrappingBoxIsTheFrameLessSixteenEachSide) {
    struct Case {
        LogoGeometry area;
        int boxWidth;
    };
    const Case cases[] = {
        {kWindowArea, 109},
        {kOddArea, 139},
        {{0, 0, 165, 115, 200, 40}, 168}, // the frame, not the picture, sets the box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatusMessageBoxWidth(c.area), c.boxWidth);
    }
}

// The label wraps the text itself: it must be as wide as the box the text was fitted in, or a
// line that just fitted the box moves a word down and the label cuts off its first and last lines.
TEST(StatusMessage, LabelIsAsWideAsTheWrappingBoxAndCentredOnTheLogo) {
    struct Case {
        std::string_view name;
        LogoGeometry area;
        StatusMessageLayout block;
        StatusMessageLabel expected;
    };
    const Case cases[] = {
        {"narrower block: the box's width, centred",
         kWindowArea,
         {18, 20, 52, 100, 70},
         {16, 52, 109, 70}},
        {"a word wider than the box: the block's width",
         kWindowArea,
         {18, 5, 34, 131, 89},
         {5, 34, 131, 89}},
        {"empty text", kWindowArea, {18, 70, 52, 0, 28}, {16, 52, 109, 28}},
        {"odd numbers: box 139, centre 82", kOddArea, {14, 58, 36, 49, 68}, {13, 36, 139, 68}},
        {"odd numbers: bottom-aligned at 8 points",
         kOddArea,
         {8, 11, 19, 143, 85},
         {11, 19, 143, 85}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StatusMessageLabel label = PlaceStatusMessageLabel(c.area, c.block);
        EXPECT_EQ(label.left, c.expected.left);
        EXPECT_EQ(label.top, c.expected.top);
        EXPECT_EQ(label.width, c.expected.width);
        EXPECT_EQ(label.height, c.expected.height);
    }
}

} // namespace
} // namespace zephorn
