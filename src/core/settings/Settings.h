#pragma once

#include <cstdint>
#include <string>

namespace zephorn {

enum class TimeDisplay { TimeRemaining = 0, TimeElapsed = 1 };
enum class SearchMethod { Whole = 0, Partial = 1, Intelligent = 2 };

// The host's preferences. The first nineteen fields are stored in the settings file, one line
// each, in this order; the last two live for the current run only.
struct Settings {
    bool DoNotShowSplashScreen = false;
    std::int32_t QueueSize = 0;
    bool AllowDuplicates = false;
    // Red in the lowest byte, then green, then blue.
    std::int32_t HighlightColor = 0;
    bool AllowQueueModification = false;
    bool SortByArtist = false;
    bool ShowRolloverHelp = false;
    TimeDisplay TimeView = TimeDisplay::TimeRemaining;
    bool AllowQueueDeleting = false;
    bool AllowQueueShuffle = false;
    bool AllowPlaylistDeleting = false;
    bool AllowScrollingTitles = false;
    bool AllowScrollingInTaskbar = false;
    bool AllowScrollingInMainWindow = false;
    SearchMethod SearchType = SearchMethod::Whole;
    // Empty (the empty password) or the 64 lowercase hex digits of SHA-256 of the lower-cased
    // password. The clear text is never kept.
    std::string PasswordHash;
    std::string LastPlaylistDirectoryUsed;
    std::string LastMP3FileDirectoryUsed;
    std::string LastPlaylistOpened;

    bool UsePasswordProtection = false;
    bool OptionsLocked = false;

    // Every field to its default, except PasswordHash and OptionsLocked.
    void loadDefaults() noexcept;
    // The run-only part of applying the settings: the lock follows the protection switch.
    void applyLock() noexcept { OptionsLocked = UsePasswordProtection; }

    bool operator==(const Settings&) const = default;
};

inline constexpr std::int32_t kDefaultQueueSize = 10;
inline constexpr std::int32_t kDefaultHighlightColor = 16711680; // blue

} // namespace zephorn
