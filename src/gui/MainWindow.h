#pragma once

#include "base/StatusSink.h"
#include "core/jukebox/Jukebox.h"
#include "core/search/SearchTimer.h"
#include "core/search/SongSearch.h"
#include "core/window/RolloverHelp.h"
#include "core/window/ScrollingTitles.h"
#include "gui/ProgressWindow.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLineEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace zephorn {

class ClickableLabel;
class LogoArea;
class MediaControl;
class MouseBar;
class SongListView;
class TAddDirForm;
class UpDownArrows;

// The file dialogs the main window asks; tests put their own answers in.
struct FileDialogs {
    // The playlist to open, with `preset` preselected; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& preset)> openPlaylist;
    // Where to save the playlist; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> savePlaylist;
    // Song files to add; nothing (or none) when cancelled.
    std::function<QStringList(QWidget* parent)> addFiles;

    static FileDialogs Standard();
};

// The main window. It owns the controls and the timers and wires them to the jukebox core;
// every handler is a few lines that call the core inside Guarded, so no error crosses the
// event loop. The core keeps the state; Render* draws it.
class TMainForm : public QMainWindow, private StatusSink {
    Q_OBJECT

public:
    TMainForm(ProgramFiles files, std::string commandLinePlaylist, MediaControl& media,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    Jukebox& Core() noexcept { return jukebox_; }
    TProgressForm& Progress() noexcept { return progress_; }
    LogoArea& Logo() noexcept { return *logo_; }
    TAddDirForm& AddDirDialog() noexcept { return *addDirForm_; }
    SongSearch& Search() noexcept { return *search_; }
    void SetFileDialogs(FileDialogs dialogs) { dialogs_ = std::move(dialogs); }

    static constexpr const char* kCaption = "Zephorn 3.0";

    // The text of the taskbar entry (the application title), kept whether or not it shows.
    const QString& ApplicationTitle() const noexcept { return titles_.Title(); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowStatusMessage(std::string_view text) override;

    // Building (MainFormControls.cpp).
    void BuildControls();
    void BuildSongLists(QWidget* central);
    void BuildQueue(QWidget* central);
    void BuildTransport(QWidget* central);
    void BuildVolume(QWidget* central);
    void BuildSearch(QWidget* central);
    void BuildToolBar();
    void BuildMenu();
    // One layout pass. `keepMessage`: a status message on screen stays (the pass only makes room
    // for a time label's new width); a resize or a switch of the time view clears it.
    void PlaceControls(bool keepMessage = false);
    void FitToDesignSize();

    void ConnectHandlers();
    void ConnectSearch();
    // Rollover help and scrolling titles (MainFormHelp.cpp).
    void BuildHelp(QWidget* central);
    void ConnectHover();
    void MouseMovedOver(QObject* control);
    void UpdateRolloverHelp(const QString& text);
    void PlaceHelp();
    void TimerScrollTimer();
    void SetCaptionColour(QPushButton* button, bool highlighted);
    void FormCreate();
    void FormActivate();

    // Shows the list view that "Sort By Artist" names.
    void ApplySettings();
    void RenderTransport();
    void RenderQueueCommands();
    void RenderVolume();

    void bbtnToggleClick();
    void btnOpenPlaylistClick();
    void btnSavePlaylistClick();
    void mNewPlaylistClick();
    void btnOpenFileClick();
    void btnAddDirClick();
    void ExitProgram();
    // Runs a command of the core, then draws what changed.
    void Command(const std::function<void()>& body);

    TProgressForm progress_;
    Jukebox jukebox_;
    FileDialogs dialogs_;
    bool exiting_ = false;
    bool sized_ = false;
    int queueHeight_ = 105; // LBQueue's height as the last layout pass left it

    QTimer* timer1_ = nullptr;      // playback tick
    QTimer* Timer4_ = nullptr;      // queue commands and counts
    QTimer* TimerScroll_ = nullptr; // the marquee in the titles
    QTimer* Timer2_ = nullptr;      // runs the search
    QTimer* Timer3_ = nullptr;      // clears the search
    QTimer* timerLight_ = nullptr;  // puts the lit bulb out

    std::unique_ptr<QtSearchTimer> searchTimer_;
    std::unique_ptr<QtSearchTimer> clearTimer_;
    std::unique_ptr<SongSearch> search_;
    RolloverHelp help_;
    ScrollingTitles titles_;
    // Mouse-move handlers: the control's help sentence (none: help is not called) and the
    // buttons whose caption it lights or returns to normal.
    struct Hover {
        std::optional<QString> sentence;
        QList<QPushButton*> highlight;
        QList<QPushButton*> normal;
    };
    QHash<QObject*, Hover> hover_;

    SongListView* LBFilename_ = nullptr;
    SongListView* lbArtist_ = nullptr;
    SongListView* lbTitle_ = nullptr;
    SongListView* LBQueue_ = nullptr;
    QLabel* lblSongs_ = nullptr;
    QLabel* lblAvailableSongs_ = nullptr;
    QLabel* lblAvailSongs_ = nullptr;
    QLabel* labQueue_ = nullptr;
    QLabel* lblQueueSize_ = nullptr;
    QLabel* lblSongStatus_ = nullptr;
    QPushButton* bbtnToggle_ = nullptr;
    QPushButton* bbtnExit_ = nullptr;
    QPushButton* bbtnPlay_ = nullptr;
    QPushButton* bbtnPause_ = nullptr;
    QPushButton* bbtnStop_ = nullptr;
    QPushButton* bbtnSkip_ = nullptr;
    QPushButton* bbtnUp_ = nullptr;
    QPushButton* bbtnDown_ = nullptr;
    QPushButton* bbtnDelete_ = nullptr;
    QPushButton* bbtnRandom5_ = nullptr;
    QFrame* panTimeRem_ = nullptr;
    QLabel* lblTimeRemaining_ = nullptr;
    ClickableLabel* lblTimeRem_ = nullptr;
    ClickableLabel* lblTimeElapsed_ = nullptr;
    MouseBar* PosProgBar_ = nullptr;
    QLabel* lblVolume_ = nullptr;
    QLabel* lblVolumeLevel_ = nullptr;
    MouseBar* pbVolume_ = nullptr;
    UpDownArrows* udVolume_ = nullptr;
    LogoArea* logo_ = nullptr;
    TAddDirForm* addDirForm_ = nullptr;
    SongListView* LBSearch_ = nullptr;
    QLineEdit* edSearch_ = nullptr;
    QLabel* lblSearch_ = nullptr;
    QLabel* lblSearchInfo_ = nullptr;
    QPushButton* bbtnClear_ = nullptr;
    QPushButton* bbtnOptions_ = nullptr;
    QPushButton* btnOpenPlaylist_ = nullptr;
    QPushButton* btnSavePlaylist_ = nullptr;
    QPushButton* btnOpenFile_ = nullptr;
    QPushButton* btnAddDir_ = nullptr;
    QLabel* lblHelp_ = nullptr;
    QLabel* imLight_ = nullptr;
    QLabel* imBright_ = nullptr;

    QAction* mNewPlaylist_ = nullptr;
    QAction* mOpenPlaylist_ = nullptr;
    QAction* mSavePlaylist_ = nullptr;
    QAction* mExit_ = nullptr;
    QAction* mPlay_ = nullptr;
    QAction* mStop_ = nullptr;
    QAction* mPause_ = nullptr;
    QAction* mSkip_ = nullptr;
    QAction* mRandom5_ = nullptr;
    QAction* mRemoveSong_ = nullptr;
    QAction* mMoveUp_ = nullptr;
    QAction* mMoveDown_ = nullptr;
    QAction* mOpenDirectory_ = nullptr;
    QAction* mAddFiles_ = nullptr;
};

} // namespace zephorn
