/*
 * Drives the main window through Qt Test against a fake media player. Each test starts from a
 * fresh temporary folder holding six tagged songs, a playlist naming them and an empty settings
 * file. It then checks buttons, menu actions, labels, timers and what the fake player was told.
 * Timers are fired by hand through Tick instead of being waited for, so each step's effect can be
 * checked right after it. Error reports are collected in `reported` instead of being shown.
 */
#include "core/TestFiles.h"
#include "library/Library.h"
#include "playback/FakeMedia.h"
#include "shell/ErrorReport.h"
#include "shell/LogoArea.h"
#include "shell/MainForm.h"
#include "ui/FindControl.h"

#include <QAction>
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

namespace {} // namespace

// The window around the queue and the player: what a guest clicks and what the host sees.
class PlaybackWindowTest : public QObject {
    Q_OBJECT

private:
    // Held by unique_ptr so init can build a fresh set for every test.
    std::unique_ptr<TempFolder> dir;
    std::unique_ptr<FakeMedia> media;
    std::unique_ptr<TMainForm> form;
    // Texts the window asked to report as errors, filled by the reporter that init installs.
    QStringList reported;

    QPushButton* Button(const char* name) { return Find<QPushButton>(form.get(), name); }
    QAction* Action(const char* name) { return Find<QAction>(form.get(), name); }
    QListView* View(const char* name) { return Find<QListView>(form.get(), name); }
    Library& Songs() { return form->Core().Songs(); }

    // Clicks once and then double-clicks at the centre of the row's visual rectangle, so the click
    // lands on that row whatever its height.
    void DoubleClickRow(QListView* view, int row) {
        const QRect place = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, place.center());
    }
    static void MoveOver(QWidget* widget) {
        // Sends a bare move event with no button held straight to the widget, enough to drive the
        // rollover handling without a real pointer.
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    void Tick(const char* timer) {
        // Emits the named timer's timeout by name, so its handler runs once now, whether or not
        // the timer is active and without waiting for its interval.
        QMetaObject::invokeMethod(Find<QTimer>(form.get(), timer), "timeout");
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        // With this on, songs whose files are gone fail in the fake player, which the
        // failing-songs test relies on after deleting them.
        media->FailMissingFiles(true);
        reported.clear();
        // The lambda appends each report to `reported`, so a test can assert that none came.
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
        std::string text;
        for (int i = 0; i < 6; ++i) {
            const std::string path = *dir / ("song" + std::to_string(i) + ".mp3");
            WriteSong(path, Id3v1("Title " + std::to_string(i), "Artist " + std::to_string(i % 3)));
            // Playlist lines end with CR LF. Song i gets artist i % 3, so songs 0 and 3 share
            // Artist 0.
            text += path + "\r\n";
        }
        WriteBytes(*dir / "party.m3u", text);
        WriteBytes(*dir / "zephorn.ini", ""); // start from the defaults, then show songs
        form = std::make_unique<TMainForm>(ProgramFiles::In(dir->Path() + "/"), *dir / "party.m3u",
                                           *media);
        QTest::mouseClick(Button("bbtnToggle"), Qt::LeftButton);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get(), 5000));
        // Loading can finish after the window appears, so the count is polled for up to 5 seconds
        // before any test body runs.
        QTRY_COMPARE_WITH_TIMEOUT(Songs().LBFilename().Count(), 6, 5000);
    }
    void cleanup() {
        form.reset();
        SetErrorReporter(nullptr);
    }

    void startStatesOfTheTransport() {
        // Play stays hidden until something is paused. With an empty queue, Skip is the only
        // transport control enabled.
        QVERIFY(!Button("bbtnPlay")->isVisible());
        for (const char* name : {"bbtnPause", "bbtnStop", "bbtnUp", "bbtnDown", "bbtnDelete"}) {
            QVERIFY2(!Button(name)->isEnabled(), name);
        }
        for (const char* name :
             {"mPlay", "mStop", "mPause", "mRemoveSong", "mMoveUp", "mMoveDown"}) {
            QVERIFY2(!Action(name)->isEnabled(), name);
        }
        QVERIFY(Button("bbtnSkip")->isEnabled()); // songs are loaded
        QVERIFY(Action("mSkip")->isEnabled());
        QVERIFY(!Find<QWidget>(form.get(), "panTimeRem")->isVisible());
        QCOMPARE(Find<QLabel>(form.get(), "lblVolumeLevel")->text(), QStringLiteral("80%"));
        // The label's 80% and the player's -400 are checked together, so the two are pinned as a
        // pair.
        QCOMPARE(media->Volume(), -400);
        // Timer4 runs from the start, while timer1 starts only once a song plays, as the next test
        // shows.
        QVERIFY(Find<QTimer>(form.get(), "Timer4")->isActive());
        QVERIFY(!Find<QTimer>(form.get(), "timer1")->isActive());
    }

    void doubleClickQueuesAndPlays() {
        DoubleClickRow(View("LBFilename"), 1);
        QCOMPARE(Songs().LBQueue().Count(), 1);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
        // The expected message is built from the queue entry's own text, so it does not depend on
        // how the list row is drawn.
        const QString text = QString::fromStdString(Songs().LBQueue().Strings(0));
        QCOMPARE(form->Logo().lblMessage()->text(),
                 text + QStringLiteral(" has been added to the Queue..."));
        QVERIFY(form->Logo().lblMessage()->isVisible());
        QVERIFY(Find<QTimer>(form.get(), "timer1")->isActive());

        // 185 seconds left from position 0 show as 3:05, since 3 × 60 + 5 = 185.
        media->SetDuration(185);
        media->SetPosition(0);
        Tick("timer1");
        QCOMPARE(Find<QLabel>(form.get(), "lblSongStatus")->text(), text);
        QCOMPARE(Find<QLabel>(form.get(), "lblTimeRem")->text(), QStringLiteral("3:05"));
        QVERIFY(Find<QLabel>(form.get(), "lblTimeRem")->isVisible());
        QVERIFY(Button("bbtnPause")->isEnabled());
        QVERIFY(Action("mStop")->isEnabled());

        DoubleClickRow(View("LBFilename"), 2);
        // Timer4 is ticked before the counters are read, since its tick refreshes them: two songs
        // are queued and six are available.
        Tick("Timer4");
        QCOMPARE(Find<QLabel>(form.get(), "lblQueueSize")->text(), QStringLiteral("2"));
        QCOMPARE(Find<QLabel>(form.get(), "lblAvailSongs")->text(), QStringLiteral("6"));
        QVERIFY(reported.isEmpty());
    }

    void pauseShowsPlayAndStopEmptiesTheQueue() {
        DoubleClickRow(View("LBFilename"), 0);
        Tick("timer1");
        QTest::mouseClick(Button("bbtnPause"), Qt::LeftButton);
        // The second timer1 tick lets the window pick up the paused state before the Play button
        // and status text are checked.
        Tick("timer1");
        QCOMPARE(media->State(), MediaControl::PlayState::Paused);
        QVERIFY(Button("bbtnPlay")->isVisible());
        QVERIFY(Action("mPlay")->isEnabled());
        QCOMPARE(Find<QLabel>(form.get(), "lblSongStatus")->text(),
                 QStringLiteral("Song Paused: Press Play to resume..."));
        QTest::mouseClick(Button("bbtnPlay"), Qt::LeftButton);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);

        // Stop, unlike pause, also empties the queue, blanks the available-songs label and stops
        // timer1.
        Action("mStop")->trigger();
        QCOMPARE(Songs().LBQueue().Count(), 0);
        QCOMPARE(Find<QLabel>(form.get(), "lblAvailSongs")->text(), QString());
        QVERIFY(!Button("bbtnStop")->isEnabled());
        QVERIFY(!Find<QWidget>(form.get(), "panTimeRem")->isVisible());
        QVERIFY(!Find<QTimer>(form.get(), "timer1")->isActive());
    }

    void queueButtonsFollowTheSelection() {
        for (int row = 0; row < 3; ++row) {
            DoubleClickRow(View("LBFilename"), row);
        }
        auto* queue = View("LBQueue");
        // With three songs queued, clicking row 2 selects the last one, so Up is enabled and Down
        // is not.
        QTest::mouseClick(queue->viewport(), Qt::LeftButton, {},
                          queue->visualRect(queue->model()->index(2, 0)).center());
        Tick("Timer4");
        QVERIFY(Button("bbtnUp")->isEnabled());
        QVERIFY(!Button("bbtnDown")->isEnabled());
        QVERIFY(Button("bbtnDelete")->isEnabled());
        QVERIFY(Action("mMoveUp")->isEnabled());
        const std::string moved = Songs().LBQueue().Strings(2);
        QTest::mouseClick(Button("bbtnUp"), Qt::LeftButton);
        QCOMPARE(Songs().LBQueue().Strings(1), moved);
        QCOMPARE(
            form->Logo().lblMessage()->text(),
            QString::fromStdString(moved + " has been moved up to position 2 in the Queue..."));
        // Keys in the queue: "-" moves back down, Delete removes.
        Tick("Timer4");
        // Each key is preceded by a Timer4 tick, so the queue controls are refreshed for the moved
        // selection before acting on it.
        QTest::keyClick(queue, Qt::Key_Minus, Qt::NoModifier);
        QCOMPARE(Songs().LBQueue().Strings(2), moved);
        Tick("Timer4");
        QTest::keyClick(queue, Qt::Key_Delete);
        QCOMPARE(Songs().LBQueue().Count(), 2);
    }

    void random5FillsTheQueue() {
        QTest::mouseClick(Button("bbtnRandom5"), Qt::LeftButton);
        // The random picks are not pinned here, so only the range from one to five songs is
        // checked.
        QVERIFY(Songs().LBQueue().Count() >= 1);
        QVERIFY(Songs().LBQueue().Count() <= 5);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
    }

    void endOfSongPicksAtRandomAndShowsIt() {
        QTest::mouseClick(Button("bbtnSkip"), Qt::LeftButton);
        // Skip with an empty queue queues one random song and plays it. When the fake player
        // finishes it, another pick keeps exactly one song queued and playing.
        QCOMPARE(Songs().LBQueue().Count(), 1);
        const QString picked = QString::fromStdString(Songs().LBQueue().Strings(0));
        QCOMPARE(form->Logo().lblMessage()->text(),
                 picked + QStringLiteral(" has been randomly picked"));
        media->FinishCurrent();
        QCOMPARE(Songs().LBQueue().Count(), 1);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
    }

    // A song that the player stops before its end (the file went bad under it) makes way for
    // the next one; the window does not stay on the old title.
    void aSongThatStopsOnItsOwnGivesWayToTheNext() {
        form->resize(1024, 768); // room for the now-playing line above the search
        DoubleClickRow(View("LBFilename"), 0);
        DoubleClickRow(View("LBFilename"), 1);
        const QString first = QString::fromStdString(Songs().LBQueue().Strings(0));
        const QString second = QString::fromStdString(Songs().LBQueue().Strings(1));
        Tick("timer1");
        auto* status = Find<QLabel>(form.get(), "lblSongStatus");
        QCOMPARE(status->text(), first);
        QVERIFY(status->isVisible());
        // Stopped is set directly, without FinishCurrent. After two timer1 ticks the window has
        // moved on to the second song, leaving one in the queue.
        media->SetState(MediaControl::PlayState::Stopped);
        Tick("timer1");
        Tick("timer1");
        QCOMPARE(status->text(), second);
        QVERIFY(status->isVisible());
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
        QCOMPARE(Songs().LBQueue().Count(), 1);
    }

    // When no song can be played, the reason stays in the now-playing line after the
    // announcement over the logo has gone.
    void playbackStoppedByFailingSongsStaysOnScreen() {
        form->resize(1024, 768);
        for (int i = 0; i < 6; ++i) {
            // With all six files gone and missing files failing, every song fails, so Skip gives
            // up after six in a row with the message checked below.
            QVERIFY(QFile::remove(
                QString::fromStdString(*dir / ("song" + std::to_string(i) + ".mp3"))));
        }
        QTest::mouseClick(Button("bbtnSkip"), Qt::LeftButton);
        const QString why =
            QStringLiteral("Playback stopped: 6 songs in a row could not be played...");
        auto* status = Find<QLabel>(form.get(), "lblSongStatus");
        QCOMPARE(status->text(), why);
        QVERIFY(status->isVisible());
        // Firing timerMsg hides the logo announcement. The Timer4 and TimerScroll ticks that
        // follow check that neither refresh overwrites the reason in the status line.
        QMetaObject::invokeMethod(Find<QTimer>(form.get(), "timerMsg"), "timeout");
        QVERIFY(!form->Logo().lblMessage()->isVisible());
        Tick("Timer4");
        Tick("TimerScroll");
        QCOMPARE(status->text(), why);
        QVERIFY(status->isVisible());
        QCOMPARE(media->State(), MediaControl::PlayState::Stopped);
    }

    void timeClickSwitchesTheViewAndIsSaved() {
        DoubleClickRow(View("LBFilename"), 0);
        // 40 of 100 seconds played: the remaining view would show 1:00, and the elapsed view shows
        // 0:40 after the click and a tick.
        media->SetDuration(100);
        media->SetPosition(40);
        Tick("timer1");
        auto* remaining = Find<QLabel>(form.get(), "lblTimeRem");
        QTest::mouseClick(remaining, Qt::LeftButton);
        Tick("timer1");
        QCOMPARE(Find<QLabel>(form.get(), "lblTimeRemaining")->text(),
                 QStringLiteral("Time Elapsed:"));
        QVERIFY(Find<QLabel>(form.get(), "lblTimeElapsed")->isVisible());
        QVERIFY(!remaining->isVisible());
        QCOMPARE(Find<QLabel>(form.get(), "lblTimeElapsed")->text(), QStringLiteral("0:40"));
        // The settings file is read back as bytes while the form is still open, so the choice must
        // already have been written.
        QVERIFY(ReadBytes(*dir / "zephorn.ini").find("Time View = Time Elapsed") !=
                std::string::npos);
    }

    void seekingByTheProgressBar() {
        DoubleClickRow(View("LBFilename"), 0);
        media->SetDuration(240);
        media->SetPosition(10);
        Tick("timer1");
        auto* bar = Find<QProgressBar>(form.get(), "PosProgBar");
        // A press, a QTest move and a hand-built move together make a drag. The hand-built event
        // states the held left button in its buttons field.
        const QPoint middle(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, middle);
        QTest::mouseMove(bar, middle);
        QMouseEvent move(QEvent::MouseMove, QPointF(middle), bar->mapToGlobal(QPointF(middle)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
        QVERIFY(form->Logo().lblMessage()->text().startsWith(QStringLiteral("Seek to: ")));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, middle);
        // Only checks that some call starting with "Seek:" reached the fake player, not the
        // position sought.
        QVERIFY(std::find_if(media->Calls().begin(), media->Calls().end(),
                             [](const std::string& c) { return c.rfind("Seek:", 0) == 0; }) !=
                media->Calls().end());
    }

    void volumeBarAndArrows() {
        auto* bar = Find<QProgressBar>(form.get(), "pbVolume");
        const QPoint middle(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, middle);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, middle);
        const QString level = Find<QLabel>(form.get(), "lblVolumeLevel")->text();
        // A click in the middle of the volume bar sets about half; one percent either way allows
        // for pixel rounding.
        QVERIFY2(level == QStringLiteral("50%") || level == QStringLiteral("49%") ||
                     level == QStringLiteral("51%"),
                 qPrintable(level));
        QTest::mouseClick(Find<QToolButton>(form.get(), "udVolumeUp"), Qt::LeftButton);
        QCOMPARE(Find<QLabel>(form.get(), "lblVolumeLevel")->text(),
                 QStringLiteral("80%")); // one behind
    }

    void rolloverHelpFollowsTheMouse() {
        auto* help = Find<QLabel>(form.get(), "lblHelp");
        auto* exit = Button("bbtnExit");
        MoveOver(exit);
        QCOMPARE(help->text(), QStringLiteral("Quit Zephorn..."));
        QVERIFY(Find<QLabel>(form.get(), "imLight")->isVisible());
        QVERIFY(Find<QLabel>(form.get(), "imBright")->isVisible());
        QVERIFY(Find<QTimer>(form.get(), "timerLight")->isActive());
        QCOMPARE(exit->palette().color(QPalette::ButtonText),
                 QColor(0, 0, 255)); // the default blue
        MoveOver(Button("bbtnRandom5"));
        QCOMPARE(help->text(), QStringLiteral("Randomly adds five songs to the Queue..."));
        QVERIFY(exit->palette().color(QPalette::ButtonText) != QColor(0, 0, 255));
        // Firing timerLight hides the bright image. The light itself goes only when the pointer
        // reaches the background.
        QMetaObject::invokeMethod(Find<QTimer>(form.get(), "timerLight"), "timeout");
        QVERIFY(!Find<QLabel>(form.get(), "imBright")->isVisible());
        MoveOver(form->centralWidget()); // the background clears the sentence
        QCOMPARE(help->text(), QString());
        QVERIFY(!Find<QLabel>(form.get(), "imLight")->isVisible());

        // With rollover help off, moving over the queue lights nothing and leaves the help label
        // as it was, empty here since the background cleared it.
        form->Core().Options().ShowRolloverHelp = false;
        MoveOver(View("LBQueue")->viewport());
        QVERIFY(!Find<QLabel>(form.get(), "imLight")->isVisible());
        QCOMPARE(help->text(), QString()); // the last sentence stays
    }

    void titlesScrollWhileASongPlays() {
        Tick("TimerScroll");
        QCOMPARE(form->windowTitle(), QStringLiteral("Zephorn 3.0"));
        DoubleClickRow(View("LBFilename"), 0);
        media->SetDuration(65);
        media->SetPosition(5);
        Tick("timer1");
        Tick("TimerScroll");
        const QString song = QString::fromStdString(Songs().LBQueue().Strings(0));
        // 65 seconds with 5 played leave 60, shown as [1:00] after the song's name in the title.
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("Zephorn 3.0 : ") + song + QStringLiteral(" [1:00]"));
        QVERIFY(form->ApplicationTitle().startsWith(QStringLiteral("Zephorn: ")));
        Action("mStop")->trigger();
        Tick("TimerScroll");
        QCOMPARE(form->windowTitle(), QStringLiteral("Zephorn 3.0"));
    }

    void deleteKeyRemovesASongWhenAllowed() {
        auto* list = View("LBFilename");
        list->setFocus();
        // Selects the first playlist entry so that Delete acts on it while the focused list has
        // deleting allowed.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        const std::string first = Songs().LBFilename().Strings(0);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(Songs().LBFilename().Count(), 5);
        QCOMPARE(form->Logo().lblMessage()->text(),
                 QString::fromStdString(first + " has been deleted from the Playlist..."));
        // With deleting disallowed, the same click and key leave the count at 5.
        form->Core().Options().AllowPlaylistDeleting = false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(Songs().LBFilename().Count(), 5);
    }

    void newPlaylistStopsEverything() {
        DoubleClickRow(View("LBFilename"), 0);
        // A new playlist stops the player and empties the queue; with no songs loaded, Skip and
        // Pause are both disabled.
        Action("mNewPlaylist")->trigger();
        QCOMPARE(media->State(), MediaControl::PlayState::Stopped);
        QCOMPARE(Songs().LBQueue().Count(), 0);
        QVERIFY(!Button("bbtnSkip")->isEnabled());
        QVERIFY(!Action("mPause")->isEnabled());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test,
// with init before and cleanup after every one.
QTEST_MAIN(PlaybackWindowTest)
#include "PlaybackWindowTest.moc"
