/*
 * Rotates a marquee string of the song text and its time one character per tick, and builds the
 * window caption and taskbar title from it as the scrolling settings allow.
 */
#include "core/window/ScrollingTitles.h"

#include "core/settings/Settings.h"

namespace zephorn {

namespace {
const QString kGap(10, QLatin1Char(' '));
} // namespace

void ScrollingTitles::SongTextChanged(const QString& songText, const QString& timeText) {
    if (songText == song_) {
        return;
    }
    song_ = songText;
    oldTime_ = timeText;
    // For song "A" and time "1:00", the marquee is "A", ten spaces, "1:00", ten spaces; no song
    // gives an empty marquee.
    scroll_ = song_.isEmpty() ? QString() : song_ + kGap + timeText + kGap;
}

void ScrollingTitles::Tick(const QString& songStatus, const QString& timeText,
                           const Settings& settings) {
    // Both reset each tick, so they fall back to the plain product title whenever nothing plays or
    // scrolling is off.
    caption_ = ProductTitle();
    title_ = ProductTitle();
    if (songStatus.isEmpty() || !settings.AllowScrollingTitles) {
        return;
    }
    if (!scroll_.isEmpty()) {
        scroll_ = scroll_.mid(1) + scroll_.at(0);
    }
    // The time is found by its old text; while the rotation splits it across the string's end,
    // indexOf fails and the new time waits until it comes round whole.
    const qsizetype at = oldTime_.isEmpty() ? -1 : scroll_.indexOf(oldTime_);
    if (at >= 0) {
        scroll_.replace(at, oldTime_.size(), timeText);
        oldTime_ = timeText;
    }
    const QString prefix = ProductTitle() + QStringLiteral(" : ");
    caption_ = settings.AllowScrollingInMainWindow
                   ? prefix + scroll_ + scroll_ + scroll_
                   : prefix + song_ + QStringLiteral(" [") + timeText + QStringLiteral("]");
    title_ =
        settings.AllowScrollingInTaskbar ? QStringLiteral("Zephorn: ") + scroll_ : ProductTitle();
}

} // namespace zephorn
