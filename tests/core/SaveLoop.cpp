// The child process of the kill test (KillWhileSavingTest): saves the settings file, a playlist
// and "recent.m3u" over and over through the program's own code until it is killed.
//
//   save_loop FOLDER [--once]
//
// FOLDER/songs holds the song files; the first half of them (by name) make the short song list,
// all of them the long one. Each round writes the settings (with "Queue Size" set to the round's
// number), saves one of the two song lists as FOLDER/party.m3u (which writes the settings again)
// and as FOLDER/recent.m3u, taking the short and the long list in turn. "ready" on standard
// output says the rounds begin. With --once it makes one round of each list and ends.

#include "library/Library.h"
#include "library/ProgressSink.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "shell/ErrorLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace zephorn;
    if (argc < 2) {
        std::fprintf(stderr, "usage: save_loop FOLDER [--once]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool once = argc > 2 && std::strcmp(argv[2], "--once") == 0;

    std::vector<std::string> songs;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/songs")) {
        songs.push_back(entry.path().string());
    }
    std::sort(songs.begin(), songs.end());
    const std::vector<std::string> shortList(songs.begin(),
                                             songs.begin() + static_cast<long>(songs.size() / 2));

    const ErrorLog log(folder + "/zephornlog.txt");
    Settings settings;
    settings.loadDefaults();
    const SettingsFile settingsFile(folder + "/zephorn.ini", log);
    NoProgress progress;
    Library shortLibrary(settings, settingsFile, progress);
    Library longLibrary(settings, settingsFile, progress);
    shortLibrary.AddFiles(shortList);
    longLibrary.AddFiles(songs);

    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 1; !once || round <= 2; ++round) {
        Library& library = round % 2 == 0 ? shortLibrary : longLibrary;
        settings.QueueSize = round;
        settingsFile.writeToFile(settings);
        library.SavePlaylist(folder + "/party.m3u");
        library.SaveRecentPlaylist(folder + "/recent.m3u");
    }
    return 0;
}
