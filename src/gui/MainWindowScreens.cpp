// The main window's start screen, about box and launchers, the playlist as a web page, and the
// genre filter: each window made once, its menu item or button connected, and what the core does
// reported.
#include "base/TextCodec.h"
#include "core/desktop/HtmlExport.h"
#include "core/desktop/Launchers.h"
#include "core/desktop/ProductInfo.h"
#include "core/jukebox/StartScreen.h"
#include "core/library/GenreFilter.h"
#include "gui/AboutDialog.h"
#include "gui/ErrorReport.h"
#include "gui/GenreDialog.h"
#include "gui/MainWindow.h"
#include "gui/QtDesktop.h"
#include "gui/StartScreen.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace zephorn {

namespace {

// Runs `work` once, right after `window` is first shown.
class AtFirstShow : public QObject {
public:
    // Parented to the window, so the filter is deleted with the window.
    AtFirstShow(QWidget* window, std::function<void()> work)
        : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

protected:
    // Passing watched as the timer's context drops the work if the window is destroyed first.
    // std::exchange empties work_, so later Show events do nothing. The event is never consumed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && work_) {
            // Once the window system has the window: what is shown now comes up over it.
            QTimer::singleShot(0, watched, std::exchange(work_, nullptr));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> work_;
};

// Finds the menu item by object name, and Q_ASSERT checks it only in debug builds. Each item
// connected through this is enabled as it is connected.
QAction* MenuItem(QWidget* window, const char* name) {
    auto* action = window->findChild<QAction*>(QString::fromUtf8(name));
    Q_ASSERT(action);
    action->setEnabled(true);
    return action;
}

// The help page, where the build puts it beside the program or the install under share/.
std::vector<std::string> HelpPages() {
    return HelpPagePlaces(PathBytes(QCoreApplication::applicationDirPath()));
}

} // namespace

// Returns nullopt when the dialog is cancelled or no file is selected. The default suffix is added
// only when the typed name has none.
std::optional<QString> AskHtmlPlaylistPath(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Select a location to save the HTML Playlist"),
                       QDir::homePath(),
                       QStringLiteral("HTML Files (*.html);;HTM Files (*.htm);;Plain Text (*.txt);;"
                                      "MS Word Document (*.doc);;All Files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
    dialog.setDefaultSuffix(QStringLiteral("html"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

// desktop_ must point at a desktop before the launchers and the exports use it, so it is set
// before the connections.
void MainWindow::ConnectScreens() {
    ownDesktop_ = std::make_unique<QtDesktop>();
    desktop_ = ownDesktop_.get();
    ConnectStartScreen();
    ConnectLaunchers();
    ConnectGenreFilter();
}

void MainWindow::ConnectStartScreen() {
    startScreen_ = new StartScreen(jukebox_, this);
    connect(startScreen_, &StartScreen::newPlaylistChosen, this,
            &MainWindow::onNewPlaylistTriggered);
    connect(startScreen_, &StartScreen::openPlaylistChosen, this,
            &MainWindow::onOpenPlaylistClicked);
    connect(startScreen_, &StartScreen::addFilesChosen, this, &MainWindow::onOpenFileClicked);
    connect(startScreen_, &StartScreen::openDirectoryChosen, this,
            &MainWindow::onAddDirectoryClicked);
    connect(startScreen_, &StartScreen::openRecentChosen, this, &MainWindow::onOpenRecentChosen);
    // When the start screen closes, the main window comes forward, unless the program is exiting.
    connect(startScreen_, &StartScreen::hidden, this, [this] {
        if (!exiting_) {
            show();
            raise();
            activateWindow();
        }
    });
    connect(MenuItem(this, "Open1"), &QAction::triggered, this, &MainWindow::ShowStartScreen);
    // Decided once, at the first show of the main window, from whether the start screen was seen,
    // whether a playlist was given and the options. Marking it seen makes later decisions take
    // that into account.
    new AtFirstShow(this, [this] {
        if (ShowStartScreenAtStart(startScreen_->Seen(), jukebox_.PlaylistArgument().Given(),
                                   jukebox_.Options())) {
            ShowStartScreen();
            startScreen_->MarkSeen();
        }
    });
}

void MainWindow::ShowStartScreen() {
    startScreen_->ShowOnTop();
}

void MainWindow::onOpenRecentChosen() {
    Command([this] { OpenRecentPlaylist(jukebox_); });
    RenderQueueCommands();
}

void MainWindow::ConnectLaunchers() {
    const std::string_view address = HomePageAddress();
    // With no home page address, the about box gets a fixed help title instead.
    aboutDialog_ = new AboutDialog(
        jukebox_.Options(),
        address.empty() ? QStringLiteral("Zephorn Help")
                        : QString::fromUtf8(address.data(), qsizetype(address.size())),
        this);
    connect(aboutDialog_, &AboutDialog::websiteClicked, this, [this, address] {
        Guarded(aboutDialog_, [&] {
            OpenHomePage(*desktop_, address, jukebox_.Files().homePageShortcut, HelpPages());
        });
    });
    connect(MenuItem(this, "mAboutZephorn"), &QAction::triggered, aboutDialog_,
            &AboutDialog::ShowOnTop);
    connect(MenuItem(this, "mZephornHelp"), &QAction::triggered, this,
            [this] { Guarded(this, [this] { OpenHelp(*desktop_, HelpPages()); }); });
    QAction* mixer = MenuItem(this, "mMixer");
    mixer->setText(QStringLiteral("Show Sound &Mixer"));
    connect(mixer, &QAction::triggered, this,
            [this] { Guarded(this, [this] { ShowMixer(*desktop_); }); });

    connect(MenuItem(this, "GenerateHTMLPlaylist1"), &QAction::triggered, this,
            &MainWindow::onExportHtmlTriggered);
    // The button starts hidden; its click runs the same export as the menu item.
    auto* exportButton = new QPushButton(QStringLiteral("HTML Playlist"), centralWidget());
    exportButton->setObjectName(QStringLiteral("btnHTMLPlaylist"));
    exportButton->setAccessibleName(QStringLiteral("HTML Playlist"));
    exportButton->setAccessibleDescription(
        QStringLiteral("Writes the playlist as a web page and opens it..."));
    exportButton->hide();
    connect(exportButton, &QPushButton::clicked, this, &MainWindow::onExportHtmlTriggered);
}

void MainWindow::onExportHtmlTriggered() {
    // Cancelling the save dialog ends the export without touching the playlist.
    const std::optional<QString> chosen = dialogs_.saveHtmlPlaylist(this);
    if (!chosen) {
        return;
    }
    Guarded(this, [&] {
        ExportHtmlPlaylist(jukebox_.Songs(), PathBytes(*chosen), *desktop_, jukebox_.Log());
    });
}

void MainWindow::ConnectGenreFilter() {
    genreDialog_ = new GenreDialog(jukebox_.Songs(), progress_, jukebox_.Log(), this);
    connect(genreDialog_, &GenreDialog::filterApplied, this, [this] {
        RenderTransport();
        RenderQueueCommands();
    });
    // Beside the buttons that fill the song list, which the filter narrows. Unticked at start:
    // the first click opens the dialog.
    filterCheck_ = new QCheckBox(QStringLiteral("Filter"));
    filterCheck_->setObjectName(QStringLiteral("chkFilter"));
    filterCheck_->setToolTip(QStringLiteral(
        "Lists only the songs of the genres you choose. Untick to list them all..."));
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("tbFiles"))) {
        bar->addSeparator();
        bar->addWidget(filterCheck_);
    }
    connect(filterCheck_, &QCheckBox::clicked, this, &MainWindow::onFilterClicked);
    // The entry is added after ConnectHover's loop, so the check box sets its own mouse tracking
    // and event filter below. Its sentence is its tooltip.
    hover_[filterCheck_] = {filterCheck_->toolTip(), {}, {}};
    filterCheck_->setMouseTracking(true);
    filterCheck_->installEventFilter(this);
}

// Ticking opens the genre dialog, which applies the filter itself. Unticking removes the filter
// and refreshes the queue commands.
void MainWindow::onFilterClicked(bool ticked) {
    if (ticked) {
        genreDialog_->ShowDialog();
        return;
    }
    Command([this] { RemoveGenreFilter(jukebox_.Songs(), progress_); });
    RenderQueueCommands();
}

} // namespace zephorn
