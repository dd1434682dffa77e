#pragma once

#include "core/window/StatusMessage.h"

#include <QFont>
#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QRect;
class QTimer;
class QWidget;

namespace zephorn {

// The main window's logo area and its status message: four controls stacked at one place, made
// direct children of the given parent (the main window's central widget) so that its layout
// places them, bottom to top:
//   zxLogo      raised bevel frame; whether it is visible says whether the logo area is shown
//   imZXLogo    the product logo, stretched; shown while no message is up
//   imBlank     the logo's background without the name, stretched; shown behind a message
//   lblMessage  the message: yellow bold text, lines centred and word-wrapped, no background
// A message stays up for kStatusMessageMillis (timerMsg, one-shot). There is no queue: a new
// message replaces the one on screen and starts the countdown afresh.
class LogoArea : public QObject {
    Q_OBJECT

public:
    explicit LogoArea(QWidget* parent);

    // Puts the bevel frame and both pictures at `rect` (parent coordinates); pictures stretch.
    void Place(const QRect& rect);
    // Shows or hides the whole logo area (the narrow layout hides it), in the no-message look.
    void SetShown(bool shown);
    bool IsShown() const;

    // Shows `text` over the logo background for five seconds, as large as fits (18 points down
    // to 8). Does nothing while the logo area is hidden.
    void ShowStatusMessage(const QString& text);
    // Back to the no-message look: message and background hidden, logo shown if the area is.
    // The countdown keeps running; its end then changes nothing that shows.
    void ResetLook();
    // Whether a message is on screen: shown and its countdown not yet ended or cleared.
    bool MessageShown() const;
    // The end of the countdown (timerMsg's handler): the logo comes back, the message goes.
    void EndOfCountdown();

    // The message's font at `pointSize`: the application's font, bold.
    static QFont MessageFont(int pointSize);
    // `text` laid out word-wrapped, lines centred, in a box `boxWidth` wide, in MessageFont.
    static TextBlock MeasureMessage(const QString& text, int pointSize, int boxWidth);

    QFrame* Frame() const noexcept { return frame_; }               // zxLogo
    QLabel* LogoPicture() const noexcept { return logo_; }          // imZXLogo
    QLabel* BlankPicture() const noexcept { return blank_; }        // imBlank
    QLabel* MessageLabel() const noexcept { return message_; }      // lblMessage
    QTimer* MessageTimer() const noexcept { return messageTimer_; } // timerMsg

    static constexpr const char* kLogoPicture = ":/pictures/logo.png";
    static constexpr const char* kBlankPicture = ":/pictures/logo-blank.png";

private:
    QFrame* frame_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* blank_ = nullptr;
    QLabel* message_ = nullptr;
    QTimer* messageTimer_ = nullptr;
};

} // namespace zephorn
