/*
 * The main window. It builds the song list views, labels and File menu, and connects each of them
 * to the Library inside the jukebox core. Open, save, new and exit run through the replaceable
 * file dialogs. Construction starts the log, reads the settings and shows the list view they
 * choose. The command-line playlist loads on the first activation, or just after the first show if
 * no activation comes. Each call into the core runs inside Guarded, and after a load the song
 * count label is refreshed.
 */
#include "shell/MainForm.h"

#include "library/SongListView.h"
#include "shell/ErrorReport.h"
#include "shell/TextCodec.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace zephorn {

namespace {

// Relative lines of a playlist name files beside it: loading one works in its folder.
std::string EnterFolderOf(const QString& playlist) {
    const QFileInfo info(playlist);
    // Changing the working folder makes relative lines in the playlist resolve beside it. The
    // absolute path is taken so it stays valid after the change.
    QDir::setCurrent(info.absolutePath());
    return PathBytes(info.absoluteFilePath());
}

} // namespace

FileDialogs FileDialogs::Standard() {
    FileDialogs dialogs;
    dialogs.openPlaylist = [](QWidget* parent, const QString& preset) -> std::optional<QString> {
        // Without a preset the dialog starts in the home folder; otherwise it starts in the
        // preset's folder.
        QFileDialog dialog(parent,
                           QStringLiteral("Open Playlist - Please select a playlist to open"),
                           preset.isEmpty() ? QDir::homePath() : QFileInfo(preset).absolutePath(),
                           QStringLiteral("M3U Playlist Files (*.m3u);;All Files (*)"));
        // ExistingFile lets the user pick only a file that already exists.
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!preset.isEmpty()) {
            dialog.selectFile(preset);
        }
        // An accepted dialog with no selection is treated like a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().first();
    };
    dialogs.savePlaylist = [](QWidget* parent) -> std::optional<QString> {
        QFileDialog dialog(parent, QStringLiteral("Save Playlist"), QDir::homePath(),
                           QStringLiteral("M3U Playlist Files (*.m3u)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A typed name without a suffix gets ".m3u" added.
        dialog.setDefaultSuffix(QStringLiteral("m3u"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return dialog.selectedFiles().first();
    };
    return dialogs;
}

// Members are built in their declaration order: progress_ comes before jukebox_, so the jukebox
// receives an already constructed progress sink.
TMainForm::TMainForm(ProgramFiles files, std::string commandLinePlaylist, QWidget* parent)
    : QMainWindow(parent), jukebox_(std::move(files), std::move(commandLinePlaylist), progress_),
      dialogs_(FileDialogs::Standard()) {
    setObjectName(QStringLiteral("TMainForm"));
    BuildControls();
    BuildMenu();
    // FormCreate must come after BuildControls, because ApplySettings shows and hides the list
    // views built there.
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildControls() {
    Library& songs = jukebox_.Songs();
    auto* central = new QWidget(this);
    setCentralWidget(central);

    LBFilename_ = new SongListView(songs.LBFilename(), QStringLiteral("LBFilename"), central);
    LBFilename_->setToolTip(
        QStringLiteral("Double-Click a song to add it to the end of the Queue..."));
    lbArtist_ = new SongListView(songs.lbArtist(), QStringLiteral("lbArtist"), central);
    lbArtist_->setToolTip(QStringLiteral(
        "Click to select an Artist. A list of all their songs will appear below..."));
    lbTitle_ = new SongListView(songs.lbTitle(), QStringLiteral("lbTitle"), central);
    lbTitle_->setToolTip(
        QStringLiteral("Double Click on a song to add it to the end of the Queue..."));

    lblSongs_ = new QLabel(QStringLiteral("Songs listed by artist"), central);
    lblSongs_->setObjectName(QStringLiteral("lblSongs"));
    lblAvailableSongs_ = new QLabel(QStringLiteral("Songs:"), central);
    lblAvailableSongs_->setObjectName(QStringLiteral("lblAvailableSongs"));
    lblAvailableSongs_->setToolTip(QStringLiteral("List of available songs to choose from..."));
    lblAvailSongs_ = new QLabel(central);
    lblAvailSongs_->setObjectName(QStringLiteral("lblAvailSongs"));
    lblAvailSongs_->setToolTip(QStringLiteral("Number of songs in the list..."));

    bbtnToggle_ = new QPushButton(QStringLiteral("Toggle Lists"), central);
    bbtnToggle_->setObjectName(QStringLiteral("bbtnToggle"));
    bbtnToggle_->setToolTip(QStringLiteral("Sorts the Songlist by artist or by song..."));
    bbtnExit_ = new QPushButton(QStringLiteral("Exit"), central);
    bbtnExit_->setObjectName(QStringLiteral("bbtnExit"));

    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(lblAvailableSongs_, 0, 0);
    grid->addWidget(lblAvailSongs_, 0, 1);
    grid->addWidget(bbtnToggle_, 0, 2, Qt::AlignRight);
    // LBFilename_ spans rows 1 to 3, the same cells as the artist view, label and title view;
    // ApplySettings makes only one of the two sets visible.
    grid->addWidget(LBFilename_, 1, 0, 3, 3);
    grid->addWidget(lbArtist_, 1, 0, 1, 3);
    grid->addWidget(lblSongs_, 2, 0, 1, 3);
    grid->addWidget(lbTitle_, 3, 0, 1, 3);
    grid->addWidget(bbtnExit_, 4, 2, Qt::AlignRight);
    // Column 1, which holds the count label, takes the spare width, pushing the toggle button to
    // the right edge.
    grid->setColumnStretch(1, 1);

    connect(bbtnToggle_, &QPushButton::clicked, this, &TMainForm::bbtnToggleClick);
    connect(bbtnExit_, &QPushButton::clicked, this, &TMainForm::close);
    // Each view's click goes to its own Library handler: the flat list, the artist choice, or the
    // title list.
    connect(LBFilename_, &SongListView::entryClicked, this,
            [this] { Guarded(this, [this] { jukebox_.Songs().SongListClicked(); }); });
    connect(lbArtist_, &SongListView::entryClicked, this,
            [this] { Guarded(this, [this] { jukebox_.Songs().ShowArtistTitles(); }); });
    connect(lbTitle_, &SongListView::entryClicked, this,
            [this] { Guarded(this, [this] { jukebox_.Songs().TitleListClicked(); }); });

    resize(642, 463);
    setMinimumSize(500, 400);
}

void TMainForm::BuildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mFile"));
    // The handler can be any TMainForm member function; each action is connected to its handler at
    // creation.
    const auto add = [&](const char* caption, const char* name, auto handler) {
        QAction* action = file->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mNewPlaylist_ = add("&New Playlist", "mNewPlaylist", &TMainForm::mNewPlaylistClick);
    file->addSeparator();
    mOpenPlaylist_ = add("Open &Playlist...", "mOpenPlaylist", &TMainForm::btnOpenPlaylistClick);
    mSavePlaylist_ = add("&Save Playlist...", "mSavePlaylist", &TMainForm::btnSavePlaylistClick);
    file->addSeparator();
    mExit_ = add("E&xit", "mExit", &TMainForm::close);
}

void TMainForm::FormCreate() {
    Guarded(this, [this] { jukebox_.StartLog(); });
    Guarded(this, [this] { jukebox_.ReadSettings(); });
    ApplySettings();
    setWindowTitle(QString::fromUtf8(kCaption));
}

bool TMainForm::event(QEvent* event) {
    // Every activation calls FormActivate, but TakeForLoading lets only the first one load
    // anything.
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    } else if (event->type() == QEvent::Show && jukebox_.PlaylistArgument().Given()) {
        // Some window managers never activate a new window; loading then waits for nothing.
        QTimer::singleShot(0, this, &TMainForm::FormActivate);
    }
    return QMainWindow::event(event);
}

void TMainForm::FormActivate() {
    CommandLinePlaylist& argument = jukebox_.PlaylistArgument();
    // This returns when no playlist was given or it was already taken, so later activations do
    // nothing.
    if (!argument.TakeForLoading()) {
        return;
    }
    Guarded(this, [&] {
        // The argument's bytes become text, the window moves into the playlist's folder, and the
        // playlist is loaded from its absolute path.
        jukebox_.Songs().LoadCommandLinePlaylist(EnterFolderOf(PathText(argument.Path())));
    });
    // This runs even when the load failed inside Guarded, so the label shows whatever the list now
    // holds.
    RefreshSongCount();
}

void TMainForm::ApplySettings() {
    // In artist mode the artist and title views and their label are shown; otherwise only the flat
    // file list is shown.
    const bool byArtist = jukebox_.Options().SortByArtist;
    LBFilename_->setVisible(!byArtist);
    lbArtist_->setVisible(byArtist);
    lbTitle_->setVisible(byArtist);
    lblSongs_->setVisible(byArtist);
}

void TMainForm::RefreshSongCount() {
    // The count is always taken from the flat list, even while the artist views are shown.
    lblAvailSongs_->setText(QString::number(jukebox_.Songs().LBFilename().Count()));
}

void TMainForm::bbtnToggleClick() {
    Guarded(this, [this] { jukebox_.Songs().ToggleLists(); });
    // This runs after the toggle so the views follow whatever SortByArtist now holds.
    ApplySettings();
}

void TMainForm::btnOpenPlaylistClick() {
    // The last opened playlist preselects the dialog; when it is empty, the dialog opens at home.
    const QString preset = PathText(jukebox_.Options().LastPlaylistOpened);
    const std::optional<QString> chosen = dialogs_.openPlaylist(this, preset);
    if (!chosen) {
        return;
    }
    Guarded(this, [&] { jukebox_.Songs().OpenPlaylist(EnterFolderOf(*chosen)); });
    RefreshSongCount();
}

void TMainForm::btnSavePlaylistClick() {
    const std::optional<QString> chosen = dialogs_.savePlaylist(this);
    if (!chosen) {
        return;
    }
    // Unlike opening, saving leaves the working folder unchanged.
    Guarded(this, [&] { jukebox_.Songs().SavePlaylist(PathBytes(*chosen)); });
}

void TMainForm::mNewPlaylistClick() {
    Guarded(this, [this] { jukebox_.Songs().NewPlaylist(); });
    // The label is cleared rather than set to zero.
    lblAvailSongs_->clear();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    ExitProgram();
    // The close is accepted even when writing the recent playlist failed.
    event->accept();
}

void TMainForm::ExitProgram() {
    // A close that arrives after exiting has begun returns here, so the recent playlist is written
    // only once.
    if (exiting_) {
        return;
    }
    exiting_ = true;
    // An unwritable recent playlist is reported, but the host still gets to leave.
    Guarded(this, [this] { jukebox_.SaveRecentPlaylist(); });
    progress_.hide();
    // Ending the event loop makes QApplication::exec in main return 0.
    QCoreApplication::exit(0);
}

} // namespace zephorn
