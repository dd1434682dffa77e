// A playlist is loaded while a song plays and something arrives in the middle of the load (the
// song's end, a request to close the window): the load runs to its end first, then what came is
// handled with the new library, and the music goes on.

#include "base/FileIo.h"
#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "core/playback/MpvMedia.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCloseEvent>
#include <QProgressBar>
#include <QTest>
#include <QWindow>
#include <algorithm>

using namespace zephorn;
using namespace zephorn::testing;

namespace {

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class LoadWhilePlayingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempFolder> dir;
    std::vector<std::string> newSongs;
    QStringList reported;

    // A playlist `name` of `count` songs by `artist` i, each `audio` followed by its tag.
    std::vector<std::string> MakePlaylist(const std::string& name, const std::string& artist,
                                          int count, const std::string& audio) {
        std::vector<std::string> paths;
        std::string text;
        for (int i = 0; i < count; ++i) {
            const std::string path = *dir / (name + " " + std::to_string(i) + ".mp3");
            WriteBytes(
                path, audio + Id3v1("Song " + std::to_string(i), artist + " " + std::to_string(i)));
            paths.push_back(path);
            text += path + "\r\n";
        }
        WriteBytes(*dir / (name + ".m3u"), text);
        return paths;
    }
    // The main window with the old playlist loaded; Open Playlist answers the new one.
    std::unique_ptr<MainWindow> MakeMainWindow(MediaControl& media) {
        WriteBytes(*dir / "zephorn.ini", "");
        auto mainWindow = std::make_unique<MainWindow>(ProgramFiles::In(dir->Path() + "/"),
                                                       *dir / "old.m3u", media);
        FileDialogs dialogs;
        dialogs.openPlaylist = [this](QWidget*, const QString&) -> std::optional<QString> {
            return QString::fromStdString(*dir / "new.m3u");
        };
        mainWindow->SetFileDialogs(dialogs);
        mainWindow->show();
        if (!QTest::qWaitForWindowExposed(mainWindow.get(), 5000)) {
            return nullptr;
        }
        return mainWindow;
    }
    static void PlayFirstSong(MainWindow& mainWindow) {
        mainWindow.Core().Songs().SongsByName().SetItemIndex(0);
        mainWindow.Core().Queue().QueueSelectedSong();
    }
    static void OpenPlaylist(MainWindow& mainWindow) {
        Find<QAction>(&mainWindow, "mOpenPlaylist")->trigger(); // runs the load to its end
    }
    bool IsNewSong(const std::string& path) const {
        return std::find(newSongs.begin(), newSongs.end(), path) != newSongs.end();
    }

private Q_SLOTS:
    void init() {
        dir = std::make_unique<TempFolder>();
        reported.clear();
        SetErrorReporter([this](QWidget*, const QString& text) { reported << text; });
    }
    void cleanup() { SetErrorReporter(nullptr); }

    void anEndOfSongDuringALoadWaitsForTheNewLibrary() {
        MakePlaylist("old", "Old Artist", 3, std::string(400, 'U'));
        newSongs = MakePlaylist("new", "New Artist", 60, std::string(400, 'U'));
        FakeMedia media;
        auto mainWindow = MakeMainWindow(media);
        QVERIFY(mainWindow);
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow->Core().Songs().SongsByName().Count(), 3, 5000);
        PlayFirstSong(*mainWindow);
        const std::string playing = media.FileName();
        QCOMPARE(media.State(), MediaControl::PlayState::Playing);

        media.FinishCurrentLater(); // the song ends while the load starts
        media.ClearCalls();
        PaintCounter bar;
        Find<QProgressBar>(&mainWindow->Progress(), "ProgressBar")->installEventFilter(&bar);
        OpenPlaylist(*mainWindow);
        QVERIFY2(bar.paints > 0, "the progress window did not repaint during the load");
        QCOMPARE(mainWindow->Core().Songs().SongsByName().Count(), 60);
        QVERIFY2(media.Calls().empty(), "the end was handled inside the load");
        QCOMPARE(mainWindow->Core().Songs().QueueList().Count(), 1);
        QCOMPARE(media.FileName(), playing);

        QTRY_VERIFY_WITH_TIMEOUT(
            media.State() == MediaControl::PlayState::Playing && IsNewSong(media.FileName()), 5000);
        QCOMPARE(mainWindow->Core().Songs().QueueList().Count(), 1);
        QVERIFY(mainWindow->Core().Songs().QueueList().Strings(0).rfind("New Artist", 0) == 0);
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
    }

    // Closing saves the song list as the recent playlist: it must be the whole new list, not
    // the half-built one.
    void aCloseRequestDuringALoadWaitsForItsEnd() {
        MakePlaylist("old", "Old Artist", 3, std::string(400, 'U'));
        newSongs = MakePlaylist("new", "New Artist", 60, std::string(400, 'U'));
        FakeMedia media;
        auto mainWindow = MakeMainWindow(media);
        QVERIFY(mainWindow);
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow->Core().Songs().SongsByName().Count(), 3, 5000);
        const std::string recent = *dir / "recent.m3u";
        QVERIFY(!FileExists(recent));

        QCoreApplication::postEvent(mainWindow->windowHandle(), new QCloseEvent);
        OpenPlaylist(*mainWindow);
        QVERIFY2(!FileExists(recent), "the window closed inside the load");

        QTRY_VERIFY_WITH_TIMEOUT(FileExists(recent), 5000);
        const std::string saved = ReadBytes(recent);
        QCOMPARE(std::count(saved.begin(), saved.end(), '\n'), 60L);
    }

    // The real player: a short song plays to its end on the null output, and mpv's report of
    // it is waiting when the load begins.
    void anEndOfSongFromThePlayerDuringALoadWaitsForTheNewLibrary() {
        const std::string demo = ReadBytes(std::string(ZEPHORN_DEMO_DIR) + "/01 Morning Sine.mp3");
        MakePlaylist("old", "Old Artist", 1, demo.substr(0, 4000)); // about half a second
        newSongs = MakePlaylist("new", "New Artist", 60, demo);
        MpvMedia media(MpvMedia::AudioOutput::Null);
        auto mainWindow = MakeMainWindow(media);
        QVERIFY(mainWindow);
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow->Core().Songs().SongsByName().Count(), 1, 5000);
        PlayFirstSong(*mainWindow);
        QCOMPARE(media.State(), MediaControl::PlayState::Playing);
        QVERIFY(WaitWithoutEvents([&] { return media.PropertyText("idle-active") == "yes"; }));

        OpenPlaylist(*mainWindow);
        QCOMPARE(mainWindow->Core().Songs().SongsByName().Count(), 60);
        QCOMPARE(mainWindow->Core().Songs().QueueList().Count(), 1);
        QVERIFY(mainWindow->Core().Songs().QueueList().Strings(0).rfind("Old Artist", 0) == 0);

        QTRY_VERIFY_WITH_TIMEOUT(
            media.State() == MediaControl::PlayState::Playing && IsNewSong(media.FileName()), 5000);
        QVERIFY(mainWindow->Core().Songs().QueueList().Strings(0).rfind("New Artist", 0) == 0);
        QVERIFY2(reported.isEmpty(), qPrintable(reported.join(QLatin1Char('\n'))));
        mainWindow.reset(); // before the player it uses
    }
};

QTEST_MAIN(LoadWhilePlayingTest)
#include "LoadWhilePlayingTest.moc"
