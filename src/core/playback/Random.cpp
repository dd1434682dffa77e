/*
 * Gives uniform whole numbers below n from a Mersenne Twister that is seeded with the steady
 * clock's tick count.
 */
#include "core/playback/Random.h"

#include <chrono>

namespace zephorn {

void ClockRandom::Reseed() {
    engine_.seed(static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
}

int ClockRandom::Below(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

} // namespace zephorn
