// The program's start as main makes it: a QApplication that takes its own options from a command
// line whose playlist name is not valid UTF-8, then the main window loading that playlist; and
// what the window says about a load that finds no song.

#include "core/jukebox/CommandLine.h"
#include "core/library/Library.h"
#include "core/library/Playlist.h"
#include "core/playback/FakeMedia.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"
#include "support/FindControl.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QTest>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace zephorn;
using namespace zephorn::testing;

namespace {
// Upper bound for waits on the window showing and on the playlist loading.
constexpr int kTimeoutMs = 5000;
}

class StartAndLoadTest : public QObject {
    Q_OBJECT

public:
    // Holds references to the command line and the folder that main owns. Both outlive qExec,
    // which runs every test before main returns.
    StartAndLoadTest(const CommandLine& commandLine, const TempFolder& dir, std::string playlist)
        : commandLine_(commandLine), dir_(dir), playlist_(std::move(playlist)) {}

private:
    const CommandLine& commandLine_;
    const TempFolder& dir_;
    std::string playlist_;
    // init recreates it before each test, so no test's window sees media state from another.
    std::unique_ptr<FakeMedia> media_;
    QStringList reported_;

    std::unique_ptr<MainWindow> MakeMainWindow(const std::string& playlist) {
        return std::make_unique<MainWindow>(ProgramFiles::In(dir_.Path() + "/"), playlist, *media_);
    }

private Q_SLOTS:
    void init() {
        media_ = std::make_unique<FakeMedia>();
        reported_.clear();
        SetErrorReporter([this](QWidget*, const QString& text) { reported_ << text; });
    }
    void cleanup() { SetErrorReporter(nullptr); }

    // Qt's "-style fusion" and "-reverse" must have reached QApplication, while "--audio=null" and
    // the playlist stayed with CommandLine. Comparing as QByteArray keeps the path's raw bytes,
    // which a UTF-8 conversion to QString could alter.
    void qtTakesItsOptionsAndThePlaylistKeepsItsBytes() {
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QVERIFY(commandLine_.NullAudio());
        QCOMPARE(QByteArray::fromStdString(commandLine_.Playlist()),
                 QByteArray::fromStdString(playlist_));
    }

    void mainWindowLoadsThePlaylistOfTheCommandLine() {
        auto mainWindow = MakeMainWindow(commandLine_.Playlist());
        mainWindow->show();
        mainWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get(), kTimeoutMs));
        // Its lines are relative: they name files beside it.
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow->Core().Songs().SongsByName().Count(), 3, kTimeoutMs);
        // Comparing against an empty list prints any reported text when the check fails.
        QCOMPARE(reported_, QStringList());
    }

    void loadThatFindsNoSongIsReportedAndChangesNothing() {
        auto mainWindow = MakeMainWindow({});
        // Loads main's playlist first, so there are three songs for the failed load to leave
        // untouched.
        mainWindow->Core().Songs().LoadCommandLinePlaylist(EnterPlaylistFolder(playlist_));
        const std::string empty = dir_ / "nothing here.m3u";
        // A header and a blank line only: the file opens but names no song.
        WriteBytes(empty, "#EXTM3U\r\n\r\n");
        FileDialogs dialogs = FileDialogs::Standard();
        // Replaces the open dialog with one that returns this path at once, so triggering the
        // action needs no user input.
        dialogs.openPlaylist = [&](QWidget*, const QString&) -> std::optional<QString> {
            return QString::fromStdString(empty);
        };
        mainWindow->SetFileDialogs(dialogs);
        Find<QAction>(mainWindow.get(), "mOpenPlaylist")->trigger();
        QCOMPARE(reported_,
                 QStringList({QString::fromStdString("No songs could be loaded from " + empty +
                                                     "; the song list is unchanged.")}));
        QCOMPARE(mainWindow->Core().Songs().SongsByName().Count(), 3);
    }
};

// Builds the playlist on disk and the command line before QApplication exists, since CommandLine
// has to hand Qt its options first.
int main(int argc, char** argv) {
    const TempFolder dir;
    const std::string folder = dir / "caf\xE9 lists";
    std::string songs;
    // A folder that cannot be made ends the run with status 1 before any test runs.
    if (::mkdir(folder.c_str(), 0755) != 0) {
        return 1;
    }
    // The playlist lists bare file names, so loading it depends on resolving them against the
    // playlist's own folder.
    for (const char* name : {"one.mp3", "two.mp3", "Ärzte - drei.mp3"}) {
        WriteSong(folder + "/" + name);
        songs += std::string(name) + "\n";
    }
    const std::string playlist = folder + "/f\xEAte.m3u";
    WriteBytes(playlist, songs);

    // The command line main would get, Qt's options first.
    std::vector<std::string> texts = {argv[0],  "-style",     "fusion", "-reverse",  "--audio=null",
                                      playlist, "second.m3u", "--",     "-third.m3u"};
    // The pointers point into texts, which must stay alive. The final null ends the array as in a
    // real argv and is not counted in the argc passed below.
    std::vector<char*> arguments;
    for (std::string& text : texts) {
        arguments.push_back(text.data());
    }
    arguments.push_back(nullptr);
    CommandLine commandLine(static_cast<int>(texts.size()), arguments.data());
    // QApplication consumes its own options from these arguments; ReadOwnArguments is called only
    // after that.
    QApplication app(commandLine.QtArgc(), commandLine.QtArgv());
    commandLine.ReadOwnArguments();

    StartAndLoadTest test(commandLine, dir, playlist);
    // qExec gets the process's real arguments, not the built command line, so test runner options
    // still apply.
    return QTest::qExec(&test, argc, argv);
}

#include "StartAndLoadTest.moc"
