/*
 * Makes and checks the page's token, checks guest ids, and keeps per-key token buckets. A bucket
 * refills continuously from elapsed steady-clock milliseconds, and a new key that arrives at the
 * key limit first drops full buckets, then the least recently used ones.
 */
#include "core/party/PartyAccess.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>

namespace zephorn {

std::string MakePartyToken() {
    std::array<quint32, 4> words{};
    // The four 32-bit words become eight hex digits each, high nibble first: 0x0000abcd gives
    // "0000abcd", 32 characters in all.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    token.reserve(32);
    for (quint32 word : words) {
        for (int shift = 28; shift >= 0; shift -= 4) {
            token.push_back(kHex[(word >> shift) & 0xfu]);
        }
    }
    return token;
}

bool PartyTokenMatches(std::string_view token, std::string_view given) noexcept {
    // Returns early on a length mismatch. The loop below ORs the XOR of every pair, so the time
    // does not depend on where they differ.
    if (token.empty() || given.size() != token.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        diff |= static_cast<unsigned char>(token[i] ^ given[i]);
    }
    return diff == 0;
}

bool IsValidGuestId(std::string_view id) noexcept {
    // From 16 to 64 characters, each a letter, a digit, "-" or "_".
    if (id.size() < 16 || id.size() > 64) {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// 600 a minute gives 0.01 a millisecond, one action back every 100 ms. maxKeys is at least 1, so
// Forget always leaves room.
RateLimiter::RateLimiter(double perMinute, double burst, std::size_t maxKeys)
    : perMs_(perMinute / 60'000.0), burst_(burst), maxKeys_(std::max<std::size_t>(maxKeys, 1)) {}

void RateLimiter::Forget(qint64 nowMs) {
    // A bucket that has filled up again holds nothing worth keeping.
    std::erase_if(buckets_, [&](const auto& entry) {
        const Bucket& b = entry.second;
        // A bucket that would be full by now is dropped, since a new one would start full anyway.
        return b.tokens + static_cast<double>(nowMs - b.lastMs) * perMs_ >= burst_;
    });
    // Removes the least recently used bucket until there is room for one more key.
    while (buckets_.size() >= maxKeys_) {
        auto oldest =
            std::min_element(buckets_.begin(), buckets_.end(), [](const auto& a, const auto& b) {
                return a.second.lastMs < b.second.lastMs;
            });
        buckets_.erase(oldest);
    }
}

bool RateLimiter::Allow(const std::string& key, qint64 nowMs) {
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) {
            Forget(nowMs);
        }
        // A new key starts with a full bucket: with burst 5 and 5 a minute, five queues at once,
        // then one every 12 seconds.
        it = buckets_.emplace(key, Bucket{burst_, nowMs}).first;
    }
    Bucket& b = it->second;
    // A clock that goes back refills nothing, and lastMs never moves back.
    const qint64 elapsed = std::max<qint64>(nowMs - b.lastMs, 0);
    b.tokens = std::min(burst_, b.tokens + static_cast<double>(elapsed) * perMs_);
    b.lastMs = std::max(b.lastMs, nowMs);
    if (b.tokens < 1.0) {
        return false;
    }
    b.tokens -= 1.0;
    return true;
}

} // namespace zephorn
