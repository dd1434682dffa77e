#pragma once

#include <QtGlobal>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zephorn {

// What one request may carry and how many may come. A request beyond a bound is refused before
// anything else reads it.
struct PartyBounds {
    static constexpr std::size_t kMaxHeadBytes = 8 * 1024;   // request line and headers
    static constexpr std::size_t kMaxQueryBytes = 1024;      // the query part of the address
    static constexpr std::size_t kMaxBodyBytes = 1024;       // no request needs a body
    static constexpr std::size_t kMaxSearchCharacters = 100; // a search text
    static constexpr std::size_t kMaxSongTextBytes = 512;    // a song's display text
    static constexpr int kMaxConnections = 64;               // open at once, all guests together
    static constexpr int kMaxResults = 50;                   // songs in one search answer
    static constexpr int kIdleConnectionMs = 30'000;         // a silent connection is closed
};

// A new random token for the address of the page: 128 bits from the system's generator, as 32
// lowercase hexadecimal digits.
std::string MakePartyToken();

// Whether `given` is `token`, compared in a time that does not depend on where they differ.
bool PartyTokenMatches(std::string_view token, std::string_view given) noexcept;

// A guest's id, made by the page and kept in the guest's browser: 16 to 64 of A-Z a-z 0-9 - _.
bool IsValidGuestId(std::string_view id) noexcept;

// Token buckets by key (a guest's id, a remote address): each key may spend `burst` actions at
// once and earns them back at `perMinute` a minute. Keys not seen for a while are forgotten, and
// at most `maxKeys` are kept (the oldest go first), so a flood of made-up keys cannot grow it.
class RateLimiter {
public:
    RateLimiter(double perMinute, double burst, std::size_t maxKeys = 4096);

    // Spends one action of `key` at time `nowMs` (a steady clock); false when none is left.
    bool Allow(const std::string& key, qint64 nowMs);
    std::size_t KeyCount() const noexcept { return buckets_.size(); }

private:
    struct Bucket {
        double tokens;
        qint64 lastMs;
    };
    void Forget(qint64 nowMs);

    double perMs_;
    double burst_;
    std::size_t maxKeys_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace zephorn
