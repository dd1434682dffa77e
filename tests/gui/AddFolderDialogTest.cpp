/*
 * Tests the Add Directory dialog through its widgets, which are looked up by object name. Each
 * test gets a fresh temporary folder tree, default settings and a new dialog built on those
 * settings. The dialog's messages are captured into a list rather than shown, so tests can assert
 * on them. Helpers pick a folder in the tree through its proxy model and read the file list's
 * rows. This lets tests cover where the dialog opens, what OK and Cancel hand back, and when a
 * message appears.
 */
#include "gui/AddFolderDialog.h"

#include "core/settings/Settings.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <sys/stat.h>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

// Collects the display text of every row in column 0, in the order the list's model holds them.
QStringList Rows(const QListView* list) {
    QStringList rows;
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        rows << list->model()->index(i, 0).data().toString();
    }
    return rows;
}

QString Text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

// Upper bound for every wait in this file: window exposure, polled conditions and the exec
// watchdog.
constexpr int kTimeoutMs = 5000;

} // namespace

class AddFolderDialogTest : public QObject {
    Q_OBJECT

private:
    // Recreated in each init so every test starts from the same files.
    std::unique_ptr<TempFolder> dir;
    // Passed to the dialog by reference in init, so tests change the remembered folder here before
    // showing the dialog.
    Settings settings;
    std::unique_ptr<AddFolderDialog> dialog;
    // Filled by the reporter set in init in place of message boxes; tests expect it empty unless a
    // message is the point.
    QStringList messages;

    // "music" with two song files and things that are not, "empty" with none.
    void MakeFolders() {
        // "music/sub.mp3" and "empty/x.mp3" are folders with song-like names, so the file list
        // must not take an entry by its extension alone. "empty" ends up with a notes file and
        // such a folder but no song.
        for (const char* folder : {"music", "music/sub.mp3", "empty", "empty/x.mp3"}) {
            ::mkdir((*dir / folder).c_str(), 0755);
        }
        WriteSong(*dir / "music/b.mp3");
        WriteSong(*dir / "music/A.MP3");
        WriteSong(*dir / "music/sub.mp3/deep.mp3");
        // A non-song file next to the songs, so the expected rows prove that files are filtered by
        // extension.
        WriteBytes(*dir / "music/notes.txt", "not a song");
        WriteBytes(*dir / "empty/notes.txt", "not a song");
    }
    // Picks `folder` in the tree, as a click on it does.
    void ChooseInTree(const std::string& folder) {
        auto* tree = Find<QTreeView>(dialog.get(), "boxDir");
        // The tree shows the folders' names only, through a proxy of the file system's model.
        auto* names = qobject_cast<QAbstractProxyModel*>(tree->model());
        // QVERIFY returns from this helper on failure, so the casts below never run on a null
        // model.
        QVERIFY(names);
        auto* model = qobject_cast<QFileSystemModel*>(names->sourceModel());
        QVERIFY(model);
        // The proxy index is mapped from the file system model's index for the path; an invalid
        // result means the folder is not reachable in the tree.
        const QModelIndex index = names->mapFromSource(model->index(Text(folder)));
        QVERIFY(index.isValid());
        // A single column means only names are shown: no size, type or date columns.
        QCOMPARE(names->columnCount(index.parent()), 1);
        // Setting the current index is what the dialog reacts to, as it would to a click.
        tree->setCurrentIndex(index);
    }
    void ShowDialog() {
        dialog->show();
        // Tests read paths and rows only after the window is exposed, since showing is when the
        // dialog goes to its remembered folder.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get(), kTimeoutMs));
    }

private Q_SLOTS:
    // The reporter is installed here and not in the tests, so tests that build their own dialog
    // must install it again.
    void init() {
        dir = std::make_unique<TempFolder>();
        MakeFolders();
        settings = Settings();
        settings.loadDefaults();
        messages.clear();
        dialog = std::make_unique<AddFolderDialog>(settings);
        dialog->SetMessageReporter([this](QWidget*, const QString& text) { messages << text; });
    }
    void cleanup() { dialog.reset(); }

    void controlsCarryTheirNamesAndTexts() {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add Directory"));
        // The maximum size is exact and the minimum a floor; these fix the dialog's layout limits.
        QCOMPARE(dialog->maximumSize(), QSize(381, 337));
        QCOMPARE(dialog->minimumSize(), QSize(100, 100));
        QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(Find<QLabel>(dialog.get(), "lblDescription")->text(),
                 QStringLiteral(" Make a simple playlist by selecting any directory that contains "
                                "mp3 songs. All songs in the selected directory will be added to "
                                "a new playlist."));
        Find<QTreeView>(dialog.get(), "boxDir");
        Find<QComboBox>(dialog.get(), "boxDrive");
        QCOMPARE(Find<QListView>(dialog.get(), "boxFile")->toolTip(),
                 QStringLiteral("These are the songs in the specified directory..."));
        auto* path = Find<QLineEdit>(dialog.get(), "edDirectoryPath");
        // The path box is read-only for the user; before the first showing it holds the "*.mp3"
        // filter text and not a folder.
        QVERIFY(!path->isEnabled());
        QCOMPARE(path->text(), QStringLiteral("*.mp3"));
        QCOMPARE(path->toolTip(), QStringLiteral("The current Directory..."));
        const std::pair<const char*, const char*> buttons[] = {
            {"bbtnOK", "OK"},
            {"bbtnCancel", "Cancel"},
        };
        for (const auto& [name, caption] : buttons) {
            QCOMPARE(Find<QPushButton>(dialog.get(), name)->text(), QString::fromUtf8(caption));
        }
        QCOMPARE(Find<QPushButton>(dialog.get(), "bbtnOK")->toolTip(),
                 QStringLiteral("Creates a new playlist using the songs listed..."));
        QCOMPARE(Find<QPushButton>(dialog.get(), "bbtnCancel")->toolTip(),
                 QStringLiteral("Returns to Zephorn Main window..."));
    }

    void showingGoesToTheLastFolderOrHome() {
        // With no remembered folder, showing opens the cleaned home path.
        ShowDialog(); // nothing remembered: the home folder
        QCOMPARE(Find<QLineEdit>(dialog.get(), "edDirectoryPath")->text(),
                 QDir::cleanPath(QDir::homePath()));
        dialog->hide();

        // The trailing slash is stored on purpose: the path box is expected without it, so showing
        // cleans the remembered path.
        settings.LastMP3FileDirectoryUsed = *dir / "music/";
        ShowDialog();
        QCOMPARE(Find<QLineEdit>(dialog.get(), "edDirectoryPath")->text(), Text(*dir / "music"));
        QCOMPARE(Rows(Find<QListView>(dialog.get(), "boxFile")),
                 QStringList({QStringLiteral("A.MP3"), QStringLiteral("b.mp3")}));
        QVERIFY(Find<QComboBox>(dialog.get(), "boxDrive")->count() >= 1);

        // The folder picked before hiding is not kept; the next showing goes back to the
        // remembered folder.
        ChooseInTree(*dir / "empty"); // the host looks elsewhere, then closes and comes back
        dialog->hide();
        ShowDialog();
        QCOMPARE(dialog->Folder(), Text(*dir / "music"));
        // Gives any queued message time to arrive before asserting that none came.
        QTest::qWait(20);
        QVERIFY(messages.isEmpty());
    }

    // Among many folders the remembered one is selected and scrolled into the tree's view,
    // also after the tree has read and sorted its folders.
    void rememberedFolderIsInTheTreesView() {
        // 80 sibling folders are enough that folder170 starts outside the tree's visible rows
        // unless the dialog scrolls to it.
        for (int i = 0; i < 80; ++i) {
            const std::string name = *dir / ("folder" + std::to_string(100 + i));
            QCOMPARE(::mkdir(name.c_str(), 0755), 0);
        }
        const std::string chosen = *dir / "folder170";
        settings.LastMP3FileDirectoryUsed = chosen + "/";
        ShowDialog();
        auto* tree = Find<QTreeView>(dialog.get(), "boxDir");
        const auto inView = [&] {
            const QModelIndex current = tree->currentIndex();
            return current.isValid() && current.data().toString() == QStringLiteral("folder170") &&
                   tree->viewport()->rect().contains(tree->visualRect(current));
        };
        // The visual rect must lie inside the viewport, not only be the current index.
        QTRY_VERIFY_WITH_TIMEOUT(inView(), kTimeoutMs);
        // The tree's background reading and sorting settle; whatever they moved, the folder is
        // (back) in view.
        QTest::qWait(200);
        // Checked again after each pause, because later model reads and re-sorting can move rows
        // after the first scroll.
        QTRY_VERIFY_WITH_TIMEOUT(inView(), 1000);
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(inView(), 1000);
    }

    // A remembered folder whose name is not valid UTF-8 opens, and OK hands back its bytes.
    void rememberedFolderKeepsItsBytes() {
        // The folder name holds a byte that is not valid UTF-8 on purpose; the returned path must
        // keep it byte for byte.
        const std::string odd = *dir / "caf\xE9 songs";
        QCOMPARE(::mkdir(odd.c_str(), 0755), 0);
        WriteSong(odd + "/b.mp3");
        WriteSong(odd + "/\xC3\x84rzte.mp3");
        settings.LastMP3FileDirectoryUsed = odd + "/";
        ShowDialog();
        QCOMPARE(Find<QLineEdit>(dialog.get(), "edDirectoryPath")->text(),
                 QString::fromLatin1(odd.c_str())); // shown decoded as Latin-1
        QCOMPARE(Rows(Find<QListView>(dialog.get(), "boxFile")),
                 QStringList({QStringLiteral("Ärzte.mp3"), QStringLiteral("b.mp3")}));
        QTest::mouseClick(Find<QPushButton>(dialog.get(), "bbtnOK"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // Compared as bytes, not as QString, so a lossy round trip through text would show up
        // here.
        QCOMPARE(QByteArray::fromStdString(dialog->ChosenFolder()), QByteArray::fromStdString(odd));
        QTest::qWait(20);
        QVERIFY(messages.isEmpty());
    }

    void staleLastFolderShowsItsMessage() {
        WriteBytes(*dir / "file", "a file, not a folder");
        // One missing path and one path that names a file both count as stale.
        for (const std::string& stale : {*dir / "gone", *dir / "file"}) {
            messages.clear();
            // A new dialog per case, so each case starts with one first showing and its own
            // reporter.
            dialog = std::make_unique<AddFolderDialog>(settings);
            dialog->SetMessageReporter([this](QWidget*, const QString& text) { messages << text; });
            settings.LastMP3FileDirectoryUsed = stale;
            ShowDialog();
            // Polled, since the message may come after the window is shown.
            QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, kTimeoutMs);
            QCOMPARE(messages.first(),
                     QStringLiteral("error Occured while loading directory information."));
            // The dialog shows where OK would take it: the home folder.
            QCOMPARE(Find<QLineEdit>(dialog.get(), "edDirectoryPath")->text(),
                     QDir::cleanPath(QDir::homePath()));
            // The stale value stays in the settings; the dialog falls back to home without
            // overwriting it.
            QCOMPARE(Text(settings.LastMP3FileDirectoryUsed), Text(stale));
        }
    }

    void choosingAFolderFillsTheFileListAndThePathBox() {
        ShowDialog();
        ChooseInTree(*dir / "music");
        QCOMPARE(Rows(Find<QListView>(dialog.get(), "boxFile")),
                 QStringList({QStringLiteral("A.MP3"), QStringLiteral("b.mp3")}));
        QCOMPARE(Find<QLineEdit>(dialog.get(), "edDirectoryPath")->text(), Text(*dir / "music"));
        // Shows that a folder named like a song still lists its own contents when it is chosen.
        ChooseInTree(*dir / "music/sub.mp3");
        QCOMPARE(Rows(Find<QListView>(dialog.get(), "boxFile")),
                 QStringList({QStringLiteral("deep.mp3")}));
        ChooseInTree(*dir / "empty");
        // "empty" has no song files, so its list has no rows, while the path box still follows the
        // choice.
        QCOMPARE(Find<QListView>(dialog.get(), "boxFile")->model()->rowCount(), 0);
        QCOMPARE(Find<QLineEdit>(dialog.get(), "edDirectoryPath")->text(), Text(*dir / "empty"));

        // Choosing a volume goes to its top folder.
        auto* drives = Find<QComboBox>(dialog.get(), "boxDrive");
        // The combo's item data holds the root path of the volume.
        const QString root = drives->currentData().toString();
        QVERIFY(!root.isEmpty());
        // The signal is emitted directly so the test does not depend on opening the combo's popup.
        Q_EMIT drives->activated(drives->currentIndex());
        QCOMPARE(Find<QLineEdit>(dialog.get(), "edDirectoryPath")->text(), QDir::cleanPath(root));
        QVERIFY(messages.isEmpty());
    }

    void okWithoutSongFilesShowsTheMessageAndStaysOpen() {
        ShowDialog();
        ChooseInTree(*dir / "empty");
        // Spy created after choosing the folder, so it counts only OK's outcome.
        QSignalSpy chosen(dialog.get(), &AddFolderDialog::folderChosen);
        QTest::mouseClick(Find<QPushButton>(dialog.get(), "bbtnOK"), Qt::LeftButton);
        // Exactly one message, and the dialog stays open without emitting folderChosen or storing
        // a folder.
        QCOMPARE(messages, QStringList({QStringLiteral("No songs to add in this directory")}));
        QVERIFY(dialog->isVisible());
        QCOMPARE(chosen.count(), 0);
        QVERIFY(dialog->ChosenFolder().empty());
    }

    void okWithSongFilesHandsTheFolderBack() {
        // Snapshot of the settings, to show that OK alone writes nothing to them.
        const Settings before = settings;
        ShowDialog();
        ChooseInTree(*dir / "music");
        QSignalSpy chosen(dialog.get(), &AddFolderDialog::folderChosen);
        QTest::mouseClick(Find<QPushButton>(dialog.get(), "bbtnOK"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(chosen.count(), 1);
        // The signal's first argument is the chosen folder's path as text.
        QCOMPARE(chosen.first().first().toString(), Text(*dir / "music"));
        QCOMPARE(Text(dialog->ChosenFolder()), Text(*dir / "music"));
        QVERIFY(settings == before); // the load remembers the folder, not the dialog
        QVERIFY(messages.isEmpty());
    }

    void execReturnsAcceptedWithTheFolder() {
        settings.LastMP3FileDirectoryUsed = *dir / "music";
        // The zero-delay timer fires only once exec's event loop runs, so the click happens inside
        // exec.
        QTimer::singleShot(0, dialog.get(), [this] {
            QTest::mouseClick(Find<QPushButton>(dialog.get(), "bbtnOK"), Qt::LeftButton);
        });
        QTimer watchdog; // a refused OK must fail the test, not leave it waiting
        watchdog.setSingleShot(true);
        // done(-1) makes exec return -1, which fails the comparison below instead of leaving the
        // test blocked.
        connect(&watchdog, &QTimer::timeout, dialog.get(), [this] { dialog->done(-1); });
        watchdog.start(kTimeoutMs);
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QCOMPARE(Text(dialog->ChosenFolder()), Text(*dir / "music"));
    }

    void cancelChangesNothing() {
        settings.LastMP3FileDirectoryUsed = *dir / "music";
        const Settings before = settings;
        ShowDialog();
        // The first OK accepts "music", so ChosenFolder is filled before the second showing.
        QTest::mouseClick(Find<QPushButton>(dialog.get(), "bbtnOK"), Qt::LeftButton);
        // After this check the dialog is shown again; the assertions after Cancel expect the
        // earlier OK's folder to be cleared by then.
        QVERIFY(!dialog->ChosenFolder().empty()); // an earlier OK is forgotten at the next showing
        ShowDialog();
        ChooseInTree(*dir / "empty");
        QSignalSpy chosen(dialog.get(), &AddFolderDialog::folderChosen);
        QTest::mouseClick(Find<QPushButton>(dialog.get(), "bbtnCancel"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(chosen.count(), 0);
        QVERIFY(dialog->ChosenFolder().empty());
        // Neither the earlier OK nor Cancel changed the settings.
        QVERIFY(settings == before);
        QVERIFY(messages.isEmpty());
    }

    void buttonsTakeTheHighlightColourUnderTheMouse() {
        // With red in the lowest byte, 0x123456 reads as red 0x56, green 0x34, blue 0x12, which is
        // the colour built on the next line.
        settings.HighlightColor = 0x123456; // red in the lowest byte
        const QColor highlight(0x56, 0x34, 0x12);
        ShowDialog();
        auto* ok = Find<QPushButton>(dialog.get(), "bbtnOK");
        auto* cancel = Find<QPushButton>(dialog.get(), "bbtnCancel");
        // The colour taken as normal is the dialog's window text colour, which is what the buttons
        // go back to.
        const QColor normal = dialog->palette().color(QPalette::WindowText);
        const auto enter = [](QWidget* widget) {
            QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
            QCoreApplication::sendEvent(widget, &event);
        };
        enter(ok);
        QCOMPARE(ok->palette().color(QPalette::ButtonText), highlight);
        enter(cancel);
        QCOMPARE(cancel->palette().color(QPalette::ButtonText), highlight);
        // A move over the dialog's own corner, away from both buttons, is what clears the
        // highlight here.
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), dialog->mapToGlobal(QPointF(1, 1)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.get(), &move);
        QCOMPARE(ok->palette().color(QPalette::ButtonText), normal);
        QCOMPARE(cancel->palette().color(QPalette::ButtonText), normal);
    }

    // Without a replaced reporter the message is a modal box with one OK button.
    void standardMessageBoxHasOneOkButton() {
        // A null reporter makes the dialog use its standard message box.
        dialog->SetMessageReporter(nullptr);
        ShowDialog();
        ChooseInTree(*dir / "empty");
        QString seenText;
        int seenButtons = -1;
        int attempts = 0;
        // The function captures itself by reference so it can reschedule itself, polling every 20
        // ms for up to kTimeoutMs / 20 = 250 tries before it gives up.
        std::function<void()> closeBox = [&] {
            QMessageBox* box = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // The last visible message box among the top-level windows is the one taken.
                if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) {
                    box = shown;
                }
            }
            if (box == nullptr) {
                if (++attempts < kTimeoutMs / 20) {
                    QTimer::singleShot(20, closeBox);
                }
                return;
            }
            seenText = box->text();
            seenButtons = static_cast<int>(box->buttons().size());
            // Clicking the box's OK closes it; the checks after the click read what was seen here.
            box->button(QMessageBox::Ok)->click();
        };
        QTimer::singleShot(20, closeBox);
        // The checks right after this click expect the box to have been seen and closed already.
        QTest::mouseClick(Find<QPushButton>(dialog.get(), "bbtnOK"), Qt::LeftButton);
        QCOMPARE(seenText, QStringLiteral("No songs to add in this directory"));
        QCOMPARE(seenButtons, 1);
        // After the message the dialog stays open, as with the replaced reporter.
        QVERIFY(dialog->isVisible());
    }
};

QTEST_MAIN(AddFolderDialogTest)
#include "AddFolderDialogTest.moc"
