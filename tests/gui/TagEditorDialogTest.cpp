// The tag editor window in the running main window, driven through its controls by object name:
// what it shows of the selected song, typing and saving, Next and Back, renaming, the read-only
// box, and the refusals, with song files on disk and the fake player.

#include "gui/TagEditorDialog.h"

#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "core/settings/Settings.h"
#include "core/tags/TagFile.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "gui/Widgets.h"
#include "support/DrawnText.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sys/stat.h>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

// Upper bound in milliseconds for each wait for a window to appear or become active and for each
// QTRY comparison; closeBox also divides it by its 20 ms poll to get its number of tries, 5000 /
// 20 = 250.
constexpr int kTimeoutMs = 5000;

// Grabs the widget into an image and reads its middle pixel, which is enough to tell the colour of
// the "circle" spot; for a 20 by 20 image that is the pixel at (10, 10).
QColor CentreColour(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Types `text` into `widget` key by key, also characters that have no key of their own.
void Type(QWidget* widget, const QString& text) {
    // Each character goes as event text with Qt::Key_unknown, so letters such as é that have no
    // Qt::Key value still arrive as typed input; the field sees key presses as from a user, where
    // setText would not.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Returns only the permission bits of the file, masking away the type bits, so a read-only regular
// file gives 0444; the result of stat is not checked, and a missing file leaves the zeroed struct
// and gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

} // namespace

// Each test slot runs against a fresh folder, fake player and main window built by init, and
// cleanup destroys the window and fails the test if any error was reported meanwhile.
class TagEditorDialogTest : public QObject {
    Q_OBJECT

private:
    // Temporary folder holding the songs, the playlist and the program files given to the main
    // window; replaced in each init.
    std::unique_ptr<TempFolder> dir;
    // Passed by reference to the main window, so it must outlive it; declared before mainWindow,
    // it is destroyed after it, and cleanup resets the window first anyway.
    std::unique_ptr<FakeMedia> media;
    std::unique_ptr<MainWindow> mainWindow;
    // Not owned: the dialog is looked up among the main window's children, so it goes away with
    // mainWindow.
    TagEditorDialog* dialog = nullptr;
    // Texts the dialog's message reporter received, so tests compare messages instead of
    // dismissing modal boxes.
    QStringList messages;
    // Texts sent to the global error reporter; cleanup fails the test unless this stays empty.
    QStringList reported;

    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(dialog, name); }
    QPushButton* Button(const char* name) { return Find<QPushButton>(dialog, name); }
    // The main window's song list, the view ClickSong clicks and whose current row the tests
    // compare with the selected song.
    QListView* SongListView() { return Find<QListView>(mainWindow.get(), "LBFilename"); }
    // Full path of a file named `name` inside the test folder.
    std::string Path(const std::string& name) { return *dir / name; }

    // Four songs; the third has no tag, and the first is named after its tag.
    void LoadSongs() {
        // The tag's fields, as the editor shows them later, are title, artist, genre 17 ("Rock"),
        // album, year and comment; the file name has the "artist - title" form.
        WriteSong(Path("Abba - Waterloo.mp3"),
                  Id3v1("Waterloo", "Abba", 17, "Waterloo", "1974", "Eurovision"));
        // The file name "2.mp3" does not match the tag, which the rename test relies on to start
        // with a red spot and end with "Abba - SOS.mp3".
        WriteSong(Path("2.mp3"), Id3v1("SOS", "Abba", 13, "ABBA"));
        // No tag at all: the editor falls back on the name, showing title "Innuendo" and artist
        // "Queen".
        WriteSong(Path("Queen - Innuendo.mp3"));
        // Genre 0, so a song with a set genre sits in the name order just before the untagged one.
        WriteSong(Path("4.mp3"), Id3v1("Zoo", "Zed", 0));
        // The playlist lists full paths, one per CR LF line, in file order; the song list shows
        // them sorted by name instead.
        WriteBytes(Path("party.m3u"), CrLfLines({Path("Abba - Waterloo.mp3"), Path("2.mp3"),
                                                 Path("Queen - Innuendo.mp3"), Path("4.mp3")}));
        // Loads the playlist as if it had been named on the command line, filling the core's song
        // lists the editor walks.
        mainWindow->Core().Songs().LoadCommandLinePlaylist(Path("party.m3u"));
    }
    // Clicks the song list's entry `text`, as the host does.
    void ClickSong(const QString& text) {
        // match finds the first row whose display text equals `text` exactly; a failed QVERIFY2
        // here returns only from this helper, though the test is already marked failed.
        QListView* view = SongListView();
        const QModelIndexList found = view->model()->match(
            view->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        // Scrolling first puts the row inside the viewport, so its visual rectangle is a point the
        // click can reach.
        view->scrollTo(found.first());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(found.first()).center());
    }
    // Reads the selection from the core's name-sorted list rather than the view; ItemIndex below
    // zero means nothing is selected and gives an empty string.
    QString SelectedSong() {
        const SongList& songs = mainWindow->Core().Songs().SongsByName();
        return songs.ItemIndex() < 0 ? QString()
                                     : QString::fromStdString(songs.Strings(songs.ItemIndex()));
    }
    // The options keep the highlight as an integer; converted here so it compares with palette
    // colours.
    QColor Highlight() const {
        return FromColourInteger(mainWindow->Core().Options().HighlightColor);
    }
    // The dialog marks changed or untagged fields through the palette's Text role, so that role is
    // what the tests read.
    static QColor TextColour(QWidget* field) { return field->palette().color(QPalette::Text); }
    // Opens the editor through its menu action as a user would, then waits until the window is
    // exposed before any control is read.
    void OpenEditor() {
        Find<QAction>(mainWindow.get(), "mTagEditor")->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(dialog, kTimeoutMs));
    }

private Q_SLOTS:
    // Order matters: both reporters are set before the window is built, so errors during
    // construction and messages from the first loads are captured.
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        messages.clear();
        reported.clear();
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
        // The program files live in the test folder; the path is given with a trailing slash.
        mainWindow = std::make_unique<MainWindow>(ProgramFiles::In(dir->Path() + "/"),
                                                  std::string(), *media);
        // The dialog exists as a child of the main window from the start, hidden until its action
        // is triggered.
        dialog = Find<TagEditorDialog>(mainWindow.get(), "TTagForm");
        // Collects messages instead of showing a modal box, which would block the test;
        // theStandardMessageIsABoxWithOneOkButton puts the default back with nullptr.
        dialog->SetMessageReporter([this](QWidget*, const QString& text) { messages << text; });
        // The single song list, so that the host can click songs in it.
        QTest::mouseClick(Find<QPushButton>(mainWindow.get(), "bbtnToggle"), Qt::LeftButton);
        mainWindow->show();
        // Songs are loaded only after the window is exposed, so the list view has real geometry
        // for ClickSong.
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get(), kTimeoutMs));
        LoadSongs();
    }
    // The window is destroyed before the reporter is removed, so an error raised while it closes
    // still lands in `reported` and fails the test.
    void cleanup() {
        mainWindow.reset();
        SetErrorReporter(nullptr);
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QStringLiteral(" | "))));
    }

    void theWindowHasItsControlsTextsAndStartState() {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("ID3 Tag Editor"));
        QVERIFY(!dialog->isVisible());
        // The starting size equals the maximum size, so the window can shrink to 100 by 100 but
        // never grow past its design.
        QCOMPARE(dialog->size(), QSize(291, 316));
        QCOMPARE(dialog->maximumSize(), QSize(291, 316));
        QCOMPARE(dialog->minimumSize(), QSize(100, 100));
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(dialog->parentWidget(), mainWindow.get()); // transient for the main window

        // Back and Next carry no caption; Back is checked for an icon below, and Next for its
        // tooltip.
        const std::pair<const char*, const char*> buttons[] = {
            {"bbtnSave", "Save Tag"},
            {"bbtnRemove", "Remove Tag"},
            {"bbtnRename", "Rename File"},
            {"bbtnHide", "Hide Editor"},
            {"bbtnBack", ""},
            {"bbtnNext", ""},
        };
        // Each of the six buttons must show its exact caption and have some tooltip.
        for (const auto& [name, caption] : buttons) {
            QCOMPARE(Button(name)->text(), QString::fromUtf8(caption));
            QVERIFY(!Button(name)->toolTip().isEmpty());
        }
        QVERIFY(!Button("bbtnBack")->icon().isNull());
        QCOMPARE(Button("bbtnNext")->toolTip(),
                 QStringLiteral("Shows the Next song in the Playlist..."));
        QCOMPARE(Find<QCheckBox>(dialog, "chkReadOnly")->text(), QStringLiteral("Read only"));
        QVERIFY(!Edit("edFileName")->isEnabled());
        QVERIFY(Find<QComboBox>(dialog, "cbAlbum")->isEditable());
        auto* genre = Find<QComboBox>(dialog, "cbGenre");
        // 115 genre names whose index is the ID3v1 genre byte: 17 is "Rock" and 28 is "'Vocal",
        // the byte the album-and-genre test expects after saving.
        QCOMPARE(genre->count(), 115);
        QCOMPARE(genre->itemText(17), QStringLiteral("Rock"));
        QCOMPARE(genre->itemText(28), QStringLiteral("'Vocal"));
        QCOMPARE(genre->itemText(114), QStringLiteral("Folklore"));
        QVERIFY(!genre->isEnabled()); // until a writable song is loaded
        QVERIFY(genre->toolTip().startsWith(QStringLiteral("This version of Zephorn")));
        QVERIFY(Find<QWidget>(dialog, "circle")->toolTip().startsWith(QStringLiteral("This Spot")));
        // These two lists exist in the dialog but must not be visible inside it.
        for (const char* hidden : {"lbTemp", "lbTemp2"}) {
            QVERIFY(!Find<QListView>(dialog, hidden)->isVisibleTo(dialog));
        }

        auto* item = Find<QAction>(mainWindow.get(), "mTagEditor");
        QVERIFY(item->isEnabled());
        QCOMPARE(item->text(), QStringLiteral("ID3 &Tag Editor..."));
        // Opening sets the stay-on-top flag, which was absent while the editor was hidden.
        OpenEditor();
        QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Every caption shows whole in the room it has, and every control lies in the window.
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // CutOff compares the ink a label draws with its text drawn whole, so a label too
            // small for its caption fails here with both sizes.
            QVERIFY2(CutOff(label).isEmpty(), qPrintable(CutOff(label)));
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // A button narrower than its size hint would clip its caption.
            QVERIFY2(button->sizeHint().width() <= button->width(),
                     qPrintable(button->objectName()));
        }
        // Only direct children are checked, because their geometry is in dialog coordinates;
        // nested controls are placed relative to their own parents.
        for (QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isVisible()) {
                QVERIFY2(dialog->rect().contains(control->geometry()),
                         qPrintable(control->objectName()));
            }
        }
        // Hiding drops the stay-on-top flag again, so the editor does not float over other windows
        // while closed.
        QTest::mouseClick(Button("bbtnHide"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        OpenEditor(); // on top again each time it is opened
        QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // The editor follows the song list while hidden; opened, it shows the song selected.
    void showsTheSelectedSongAlsoWhileHidden() {
        // The song is clicked while the editor is still hidden, yet the title is already loaded.
        ClickSong(QStringLiteral("Abba - Waterloo"));
        QCOMPARE(Edit("edTitle")->text(), QStringLiteral("Waterloo"));
        OpenEditor();
        QCOMPARE(Edit("edFileName")->text(), QString::fromStdString(Path("Abba - Waterloo.mp3")));
        // The spot's tooltip repeats the full file path shown in the disabled file name field.
        QCOMPARE(Find<QWidget>(dialog, "Shape1")->toolTip(), Edit("edFileName")->text());
        QCOMPARE(Edit("edArtist")->text(), QStringLiteral("Abba"));
        QCOMPARE(Find<QComboBox>(dialog, "cbAlbum")->currentText(), QStringLiteral("Waterloo"));
        QCOMPARE(Edit("edYear")->text(), QStringLiteral("1974"));
        QCOMPARE(Edit("edComment")->text(), QStringLiteral("Eurovision"));
        QCOMPARE(Find<QComboBox>(dialog, "cbGenre")->currentText(), QStringLiteral("Rock"));
        QVERIFY(Find<QComboBox>(dialog, "cbGenre")->isEnabled());
        QVERIFY(!Find<QCheckBox>(dialog, "chkReadOnly")->isChecked());
        QVERIFY(Button("bbtnSave")->isEnabled());
        // Green for a file named "artist - title", as "Abba - Waterloo.mp3" is.
        QCOMPARE(CentreColour(Find<QWidget>(dialog, "circle")), QColor(Qt::green));
        // Fields loaded from a tag and not yet edited keep the normal text colour.
        QVERIFY(TextColour(Edit("edTitle")) != Highlight());

        // A song without a tag: its own names, marked in the highlight colour; a red spot for
        // a name that is not "artist - title".
        ClickSong(QStringLiteral("Zed - Zoo")); // genre 0, "Blues"
        // Clicked right after a song with genre 0, so an index of -1 shows the genre was cleared
        // rather than kept from the previous song.
        ClickSong(QStringLiteral("Queen - Innuendo"));
        QCOMPARE(Edit("edTitle")->text(), QStringLiteral("Innuendo"));
        QCOMPARE(TextColour(Edit("edTitle")), Highlight());
        QCOMPARE(TextColour(Edit("edArtist")), Highlight());
        QCOMPARE(Find<QComboBox>(dialog, "cbGenre")->currentIndex(), -1);
        // Green even without a tag, because the name "Queen - Innuendo" has the "artist - title"
        // form.
        QCOMPARE(CentreColour(Find<QWidget>(dialog, "circle")), QColor(Qt::green));
        QTest::qWait(250); // the main window's timers tick: nothing changes
        QCOMPARE(Edit("edTitle")->text(), QStringLiteral("Innuendo"));
        QCOMPARE(TextColour(Edit("edTitle")), Highlight());
    }

    void typingMarksAndSaveWritesTheFileAndTheListsFollow() {
        ClickSong(QStringLiteral("Abba - SOS"));
        OpenEditor();
        auto* title = Edit("edTitle");
        // Selecting all first makes the typed text replace the title instead of adding to it.
        title->selectAll();
        Type(title, QStringLiteral("S.O.S. \u00e9t\u00e9"));
        QCOMPARE(TextColour(title), Highlight());
        QVERIFY(TextColour(Edit("edYear")) != Highlight());
        QTest::mouseClick(Button("bbtnSave"), Qt::LeftButton);
        // No message means the save was accepted.
        QVERIFY(messages.isEmpty());
        // An ID3v1 tag fills the last 128 bytes: "TAG" then a 30-byte title, so the title starts
        // 125 bytes from the end; the 11 bytes are the 10 characters plus the first zero of the
        // padding, with é stored as the single byte 0xE9.
        const std::string bytes = ReadBytes(Path("2.mp3"));
        // Latin-1, followed by zero bytes.
        QCOMPARE(QByteArray::fromStdString(bytes.substr(bytes.size() - 125, 11)),
                 QByteArray("S.O.S. \xE9t\xE9\0", 11));
        // After saving, the title goes back to the application's default text colour, no longer
        // marked as changed.
        QCOMPARE(TextColour(title), QApplication::palette(title).color(QPalette::Text));
        // The list entry is renamed to "artist - new title" and stays selected, and the view's
        // current row follows it.
        QCOMPARE(SelectedSong(), QString::fromUtf8("Abba - S.O.S. \u00e9t\u00e9"));
        QCOMPARE(SongListView()->currentIndex().data().toString(), SelectedSong());
    }

    void nextAndBackWalkTheSongListWithTheirMessages() {
        ClickSong(QStringLiteral("Abba - SOS"));
        OpenEditor();
        // Back on the first song by name reports it and leaves the selection where it was.
        QTest::mouseClick(Button("bbtnBack"), Qt::LeftButton);
        // The song list: Abba - SOS, Abba - Waterloo, Queen - Innuendo, Zed - Zoo.
        QCOMPARE(SelectedSong(), QStringLiteral("Abba - SOS"));
        QCOMPARE(messages, QStringList{QStringLiteral("First song in Playlist already displayed")});
        messages.clear();
        // Each Next moves one row down the name order and loads that song's title.
        for (const char* expected : {"Waterloo", "Innuendo", "Zoo"}) {
            QTest::mouseClick(Button("bbtnNext"), Qt::LeftButton);
            QCOMPARE(Edit("edTitle")->text(), QString::fromUtf8(expected));
        }
        // Next past the last song only reports; the selection stays on "Zed - Zoo".
        QTest::mouseClick(Button("bbtnNext"), Qt::LeftButton);
        QCOMPARE(messages, QStringList{QStringLiteral("Last song in Playlist already displayed")});
        QCOMPARE(SelectedSong(), QStringLiteral("Zed - Zoo"));
        // Back moves the editor and the view's current row together.
        QTest::mouseClick(Button("bbtnBack"), Qt::LeftButton);
        QCOMPARE(Edit("edTitle")->text(), QStringLiteral("Innuendo"));
        QCOMPARE(SongListView()->currentIndex().data().toString(),
                 QStringLiteral("Queen - Innuendo"));
    }

    void renameMovesTheFileAndRefusesWhatCannotBeAName() {
        ClickSong(QStringLiteral("Abba - SOS"));
        OpenEditor();
        // Red because "2.mp3" lacks the "artist - title" form.
        QCOMPARE(CentreColour(Find<QWidget>(dialog, "circle")), QColor(Qt::red));
        // Rename builds the new name from the artist and title fields, "Abba - SOS.mp3", and moves
        // the file on disk.
        QTest::mouseClick(Button("bbtnRename"), Qt::LeftButton);
        QVERIFY(messages.isEmpty());
        QVERIFY(PathExists(Path("Abba - SOS.mp3")));
        QVERIFY(!PathExists(Path("2.mp3")));
        QCOMPARE(Edit("edFileName")->text(), QString::fromStdString(Path("Abba - SOS.mp3")));
        QCOMPARE(CentreColour(Find<QWidget>(dialog, "circle")), QColor(Qt::green));
        // The entry's display name is unchanged, since it comes from the tag, not the file name.
        QCOMPARE(SelectedSong(), QStringLiteral("Abba - SOS"));

        // A name that exists, and a character no file name may hold: refused, nothing moves.
        for (const QString& title : {QStringLiteral("Waterloo"), QStringLiteral("AC\\DC Live")}) {
            messages.clear();
            // No save is needed first: the rename takes the field's current text.
            Edit("edTitle")->setText(title);
            QTest::mouseClick(Button("bbtnRename"), Qt::LeftButton);
            QCOMPARE(messages, QStringList{QStringLiteral(
                                   "Error renaming file. The new filename may already exist, may "
                                   "be in use or may contain illegal characters.")});
            QVERIFY(PathExists(Path("Abba - SOS.mp3")));
            // The existing file keeps the size it was written with, so the refused rename did not
            // overwrite it.
            QCOMPARE(ReadBytes(Path("Abba - Waterloo.mp3")).size(), std::size_t{400 + 128});
        }
    }

    // The box shows the file's permission; loading a song never changes it, a click does.
    void theReadOnlyBoxChangesTheFileOnlyWhenClicked() {
        ::chmod(Path("2.mp3").c_str(), 0444);
        // Loading the song several times must leave the file's permission exactly as set.
        for (int i = 0; i < 3; ++i) {
            ClickSong(QStringLiteral("Abba - Waterloo"));
            ClickSong(QStringLiteral("Abba - SOS"));
        }
        OpenEditor();
        auto* box = Find<QCheckBox>(dialog, "chkReadOnly");
        // The box is checked from the file's mode alone, without touching the file.
        QVERIFY(box->isChecked());
        QCOMPARE(ModeOf(Path("2.mp3")), mode_t{0444});
        for (const char* name : {"edTitle", "edArtist", "edYear", "edComment"}) {
            QVERIFY(!Edit(name)->isEnabled());
        }
        QVERIFY(!Find<QComboBox>(dialog, "cbAlbum")->isEnabled());
        QVERIFY(!Find<QComboBox>(dialog, "cbGenre")->isEnabled());
        QVERIFY(!Button("bbtnSave")->isEnabled());
        QVERIFY(!Button("bbtnRemove")->isEnabled());
        // Rename stays available for a read-only file, since only the tag fields and Save and
        // Remove are locked.
        QVERIFY(Button("bbtnRename")->isEnabled());

        // Unchecking adds write permission for the owner, turning 0444 into 0644, and unlocks the
        // fields.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QCOMPARE(ModeOf(Path("2.mp3")), mode_t{0644});
        QVERIFY(Edit("edTitle")->isEnabled());
        QVERIFY(Button("bbtnSave")->isEnabled());
        // Activation keeps Save and Remove as the file allows.
        mainWindow->activateWindow();
        // Activating the main window and then the dialog again makes the dialog run its activation
        // handling.
        QVERIFY(QTest::qWaitForWindowActive(mainWindow.get(), kTimeoutMs));
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog, kTimeoutMs));
        // Waits for the label to take the highlight colour, taken here as the sign that the dialog
        // has handled its activation, before Save is checked.
        QTRY_COMPARE_WITH_TIMEOUT(
            Find<QLabel>(dialog, "lblHighlightDesc")->palette().color(QPalette::WindowText),
            Highlight(), kTimeoutMs);
        QVERIFY(Button("bbtnSave")->isEnabled());

        // A file that cannot be changed: the box goes back and says why.
        std::remove(Path("2.mp3").c_str());
        // With the file gone, setting read-only fails: the box reverts, exactly one message
        // explains it, and the fields stay unlocked.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QCOMPARE(messages.size(), 1);
        QVERIFY(
            messages.first().startsWith(QStringLiteral("Cannot Change the Read-Only Status of ")));
        QVERIFY(Edit("edTitle")->isEnabled());
    }

    // The player's file keeps its tag, even when it is paused or stopped.
    void saveAndRemoveRefuseThePlayersFile() {
        ClickSong(QStringLiteral("Abba - Waterloo"));
        OpenEditor();
        // The player takes the same file that is open in the editor.
        media->SetFileName(Path("Abba - Waterloo.mp3"));
        // Played and then stopped, the file still counts as the player's.
        media->Play();
        media->Stop();
        const std::string before = ReadBytes(Path("Abba - Waterloo.mp3"));
        // setText alone changes the field; the refused save must not write it to the file.
        Edit("edYear")->setText(QStringLiteral("1999"));
        QTest::mouseClick(Button("bbtnSave"), Qt::LeftButton);
        QTest::mouseClick(Button("bbtnRemove"), Qt::LeftButton);
        QCOMPARE(
            messages,
            (QStringList{
                QStringLiteral("Sorry, You may not Save Changes to a song while it is playing."),
                QStringLiteral(
                    "Sorry, You may not Remove the Tag from a song while it is playing.")}));
        // After the refusal the fields are loaded again from the file, so the edited year is gone.
        QCOMPARE(Edit("edYear")->text(), QStringLiteral("1974")); // reloaded
        QCOMPARE(ReadBytes(Path("Abba - Waterloo.mp3")), before);
    }

    void theAlbumAndGenreBoxesOfferTheirItems() {
        ClickSong(QStringLiteral("Abba - Waterloo"));
        OpenEditor();
        auto* album = Find<QComboBox>(dialog, "cbAlbum");
        // Opening the popup fills the album list from the loaded songs' albums, in song-list
        // order.
        album->showPopup();
        QCOMPARE(album->count(), 2);
        QCOMPARE(album->itemText(0), QStringLiteral("ABBA")); // "Abba - SOS" comes first
        QCOMPARE(album->itemText(1), QStringLiteral("Waterloo"));
        QCOMPARE(album->currentText(), QStringLiteral("Waterloo")); // the text stays
        QAbstractItemView* albums = album->view();
        QTest::mouseClick(albums->viewport(), Qt::LeftButton, {},
                          albums->visualRect(albums->model()->index(0, 0)).center());
        // Polled, because picking a row in the popup takes effect through the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(album->currentText(), QStringLiteral("ABBA"), kTimeoutMs);
        // An album picked from the list is marked as changed, like typed text.
        QCOMPARE(TextColour(album), Highlight());

        auto* genre = Find<QComboBox>(dialog, "cbGenre");
        genre->showPopup();
        QAbstractItemView* genres = genre->view();
        const QModelIndex vocal = genres->model()->index(28, 0);
        // Row 28 may lie below the popup's visible rows; scrolling lets the click land on it.
        genres->scrollTo(vocal);
        QTest::mouseClick(genres->viewport(), Qt::LeftButton, {},
                          genres->visualRect(vocal).center());
        QTRY_COMPARE_WITH_TIMEOUT(genre->currentText(), QStringLiteral("'Vocal"), kTimeoutMs);
        QTest::mouseClick(Button("bbtnSave"), Qt::LeftButton);
        const std::string bytes = ReadBytes(Path("Abba - Waterloo.mp3"));
        // The last byte of an ID3v1 tag is the genre, here the picked index 28.
        QCOMPARE(static_cast<int>(static_cast<unsigned char>(bytes.back())), 28);
        // The 30-byte album field follows "TAG", title and artist (3 + 30 + 30 = 63 bytes), so it
        // starts 128 - 63 = 65 bytes from the end.
        QCOMPARE(QByteArray::fromStdString(bytes.substr(bytes.size() - 65, 4)), QByteArray("ABBA"));
        QCOMPARE(genre->currentText(), QStringLiteral("'Vocal")); // read back
    }

    // Over a button its caption lights up and some others return to normal; over the background
    // all return to normal.
    void captionsLightUpUnderTheMouse() {
        ClickSong(QStringLiteral("Abba - SOS")); // a disabled button reports no mouse
        OpenEditor();
        // A lit caption shows in the ButtonText role of the button's palette.
        const auto colour = [this](const char* name) {
            return Button(name)->palette().color(QPalette::ButtonText);
        };
        // Sends an enter event straight to the button at local (2, 2), so no real cursor has to
        // move.
        const auto enter = [this](const char* name) {
            QWidget* button = Button(name);
            QEnterEvent event(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
            QCoreApplication::sendEvent(button, &event);
        };
        // The normal caption colour is taken from the dialog's WindowText role.
        const QColor normal = dialog->palette().color(QPalette::WindowText);
        enter("bbtnSave");
        QCOMPARE(colour("bbtnSave"), Highlight());
        enter("bbtnNext"); // lights Next, returns Hide and Rename: Save stays lit
        QCOMPARE(colour("bbtnNext"), Highlight());
        QCOMPARE(colour("bbtnSave"), Highlight());
        enter("bbtnRemove"); // returns Save, Hide, Back and Rename: Next stays lit
        QCOMPARE(colour("bbtnRemove"), Highlight());
        QCOMPARE(colour("bbtnSave"), normal);
        QCOMPARE(colour("bbtnNext"), Highlight());
        // (280, 250) is a point of the dialog not covered by any button.
        QMouseEvent move(QEvent::MouseMove, QPointF(280, 250),
                         dialog->mapToGlobal(QPointF(280, 250)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(dialog, &move); // the background
        for (const char* name :
             {"bbtnSave", "bbtnRemove", "bbtnRename", "bbtnHide", "bbtnBack", "bbtnNext"}) {
            QCOMPARE(colour(name), normal);
        }
    }

    // The open editor follows the player's picks, and shows the same through the main window's
    // ticks and when the host shrinks it and gives it its size back.
    void theOpenEditorFollowsThePlayerThroughTicksAndResizes() {
        ClickSong(QStringLiteral("Zed - Zoo"));
        OpenEditor();
        // Fires the named main-window timers by name, so their handlers run now instead of after
        // their intervals.
        const auto tick = [this] {
            for (const char* timer : {"timer1", "Timer4", "TimerScroll"}) {
                QMetaObject::invokeMethod(Find<QTimer>(mainWindow.get(), timer), "timeout");
            }
        };
        // Compares the editor with the Song object at the selected index of the name-sorted list,
        // and the view's current row with it; `when` names the step that failed.
        const auto expectShowsSelected = [this](const char* when) {
            const SongList& songs = mainWindow->Core().Songs().SongsByName();
            QVERIFY2(songs.ItemIndex() >= 0, when);
            const Song* song = songs.Objects(songs.ItemIndex());
            QCOMPARE(Edit("edFileName")->text(), QString::fromStdString(song->FileName()));
            QCOMPARE(Edit("edTitle")->text(), QString::fromStdString(song->Title()));
            QCOMPARE(Edit("edArtist")->text(), QString::fromStdString(song->Artist()));
            QCOMPARE(SongListView()->currentIndex().data().toString(), SelectedSong());
        };
        // Skip makes the player pick a song, which becomes the only entry of the queue and the
        // selection.
        QTest::mouseClick(Find<QPushButton>(mainWindow.get(), "bbtnSkip"), Qt::LeftButton);
        QCOMPARE(mainWindow->Core().Songs().QueueList().Count(), 1);
        QCOMPARE(SelectedSong(),
                 QString::fromStdString(mainWindow->Core().Songs().QueueList().Strings(0)));
        expectShowsSelected("the first pick");
        tick();
        expectShowsSelected("after a tick");

        // Three more picks, each followed by a tick, so each new song must show in the open
        // editor.
        for (int song = 0; song < 3; ++song) {
            media->FinishCurrent(); // the next random pick
            QCOMPARE(SelectedSong(),
                     QString::fromStdString(mainWindow->Core().Songs().QueueList().Strings(0)));
            expectShowsSelected("the next song");
            tick();
            expectShowsSelected("the next song's tick");
        }

        const QString title = Edit("edTitle")->text();
        // 100 by 100 is the minimum size, so this shrink is honoured; it is polled because the
        // window system applies sizes later.
        dialog->resize(100, 100);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->size(), QSize(100, 100), kTimeoutMs);
        // A size above the maximum is clamped back to 291 by 316.
        dialog->resize(400, 400); // no bigger than its own size
        QTRY_COMPARE_WITH_TIMEOUT(dialog->size(), QSize(291, 316), kTimeoutMs);
        QCOMPARE(Edit("edTitle")->text(), title);
        expectShowsSelected("after the resizes");
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            QVERIFY2(CutOff(label).isEmpty(), qPrintable(CutOff(label)));
        }
        for (QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isVisible()) {
                QVERIFY2(dialog->rect().contains(control->geometry()),
                         qPrintable(control->objectName()));
            }
        }
        // Resizing and ticking leave the fake player still playing.
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
    }

    // Without a replaced reporter a message is a modal box with one OK button, over the editor.
    void theStandardMessageIsABoxWithOneOkButton() {
        // nullptr restores the default reporter, a modal box.
        dialog->SetMessageReporter(nullptr);
        OpenEditor();
        // "Zed - Zoo" is the last song by name, so the Next click below must report the end of the
        // list.
        ClickSong(QStringLiteral("Zed - Zoo"));
        QString seenText;
        int seenButtons = -1;
        QWidget* seenParent = nullptr;
        int attempts = 0;
        // Polls every 20 ms for a visible message box among the top-level windows, records its
        // text, button count and parent, and presses OK; the modal box runs its own event loop, so
        // these timers fire while the click is blocked. Held in std::function so it can schedule
        // itself again, giving up after 250 tries.
        std::function<void()> closeBox = [&] {
            QMessageBox* box = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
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
            seenParent = box->parentWidget();
            box->button(QMessageBox::Ok)->click();
        };
        // Scheduled before the click, because the click returns only once the modal box has
        // closed.
        QTimer::singleShot(20, closeBox);
        QTest::mouseClick(Button("bbtnNext"), Qt::LeftButton);
        QCOMPARE(seenText, QStringLiteral("Last song in Playlist already displayed"));
        QCOMPARE(seenButtons, 1);
        // The box is a child of the editor, so it shows over it and not over the main window.
        QCOMPARE(seenParent, static_cast<QWidget*>(dialog));
    }
};

// Creates the application object and runs each private slot as a test, with init before and
// cleanup after each one.
QTEST_MAIN(TagEditorDialogTest)
#include "TagEditorDialogTest.moc"
