/*
 * Resets Settings to the program's defaults, leaving PasswordHash and OptionsLocked as they were.
 * The remembered folders and the last playlist are cleared rather than set.
 */
#include "core/settings/Settings.h"

namespace zephorn {

void Settings::loadDefaults() noexcept {
    DoNotShowSplashScreen = false;
    QueueSize = kDefaultQueueSize;
    AllowDuplicates = false;
    HighlightColor = kDefaultHighlightColor;
    AllowQueueModification = true;
    SortByArtist = true;
    ShowRolloverHelp = true;
    TimeView = TimeDisplay::TimeRemaining;
    AllowQueueDeleting = true;
    AllowQueueShuffle = true;
    AllowPlaylistDeleting = true;
    AllowScrollingTitles = true;
    AllowScrollingInTaskbar = true;
    AllowScrollingInMainWindow = false;
    SearchType = SearchMethod::Intelligent;
    LastPlaylistDirectoryUsed.clear();
    LastMP3FileDirectoryUsed.clear();
    LastPlaylistOpened.clear();
    // Protection goes off here, while OptionsLocked keeps its value until applyLock copies
    // protection into it.
    UsePasswordProtection = false;
}

} // namespace zephorn
