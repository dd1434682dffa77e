/*
 * Turns positions and durations in seconds into the time panel's texts and progress, and a mouse
 * place into a bar position. Every rounding goes through Nearest, so NaN or infinite input counts
 * as 0 and halves go to the even neighbour. For example, 125 s formats as "2:05" and 3725 s as
 * "1:02:05".
 */
#include "core/playback/SongTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zephorn {

std::string FormatSongTime(long long seconds) {
    seconds = std::max(0LL, seconds);
    const long long h = seconds / 3600;
    const long long m = (seconds / 60) % 60;
    const long long c = seconds % 60;
    char text[48];
    if (h == 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld", m, c);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, c);
    }
    return text;
}

long long Nearest(double x) noexcept {
    // Converting a NaN or infinite double to long long is undefined behaviour, so these return 0
    // before the cast.
    if (!std::isfinite(x)) {
        return 0;
    }
    return static_cast<long long>(std::nearbyint(x)); // the default rounding: ties to even
}

SongTimes TimesAt(double position, double duration) {
    SongTimes times;
    const long long p = Nearest(position);
    // The position is known only when it rounds to 0 or more, so -0.4 still counts as known. At -1
    // both texts stay "na" and the bar goes to 1.
    if (p >= 0) {
        times.remaining = FormatSongTime(Nearest(duration - position));
        times.elapsed = FormatSongTime(p);
        if (duration > 0) {
            // For example, 90 s of 180 gives 500; an overshoot such as 200 of 180 is held at 1000.
            times.progress =
                static_cast<int>(std::clamp(Nearest(position / duration * 1000), 0LL, 1000LL));
        }
    } else {
        times.progress = 1;
    }
    return times;
}

int BarPositionAt(int x, int width, int maximum) noexcept {
    if (width <= 0) {
        return 0;
    }
    // For example, x 50 on a 200-pixel bar with maximum 100 gives 25; a place left of the bar or
    // past its right end clamps to 0 or maximum.
    const long long at = Nearest(static_cast<double>(maximum) / width * x);
    return static_cast<int>(std::clamp(at, 0LL, static_cast<long long>(maximum)));
}

} // namespace zephorn
