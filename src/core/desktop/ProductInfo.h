#pragma once

#include <string_view>

namespace zephorn {

// The product web page, a site root ending in "/", set when the program is built (the CMake
// option ZEPHORN_HOMEPAGE); empty when none was set.
std::string_view HomePageAddress() noexcept;

// The support address shown in the about box.
inline constexpr std::string_view kSupportEmail = "zephorn@example.org";

} // namespace zephorn
