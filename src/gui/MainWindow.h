#pragma once

#include "base/StatusSink.h"
#include "core/desktop/Desktop.h"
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
class QCheckBox;
class QDockWidget;
class QLineEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace zephorn {

class ClickableLabel;
class LogoArea;
class MediaControl;
class MediaPlayerService;
class MouseBar;
class SongListView;
class AddFolderDialog;
class OptionsDialog;
class PasswordWindow;
class TagEditorDialog;
class Party;
class PartyServer;
class PartyLock;
enum class HostCommand;
class QrCodeView;
class WallView;
class UpDownArrows;
struct PasswordRequest;
class AboutDialog;
class GenreDialog;
class StartScreen;

// The file dialogs the main window asks; tests put their own answers in.
struct FileDialogs {
    // The playlist to open, with `preset` preselected; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& preset)> openPlaylist;
    // Where to save the playlist; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> savePlaylist;
    // Song files to add; nothing (or none) when cancelled.
    std::function<QStringList(QWidget* parent)> addFiles;
    // Where to write the playlist as a web page; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> saveHtmlPlaylist;

    static FileDialogs Standard();
};
// The save dialog of the web page export (MainWindowScreens.cpp).
std::optional<QString> AskHtmlPlaylistPath(QWidget* parent);

// The main window. It owns the controls and the timers and wires them to the jukebox core;
// every handler is a few lines that call the core inside Guarded, so no error crosses the
// event loop. The core keeps the state; Render* draws it.
class MainWindow : public QMainWindow, private StatusSink {
    Q_OBJECT

public:
    MainWindow(ProgramFiles files, std::string commandLinePlaylist, MediaControl& media,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    Jukebox& Core() noexcept { return jukebox_; }
    ProgressWindow& Progress() noexcept { return progress_; }
    LogoArea& Logo() noexcept { return *logo_; }
    AddFolderDialog& FolderDialog() noexcept { return *addFolderDialog_; }
    TagEditorDialog& TagEditorWindow() noexcept { return *tagEditor_; }
    SongSearch& Search() noexcept { return *search_; }
    OptionsDialog& Options() noexcept { return *optionsDialog_; }
    PasswordWindow& Password() noexcept { return *passwordWindow_; }
    // Asks for the options password in the password window; `request.granted` runs a second
    // after it matched (MainWindowOptions.cpp).
    void AskForPassword(PasswordRequest request);
    void SetFileDialogs(FileDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // Where documents, web pages and programs are opened; the real desktop unless a test
    // gives another.
    void SetDesktop(Desktop& desktop) noexcept { desktop_ = &desktop; }

    static constexpr const char* kCaption = "Zephorn 3.0";

    // The text of the taskbar entry (the application title), kept whether or not it shows.
    const QString& ApplicationTitle() const noexcept { return titles_.Title(); }

    // Offers the jukebox to the desktop's media controls on the session bus
    // (MainWindowDesktop.cpp); nullptr when there is no session bus.
    MediaPlayerService* PublishMediaControls();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowStatusMessage(std::string_view text) override;

    // Building the controls and placing them (MainWindowControls.cpp).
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

    // Wiring the controls to the core, and drawing what the core holds (MainWindow.cpp).
    void ConnectHandlers();
    void ConnectSearch();
    // At construction: starts the error log, reads and applies the settings, sets the volume and
    // starts the timers that run from the start.
    void StartUp();
    // At the first activation: loads the playlist named on the command line, once.
    void LoadCommandLinePlaylistOnce();
    // Shows the list view that "Sort By Artist" names.
    void ApplySettings();
    void RenderTransport();
    void RenderQueueCommands();
    void RenderVolume();
    // Runs a command of the core, then draws what changed.
    void Command(const std::function<void()>& body);

    void onToggleListsClicked();
    void onOpenPlaylistClicked();
    void onSavePlaylistClicked();
    void onNewPlaylistTriggered();
    void onOpenFileClicked(); // also the "Add Files..." menu item
    void onAddDirectoryClicked();
    // Writes "recent.m3u", turns the player down and ends the event loop; once.
    void ExitProgram();

    // The options dialog and its lock (MainWindowOptions.cpp).
    void ConnectOptions();
    // Party mode: the guests' page, its address and QR code (MainWindowParty.cpp).
    void ConnectParty();
    void onPartyModeTriggered();
    void onPartyLockTriggered();
    void onWallViewTriggered();
    // Whether the host's lock lets `command` run; a refusal is said in a status message.
    bool PartyAllows(HostCommand command);
    void RenderPartyLock();
    void onOptionsClicked(); // the Options button and Tools > "&Options..."
    void onLockOptionsTriggered();
    void AskForOptionsPassword();
    void ShowOptionsDialog();
    // Keyboard, drag and drop, screen readers and the media controls (MainWindowDesktop.cpp).
    void ConnectDesktop();
    void ConnectKeyboard();
    void ConnectDragAndDrop();
    void NameControlsForScreenReaders();
    void onFilesDropped(const std::vector<std::string>& paths);
    // The tag editor window and its menu item (MainWindowTagEditor.cpp).
    void ConnectTagEditor();
    // The start screen, the about box and the launchers, the web page export and the genre
    // filter (MainWindowScreens.cpp).
    void ConnectScreens();
    void ConnectStartScreen();
    void ConnectLaunchers();
    void ConnectGenreFilter();
    void ShowStartScreen();
    void onOpenRecentChosen();
    void onExportHtmlTriggered();
    void onFilterClicked(bool ticked);

    // Rollover help, caption highlighting and scrolling titles (MainWindowHelp.cpp).
    void BuildHelp(QWidget* central);
    void ConnectHover();
    void MouseMovedOver(QObject* control);
    void UpdateRolloverHelp(const QString& text);
    void PlaceHelp();
    void SetCaptionColour(QPushButton* button, bool highlighted);
    void onTitleScrollTick();

    ProgressWindow progress_;
    Jukebox jukebox_;
    FileDialogs dialogs_;
    bool exiting_ = false;
    bool sized_ = false;
    int queueHeight_ = 105; // the queue view's height as the last layout pass left it

    // The window's timers (objectName, interval).
    QTimer* playbackTick_ = nullptr;      // timer1, 200 ms: transport, now playing, time, bar
    QTimer* queueRefreshTimer_ = nullptr; // Timer4, 200 ms: queue commands and the two counts
    QTimer* titleScrollTimer_ = nullptr;  // TimerScroll, 100 ms: the marquee in the titles
    QTimer* searchRunTimer_ = nullptr;    // Timer2, 500 ms: runs the search
    QTimer* searchClearTimer_ = nullptr;  // Timer3, 20 s: clears the search
    QTimer* helpLightTimer_ = nullptr;    // timerLight, 1 s, single shot: puts the lit bulb out
    // The status message's countdown (timerMsg) belongs to the LogoArea.

    // The two search timers as the search drives them.
    std::unique_ptr<QtSearchTimer> searchRun_;
    std::unique_ptr<QtSearchTimer> searchClear_;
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

    // The controls, each with its objectName (tests and the layout find controls by it).
    // The song lists.
    SongListView* songListView_ = nullptr;     // LBFilename: every song by display name
    SongListView* artistListView_ = nullptr;   // lbArtist
    SongListView* titleListView_ = nullptr;    // lbTitle: the selected artist's titles
    QLabel* byArtistCaption_ = nullptr;        // lblSongs: "Songs listed by artist"
    QLabel* songsCaption_ = nullptr;           // lblAvailableSongs: "Songs:"
    QLabel* songCountLabel_ = nullptr;         // lblAvailSongs
    QPushButton* toggleListsButton_ = nullptr; // bbtnToggle
    // The queue and the transport.
    SongListView* queueView_ = nullptr;     // LBQueue: entry 0 plays
    QLabel* queueCaption_ = nullptr;        // labQueue: "Queue:"
    QLabel* queueCountLabel_ = nullptr;     // lblQueueSize
    QPushButton* moveUpButton_ = nullptr;   // bbtnUp
    QPushButton* moveDownButton_ = nullptr; // bbtnDown
    QPushButton* deleteButton_ = nullptr;   // bbtnDelete: deletes from the queue
    QPushButton* random5Button_ = nullptr;  // bbtnRandom5
    QPushButton* playButton_ = nullptr;     // bbtnPlay
    QPushButton* pauseButton_ = nullptr;    // bbtnPause
    QPushButton* stopButton_ = nullptr;     // bbtnStop
    QPushButton* skipButton_ = nullptr;     // bbtnSkip
    QLabel* nowPlayingLabel_ = nullptr;     // lblSongStatus
    QFrame* timePanel_ = nullptr;           // panTimeRem
    QLabel* timeCaption_ = nullptr;         // lblTimeRemaining: "Time Remaining:"/"Time Elapsed:"
    ClickableLabel* remainingTimeLabel_ = nullptr; // lblTimeRem
    ClickableLabel* elapsedTimeLabel_ = nullptr;   // lblTimeElapsed
    MouseBar* songProgressBar_ = nullptr;          // PosProgBar
    // The volume.
    QLabel* volumeCaption_ = nullptr;      // lblVolume: "Volume:"
    QLabel* volumeLevelLabel_ = nullptr;   // lblVolumeLevel
    MouseBar* volumeBar_ = nullptr;        // pbVolume
    UpDownArrows* volumeArrows_ = nullptr; // udVolume
    // The search.
    SongListView* searchResultsView_ = nullptr; // LBSearch
    QLineEdit* searchEdit_ = nullptr;           // edSearch
    QLabel* searchCaption_ = nullptr;           // lblSearch: "Search For: "
    QLabel* searchHintLabel_ = nullptr;         // lblSearchInfo
    QPushButton* clearSearchButton_ = nullptr;  // bbtnClear
    // The rest of the window.
    LogoArea* logo_ = nullptr;
    QLabel* helpLabel_ = nullptr;               // lblHelp: the rollover help sentence
    QLabel* unlitBulb_ = nullptr;               // imLight
    QLabel* litBulb_ = nullptr;                 // imBright
    QPushButton* optionsButton_ = nullptr;      // bbtnOptions
    QPushButton* exitButton_ = nullptr;         // bbtnExit
    QPushButton* openPlaylistButton_ = nullptr; // btnOpenPlaylist
    QPushButton* savePlaylistButton_ = nullptr; // btnSavePlaylist
    QPushButton* openFileButton_ = nullptr;     // btnOpenFile
    QPushButton* addDirectoryButton_ = nullptr; // btnAddDir
    AddFolderDialog* addFolderDialog_ = nullptr;
    OptionsDialog* optionsDialog_ = nullptr;   // TOptionsForm
    PasswordWindow* passwordWindow_ = nullptr; // TPassForm
    std::unique_ptr<MediaPlayerService> mediaPlayer_;
    TagEditorDialog* tagEditor_ = nullptr; // TTagForm
    StartScreen* startScreen_ = nullptr; // TSplashform
    AboutDialog* aboutDialog_ = nullptr; // TAboutForm
    GenreDialog* genreDialog_ = nullptr; // TGenreForm
    QCheckBox* filterCheck_ = nullptr;   // chkFilter, in the tool bar
    std::unique_ptr<Desktop> ownDesktop_;
    Desktop* desktop_ = nullptr;

    // Menu items (objectName: "m" and the action, e.g. mNewPlaylist).
    QAction* newPlaylistAction_ = nullptr;
    QAction* openPlaylistAction_ = nullptr;
    QAction* openDirectoryAction_ = nullptr;
    QAction* addFilesAction_ = nullptr;
    QAction* savePlaylistAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* playAction_ = nullptr;
    QAction* stopAction_ = nullptr;
    QAction* pauseAction_ = nullptr;
    QAction* skipAction_ = nullptr;
    QAction* random5Action_ = nullptr;
    QAction* removeSongAction_ = nullptr;
    QAction* moveUpAction_ = nullptr;
    QAction* moveDownAction_ = nullptr;
    QAction* lockAction_ = nullptr; // mLock: "&Lock Options", marked while the lock is on
    // Party mode (MainWindowParty.cpp).
    std::unique_ptr<Party> party_;
    std::unique_ptr<PartyServer> partyServer_;
    std::string partyAddressText_;
    QAction* partyModeAction_ = nullptr; // mPartyMode
    QDockWidget* partyPanel_ = nullptr;  // dockParty
    QrCodeView* partyCode_ = nullptr;    // imPartyCode
    QLabel* partyAddress_ = nullptr;     // lblPartyAddress
    std::unique_ptr<PartyLock> partyLock_;
    QAction* partyLockAction_ = nullptr; // mPartyLock: marked while the host's lock is on
    QLabel* partyLockLabel_ = nullptr;   // lblPartyLock: the lock's state in words
    QAction* wallViewAction_ = nullptr;  // mWallView
    WallView* wallView_ = nullptr;       // frmWall: full screen for a TV or projector
};

} // namespace zephorn
