#pragma once

#include <string>
#include <string_view>

namespace zephorn {

// Letter case is ignored for A to Z only; every other byte compares as it is.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept;
// <0, 0, >0 like strcmp, with A to Z folded to lower case.
int CompareIgnoringCase(std::string_view a, std::string_view b) noexcept;
std::string AsciiLower(std::string_view text);

} // namespace zephorn
