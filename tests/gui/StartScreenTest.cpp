// The start screen as the host meets it: shown over the main window at the first start, its five
// choices, its help texts and colours, "Do Not Show this Screen on startup", and "Open...".

#include "core/jukebox/StartScreen.h"

#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "core/settings/SettingsFile.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "gui/StartScreen.h"
#include "gui/Widgets.h"
#include "support/DrawnText.h"
#include "support/FakeDesktop.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zephorn;
using namespace zephorn::testing;

namespace {
// Upper bound for waits on windows showing and songs loading.
constexpr int kTimeoutMs = 5000;
}

// Each test gets a fresh folder, media and main window. Settings written to the folder before
// Start decide whether the screen appears.
class StartScreenTest : public QObject {
    Q_OBJECT

private:
    // Held through pointers so init can replace them per test. cleanup destroys the window before
    // the next init replaces the folder and media it was built over.
    std::unique_ptr<TempFolder> dir;
    std::unique_ptr<FakeMedia> media;
    std::unique_ptr<MainWindow> mainWindow;
    QStringList reported;
    // Count how often the dialogs replaced in Start were called.
    int playlistDialogs = 0;
    int fileDialogs = 0;

    // A main window over the test folder, shown as main shows it.
    StartScreen* Start(const std::string& playlist = {}) {
        mainWindow =
            std::make_unique<MainWindow>(ProgramFiles::In(dir->Path() + "/"), playlist, *media);
        // Both dialogs are replaced so no real dialog opens. The playlist one writes chosen.m3u
        // with two songs on each call and returns its path; the file one writes one song.
        FileDialogs dialogs = FileDialogs::Standard();
        dialogs.openPlaylist = [this](QWidget*, const QString&) -> std::optional<QString> {
            ++playlistDialogs;
            return PathText(Playlist("chosen.m3u", {"Chosen - One", "Chosen - Two"}));
        };
        dialogs.addFiles = [this](QWidget*) {
            ++fileDialogs;
            return QStringList{PathText(Song("Added - Song"))};
        };
        mainWindow->SetFileDialogs(dialogs);
        mainWindow->show();
        // qFatal rather than QVERIFY, since QVERIFY's early return only compiles in a function
        // returning void.
        if (!QTest::qWaitForWindowExposed(mainWindow.get(), kTimeoutMs)) {
            qFatal("the main window did not show");
        }
        return Find<StartScreen>(mainWindow.get(), "TSplashform");
    }
    std::string Song(const std::string& name) {
        // Writes an mp3 named after the song and returns its full path; the tests read the name
        // back through SongTexts.
        const std::string path = *dir / (name + ".mp3");
        WriteSong(path);
        return path;
    }
    std::string Playlist(const std::string& name, std::initializer_list<const char*> songs) {
        std::string text;
        for (const char* song : songs) {
            // Every line is an absolute path ending in CRLF.
            text += Song(song) + "\r\n";
        }
        WriteBytes(*dir / name, text);
        return *dir / name;
    }
    // Writes the defaults with two changes to zephorn.ini; each test calls it before Start.
    void WriteSettings(bool doNotShow) {
        Settings settings;
        settings.loadDefaults();
        settings.DoNotShowSplashScreen = doNotShow;
        settings.HighlightColor = 0x0000FF; // red
        WriteBytes(*dir / "zephorn.ini", SettingsFile::Format(settings));
    }
    QStringList SongTexts() {
        QStringList texts;
        // The names as the song list shows them, in its order.
        const SongList& list = mainWindow->Core().Songs().SongsByName();
        for (int i = 0; i < list.Count(); ++i) {
            texts << QString::fromStdString(list.Strings(i));
        }
        return texts;
    }
    // The default point (-1, -1) means the middle: on a 100 by 30 button the move goes to (50,
    // 15). sendEvent delivers synchronously, so the hover effect can be checked on the next line.
    static void MoveOver(QWidget* widget, QPointF at = {-1, -1}) {
        if (at.x() < 0) {
            at = QPointF(widget->width() / 2.0, widget->height() / 2.0);
        }
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    static QColor Caption(QPushButton* button) {
        return button->palette().color(QPalette::Active, QPalette::ButtonText);
    }
    static bool OnTop(QWidget* window) {
        return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }
    // The screen again, through "Open..." of the File menu.
    StartScreen* Reopen() {
        Find<QAction>(mainWindow.get(), "Open1")->trigger();
        auto* screen = Find<StartScreen>(mainWindow.get(), "TSplashform");
        // qFatal for the same reason as in Start.
        if (!QTest::qWaitForWindowExposed(screen, kTimeoutMs)) {
            qFatal("the start screen did not show");
        }
        return screen;
    }
    // After a choice: the screen is gone, no longer on top, and the main window is there.
    void CheckHiddenBehindMainWindow(StartScreen* screen) {
        QVERIFY(!screen->isVisible());
        QVERIFY(!OnTop(screen));
        // A stopped Timer1 means the caption no longer scrolls behind the main window.
        QVERIFY(!Find<QTimer>(screen, "Timer1")->isActive());
        QVERIFY(mainWindow->isVisible());
    }

private Q_SLOTS:
    // Runs before each test. A new folder means no settings, recent.m3u or log carried over from
    // an earlier test.
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        reported.clear();
        playlistDialogs = fileDialogs = 0;
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
    }
    void cleanup() {
        // The window goes first, while the media and the reporter it may use still exist.
        mainWindow.reset();
        SetErrorReporter(nullptr);
    }

    void showsItselfOnTopAtTheFirstStart() {
        WriteSettings(false);
        StartScreen* screen = Start();
        QTRY_VERIFY_WITH_TIMEOUT(screen->isVisible(), kTimeoutMs);
        QVERIFY(OnTop(screen));
        // chkSeen is checked yet hidden. lblInfo shows the first-start text in the highlight
        // colour that WriteSettings gave.
        QVERIFY(Find<QCheckBox>(screen, "chkSeen")->isChecked());
        QVERIFY(!Find<QCheckBox>(screen, "chkSeen")->isVisible());
        QCOMPARE(Find<QLabel>(screen, "lblInfo")->text(),
                 QString::fromUtf8(kStartScreenFirstInfo.data()));
        QCOMPARE(Find<QLabel>(screen, "lblInfo")->palette().color(QPalette::WindowText),
                 QColor(Qt::red));
        QVERIFY(!Find<QPushButton>(screen, "bbtnOpenRecent")->isEnabled()); // no recent.m3u
        QVERIFY(!Find<QCheckBox>(screen, "chkDoNotShow")->isChecked());
        // The design size unless the layout needs more. expandedTo takes the larger value on each
        // side, so a hint of 340 by 300 gives 340 by 350.
        QCOMPARE(screen->size(), QSize(332, 350).expandedTo(screen->minimumSizeHint()));
        QCOMPARE(Find<QLabel>(screen, "Image1")->size(), QSize(266, 75));
        QCOMPARE(Find<QPushButton>(screen, "bbtnClose")->toolTip(),
                 QStringLiteral("Close this Screen"));

        // Closing it brings the main window; showing the main window again does not bring it back.
        Find<QPushButton>(screen, "bbtnClose")->click();
        CheckHiddenBehindMainWindow(screen);
        mainWindow->hide();
        mainWindow->show();
        // A short wait lets any queued show run, because an absence cannot be polled with QTRY.
        QTest::qWait(50);
        QVERIFY(!screen->isVisible());
    }

    void staysAwayWithAPlaylistOrWhenSwitchedOff() {
        WriteSettings(false);
        const std::string m3u = Playlist("party.m3u", {"Party - One"});
        StartScreen* screen = Start(m3u);
        // Waits for the command-line playlist to load before checking that the screen stayed
        // hidden.
        QTRY_COMPARE_WITH_TIMEOUT(SongTexts(), QStringList{QStringLiteral("Party - One")},
                                  kTimeoutMs);
        QTest::qWait(50);
        QVERIFY(!screen->isVisible());
        // The next Start builds a new window that reads the settings again.
        mainWindow.reset();

        WriteSettings(true);
        screen = Start();
        QTest::qWait(50);
        QVERIFY(!screen->isVisible());
        screen = Reopen(); // "Open..." shows it all the same
        QVERIFY(screen->isVisible());
        QVERIFY(OnTop(screen));
        // The box reflects the setting that was written before this start.
        QVERIFY(Find<QCheckBox>(screen, "chkDoNotShow")->isChecked());
    }

    void doNotShowIsWrittenAtOnce() {
        WriteSettings(false);
        StartScreen* screen = Start();
        QTRY_VERIFY_WITH_TIMEOUT(screen->isVisible(), kTimeoutMs);
        // Checked while the window is still open, so the setting was saved at the click, not at
        // shutdown.
        QTest::mouseClick(Find<QCheckBox>(screen, "chkDoNotShow"), Qt::LeftButton);
        QVERIFY(ReadBytes(*dir / "zephorn.ini").find("Do Not Show Splash Screen = true") !=
                std::string::npos);
        QVERIFY(mainWindow->Core().Options().DoNotShowSplashScreen);
        mainWindow.reset();
        // Same folder, new window: it reads the setting just saved.
        screen = Start(); // the next start shows no screen
        QTest::qWait(50);
        QVERIFY(!screen->isVisible());
        QVERIFY(reported.isEmpty());
    }

    // Each of the five choices, from "Open...": the screen goes, the main window shows what the
    // choice did.
    void theFiveChoices() {
        // The settings keep the screen away at start, so every showing below comes from Reopen.
        // The pointer from Start is reused, so the checks expect the same widget to be shown each
        // time.
        WriteSettings(true);
        StartScreen* screen = Start();
        // An existing song, so that New Playlist emptying the list can be seen.
        mainWindow->Core().Songs().AddFiles({Song("Old - Song")});

        Reopen();
        QTest::mouseClick(Find<QPushButton>(screen, "bbtnNewPlaylist"), Qt::LeftButton);
        CheckHiddenBehindMainWindow(screen);
        QCOMPARE(SongTexts(), QStringList());

        Reopen();
        QTest::mouseClick(Find<QPushButton>(screen, "bbtnOpenPlaylist"), Qt::LeftButton);
        CheckHiddenBehindMainWindow(screen);
        QCOMPARE(playlistDialogs, 1);
        QCOMPARE(SongTexts(),
                 (QStringList{QStringLiteral("Chosen - One"), QStringLiteral("Chosen - Two")}));

        Reopen();
        QTest::mouseClick(Find<QPushButton>(screen, "bbtnOpenFile"), Qt::LeftButton);
        CheckHiddenBehindMainWindow(screen);
        QCOMPARE(fileDialogs, 1);
        // contains rather than equality, because the added file joins the songs already listed.
        QVERIFY(SongTexts().contains(QStringLiteral("Added - Song")));

        Reopen();
        QTest::mouseClick(Find<QPushButton>(screen, "bbtnOpenDirectory"), Qt::LeftButton);
        CheckHiddenBehindMainWindow(screen);
        // The folder choice opens TAddDirForm on top. It is hidden afterwards so it does not cover
        // the next step.
        auto* folders = Find<QDialog>(mainWindow.get(), "TAddDirForm");
        QVERIFY(folders->isVisible());
        QVERIFY(OnTop(folders));
        folders->hide();

        // recent.m3u exists only from here on. The button was disabled while the file was missing,
        // so Reopen has to check again.
        Playlist("recent.m3u", {"Recent - One", "Recent - Two"});
        Reopen();
        auto* recent = Find<QPushButton>(screen, "bbtnOpenRecent");
        QVERIFY(recent->isEnabled()); // it is there now
        QTest::mouseClick(recent, Qt::LeftButton);
        CheckHiddenBehindMainWindow(screen);
        QCOMPARE(SongTexts(),
                 (QStringList{QStringLiteral("Recent - One"), QStringLiteral("Recent - Two")}));
        QCOMPARE(reported, QStringList());
    }

    // A recent playlist that names no song file: the message, the reason in the log, the songs
    // listed kept.
    void aFailedOpenRecentSaysSo() {
        WriteSettings(true);
        StartScreen* screen = Start();
        mainWindow->Core().Songs().AddFiles({Song("Kept - Song")});
        // recent.m3u names a file that was never written.
        WriteBytes(*dir / "recent.m3u", *dir / "gone.mp3\r\n");
        Reopen();
        QTest::mouseClick(Find<QPushButton>(screen, "bbtnOpenRecent"), Qt::LeftButton);
        // The message is checked first. After it, the screen is hidden and the earlier song is
        // kept.
        QCOMPARE(reported, QStringList{QStringLiteral("Recent Playlist File not found.")});
        CheckHiddenBehindMainWindow(screen);
        QCOMPARE(SongTexts(), QStringList{QStringLiteral("Kept - Song")});
        // The log in the test folder holds the reason.
        QVERIFY(ReadBytes(*dir / "zephornlog.txt").find("Open Recent - No songs could be loaded") !=
                std::string::npos);
    }

    void helpTextAndColoursFollowTheMouse() {
        WriteSettings(false);
        StartScreen* screen = Start();
        QTRY_VERIFY_WITH_TIMEOUT(screen->isVisible(), kTimeoutMs);
        auto* info = Find<QLabel>(screen, "lblInfo");
        auto* newPlaylist = Find<QPushButton>(screen, "bbtnNewPlaylist");
        auto* openPlaylist = Find<QPushButton>(screen, "bbtnOpenPlaylist");
        auto* addFiles = Find<QPushButton>(screen, "bbtnOpenFile");
        auto* close = Find<QPushButton>(screen, "bbtnClose");
        // The default palette's caption colour, which an unlit button goes back to.
        const QColor normal = QPalette().color(QPalette::Active, QPalette::ButtonText);
        const QColor lit(Qt::red);

        MoveOver(newPlaylist);
        QCOMPARE(info->text(), QStringLiteral("Opens Zephorn with a blank playlist. Songs can "
                                              "easily be added later on..."));
        QCOMPARE(Caption(newPlaylist), lit);
        // Straight onto "Open Playlist": "New Playlist" stays lit.
        MoveOver(openPlaylist);
        QCOMPARE(info->text(),
                 QStringLiteral("Open an Existing M3U Playlist from hard drive or CD-ROM..."));
        QCOMPARE(Caption(openPlaylist), lit);
        QCOMPARE(Caption(newPlaylist), lit);
        MoveOver(addFiles); // the other four go back
        QCOMPARE(Caption(addFiles), lit);
        QCOMPARE(Caption(newPlaylist), normal);
        QCOMPARE(Caption(openPlaylist), normal);

        MoveOver(close);
        QCOMPARE(Caption(close), lit);
        QCOMPARE(info->text(), QStringLiteral("Make a Playlist by adding MP3 files. Simply choose "
                                              "the files you want in the playlist..."));
        // The panel between the buttons puts the five back; the text stays.
        MoveOver(Find<QWidget>(screen, "Panel2"), QPointF(2, 2));
        QCOMPARE(Caption(addFiles), normal);
        QCOMPARE(Caption(close), lit);
        QVERIFY(info->text().startsWith(QStringLiteral("Make a Playlist")));
        // The background puts "Close" back and greets.
        MoveOver(screen, QPointF(2, 2));
        QCOMPARE(Caption(close), normal);
        QVERIFY(info->text().startsWith(QStringLiteral("Welcome to Zephorn 3.0. Before you")));
    }

    // Every help text fits the label, and every caption its button.
    void helpTextsFitTheirSpace() {
        WriteSettings(false);
        StartScreen* screen = Start();
        QTRY_VERIFY_WITH_TIMEOUT(screen->isVisible(), kTimeoutMs);
        auto* info = Find<QLabel>(screen, "lblInfo");
        // The five choice buttons. Hovering each one changes the help text, which must fit every
        // time.
        const char* parts[] = {"bbtnNewPlaylist", "bbtnOpenPlaylist", "bbtnOpenFile",
                               "bbtnOpenDirectory", "bbtnOpenRecent"};
        // An empty CutOff result passes; the second call gives the failure message its text.
        QVERIFY2(CutOff(info).isEmpty(), qPrintable(CutOff(info)));
        for (const char* name : parts) {
            auto* button = Find<QPushButton>(screen, name);
            MoveOver(button);
            QVERIFY2(CutOff(info).isEmpty(), qPrintable(CutOff(info)));
            // A width below the size hint would squeeze the caption.
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
        }
        // The background brings back the greeting, which must fit too.
        MoveOver(screen, QPointF(2, 2));
        QVERIFY2(CutOff(info).isEmpty(), qPrintable(CutOff(info)));
        auto* check = Find<QCheckBox>(screen, "chkDoNotShow");
        QVERIFY(check->width() >= check->sizeHint().width());
    }

    // The greeting scrolls through the caption while the screen shows, one character a tick, and
    // the timer rests while it is hidden.
    void theCaptionScrollsOnlyWhileShown() {
        WriteSettings(true);
        StartScreen* screen = Start();
        auto* timer = Find<QTimer>(screen, "Timer1");
        // The settings hide the screen at start, so the timer has not started.
        QVERIFY(!timer->isActive());
        // Open1 resets the title to the greeting and starts the timer at 100 ms.
        Find<QAction>(mainWindow.get(), "Open1")->trigger();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Welcome to Zephorn 3.0"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 100);
        // Waits for real ticks to move the title off its start.
        QTRY_VERIFY_WITH_TIMEOUT(screen->windowTitle() != QStringLiteral("Welcome to Zephorn 3.0"),
                                 kTimeoutMs);
        const QString before = screen->windowTitle();
        // The 22-character greeting plus 15 characters of padding, seen as the spaces before W in
        // the last check.
        QCOMPARE(before.size(), 22 + 15);
        // Emitting timeout runs one tick at once, without waiting 100 ms.
        QMetaObject::invokeMethod(timer, "timeout");
        // One tick moves the first character to the end, so "Welcome..." becomes "elcome..."
        // followed by the padding and W.
        QCOMPARE(screen->windowTitle(), before.mid(1) + before.at(0));
        QCOMPARE(Find<QLineEdit>(screen, "edScroll")->text(), screen->windowTitle());

        // close() takes the same path as the window's close box: the timer stops, the on-top flag
        // goes and the main window stays shown.
        screen->close(); // the close box
        QVERIFY(!timer->isActive());
        QVERIFY(!OnTop(screen));
        QVERIFY(mainWindow->isVisible());
        Find<QAction>(mainWindow.get(), "Open1")->trigger();
        // Showing again restarts from the plain greeting, not from where the scroll stopped.
        QCOMPARE(screen->windowTitle(), QStringLiteral("Welcome to Zephorn 3.0"));
        QMetaObject::invokeMethod(timer, "timeout"); // from the start again
        // The first tick after a restart moves W behind the padding.
        QCOMPARE(screen->windowTitle(), QStringLiteral("elcome to Zephorn 3.0               W"));
    }
};

// Creates the application and runs every test slot, each one between init and cleanup.
QTEST_MAIN(StartScreenTest)
#include "StartScreenTest.moc"
