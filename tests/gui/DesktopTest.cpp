// The main window on the desktop: shortcuts and focus, the volume by wheel and keys, drag and
// drop, tooltips of entries cut short, names for screen readers, and Add Directory with its
// sub-folders.

#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "core/search/SongSearch.h"
#include "gui/AddFolderDialog.h"
#include "gui/ErrorReport.h"
#include "gui/LogoArea.h"
#include "gui/MainWindow.h"
#include "gui/SongListView.h"
#include "support/DrawnText.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <sys/stat.h>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

// A file URL of a path's bytes, as a file manager hands it over.
QUrl FileUrl(const std::string& path) {
    // Every byte except '/' is percent-encoded, so a name that is not UTF-8 reaches the URL as %XX
    // escapes and decodes back to the same bytes.
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

// The roles a user handles; each needs a name, and a widget among them a description too.
bool IsControl(QAccessible::Role role) {
    // The role list decides which nodes the accessibility test counts and checks, so adding a role
    // here widens that test.
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::EditableText:
    case QAccessible::ProgressBar:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ScrollBar:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuBar:
    case QAccessible::MenuItem:
    case QAccessible::PopupMenu:
    case QAccessible::Graphic:
    case QAccessible::ToolBar:
        return true;
    default:
        return false;
    }
}

// Items need a name but not a description; the accessibility test skips the description check for
// them.
bool IsItem(QAccessible::Role role) {
    return role == QAccessible::ListItem || role == QAccessible::TreeItem ||
           role == QAccessible::MenuItem;
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempFolder> dir;
    // Owned here and passed by reference to the main window, so it must outlive mainWindow;
    // cleanup resets the window only.
    std::unique_ptr<FakeMedia> media;
    std::unique_ptr<MainWindow> mainWindow;
    // Filled by the error reporter set in init; tests expect it empty unless a message is the
    // point.
    QStringList reported;
    int playlistsAsked = 0;
    int savesAsked = 0;

    // Looks up a widget by object name anywhere under the main window; defaults to QWidget when no
    // type is given.
    template <class T = QWidget> T* Control(const char* name) {
        return Find<T>(mainWindow.get(), name);
    }
    SongListView* List(const char* name) { return Control<SongListView>(name); }
    Library& Songs() { return mainWindow->Core().Songs(); }
    // Copies the queue's display strings in queue order, so tests can compare whole queues.
    std::vector<std::string> QueueTexts() {
        std::vector<std::string> texts;
        for (int i = 0; i < Songs().QueueList().Count(); ++i) {
            texts.push_back(Songs().QueueList().Strings(i));
        }
        return texts;
    }
    void Tick(const char* timer) {
        // Emits the named timer's timeout at once, so a test does not wait for the timer's
        // interval.
        QMetaObject::invokeMethod(Find<QTimer>(mainWindow.get(), timer), "timeout");
    }
    static void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(widget, key, mods);
    }
    static QString FocusName() {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }
    void QueueFirstSong() {
        SongListView* songs = List("LBFilename");
        // ChooseRow queues the row; the timer1 tick is what the test expects to start it playing.
        songs->ChooseRow(0);
        Tick("timer1");
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
    }
    // Sends a drag of `data` onto `target` and lets go; true when the target took it.
    static bool DragAndDrop(QWidget* target, const QMimeData& data) {
        // The drop point is the target's centre; it must lie on the target for the events to reach
        // it.
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // As in a real drag, a refused enter means no drop is sent, and false is returned.
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // True only when the drop event itself was accepted, not just the enter.
        return drop.isAccepted();
    }
    // The tooltip the list shows over `row`, as the platform asks for it; empty for none.
    static QString TooltipOver(SongListView* view, int row) {
        // QToolTip::hideText() lets the last tooltip fade out: it goes at once here, so that
        // what shows next is this row's own.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Matched by the object name of the platform's tooltip window.
            if (top->objectName() == QStringLiteral("qtooltip_label")) {
                top->hide();
            }
        }
        const QRect place = view->visualRect(view->model()->index(row, 0));
        // The help event goes to the viewport at the row's centre, where the list's tooltip
        // handling gets it.
        QHelpEvent help(QEvent::ToolTip, place.center(),
                        view->viewport()->mapToGlobal(place.center()));
        QApplication::sendEvent(view->viewport(), &help);
        // An empty string means no tooltip showed for this row.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Whether the list draws the entry at `row` shorter than its whole text: the ink of the row
    // as drawn against the ink of the text drawn with room to spare.
    static bool DrawnCutShort(SongListView* view, int row) {
        // No selection or current row, so no highlight adds ink to the row image.
        view->clearSelection();
        view->setCurrentIndex(QModelIndex());
        // Without auto fill the background adds no ink of its own, so the ink bounds cover only
        // the text.
        view->viewport()->setAutoFillBackground(false);
        const QImage drawn = Rendered(view->viewport());
        const QRect place = view->visualRect(view->model()->index(row, 0));
        // The view's rect is in logical pixels; scaling by the image's ratio crops the right
        // device pixels, e.g. a 20-pixel row is 40 at ratio 2.
        const qreal ratio = drawn.devicePixelRatio();
        const QImage rowImage =
            drawn.copy(QRectF(place.topLeft() * ratio, place.size() * ratio).toRect());
        const QRect ink = InkBounds(rowImage);
        const QString text = view->model()->index(row, 0).data().toString();
        // 4000 pixels is far wider than any entry here, so this is the text's uncut ink width.
        const QRect whole = WholeTextInk(text, view->font(), 4000, Qt::AlignLeft, ratio);
        // The 2-pixel margin absorbs rounding; narrower than that counts as cut short.
        return ink.width() < whole.width() - 2;
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempFolder>();
        media = std::make_unique<FakeMedia>();
        // Files that do not exist fail to play, so only songs written on disk can start.
        media->FailMissingFiles(true);
        media->SetDuration(185);
        reported.clear();
        playlistsAsked = savesAsked = 0;
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
        std::string text;
        for (int i = 0; i < 6; ++i) {
            const std::string path = *dir / ("song" + std::to_string(i) + ".mp3");
            // Artists repeat every three songs: song i has "Artist (i % 3)", so "Title 4" is
            // "Artist 1" and "Title 5" is "Artist 2".
            WriteSong(path, Id3v1("Title " + std::to_string(i), "Artist " + std::to_string(i % 3)));
            // Playlist lines end in CR LF and hold full paths.
            text += path + "\r\n";
        }
        WriteBytes(*dir / "party.m3u", text);
        // An empty settings file in the program folder, so the window starts from defaults.
        WriteBytes(*dir / "zephorn.ini", "");
        mainWindow = std::make_unique<MainWindow>(ProgramFiles::In(dir->Path() + "/"),
                                                  *dir / "party.m3u", *media);
        FileDialogs dialogs;
        // Stubs count the requests and return nothing, so the shortcut test can see each dialog
        // was asked for without a real dialog opening.
        dialogs.openPlaylist = [this](QWidget*, const QString&) -> std::optional<QString> {
            ++playlistsAsked;
            return std::nullopt;
        };
        dialogs.savePlaylist = [this](QWidget*) -> std::optional<QString> {
            ++savesAsked;
            return std::nullopt;
        };
        dialogs.addFiles = [](QWidget*) { return QStringList(); };
        mainWindow->SetFileDialogs(dialogs);
        // Clicked before showing, so the window starts on the song list sorted by name.
        QTest::mouseClick(Control<QPushButton>("bbtnToggle"), Qt::LeftButton); // songs by name
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get(), 5000));
        // The playlist loads after the window shows, so the test waits for all six songs.
        QTRY_COMPARE_WITH_TIMEOUT(Songs().SongsByName().Count(), 6, 5000);
        // Shortcuts and focus go to the active window; the load's progress window was on top.
        mainWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainWindow.get(), 5000));
        // Keyboard tests start with focus on the song list.
        List("LBFilename")->setFocus();
    }
    void cleanup() {
        mainWindow.reset();
        SetErrorReporter(nullptr);
    }

    // -----------------------------------------------------------------------------------------
    // Keyboard

    void menusShowTheirShortcutsAndTheyWork() {
        const std::pair<const char*, QKeySequence> shortcuts[] = {
            {"mOpenPlaylist", QKeySequence(Qt::CTRL | Qt::Key_O)},
            {"mSavePlaylist", QKeySequence(Qt::CTRL | Qt::Key_S)},
            {"mExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
            {"mPause", QKeySequence(Qt::Key_Space)},
            {"mSkip", QKeySequence(Qt::Key_MediaNext)},
        };
        for (const auto& [name, keys] : shortcuts) {
            // The menu draws an action's first shortcut beside its caption.
            QCOMPARE(Find<QAction>(mainWindow.get(), name)->shortcut(), keys);
        }
        QWidget* songs = List("LBFilename");
        // Each key goes to the focused list; the window's shortcuts must work from there.
        Key(songs, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(playlistsAsked, 1);
        Key(songs, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(savesAsked, 1);
        Key(songs, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(FocusName(), QStringLiteral("edSearch"));

        const std::string recent = *dir / "recent.m3u";
        // Ctrl+Q from the search box exits; the window hides and the recent playlist is written as
        // the Exit action does.
        Key(Control("edSearch"), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!mainWindow->isVisible());
        QCOMPARE(ReadBytes(recent).empty(), false); // left as Exit leaves
        QVERIFY(reported.isEmpty());
    }

    void spacePausesAndResumesButAFocusedButtonKeepsIt() {
        QueueFirstSong();
        QWidget* songs = List("LBFilename");
        songs->setFocus();
        // Space pauses while the list has focus, because the list does not use the key itself.
        Key(songs, Qt::Key_Space);
        QCOMPARE(media->State(), MediaControl::PlayState::Paused);
        // The tick is needed before the Play button shows in place of Pause.
        Tick("timer1");
        QVERIFY(Control("bbtnPlay")->isVisible());
        Key(songs, Qt::Key_Space);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);

        // Space on a focused button presses that button, and the song plays on.
        auto* random5 = Control<QPushButton>("bbtnRandom5");
        // Random 5 is expected to be enabled only after this tick.
        Tick("Timer4");
        QVERIFY(random5->isEnabled());
        random5->setFocus();
        Key(random5, Qt::Key_Space);
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
        // Only the first song was queued, so more than one entry means the button acted.
        QVERIFY2(QueueTexts().size() > 1, "Random 5 was not pressed");

        // In the search box Space is a blank.
        auto* search = Control<QLineEdit>("edSearch");
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("a b"));
        QCOMPARE(search->text(), QStringLiteral("a b"));
        QCOMPARE(media->State(), MediaControl::PlayState::Playing);
    }

    void typingInAListGoesToTheSearchBoxAndTheQueueKeepsItsKeys() {
        auto* search = Control<QLineEdit>("edSearch");
        search->setText(QStringLiteral("old"));
        QWidget* songs = List("LBFilename");
        songs->setFocus();
        // Each key goes where the focus is, as the keyboard's do.
        for (const QChar c : QStringLiteral("tit")) {
            // Each key is sent to whatever has focus at that moment; after "t" that is the search
            // box, so "it" is typed there.
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        QCOMPARE(FocusName(), QStringLiteral("edSearch"));
        // The first character replaces the old search text instead of being appended to it.
        QCOMPARE(search->text(), QStringLiteral("tit")); // a new search from a song list

        // The queue: "+" and "-" move; any other character with shuffling forbidden says so.
        for (int row : {0, 1, 2}) {
            List("LBFilename")->ChooseRow(row);
        }
        const std::vector<std::string> queued = QueueTexts();
        QCOMPARE(queued.size(), std::size_t(3));
        SongListView* queue = List("LBQueue");
        queue->setFocus();
        // Row 2 is selected and "+" moves it up one place: the third song becomes the second.
        queue->SelectRow(2);
        Tick("Timer4");
        Key(queue, Qt::Key_Plus);
        QCOMPARE(QueueTexts()[1], queued[2]);
        QCOMPARE(FocusName(), QStringLiteral("LBQueue"));
        QCOMPARE(search->text(), QStringLiteral("tit"));

        mainWindow->Core().Options().AllowQueueShuffle = false;
        // "x" starts a new search while the queue's message says it cannot be moved, and the
        // search box gets the character.
        QTest::keyClicks(queue, QStringLiteral("x"));
        QCOMPARE(mainWindow->Logo().MessageLabel()->text(),
                 QStringLiteral("Cannot move song in Queue. Queue modification is not enabled..."));
        QCOMPARE(search->text(), QStringLiteral("x"));
    }

    void downGoesIntoTheResultsAndEnterQueues() {
        auto* search = Control<QLineEdit>("edSearch");
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("Title 4"));
        // The tick is expected to run the pending search.
        Tick("Timer2");
        SongListView* results = List("LBSearch");
        // Polled until the results list is enabled and holds exactly "Artist 1 - Title 4".
        QTRY_VERIFY_WITH_TIMEOUT(results->isEnabled() && results->List().Count() == 1, 5000);
        Key(search, Qt::Key_Down);
        QCOMPARE(FocusName(), QStringLiteral("LBSearch"));
        QCOMPARE(results->List().ItemIndex(), 0);
        Key(results, Qt::Key_Return);
        QCOMPARE(QueueTexts(), std::vector<std::string>{"Artist 1 - Title 4"});
        Key(results, Qt::Key_Up);
        QCOMPARE(FocusName(), QStringLiteral("edSearch"));

        // Enter in the song list queues its selected song.
        SongListView* songs = List("LBFilename");
        songs->setFocus();
        songs->SelectRow(2);
        Key(songs, Qt::Key_Enter);
        // Queues the song-list row picked by SelectRow, not the row already playing.
        QCOMPARE(QueueTexts().back(), Songs().SongsByName().Strings(2));

        // By artist: Enter goes from the artist to the songs, and there queues the song.
        QTest::mouseClick(Control<QPushButton>("bbtnToggle"), Qt::LeftButton);
        SongListView* artists = List("lbArtist");
        artists->setFocus();
        // Artists sort as 0, 1, 2, so row 2 is "Artist 2", whose titles are "Title 2" and "Title
        // 5".
        artists->SelectRow(2);
        Key(artists, Qt::Key_Return);
        QCOMPARE(FocusName(), QStringLiteral("lbTitle"));
        SongListView* titles = List("lbTitle");
        // Row 1 of that artist's titles is "Title 5".
        titles->SelectRow(1);
        Key(titles, Qt::Key_Return);
        QCOMPARE(QueueTexts().back(), std::string("Artist 2 - Title 5"));
        QCOMPARE(QueueTexts().size(), std::size_t(3));
        // Enter in the queue deletes nothing.
        SongListView* queue = List("LBQueue");
        queue->setFocus();
        queue->SelectRow(1);
        // Return in the queue leaves the count at three.
        Key(queue, Qt::Key_Return);
        QCOMPARE(QueueTexts().size(), std::size_t(3));
    }

    void volumeFollowsTheWheelAndTheKeys() {
        auto* bar = Control<QProgressBar>("pbVolume");
        auto* level = Control<QLabel>("lblVolumeLevel");
        QCOMPARE(level->text(), QStringLiteral("80%"));
        const QPointF middle(bar->width() / 2.0, bar->height() / 2.0);
        // Each notch is 120 units; two up and one down from 80% gives 85%, so one notch moves 5
        // points.
        for (int notch : {+1, +1, -1}) {
            QWheelEvent wheel(middle, bar->mapToGlobal(middle), QPoint(), QPoint(0, 120 * notch),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &wheel);
        }
        QCOMPARE(level->text(), QStringLiteral("85%"));
        QCOMPARE(bar->value(), 85);
        // The expected media level is minus the square of the distance from 100: at 85% that is
        // -(15 * 15) = -225.
        QCOMPARE(media->Volume(), -(15 * 15));

        QCOMPARE(bar->focusPolicy(), Qt::StrongFocus);
        bar->setFocus();
        // From 85%: Right +1 to 86, Down -1 to 85, PageDown -10 to 75, Home to 0, Up +1 to 1, End
        // to 100.
        const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Right, 86},    {Qt::Key_Down, 85},
                                                {Qt::Key_PageDown, 75}, {Qt::Key_Home, 0},
                                                {Qt::Key_Up, 1},        {Qt::Key_End, 100}};
        for (const auto& [key, percent] : keys) {
            Key(bar, key);
            QCOMPARE(bar->value(), percent);
            QCOMPARE(level->text(), QString::number(percent) + u'%');
            // Muted exactly at 0%, and unmuted again as soon as the level rises.
            QCOMPARE(media->Muted(), percent == 0);
        }
        // The arrows go on from there, one click behind as after the mouse.
        QTest::mouseClick(Control<QToolButton>("udVolumeDown"), Qt::LeftButton);
        QTest::mouseClick(Control<QToolButton>("udVolumeDown"), Qt::LeftButton);
        // The test expects two clicks of the down arrow to leave 99 after End set 100.
        QCOMPARE(bar->value(), 99);
    }

    void tabGoesRoundTheWindowInReadingOrder() {
        // Nothing plays: the transport is disabled but for Skip.
        const QStringList expected = {
            QStringLiteral("bbtnToggle"),      QStringLiteral("LBQueue"),
            QStringLiteral("bbtnSkip"),        QStringLiteral("edSearch"),
            QStringLiteral("bbtnClear"),       QStringLiteral("LBSearch"),
            QStringLiteral("bbtnRandom5"),     QStringLiteral("bbtnOptions"),
            QStringLiteral("bbtnExit"),        QStringLiteral("pbVolume"),
            QStringLiteral("udVolumeDown"),    QStringLiteral("udVolumeUp"),
            QStringLiteral("btnOpenPlaylist"), QStringLiteral("btnSavePlaylist"),
            QStringLiteral("btnOpenFile"),     QStringLiteral("btnAddDir"),
            QStringLiteral("chkFilter"),       QStringLiteral("LBFilename")};
        // The tick sets which transport buttons are enabled, and that decides which ones Tab can
        // reach.
        Tick("Timer4");
        List("LBFilename")->setFocus();
        QStringList visited;
        // One Tab per expected name; the last one wraps back to the song list where the walk
        // began.
        for (int i = 0; i < expected.size(); ++i) {
            Key(QApplication::focusWidget(), Qt::Key_Tab);
            visited << FocusName();
        }
        QCOMPARE(visited, expected);
    }

    // -----------------------------------------------------------------------------------------
    // Drag and drop

    void droppedFilesFoldersAndPlaylistsLoad() {
        ::mkdir((*dir / "drop").c_str(), 0755);
        ::mkdir((*dir / "drop/cd2").c_str(), 0755);
        WriteSong(*dir / "drop/a.mp3", Id3v1("Dropped A", "Folder"));
        WriteSong(*dir / "drop/cd2/b.mp3", Id3v1("Dropped B", "Folder"));
        const std::string odd = *dir / "caf\xE9.mp3"; // not UTF-8: kept byte for byte
        WriteSong(odd);
        WriteSong(*dir / "other.mp3", Id3v1("Listed", "Playlist"));
        // A bare name, so the playlist's line has to be resolved against the playlist's folder.
        WriteBytes(*dir / "other.m3u", "other.mp3\r\n"); // a line relative to the playlist
        WriteBytes(*dir / "notes.txt", "not a song");

        QMimeData nothing;
        nothing.setUrls(
            {FileUrl(*dir / "notes.txt"), QUrl(QStringLiteral("https://example.org/a.mp3"))});
        // A text file and a web URL give nothing to load, so even the drag's enter is refused.
        QVERIFY(!DragAndDrop(mainWindow.get(), nothing));

        QMimeData files;
        files.setUrls({FileUrl(*dir / "drop"), FileUrl(*dir / "notes.txt"),
                       FileUrl(*dir / "other.m3u"), FileUrl(odd)});
        // The drop is accepted though notes.txt among the URLs is not a song.
        QVERIFY(DragAndDrop(mainWindow.get(), files));
        // The load comes after the drop was answered.
        QCOMPARE(Songs().SongsByName().Count(), 6);
        // Four songs: the playlist's one, the folder's two including the sub-folder, and the
        // odd-named file.
        QTRY_COMPARE_WITH_TIMEOUT(Songs().SongsByName().Count(), 4, 5000);
        std::vector<std::string> loaded;
        for (int i = 0; i < Songs().AllSongs().Count(); ++i) {
            loaded.push_back(Songs().AllSongs().Objects(i)->FileName());
        }
        // The playlist replaced the songs; the folder's songs and the file were added to it. The
        // playlist's line stays as written, read from the playlist's folder as Open Playlist does.
        QCOMPARE(ReadBytes("other.mp3"), ReadBytes(*dir / "other.mp3"));
        const std::vector<std::string> expected = {"other.mp3", *dir / "drop/a.mp3",
                                                   *dir / "drop/cd2/b.mp3", odd};
        QCOMPARE(loaded, expected);
        // Dropping a playlist is remembered as the last one opened.
        QCOMPARE(mainWindow->Core().Options().LastPlaylistOpened, *dir / "other.m3u");
        QVERIFY(!mainWindow->Progress().isVisible());
        QVERIFY(reported.isEmpty());

        // A folder without songs says so, and changes nothing.
        ::mkdir((*dir / "empty").c_str(), 0755);
        QMimeData empty;
        empty.setUrls({FileUrl(*dir / "empty")});
        // Accepted as a drop even though the folder has no songs; the message comes later.
        QVERIFY(DragAndDrop(mainWindow.get(), empty));
        QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 5000);
        QCOMPARE(reported.first(), QStringLiteral("No songs to add in this directory"));
        // Still four: the failed folder left the library unchanged.
        QCOMPARE(Songs().SongsByName().Count(), 4);
    }

    // The whole gesture: the mouse takes an entry of a song list and lets it go over the queue.
    void songDraggedOntoTheQueueIsQueued() {
        SongListView* songs = List("LBFilename");
        SongListView* queue = List("LBQueue");
        const auto dragRow = [&](SongListView* from, int row) {
            QWidget* viewport = from->viewport();
            const QPoint start = from->visualRect(from->model()->index(row, 0)).center();
            QTest::mousePress(viewport, Qt::LeftButton, {}, start);
            // Three times the start distance, well past the point where a drag begins.
            const QPointF far = start + QPointF(0, 3 * QApplication::startDragDistance());
            QMouseEvent move(QEvent::MouseMove, far, viewport->mapToGlobal(far), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            // The offscreen platform ends a drag at once; the drag's data is let go over the
            // queue by hand, before the drag is deleted.
            auto* drag = from->findChild<QDrag*>();
            const bool dropped =
                drag != nullptr && DragAndDrop(queue->viewport(), *drag->mimeData());
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, far.toPoint());
            // The finished drag object is deleted here, so the next findChild does not return a
            // stale drag.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return dropped;
        };
        QVERIFY(dragRow(songs, 3));
        QCOMPARE(QueueTexts(), std::vector<std::string>{Songs().SongsByName().Strings(3)});
        // The queue was empty, so the first song queued starts playing.
        QCOMPARE(media->State(), MediaControl::PlayState::Playing); // the first one starts

        // From the search results.
        auto* search = Control<QLineEdit>("edSearch");
        search->setText(QStringLiteral("Title 5"));
        Tick("Timer2");
        SongListView* results = List("LBSearch");
        QTRY_COMPARE_WITH_TIMEOUT(results->List().Count(), 1, 5000);
        QVERIFY(dragRow(results, 0));
        QCOMPARE(QueueTexts().back(), std::string("Artist 2 - Title 5"));

        // The queue's rules hold: a song already queued is refused as a double-click is.
        QVERIFY(dragRow(songs, 3));
        QCOMPARE(QueueTexts().size(), std::size_t(2));
        QVERIFY(mainWindow->Logo().MessageLabel()->text().endsWith(
            QStringLiteral(" is already in Queue...")));

        // An entry that changed while it was dragged is not taken.
        auto stale = std::make_unique<QMimeData>();
        // The source name and row match a real entry, but the text no longer matches that row's
        // song.
        stale->setData(SongListView::kSongMimeType, QByteArrayLiteral("LBFilename\n1"));
        stale->setText(QStringLiteral("Someone - Else"));
        QVERIFY(!DragAndDrop(queue->viewport(), *stale));
        QCOMPARE(QueueTexts().size(), std::size_t(2));
    }

    // -----------------------------------------------------------------------------------------
    // Tooltips

    void entriesCutShortShowTheirWholeTextAsATooltip() {
        const std::string longName = *dir / "long.mp3";
        WriteSong(longName, Id3v1("A Title That Goes On And On", "A Band With A Very Long Name"));
        Songs().AddFiles({longName});
        SongListView* songs = List("LBFilename");
        // Its index in the name-sorted list, which need not be the last row.
        const int longRow = Songs().SongsByName().IndexOf(
            "A Band With A Very Long Name - A Title That Goes On And On");
        QVERIFY(longRow >= 0);
        const auto check = [&](const char* when) {
            for (int row = 0; row < songs->List().Count(); ++row) {
                const QString text = songs->model()->index(row, 0).data().toString();
                const QString tip = TooltipOver(songs, row);
                const QString where = QStringLiteral("%1, row %2 (%3) %4 wide")
                                          .arg(QString::fromUtf8(when))
                                          .arg(row)
                                          .arg(text)
                                          .arg(songs->viewport()->width());
                // A tooltip exactly when the entry is drawn cut short, and then it shows the whole
                // text; otherwise none.
                QVERIFY2(tip == (DrawnCutShort(songs, row) ? text : QString()),
                         qPrintable(where + QStringLiteral(": ") + tip));
            }
        };
        check("at the start size");
        QVERIFY(!TooltipOver(songs, longRow).isEmpty()); // it is cut at this size
        // Any other row is short enough to fit, so it shows no tooltip.
        QVERIFY(TooltipOver(songs, longRow == 0 ? 1 : 0).isEmpty());
        mainWindow->resize(mainWindow->size() + QSize(400, 0));
        // Lets the resize reach the list before the rows are checked again.
        QCoreApplication::processEvents();
        check("after a resize");

        // The queue names every entry's song, cut short or not.
        songs->ChooseRow(0);
        QCOMPARE(TooltipOver(List("LBQueue"), 0),
                 QString::fromStdString(Songs().QueueList().Strings(0)));
    }

    // -----------------------------------------------------------------------------------------
    // Screen readers

    void everyControlHasANameAndADescription() {
        QueueFirstSong();
        // The folder dialog is shown so that its controls are walked too.
        mainWindow->FolderDialog().show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow->FolderDialog(), 5000));
        QStringList unnamed;
        QStringList undescribed;
        int controls = 0;
        std::function<void(QAccessibleInterface*, const QString&)> walk =
            [&](QAccessibleInterface* node, const QString& path) {
                if (node == nullptr || !node->isValid()) {
                    return;
                }
                const QAccessible::Role role = node->role();
                QObject* object = node->object();
                const QString here =
                    path + u'/' +
                    (object && !object->objectName().isEmpty() ? object->objectName()
                                                               : QString::number(role, 16));
                if (IsControl(role)) {
                    ++controls;
                    if (node->text(QAccessible::Name).trimmed().isEmpty()) {
                        unnamed << here;
                    }
                    // Descriptions are needed only on widgets that are neither items, menu bars
                    // nor tool bars.
                    if (!IsItem(role) && object != nullptr && object->isWidgetType() &&
                        role != QAccessible::MenuBar && role != QAccessible::ToolBar &&
                        node->text(QAccessible::Description).trimmed().isEmpty()) {
                        undescribed << here;
                    }
                }
                for (int i = 0; i < node->childCount(); ++i) {
                    walk(node->child(i), here);
                }
            };
        for (QWidget* window : {static_cast<QWidget*>(mainWindow.get()),
                                static_cast<QWidget*>(&mainWindow->FolderDialog())}) {
            walk(QAccessible::queryAccessibleInterface(window), window->objectName());
        }
        // A floor on the number of controls, so the check cannot pass by walking too few nodes.
        QVERIFY2(controls > 40, qPrintable(QString::number(controls)));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
        QVERIFY2(undescribed.isEmpty(), qPrintable(undescribed.join(u'\n')));
        // The pictures on buttons read as what they do.
        QCOMPARE(
            QAccessible::queryAccessibleInterface(Control("bbtnPause"))->text(QAccessible::Name),
            QStringLiteral("Pause"));
    }

    // -----------------------------------------------------------------------------------------
    // Add Directory with sub-folders

    void addDirectoryTakesTheSubfoldersWhenAsked() {
        for (const char* folder : {"music", "music/Live", "music/Live/Encore"}) {
            ::mkdir((*dir / folder).c_str(), 0755);
        }
        WriteSong(*dir / "music/top.mp3", Id3v1("Top", "Band"));
        WriteSong(*dir / "music/Live/b.mp3", Id3v1("Bee", "Band"));
        WriteSong(*dir / "music/Live/Encore/c.mp3", Id3v1("Sea", "Band"));
        ::symlink("../..", (*dir / "music/Live/Encore/loop").c_str());

        QTest::mouseClick(Control<QPushButton>("btnAddDir"), Qt::LeftButton);
        AddFolderDialog& dialog = mainWindow->FolderDialog();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 5000));
        auto* box = Find<QCheckBox>(&dialog, "chkSubfolders");
        auto* found = Find<QLabel>(&dialog, "lblFound");
        auto* files = Find<QListView>(&dialog, "boxFile");
        // Sub-folders start off, so only the top folder's song is listed.
        QVERIFY(!box->isChecked()); // off, as the dialog always worked
        QVERIFY(dialog.SetFolder(QString::fromStdString(*dir / "music")));
        QCOMPARE(files->model()->rowCount(), 1);
        QVERIFY(!found->isVisible());

        // Clicked near the left edge, where the box's indicator is.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QVERIFY(box->isChecked());
        const QStringList listed = qobject_cast<QStringListModel*>(files->model())->stringList();
        // Sub-folder songs are listed relative to the chosen folder, after the top folder's own;
        // the cycling link adds no entries.
        QCOMPARE(listed, (QStringList{QStringLiteral("top.mp3"), QStringLiteral("Live/b.mp3"),
                                      QStringLiteral("Live/Encore/c.mp3")}));
        QVERIFY(found->isVisible());
        QCOMPARE(found->text(), QStringLiteral("3 songs in 3 folders"));
        // The count label fits whole, with nothing cut off.
        QCOMPARE(CutOff(found), QString());

        QTest::mouseClick(Find<QPushButton>(&dialog, "bbtnOK"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Songs().SongsByName().Count(), 3, 5000);
        // The third song's full path is kept, three levels below the temp folder.
        QCOMPARE(Songs().AllSongs().Objects(2)->FileName(), *dir / "music/Live/Encore/c.mp3");
        // The load stores the folder without a trailing slash.
        QCOMPARE(mainWindow->Core().Options().LastMP3FileDirectoryUsed, *dir / "music");
        QVERIFY(reported.isEmpty());
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
