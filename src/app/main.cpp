#include "base/AppPaths.h"
#include "core/jukebox/CommandLine.h"
#include "core/playback/MpvMedia.h"
#include "core/playback/UnavailableMedia.h"
#include "gui/Application.h"
#include "gui/ErrorReport.h"
#include "gui/MainWindow.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr const char* kUsage =
    "Usage: zephorn [options] [playlist.m3u]\n"
    "A party jukebox: guests browse, search and queue songs; the music never stops.\n\n"
    "Options:\n"
    "  --audio=null   play through no audio device (for machines without sound)\n"
    "  -h, --help     show this help and exit\n"
    "  --             what follows is a playlist name, even if it begins with \"-\"\n"
    "Qt's own options (-style, -platform, -reverse, ...) work too.\n\n"
    "The first argument that is not an option names an M3U playlist, loaded at start.\n";

} // namespace

int main(int argc, char* argv[]) {
    zephorn::CommandLine commandLine(argc, argv);
    if (commandLine.HelpAsked()) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Qt takes its own options first; the playlist is chosen among what it leaves.
    zephorn::Application app(commandLine.QtArgc(), commandLine.QtArgv());
    commandLine.ReadOwnArguments();
    const auto output = commandLine.NullAudio() ? zephorn::MpvMedia::AudioOutput::Null
                                                : zephorn::MpvMedia::AudioOutput::Default;
    QApplication::setApplicationName(QStringLiteral("Zephorn"));
    // The installed desktop entry and icon (cmake/Install.cmake); the build folder has neither.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEPHORN_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zephorn")));

    const std::string directory = zephorn::ProgramDirectory();
    std::unique_ptr<zephorn::MediaControl> media;
    std::string mediaProblem;
    try {
        media = std::make_unique<zephorn::MpvMedia>(output);
    } catch (const std::exception& e) {
        // The jukebox still starts: every song then fails with this reason.
        mediaProblem = e.what();
        media = std::make_unique<zephorn::UnavailableMedia>(mediaProblem);
    }
    zephorn::MainWindow mainWindow(zephorn::ProgramFiles::In(directory), commandLine.Playlist(),
                                   *media);
    if (!mediaProblem.empty()) {
        zephorn::Guarded(&mainWindow, [&] { mainWindow.Core().Log().LogError(mediaProblem); });
    }
    mainWindow.show();
    // Media keys, the desktop's sound menu and playerctl reach the jukebox over the session bus.
    mainWindow.PublishMediaControls();
    return QApplication::exec();
}
