// The settings file, a playlist and "recent.m3u" survive the program being killed at any moment
// of a save: a process (a copy of save_loop) saves them over and over and is killed with SIGKILL
// at a random moment, hundreds of times. After every kill each file is the old or the new
// version, whole; a temporary file left by a kill is removed by the next save of the same file.

#include "support/TestFiles.h"
#include "core/library/Library.h"
#include "core/library/Playlist.h"
#include "base/ProgressSink.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "base/ErrorLog.h"

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace zephorn {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr int kKills = 250;
constexpr int kSongs = 200;

// The hidden names in a folder: what saves leave there while they run.
std::vector<std::string> HiddenNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 2 && name[0] == '.') {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    return names;
}

// A settings file as the writer writes it: read back and written again, it is the same bytes.
bool IsWholeSettingsFile(const std::string& text) {
    Settings settings;
    bool clearText = false;
    return !text.empty() && SettingsFile::Parse(text, settings, clearText) && !clearText &&
           SettingsFile::Format(settings) == text;
}

class KillWhileSavingTest : public ::testing::Test {
protected:
    KillWhileSavingTest()
        : log_(dir_ / "zephornlog.txt"), settingsFile_(dir_ / "zephorn.ini", log_) {
        ::mkdir((dir_ / "songs").c_str(), 0700);
        std::vector<std::string> songs;
        for (int i = 0; i < kSongs; ++i) {
            char name[96];
            std::snprintf(name, sizeof name, "songs/%04d a song with a name long enough.mp3", i);
            songs.push_back(dir_ / name);
            testing::WriteSong(songs.back(), testing::Id3v1("Title " + std::to_string(i),
                                                            "Artist " + std::to_string(i % 17)));
        }
        // The two song lists the child saves, made the same way.
        Settings settings;
        settings.loadDefaults();
        NoProgress progress;
        Library shortList(settings, settingsFile_, progress);
        Library longList(settings, settingsFile_, progress);
        shortList.AddFiles({songs.begin(), songs.begin() + kSongs / 2});
        longList.AddFiles(songs);
        shortText_ = FormatPlaylist(shortList.SongsByName());
        longText_ = FormatPlaylist(longList.SongsByName());
    }

    // Starts save_loop and waits until it is ready for commands.
    bool StartSaver() {
        saver_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver_.start(QStringLiteral(ZEPHORN_SAVE_LOOP), {QString::fromStdString(dir_.Path())});
        return saver_.waitForStarted(10000) && Answer() == "ready";
    }
    // Sends a command and returns save_loop's answer.
    std::string Ask(const std::string& command) {
        saver_.write(QByteArray::fromStdString(command + "\n"));
        return Answer();
    }
    std::string Answer() {
        while (!saver_.canReadLine()) {
            if (!saver_.waitForReadyRead(30000)) {
                return "no answer";
            }
        }
        return saver_.readLine().trimmed().toStdString();
    }

    // The three files are whole; returns the temporary files left beside them.
    std::vector<std::string> CheckFiles(int kill) {
        const std::string party = ReadBytes(dir_ / "party.m3u");
        const std::string recent = ReadBytes(dir_ / "recent.m3u");
        const std::string settings = ReadBytes(dir_ / "zephorn.ini");
        EXPECT_TRUE(party == shortText_ || party == longText_)
            << "kill " << kill << ": party.m3u holds " << party.size() << " bytes";
        EXPECT_TRUE(recent == shortText_ || recent == longText_)
            << "kill " << kill << ": recent.m3u holds " << recent.size() << " bytes";
        EXPECT_TRUE(IsWholeSettingsFile(settings)) << "kill " << kill << ": zephorn.ini holds\n"
                                                   << settings;
        ++versions_[party.size()];
        return HiddenNames(dir_.Path());
    }

    TempFolder dir_;
    QProcess saver_;
    ErrorLog log_;
    SettingsFile settingsFile_;
    std::string shortText_;
    std::string longText_;
    std::map<std::size_t, int> versions_;
};

TEST_F(KillWhileSavingTest, EveryFileIsAlwaysTheOldOrTheNewWholeVersion) {
    ASSERT_NE(shortText_.size(), longText_.size());
    Settings defaults;
    defaults.loadDefaults();
    settingsFile_.writeToFile(defaults);
    WriteBytes(dir_ / "party.m3u", shortText_);
    WriteBytes(dir_ / "recent.m3u", shortText_);

    ASSERT_TRUE(StartSaver());
    // How long two rounds of saves take, so that the kills fall across whole rounds.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Ask("once"), "done 0");
    const auto twoRounds = std::chrono::steady_clock::now() - start;

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(twoRounds).count());
    int killsLeavingTemporaries = 0;
    int kills = 0;
    for (int kill = 0; kill < kKills && !HasFailure(); ++kill, ++kills) {
        // Somewhere within the first two rounds.
        ASSERT_EQ(Ask("kill " + std::to_string(delay(random))), "killed") << "kill " << kill;
        const std::vector<std::string> left = CheckFiles(kill);
        // At most one left behind per file: the next save of a file removes the one before.
        for (const std::string file : {".zephorn.ini.", ".party.m3u.", ".recent.m3u."}) {
            EXPECT_LE(
                std::count_if(left.begin(), left.end(),
                              [&](const std::string& name) { return name.starts_with(file); }),
                1)
                << "kill " << kill << ": " << file;
        }
        EXPECT_EQ(left.size(), static_cast<std::size_t>(std::count_if(
                                   left.begin(), left.end(), [](const std::string& name) {
                                       return name.find(".zephorn-") != std::string::npos;
                                   })));
        killsLeavingTemporaries += left.empty() ? 0 : 1;
    }

    // A save that runs to its end leaves nothing behind.
    ASSERT_EQ(Ask("once"), "done 0");
    CheckFiles(kKills);
    EXPECT_TRUE(HiddenNames(dir_.Path()).empty());
    saver_.write("quit\n");
    EXPECT_TRUE(saver_.waitForFinished(10000));
    // The kills did fall in the middle of saves, and both versions were seen.
    EXPECT_GT(killsLeavingTemporaries, 0);
    EXPECT_EQ(versions_.size(), 2u);
    std::printf("two rounds of saves take %lld ms; %d kills, %d of them in the middle of a save "
                "(a temporary file left behind); party.m3u seen short %d times, long %d times\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(twoRounds).count()),
                kills, killsLeavingTemporaries, versions_[shortText_.size()],
                versions_[longText_.size()]);
}

} // namespace
} // namespace zephorn
