#pragma once

#include "base/ErrorLog.h"
#include "base/ProgressSink.h"
#include "base/StatusSink.h"
#include "core/library/Library.h"
#include "core/playback/FakeMedia.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/Random.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsFile.h"
#include "support/TestFiles.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zephorn::testing {

class RecordingStatus : public StatusSink {
public:
    void ShowStatusMessage(std::string_view text) override { messages.emplace_back(text); }
    std::string Last() const { return messages.empty() ? std::string() : messages.back(); }
    std::vector<std::string> messages;
};

// Picks from a script, then 0 (or, once Seed was called, from a seeded generator); counts
// reseeds and remembers the range of every pick.
class ScriptedRandom : public RandomSource {
public:
    void Reseed() override { ++reseeds; }
    int Below(int n) override {
        asked.push_back(n);
        int pick = 0;
        if (!script.empty()) {
            pick = script.front();
            script.pop_front();
        } else if (engine) {
            return std::uniform_int_distribution<int>(0, n - 1)(*engine);
        }
        return pick % n;
    }
    void Seed(unsigned seed) { engine.emplace(seed); }
    std::deque<int> script;
    std::vector<int> asked;
    int reseeds = 0;
    std::optional<std::mt19937> engine;
};

// Whether the fake player of the playback tests plays ahead (moves on to the next song by
// itself). CTest runs the playback tests both ways: with ZEPHORN_PLAYS_AHEAD=1 and without.
inline bool FakePlaysAhead() {
    const char* value = std::getenv("ZEPHORN_PLAYS_AHEAD");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// A library of songs on disk, a fake player and the controller over them.
class PlaybackFixture : public ::testing::Test {
protected:
    PlaybackFixture() : log(dir / "zephornlog.txt"), settingsFile(dir / "zephorn.ini", log) {
        log.StartErrorLog();
        settings.loadDefaults();
        media.FailMissingFiles(true);
        media.SetPlaysAhead(FakePlaysAhead());
        library.Callbacks().songsAvailable = [this] { controller.SongsAvailable(); };
        library.Callbacks().stopPlaybackTimer = [this] { controller.StopTimer(); };
        library.Callbacks().stopPlayer = [this] { controller.NewPlaylist(); };
        library.Callbacks().songListReplaced = [this] { controller.SongListReplaced(); };
    }

    // Adds tagged songs "Artist i - Title i" (artist i % artists) and prepares the lists.
    void AddSongs(int count, int artists = 3) {
        {
            SongList::BulkAdd bulk(library.SongsByName()); // sorted once at the end, as a load
            for (int i = 0; i < count; ++i) {
                const std::string path = dir / ("s" + std::to_string(songFiles.size()) + ".mp3");
                WriteSong(path, Id3v1("Title " + std::to_string(i),
                                      "Artist " + std::to_string(i % artists)));
                songFiles.push_back(path);
                library.AddSong(path);
            }
        }
        library.PrepareSongList();
    }
    // Selects the song list entry with this text and queues it.
    void Queue(const std::string& text) {
        library.SongsByName().SetItemIndex(library.SongsByName().IndexOf(text));
        ASSERT_GE(library.SongsByName().ItemIndex(), 0) << text;
        controller.Queue().QueueSelectedSong();
    }
    std::vector<std::string> QueueTexts() {
        std::vector<std::string> texts;
        for (int i = 0; i < library.QueueList().Count(); ++i) {
            texts.push_back(library.QueueList().Strings(i));
        }
        return texts;
    }
    int LogLinesContaining(const std::string& part) const {
        const std::string text = ReadBytes(log.Path());
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    TempFolder dir;
    ErrorLog log;
    Settings settings;
    SettingsFile settingsFile;
    NoProgress progress;
    Library library{settings, settingsFile, progress};
    FakeMedia media;
    RecordingStatus status;
    ScriptedRandom random;
    PlaybackController controller{library, media, log, settings, settingsFile, status, random};
    std::vector<std::string> songFiles;
};

} // namespace zephorn::testing
