#pragma once

#include <optional>
#include <string>

namespace zephorn {

// Whole seconds as M:SS below an hour and H:MM:SS from an hour on; negative counts as 0.
std::string FormatSongTime(long long seconds);
// The whole number nearest to x, halves going to the even neighbour.
long long Nearest(double x) noexcept;

// What the time panel shows for a position and a duration in seconds.
struct SongTimes {
    std::string remaining = "na";
    std::string elapsed = "na";
    // Where the progress bar goes, in thousandths of the song (1 while the position is
    // unknown); nullopt leaves it where it is.
    std::optional<int> progress;
};
SongTimes TimesAt(double position, double duration);

// A mouse place X on a bar W pixels wide, as a bar position within 0 .. maximum.
int BarPositionAt(int x, int width, int maximum) noexcept;

} // namespace zephorn
