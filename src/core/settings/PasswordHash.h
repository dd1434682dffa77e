#pragma once

#include <string>
#include <string_view>

namespace zephorn {

// The stored form of a password: the 64 lowercase hex digits of the SHA-256 digest of the
// password with A to Z lower-cased, over its bytes. The empty password is stored as "".
std::string HashPassword(std::string_view password);

// Whether `entry` is the password stored as `storedHash`: the empty entry matches exactly the
// empty hash; any other entry is hashed and compared in constant time, so the time taken says
// nothing about how much of the hash was right. A malformed stored hash matches no entry.
bool PasswordMatches(std::string_view entry, std::string_view storedHash);

// Whether `hash` is 64 hexadecimal digits (either case).
bool IsSha256Hex(std::string_view hash) noexcept;

} // namespace zephorn
