// The scriptable player other tests drive the playback with: it must behave like the real one
// where a caller can see it, or those tests prove nothing.

#include "core/playback/FakeMedia.h"

#include "base/Errors.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace zephorn {
namespace {

using zephorn::testing::TempFolder;
using zephorn::testing::WriteBytes;
using PlayState = MediaControl::PlayState;
using Calls = std::vector<std::string>;

// Every call is logged in the order made, as its name with any argument after a colon, even calls
// that change nothing. Stop keeps the file name but makes the position negative.
TEST(FakeMediaTest, RecordsEveryCallAndFollowsThePlayState) {
    FakeMedia media;
    media.SetDuration(200);
    media.SetFileName("a.mp3");
    media.Play();
    EXPECT_EQ(media.State(), PlayState::Playing);
    EXPECT_EQ(media.CurrentPosition(), 0);
    media.SetCurrentPosition(120);
    EXPECT_EQ(media.CurrentPosition(), 120);
    media.Pause();
    EXPECT_EQ(media.State(), PlayState::Paused);
    media.Play(); // resumes
    EXPECT_EQ(media.CurrentPosition(), 120);
    media.SetVolume(-400);
    media.SetMute(true);
    // A fractional position is logged exactly as given, as Seek:1.5.
    media.SetCurrentPosition(1.5);
    media.Stop();
    EXPECT_EQ(media.State(), PlayState::Stopped);
    EXPECT_LT(media.CurrentPosition(), 0);
    EXPECT_EQ(media.FileName(), "a.mp3");
    media.Pause(); // nothing plays: recorded, no effect
    EXPECT_EQ(media.State(), PlayState::Stopped);

    EXPECT_EQ(media.Calls(), (Calls{"SetFileName:a.mp3", "Play", "Seek:120", "Pause", "Play",
                                    "SetVolume:-400", "SetMute:1", "Seek:1.5", "Stop", "Pause"}));
    EXPECT_EQ(media.Volume(), -400);
    EXPECT_TRUE(media.Muted());
    EXPECT_EQ(media.Duration(), 200);
    // ClearCalls empties the log so that a test can check only the calls that follow.
    media.ClearCalls();
    EXPECT_TRUE(media.Calls().empty());
}

// One player serves all cases in turn, so the FailMissingFiles flag is set anew for each. FailOn
// without a stage makes the file fail at Play, as the bad play case shows.
TEST(FakeMediaTest, FailsWhereTheTestSays) {
    TempFolder folder;
    const std::string onDisk = folder / "on disk.mp3";
    WriteBytes(onDisk, "x");
    const std::string missing = folder / "missing.mp3";

    FakeMedia media;
    media.FailOn("bad open.mp3", FakeMedia::FailAt::Open);
    media.FailOn("bad play.mp3");
    struct Case {
        std::string name;
        bool failMissing;
        const char* openError; // nullptr: opens
        const char* playError; // nullptr: plays
    };
    const Case cases[] = {
        {"bad open.mp3", false, "Cannot open file bad open.mp3", nullptr},
        {"bad play.mp3", false, nullptr, "Cannot play file bad play.mp3: unrecognized file format"},
        {missing, false, nullptr, nullptr},
        {missing, true, "", nullptr},
        {onDisk, true, nullptr, nullptr},
        {"", false, nullptr, "No file to play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.failMissing ? " (missing files fail)" : ""));
        media.FailMissingFiles(c.failMissing);
        if (c.openError != nullptr) {
            const std::string expected =
                *c.openError == '\0' ? "Cannot open file " + c.name : c.openError;
            try {
                media.SetFileName(c.name);
                ADD_FAILURE() << "opened";
            } catch (const IoError& error) {
                EXPECT_EQ(error.what(), expected);
            }
            // A refused open ends the case, and Play is not tried.
            continue;
        }
        media.SetFileName(c.name);
        if (c.playError != nullptr) {
            try {
                media.Play();
                ADD_FAILURE() << "played";
            } catch (const Error& error) {
                EXPECT_EQ(error.what(), std::string(c.playError));
            }
            // A failed Play leaves the player stopped.
            EXPECT_EQ(media.State(), PlayState::Stopped);
        } else {
            media.Play();
            EXPECT_EQ(media.State(), PlayState::Playing);
        }
    }
}

// FinishCurrent sends endOfStream at once: the state is already Stopped when handlers run, and the
// file name is kept. FinishCurrentLater only posts it, so nothing changes until the event loop
// runs.
TEST(FakeMediaTest, FinishesTheSongNowOrLater) {
    FakeMedia media;
    std::vector<PlayState> statesAtEnd;
    QObject::connect(&media, &MediaControl::endOfStream,
                     [&] { statesAtEnd.push_back(media.State()); });
    media.SetFileName("a.mp3");
    media.Play();

    media.FinishCurrent();
    EXPECT_EQ(statesAtEnd, std::vector{PlayState::Stopped});
    EXPECT_EQ(media.FileName(), "a.mp3");

    media.Play();
    media.FinishCurrentLater();
    EXPECT_EQ(statesAtEnd.size(), 1u);
    EXPECT_EQ(media.State(), PlayState::Playing);
    QCoreApplication::processEvents();
    EXPECT_EQ(statesAtEnd.size(), 2u);
    EXPECT_EQ(media.State(), PlayState::Stopped);

    // A late end of a song that was replaced, restarted or stopped meanwhile is dropped.
    const std::function<void()> moves[] = {
        [&] { media.SetFileName("b.mp3"); },
        [&] { media.Play(); },
        [&] { media.Stop(); },
    };
    // Each round plays first, so the late end is pending on a playing song, and the move happens
    // before the event loop runs. After that, neither a new end nor a state change may follow.
    for (const auto& move : moves) {
        media.Play();
        media.FinishCurrentLater();
        move();
        const PlayState before = media.State();
        QCoreApplication::processEvents();
        EXPECT_EQ(statesAtEnd.size(), 2u);
        EXPECT_EQ(media.State(), before);
    }
}

} // namespace
} // namespace zephorn
