#pragma once

#include <string>
#include <string_view>

namespace zephorn {

// The stored form of a password: the 64 lowercase hex digits of the SHA-256 digest of the
// password with A to Z lower-cased, over its bytes. The empty password is stored as "".
std::string HashPassword(std::string_view password);

} // namespace zephorn
