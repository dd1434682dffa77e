// The genre filter as the host meets it: the "Filter" box on the main window, the dialog with
// its boxes in two blocks, Refresh, OK and Cancel, and taking the filter away.

#include "gui/GenreDialog.h"

#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "core/settings/SettingsFile.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace zephorn;
using namespace zephorn::testing;

namespace {
// Upper bound in milliseconds for each wait on a window showing or a label reaching its text; a
// wait that runs out fails the test.
constexpr int kTimeoutMs = 5000;
}

// The init slot gives each test a fresh folder, fake player and error list. Start must run before
// Dialog, Box or Filter is used, since those search the window that Start creates.
class GenreDialogTest : public QObject {
    Q_OBJECT

private:
    // Holds the settings file and the generated songs; a new folder per test keeps one test's
    // files out of the next.
    std::unique_ptr<TempFolder> dir;
    std::unique_ptr<FakeMedia> media;
    std::unique_ptr<MainWindow> mainWindow;
    // Error texts caught by the reporter installed in init; a test that ends by checking it is
    // empty fails on any reported error.
    QStringList reported;

    // The settings file is written before the window is built from that folder. Sorting by artist
    // is switched off, so Shown gives songs in the name order that the expected lists are built
    // on.
    void Start() {
        Settings settings;
        settings.loadDefaults();
        settings.DoNotShowSplashScreen = true;
        settings.SortByArtist = false;
        WriteBytes(*dir / "zephorn.ini", SettingsFile::Format(settings));
        mainWindow = std::make_unique<MainWindow>(ProgramFiles::In(dir->Path() + "/"), "", *media);
        mainWindow->show();
        if (!QTest::qWaitForWindowExposed(mainWindow.get(), kTimeoutMs)) {
            // qFatal ends the whole run, because QVERIFY inside this void helper would only return
            // from the helper and the test would go on without a window.
            qFatal("the main window did not show");
        }
    }
    // Songs named by their genre: "Rock - 17" has genre 17; "Untagged - Song" has no tag.
    void Load(std::initializer_list<int> genres) {
        // Every path carries the song's index as well as its genre, so a genre loaded twice, like
        // 17 in {17, 13, 17}, still gives two files: song0-17.mp3 and song2-17.mp3.
        std::vector<std::string> paths;
        for (const int genre : genres) {
            const std::string path = *dir / ("song" + std::to_string(paths.size()) + "-" +
                                             std::to_string(genre) + ".mp3");
            // A negative genre writes a song without a tag; -1 at index 5 gives song5--1.mp3.
            if (genre < 0) {
                WriteSong(path);
            } else {
                WriteSong(path, Id3v1(std::to_string(genre) + " " + std::to_string(paths.size()),
                                      "Genre " + std::to_string(genre), genre));
            }
            paths.push_back(path);
        }
        // All paths go to the library in one call, after every file has been written.
        mainWindow->Core().Songs().AddFiles(paths);
    }
    // Returns artists, which Load sets to "Genre <n>", so each entry names the genre of one song
    // still shown.
    QStringList Shown() {
        QStringList texts;
        const SongList& list = mainWindow->Core().Songs().SongsByName();
        for (int i = 0; i < list.Count(); ++i) {
            texts << QString::fromStdString(list.Objects(i)->Artist());
        }
        return texts;
    }
    // Looked up by object name each time; the dialog exists while hidden, so tests can check that
    // it is not visible before the first click.
    GenreDialog* Dialog() { return Find<GenreDialog>(mainWindow.get(), "TGenreForm"); }
    QCheckBox* Box(int k) {
        return Find<QCheckBox>(Dialog(), qPrintable(QStringLiteral("CheckBox%1").arg(k)));
    }
    QCheckBox* Filter() { return Find<QCheckBox>(mainWindow.get(), "chkFilter"); }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        reported.clear();
        // Errors go into the list instead of being shown, so no message box can block a test.
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
    }
    void cleanup() {
        mainWindow.reset();
        SetErrorReporter(nullptr);
    }

    // The box is where the host finds it, unticked: its first click opens the dialog.
    void theFilterBoxOpensTheDialog() {
        Start();
        QCheckBox* filter = Filter();
        QVERIFY(filter->isVisible());
        QVERIFY(!filter->isChecked());
        QCOMPARE(filter->text(), QStringLiteral("Filter"));
        // The box may sit straight on the toolbar or inside a widget on it, so either parent level
        // is accepted.
        QVERIFY(qobject_cast<QToolBar*>(filter->parentWidget()) ||
                qobject_cast<QToolBar*>(filter->parentWidget()->parentWidget()));
        QVERIFY(!Dialog()->isVisible());
        QTest::mouseClick(filter, Qt::LeftButton);
        QVERIFY(filter->isChecked());
        QVERIFY(QTest::qWaitForWindowExposed(Dialog(), kTimeoutMs));
        QCOMPARE(Dialog()->windowTitle(), QStringLiteral("Select Genres"));
        QVERIFY(!Dialog()->isModal());
        QCOMPARE(Find<QLabel>(Dialog(), "lblDescription")->text(),
                 QStringLiteral("Only display these types of songs in the playlist..."));
        QVERIFY(!Find<QListView>(Dialog(), "lbAllGenres")->isVisible());
    }

    void theBoxesStandInTwoBlocks() {
        Start();
        QTest::mouseClick(Filter(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(Dialog(), kTimeoutMs));
        // "&" doubled: a name is shown as it is, not as a keyboard shortcut.
        const std::pair<int, const char*> names[] = {
            {0, "Blues"},   {14, "R&&B"},         {17, "Rock"},     {34, "Acid"},
            {48, "Ethnic"}, {78, "Rock && Roll"}, {114, "Folklore"}};
        for (const auto& [k, name] : names) {
            QCOMPARE(Box(k)->text(), QString::fromUtf8(name));
            QVERIFY(Box(k)->isVisible());
        }
        // Boxes 115 to 119 exist but stay hidden and keep their object name as text, showing that
        // no genre fills them.
        for (int k = 115; k < 120; ++k) {
            QVERIFY(!Box(k)->isVisible());
            QCOMPARE(Box(k)->text(), QStringLiteral("CheckBox%1").arg(k));
        }
        const auto at = [this](int k) { return Box(k)->geometry(); };
        for (int block = 0; block < 2; ++block) {
            for (int column = 0; column < 6; ++column) {
                for (int row = 0; row < 10; ++row) {
                    // Boxes are numbered down each column of ten, six columns to a block: block 1,
                    // column 2, row 3 is box 83; block 1, column 5, row 5 would be 115, which is
                    // skipped.
                    const int k = block * 60 + column * 10 + row;
                    if (k >= 115) {
                        continue; // hidden: the layout places them nowhere
                    }
                    if (row > 0) { // ten numbers down a column
                        QCOMPARE(at(k).left(), at(k - 1).left());
                        QVERIFY(at(k).top() > at(k - 1).top());
                    }
                    if (column > 0) { // columns left to right
                        QCOMPARE(at(k).top(), at(k - 10).top());
                        QVERIFY(at(k).left() > at(k - 10).right());
                    }
                }
            }
        }
        QVERIFY(at(60).top() > at(9).bottom()); // the lower block under the upper
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(at(60 + column * 10).left(), at(column * 10).left());
        }
        // No box may be narrower than its size hint, so no genre name is cut; the box text names
        // the failing box.
        for (int k = 0; k < 115; ++k) {
            QVERIFY2(Box(k)->width() >= Box(k)->sizeHint().width(), qPrintable(Box(k)->text()));
        }
    }

    // The filter text, Refresh, a box without songs, taking the filter away.
    void filterRefreshAndTakeAway() {
        Start();
        // Genres 17, 13, 17, 2 and 12 plus one untagged song: only boxes with songs are enabled.
        Load({17, 13, 17, 2, 12, -1});
        QTest::mouseClick(Filter(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(Dialog(), kTimeoutMs));
        QVERIFY(Box(17)->isEnabled());
        QVERIFY(Box(12)->isEnabled());
        QVERIFY(!Box(0)->isEnabled()); // the untagged song is no Blues
        QVERIFY(!Box(1)->isEnabled());

        auto* filterText = Find<QLabel>(Dialog(), "lblFilter");
        QCOMPARE(filterText->text(), QString());
        QTest::mouseClick(Box(17), Qt::LeftButton);
        QTest::mouseClick(Box(12), Qt::LeftButton);
        // The text lists the ticked genres in ascending order with a trailing comma, whatever the
        // click order: 17 was ticked before 12.
        QCOMPARE(filterText->text(), QStringLiteral("12,17,"));
        QTest::mouseClick(Find<QPushButton>(Dialog(), "bbtnRefresh"), Qt::LeftButton);
        // Titles are "<genre> <index>", so the three songs left, "12 4", "17 0" and "17 2", come
        // out in that text order as Genre 12, Genre 17, Genre 17.
        QCOMPARE(Shown(), (QStringList{QStringLiteral("Genre 12"), QStringLiteral("Genre 17"),
                                       QStringLiteral("Genre 17")}));
        QVERIFY(!mainWindow->Progress().isVisible());
        QVERIFY(Dialog()->isVisible());
        // Retried until the count shows, since the label may update after Refresh returns.
        QTRY_COMPARE_WITH_TIMEOUT(Find<QLabel>(mainWindow.get(), "lblAvailSongs")->text(),
                                  QStringLiteral("3"), kTimeoutMs);

        QTest::mouseClick(Box(12), Qt::LeftButton); // only 12 unticked: 2 does not come in
        QTest::mouseClick(Box(2), Qt::LeftButton);
        QCOMPARE(filterText->text(), QStringLiteral("2,17,"));
        QTest::mouseClick(Find<QPushButton>(Dialog(), "bbtnOK"), Qt::LeftButton);
        QVERIFY(!Dialog()->isVisible());
        // After OK, "17 0", "17 2" and "2 3" sort as text, which puts Genre 2 last.
        QCOMPARE(Shown(), (QStringList{QStringLiteral("Genre 17"), QStringLiteral("Genre 17"),
                                       QStringLiteral("Genre 2")}));

        // Taking the filter away brings every song back.
        QTest::mouseClick(Filter(), Qt::LeftButton);
        QVERIFY(!Filter()->isChecked());
        // All six songs, the untagged one included.
        QCOMPARE(Shown().size(), 6);
        QVERIFY(!mainWindow->Progress().isVisible());
        QVERIFY(!Dialog()->isVisible());

        // A new load without genre 2: its box is disabled, its tick stays and counts.
        mainWindow->Core().Songs().NewPlaylist();
        Load({17, 13});
        QTest::mouseClick(Filter(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(Dialog(), kTimeoutMs));
        QVERIFY(!Box(2)->isEnabled());
        QVERIFY(Box(2)->isChecked());
        QCOMPARE(filterText->text(), QStringLiteral("2,17,"));
        QCOMPARE(Shown().size(), 2); // a load does not apply the filter
        // Cancel leaves the filter unapplied, so the two loaded songs stay.
        QTest::mouseClick(Find<QPushButton>(Dialog(), "bbtnCancel"), Qt::LeftButton);
        QVERIFY(!Dialog()->isVisible());
        QCOMPARE(Shown().size(), 2);
        QVERIFY(reported.isEmpty());
    }
};

// QTEST_MAIN builds the application and runs each private slot between init and cleanup; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(GenreDialogTest)
#include "GenreDialogTest.moc"
