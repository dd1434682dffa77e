// The helper process of the kill test (KillWhileSavingTest). It loads two song lists once, then
// takes commands on standard input, one a line, and answers each with one line:
//
//   kill MICROSECONDS  a copy of this process (fork) saves the settings file, a playlist and
//                      "recent.m3u" round after round; it is killed with SIGKILL after the
//                      given time. Answer: "killed", or "died <status>" if it ended otherwise.
//   once               a copy makes two rounds and ends. Answer: "done <exit status>".
//   quit               ends this process.
//
//   save_loop FOLDER
//
// FOLDER/songs holds the song files; the first half of them (by name) make the short song list,
// all of them the long one. A round writes the settings (with "Queue Size" set to the round's
// number) through SettingsFile::writeToFile, saves one of the two song lists as FOLDER/party.m3u
// (Library::SavePlaylist, which writes the settings again) and as FOLDER/recent.m3u
// (Library::SaveRecentPlaylist); odd rounds take the long list, even rounds the short one.
// "ready" on standard output says the commands may come.

#include "core/library/Library.h"
#include "base/ProgressSink.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "base/ErrorLog.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace zephorn;

struct Saver {
    Saver(const std::string& folder, Settings& settings, const SettingsFile& settingsFile,
          ProgressSink& progress)
        : folder_(folder), settings_(settings), settingsFile_(settingsFile),
          shortList_(settings, settingsFile, progress),
          longList_(settings, settingsFile, progress) {
        std::vector<std::string> songs;
        for (const auto& entry : std::filesystem::directory_iterator(folder + "/songs")) {
            songs.push_back(entry.path().string());
        }
        std::sort(songs.begin(), songs.end());
        shortList_.AddFiles({songs.begin(), songs.begin() + static_cast<long>(songs.size() / 2)});
        longList_.AddFiles(songs);
    }

    void Round(int round) {
        Library& library = round % 2 == 0 ? shortList_ : longList_;
        settings_.QueueSize = round;
        settingsFile_.writeToFile(settings_);
        library.SavePlaylist(folder_ + "/party.m3u");
        library.SaveRecentPlaylist(folder_ + "/recent.m3u");
    }

private:
    std::string folder_;
    Settings& settings_;
    const SettingsFile& settingsFile_;
    Library shortList_;
    Library longList_;
};

std::string Status(int status) {
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return std::to_string(WEXITSTATUS(status));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: save_loop FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const ErrorLog log(folder + "/zephornlog.txt");
    Settings settings;
    settings.loadDefaults();
    const SettingsFile settingsFile(folder + "/zephorn.ini", log);
    NoProgress progress;
    Saver saver(folder, settings, settingsFile, progress);

    std::cout << "ready" << std::endl;
    std::string command;
    while (std::cin >> command && command != "quit") {
        long microseconds = 0;
        if (command == "kill" && !(std::cin >> microseconds)) {
            break;
        }
        const pid_t child = ::fork();
        if (child < 0) {
            std::cout << "died fork" << std::endl;
            continue;
        }
        if (child == 0) {
            // The copy saves until it is killed, or for two rounds; it leaves without running
            // this process's exit handlers.
            try {
                for (int round = 1; command == "kill" || round <= 2; ++round) {
                    saver.Round(round);
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        if (command == "kill") {
            ::usleep(static_cast<useconds_t>(microseconds));
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            std::cout << (killed ? std::string("killed") : "died " + Status(status)) << std::endl;
        } else {
            ::waitpid(child, &status, 0);
            std::cout << "done " << Status(status) << std::endl;
        }
    }
    return 0;
}
