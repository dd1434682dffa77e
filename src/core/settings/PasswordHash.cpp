/*
 * Produces and checks the stored password form with OpenSSL. HashPassword lower-cases the password
 * and digests it; PasswordMatches rehashes an entry and compares the result with the stored text.
 */
#include "core/settings/PasswordHash.h"

#include "base/AsciiCase.h"
#include "base/Errors.h"

#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace zephorn {

std::string HashPassword(std::string_view password) {
    if (password.empty()) {
        return {};
    }
    const std::string lower = AsciiLower(password);
    // EVP_MAX_MD_SIZE bounds any digest. For SHA-256, length comes back as 32, giving 64 hex
    // digits.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(lower.data(), lower.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
        1) {
        throw Error("SHA-256 digest failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: a byte 0x3A becomes "3a".
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

bool PasswordMatches(std::string_view entry, std::string_view storedHash) {
    // When either side is empty, they match only if both are empty, so a set password refuses the
    // empty entry.
    if (entry.empty() || storedHash.empty()) {
        return entry.empty() && storedHash.empty();
    }
    const std::string hash = HashPassword(entry);
    // Every digest has the same length: comparing the lengths first tells nothing.
    return hash.size() == storedHash.size() &&
           CRYPTO_memcmp(hash.data(), storedHash.data(), hash.size()) == 0;
}

bool IsSha256Hex(std::string_view hash) noexcept {
    if (hash.size() != 64) {
        return false;
    }
    for (const char c : hash) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) {
            return false;
        }
    }
    return true;
}

} // namespace zephorn
