/*
 * Compares and lowers text byte by byte, with only the ASCII letters A to Z folded to lower case
 * by one shared fold; every other byte, UTF-8 ones included, stays as it is.
 */
#include "base/AsciiCase.h"

#include <algorithm>

namespace zephorn {

namespace {
constexpr unsigned char FoldCase(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}
} // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

// Folded bytes compare as unsigned, so bytes above 127 sort after ASCII; when one text begins the
// other, the shorter sorts first: "ab" before "abc".
int CompareIgnoringCase(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldCase(a[i]);
        const unsigned char y = FoldCase(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(FoldCase(c));
    }
    return lower;
}

} // namespace zephorn
