/*
 * Qt Test suite for MainWindow, run over a temporary program folder and a FakeMedia player. Before
 * each test, init makes a fresh folder and player and routes error reports into `reported`, so
 * tests can assert nothing went wrong; cleanup removes that reporter. MakePlaylist writes tagged
 * song files and an m3u listing them. MakeMainWindow builds the window over the folder, with an
 * optional command-line playlist, and ShowAndActivate shows it, which is when a command-line
 * playlist gets loaded. The tests drive controls found by object name, set FileDialogs whose
 * callbacks return chosen paths, and check the library, the settings file, the log and the written
 * playlists.
 */
#include "gui/MainWindow.h"

#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "core/search/SongSearch.h"
#include "gui/AddFolderDialog.h"
#include "gui/ErrorReport.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

long LineCount(const std::string& path) {
    // This counts newline bytes, so a last line without a newline is not counted. Playlists
    // written with "\r\n" count one line per entry.
    const std::string text = ReadBytes(path);
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempFolder> dir;
    std::unique_ptr<FakeMedia> media;
    // Holds each text given to the error reporter, in arrival order. It is cleared before every
    // test.
    QStringList reported;

    std::unique_ptr<MainWindow> MakeMainWindow(const std::string& playlist = {}) {
        // The folder path gets a trailing slash before it is handed to ProgramFiles. An empty
        // playlist string means no command-line playlist.
        return std::make_unique<MainWindow>(ProgramFiles::In(dir->Path() + "/"), playlist, *media);
    }
    // A playlist of `count` tagged songs by a few artists.
    std::string MakePlaylist(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            // Each song is tagged "Title i" by "Artist i % 4", so any count of 4 or more gives
            // four artists; 30 songs yield Artist 0 to Artist 3.
            const std::string path = *dir / ("song" + std::to_string(i) + ".mp3");
            WriteSong(path, Id3v1("Title " + std::to_string(i), "Artist " + std::to_string(i % 4)));
            text += path + "\r\n";
        }
        // Each call overwrites the same party.m3u, and the returned path is its full path.
        const std::string m3u = *dir / "party.m3u";
        WriteBytes(m3u, text);
        return m3u;
    }
    static void ShowAndActivate(MainWindow& mainWindow) {
        mainWindow.show();
        // The window is activated as well as shown, because activation is what starts loading a
        // command-line playlist.
        mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow, 5000));
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        reported.clear();
        // The lambda captures this. cleanup clears the reporter, so no report lands in this list
        // after the test ends.
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
    }
    void cleanup() { SetErrorReporter(nullptr); }

    void startsWithTheSavedViewAndItsCaption() {
        auto mainWindow = MakeMainWindow();
        QCOMPARE(mainWindow->windowTitle(), QStringLiteral("Zephorn 3.0"));
        // No settings file yet: the defaults show songs by artist.
        QVERIFY(!Find<QListView>(mainWindow.get(), "LBFilename")->isVisibleTo(mainWindow.get()));
        QVERIFY(Find<QListView>(mainWindow.get(), "lbArtist")->isVisibleTo(mainWindow.get()));
        QVERIFY(Find<QListView>(mainWindow.get(), "lbTitle")->isVisibleTo(mainWindow.get()));
        // With no settings file yet, the log notes that the file does not exist, and the defaults
        // are written out with sorting by artist on.
        QVERIFY(ReadBytes(*dir / "zephornlog.txt").find("file does not exist") !=
                std::string::npos);
        QVERIFY(ReadBytes(*dir / "zephorn.ini").find("Sort By Artist = true") != std::string::npos);
    }

    void toggleListsSwitchesViewsAndSavesTheChoice() {
        auto mainWindow = MakeMainWindow();
        auto* toggle = Find<QPushButton>(mainWindow.get(), "bbtnToggle");
        QCOMPARE(toggle->text(), QStringLiteral("Toggle Lists"));
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(Find<QListView>(mainWindow.get(), "LBFilename")->isVisibleTo(mainWindow.get()));
        QVERIFY(!Find<QListView>(mainWindow.get(), "lbArtist")->isVisibleTo(mainWindow.get()));
        // The choice is saved as soon as the button is clicked, not only when the window closes.
        QVERIFY(ReadBytes(*dir / "zephorn.ini").find("Sort By Artist = false") !=
                std::string::npos);
        // The first window is destroyed before the second is built, so the second reads the
        // settings the first saved.
        mainWindow.reset();
        auto again = MakeMainWindow(); // the next start shows the same view
        QVERIFY(Find<QListView>(again.get(), "LBFilename")->isVisibleTo(again.get()));
    }

    void fileMenuHasItsItems() {
        auto mainWindow = MakeMainWindow();
        const std::pair<const char*, const char*> items[] = {
            {"mNewPlaylist", "&New Playlist"},
            {"mOpenPlaylist", "Open &Playlist..."},
            {"mSavePlaylist", "&Save Playlist..."},
            {"mExit", "E&xit"},
        };
        for (const auto& [name, caption] : items) {
            auto* action = Find<QAction>(mainWindow.get(), name);
            QCOMPARE(action->text(), QString::fromUtf8(caption));
            // Every File menu item is enabled, even with an empty library.
            QVERIFY(action->isEnabled());
        }
    }

    void commandLinePlaylistLoadsOnceAtActivation() {
        const std::string m3u = MakePlaylist(30);
        auto mainWindow = MakeMainWindow(m3u);
        auto* filenames = Find<QListView>(mainWindow.get(), "LBFilename");
        QCOMPARE(filenames->model()->rowCount(), 0); // nothing before the window shows
        ShowAndActivate(*mainWindow);
        // Loading finishes through the event loop after activation, so the row count is polled for
        // up to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(filenames->model()->rowCount(), 30, 5000);
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblAvailSongs")->text(), QStringLiteral("30"));
        // Four artists, from the i % 4 tagging in MakePlaylist.
        QCOMPARE(Find<QListView>(mainWindow.get(), "lbArtist")->model()->rowCount(), 4);
        QVERIFY(!mainWindow->Progress().isVisible());

        // The library is emptied and the window activated again. If the playlist loaded a second
        // time, the rows would be back at 30.
        mainWindow->Core().Songs().NewPlaylist();
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(mainWindow.get(), &activate);
        QCOMPARE(filenames->model()->rowCount(), 0); // not loaded a second time
        QVERIFY(reported.isEmpty());
    }

    void unreadableCommandLinePlaylistIsReportedOnce() {
        auto mainWindow = MakeMainWindow(*dir / "missing.m3u");
        ShowAndActivate(*mainWindow);
        // The missing playlist is reported once, and the report names the file.
        QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 5000);
        QVERIFY(reported.first().contains(QStringLiteral("missing.m3u")));
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(mainWindow.get(), &activate);
        // The 50 ms wait gives any repeated report time to arrive before the count is checked
        // again.
        QTest::qWait(50);
        QCOMPARE(reported.size(), 1);
        QVERIFY(!mainWindow->Progress().isVisible());
    }

    void progressBarMovesDuringALongLoad() {
        // 400 songs make the load long enough for the bar to move at least 20 times.
        const std::string m3u = MakePlaylist(400);
        auto mainWindow = MakeMainWindow(m3u);
        auto* bar = Find<QProgressBar>(&mainWindow->Progress(), "ProgressBar");
        // The spy is attached before the window shows, so it counts every move of the bar.
        QSignalSpy moves(bar, &QProgressBar::valueChanged);
        ShowAndActivate(*mainWindow);
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow->Core().Songs().SongsByName().Count(), 400, 10000);
        QVERIFY2(moves.count() >= 20, qPrintable(QString::number(moves.count())));
        QVERIFY(!mainWindow->Progress().isVisible());
    }

    void clickInSongListSelectsArtistAndTitle() {
        const std::string m3u = MakePlaylist(8);
        auto mainWindow = MakeMainWindow(m3u);
        // The lists are toggled before showing, so the filename list is the visible one and can
        // take the click.
        QTest::mouseClick(Find<QPushButton>(mainWindow.get(), "bbtnToggle"), Qt::LeftButton);
        ShowAndActivate(*mainWindow);
        auto* filenames = Find<QListView>(mainWindow.get(), "LBFilename");
        QTRY_COMPARE_WITH_TIMEOUT(filenames->model()->rowCount(), 8, 5000);
        const QModelIndex third = filenames->model()->index(2, 0);
        // The click lands in the viewport, at the centre of the third row.
        QTest::mouseClick(filenames->viewport(), Qt::LeftButton, {},
                          filenames->visualRect(third).center());
        Library& songs = mainWindow->Core().Songs();
        QCOMPARE(songs.SongsByName().ItemIndex(), 2);
        const Song* song = songs.SongsByName().Objects(2);
        // Selecting a song by name also selects its artist and its title in the other two lists,
        // and the artist view follows.
        QCOMPARE(songs.Artists().Strings(songs.Artists().ItemIndex()), song->Artist());
        QCOMPARE(songs.ArtistTitles().Strings(songs.ArtistTitles().ItemIndex()), song->Title());
        QCOMPARE(Find<QListView>(mainWindow.get(), "lbArtist")->currentIndex().row(),
                 songs.Artists().ItemIndex());
    }

    void openAndSaveThroughTheFileMenu() {
        const std::string m3u = MakePlaylist(5);
        auto mainWindow = MakeMainWindow();
        const std::string saved = *dir / "saved.m3u";
        FileDialogs dialogs;
        // The callbacks return fixed paths, so the menu items run without a real dialog.
        dialogs.openPlaylist = [&](QWidget*, const QString&) -> std::optional<QString> {
            return QString::fromStdString(m3u);
        };
        dialogs.savePlaylist = [&](QWidget*) -> std::optional<QString> {
            return QString::fromStdString(saved);
        };
        mainWindow->SetFileDialogs(dialogs);
        Find<QAction>(mainWindow.get(), "mOpenPlaylist")->trigger();
        QCOMPARE(mainWindow->Core().Songs().SongsByName().Count(), 5);
        // Opening records the playlist's path as the last one opened.
        QCOMPARE(mainWindow->Core().Options().LastPlaylistOpened, m3u);
        Find<QAction>(mainWindow.get(), "mSavePlaylist")->trigger();
        // Saving writes one line per song, so five lines.
        QCOMPARE(LineCount(saved), 5L);

        // An empty optional is a cancelled dialog, and it leaves the library unchanged.
        dialogs.openPlaylist = [](QWidget*, const QString&) { return std::optional<QString>(); };
        mainWindow->SetFileDialogs(dialogs);
        Find<QAction>(mainWindow.get(), "mOpenPlaylist")->trigger(); // cancelled: nothing changes
        QCOMPARE(mainWindow->Core().Songs().SongsByName().Count(), 5);

        Find<QAction>(mainWindow.get(), "mNewPlaylist")->trigger();
        QCOMPARE(mainWindow->Core().Songs().SongsByName().Count(), 0);
        // A new playlist empties the library and blanks the song-count label.
        QCOMPARE(Find<QLabel>(mainWindow.get(), "lblAvailSongs")->text(), QString());
        QVERIFY(reported.isEmpty());
    }

    void searchAsYouTypeAndQueueFromTheResults() {
        const std::string m3u = MakePlaylist(12);
        auto mainWindow = MakeMainWindow(m3u);
        ShowAndActivate(*mainWindow);
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow->Core().Songs().SongsByName().Count(), 12, 5000);
        auto* box = Find<QLineEdit>(mainWindow.get(), "edSearch");
        auto* results = Find<QListView>(mainWindow.get(), "LBSearch");
        QTest::keyClicks(box, QStringLiteral("title 1"));
        // Typing starts both timers. Timer2 runs the search, and Timer3 later clears the box.
        QVERIFY(Find<QTimer>(mainWindow.get(), "Timer2")->isActive());
        QVERIFY(Find<QTimer>(mainWindow.get(), "Timer3")->isActive());
        // Firing Timer2's signal runs the search at once instead of waiting.
        QMetaObject::invokeMethod(Find<QTimer>(mainWindow.get(), "Timer2"), "timeout");
        QVERIFY(results->model()->rowCount() >= 3); // Title 1, Title 10, Title 11 at least
        QVERIFY(results->isEnabled());
        const QRect first = results->visualRect(results->model()->index(0, 0));
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, first.center());
        // A double-click on a result queues that song. FakeMedia then reports that playback has
        // started.
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(mainWindow->Core().Songs().QueueList().Count(), 1);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);

        // Clear empties both the search box and the result list.
        QTest::mouseClick(Find<QPushButton>(mainWindow.get(), "bbtnClear"), Qt::LeftButton);
        QCOMPARE(box->text(), QString());
        QCOMPARE(results->model()->rowCount(), 0);
        QTest::keyClicks(box, QStringLiteral("zzzz"));
        QMetaObject::invokeMethod(Find<QTimer>(mainWindow.get(), "Timer2"), "timeout");
        QCOMPARE(results->model()->index(0, 0).data().toString(),
                 QStringLiteral("No Matching Songs Found..."));
        // With no match, the list shows one placeholder row and is disabled so that row cannot be
        // queued.
        QVERIFY(!results->isEnabled());
        QMetaObject::invokeMethod(Find<QTimer>(mainWindow.get(), "Timer3"), "timeout");
        QCOMPARE(box->text(), QString()); // twenty seconds later the search clears itself
        QVERIFY(reported.isEmpty());
    }

    void addFilesAndAFolderThroughTheWindow() {
        MakePlaylist(3); // song0..song2 in the folder
        auto mainWindow = MakeMainWindow();
        // The standard dialogs are kept, and only the add-files callback is replaced.
        FileDialogs dialogs = FileDialogs::Standard();
        dialogs.addFiles = [&](QWidget*) {
            return QStringList{QString::fromStdString(*dir / "song0.mp3"),
                               QString::fromStdString(*dir / "song1.mp3")};
        };
        mainWindow->SetFileDialogs(dialogs);
        Find<QAction>(mainWindow.get(), "mAddFiles")->trigger();
        QCOMPARE(mainWindow->Core().Songs().SongsByName().Count(), 2);
        QTest::mouseClick(Find<QPushButton>(mainWindow.get(), "btnOpenFile"), Qt::LeftButton);
        // The Open File button uses the same callback as the menu item, so the same two songs go
        // in again.
        QCOMPARE(mainWindow->Core().Songs().AllSongs().Count(), 4); // added again, after the others

        // The folder dialog is pointed at the temporary folder, and its last-used folder stays the
        // same afterwards.
        mainWindow->Core().Options().LastMP3FileDirectoryUsed = dir->Path();
        Find<QAction>(mainWindow.get(), "mOpenDirectory")->trigger();
        AddFolderDialog& dialog = mainWindow->FolderDialog();
        // The dialog is polled until it is visible, then confirmed with its OK button.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), 5000);
        QTest::mouseClick(Find<QPushButton>(&dialog, "bbtnOK"), Qt::LeftButton);
        // After the folder is added, the library is expected to hold three songs, the number of
        // files MakePlaylist wrote.
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow->Core().Songs().AllSongs().Count(), 3, 5000);
        QCOMPARE(mainWindow->Core().Options().LastMP3FileDirectoryUsed, dir->Path());
        QVERIFY(reported.isEmpty());
    }

    void layoutKeepsControlsInsideAtEverySize() {
        auto mainWindow = MakeMainWindow();
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get(), 5000));
        QWidget* central = mainWindow->centralWidget();
        // The sizes include the 634 by 417 design size and the 621/622 threshold at which the logo
        // frame appears.
        for (const QSize client : {QSize(492, 354), QSize(621, 417), QSize(622, 417),
                                   QSize(634, 417), QSize(2992, 1954)}) {
            // The difference between window and central widget is added, so the central widget
            // gets exactly the requested client size.
            mainWindow->resize(client + (mainWindow->size() - central->size()));
            // Pending events are processed so the layout has run before geometries are read.
            QCoreApplication::processEvents();
            const QRect inside = central->rect();
            for (const char* name : {"LBFilename", "lbArtist", "lbTitle", "LBQueue", "LBSearch",
                                     "bbtnExit", "bbtnRandom5", "edSearch", "pbVolume"}) {
                auto* control = Find<QWidget>(mainWindow.get(), name);
                // Each listed control must lie wholly inside the central widget at every size.
                QVERIFY2(inside.contains(control->geometry()),
                         qPrintable(QStringLiteral("%1 at %2x%3")
                                        .arg(QString::fromUtf8(name))
                                        .arg(client.width())
                                        .arg(client.height())));
            }
            const bool wide = Find<QWidget>(mainWindow.get(), "zxLogo")->isVisible();
            if (client.width() !=
                621) { // at 629 outer the answer depends on the queue's last height
                // The logo frame shows only when the client is at least 622 wide.
                QVERIFY2(wide == (client.width() >= 622),
                         qPrintable(QString::number(client.width())));
            }
        }
    }

    // The window opens as the first layout pass at the design size lays it out: the logo limited
    // by the queue's design height (141 by 105), lists 237 wide.
    void opensWithTheFirstLayoutPass() {
        auto mainWindow = MakeMainWindow();
        ShowAndActivate(*mainWindow);
        // The central widget opens at the design size.
        QCOMPARE(mainWindow->centralWidget()->size(), QSize(634, 417));
        // At that size the frame and the logo picture match kArea in LogoAreaTest, offset 247 to
        // the right.
        QCOMPARE(Find<QWidget>(mainWindow.get(), "zxLogo")->geometry(), QRect(247, 26, 141, 105));
        QCOMPARE(Find<QWidget>(mainWindow.get(), "imZXLogo")->geometry(), QRect(247, 26, 141, 105));
        QCOMPARE(Find<QWidget>(mainWindow.get(), "lbArtist")->geometry(), QRect(2, 27, 237, 252));
        QCOMPARE(Find<QWidget>(mainWindow.get(), "LBQueue")->geometry(), QRect(396, 27, 237, 126));
        QCOMPARE(Find<QWidget>(mainWindow.get(), "pbVolume")->geometry().left(), 285);
    }

    void buttonsCarryTheirCaptions() {
        auto mainWindow = MakeMainWindow();
        const std::pair<const char*, const char*> buttons[] = {
            {"btnOpenPlaylist", "Open Playlist"},
            {"btnSavePlaylist", "Save Playlist"},
            {"btnOpenFile", "Open File"},
            {"btnAddDir", "Add Directory"},
            {"bbtnToggle", "Toggle Lists"},
            {"bbtnRandom5", "Random 5"},
            {"bbtnOptions", "Options"},
            {"bbtnExit", "Exit"},
            {"bbtnClear", "Clear"},
        };
        for (const auto& [name, caption] : buttons) {
            QCOMPARE(Find<QPushButton>(mainWindow.get(), name)->text(), QString::fromUtf8(caption));
        }
    }

    // Every control explains itself in the help sentence when the mouse is over it; only those
    // the design marks also show a tooltip. The logo picture has a sentence of its own.
    void helpSentencesAndTooltips() {
        auto mainWindow = MakeMainWindow();
        ShowAndActivate(*mainWindow);
        // The lists are toggled so LBFilename is visible and receives the mouse move.
        QTest::mouseClick(Find<QPushButton>(mainWindow.get(), "bbtnToggle"), Qt::LeftButton);
        auto* help = Find<QLabel>(mainWindow.get(), "lblHelp");
        auto* light = Find<QLabel>(mainWindow.get(), "imLight");
        struct Control {
            const char* name;
            const char* sentence;
            bool tooltip;
        };
        const Control controls[] = {
            {"LBFilename", "Double-Click a song to add it to the end of the Queue...", false},
            {"LBQueue", "All songs listed here will be played in order...", false},
            {"LBSearch", "Double-Click a song to add it to the Queue...", false},
            {"lblTimeRem",
             "The Time remaining in the current Song. Click here to show Time Elapsed...", false},
            {"lblTimeElapsed",
             "The Time that has elapsed in the current Song. Click here to show Time Remaining...",
             false},
            {"bbtnExit", "Quit Zephorn...", true},
            {"edSearch", "Type in the name of an artist or name of a song to let zephorn search...",
             true},
            {"pbVolume", "Click on this bar to adjust the volume...", true},
            {"imZXLogo", nullptr, true}, // an invitation of our own wording
        };
        for (const Control& c : controls) {
            auto* control = Find<QWidget>(mainWindow.get(), c.name);
            auto* view = qobject_cast<QAbstractScrollArea*>(control);
            // Scroll views get mouse events on their viewport, so the move is sent there while the
            // tooltip is read from the view itself.
            QWidget* under = view ? view->viewport() : control;
            // The move goes to the centre of whichever widget receives it.
            const QPointF at(under->width() / 2.0, under->height() / 2.0);
            QMouseEvent move(QEvent::MouseMove, at, under->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(under, &move);
            // A null sentence means the exact wording is not fixed, so only the program name is
            // looked for.
            if (c.sentence) {
                QCOMPARE(help->text(), QString::fromUtf8(c.sentence));
            } else {
                QVERIFY2(help->text().contains(QStringLiteral("Zephorn")),
                         qPrintable(help->text()));
            }
            // The help light must show whenever a help sentence is shown; the control's name is
            // printed on failure.
            QVERIFY2(light->isVisible(), c.name);
            // A marked control's tooltip equals its help sentence. Every other control has none.
            QCOMPARE(control->toolTip(), c.tooltip ? help->text() : QString());
            if (view) {
                // Scroll views keep their viewport's tooltip empty, so only the view's own tooltip
                // shows.
                QCOMPARE(view->viewport()->toolTip(), QString());
            }
        }
        for (const char* name : {"lbArtist", "lbTitle", "lblSongStatus"}) {
            // These controls have no tooltip, while the logo frame carries one.
            QCOMPARE(Find<QWidget>(mainWindow.get(), name)->toolTip(), QString());
        }
        QVERIFY(!Find<QWidget>(mainWindow.get(), "zxLogo")->toolTip().isEmpty());
    }

    void everyWayOutWritesTheRecentPlaylist() {
        const std::string m3u = MakePlaylist(3);
        const std::string recent = *dir / "recent.m3u";
        for (const char* way : {"mExit", "bbtnExit", "close"}) {
            // recent.m3u is removed before each exit, so the check sees only the file written by
            // that run.
            std::remove(recent.c_str());
            auto mainWindow = MakeMainWindow(m3u);
            ShowAndActivate(*mainWindow);
            QTRY_COMPARE_WITH_TIMEOUT(mainWindow->Core().Songs().SongsByName().Count(), 3, 5000);
            // Three ways out are tried: the Exit menu item, the Exit button, and closing the
            // window directly.
            if (std::string_view(way) == "mExit") {
                Find<QAction>(mainWindow.get(), way)->trigger();
            } else if (std::string_view(way) == "bbtnExit") {
                QTest::mouseClick(Find<QPushButton>(mainWindow.get(), way), Qt::LeftButton);
            } else {
                mainWindow->close();
            }
            QVERIFY2(!mainWindow->isVisible(), way);
            // Every way out writes recent.m3u with one line for each of the three loaded songs.
            QCOMPARE(LineCount(recent), 3L);
        }
        QVERIFY(reported.isEmpty());
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
