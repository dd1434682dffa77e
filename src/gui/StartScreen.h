#pragma once

#include "core/jukebox/StartScreen.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zephorn {

class Jukebox;

// The start screen (TSplashform): the five ways of getting songs into the program, a help text
// for the button under the mouse, "Do Not Show this Screen on startup", and the greeting
// scrolling through its caption. Each choice hides the screen first and is then reported by its
// signal; the main window runs it. Hiding the screen, however it happens, reports hidden() and
// takes its stay-on-top away.
class StartScreen : public QDialog {
    Q_OBJECT

public:
    explicit StartScreen(Jukebox& jukebox, QWidget* parent = nullptr);

    // Shows the screen on top of the other windows.
    void ShowOnTop();
    // Whether it has shown itself at start (chkSeen).
    bool Seen() const;
    void MarkSeen();

    void setVisible(bool visible) override;

Q_SIGNALS:
    void newPlaylistChosen();
    void openPlaylistChosen();
    void addFilesChosen();
    void openDirectoryChosen();
    void openRecentChosen();
    void hidden();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void MouseOver(StartScreenPart part);
    void Choose(StartScreenPart option);
    void onDoNotShowClicked(bool checked);
    void onMarqueeTick();

    Jukebox& jukebox_;
    CaptionMarquee marquee_;
    // The parts that answer the mouse, by their widget.
    std::map<QObject*, StartScreenPart> parts_;
    std::map<StartScreenPart, QPushButton*> buttons_;

    QLabel* banner_ = nullptr;            // Image1
    QLabel* infoLabel_ = nullptr;         // lblInfo
    QFrame* optionPanel_ = nullptr;       // Panel2
    QCheckBox* doNotShowCheck_ = nullptr; // chkDoNotShow
    QPushButton* closeButton_ = nullptr;  // bbtnClose
    QCheckBox* seenCheck_ = nullptr;      // chkSeen, hidden
    QLineEdit* scrollEdit_ = nullptr;     // edScroll, hidden: the marquee's text
    QTimer* marqueeTimer_ = nullptr;      // Timer1, 100 ms while shown
};

} // namespace zephorn
