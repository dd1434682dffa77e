/*
 * Connects the main window's buttons, menu actions, list views and timers to the jukebox core, and
 * redraws the controls from the state the core reports. The constructor builds the controls and
 * the menu, connects each group of handlers, then starts up. Each handler runs its core call
 * inside Guarded. Command adds a transport redraw from the playback view, queue and library
 * changes also call RenderQueueCommands, volume handlers call RenderVolume, and search handlers
 * copy the search's text back into the box. Many handlers first ask PartyAllows and return on
 * refusal. Closing runs ExitProgram once, which saves, calls the volume's Exit, stops the window's
 * timers and ends the event loop.
 */
#include "gui/MainWindow.h"

#include "base/TextCodec.h"
#include "core/library/Playlist.h"
#include "core/library/RemoveSong.h"
#include "core/mpris/MediaPlayerService.h"
#include "core/party/Party.h"
#include "core/party/PartyLock.h"
#include "core/party/PartyServer.h"
#include "core/playback/MediaControl.h"
#include "gui/AddFolderDialog.h"
#include "gui/ErrorReport.h"
#include "gui/LogoArea.h"
#include "gui/SongListView.h"
#include "gui/Widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace zephorn {

namespace {

// Relative lines of a playlist name files beside it: loading one works in its folder.
std::string EnterFolderOf(const QString& playlist) {
    // The working directory changes for the whole process and stays changed after the load. The
    // returned path is absolute, so it still names the playlist from the new folder.
    const QFileInfo info(playlist);
    QDir::setCurrent(info.absolutePath());
    return PathBytes(info.absoluteFilePath());
}

} // namespace

// Each lambda builds a modal QFileDialog and runs exec. A cancel gives std::nullopt, or an empty
// list for addFiles.
FileDialogs FileDialogs::Standard() {
    FileDialogs dialogs;
    dialogs.openPlaylist = [](QWidget* parent, const QString& preset) -> std::optional<QString> {
        // With a preset of /music/party.m3u the dialog opens in /music with party.m3u selected;
        // with no preset it opens in the home folder.
        QFileDialog dialog(parent,
                           QStringLiteral("Open Playlist - Please select a playlist to open"),
                           preset.isEmpty() ? QDir::homePath() : QFileInfo(preset).absolutePath(),
                           QStringLiteral("M3U Playlist Files (*.m3u);;All Files (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!preset.isEmpty()) {
            dialog.selectFile(preset);
        }
        // The emptiness check keeps first() from running on an empty list when an accepted dialog
        // returns no file.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().first();
    };
    dialogs.savePlaylist = [](QWidget* parent) -> std::optional<QString> {
        QFileDialog dialog(parent, QStringLiteral("Save Playlist"), QDir::homePath(),
                           QStringLiteral("M3U Playlist Files (*.m3u)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed as "mix" is saved as "mix.m3u".
        dialog.setDefaultSuffix(QStringLiteral("m3u"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().first();
    };
    dialogs.addFiles = [](QWidget* parent) {
        QFileDialog dialog(
            parent, QStringLiteral("Open mp3 File(s) - Please select the File(s) you wish to open"),
            QString(), QStringLiteral("mp3 Music Files (*.mp3 *.MP3)"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        // Callers read an empty list as a cancel.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    dialogs.saveHtmlPlaylist = AskHtmlPlaylistPath;
    return dialogs;
}

// jukebox_ receives references to progress_ and to this window as its ports. progress_ is declared
// before jukebox_, so it is already built when the core gets it; swapping the two members would
// hand the core an unbuilt window.
MainWindow::MainWindow(ProgramFiles files, std::string commandLinePlaylist, MediaControl& media,
                       QWidget* parent)
    : QMainWindow(parent), jukebox_(std::move(files), std::move(commandLinePlaylist),
                                    JukeboxPorts{media, progress_, *this}),
      dialogs_(FileDialogs::Standard()) {
    setObjectName(QStringLiteral("TMainForm"));
    // Build steps come first because every Connect step dereferences the control and action
    // pointers they fill in.
    BuildControls();
    BuildMenu();
    ConnectHandlers();
    ConnectSearch();
    ConnectHover();
    ConnectOptions();
    ConnectTagEditor();
    ConnectScreens();
    ConnectParty();
    // Last: the tab order and the names for screen readers take in every control made above.
    ConnectDesktop();
    // StartUp runs after all wiring, so the settings it applies and the timers it starts reach
    // controls and handlers that already exist.
    StartUp();
}

MainWindow::~MainWindow() = default;

// Each sink is skipped while its pointer is null, so messages sent before the logo exists, or
// while there is no party, are dropped.
void MainWindow::ShowStatusMessage(std::string_view text) {
    if (logo_) {
        logo_->ShowStatusMessage(DisplayText(text));
    }
    if (party_) {
        party_->NoteAnnouncement(text);
    }
}

// RenderTransport follows Guarded, so the transport is redrawn after every command, including one
// whose error Guarded reported.
void MainWindow::Command(const std::function<void()>& body) {
    Guarded(this, body);
    RenderTransport();
}

void MainWindow::ConnectHandlers() {
    // The lambdas below capture these references to parts of jukebox_. Every connection uses this
    // window as its context, so the connections end before jukebox_ does.
    Library& songs = jukebox_.Songs();
    PlaybackController& playback = jukebox_.Playback();
    PlayQueue& queue = jukebox_.Queue();
    VolumeControl& volume = jukebox_.Volume();

    connect(toggleListsButton_, &QPushButton::clicked, this, &MainWindow::onToggleListsClicked);
    connect(exitButton_, &QPushButton::clicked, this, &MainWindow::close);
    // A single click only updates the selection and redraws nothing. A double click queues the
    // song through Command, which redraws the transport.
    connect(songListView_, &SongListView::entryClicked, this,
            [this, &songs] { Guarded(this, [&] { songs.SongListClicked(); }); });
    connect(songListView_, &SongListView::entryDoubleClicked, this,
            [this, &queue] { Command([&] { queue.QueueSelectedSong(); }); });
    connect(songListView_, &SongListView::keyPressed, this, [this, &songs](int key) {
        // Short-circuit order matters here: PartyAllows, which reports a refusal, is only asked
        // when the options allow deleting from the song list.
        if (key == Qt::Key_Delete && jukebox_.Options().AllowPlaylistDeleting &&
            PartyAllows(HostCommand::DeleteFromSongList)) {
            Guarded(this, [&] { RemoveSelectedSong(songs, jukebox_.Log(), *this); });
        }
    });
    connect(artistListView_, &SongListView::entryClicked, this,
            [this, &songs] { Guarded(this, [&] { songs.ShowArtistTitles(); }); });
    connect(titleListView_, &SongListView::entryClicked, this,
            [this, &songs] { Guarded(this, [&] { songs.TitleListClicked(); }); });
    connect(titleListView_, &SongListView::entryDoubleClicked, this, [this, &songs, &queue] {
        Command([&] {
            // A title list index of -1 means no title is selected, and then nothing is queued.
            // TitleListClicked runs first so the song selection follows the title before it is
            // queued.
            if (songs.ArtistTitles().ItemIndex() >= 0) {
                songs.TitleListClicked();
                queue.QueueSelectedSong();
            }
        });
    });

    connect(queueView_, &SongListView::entryClicked, this,
            [this, &queue] { Guarded(this, [&] { queue.EntryClicked(); }); });
    connect(queueView_, &SongListView::entryDoubleClicked, this,
            [this, &queue] { Command([&] { queue.EntryDoubleClicked(); }); });
    // One handler serves all three buttons. The delete button needs QueueDelete permission; up and
    // down need QueueMove.
    for (QPushButton* button : {moveUpButton_, moveDownButton_, deleteButton_}) {
        connect(button, &QPushButton::clicked, this, [this, button, &queue] {
            if (!PartyAllows(button == deleteButton_ ? HostCommand::QueueDelete
                                                     : HostCommand::QueueMove)) {
                return;
            }
            Command([&] {
                if (button == moveUpButton_) {
                    queue.MoveUp();
                } else if (button == moveDownButton_) {
                    queue.MoveDown();
                } else {
                    queue.Delete();
                }
            });
        });
    }
    // These actions click their button, so they share its permission check. QAbstractButton::click
    // does nothing on a disabled button.
    connect(moveUpAction_, &QAction::triggered, moveUpButton_, &QPushButton::click);
    connect(moveDownAction_, &QAction::triggered, moveDownButton_, &QPushButton::click);
    connect(removeSongAction_, &QAction::triggered, deleteButton_, &QPushButton::click);
    connect(random5Button_, &QPushButton::clicked, this,
            [this, &queue] { Command([&] { queue.Random5(); }); });
    connect(random5Action_, &QAction::triggered, random5Button_, &QPushButton::click);

    // Unlike the queue actions above, the transport actions call the handler directly instead of
    // clicking the button.
    const auto transport = [this](QPushButton* button, QAction* action, auto handler) {
        connect(button, &QPushButton::clicked, this, [this, handler] { Command(handler); });
        connect(action, &QAction::triggered, this, [this, handler] { Command(handler); });
    };
    Transport& commands = jukebox_.TransportCommands();
    transport(playButton_, playAction_, [&commands] { commands.Run(TransportCommand::Play); });
    transport(pauseButton_, pauseAction_, [&commands] { commands.Run(TransportCommand::Pause); });
    transport(stopButton_, stopAction_, [&commands] { commands.Run(TransportCommand::Stop); });
    transport(skipButton_, skipAction_, [&commands] { commands.Run(TransportCommand::Skip); });
    // Playback changes that happen outside a Command still redraw the transport.
    connect(&playback, &PlaybackController::changed, this, &MainWindow::RenderTransport);
    playback.Callbacks().blankSongCount = [this] { songCountLabel_->clear(); };
    // Only hidden windows lose the on-top flag, because changing the flags of a visible Qt window
    // hides it. A visible progress or folder window stays on top.
    playback.Callbacks().endOfStreamWindows = [this] {
        for (QWidget* window :
             {static_cast<QWidget*>(&progress_), static_cast<QWidget*>(addFolderDialog_)}) {
            if (!window->isVisible()) {
                window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            }
        }
    };
    // The tick runs only while the playback view reports timerRunning; RenderTransport starts and
    // stops it.
    connect(playbackTick_, &QTimer::timeout, this,
            [this, &playback] { Command([&] { playback.Tick(); }); });
    connect(queueRefreshTimer_, &QTimer::timeout, this, &MainWindow::RenderQueueCommands);

    for (ClickableLabel* label : {remainingTimeLabel_, elapsedTimeLabel_}) {
        connect(label, &ClickableLabel::clicked, this, [this, &playback] {
            // The time labels change width with the view, so a layout pass follows. Without
            // keepMessage, that pass clears any status message.
            Command([&] { playback.ToggleTimeView(); });
            PlaceControls();
        });
    }
    connect(songProgressBar_, &MouseBar::pressed, this,
            [this, &playback](int x, int w) { Command([&] { playback.ProgressPressed(x, w); }); });
    connect(songProgressBar_, &MouseBar::moved, this,
            [this, &playback](int x, int w) { Command([&] { playback.ProgressMoved(x, w); }); });
    connect(songProgressBar_, &MouseBar::released, this,
            [this, &playback](int x, int w) { Command([&] { playback.ProgressReleased(x, w); }); });

    // Volume commands redraw the volume, not the transport.
    const auto volumeCommand = [this](const std::function<void()>& body) {
        Guarded(this, body);
        RenderVolume();
    };
    connect(volumeBar_, &MouseBar::pressed, this, [&volume, volumeCommand](int x, int w) {
        volumeCommand([&] { volume.BarPressed(x, w); });
    });
    connect(volumeBar_, &MouseBar::moved, this, [&volume, volumeCommand](int x, int w) {
        volumeCommand([&] { volume.BarMoved(x, w); });
    });
    connect(volumeBar_, &MouseBar::released, this,
            [&volume, volumeCommand](int, int) { volumeCommand([&] { volume.BarReleased(); }); });
    connect(volumeArrows_, &UpDownArrows::stepped, this, [&volume, volumeCommand](int step) {
        volumeCommand([&] { volume.ArrowClicked(step); });
    });

    connect(newPlaylistAction_, &QAction::triggered, this, &MainWindow::onNewPlaylistTriggered);
    connect(addFilesAction_, &QAction::triggered, this, &MainWindow::onOpenFileClicked);
    connect(openFileButton_, &QPushButton::clicked, this, &MainWindow::onOpenFileClicked);
    connect(openDirectoryAction_, &QAction::triggered, this, &MainWindow::onAddDirectoryClicked);
    connect(addDirectoryButton_, &QPushButton::clicked, this, &MainWindow::onAddDirectoryClicked);
    connect(openPlaylistButton_, &QPushButton::clicked, this, &MainWindow::onOpenPlaylistClicked);
    connect(savePlaylistButton_, &QPushButton::clicked, this, &MainWindow::onSavePlaylistClicked);
    // The dialog is parented to the window, so Qt deletes it with the window.
    // onAddDirectoryClicked, FolderDialog() and the end-of-stream callback all dereference it.
    addFolderDialog_ = new AddFolderDialog(jukebox_.Options(), this);
    connect(addFolderDialog_, &AddFolderDialog::folderChosen, this, [this] {
        if (!PartyAllows(HostCommand::AddFolder)) {
            return;
        }
        Command([this] {
            jukebox_.Songs().LoadDirectory(addFolderDialog_->ChosenFolder(),
                                           addFolderDialog_->WithSubfolders()
                                               ? Library::Subfolders::Included
                                               : Library::Subfolders::Left);
        });
        // The counts update at once instead of waiting for the next tick of the queue refresh
        // timer.
        RenderQueueCommands();
    });
    connect(openPlaylistAction_, &QAction::triggered, this, &MainWindow::onOpenPlaylistClicked);
    connect(savePlaylistAction_, &QAction::triggered, this, &MainWindow::onSavePlaylistClicked);
    connect(exitAction_, &QAction::triggered, this, &MainWindow::close);
}

void MainWindow::ConnectSearch() {
    // search_ is dereferenced here, so it must be created before ConnectSearch runs.
    SongSearch& search = *search_;
    // After every search handler the box and the list show what the search holds.
    const auto show = [this] {
        const QString text = QString::fromStdString(search_->Text());
        // setText emits textChanged, which calls TextChanged again. Comparing first means equal
        // text makes no call, so the two cannot loop.
        if (searchEdit_->text() != text) {
            searchEdit_->setText(text);
        }
        searchResultsView_->setEnabled(search_->ResultsEnabled());
    };
    const auto handle = [this, show](const std::function<void()>& body) {
        Command(body);
        show();
    };
    // toStdString passes the typed text on as UTF-8.
    connect(searchEdit_, &QLineEdit::textChanged, this, [&search, handle](const QString& text) {
        handle([&] { search.TextChanged(text.toStdString()); });
    });
    connect(searchRunTimer_, &QTimer::timeout, this,
            [&search, handle] { handle([&] { search.SearchTimerFired(); }); });
    connect(searchClearTimer_, &QTimer::timeout, this,
            [&search, handle] { handle([&] { search.ClearTimerFired(); }); });
    connect(searchResultsView_, &SongListView::entryClicked, this,
            [&search, handle] { handle([&] { search.ResultClicked(); }); });
    connect(searchResultsView_, &SongListView::entryDoubleClicked, this,
            [&search, handle] { handle([&] { search.ResultDoubleClicked(); }); });
    connect(clearSearchButton_, &QPushButton::clicked, this, [this, &search, handle] {
        handle([&] { search.ClearClicked(); });
        // Focus returns to the box so the next search can be typed straight away.
        searchEdit_->setFocus();
    });
}

void MainWindow::StartUp() {
    // Each step is guarded on its own, so a failing log or settings read does not stop the steps
    // after it.
    Guarded(this, [this] { jukebox_.StartLog(); });
    Guarded(this, [this] { jukebox_.ReadSettings(); });
    ApplySettings();
    setWindowTitle(QString::fromUtf8(kCaption));
    Guarded(this, [this] { jukebox_.Volume().Start(); });
    RenderVolume();
    // Only these two timers start here. The playback tick follows the transport view, and the
    // search timers follow the search.
    queueRefreshTimer_->start();
    titleScrollTimer_->start();
    search_->Start();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        LoadCommandLinePlaylistOnce();
    } else if (event->type() == QEvent::Show && !sized_) {
        sized_ = true;
        FitToDesignSize();
    }
    // Both activation and this queued call end in LoadCommandLinePlaylistOnce, which loads only
    // when TakeForLoading returns true.
    if (event->type() == QEvent::Show && jukebox_.PlaylistArgument().Given()) {
        // Some window managers never activate a new window; loading then waits for nothing.
        QTimer::singleShot(0, this, &MainWindow::LoadCommandLinePlaylistOnce);
    }
    return QMainWindow::event(event);
}

void MainWindow::LoadCommandLinePlaylistOnce() {
    CommandLinePlaylist& argument = jukebox_.PlaylistArgument();
    if (!argument.TakeForLoading()) {
        return;
    }
    Command([&] {
        jukebox_.Songs().LoadCommandLinePlaylist(EnterPlaylistFolder(argument.Path())); // bytes
    });
    // The song and queue counts show the loaded playlist at once.
    RenderQueueCommands();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // A move that a control ignored reaches the background too: only a move over no
        // control is the background's.
        const auto* move = static_cast<QMouseEvent*>(event);
        // Any control other than the central widget always passes. For the central widget, a move
        // at a point with a child control is skipped, because that control's own move handles it.
        if (watched != centralWidget() || !centralWidget()->childAt(move->position().toPoint())) {
            MouseMovedOver(watched);
        }
    }
    if (watched == queueView_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        PlayQueue& queue = jukebox_.Queue();
        if (key->key() == Qt::Key_Delete) {
            if (!PartyAllows(HostCommand::QueueDelete)) {
                // A refused Delete still returns true, so the key is consumed and the queue view
                // does not act on it.
                return true;
            }
            const Qt::KeyboardModifiers mods = key->modifiers();
            Command([&] {
                // Shift and Ctrl are passed on as two separate flags.
                queue.DeleteKey(mods.testFlag(Qt::ShiftModifier),
                                mods.testFlag(Qt::ControlModifier));
            });
            return true;
        }
        const QString typed = key->text();
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            // QChar::toLatin1 gives 0 for a character outside Latin-1. Only "+" and "-" are
            // consumed; other characters return false, so the view still receives them.
            Command([&] { queue.TypedCharacter(typed.at(0).toLatin1()); });
            return typed == QLatin1String("+") || typed == QLatin1String("-");
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Placement runs after the base class has applied the new size, so it reads the window's new
    // width.
    PlaceControls();
}

void MainWindow::ApplySettings() {
    // Sort By Artist shows the artist and title lists with their caption; otherwise the single
    // song list shows.
    const bool byArtist = jukebox_.Options().SortByArtist;
    songListView_->setVisible(!byArtist);
    artistListView_->setVisible(byArtist);
    titleListView_->setVisible(byArtist);
    byArtistCaption_->setVisible(byArtist);
    // ApplyTimeView updates the playback view first, and RenderTransport then draws the result.
    jukebox_.Playback().ApplyTimeView();
    RenderTransport();
}

void MainWindow::RenderTransport() {
    const TransportView& v = jukebox_.Playback().View();
    // QTimer::start restarts a running timer. Acting only on a change keeps each render from
    // pushing the next tick back.
    if (v.timerRunning != playbackTick_->isActive()) {
        v.timerRunning ? playbackTick_->start() : playbackTick_->stop();
    }
    playButton_->setVisible(v.playVisible);
    playAction_->setEnabled(v.playVisible);
    pauseButton_->setEnabled(v.pauseEnabled);
    pauseAction_->setEnabled(v.pauseEnabled);
    stopButton_->setEnabled(v.stopEnabled);
    stopAction_->setEnabled(v.stopEnabled);
    skipButton_->setEnabled(v.skipEnabled);
    skipAction_->setEnabled(v.skipEnabled);

    const QString status = DisplayText(v.songStatus);
    // The label is resized only when its text changes, since the height is worked out from the new
    // text.
    if (nowPlayingLabel_->text() != status) {
        nowPlayingLabel_->setText(status);
        // Wrapped inside the window; the next layout pass wraps it at the width it gives.
        const int wrap = std::max(50, width() - nowPlayingLabel_->x() - 16);
        nowPlayingLabel_->resize(wrap, nowPlayingLabel_->heightForWidth(wrap));
    }
    // The now-playing line gives way to the search when it would reach into it.
    nowPlayingLabel_->setVisible(v.songStatusVisible && !status.isEmpty() &&
                                 nowPlayingLabel_->geometry().bottom() < searchHintLabel_->y());

    timePanel_->setVisible(v.timePanelVisible);
    timeCaption_->setText(v.elapsedView ? QStringLiteral("Time Elapsed:")
                                        : QStringLiteral("Time Remaining:"));
    timeCaption_->setVisible(v.timeCaptionVisible);
    bool relayout = false;
    for (const auto& [label, text] :
         {std::pair{remainingTimeLabel_, &v.remaining}, std::pair{elapsedTimeLabel_, &v.elapsed}}) {
        const QString shown = DisplayText(*text);
        if (label->text() != shown) {
            // The old width is kept to detect growth. A change such as 9:59 to 10:00 widens the
            // label and triggers one layout pass for both labels.
            const int width = label->width();
            label->setText(shown);
            label->adjustSize(); // the time labels size themselves to their text
            relayout = relayout || label->width() != width;
        }
    }
    if (relayout) {
        PlaceControls(true); // the bar beside the time makes room for a wider time
    }
    // The visibility of the time labels is set after any layout pass.
    remainingTimeLabel_->setVisible(v.timeCaptionVisible && v.remainingVisible);
    elapsedTimeLabel_->setVisible(v.timeCaptionVisible && v.elapsedVisible);
    songProgressBar_->setValue(v.progress);
    songProgressBar_->setVisible(v.progressVisible);
}

void MainWindow::RenderQueueCommands() {
    const QueueCommands& c = jukebox_.Queue().Refresh();
    // A count that the refresh leaves empty keeps its last text. A count that is present but zero
    // shows 0.
    if (c.songCount) {
        songCountLabel_->setText(QString::number(*c.songCount));
        songCountLabel_->adjustSize();
    }
    if (c.queueCount) {
        queueCountLabel_->setText(QString::number(*c.queueCount));
        queueCountLabel_->adjustSize(); // the counts size themselves to their text
    }
    // Each button and its menu action are enabled together, so the menu never offers a command the
    // button refuses.
    deleteButton_->setEnabled(c.deleteEnabled);
    removeSongAction_->setEnabled(c.deleteEnabled);
    moveUpButton_->setEnabled(c.upEnabled);
    moveUpAction_->setEnabled(c.upEnabled);
    moveDownButton_->setEnabled(c.downEnabled);
    moveDownAction_->setEnabled(c.downEnabled);
    random5Button_->setEnabled(c.random5Enabled);
    random5Action_->setEnabled(c.random5Enabled);
}

void MainWindow::RenderVolume() {
    const VolumeControl& volume = jukebox_.Volume();
    volumeBar_->setValue(volume.Bar());
    volumeLevelLabel_->setText(QString::fromStdString(volume.Label()));
    const std::int32_t colour = volume.Colour();
    for (QLabel* label : {volumeCaption_, volumeLevelLabel_}) {
        QPalette palette = label->palette();
        // A default QPalette carries the application's colours, so the plain value returns the
        // labels to the theme colour instead of leaving the last colour set.
        palette.setColor(QPalette::WindowText, colour == VolumeControl::kPlainColour
                                                   ? QPalette().color(QPalette::WindowText)
                                                   : FromColourInteger(colour));
        label->setPalette(palette);
    }
}

void MainWindow::onToggleListsClicked() {
    Guarded(this, [this] { jukebox_.Songs().ToggleLists(); });
    // ApplySettings reads SortByArtist again, so the lists follow whatever ToggleLists left in the
    // options.
    ApplySettings();
}

void MainWindow::onOpenPlaylistClicked() {
    if (!PartyAllows(HostCommand::OpenPlaylist)) {
        return;
    }
    // The last opened playlist presets the dialog; an empty path starts it in the home folder.
    const QString preset = PathText(jukebox_.Options().LastPlaylistOpened);
    const std::optional<QString> chosen = dialogs_.openPlaylist(this, preset);
    if (!chosen) {
        return;
    }
    // EnterFolderOf runs inside the guarded body, so the working directory changes just before
    // OpenPlaylist reads the file.
    Command([&] { jukebox_.Songs().OpenPlaylist(EnterFolderOf(*chosen)); });
    RenderQueueCommands();
}

void MainWindow::onSavePlaylistClicked() {
    // Saving asks no party permission and redraws nothing; only Guarded wraps it.
    const std::optional<QString> chosen = dialogs_.savePlaylist(this);
    if (!chosen) {
        return;
    }
    Guarded(this, [&] { jukebox_.Songs().SavePlaylist(PathBytes(*chosen)); });
}

void MainWindow::onNewPlaylistTriggered() {
    if (!PartyAllows(HostCommand::NewPlaylist)) {
        return;
    }
    Command([this] { jukebox_.Songs().NewPlaylist(); });
    // The count is blanked here. The next queue refresh that carries a song count writes it again.
    songCountLabel_->clear();
}

void MainWindow::onOpenFileClicked() {
    if (!PartyAllows(HostCommand::AddFiles)) {
        return;
    }
    const QStringList chosen = dialogs_.addFiles(this);
    if (chosen.isEmpty()) {
        return;
    }
    // All chosen files are converted to bytes first and then added in a single AddFiles call.
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(chosen.size()));
    for (const QString& path : chosen) {
        paths.push_back(PathBytes(path));
    }
    Command([&] { jukebox_.Songs().AddFiles(paths); });
    RenderQueueCommands();
}

void MainWindow::onAddDirectoryClicked() {
    if (!PartyAllows(HostCommand::AddFolder)) {
        return;
    }
    // On top each time it is shown: the end of a song lets hidden windows go back to normal.
    if (!addFolderDialog_->isVisible()) {
        // The flag is set only while the dialog is hidden, because changing the flags of a visible
        // window would hide it. show() follows straight after.
        addFolderDialog_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    addFolderDialog_->show();
    addFolderDialog_->raise();
    addFolderDialog_->activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Once ExitProgram has run, a later close is accepted without asking the party lock again.
    if (!exiting_ && !PartyAllows(HostCommand::Exit)) {
        event->ignore();
        return;
    }
    ExitProgram();
    event->accept();
}

void MainWindow::ExitProgram() {
    if (exiting_) {
        return;
    }
    // exiting_ is set before any step, so a close event raised during the shutdown returns at
    // once.
    exiting_ = true;
    // An unwritable recent playlist is reported, but the host still gets to leave.
    Guarded(this, [this] { jukebox_.SaveRecentPlaylist(); });
    Guarded(this, [this] { jukebox_.Volume().Exit(); });
    // findChildren searches the whole object tree under the window, so every timer there stops and
    // no tick reaches the core while the loop winds down.
    for (QTimer* timer : findChildren<QTimer*>()) {
        timer->stop();
    }
    progress_.hide();
    // exit(0) only ends the event loop; the window is closed by the accepted close event or by
    // whatever owns it.
    QCoreApplication::exit(0);
}

} // namespace zephorn
