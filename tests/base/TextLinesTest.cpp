/*
 * Checks SplitLines on a table of inputs. CR LF, a lone CR and a lone LF each end one line, and a
 * final line end adds no empty line. A Ctrl-Z byte ends the input even mid-line. Any other byte,
 * NUL included, stays in its line.
 */
#include "base/TextLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace zephorn {
namespace {

using ::testing::ElementsAreArray;

TEST(SplitLines, LinesEndAtCrLfCrOrLf) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::vector<std::string_view> lines;
    };
    // Only CR followed by LF counts as one end; LF CR and CR CR LF each leave an empty line in
    // between.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR only", "a\rb\r", {"a", "b"}},
        {"LF only", "a\nb\n", {"a", "b"}},
        {"LF LF is an empty line", "a\n\nb", {"a", "", "b"}},
        {"no final line end", "a\r\nb", {"a", "b"}},
        {"empty file", "", {}},
        {"Ctrl-Z ends the input", "a\r\nb\x1a\r\nc\r\n", {"a", "b"}},
        {"empty lines count", "\r\n\r\nx", {"", "", "x"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"Ctrl-Z after LF", "a\n\x1a\nb", {"a"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"binary",
         std::string_view("\x00\xff\r\x01", 4),
         {std::string_view("\x00\xff", 2), "\x01"}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(SplitLines(c.text), ElementsAreArray(c.lines)) << c.name;
    }
}

} // namespace
} // namespace zephorn
