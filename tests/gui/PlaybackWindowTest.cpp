/*
 * Drives MainWindow through Qt Test with a FakeMedia player and a temporary folder that holds six
 * tagged songs, a playlist and an ini file, then checks what the window shows and does. Before
 * each test, init writes those files and installs an error reporter that collects texts into
 * `reported`. It then builds the window, clicks bbtnToggle, shows the window and waits for the six
 * songs to load; cleanup destroys the window before removing the reporter. Timers are never
 * awaited except in the message-timeout test: Tick fires a named QTimer's timeout directly, so
 * each test decides exactly which refresh steps run and in what order. Controls are looked up by
 * object name, and MessageOnScreen reads the logo area to tell a message from the logo.
 */
#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "gui/AddFolderDialog.h"
#include "gui/ErrorReport.h"
#include "gui/LogoArea.h"
#include "gui/MainWindow.h"
#include "support/DrawnText.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

// Records the window flags a window has each time it is shown.
class ShowWatcher : public QObject {
public:
    // Installs itself as an event filter on the watched window; the watcher has no parent, so the
    // test that creates it owns it.
    explicit ShowWatcher(QWidget* window) { window->installEventFilter(this); }
    // One entry per Show event, in order, so size() counts how often the window was shown and
    // last() holds the most recent flags.
    QList<Qt::WindowFlags> flagsWhenShown;

protected:
    // Returns false so the Show event still reaches the window; watching changes nothing about how
    // the window behaves.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Flags are read at the moment of showing, after whatever code showed the window has
            // set them, so a test can check a hint that is dropped again later.
            flagsWhenShown << static_cast<QWidget*>(watched)->windowFlags();
        }
        return false;
    }
};

} // namespace

// The window around the queue and the player: what a guest clicks and what the host sees.
class PlaybackWindowTest : public QObject {
    Q_OBJECT

private:
    // Holds the songs, the playlist and zephorn.ini for one test; init replaces it, so each test
    // starts from freshly written files.
    std::unique_ptr<TempFolder> dir;
    // Passed to MainWindow by reference; because it is declared before mainWindow, it is destroyed
    // after the window even if cleanup did not reset the window first.
    std::unique_ptr<FakeMedia> media;
    std::unique_ptr<MainWindow> mainWindow;
    // Texts given to the error reporter installed in init; cleared at the start of each test so
    // that a test can assert that nothing was reported.
    QStringList reported;

    // Each wrapper looks up the control of that type by object name under the main window.
    QPushButton* Button(const char* name) { return Find<QPushButton>(mainWindow.get(), name); }
    QAction* Action(const char* name) { return Find<QAction>(mainWindow.get(), name); }
    QListView* View(const char* name) { return Find<QListView>(mainWindow.get(), name); }
    // Reaches the Library through the window's core, so assertions read the same lists that the
    // window displays.
    Library& Songs() { return mainWindow->Core().Songs(); }

    // Clicks the row's centre once to select it, then double-clicks the same point, as a user
    // would; the row must lie inside the viewport's visible area for the clicks to land on it.
    void DoubleClickRow(QListView* view, int row) {
        const QRect place = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, place.center());
    }
    // Sends a button-less move event straight to the widget at its centre, delivered synchronously
    // without moving the real cursor; for a 100×30 button the event arrives at (50, 15).
    static void MoveOver(QWidget* widget) {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    void Tick(const char* timer) {
        // Invoking the timeout signal runs every connected slot immediately, whether or not the
        // timer is active, and neither starts nor stops the timer.
        QMetaObject::invokeMethod(Find<QTimer>(mainWindow.get(), timer), "timeout");
    }
    // What the host sees of the status message: empty while the logo shows, else its text.
    QString MessageOnScreen() {
        const LogoArea& logo = mainWindow->Logo();
        // The message state is the message label and the blank picture shown with the logo hidden;
        // the logo state is the exact opposite.
        const bool up = logo.MessageLabel()->isVisible() && logo.BlankPicture()->isVisible() &&
                        !logo.LogoPicture()->isVisible();
        const bool logoUp = !logo.MessageLabel()->isVisible() &&
                            !logo.BlankPicture()->isVisible() && logo.LogoPicture()->isVisible();
        // Any other combination returns a marker that matches no expected text, so a half-switched
        // logo area fails every comparison.
        if (!up && !logoUp) {
            return QStringLiteral("(a mix of logo and message)");
        }
        return up ? logo.MessageLabel()->text() : QString();
    }
    // Resizes the window's client area (the central widget) to `client`.
    void ResizeClient(QSize client) {
        // Window size minus central size is the space taken by the frame, menus and bars; adding
        // it to the wanted client size gives the outer size. Example: a 800×600 window with an
        // 800×560 centre and a client of 840×580 resizes to 840×620.
        mainWindow->resize(client + (mainWindow->size() - mainWindow->centralWidget()->size()));
        // Lets the layout run so the central widget takes its new size before the check.
        QCoreApplication::processEvents();
        // If the window cannot take that size, this fails; QCOMPARE returns from this helper only,
        // and the calling test carries on already marked as failed.
        QCOMPARE(mainWindow->centralWidget()->size(), client);
    }
    void PlayAndTick(int row) {
        // 185 seconds at position 0 means the first timer1 tick shows 3:05 remaining.
        media->SetDuration(185);
        media->SetPosition(0);
        // The double click queues the row and starts it when nothing is playing.
        DoubleClickRow(View("LBFilename"), row);
        Tick("timer1");
    }
    // The now-playing line and the help sentence are drawn whole, inside the window.
    void CheckWrappedLabelsFit(const char* when) {
        QWidget* central = mainWindow->centralWidget();
        for (const char* name : {"lblSongStatus", "lblHelp"}) {
            auto* label = Find<QLabel>(mainWindow.get(), name);
            // Hidden labels are skipped, because a sentence that is not on screen cannot be cut
            // off.
            if (!label->isVisible()) {
                continue;
            }
            // The failure text names the label, the moment and the client width, e.g. "lblHelp
            // after a resize, window 640 wide".
            const QString where = QStringLiteral("%1 %2, window %3 wide")
                                      .arg(QString::fromUtf8(name), QString::fromUtf8(when))
                                      .arg(central->width());
            // The label's geometry is checked against the central widget's rectangle.
            QVERIFY2(central->rect().contains(label->geometry()), qPrintable(where));
            // CutOff returns the part of the label's text that does not fit; the check passes only
            // when that part is empty.
            const QString cut = CutOff(label);
            QVERIFY2(cut.isEmpty(), qPrintable(where + QStringLiteral(": ") + cut));
        }
        auto* help = Find<QLabel>(mainWindow.get(), "lblHelp");
        if (help->isVisible()) {
            // The help sentence must be exactly as wide as zxLogo.
            QCOMPARE(help->width(), Find<QWidget>(mainWindow.get(), "zxLogo")->width());
        }
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        // Files that no longer exist fail to play, which the tests that delete song files rely on.
        media->FailMissingFiles(true);
        reported.clear();
        // Installed before the window is built so that errors raised while loading the playlist
        // are also collected.
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
        std::string text;
        // Six songs whose artists repeat as Artist 0, 1, 2, 0, 1, 2; their paths are joined with
        // CRLF into the playlist text.
        for (int i = 0; i < 6; ++i) {
            const std::string path = *dir / ("song" + std::to_string(i) + ".mp3");
            WriteSong(path, Id3v1("Title " + std::to_string(i), "Artist " + std::to_string(i % 3)));
            text += path + "\r\n";
        }
        WriteBytes(*dir / "party.m3u", text);
        // Empty content is written deliberately.
        WriteBytes(*dir / "zephorn.ini", ""); // start from the defaults, then show songs
        mainWindow = std::make_unique<MainWindow>(ProgramFiles::In(dir->Path() + "/"),
                                                  *dir / "party.m3u", *media);
        // This click comes after the window is built and before it is shown.
        QTest::mouseClick(Button("bbtnToggle"), Qt::LeftButton);
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get(), 5000));
        // Songs may finish loading after the window appears, so the count is polled for up to five
        // seconds instead of being read once.
        QTRY_COMPARE_WITH_TIMEOUT(Songs().SongsByName().Count(), 6, 5000);
    }
    void cleanup() {
        // The window goes first, while the reporter still points at this fixture, so anything
        // reported during teardown lands in `reported` rather than in a released handler.
        mainWindow.reset();
        SetErrorReporter(nullptr);
    }

    // An announcement stays its five seconds, through the ticks of the song and the next song's
    // start; a resize or a switch of the time view takes it away sooner.
    void announcementsStayTheirFiveSeconds_data() {
        // Each row names a way to raise an announcement; the test body branches on that byte
        // string.
        QTest::addColumn<QByteArray>("announcement");
        QTest::newRow("a queued song") << QByteArray("queued");
        QTest::newRow("a random pick") << QByteArray("picked");
        QTest::newRow("playback stopped") << QByteArray("stopped");
    }
    void announcementsStayTheirFiveSeconds() {
        QFETCH(QByteArray, announcement);
        QTimer* timerMsg = mainWindow->Logo().MessageTimer();
        media->SetDuration(185);
        // A non-zero position gives the time labels something to show during the ticks below.
        media->SetPosition(3);
        QElapsedTimer since;
        QString expected;
        if (announcement == "queued") {
            // The first double click starts row 1 playing; the second only queues row 2, so the
            // expected text names the queue's second entry.
            DoubleClickRow(View("LBFilename"), 1);
            DoubleClickRow(View("LBFilename"), 2);
            since.start();
            expected = QString::fromStdString(Songs().QueueList().Strings(1)) +
                       QStringLiteral(" has been added to the Queue...");
        } else if (announcement == "picked") {
            // With an empty queue, Skip makes a random pick, which becomes queue entry 0.
            QTest::mouseClick(Button("bbtnSkip"), Qt::LeftButton);
            since.start();
            expected = QString::fromStdString(Songs().QueueList().Strings(0)) +
                       QStringLiteral(" has been randomly picked");
        } else {
            PlayAndTick(0); // the time labels show a time
            // With every song file gone and FailMissingFiles on, each song that Skip tries fails,
            // so playback stops.
            for (int i = 0; i < 6; ++i) {
                std::remove((*dir / ("song" + std::to_string(i) + ".mp3")).c_str());
            }
            QTest::mouseClick(Button("bbtnSkip"), Qt::LeftButton);
            since.start();
            // The exact wording is taken from the label; only its prefix is asserted.
            expected = mainWindow->Logo().MessageLabel()->text();
            QVERIFY2(expected.startsWith(QStringLiteral("Playback stopped")), qPrintable(expected));
        }
        QCOMPARE(MessageOnScreen(), expected);
        // Three rounds of every refresh timer must leave the announcement in place.
        for (int i = 0; i < 3; ++i) {
            Tick("timer1");
            Tick("Timer4");
            Tick("TimerScroll");
        }
        QCOMPARE(MessageOnScreen(), expected);
        if (announcement == "queued") {
            // The queued announcement is still counting down, and no new text appears.
            media->FinishCurrent(); // the next queued song starts, unannounced
            Tick("timer1");
            QCOMPARE(MessageOnScreen(), expected);
        } else if (announcement == "picked") {
            media->FinishCurrent(); // the next random pick replaces the message
            // A new pick shows a new message, so the five seconds are counted again from here.
            since.start();
            expected = QString::fromStdString(Songs().QueueList().Strings(0)) +
                       QStringLiteral(" has been randomly picked");
            Tick("timer1");
            QCOMPARE(MessageOnScreen(), expected);
        }
        // The message countdown must still be running after all the ticks above.
        QVERIFY(timerMsg->isActive());

        // Five seconds after it was shown, the logo comes back.
        QTRY_VERIFY_WITH_TIMEOUT(MessageOnScreen().isEmpty(), 8000);
        // The check accepts 4500 ms or more, half a second under the five seconds; an earlier
        // clear fails with the measured time in the message.
        QVERIFY2(since.elapsed() >= 4500, qPrintable(QString::number(since.elapsed())));
        // Once it has fired, the message timer stays stopped.
        QVERIFY(!timerMsg->isActive());
        // A later tick must not bring back the message that has expired.
        Tick("timer1");
        QCOMPARE(MessageOnScreen(), QString());
    }

    void resizeOrTimeViewClearsTheMessage_data() {
        QTest::addColumn<bool>("resize");
        QTest::newRow("resize") << true;
        QTest::newRow("time view") << false;
    }
    void resizeOrTimeViewClearsTheMessage() {
        QFETCH(bool, resize);
        // Starting a song shows the "added to the Queue" announcement, which is the message to be
        // cleared.
        PlayAndTick(0);
        QVERIFY(!MessageOnScreen().isEmpty());
        if (resize) {
            // Grows the client area by 40×20 from its current size.
            ResizeClient(mainWindow->centralWidget()->size() + QSize(40, 20));
        } else {
            // Clicking the remaining-time label switches the time view.
            QTest::mouseClick(Find<QLabel>(mainWindow.get(), "lblTimeRem"), Qt::LeftButton);
        }
        QCOMPARE(MessageOnScreen(), QString());
        QVERIFY(mainWindow->Logo().MessageTimer()->isActive()); // its countdown goes on, harmless
        // The refresh tick must not restore a message that was cleared early.
        Tick("timer1");
        QCOMPARE(MessageOnScreen(), QString());
    }

    // The now-playing line and the help sentence wrap at the width each layout pass gives them.
    void wrappedLabelsFollowTheWindowsWidth() {
        // A long name without tags, so its title is wide enough to need wrapping.
        const std::string path = *dir / "Kick Drum Collective - Warehouse Sunrise Extended.mp3";
        WriteSong(path);
        Songs().AddFiles({path});
        const int row =
            Songs().SongsByName().IndexOf("Kick Drum Collective - Warehouse Sunrise Extended");
        QVERIFY(row >= 0);
        // Starts wide, so the first check sees the now-playing line before any narrowing.
        ResizeClient({1100, 600});
        PlayAndTick(row);
        // Hovering over the time label puts a help sentence into lblHelp, so both wrapped labels
        // are visible.
        MoveOver(Find<QLabel>(mainWindow.get(), "lblTimeRem"));
        QVERIFY(Find<QLabel>(mainWindow.get(), "lblSongStatus")->isVisible());
        QVERIFY(Find<QLabel>(mainWindow.get(), "lblHelp")->isVisible());
        CheckWrappedLabelsFit("at the start");
        // The sizes switch between narrow and wide, so wrapping is checked both as lines are added
        // and as they are removed, and again after the next tick redraws the labels.
        for (const QSize client : {QSize(640, 600), QSize(1400, 700), QSize(700, 600)}) {
            ResizeClient(client);
            CheckWrappedLabelsFit("after a resize");
            Tick("timer1");
            CheckWrappedLabelsFit("after the next tick");
        }
        // The next song replaces the long title.
        media->FinishCurrent();
        Tick("timer1");
        CheckWrappedLabelsFit("after the next song");
        MoveOver(Find<QLabel>(mainWindow.get(), "lblTimeElapsed"));
        CheckWrappedLabelsFit("with another sentence");
    }

    // The volume label shows its number and the "%" whole, from 0 to 100.
    void volumeLabelShowsEveryValueWhole() {
        auto* bar = Find<QProgressBar>(mainWindow.get(), "pbVolume");
        auto* level = Find<QLabel>(mainWindow.get(), "lblVolumeLevel");
        const auto setVolume = [&](int percent) {
            // Integer division maps a percentage to a pixel; for a 200-pixel bar, 5% gives x = 10.
            const QPoint at(percent * bar->width() / 100, bar->height() / 2);
            QTest::mousePress(bar, Qt::LeftButton, {}, at);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        };
        // Covers one, two and three digits, with 100 both first and last, so the final label must
        // read "100%".
        for (const int percent : {100, 0, 5, 10, 99, 100}) {
            setVolume(percent);
            QVERIFY2(level->text().endsWith(QLatin1Char('%')), qPrintable(level->text()));
            QVERIFY2(CutOff(level).isEmpty(), qPrintable(CutOff(level)));
        }
        QCOMPARE(level->text(), QStringLiteral("100%"));
        // A small and a larger client size, each with a song playing, must still show the whole
        // label inside the window.
        for (const QSize client : {QSize(640, 420), QSize(900, 600)}) {
            ResizeClient(client);
            PlayAndTick(0);
            QVERIFY2(CutOff(level).isEmpty(), qPrintable(CutOff(level)));
            QVERIFY(mainWindow->centralWidget()->rect().contains(level->geometry()));
        }
    }

    // With queue shuffling off, typed characters get the refusal; keys that type nothing do not.
    void queueRefusesTypedCharactersOnly() {
        // The first double click starts a song and the second queues one, so the queue list holds
        // two entries.
        DoubleClickRow(View("LBFilename"), 0);
        DoubleClickRow(View("LBFilename"), 1);
        mainWindow->Core().Options().AllowQueueShuffle = false;
        auto* queue = View("LBQueue");
        const QString refusal =
            QStringLiteral("Cannot move song in Queue. Queue modification is not enabled...");
        const std::pair<Qt::Key, bool> keys[] = {
            {Qt::Key_A, true},      {Qt::Key_1, true},          {Qt::Key_Space, true},
            {Qt::Key_Plus, true},   {Qt::Key_Minus, true},      {Qt::Key_Return, false},
            {Qt::Key_Enter, false}, {Qt::Key_Backspace, false}, {Qt::Key_Escape, false},
            {Qt::Key_Tab, false},   {Qt::Key_Up, false},        {Qt::Key_Home, false},
            {Qt::Key_F2, false},    {Qt::Key_Shift, false},
        };
        for (const auto& [key, refused] : keys) {
            // Firing the message timeout by hand restores the logo, so each key starts from an
            // empty message.
            QMetaObject::invokeMethod(mainWindow->Logo().MessageTimer(),
                                      "timeout"); // the logo again
            Tick("Timer4");
            QTest::keyClick(queue, key);
            // Only A, 1, Space, Plus and Minus must bring up the refusal; every other key in the
            // table must leave the logo showing.
            QCOMPARE(MessageOnScreen(), refused ? refusal : QString());
        }
        // No key in the table moved or removed a song.
        QCOMPARE(Songs().QueueList().Count(), 2);
    }

    // A window that stopped staying on top at the end of a song stays on top again when shown.
    void progressAndAddDirectoryStayOnTopEachTimeShown() {
        // Installed before anything is shown, so every later Show event is recorded.
        ShowWatcher progress(&mainWindow->Progress());
        ShowWatcher addDir(&mainWindow->FolderDialog());
        PlayAndTick(0);
        media->FinishCurrent(); // both windows are hidden now: they stop staying on top
        QVERIFY(!mainWindow->Progress().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!mainWindow->FolderDialog().windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        // The playlist dialog is replaced by one that answers with the existing party.m3u, so no
        // real dialog opens.
        FileDialogs dialogs = FileDialogs::Standard();
        dialogs.openPlaylist = [this](QWidget*, const QString&) -> std::optional<QString> {
            return QString::fromStdString(*dir / "party.m3u");
        };
        mainWindow->SetFileDialogs(dialogs);
        Action("mOpenPlaylist")->trigger();
        // Opening the playlist shows the progress window exactly once, with the stay-on-top hint
        // set again.
        QCOMPARE(progress.flagsWhenShown.size(), 1);
        QVERIFY(progress.flagsWhenShown.first().testFlag(Qt::WindowStaysOnTopHint));

        Action("mOpenDirectory")->trigger();
        // The folder dialog may appear after the action returns, so its visibility is polled.
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow->FolderDialog().isVisible(), 5000);
        QVERIFY(!addDir.flagsWhenShown.isEmpty());
        QVERIFY(addDir.flagsWhenShown.last().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(mainWindow->FolderDialog().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Hidden again so the dialog does not remain open during cleanup.
        mainWindow->FolderDialog().hide();
        QVERIFY(reported.isEmpty());
    }

    void startStatesOfTheTransport() {
        QVERIFY(!Button("bbtnPlay")->isVisible());
        for (const char* name : {"bbtnPause", "bbtnStop", "bbtnUp", "bbtnDown", "bbtnDelete"}) {
            QVERIFY2(!Button(name)->isEnabled(), name);
        }
        for (const char* name :
             {"mPlay", "mStop", "mPause", "mRemoveSong", "mMoveUp", "mMoveDown"}) {
            QVERIFY2(!Action(name)->isEnabled(), name);
        }
        // Skip is enabled because init waited for the six songs.
        QVERIFY(Button("bbtnSkip")->isEnabled()); // songs are loaded
        QVERIFY(Action("mSkip")->isEnabled());
        QVERIFY(!Find<QWidget>(mainWindow.get(), "panTimeRem")->isVisible());
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblVolumeLevel")->text(), QStringLiteral("80%"));
        QCOMPARE(media->Volume(), -400);
        // Timer4 runs from the start, while timer1 starts only once a song plays, as
        // doubleClickQueuesAndPlays confirms.
        QVERIFY(Find<QTimer>(mainWindow.get(), "Timer4")->isActive());
        QVERIFY(!Find<QTimer>(mainWindow.get(), "timer1")->isActive());
    }

    void doubleClickQueuesAndPlays() {
        DoubleClickRow(View("LBFilename"), 1);
        QCOMPARE(Songs().QueueList().Count(), 1);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
        const QString text = QString::fromStdString(Songs().QueueList().Strings(0));
        QCOMPARE(mainWindow->Logo().MessageLabel()->text(),
                 text + QStringLiteral(" has been added to the Queue..."));
        QVERIFY(mainWindow->Logo().MessageLabel()->isVisible());
        QVERIFY(Find<QTimer>(mainWindow.get(), "timer1")->isActive());

        media->SetDuration(185);
        media->SetPosition(0);
        Tick("timer1");
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblSongStatus")->text(), text);
        // 185 seconds remaining from position 0 shows as 3:05.
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblTimeRem")->text(), QStringLiteral("3:05"));
        QVERIFY(Find<QLabel>(mainWindow.get(), "lblTimeRem")->isVisible());
        QVERIFY(Button("bbtnPause")->isEnabled());
        QVERIFY(Action("mStop")->isEnabled());

        DoubleClickRow(View("LBFilename"), 2);
        // The queue-size label is checked only after a Timer4 tick.
        Tick("Timer4");
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblQueueSize")->text(), QStringLiteral("2"));
        // The second double click queued a song, so two are counted while all six remain
        // available.
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblAvailSongs")->text(), QStringLiteral("6"));
        QVERIFY(reported.isEmpty());
    }

    void pauseShowsPlayAndStopEmptiesTheQueue() {
        DoubleClickRow(View("LBFilename"), 0);
        Tick("timer1");
        QTest::mouseClick(Button("bbtnPause"), Qt::LeftButton);
        Tick("timer1");
        QCOMPARE(media->State(), MediaControl::PlayState::Paused);
        // Pausing swaps in the Play button and enables the Play menu item.
        QVERIFY(Button("bbtnPlay")->isVisible());
        QVERIFY(Action("mPlay")->isEnabled());
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblSongStatus")->text(),
                 QStringLiteral("Song Paused: Press Play to resume..."));
        QTest::mouseClick(Button("bbtnPlay"), Qt::LeftButton);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);

        Action("mStop")->trigger();
        // Stop empties the whole queue, not only the current song, and blanks the available-songs
        // label.
        QCOMPARE(Songs().QueueList().Count(), 0);
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblAvailSongs")->text(), QString());
        QVERIFY(!Button("bbtnStop")->isEnabled());
        QVERIFY(!Find<QWidget>(mainWindow.get(), "panTimeRem")->isVisible());
        QVERIFY(!Find<QTimer>(mainWindow.get(), "timer1")->isActive());
    }

    void queueButtonsFollowTheSelection() {
        for (int row = 0; row < 3; ++row) {
            DoubleClickRow(View("LBFilename"), row);
        }
        auto* queue = View("LBQueue");
        // Selects the last of the three queued songs, so Up is enabled and Down is not.
        QTest::mouseClick(queue->viewport(), Qt::LeftButton, {},
                          queue->visualRect(queue->model()->index(2, 0)).center());
        Tick("Timer4");
        QVERIFY(Button("bbtnUp")->isEnabled());
        QVERIFY(!Button("bbtnDown")->isEnabled());
        QVERIFY(Button("bbtnDelete")->isEnabled());
        QVERIFY(Action("mMoveUp")->isEnabled());
        const std::string moved = Songs().QueueList().Strings(2);
        QTest::mouseClick(Button("bbtnUp"), Qt::LeftButton);
        // Up moves the song from index 2 to index 1, and the message names the position counted
        // from 1, i.e. position 2.
        QCOMPARE(Songs().QueueList().Strings(1), moved);
        QCOMPARE(
            mainWindow->Logo().MessageLabel()->text(),
            QString::fromStdString(moved + " has been moved up to position 2 in the Queue..."));
        // Keys in the queue: "-" moves back down, Delete removes.
        Tick("Timer4");
        QTest::keyClick(queue, Qt::Key_Minus, Qt::NoModifier);
        // Minus moves the same song back to index 2.
        QCOMPARE(Songs().QueueList().Strings(2), moved);
        Tick("Timer4");
        QTest::keyClick(queue, Qt::Key_Delete);
        // Delete removes one of the three queued songs.
        QCOMPARE(Songs().QueueList().Count(), 2);
    }

    void random5FillsTheQueue() {
        QTest::mouseClick(Button("bbtnRandom5"), Qt::LeftButton);
        // Only a range is asserted, from one to five songs.
        QVERIFY(Songs().QueueList().Count() >= 1);
        QVERIFY(Songs().QueueList().Count() <= 5);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
    }

    void endOfSongPicksAtRandomAndShowsIt() {
        QTest::mouseClick(Button("bbtnSkip"), Qt::LeftButton);
        QCOMPARE(Songs().QueueList().Count(), 1);
        const QString picked = QString::fromStdString(Songs().QueueList().Strings(0));
        QCOMPARE(mainWindow->Logo().MessageLabel()->text(),
                 picked + QStringLiteral(" has been randomly picked"));
        // At the end of the song the queue is refilled with a fresh random pick, so the count
        // stays 1 and playback continues.
        media->FinishCurrent();
        QCOMPARE(Songs().QueueList().Count(), 1);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
    }

    // A song that the player stops before its end (the file went bad under it) makes way for
    // the next one; the window does not stay on the old title.
    void aSongThatStopsOnItsOwnGivesWayToTheNext() {
        // Sets the outer size of the window, unlike ResizeClient, which sets the client area.
        mainWindow->resize(1024, 768); // room for the now-playing line above the search
        DoubleClickRow(View("LBFilename"), 0);
        DoubleClickRow(View("LBFilename"), 1);
        const QString first = QString::fromStdString(Songs().QueueList().Strings(0));
        const QString second = QString::fromStdString(Songs().QueueList().Strings(1));
        Tick("timer1");
        auto* status = Find<QLabel>(mainWindow.get(), "lblSongStatus");
        QCOMPARE(status->text(), first);
        QVERIFY(status->isVisible());
        // The fake player reports Stopped on its own, with no Stop command from the window.
        media->SetState(MediaControl::PlayState::Stopped);
        Tick("timer1");
        // The test ticks twice before it checks the now-playing line.
        Tick("timer1");
        QCOMPARE(status->text(), second);
        QVERIFY(status->isVisible());
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
        // The failed song left the queue, and the second song is now playing.
        QCOMPARE(Songs().QueueList().Count(), 1);
    }

    // When no song can be played, the reason stays in the now-playing line after the
    // announcement over the logo has gone.
    void playbackStoppedByFailingSongsStaysOnScreen() {
        mainWindow->resize(1024, 768);
        for (int i = 0; i < 6; ++i) {
            // QFile::remove must succeed for each file, or the expected count of six failures
            // would not hold.
            QVERIFY(QFile::remove(
                QString::fromStdString(*dir / ("song" + std::to_string(i) + ".mp3"))));
        }
        QTest::mouseClick(Button("bbtnSkip"), Qt::LeftButton);
        const QString why =
            QStringLiteral("Playback stopped: 6 songs in a row could not be played...");
        auto* status = Find<QLabel>(mainWindow.get(), "lblSongStatus");
        QCOMPARE(status->text(), why);
        QVERIFY(status->isVisible());
        // Fires the timer named timerMsg to end the announcement over the logo.
        QMetaObject::invokeMethod(Find<QTimer>(mainWindow.get(), "timerMsg"), "timeout");
        QVERIFY(!mainWindow->Logo().MessageLabel()->isVisible());
        Tick("Timer4");
        // Further refresh ticks must keep the reason in the now-playing line.
        Tick("TimerScroll");
        QCOMPARE(status->text(), why);
        QVERIFY(status->isVisible());
        QCOMPARE(media->State(), MediaControl::PlayState::Stopped);
    }

    void timeClickSwitchesTheViewAndIsSaved() {
        DoubleClickRow(View("LBFilename"), 0);
        media->SetDuration(100);
        // At 40 of 100 seconds, the elapsed view must read 0:40.
        media->SetPosition(40);
        Tick("timer1");
        auto* remaining = Find<QLabel>(mainWindow.get(), "lblTimeRem");
        QTest::mouseClick(remaining, Qt::LeftButton);
        Tick("timer1");
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblTimeRemaining")->text(),
                 QStringLiteral("Time Elapsed:"));
        QVERIFY(Find<QLabel>(mainWindow.get(), "lblTimeElapsed")->isVisible());
        QVERIFY(!remaining->isVisible());
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblTimeElapsed")->text(), QStringLiteral("0:40"));
        // The chosen view is written to zephorn.ini at once, and the line is found by searching
        // the file's text.
        QVERIFY(ReadBytes(*dir / "zephorn.ini").find("Time View = Time Elapsed") !=
                std::string::npos);
    }

    void seekingByTheProgressBar() {
        DoubleClickRow(View("LBFilename"), 0);
        media->SetDuration(240);
        media->SetPosition(10);
        Tick("timer1");
        auto* bar = Find<QProgressBar>(mainWindow.get(), "PosProgBar");
        const QPoint middle(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, middle);
        // A move event carrying the held left button is also sent directly, so the bar receives a
        // drag and not only a hover.
        QTest::mouseMove(bar, middle);
        QMouseEvent move(QEvent::MouseMove, QPointF(middle), bar->mapToGlobal(QPointF(middle)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
        // During the drag the message shows the target position, not yet a seek.
        QVERIFY(mainWindow->Logo().MessageLabel()->text().startsWith(QStringLiteral("Seek to: ")));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, middle);
        // Only the release sends a seek; any call whose text starts with "Seek:" counts.
        QVERIFY(std::find_if(media->Calls().begin(), media->Calls().end(),
                             [](const std::string& c) { return c.rfind("Seek:", 0) == 0; }) !=
                media->Calls().end());
    }

    void volumeBarAndArrows() {
        auto* bar = Find<QProgressBar>(mainWindow.get(), "pbVolume");
        const QPoint middle(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, middle);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, middle);
        const QString level = Find<QLabel>(mainWindow.get(), "lblVolumeLevel")->text();
        // Up to one percent either way is accepted, because the middle pixel of a bar with an odd
        // width does not fall on exactly 50%.
        QVERIFY2(level == QStringLiteral("50%") || level == QStringLiteral("49%") ||
                     level == QStringLiteral("51%"),
                 qPrintable(level));
        QTest::mouseClick(Find<QToolButton>(mainWindow.get(), "udVolumeUp"), Qt::LeftButton);
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblVolumeLevel")->text(),
                 QStringLiteral("80%")); // one behind
    }

    void rolloverHelpFollowsTheMouse() {
        auto* help = Find<QLabel>(mainWindow.get(), "lblHelp");
        auto* exit = Button("bbtnExit");
        // Hovering over the exit button sets the help text, turns on the light images, starts
        // timerLight and sets the blue text colour.
        MoveOver(exit);
        QCOMPARE(help->text(), QStringLiteral("Quit Zephorn..."));
        QVERIFY(Find<QLabel>(mainWindow.get(), "imLight")->isVisible());
        QVERIFY(Find<QLabel>(mainWindow.get(), "imBright")->isVisible());
        QVERIFY(Find<QTimer>(mainWindow.get(), "timerLight")->isActive());
        QCOMPARE(exit->palette().color(QPalette::ButtonText),
                 QColor(0, 0, 255)); // the default blue
        MoveOver(Button("bbtnRandom5"));
        QCOMPARE(help->text(), QStringLiteral("Randomly adds five songs to the Queue..."));
        // Moving to another button takes the blue colour off the exit button.
        QVERIFY(exit->palette().color(QPalette::ButtonText) != QColor(0, 0, 255));
        // timerLight's timeout hides imBright but leaves imLight.
        QMetaObject::invokeMethod(Find<QTimer>(mainWindow.get(), "timerLight"), "timeout");
        QVERIFY(!Find<QLabel>(mainWindow.get(), "imBright")->isVisible());
        MoveOver(mainWindow->centralWidget()); // the background clears the sentence
        QCOMPARE(help->text(), QString());
        QVERIFY(!Find<QLabel>(mainWindow.get(), "imLight")->isVisible());

        // With rollover help off, hovering over the queue turns on no light.
        mainWindow->Core().Options().ShowRolloverHelp = false;
        MoveOver(View("LBQueue")->viewport());
        QVERIFY(!Find<QLabel>(mainWindow.get(), "imLight")->isVisible());
        QCOMPARE(help->text(), QString()); // the last sentence stays
    }

    void titlesScrollWhileASongPlays() {
        // Before any song plays, the scroll tick leaves the title bare.
        Tick("TimerScroll");
        QCOMPARE(mainWindow->windowTitle(), QStringLiteral("Zephorn 3.0"));
        DoubleClickRow(View("LBFilename"), 0);
        media->SetDuration(65);
        media->SetPosition(5);
        Tick("timer1");
        Tick("TimerScroll");
        const QString song = QString::fromStdString(Songs().QueueList().Strings(0));
        // At 5 of 65 seconds, 60 seconds remain, which the title shows as [1:00].
        QCOMPARE(mainWindow->windowTitle(),
                 QStringLiteral("Zephorn 3.0 : ") + song + QStringLiteral(" [1:00]"));
        QVERIFY(mainWindow->ApplicationTitle().startsWith(QStringLiteral("Zephorn: ")));
        Action("mStop")->trigger();
        // After Stop, the next scroll tick restores the bare title.
        Tick("TimerScroll");
        QCOMPARE(mainWindow->windowTitle(), QStringLiteral("Zephorn 3.0"));
    }

    void deleteKeyRemovesASongWhenAllowed() {
        auto* list = View("LBFilename");
        list->setFocus();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        // The name is taken before deleting, for the expected message.
        const std::string first = Songs().SongsByName().Strings(0);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(Songs().SongsByName().Count(), 5);
        QCOMPARE(mainWindow->Logo().MessageLabel()->text(),
                 QString::fromStdString(first + " has been deleted from the Playlist..."));
        // With playlist deleting off, the same key press must leave all five songs.
        mainWindow->Core().Options().AllowPlaylistDeleting = false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(Songs().SongsByName().Count(), 5);
    }

    void newPlaylistStopsEverything() {
        DoubleClickRow(View("LBFilename"), 0);
        // A new playlist empties the song list, so Skip has nothing to pick and is disabled.
        Action("mNewPlaylist")->trigger();
        QCOMPARE(media->State(), MediaControl::PlayState::Stopped);
        QCOMPARE(Songs().QueueList().Count(), 0);
        QVERIFY(!Button("bbtnSkip")->isEnabled());
        QVERIFY(!Action("mPause")->isEnabled());
    }
};

// QTEST_MAIN creates the application and runs every private slot as a test; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PlaybackWindowTest)
#include "PlaybackWindowTest.moc"
