// The about box, the help, the mixer and the web page export as the host reaches them from the
// main window's menus, on a desktop that starts nothing; and the real desktop's URLs, caught
// before any program starts.

#include "base/Errors.h"
#include "core/desktop/ProductInfo.h"
#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "core/settings/SettingsFile.h"
#include "gui/AboutDialog.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "gui/QtDesktop.h"
#include "support/DrawnText.h"
#include "support/FakeDesktop.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>

using namespace zephorn;
using namespace zephorn::testing;

namespace {
// Upper bound for waiting on windows to appear; reaching it fails the test, or ends the run in
// Start.
constexpr int kTimeoutMs = 5000;
}

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // In the order the handler received them, which the test matches against the order of the open
    // calls.
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices::setUrlHandler calls the receiver's slot by its name, "open", with the URL,
    // so this must stay a slot of that name.
    void open(const QUrl& url) { urls << url; }
};

// Qt Test runs each private slot as a test, with init before and cleanup after each one. All
// members below are therefore rebuilt for every test.
class AboutAndLaunchTest : public QObject {
    Q_OBJECT

private:
    // The program folder the main window is started from: it holds the settings file, the songs
    // and any temp.url.
    std::unique_ptr<TempFolder> dir;
    std::unique_ptr<FakeMedia> media;
    std::unique_ptr<MainWindow> mainWindow;
    // Handed to the main window in Start. It records the documents, addresses and programs that
    // would be opened or started. Its installed list decides which programs it reports as found.
    FakeDesktop desktop;
    // Every error text the main window reports, caught by the reporter set in init instead of
    // shown, so tests can count and read them.
    QStringList reported;
    // What the save dialog for the web page returns; left empty, the export acts as cancelled and
    // writes nothing.
    std::optional<QString> htmlTarget;

    // The settings file is written before the main window is made, so the window reads it while it
    // is built. The splash screen is off so nothing else opens. The highlight colour keeps red in
    // its low byte, as the later comparison with Qt::red shows.
    void Start() {
        Settings settings;
        settings.loadDefaults();
        settings.DoNotShowSplashScreen = true;
        settings.HighlightColor = 0x0000FF; // red
        WriteBytes(*dir / "zephorn.ini", SettingsFile::Format(settings));
        mainWindow = std::make_unique<MainWindow>(ProgramFiles::In(dir->Path() + "/"), "", *media);
        // The fake desktop and the dialogs are swapped in before show, so no real program or file
        // dialog is reached from any menu.
        mainWindow->SetDesktop(desktop);
        FileDialogs dialogs = FileDialogs::Standard();
        dialogs.saveHtmlPlaylist = [this](QWidget*) { return htmlTarget; };
        mainWindow->SetFileDialogs(dialogs);
        mainWindow->show();
        // Without the window no test can run, so the whole run ends rather than failing one check.
        if (!QTest::qWaitForWindowExposed(mainWindow.get(), kTimeoutMs)) {
            qFatal("the main window did not show");
        }
    }
    // Looks the action up by object name among the main window's children.
    QAction* Action(const char* name) { return Find<QAction>(mainWindow.get(), name); }
    // Two songs, one with "&" in its title and one with tags in its artist, written as tagged mp3
    // files named after the title, so the export's HTML escaping can be checked.
    void AddSongs() {
        std::vector<std::string> paths;
        for (const auto& [artist, title] :
             {std::pair{"Queen", "Innuendo"}, std::pair{"<b>Bold</b>", "Tom & Jerry"}}) {
            const std::string path = *dir / (std::string(title) + ".mp3");
            WriteSong(path, Id3v1(title, artist));
            paths.push_back(path);
        }
        mainWindow->Core().Songs().AddFiles(paths);
    }
    // A negative x means the widget's centre. The move carries no buttons and is sent straight to
    // the widget, so it is handled before sendEvent returns and colours can be read at once.
    static void MoveOver(QWidget* widget, QPointF at = {-1, -1}) {
        if (at.x() < 0) {
            at = QPointF(widget->width() / 2.0, widget->height() / 2.0);
        }
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    // Reads the active palette colour, which the hover highlighting changes.
    static QColor TextColour(QWidget* control, QPalette::ColorRole role) {
        return control->palette().color(QPalette::Active, role);
    }

private Q_SLOTS:
    // A fresh folder, media and desktop for each test, with nothing reported and no export target.
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        desktop = FakeDesktop();
        reported.clear();
        htmlTarget.reset();
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
    }
    // The window goes first, so anything it reports while closing still reaches this test. Then
    // the reporter is cleared, so no later report calls a lambda holding this test.
    void cleanup() {
        mainWindow.reset();
        SetErrorReporter(nullptr);
    }

    // Every item of the menus works. The controls' items follow what plays and what is queued;
    // the party lock and the wall view wait for party mode.
    void noMenuItemWaitsForCode() {
        Start();
        // These items depend on party mode or on what plays and is queued, so they may be disabled
        // at start; every other item must be enabled.
        const QStringList partyOnly = {QStringLiteral("mPartyLock"), QStringLiteral("mWallView")};
        const QStringList byState = {QStringLiteral("mPlay"),    QStringLiteral("mStop"),
                                     QStringLiteral("mPause"),   QStringLiteral("mSkip"),
                                     QStringLiteral("mRandom5"), QStringLiteral("mRemoveSong"),
                                     QStringLiteral("mMoveUp"),  QStringLiteral("mMoveDown")};
        // Counts every item of every menu in the menu bar, separators left out; adding or removing
        // an item changes the expected 25.
        int items = 0;
        for (QAction* menu : mainWindow->menuBar()->actions()) {
            for (QAction* item : menu->menu()->actions()) {
                if (item->isSeparator()) {
                    continue;
                }
                ++items;
                if (!partyOnly.contains(item->objectName()) && !byState.contains(item->objectName())) {
                    QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
                }
            }
        }
        QCOMPARE(items, 25);
        QCOMPARE(Action("mMixer")->text(), QStringLiteral("Show Sound &Mixer"));
        QCOMPARE(Action("Open1")->text(), QStringLiteral("Open..."));
    }

    void theAboutBox() {
        Start();
        Action("mAboutZephorn")->trigger();
        // The about box is a child of the main window, found by its object name.
        auto* about = Find<AboutDialog>(mainWindow.get(), "TAboutForm");
        QVERIFY(QTest::qWaitForWindowExposed(about, kTimeoutMs));
        // The box stays on top while shown, and hiding it removes the flag again.
        QVERIFY(about->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(about->windowTitle(), QStringLiteral("About Zephorn"));
        // At least 398 by 320, grown only where the layout needs more room.
        QCOMPARE(about->size(), QSize(398, 320).expandedTo(about->minimumSizeHint()));
        auto* version = Find<QLabel>(about, "lblVersion");
        QCOMPARE(version->text(), QStringLiteral("Version 3.0"));
        QCOMPARE(TextColour(version, QPalette::WindowText), QColor(Qt::red));
        QVERIFY(version->font().bold());
        QCOMPARE(Find<QLabel>(about, "imZXLogo")->size(), QSize(266, 75));
        QVERIFY(Find<QLabel>(about, "lblInfo")
                    ->text()
                    .startsWith(QStringLiteral("Thank you for using Zephorn.")));
        for (const char* name : {"lblVersion", "lblInfo", "lblNotice", "lblEmail", "lblWebsite"}) {
            auto* label = Find<QLabel>(about, name);
            // CutOff gives the part of a label's text that does not fit; empty means every word is
            // shown.
            QVERIFY2(CutOff(label).isEmpty(), qPrintable(CutOff(label)));
        }
        auto* hide = Find<QPushButton>(about, "bbtnHide");
        auto* website = Find<QLabel>(about, "lblWebsite");
        QCOMPARE(hide->toolTip(), QStringLiteral("Hides this screen and returns to Zephorn..."));
        QCOMPARE(website->cursor().shape(), Qt::PointingHandCursor);

        // The default palette's colours, which a label or button must return to once the mouse
        // leaves it.
        const QColor normalButton = QPalette().color(QPalette::Active, QPalette::ButtonText);
        const QColor normalText = QPalette().color(QPalette::Active, QPalette::WindowText);
        // Hovering the hide button or the web site line turns its text the highlight colour.
        // Moving to the box's corner turns both back.
        MoveOver(hide);
        QCOMPARE(TextColour(hide, QPalette::ButtonText), QColor(Qt::red));
        MoveOver(website);
        QCOMPARE(TextColour(website, QPalette::WindowText), QColor(Qt::red));
        MoveOver(about, QPointF(2, 2));
        QCOMPARE(TextColour(hide, QPalette::ButtonText), normalButton);
        QCOMPARE(TextColour(website, QPalette::WindowText), normalText);

        QTest::mouseClick(hide, Qt::LeftButton);
        QVERIFY(!about->isVisible());
        QVERIFY(!about->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Again, with another highlight colour: the same box, the version in the new colour.
        mainWindow->Core().Options().HighlightColor = 0x00FF00;
        Action("mAboutZephorn")->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(about, kTimeoutMs));
        QCOMPARE(Find<AboutDialog>(mainWindow.get(), "TAboutForm"), about);
        QCOMPARE(TextColour(version, QPalette::WindowText), QColor(Qt::green));
        QVERIFY(reported.isEmpty());
    }

    // The web site line: the product page when the build names one, else the help page.
    void theWebsiteLineOpensTheHomePage() {
        Start();
        Action("mAboutZephorn")->trigger();
        auto* about = Find<AboutDialog>(mainWindow.get(), "TAboutForm");
        QVERIFY(QTest::qWaitForWindowExposed(about, kTimeoutMs));
        auto* website = Find<QLabel>(about, "lblWebsite");
        // Two clicks check that each click opens once and that a second open works too.
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(website, Qt::LeftButton);
        }
        const std::string address(HomePageAddress());
        // A build with no product page falls back to the help page. The help page is missing
        // beside the test program, so each click reports one error and no temp.url is written.
        if (address.empty()) {
            QCOMPARE(website->text(), QStringLiteral("Zephorn Help"));
            // Beside the test program there is no help page: it is named.
            QCOMPARE(reported.size(), 2);
            QVERIFY2(reported[0].contains(QStringLiteral("/help/zephorn-help.html")),
                     qPrintable(reported[0]));
            QVERIFY(!std::filesystem::exists(*dir / "temp.url"));
        } else {
            // Otherwise each click opens the address, and temp.url in the program folder holds its
            // "URL=" line.
            QCOMPARE(desktop.addresses, (std::vector<std::string>{address, address}));
            QVERIFY(ReadBytes(*dir / "temp.url").find("URL=" + address) != std::string::npos);
            QVERIFY(reported.isEmpty());
        }
    }

    void theHelpPageMissingIsNamed() {
        Start();
        // The help page is looked for under the running program's folder. Missing, its full path
        // is reported and nothing is opened.
        Action("mZephornHelp")->trigger();
        QCOMPARE(reported.size(), 1);
        const QString folder = QCoreApplication::applicationDirPath();
        QVERIFY2(reported[0].contains(folder + QStringLiteral("/help/zephorn-help.html")),
                 qPrintable(reported[0]));
        QVERIFY(desktop.documents.empty());
    }

    void theMixer() {
        Start();
        // With nothing installed the mixer is not found and the error names pavucontrol. Once
        // pwvucontrol is installed, the second trigger starts it from /usr/bin without another
        // report.
        Action("mMixer")->trigger();
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported[0].contains(QStringLiteral("pavucontrol")), qPrintable(reported[0]));
        QVERIFY(desktop.started.empty());
        desktop.installed = {"pwvucontrol"};
        Action("mMixer")->trigger();
        QCOMPARE(reported.size(), 1);
        QCOMPARE(desktop.started.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(desktop.started[0].first),
                 QStringLiteral("/usr/bin/pwvucontrol"));
    }

    // The export: written where the host chose (a folder with "#" in its name), then opened;
    // cancelled, nothing is written; the hidden button does the same as the menu item.
    void theWebPageExport() {
        Start();
        AddSongs();
        const std::string folder = *dir / "party #1";
        // mkdir returns 0 on success; the "#" in the folder name checks that the path is not cut
        // at it.
        QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
        // htmlTarget is still empty here, so the dialog acts as cancelled.
        Action("GenerateHTMLPlaylist1")->trigger(); // cancelled
        QVERIFY(desktop.documents.empty());

        htmlTarget = QString::fromStdString(folder + "/list.html");
        Action("GenerateHTMLPlaylist1")->trigger();
        const std::string page = ReadBytes(folder + "/list.html");
        // The "&" in the title is written as "&amp;" and the artist's tags as "&lt;" and "&gt;",
        // so song text never becomes markup.
        QVERIFY(page.find("<li>Tom &amp; Jerry</I></li>") != std::string::npos);
        QVERIFY(page.find("<B> &lt;b&gt;Bold&lt;/b&gt;</B>") != std::string::npos);
        QCOMPARE(desktop.documents.size(), std::size_t{1});
        QCOMPARE(desktop.documents[0].first, folder + "/list.html");

        htmlTarget = QString::fromStdString(folder + "/again.htm");
        // click works on the hidden button as on a shown one, and it exports the same way the menu
        // item does.
        Find<QPushButton>(mainWindow.get(), "btnHTMLPlaylist")->click();
        QVERIFY(std::filesystem::exists(folder + "/again.htm"));
        QVERIFY(!Find<QPushButton>(mainWindow.get(), "btnHTMLPlaylist")->isVisible());

        // Saving into a folder that does not exist reports one error naming the path. The document
        // count stays at 2, so the failed file is never opened.
        htmlTarget = QString::fromStdString(*dir / "no/such/folder/x.html");
        Action("GenerateHTMLPlaylist1")->trigger();
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported[0].contains(QStringLiteral("no/such/folder/x.html")),
                 qPrintable(reported[0]));
        QCOMPARE(desktop.documents.size(), std::size_t{2});
    }

    // The real desktop: a file in a folder named with "#" and "%" is opened as that file, the
    // help at its anchor, an address as it is. Caught by URL handlers, so nothing starts.
    void theRealDesktopOpensTheRightUrls() {
        TempFolder folder;
        const std::string odd = folder / "50% off #1";
        QCOMPARE(::mkdir(odd.c_str(), 0755), 0);
        const std::string page = odd + "/list.html";
        WriteBytes(page, "<html></html>");

        UrlCatcher catcher;
        // Both schemes are routed to the catcher, so no browser or viewer starts. The handlers are
        // removed before any check, because a failing QCOMPARE returns at once and would leave
        // them set.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QtDesktop real;
        real.OpenDocument(page);
        real.OpenDocument(page, "IDH_Intro");
        real.OpenAddress("https://zephorn.example.org/");
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

        QCOMPARE(catcher.urls.size(), 3);
        QCOMPARE(catcher.urls[0].toLocalFile(), QString::fromStdString(page));
        QVERIFY(!catcher.urls[0].hasFragment());
        // The "#" in the folder name must be encoded as %23 in the path, not read as the start of
        // a fragment.
        QVERIFY(catcher.urls[0].toString(QUrl::FullyEncoded).contains(QStringLiteral("%23")));
        QCOMPARE(catcher.urls[1].toLocalFile(), QString::fromStdString(page));
        // The anchor argument becomes the URL's fragment, while the path stays the file's.
        QCOMPARE(catcher.urls[1].fragment(), QStringLiteral("IDH_Intro"));
        QCOMPARE(catcher.urls[2], QUrl(QStringLiteral("https://zephorn.example.org/")));

        // An address that cannot be parsed is refused with an Error instead of being opened.
        bool refused = false;
        try {
            real.OpenAddress("not an address");
        } catch (const Error&) {
            refused = true;
        }
        QVERIFY(refused);
        // FindProgram returns an empty path for a program not on the search path and a non-empty
        // one for sh.
        QVERIFY(real.FindProgram("zephorn-no-such-program").empty());
        QVERIFY(!real.FindProgram("sh").empty());
    }
};

// QTEST_MAIN creates the application and runs every test slot. The .moc include is needed because
// the Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(AboutAndLaunchTest)
#include "AboutAndLaunchTest.moc"
