#pragma once

#include <QString>

namespace zephorn {

struct Settings;

// The marquee of the playing song and its time through the main window's caption and the
// taskbar title. The window calls SongTextChanged when the playing song's text changes and Tick
// every 100 ms, then shows Caption() and Title(). Texts are decoded for display, so the marquee
// moves by characters, not bytes.
class ScrollingTitles {
public:
    static QString ProductTitle() { return QStringLiteral("Zephorn 3.0"); }

    // The playing song's text (empty when playback stops) and the visible time text. Does
    // nothing when the song text has not changed.
    void SongTextChanged(const QString& songText, const QString& timeText);
    // One step of the marquee. `songStatus` is the now-playing line (empty while nothing plays).
    void Tick(const QString& songStatus, const QString& timeText, const Settings& settings);

    const QString& Caption() const noexcept { return caption_; }
    const QString& Title() const noexcept { return title_; }
    const QString& ScrollText() const noexcept { return scroll_; }

private:
    QString scroll_ = ProductTitle(); // the marquee's current rotation
    QString song_;                    // the playing song's text
    QString oldTime_;                 // the time last put into the marquee
    QString caption_ = ProductTitle();
    QString title_ = ProductTitle();
};

} // namespace zephorn
