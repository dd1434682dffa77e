// Saves that fail while a song plays: a file size limit (as a full disk does it) and a folder
// that has become unwritable. Each save says why it failed, every file keeps its old content,
// and the music plays on: the song is neither stopped nor skipped, and the next one follows.

#include "support/FileLimits.h"
#include "support/PlaybackFixture.h"
#include "base/Errors.h"
#include "base/FileIo.h"

#include <functional>
#include <gmock/gmock.h>
#include <memory>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using State = MediaControl::PlayState;

// The IoError text `action` throws; "" when it throws nothing.
std::string IoErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const IoError& error) {
        return error.what();
    }
    return {};
}

class SaveFailureTest : public testing::PlaybackFixture {
protected:
    struct Failure {
        const char* name;
        // Makes the writes fail until the returned object goes; null when this system cannot.
        std::function<std::shared_ptr<void>(const std::string& folder)> start;
        // The message of a save of `path` that fails.
        std::function<std::string(const std::string& path)> message;
    };

    void CheckSavesFailWhilePlaying(const Failure& failure) {
        SCOPED_TRACE(failure.name);
        AddSongs(4, 2);
        const std::string settingsPath = settingsFile.Path();
        const std::string playlist = dir / "party.m3u";
        const std::string recent = dir / "recent.m3u";
        settingsFile.writeToFile(settings);
        library.SavePlaylist(playlist);
        library.SaveRecentPlaylist(recent);
        const std::string oldSettings = testing::ReadBytes(settingsPath);
        const std::string oldPlaylist = testing::ReadBytes(playlist);
        const std::string oldRecent = testing::ReadBytes(recent);
        Queue("Artist 0 - Title 0");
        Queue("Artist 1 - Title 1");
        ASSERT_EQ(media.State(), State::Playing);
        media.SetPosition(42);
        media.ClearCalls();
        // The saves change what they save: a different song list, a view toggled.
        library.SongsByName().Delete(3);
        {
            const std::shared_ptr<void> refused = failure.start(dir.Path());
            if (!refused) {
                GTEST_SKIP() << "this system cannot make writes fail that way";
            }
            EXPECT_EQ(IoErrorOf([&] { library.ToggleLists(); }), failure.message(settingsPath));
            EXPECT_EQ(IoErrorOf([&] { controller.ToggleTimeView(); }),
                      failure.message(settingsPath));
            EXPECT_EQ(IoErrorOf([&] { library.SavePlaylist(dir / "new.m3u"); }),
                      failure.message(dir / "new.m3u"));
            EXPECT_EQ(IoErrorOf([&] { library.SavePlaylist(playlist); }),
                      failure.message(playlist));
            EXPECT_EQ(IoErrorOf([&] { library.SaveRecentPlaylist(recent); }),
                      failure.message(recent));

            // The song plays on where it was.
            EXPECT_THAT(media.Calls(), IsEmpty());
            EXPECT_EQ(media.State(), State::Playing);
            EXPECT_EQ(media.FileName(), songFiles[0]);
            EXPECT_EQ(media.CurrentPosition(), 42);
            EXPECT_THAT(QueueTexts(), ElementsAre("Artist 0 - Title 0", "Artist 1 - Title 1"));
            EXPECT_TRUE(controller.View().timerRunning);

            // The next song follows while writes still fail (the log line of its start may be
            // lost, the song is not).
            media.FinishCurrent();
            EXPECT_EQ(media.State(), State::Playing);
            EXPECT_EQ(media.FileName(), songFiles[1]);
            EXPECT_THAT(QueueTexts(), ElementsAre("Artist 1 - Title 1"));
        }
        EXPECT_EQ(testing::ReadBytes(settingsPath), oldSettings);
        EXPECT_EQ(testing::ReadBytes(playlist), oldPlaylist);
        EXPECT_EQ(testing::ReadBytes(recent), oldRecent);
        EXPECT_FALSE(FileExists(dir / "new.m3u"));

        // Once writing works again, the next save goes through.
        library.SaveRecentPlaylist(recent);
        EXPECT_NE(testing::ReadBytes(recent), oldRecent);
    }
};

TEST_F(SaveFailureTest, AFileSizeLimitDuringPlaybackKeepsTheFilesAndTheMusic) {
    CheckSavesFailWhilePlaying(
        {"file size limit",
         [](const std::string&) -> std::shared_ptr<void> {
             // Smaller than any of the files, the error log included.
             auto limit = std::make_shared<testing::FileSizeLimit>(64);
             return limit->Ok() ? limit : nullptr;
         },
         [](const std::string& path) { return "Cannot write file " + path + ": File too large"; }});
}

TEST_F(SaveFailureTest, AFolderThatBecomesUnwritableKeepsTheFilesAndTheMusic) {
    CheckSavesFailWhilePlaying({"unwritable folder",
                                [](const std::string& folder) -> std::shared_ptr<void> {
                                    auto refused =
                                        std::make_shared<testing::FolderWritesRefused>(folder);
                                    return refused->Ok() ? refused : nullptr;
                                },
                                [](const std::string& path) {
                                    return "Cannot create file " + path + ": Permission denied";
                                }});
}

} // namespace
} // namespace zephorn
