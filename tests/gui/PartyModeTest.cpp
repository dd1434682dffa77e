// Party mode from the main window: the Tools menu item starts the guests' server, the window
// shows its address and a QR code that a reader decodes to that address, and switching it off
// closes the port.
#include "core/party/PartyLock.h"
#include "core/party/PartySettings.h"
#include "core/playback/FakeMedia.h"
#include "core/settings/PasswordHash.h"
#include "gui/AddFolderDialog.h"
#include "gui/ErrorReport.h"
#include "gui/LogoArea.h"
#include "gui/MainWindow.h"
#include "gui/PasswordWindow.h"
#include "gui/QrCodeView.h"
#include "gui/WallView.h"
#include "support/DrawnText.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

// Bound for every wait here, which also covers network replies and the zbarimg run.
constexpr int kTimeoutMs = 10'000;

// Listens on port 0 so the system picks a free port, reads it back and frees it when probe goes
// out of scope, so the window can listen there; if listen fails, serverPort() returns 0.
int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// What zbarimg reads in the picture: the raw text of each code, one a line.
QString DecodeQr(const QImage& picture, const std::string& folder) {
    // Saved as PNG beside the case's other files; each call overwrites the last picture.
    const QString file = QString::fromStdString(folder + "/code.png");
    if (!picture.save(file)) {
        // Failures come back as text in parentheses that no address equals, so the QCOMPARE
        // against the address fails and shows why.
        return QStringLiteral("(not saved)");
    }
    QProcess zbar;
    // With --raw and -q, standard output holds only the decoded text.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    if (!zbar.waitForFinished(kTimeoutMs)) {
        return QStringLiteral("(zbarimg did not finish)");
    }
    // trimmed() drops the newline that ends zbarimg's line.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// Returns the HTTP status of a GET to url, or 0 when no reply arrives within the timeout or the
// reply carries no status.
int StatusOf(const QString& url) {
    QNetworkAccessManager client;
    QNetworkReply* reply = client.get(QNetworkRequest(QUrl(url)));
    QDeadlineTimer deadline(kTimeoutMs);
    // qWait keeps the event loop running, which the reply needs to make progress; it polls every
    // 10 ms up to the deadline.
    while (!reply->isFinished() && !deadline.hasExpired()) {
        QTest::qWait(10);
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The reply is deleted here, before client goes out of scope.
    delete reply;
    return status;
}

} // namespace

// Each case builds its own window; init gives every case a new folder, new media and an empty
// error list.
class PartyModeTest : public QObject {
    Q_OBJECT

private:
    // Holds party.ini, the playlist, the songs and what the window writes, such as recent.m3u.
    std::unique_ptr<TempFolder> dir;
    std::unique_ptr<FakeMedia> media;
    // Filled by the error reporter set in init; several cases check it is empty after party mode
    // starts.
    QStringList reported;

    // A window with six songs loaded, three of them queued (the first playing), party mode on.
    std::unique_ptr<MainWindow> PartyWindow(int* opened, int* added,
                                            const std::string& password = {},
                                            const std::string& firstTitle = {}) {
        // A free port is written to party.ini before the window is built, so the window's server
        // starts on it.
        PartySettings options;
        options.port = FreePort();
        options.Write(*dir / "party.ini");
        std::string text;
        // Six tagged files, Title 0 to Title 5 by Artist 0 to Artist 5, unless firstTitle replaces
        // the first title; their paths, one per CR LF line, make party.m3u.
        for (int i = 0; i < 6; ++i) {
            const std::string path = *dir / ("song" + std::to_string(i) + ".mp3");
            const std::string title =
                i == 0 && !firstTitle.empty() ? firstTitle : "Title " + std::to_string(i);
            WriteSong(path, Id3v1(title, "Artist " + std::to_string(i)));
            text += path + "\r\n";
        }
        WriteBytes(*dir / "party.m3u", text);
        auto window = std::make_unique<MainWindow>(ProgramFiles::In(dir->Path() + "/"),
                                                   std::string(), *media);
        FileDialogs dialogs;
        // Only the first call, made below to load the playlist, returns party.m3u; later calls
        // only count, so opened tells how many times the window reached this dialog.
        dialogs.openPlaylist = [this, opened](QWidget*, const QString&) -> std::optional<QString> {
            if (++*opened == 1) {
                return QString::fromStdString(*dir / "party.m3u");
            }
            return std::nullopt;
        };
        // Counts each call and chooses no files.
        dialogs.addFiles = [added](QWidget*) {
            ++*added;
            return QStringList();
        };
        window->SetFileDialogs(dialogs);
        window->show();
        // Loads the six songs through the first openPlaylist call, leaving opened at 1.
        Find<QAction>(window.get(), "mOpenPlaylist")->trigger();
        Jukebox& core = window->Core();
        Settings& settings = core.Options();
        settings.AllowQueueModification = true;
        settings.AllowQueueDeleting = false; // the lock lets the queue's delete pass only if set
        settings.AllowQueueShuffle = true;
        settings.AllowPlaylistDeleting = true;
        // With an empty password the hash stays empty, the case withoutAPasswordTheHostIsTold
        // relies on.
        settings.PasswordHash = password.empty() ? std::string() : HashPassword(password);
        // Queues the songs at indexes 0, 1 and 2 of the by-name list, three in all.
        for (int i = 0; i < 3; ++i) {
            core.Songs().SongsByName().SetItemIndex(i);
            core.Queue().QueueSelectedSong();
        }
        // Party mode goes on after the settings and the queue are in place; the cases then expect
        // the lock marked.
        Find<QAction>(window.get(), "mPartyMode")->trigger();
        return window;
    }

    // Types the password into the password window and waits for the second after a match.
    void Unlock(MainWindow& window, const QString& password) {
        // Precondition: the lock is marked, so this trigger asks for the password; on an unmarked
        // lock the trigger would lock instead and the wait for the password window would fail.
        Find<QAction>(&window, "mPartyLock")->trigger();
        auto* entry = Find<QLineEdit>(&window.Password(), "edPassword");
        QTRY_VERIFY_WITH_TIMEOUT(window.Password().isVisible(), kTimeoutMs);
        // Without a password set, the empty entry matches at once.
        QCOMPARE(Find<QLabel>(&window.Password(), "lblResult")->text(),
                 password.isEmpty()
                     ? QStringLiteral("Password Correct. Party controls unlocked!")
                     : QStringLiteral("Please enter Password to unlock the party's controls."));
        // keyClicks sends the letters straight to the entry; an empty password types nothing.
        QTest::keyClicks(entry, password);
        // The password window hides once the second after the match has passed.
        QTRY_VERIFY_WITH_TIMEOUT(!window.Password().isVisible(), kTimeoutMs);
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        reported.clear();
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
    }
    void cleanup() { SetErrorReporter(nullptr); }

    // One case runs the whole course: start, the address and code shown, the guests' page
    // answering, switching off refused while locked, the port closed, then a restart with a new
    // token.
    void theMenuItemStartsAndStopsTheGuestsPage() {
        PartySettings options;
        options.port = FreePort();
        options.Write(*dir / "party.ini");
        // Built directly rather than through PartyWindow: no playlist loaded and no password set.
        MainWindow window(ProgramFiles::In(dir->Path() + "/"), {}, *media);
        window.show(); // at the window's own design size

        QVERIFY(QTest::qWaitForWindowExposed(&window, kTimeoutMs));

        auto* partyMode = Find<QAction>(&window, "mPartyMode");
        auto* panel = Find<QDockWidget>(&window, "dockParty");
        auto* address = Find<QLabel>(&window, "lblPartyAddress");
        auto* code = Find<QrCodeView>(&window, "imPartyCode");
        QVERIFY(!partyMode->isChecked());
        QVERIFY(!panel->isVisible());

        partyMode->trigger();
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
        QVERIFY(partyMode->isChecked());
        const QRegularExpression form(
            QStringLiteral("^http://([0-9.]+):%1/\\?t=([0-9a-f]{32})$").arg(options.port));
        const QRegularExpressionMatch match = form.match(address->text());
        QVERIFY2(match.hasMatch(), qPrintable(address->text()));
        const QString token = match.captured(2);

        // What the window shows holds after the next ticks and a resize.
        for (int pass = 0; pass < 2; ++pass) {
            QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), kTimeoutMs);
            QVERIFY(address->isVisible());
            QVERIFY(address->text().endsWith(token));
            // Big enough to scan across a room: at least 200 pixels, 3 pixels a module.
            QVERIFY2(std::min(code->width(), code->height()) >= 200,
                     qPrintable(QStringLiteral("%1x%2").arg(code->width()).arg(code->height())));
            // Integer pixels per module: a 200-pixel code over 67 modules gives 2 and fails, over
            // 66 it gives 3 and passes.
            QVERIFY(std::min(code->width(), code->height()) / code->ModulesWithQuietZone() >= 3);
            // Grabs the widget's picture and decodes it: the code must carry exactly the address
            // the label shows.
            QCOMPARE(DecodeQr(code->grab().toImage(), dir->Path()), address->text());
            // The panel takes its room beside the controls, not over them.
            QWidget* central = window.centralWidget();
            for (const char* name : {"LBQueue", "lbArtist", "zxLogo", "pbVolume"}) {
                auto* control = Find<QWidget>(&window, name);
                QVERIFY2(central->rect().contains(control->geometry()), name);
            }
            // The dock and the central widget share the main window's coordinates, so an overlap
            // would mean the panel covers controls.
            QVERIFY(!panel->geometry().intersects(central->geometry()));
            // ... and no two of the bottom controls run into each other.
            const std::vector<const char*> bottom = {"bbtnRandom5", "bbtnOptions", "bbtnExit",
                                                     "lblVolume",   "pbVolume",    "edSearch"};
            // Every pair of the six controls once, 15 pairs in all.
            for (std::size_t a = 0; a < bottom.size(); ++a) {
                for (std::size_t b = a + 1; b < bottom.size(); ++b) {
                    QVERIFY2(!Find<QWidget>(&window, bottom[a])
                                  ->geometry()
                                  .intersects(Find<QWidget>(&window, bottom[b])->geometry()),
                             qPrintable(QStringLiteral("%1 and %2")
                                            .arg(QString::fromLatin1(bottom[a]),
                                                 QString::fromLatin1(bottom[b]))));
                }
            }
            QTest::qWait(300);
            window.resize(window.width() + 100, window.height() + 60);
        }
        // The page answers 200 with the token and 403 without it.
        QCOMPARE(StatusOf(QStringLiteral("http://127.0.0.1:%1/?t=%2").arg(options.port).arg(token)),
                 200);
        QCOMPARE(StatusOf(QStringLiteral("http://127.0.0.1:%1/").arg(options.port)), 403);

        // Party mode is switched off only with the lock open.
        partyMode->trigger();
        // Party mode starts with the lock marked, so switching it off is refused and the item
        // stays checked.
        QVERIFY(partyMode->isChecked());
        // No password is set here, so the empty entry opens the lock.
        Unlock(window, QString());
        partyMode->trigger();
        QVERIFY(!partyMode->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), kTimeoutMs);
        QTcpSocket late;
        // Once the port is closed, a connection attempt ends unconnected with a refused error.
        late.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(options.port));
        QTRY_VERIFY_WITH_TIMEOUT(late.state() == QAbstractSocket::UnconnectedState, kTimeoutMs);
        QCOMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);

        // A second start makes a new token: the old address no longer opens the page.
        partyMode->trigger();
        // Turning party mode on again gives a new token, so the old URL gets 403 and the code
        // follows the new address.
        QVERIFY(!address->text().endsWith(token));
        QCOMPARE(StatusOf(QStringLiteral("http://127.0.0.1:%1/?t=%2").arg(options.port).arg(token)),
                 403);
        QCOMPARE(DecodeQr(code->grab().toImage(), dir->Path()), address->text());
    }

    // Nine commands that could end or change the party are tried on two passes while locked, each
    // must leave its effect undone and show the refusal; once the password is typed, all nine must
    // work.
    void theHostsLockRefusesWhatEndsThePartyUntilThePassword() {
        int opened = 0;
        int added = 0;
        auto window = PartyWindow(&opened, &added, "party");
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
        Jukebox& core = window->Core();
        auto* message = window->Logo().MessageLabel();
        auto* lockItem = Find<QAction>(window.get(), "mPartyLock");
        auto* lockText = Find<QLabel>(window.get(), "lblPartyLock");
        auto* partyMode = Find<QAction>(window.get(), "mPartyMode");
        auto* queueView = Find<QListView>(window.get(), "LBQueue");
        auto* songView = Find<QListView>(window.get(), "LBFilename");
        // The refusal text the logo's message label must show.
        const QString refused = QString::fromLatin1(PartyLock::kRefused.data());
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
        QCOMPARE(core.Songs().QueueList().Count(), 3);
        // The options, where the password is changed, are locked with the party.
        QVERIFY(Find<QAction>(window.get(), "mLock")->isChecked());

        // One guarded command: act tries it, done reports whether it took effect.
        struct Row {
            const char* name;
            std::function<void()> act;
            std::function<bool()> done; // whether the command took effect
        };
        const int songsBefore = core.Songs().SongsByName().Count();
        // Set inside the act just before the delete, so done compares with the count at that
        // moment.
        int queueBefore = 0;
        // Order matters: opened counts the playlist dialog, so with the lock open Open Playlist
        // makes it 2 and the button 3; New Playlist empties the list, so the song-list delete
        // comes first; Party Mode off comes last, since with it off the lock item is disabled.
        const std::vector<Row> rows = {
            {"Delete with Shift and Ctrl in the queue",
             [&] {
                 queueBefore = core.Songs().QueueList().Count();
                 core.Songs().QueueList().SetItemIndex(2);
                 QTest::keyClick(queueView, Qt::Key_Delete,
                                 Qt::ShiftModifier | Qt::ControlModifier);
             },
             [&] { return core.Songs().QueueList().Count() == queueBefore - 1; }},
            {"Delete in the song list",
             [&] {
                 core.Songs().SongsByName().SetItemIndex(5);
                 QTest::keyClick(songView, Qt::Key_Delete);
             },
             [&] { return core.Songs().SongsByName().Count() == songsBefore - 1; }},
            {"Stop",
             [&] {
                 auto* stop = Find<QPushButton>(window.get(), "bbtnStop");
                 WaitUntil([stop] { return stop->isEnabled(); }); // from the next tick on
                 stop->click();
             },
             [&] { return media->State() == MediaControl::PlayState::Stopped; }},
            {"Open Playlist", [&] { Find<QAction>(window.get(), "mOpenPlaylist")->trigger(); },
             [&] { return opened == 2; }},
            {"Open Playlist button",
             [&] { Find<QPushButton>(window.get(), "btnOpenPlaylist")->click(); },
             [&] { return opened == 3; }},
            {"Add Files", [&] { Find<QAction>(window.get(), "mAddFiles")->trigger(); },
             [&] { return added == 1; }},
            {"Add Directory", [&] { Find<QPushButton>(window.get(), "btnAddDir")->click(); },
             [&] { return window->FolderDialog().isVisible(); }},
            {"New Playlist", [&] { Find<QAction>(window.get(), "mNewPlaylist")->trigger(); },
             [&] { return core.Songs().SongsByName().Count() == 0; }},
            {"Party Mode off", [&] { partyMode->trigger(); },
             [&] { return !partyMode->isChecked(); }},
        };

        // Checks the item's mark, that it stays enabled, and the panel's text in one step.
        const auto checkLocked = [&](bool locked) {
            QCOMPARE(lockItem->isChecked(), locked);
            QVERIFY(lockItem->isEnabled());
            QCOMPARE(lockText->text(),
                     locked ? QStringLiteral(
                                  "Controls locked: Exit, Stop and loading need the password.")
                            : QStringLiteral("Controls unlocked: lock them from the Tools menu."));
        };
        checkLocked(true);
        for (int pass = 0; pass < 2; ++pass) {
            for (const Row& row : rows) {
                // Cleared so a refusal left by the previous row cannot pass for this one.
                message->clear();
                row.act();
                QVERIFY2(!row.done(), row.name);
                QVERIFY2(message->text() == refused,
                         qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(row.name),
                                                                 message->text())));
            }
            // Exit and closing the window are refused too, and nothing is written.
            QVERIFY(!window->close());
            // close() returned false above because the close was refused; the window stays and
            // recent.m3u stays unwritten.
            QVERIFY(window->isVisible());
            QVERIFY(!QFile::exists(QString::fromStdString(*dir / "recent.m3u")));
            // Browsing and queueing stay open.
            if (!songView->isVisible()) {
                // Shows the song list if the toggle had the queue in view.
                Find<QPushButton>(window.get(), "bbtnToggle")->click();
            }
            QVERIFY(songView->isVisible());
            // Index 3 on the first pass and 4 on the second, songs not yet queued; the
            // double-click queues one, so the queue grows from 3 to 4, then from 4 to 5, while
            // playback goes on.
            const QModelIndex song = songView->model()->index(3 + pass, 0);
            QTest::mouseClick(songView->viewport(), Qt::LeftButton, {},
                              songView->visualRect(song).center());
            QTest::mouseDClick(songView->viewport(), Qt::LeftButton, {},
                               songView->visualRect(song).center());
            QTRY_COMPARE_WITH_TIMEOUT(core.Songs().QueueList().Count(), 4 + pass, kTimeoutMs);
            QCOMPARE(media->State(), MediaControl::PlayState::Playing);
            // The lock still holds after the next tick and a resize.
            QTest::qWait(300);
            window->resize(window->width() + 40, window->height() + 30);
            checkLocked(true);
            if (pass == 0) {
                // A wrong password opens nothing.
                Find<QAction>(window.get(), "mPartyLock")->trigger();
                QTest::keyClicks(Find<QLineEdit>(&window->Password(), "edPassword"),
                                 QStringLiteral("PARTI"));
                // PARTI never matches; after 1300 ms, past the second a match would take, the
                // window still shows.
                QTest::qWait(1300);
                QVERIFY(window->Password().isVisible());
                window->Password().hide();
                checkLocked(true);
                // The right one opens the lock; the host may lock it again from the menu.
                Unlock(*window, QStringLiteral("PARTY"));
                checkLocked(false);
                // With the lock open, the item locks it again for the second pass.
                lockItem->trigger();
            }
        }

        // With the password, every command runs, in turn.
        Unlock(*window, QStringLiteral("PARTY"));
        checkLocked(false);
        // Runs the rows in order with the lock open; each must now take effect and show no
        // refusal.
        for (const Row& row : rows) {
            message->clear();
            row.act();
            QVERIFY2(row.done(), row.name);
            QVERIFY2(message->text() != refused, row.name);
        }
        // The Add Directory row left the folder dialog showing; it is hidden before the window
        // closes.
        window->FolderDialog().hide();
        QVERIFY(!lockItem->isEnabled()); // outside party mode there is nothing to lock
        // Unlocked and out of party mode, the close goes through and the window writes recent.m3u.
        QVERIFY(window->close());
        QVERIFY(QFile::exists(QString::fromStdString(*dir / "recent.m3u")));
    }

    // With AllowQueueDeleting set, both the queue's delete button and its Delete key remove songs
    // while the lock stays marked.
    void theHostsSettingsLetTheQueuesDeleteThroughTheLock() {
        int opened = 0;
        int added = 0;
        auto window = PartyWindow(&opened, &added);
        Jukebox& core = window->Core();
        core.Options().AllowQueueDeleting = true;
        core.Songs().QueueList().SetItemIndex(2);
        auto* deleteButton = Find<QPushButton>(window.get(), "bbtnDelete");
        QTRY_VERIFY_WITH_TIMEOUT(deleteButton->isEnabled(), kTimeoutMs); // at the next refresh
        deleteButton->click();
        // Index 2 removed, three become two; then index 1, two become one.
        QCOMPARE(core.Songs().QueueList().Count(), 2);
        core.Songs().QueueList().SetItemIndex(1);
        QTest::keyClick(Find<QListView>(window.get(), "LBQueue"), Qt::Key_Delete);
        QCOMPARE(core.Songs().QueueList().Count(), 1);
        QVERIFY(Find<QAction>(window.get(), "mPartyLock")->isChecked());
    }

    // Without a password the panel appends a warning and the logo says anyone can unlock, yet the
    // lock holds until someone triggers it.
    void withoutAPasswordTheHostIsTold() {
        int opened = 0;
        int added = 0;
        auto window = PartyWindow(&opened, &added);
        QVERIFY(window->Core().Options().PasswordHash.empty());
        const QString warning = QStringLiteral(
            " No password is set: anyone can unlock the controls. Set one in Options, then lock "
            "them again from the Tools menu.");
        auto* lockText = Find<QLabel>(window.get(), "lblPartyLock");
        QCOMPARE(lockText->text(),
                 QStringLiteral("Controls locked: Exit, Stop and loading need the password.") +
                     warning);
        QVERIFY(lockText->isVisible());
        QCOMPARE(window->Logo().MessageLabel()->text(),
                 QStringLiteral("No password is set: anyone can unlock the party's controls."));
        // Still locked: an accidental Stop does not end the party.
        Find<QPushButton>(window.get(), "bbtnStop")->click();
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
        // Anyone unlocks them, and the panel says so.
        Find<QAction>(window.get(), "mPartyLock")->trigger();
        // With no password the empty entry matches at once; the text changes only after the
        // password window's second, hence the polling wait.
        QTRY_COMPARE_WITH_TIMEOUT(
            lockText->text(),
            QStringLiteral("Controls unlocked: lock them from the Tools menu.") + warning,
            kTimeoutMs);
        Find<QAction>(window.get(), "mPartyLock")->trigger(); // locks again
        QCOMPARE(lockText->text(),
                 QStringLiteral("Controls locked: Exit, Stop and loading need the password.") +
                     warning);
        // Once a password is set, the panel says what is locked.
        window->Core().Options().PasswordHash = HashPassword("party");
        Find<QAction>(window.get(), "mPartyLock")->trigger(); // asks, as it is locked
        window->Password().hide();
        QCOMPARE(lockText->text(),
                 QStringLiteral("Controls locked: Exit, Stop and loading need the password."));
    }

    // The wall view: full screen, dark, a code for the same address, texts fitted in large type;
    // it follows queue changes and track ends, fits a small window, and Esc closes it.
    void theWallViewShowsThePartyInLargeTypeAndEscLeavesIt() {
        int opened = 0;
        int added = 0;
        // The longest title a tag holds, which the large type cannot show whole.
        const std::string longTitle = "An Unusually Long Song Title X";
        auto window = PartyWindow(&opened, &added, "party", longTitle);
        // Duration 200 and position 20 give the wall a time left and a progress to show.
        media->SetDuration(200);
        media->SetPosition(20);
        Jukebox& core = window->Core();
        auto* item = Find<QAction>(window.get(), "mWallView");
        QVERIFY(item->isEnabled());
        item->trigger();
        auto* wall = Find<WallView>(window.get(), "frmWall");
        QTRY_VERIFY_WITH_TIMEOUT(wall->isVisible(), kTimeoutMs);
        QVERIFY(wall->isFullScreen());
        // Covers exactly the screen the main window is on.
        QCOMPARE(wall->geometry(), window->screen()->geometry());
        // QColor lightness runs from 0 to 255, so under 40 is near black.
        QVERIFY(wall->palette().color(QPalette::Window).lightness() < 40); // dark
        const QString address = Find<QLabel>(window.get(), "lblPartyAddress")->text();
        QCOMPARE(DecodeQr(Find<QrCodeView>(wall, "imWallCode")->grab().toImage(), dir->Path()),
                 address);

        auto* title = Find<FittedLabel>(wall, "lblWallTitle");
        auto* artist = Find<FittedLabel>(wall, "lblWallArtist");
        auto* timeLeft = Find<QLabel>(wall, "lblWallTimeLeft");
        auto* bar = Find<QProgressBar>(wall, "pbWallProgress");
        auto* addressText = Find<FittedLabel>(wall, "lblWallAddress");
        auto* announcement = Find<FittedLabel>(wall, "lblWallAnnouncement");
        // What the wall shows is what the jukebox holds now, each text within its space: a name
        // too long is cut with "…", the address never is.
        const auto checkShows = [&](const QString& playingTitle, const QString& playingArtist) {
            // The wall refreshes on a tick, so the first comparison polls.
            QTRY_COMPARE_WITH_TIMEOUT(title->WholeText(), playingTitle, kTimeoutMs);
            QCOMPARE(artist->WholeText(), playingArtist);
            QTRY_COMPARE_WITH_TIMEOUT(timeLeft->text(),
                                      QStringLiteral("%1 left").arg(
                                          QString::fromStdString(core.Playback().View().remaining)),
                                      kTimeoutMs);
            QVERIFY(bar->value() >= 0 && bar->value() <= 1000);
            const SongList& queue = core.Songs().QueueList();
            // Next i shows queue entry i, since entry 0 is the song playing; past the queue's end
            // it must be empty. With three queued, Next1 and Next2 show entries 1 and 2 and the
            // rest nothing.
            for (int i = 1; i <= WallView::kUpNext; ++i) {
                auto* next =
                    Find<FittedLabel>(wall, qPrintable(QStringLiteral("lblWallNext%1").arg(i)));
                const QString expected = i < queue.Count()
                                             ? QStringLiteral("%1.  %2").arg(i).arg(
                                                   QString::fromStdString(queue.Strings(i)))
                                             : QString();
                QCOMPARE(next->WholeText(), expected);
                QVERIFY2(CutOff(next).isEmpty(), qPrintable(CutOff(next)));
            }
            for (FittedLabel* label : {title, artist, announcement}) {
                QVERIFY2(CutOff(label).isEmpty(), qPrintable(CutOff(label)));
                // The announcement breaks between words onto a second line.
                const QString shown =
                    QString(label->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
                // The announcement may take up to kWrappedLines lines; every other label must stay
                // on one.
                QVERIFY(label->text().count(QLatin1Char('\n')) <
                        (label == announcement ? FittedLabel::kWrappedLines : 1));
                // A shortened text ends in the ellipsis, U+2026, and all before it is the start of
                // the whole text, so a shown "An Unusually Long…" would pass for the long title.
                if (shown != label->WholeText()) {
                    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
                    QVERIFY(label->WholeText().startsWith(shown.chopped(1)));
                }
            }
            for (const char* name : {"lblWallTimeLeft", "lblWallUpNext", "lblWallScan"}) {
                auto* label = Find<QLabel>(wall, name);
                QVERIFY2(CutOff(label).isEmpty(), qPrintable(CutOff(label)));
            }
            // Everything is on the screen, and nothing runs into anything else.
            QList<QRect> places;
            // Each label's rectangle is mapped into the wall's coordinates and compared with every
            // rectangle collected before it, so each pair is checked once.
            for (QLabel* label : wall->findChildren<QLabel*>()) {
                const QRect place(label->mapTo(wall, QPoint()), label->size());
                QVERIFY2(wall->rect().contains(place), qPrintable(label->objectName()));
                for (const QRect& other : places) {
                    QVERIFY2(!other.intersects(place),
                             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                            .arg(label->objectName())
                                            .arg(place.x())
                                            .arg(place.y())
                                            .arg(place.width())
                                            .arg(place.height())
                                            .arg(wall->width())
                                            .arg(wall->height())));
                }
                places << place;
            }
            auto* code = Find<QrCodeView>(wall, "imWallCode");
            QVERIFY(std::min(code->width(), code->height()) >= 200);
            QVERIFY(wall->rect().contains(code->geometry()));
            QCOMPARE(addressText->text(), QStringLiteral("or open %1").arg(address));
            QVERIFY2(CutOff(addressText).isEmpty(), qPrintable(CutOff(addressText)));
            // Large type: readable from across the room.
            const int wide = std::min(wall->height(), wall->width() * 9 / 16); // as on a 16:9 one
            QVERIFY(QFontInfo(title->font()).pixelSize() >= wide / 15);
            QVERIFY(QFontInfo(timeLeft->font()).pixelSize() >= wide / 30);
        };

        // First check, with the long first song playing.
        checkShows(QString::fromStdString(longTitle), QStringLiteral("Artist 0"));

        if (QTest::currentTestFailed()) {

            return;
        }
        QVERIFY(title->text() != title->WholeText()); // the long title is cut, visibly
        QTest::qWait(600);                            // the next tick
        checkShows(QString::fromStdString(longTitle), QStringLiteral("Artist 0"));
        if (QTest::currentTestFailed()) {
            return;
        }
        // The next song, queued by a guest at the window, is announced.
        core.Songs().SongsByName().SetItemIndex(4);
        core.Queue().QueueSelectedSong();
        QTRY_VERIFY2_WITH_TIMEOUT(announcement->WholeText().contains(QStringLiteral("Title 4")),
                                  qPrintable(announcement->WholeText()), kTimeoutMs);
        // Whole, on two lines: a guest reads that the song was added.
        QCOMPARE(QString(announcement->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                 announcement->WholeText());
        // Ends the playing song, so the queue moves on to Title 1, the second song queued.
        media->FinishCurrent();
        checkShows(QStringLiteral("Title 1"), QStringLiteral("Artist 1"));
        if (QTest::currentTestFailed()) {
            return;
        }
        // Title 1 is short enough to show whole.
        QVERIFY2(title->text() == title->WholeText(),
                 qPrintable(QStringLiteral("%1 in %2 of %3 at %4")
                                .arg(title->text())
                                .arg(title->width())
                                .arg(wall->width())
                                .arg(QFontInfo(title->font()).pixelSize())));
        // A smaller screen: the type follows its height, and every text still fits.
        wall->showNormal();
        // Out of full screen so the wall can take 640 by 360; the wait polls until the height is
        // applied.
        wall->resize(640, 360);
        QTRY_COMPARE_WITH_TIMEOUT(wall->height(), 360, kTimeoutMs);
        QTest::qWait(600); // and the next tick
        checkShows(QStringLiteral("Title 1"), QStringLiteral("Artist 1"));
        if (QTest::currentTestFailed()) {
            return;
        }

        // Esc closes the wall and leaves the main window showing.
        QTest::keyClick(wall, Qt::Key_Escape);
        QVERIFY(!wall->isVisible());
        QVERIFY(window->isVisible());
        // Switching party mode off takes the wall's item away.
        Unlock(*window, QStringLiteral("PARTY"));
        Find<QAction>(window.get(), "mPartyMode")->trigger();
        QVERIFY(!item->isEnabled());
    }

    // Another server holds the configured port for the whole case; party mode must start without
    // an error and on a different port.
    void aTakenPortGivesTheNextOne() {
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::Any, 0));
        PartySettings options;
        options.port = squatter.serverPort();
        options.Write(*dir / "party.ini");
        MainWindow window(ProgramFiles::In(dir->Path() + "/"), {}, *media);
        window.show();
        Find<QAction>(&window, "mPartyMode")->trigger();
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
        const QString text = Find<QLabel>(&window, "lblPartyAddress")->text();
        QVERIFY2(!text.contains(QStringLiteral(":%1/").arg(options.port)), qPrintable(text));
    }
};

// Generates main, which runs every private slot as a case; the moc include below is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(PartyModeTest)
#include "PartyModeTest.moc"
