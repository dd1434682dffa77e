/*
 * Tests that comparisons fold case for ASCII letters only, and that ordering compares the folded
 * bytes, with a prefix sorting before the longer text.
 */
#include "base/AsciiCase.h"

#include <gtest/gtest.h>

namespace zephorn {
namespace {

TEST(AsciiCase, CaseIsIgnoredForAsciiLettersOnly) {
    EXPECT_TRUE(EqualsIgnoringCase("ABBA - Waterloo", "abba - waterloo"));
    EXPECT_FALSE(EqualsIgnoringCase("\xC9mile", "\xE9mile")); // accented letters match themselves
    EXPECT_LT(CompareIgnoringCase("abba", "ABC"), 0);
    EXPECT_EQ(CompareIgnoringCase("Queen", "queen"), 0);
    EXPECT_LT(CompareIgnoringCase("Que", "queen"), 0);
}

} // namespace
} // namespace zephorn
