#include "playback/MpvMedia.h"
#include "playback/UnavailableMedia.h"
#include "shell/AppPaths.h"
#include "shell/ErrorReport.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The last line of defence of the error policy: nothing thrown may cross the event loop.
class ZephornApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        zephorn::Guarded(nullptr, [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

constexpr const char* kUsage =
    "Usage: zephorn [options] [playlist.m3u]\n"
    "A party jukebox: guests browse, search and queue songs; the music never stops.\n\n"
    "Options:\n"
    "  --audio=null   play through no audio device (for machines without sound)\n"
    "  -h, --help     show this help and exit\n\n"
    "The first argument that is not an option names an M3U playlist, loaded at start.\n";

} // namespace

int main(int argc, char* argv[]) {
    // The playlist path is kept as the bytes it was given in.
    std::string playlist;
    bool playlistSeen = false;
    auto output = zephorn::MpvMedia::AudioOutput::Default;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--audio=null") == 0) {
            output = zephorn::MpvMedia::AudioOutput::Null;
            continue;
        }
        if (argv[i][0] != '-' && !playlistSeen) {
            playlistSeen = true; // an empty first argument means no playlist
            playlist = argv[i];
        }
    }

    ZephornApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zephorn"));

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
    zephorn::TMainForm mainForm(zephorn::ProgramFiles::In(directory), playlist, *media);
    if (!mediaProblem.empty()) {
        zephorn::Guarded(&mainForm, [&] { mainForm.Core().Log().LogError(mediaProblem); });
    }
    mainForm.show();
    return QApplication::exec();
}
