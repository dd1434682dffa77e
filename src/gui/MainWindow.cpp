#include "gui/MainWindow.h"

#include "base/TextCodec.h"
#include "core/library/Playlist.h"
#include "core/library/RemoveSong.h"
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
    const QFileInfo info(playlist);
    QDir::setCurrent(info.absolutePath());
    return PathBytes(info.absoluteFilePath());
}

} // namespace

FileDialogs FileDialogs::Standard() {
    FileDialogs dialogs;
    dialogs.openPlaylist = [](QWidget* parent, const QString& preset) -> std::optional<QString> {
        QFileDialog dialog(parent,
                           QStringLiteral("Open Playlist - Please select a playlist to open"),
                           preset.isEmpty() ? QDir::homePath() : QFileInfo(preset).absolutePath(),
                           QStringLiteral("M3U Playlist Files (*.m3u);;All Files (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!preset.isEmpty()) {
            dialog.selectFile(preset);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().first();
    };
    dialogs.savePlaylist = [](QWidget* parent) -> std::optional<QString> {
        QFileDialog dialog(parent, QStringLiteral("Save Playlist"), QDir::homePath(),
                           QStringLiteral("M3U Playlist Files (*.m3u)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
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
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    return dialogs;
}

TMainForm::TMainForm(ProgramFiles files, std::string commandLinePlaylist, MediaControl& media,
                     QWidget* parent)
    : QMainWindow(parent), jukebox_(std::move(files), std::move(commandLinePlaylist),
                                    JukeboxPorts{media, progress_, *this}),
      dialogs_(FileDialogs::Standard()) {
    setObjectName(QStringLiteral("TMainForm"));
    BuildControls();
    BuildMenu();
    ConnectHandlers();
    ConnectSearch();
    ConnectHover();
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::ShowStatusMessage(std::string_view text) {
    if (logo_) {
        logo_->ShowStatusMessage(DisplayText(text));
    }
}

void TMainForm::Command(const std::function<void()>& body) {
    Guarded(this, body);
    RenderTransport();
}

void TMainForm::ConnectHandlers() {
    Library& songs = jukebox_.Songs();
    PlaybackController& playback = jukebox_.Playback();
    PlayQueue& queue = jukebox_.Queue();
    VolumeControl& volume = jukebox_.Volume();

    connect(bbtnToggle_, &QPushButton::clicked, this, &TMainForm::bbtnToggleClick);
    connect(bbtnExit_, &QPushButton::clicked, this, &TMainForm::close);
    connect(LBFilename_, &SongListView::entryClicked, this,
            [this, &songs] { Guarded(this, [&] { songs.SongListClicked(); }); });
    connect(LBFilename_, &SongListView::entryDoubleClicked, this,
            [this, &queue] { Command([&] { queue.QueueSelectedSong(); }); });
    connect(LBFilename_, &SongListView::keyPressed, this, [this, &songs](int key) {
        if (key == Qt::Key_Delete && jukebox_.Options().AllowPlaylistDeleting) {
            Guarded(this, [&] { RemoveSelectedSong(songs, jukebox_.Log(), *this); });
        }
    });
    connect(lbArtist_, &SongListView::entryClicked, this,
            [this, &songs] { Guarded(this, [&] { songs.ShowArtistTitles(); }); });
    connect(lbTitle_, &SongListView::entryClicked, this,
            [this, &songs] { Guarded(this, [&] { songs.TitleListClicked(); }); });
    connect(lbTitle_, &SongListView::entryDoubleClicked, this, [this, &songs, &queue] {
        Command([&] {
            if (songs.lbTitle().ItemIndex() >= 0) {
                songs.TitleListClicked();
                queue.QueueSelectedSong();
            }
        });
    });

    connect(LBQueue_, &SongListView::entryClicked, this,
            [this, &queue] { Guarded(this, [&] { queue.EntryClicked(); }); });
    connect(LBQueue_, &SongListView::entryDoubleClicked, this,
            [this, &queue] { Command([&] { queue.DoubleClick(); }); });
    for (QPushButton* button : {bbtnUp_, bbtnDown_, bbtnDelete_}) {
        connect(button, &QPushButton::clicked, this, [this, button, &queue] {
            Command([&] {
                if (button == bbtnUp_) {
                    queue.MoveUp();
                } else if (button == bbtnDown_) {
                    queue.MoveDown();
                } else {
                    queue.Delete();
                }
            });
        });
    }
    connect(mMoveUp_, &QAction::triggered, bbtnUp_, &QPushButton::click);
    connect(mMoveDown_, &QAction::triggered, bbtnDown_, &QPushButton::click);
    connect(mRemoveSong_, &QAction::triggered, bbtnDelete_, &QPushButton::click);
    connect(bbtnRandom5_, &QPushButton::clicked, this,
            [this, &queue] { Command([&] { queue.Random5(); }); });
    connect(mRandom5_, &QAction::triggered, bbtnRandom5_, &QPushButton::click);

    const auto transport = [this](QPushButton* button, QAction* action, auto handler) {
        connect(button, &QPushButton::clicked, this, [this, handler] { Command(handler); });
        connect(action, &QAction::triggered, this, [this, handler] { Command(handler); });
    };
    transport(bbtnPlay_, mPlay_, [&playback] { playback.PlayClicked(); });
    transport(bbtnPause_, mPause_, [&playback] { playback.PauseClicked(); });
    transport(bbtnStop_, mStop_, [&playback] { playback.StopClicked(); });
    transport(bbtnSkip_, mSkip_, [&playback] { playback.SkipClicked(); });
    connect(&playback, &PlaybackController::changed, this, &TMainForm::RenderTransport);
    playback.Callbacks().blankSongCount = [this] { lblAvailSongs_->clear(); };
    playback.Callbacks().endOfStreamWindows = [this] {
        for (QWidget* window :
             {static_cast<QWidget*>(&progress_), static_cast<QWidget*>(addDirForm_)}) {
            if (!window->isVisible()) {
                window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
            }
        }
    };
    connect(timer1_, &QTimer::timeout, this,
            [this, &playback] { Command([&] { playback.Tick(); }); });
    connect(Timer4_, &QTimer::timeout, this, &TMainForm::RenderQueueCommands);

    for (ClickableLabel* label : {lblTimeRem_, lblTimeElapsed_}) {
        connect(label, &ClickableLabel::clicked, this, [this, &playback] {
            Command([&] { playback.ToggleTimeView(); });
            PlaceControls();
        });
    }
    connect(PosProgBar_, &MouseBar::pressed, this,
            [this, &playback](int x, int w) { Command([&] { playback.ProgressPressed(x, w); }); });
    connect(PosProgBar_, &MouseBar::moved, this,
            [this, &playback](int x, int w) { Command([&] { playback.ProgressMoved(x, w); }); });
    connect(PosProgBar_, &MouseBar::released, this,
            [this, &playback](int x, int w) { Command([&] { playback.ProgressReleased(x, w); }); });

    const auto volumeCommand = [this](const std::function<void()>& body) {
        Guarded(this, body);
        RenderVolume();
    };
    connect(pbVolume_, &MouseBar::pressed, this, [&volume, volumeCommand](int x, int w) {
        volumeCommand([&] { volume.BarPressed(x, w); });
    });
    connect(pbVolume_, &MouseBar::moved, this, [&volume, volumeCommand](int x, int w) {
        volumeCommand([&] { volume.BarMoved(x, w); });
    });
    connect(pbVolume_, &MouseBar::released, this,
            [&volume, volumeCommand](int, int) { volumeCommand([&] { volume.BarReleased(); }); });
    connect(udVolume_, &UpDownArrows::stepped, this, [&volume, volumeCommand](int step) {
        volumeCommand([&] { volume.ArrowClicked(step); });
    });

    connect(mNewPlaylist_, &QAction::triggered, this, &TMainForm::mNewPlaylistClick);
    connect(mAddFiles_, &QAction::triggered, this, &TMainForm::btnOpenFileClick);
    connect(btnOpenFile_, &QPushButton::clicked, this, &TMainForm::btnOpenFileClick);
    connect(mOpenDirectory_, &QAction::triggered, this, &TMainForm::btnAddDirClick);
    connect(btnAddDir_, &QPushButton::clicked, this, &TMainForm::btnAddDirClick);
    connect(btnOpenPlaylist_, &QPushButton::clicked, this, &TMainForm::btnOpenPlaylistClick);
    connect(btnSavePlaylist_, &QPushButton::clicked, this, &TMainForm::btnSavePlaylistClick);
    addDirForm_ = new TAddDirForm(jukebox_.Options(), this);
    connect(addDirForm_, &TAddDirForm::folderChosen, this, [this] {
        Command([this] { jukebox_.Songs().LoadDirectory(addDirForm_->ChosenFolder()); });
        RenderQueueCommands();
    });
    connect(mOpenPlaylist_, &QAction::triggered, this, &TMainForm::btnOpenPlaylistClick);
    connect(mSavePlaylist_, &QAction::triggered, this, &TMainForm::btnSavePlaylistClick);
    connect(mExit_, &QAction::triggered, this, &TMainForm::close);
}

void TMainForm::ConnectSearch() {
    SongSearch& search = *search_;
    // After every search handler the box and the list show what the search holds.
    const auto show = [this] {
        const QString text = QString::fromStdString(search_->Text());
        if (edSearch_->text() != text) {
            edSearch_->setText(text);
        }
        LBSearch_->setEnabled(search_->ResultsEnabled());
    };
    const auto handle = [this, show](const std::function<void()>& body) {
        Command(body);
        show();
    };
    connect(edSearch_, &QLineEdit::textChanged, this, [&search, handle](const QString& text) {
        handle([&] { search.TextChanged(text.toStdString()); });
    });
    connect(Timer2_, &QTimer::timeout, this,
            [&search, handle] { handle([&] { search.SearchTimerFired(); }); });
    connect(Timer3_, &QTimer::timeout, this,
            [&search, handle] { handle([&] { search.ClearTimerFired(); }); });
    connect(LBSearch_, &SongListView::entryClicked, this,
            [&search, handle] { handle([&] { search.ResultClicked(); }); });
    connect(LBSearch_, &SongListView::entryDoubleClicked, this,
            [&search, handle] { handle([&] { search.ResultDoubleClicked(); }); });
    connect(bbtnClear_, &QPushButton::clicked, this, [this, &search, handle] {
        handle([&] { search.ClearClicked(); });
        edSearch_->setFocus();
    });
}

void TMainForm::FormCreate() {
    Guarded(this, [this] { jukebox_.StartLog(); });
    Guarded(this, [this] { jukebox_.ReadSettings(); });
    ApplySettings();
    setWindowTitle(QString::fromUtf8(kCaption));
    Guarded(this, [this] { jukebox_.Volume().Start(); });
    RenderVolume();
    Timer4_->start();
    TimerScroll_->start();
    search_->Start();
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    } else if (event->type() == QEvent::Show && !sized_) {
        sized_ = true;
        FitToDesignSize();
    }
    if (event->type() == QEvent::Show && jukebox_.PlaylistArgument().Given()) {
        // Some window managers never activate a new window; loading then waits for nothing.
        QTimer::singleShot(0, this, &TMainForm::FormActivate);
    }
    return QMainWindow::event(event);
}

void TMainForm::FormActivate() {
    CommandLinePlaylist& argument = jukebox_.PlaylistArgument();
    if (!argument.TakeForLoading()) {
        return;
    }
    Command([&] {
        jukebox_.Songs().LoadCommandLinePlaylist(EnterPlaylistFolder(argument.Path())); // bytes
    });
    RenderQueueCommands();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // A move that a control ignored reaches the background too: only a move over no
        // control is the background's.
        const auto* move = static_cast<QMouseEvent*>(event);
        if (watched != centralWidget() || !centralWidget()->childAt(move->position().toPoint())) {
            MouseMovedOver(watched);
        }
    }
    if (watched == LBQueue_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        PlayQueue& queue = jukebox_.Queue();
        if (key->key() == Qt::Key_Delete) {
            const Qt::KeyboardModifiers mods = key->modifiers();
            Command([&] {
                queue.DeleteKey(mods.testFlag(Qt::ShiftModifier),
                                mods.testFlag(Qt::ControlModifier));
            });
            return true;
        }
        const QString typed = key->text();
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            Command([&] { queue.TypedCharacter(typed.at(0).toLatin1()); });
            return typed == QLatin1String("+") || typed == QLatin1String("-");
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    PlaceControls();
}

void TMainForm::ApplySettings() {
    const bool byArtist = jukebox_.Options().SortByArtist;
    LBFilename_->setVisible(!byArtist);
    lbArtist_->setVisible(byArtist);
    lbTitle_->setVisible(byArtist);
    lblSongs_->setVisible(byArtist);
    jukebox_.Playback().ApplyTimeView();
    RenderTransport();
}

void TMainForm::RenderTransport() {
    const TransportView& v = jukebox_.Playback().View();
    if (v.timerRunning != timer1_->isActive()) {
        v.timerRunning ? timer1_->start() : timer1_->stop();
    }
    bbtnPlay_->setVisible(v.playVisible);
    mPlay_->setEnabled(v.playVisible);
    bbtnPause_->setEnabled(v.pauseEnabled);
    mPause_->setEnabled(v.pauseEnabled);
    bbtnStop_->setEnabled(v.stopEnabled);
    mStop_->setEnabled(v.stopEnabled);
    bbtnSkip_->setEnabled(v.skipEnabled);
    mSkip_->setEnabled(v.skipEnabled);

    const QString status = DisplayText(v.songStatus);
    if (lblSongStatus_->text() != status) {
        lblSongStatus_->setText(status);
        // Wrapped inside the window; the next layout pass wraps it at the width it gives.
        const int wrap = std::max(50, width() - lblSongStatus_->x() - 16);
        lblSongStatus_->resize(wrap, lblSongStatus_->heightForWidth(wrap));
    }
    // The now-playing line gives way to the search when it would reach into it.
    lblSongStatus_->setVisible(v.songStatusVisible && !status.isEmpty() &&
                               lblSongStatus_->geometry().bottom() < lblSearchInfo_->y());

    panTimeRem_->setVisible(v.timePanelVisible);
    lblTimeRemaining_->setText(v.elapsedView ? QStringLiteral("Time Elapsed:")
                                             : QStringLiteral("Time Remaining:"));
    lblTimeRemaining_->setVisible(v.timeCaptionVisible);
    bool relayout = false;
    for (const auto& [label, text] :
         {std::pair{lblTimeRem_, &v.remaining}, std::pair{lblTimeElapsed_, &v.elapsed}}) {
        const QString shown = DisplayText(*text);
        if (label->text() != shown) {
            const int width = label->width();
            label->setText(shown);
            label->adjustSize(); // the time labels size themselves to their text
            relayout = relayout || label->width() != width;
        }
    }
    if (relayout) {
        PlaceControls(true); // the bar beside the time makes room for a wider time
    }
    lblTimeRem_->setVisible(v.timeCaptionVisible && v.remainingVisible);
    lblTimeElapsed_->setVisible(v.timeCaptionVisible && v.elapsedVisible);
    PosProgBar_->setValue(v.progress);
    PosProgBar_->setVisible(v.progressVisible);
}

void TMainForm::RenderQueueCommands() {
    const QueueCommands& c = jukebox_.Queue().Refresh();
    if (c.songCount) {
        lblAvailSongs_->setText(QString::number(*c.songCount));
        lblAvailSongs_->adjustSize();
    }
    if (c.queueCount) {
        lblQueueSize_->setText(QString::number(*c.queueCount));
        lblQueueSize_->adjustSize(); // the counts size themselves to their text
    }
    bbtnDelete_->setEnabled(c.deleteEnabled);
    mRemoveSong_->setEnabled(c.deleteEnabled);
    bbtnUp_->setEnabled(c.upEnabled);
    mMoveUp_->setEnabled(c.upEnabled);
    bbtnDown_->setEnabled(c.downEnabled);
    mMoveDown_->setEnabled(c.downEnabled);
    bbtnRandom5_->setEnabled(c.random5Enabled);
    mRandom5_->setEnabled(c.random5Enabled);
}

void TMainForm::RenderVolume() {
    const VolumeControl& volume = jukebox_.Volume();
    pbVolume_->setValue(volume.Bar());
    lblVolumeLevel_->setText(QString::fromStdString(volume.Label()));
    const std::int32_t colour = volume.Colour();
    for (QLabel* label : {lblVolume_, lblVolumeLevel_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour == VolumeControl::kPlainColour
                                                   ? QPalette().color(QPalette::WindowText)
                                                   : FromColourInteger(colour));
        label->setPalette(palette);
    }
}

void TMainForm::bbtnToggleClick() {
    Guarded(this, [this] { jukebox_.Songs().ToggleLists(); });
    ApplySettings();
}

void TMainForm::btnOpenPlaylistClick() {
    const QString preset = PathText(jukebox_.Options().LastPlaylistOpened);
    const std::optional<QString> chosen = dialogs_.openPlaylist(this, preset);
    if (!chosen) {
        return;
    }
    Command([&] { jukebox_.Songs().OpenPlaylist(EnterFolderOf(*chosen)); });
    RenderQueueCommands();
}

void TMainForm::btnSavePlaylistClick() {
    const std::optional<QString> chosen = dialogs_.savePlaylist(this);
    if (!chosen) {
        return;
    }
    Guarded(this, [&] { jukebox_.Songs().SavePlaylist(PathBytes(*chosen)); });
}

void TMainForm::mNewPlaylistClick() {
    Command([this] { jukebox_.Songs().NewPlaylist(); });
    lblAvailSongs_->clear();
}

void TMainForm::btnOpenFileClick() {
    const QStringList chosen = dialogs_.addFiles(this);
    if (chosen.isEmpty()) {
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(chosen.size()));
    for (const QString& path : chosen) {
        paths.push_back(PathBytes(path));
    }
    Command([&] { jukebox_.Songs().AddFiles(paths); });
    RenderQueueCommands();
}

void TMainForm::btnAddDirClick() {
    // On top each time it is shown: the end of a song lets hidden windows go back to normal.
    if (!addDirForm_->isVisible()) {
        addDirForm_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    addDirForm_->show();
    addDirForm_->raise();
    addDirForm_->activateWindow();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    ExitProgram();
    event->accept();
}

void TMainForm::ExitProgram() {
    if (exiting_) {
        return;
    }
    exiting_ = true;
    // An unwritable recent playlist is reported, but the host still gets to leave.
    Guarded(this, [this] { jukebox_.SaveRecentPlaylist(); });
    Guarded(this, [this] { jukebox_.Volume().Exit(); });
    for (QTimer* timer : findChildren<QTimer*>()) {
        timer->stop();
    }
    progress_.hide();
    QCoreApplication::exit(0);
}

} // namespace zephorn
