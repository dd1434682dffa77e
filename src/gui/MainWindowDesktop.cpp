// The main window on the desktop: keyboard shortcuts and focus, drag and drop, names for screen
// readers, and the desktop's media controls (media keys, the sound menu, playerctl).
#include "base/Errors.h"
#include "base/TextCodec.h"
#include "core/library/DroppedFiles.h"
#include "core/library/FolderSongs.h"
#include "core/library/Playlist.h"
#include "core/mpris/MediaPlayerService.h"
#include "gui/ErrorReport.h"
#include "gui/EventHooks.h"
#include "gui/LogoArea.h"
#include "gui/MainWindow.h"
#include "gui/SongListView.h"
#include "gui/Widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace zephorn {

namespace {

// Percent of volume per notch of the mouse wheel, and per key press on the focused bar.
constexpr int kVolumePerNotch = 5;
constexpr int kVolumePerKey = 1;

bool IsPlainKey(const QKeyEvent* key, int code) {
    return key->key() == code && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

void MainWindow::ConnectDesktop() {
    ConnectKeyboard();
    ConnectDragAndDrop();
    NameControlsForScreenReaders();
    // The queue is narrow: each entry tells the whole song name. The other lists tell an entry's
    // whole text where it is cut short.
    queueView_->SetTooltipOnEveryEntry(true);
}

void MainWindow::ConnectKeyboard() {
    // The menus show these beside their items.
    openPlaylistAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    savePlaylistAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    exitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Space pauses and resumes, as the Pause button does; the keyboard's media keys work while
    // the window has the focus (the desktop's media controls reach the jukebox over the bus).
    pauseAction_->setShortcuts(
        {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_MediaTogglePlayPause)});
    stopAction_->setShortcut(QKeySequence(Qt::Key_MediaStop));
    skipAction_->setShortcut(QKeySequence(Qt::Key_MediaNext));
    // A focused button keeps Space to press itself; the search box keeps it as a blank.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        new EventHook(button, QEvent::ShortcutOverride, [](QEvent* event) {
            if (IsPlainKey(static_cast<QKeyEvent*>(event), Qt::Key_Space)) {
                event->accept();
                return true;
            }
            return false;
        });
    }

    // Ctrl+F, or typing in a list, goes to the search box.
    auto* find = new QAction(QStringLiteral("Search"), this);
    find->setObjectName(QStringLiteral("actSearch"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(find);
    connect(find, &QAction::triggered, this, [this] {
        searchEdit_->setFocus(Qt::ShortcutFocusReason);
        searchEdit_->selectAll();
    });
    for (SongListView* view :
         {songListView_, artistListView_, titleListView_, queueView_, searchResultsView_}) {
        view->SetTypingHandedOn(true);
        connect(view, &SongListView::typed, this, [this, view](const QString& text) {
            searchEdit_->setFocus(Qt::OtherFocusReason);
            // From the results the search goes on; from another list a new one starts.
            searchEdit_->setText(view == searchResultsView_ ? searchEdit_->text() + text : text);
        });
    }
    // Down from the search box into the results, Up from the first result back.
    new EventHook(searchEdit_, QEvent::KeyPress, [this](QEvent* event) {
        if (!IsPlainKey(static_cast<QKeyEvent*>(event), Qt::Key_Down) ||
            !searchResultsView_->isEnabled() || searchResultsView_->List().Count() == 0) {
            return false;
        }
        searchResultsView_->setFocus(Qt::TabFocusReason);
        if (searchResultsView_->List().ItemIndex() < 0) {
            searchResultsView_->SelectRow(0);
        }
        return true;
    });
    new EventHook(searchResultsView_, QEvent::KeyPress, [this](QEvent* event) {
        if (!IsPlainKey(static_cast<QKeyEvent*>(event), Qt::Key_Up) ||
            searchResultsView_->List().ItemIndex() > 0) {
            return false;
        }
        searchEdit_->setFocus(Qt::BacktabFocusReason);
        return true;
    });

    // Enter queues the selected song of a song list, as a double-click does; in the artist
    // list it goes on to the artist's songs.
    for (SongListView* view : {songListView_, titleListView_, searchResultsView_}) {
        view->SetEnterActivates(true);
    }
    new EventHook(artistListView_, QEvent::KeyPress, [this](QEvent* event) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!IsPlainKey(key, Qt::Key_Return) && !IsPlainKey(key, Qt::Key_Enter)) {
            return false;
        }
        if (titleListView_->List().Count() > 0) {
            titleListView_->setFocus(Qt::TabFocusReason);
            titleListView_->SelectRow(std::max(0, titleListView_->List().ItemIndex()));
        }
        return true;
    });

    // The volume follows the wheel over its bar and the arrow keys while the bar has the focus.
    volumeBar_->setFocusPolicy(Qt::StrongFocus);
    const auto stepVolume = [this](int percent) {
        Guarded(this, [&] { jukebox_.Volume().StepBy(percent); });
        RenderVolume();
    };
    connect(volumeBar_, &MouseBar::wheelTurned, this,
            [stepVolume](int notches) { stepVolume(notches * kVolumePerNotch); });
    connect(volumeBar_, &MouseBar::keyStepped, this,
            [stepVolume](int steps) { stepVolume(steps * kVolumePerKey); });
    // Whichever way the volume changed, the desktop's media controls hear of it.
    const auto volumeChanged = [this] {
        if (mediaPlayer_) {
            mediaPlayer_->Refresh();
        }
    };
    connect(volumeBar_, &MouseBar::moved, this, volumeChanged);
    connect(volumeBar_, &MouseBar::released, this, volumeChanged);
    connect(volumeBar_, &MouseBar::wheelTurned, this, volumeChanged);
    connect(volumeBar_, &MouseBar::keyStepped, this, volumeChanged);
    connect(volumeArrows_, &UpDownArrows::stepped, this, volumeChanged);

    // Tab goes round the window as it reads: the song lists on the left, the queue and its
    // buttons, the search, the window's buttons and the volume, then the file buttons above.
    const QList<QWidget*> order = {
        songListView_,       artistListView_,     titleListView_,      toggleListsButton_,
        queueView_,          playButton_,         pauseButton_,        stopButton_,
        skipButton_,         deleteButton_,       moveUpButton_,       moveDownButton_,
        searchEdit_,         clearSearchButton_,  searchResultsView_,  random5Button_,
        optionsButton_,      exitButton_,         volumeBar_,          volumeArrows_->Down(),
        volumeArrows_->Up(), openPlaylistButton_, savePlaylistButton_, openFileButton_,
        addDirectoryButton_, filterCheck_};
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void MainWindow::ConnectDragAndDrop() {
    // A song dragged from a song list or the search results onto the queue is queued, as a
    // double-click on it would queue it.
    for (SongListView* view : {songListView_, titleListView_, searchResultsView_}) {
        view->SetSongsDraggable(true);
    }
    queueView_->SetSongsDroppable(true);
    connect(queueView_, &SongListView::songDropped, this,
            [](SongListView* source, int row) { source->ChooseRow(row); });

    // Song files, folders and playlists from the file manager.
    auto* files = new FileDropTarget(
        this, [](const std::vector<std::string>& paths) { return MayDropFiles(paths); });
    connect(files, &FileDropTarget::dropped, this, &MainWindow::onFilesDropped);
}

// A playlist is opened as Open Playlist opens one; song files and the songs of folders are
// added as Add Files adds them, through the same progress window and with the same messages.
void MainWindow::onFilesDropped(const std::vector<std::string>& paths) {
    const DroppedFiles dropped = SortDroppedFiles(paths);
    Command([&] {
        if (dropped.Empty()) {
            throw Error(std::string(kNoSongsInFolderMessage));
        }
        if (dropped.playlist) {
            jukebox_.Songs().OpenPlaylist(EnterPlaylistFolder(*dropped.playlist));
        }
        if (!dropped.songFiles.empty()) {
            jukebox_.Songs().AddFiles(dropped.songFiles);
        }
        if (const std::string leftOut = DroppedFilesLeftOut(dropped); !leftOut.empty()) {
            ShowStatusMessage(leftOut);
        }
    });
    RenderQueueCommands();
}

void MainWindow::NameControlsForScreenReaders() {
    struct Named {
        QWidget* control;
        const char* name;
        QString description;
    };
    const QString enterQueues = QStringLiteral(" Enter adds the selected song to the Queue.");
    const auto hint = [](const QWidget* w) { return w->toolTip(); };
    const Named named[] = {
        {songListView_, "Songs",
         QStringLiteral("Double-Click a song to add it to the end of the Queue...") + enterQueues},
        {artistListView_, "Artists",
         QStringLiteral("Click to select an Artist. A list of all their songs will appear "
                        "below... Enter goes to the artist's songs.")},
        {titleListView_, "Songs of the artist",
         QStringLiteral("Double Click on a song to add it to the end of the Queue...") +
             enterQueues},
        {queueView_, "Queue",
         QStringLiteral("All songs listed here will be played in order... Plus and minus move "
                        "the selected song, Delete removes it.")},
        {searchResultsView_, "Search results",
         QStringLiteral("Double-Click a song to add it to the Queue...") + enterQueues},
        {searchEdit_, "Search",
         hint(searchEdit_) + QStringLiteral(" Ctrl+F comes here; Down goes to the results.")},
        {playButton_, "Play", hint(playButton_)},
        {pauseButton_, "Pause", hint(pauseButton_) + QStringLiteral(" Shortcut: Space.")},
        {stopButton_, "Stop", hint(stopButton_)},
        {skipButton_, "Skip", hint(skipButton_)},
        {moveUpButton_, "Move up", hint(moveUpButton_)},
        {moveDownButton_, "Move down", hint(moveDownButton_)},
        {deleteButton_, "Delete from the Queue", hint(deleteButton_)},
        {random5Button_, "Random 5", hint(random5Button_)},
        {toggleListsButton_, "Toggle Lists", hint(toggleListsButton_)},
        {clearSearchButton_, "Clear", hint(clearSearchButton_)},
        {optionsButton_, "Options", hint(optionsButton_)},
        {exitButton_, "Exit", hint(exitButton_) + QStringLiteral(" Shortcut: Ctrl+Q.")},
        {openPlaylistButton_, "Open Playlist",
         hint(openPlaylistButton_) + QStringLiteral(" Shortcut: Ctrl+O.")},
        {savePlaylistButton_, "Save Playlist",
         hint(savePlaylistButton_) + QStringLiteral(" Shortcut: Ctrl+S.")},
        {openFileButton_, "Open File", hint(openFileButton_)},
        {addDirectoryButton_, "Add Directory", hint(addDirectoryButton_)},
        {filterCheck_, "Genre filter", hint(filterCheck_)},
        {songProgressBar_, "Song progress", hint(songProgressBar_)},
        {volumeBar_, "Volume",
         hint(volumeBar_) + QStringLiteral(" The arrow keys and the mouse wheel change it too.")},
        {volumeArrows_, "Volume steps", QStringLiteral("Steps the volume by one percent...")},
        {volumeArrows_->Down(), "Volume down", QStringLiteral("One percent quieter...")},
        {volumeArrows_->Up(), "Volume up", QStringLiteral("One percent louder...")},
        {remainingTimeLabel_, nullptr,
         QStringLiteral("The Time remaining in the current Song. Click here to show Time "
                        "Elapsed...")},
        {elapsedTimeLabel_, nullptr,
         QStringLiteral("The Time that has elapsed in the current Song. Click here to show "
                        "Time Remaining...")},
        {songCountLabel_, nullptr, hint(songCountLabel_)},
        {queueCountLabel_, nullptr, QStringLiteral("Number of songs in the Queue...")},
        {nowPlayingLabel_, nullptr, QStringLiteral("The song now playing...")},
        {helpLabel_, nullptr, QStringLiteral("What the control under the mouse does...")},
        {unlitBulb_, "Help", QStringLiteral("Shown while a help sentence is shown...")},
        {litBulb_, "Help changed", QStringLiteral("Lights up when the help sentence changes...")},
        {logo_->LogoPicture(), "Zephorn", hint(logo_->LogoPicture())},
        {logo_->Frame(), "Zephorn", hint(logo_->Frame())},
        {logo_->BlankPicture(), "Message background",
         QStringLiteral("The picture behind the messages...")},
        {menuBar(), "Menu", QStringLiteral("The File, Controls, Queue, Tools and Help menus...")},
    };
    // Labels that show a value (a count, a time, the song playing) are read out by their text; a
    // name would hide it, so they get a description only.
    for (const Named& n : named) {
        if (n.name != nullptr) {
            n.control->setAccessibleName(QString::fromUtf8(n.name));
        }
        n.control->setAccessibleDescription(n.description);
    }
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        const QString title = menu->title().remove(u'&');
        menu->setAccessibleName(title);
        menu->setAccessibleDescription(QStringLiteral("The %1 menu...").arg(title));
    }
    // The button a tool bar shows when its buttons do not all fit.
    for (QToolButton* more : findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("More files buttons"));
        more->setAccessibleDescription(QStringLiteral("Shows the buttons that do not fit..."));
    }
    for (SongListView* view :
         {songListView_, artistListView_, titleListView_, queueView_, searchResultsView_}) {
        view->verticalScrollBar()->setAccessibleName(view->accessibleName() +
                                                     QStringLiteral(" scroll bar"));
        view->verticalScrollBar()->setAccessibleDescription(QStringLiteral("Scrolls the list..."));
    }
}

MediaPlayerService* MainWindow::PublishMediaControls() {
    MediaPlayerService::Hooks hooks;
    hooks.run = [this](const std::function<void()>& command) {
        Command(command);
        RenderQueueCommands();
        RenderVolume();
    };
    hooks.raise = [this] {
        if (isMinimized()) {
            showNormal();
        }
        show();
        raise();
        activateWindow();
    };
    hooks.quit = [this] { close(); };
    auto service = std::make_unique<MediaPlayerService>(
        jukebox_, std::move(hooks), QStringLiteral("Zephorn"), QGuiApplication::desktopFileName());
    if (!service->Publish(QDBusConnection::sessionBus())) {
        return nullptr;
    }
    mediaPlayer_ = std::move(service);
    return mediaPlayer_.get();
}

} // namespace zephorn
