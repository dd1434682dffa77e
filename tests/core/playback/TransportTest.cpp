// The transport's one way in: a command runs only while the window offers it and the host's
// lock lets it, whoever gives it.

#include "core/playback/Transport.h"

#include "support/PlaybackFixture.h"

#include <gmock/gmock.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using State = MediaControl::PlayState;
using Command = TransportCommand;

class TransportTest : public testing::PlaybackFixture {
protected:
    // Which of Play, Pause, Stop, Skip are allowed now, as "PpSk" letters (Play, pause, Stop,
    // skip), "-" for each refused one.
    std::string Offered() const {
        std::string offered;
        offered += transport.Allowed(Command::Play) ? 'P' : '-';
        offered += transport.Allowed(Command::Pause) ? 'p' : '-';
        offered += transport.Allowed(Command::Stop) ? 'S' : '-';
        offered += transport.Allowed(Command::Skip) ? 'k' : '-';
        return offered;
    }
    Transport transport{controller, library};
};

TEST_F(TransportTest, CommandsRunOnlyWhileTheWindowOffersThem) {
    EXPECT_EQ(Offered(), "----"); // no songs: nothing to play
    EXPECT_FALSE(transport.Run(Command::Skip));
    EXPECT_FALSE(transport.Run(Command::Play));
    EXPECT_THAT(media.Calls(), IsEmpty());

    AddSongs(3);
    EXPECT_EQ(Offered(), "P--k"); // Play picks a song at random; Skip starts one
    random.script = {1};
    EXPECT_TRUE(transport.Run(Command::Play));
    EXPECT_THAT(QueueTexts(), ElementsAre("Artist 1 - Title 1"));
    EXPECT_EQ(media.State(), State::Playing);
    controller.Tick();
    EXPECT_EQ(Offered(), "-pSk"); // playing: the play button is hidden
    EXPECT_FALSE(transport.Run(Command::Play));
    EXPECT_EQ(media.State(), State::Playing);

    EXPECT_TRUE(transport.Run(Command::Pause));
    EXPECT_EQ(media.State(), State::Paused);
    controller.Tick();
    EXPECT_EQ(Offered(), "PpSk"); // paused: the play button shows and resumes, as Pause does
    EXPECT_TRUE(transport.Run(Command::Play));
    EXPECT_EQ(media.State(), State::Playing);

    EXPECT_TRUE(transport.Run(Command::Stop));
    EXPECT_EQ(media.State(), State::Stopped);
    EXPECT_THAT(QueueTexts(), IsEmpty());
    EXPECT_EQ(Offered(), "P--k");
}

TEST_F(TransportTest, TheHostsLockRefusesWhatItLocksForEveryCaller) {
    AddSongs(3);
    std::vector<Command> asked;
    transport.SetLock([&asked](Command command) {
        asked.push_back(command);
        return command != Command::Stop;
    });
    EXPECT_TRUE(transport.Run(Command::Skip));
    controller.Tick();
    EXPECT_EQ(Offered(), "-p-k");
    EXPECT_FALSE(transport.Run(Command::Stop));
    EXPECT_EQ(media.State(), State::Playing);
    EXPECT_EQ(QueueTexts().size(), 1u);
    EXPECT_TRUE(controller.View().stopEnabled); // the window's own state is the controller's
    EXPECT_EQ(asked.front(), Command::Skip);
    EXPECT_EQ(asked.back(), Command::Stop);

    transport.SetLock(nullptr);
    EXPECT_TRUE(transport.Run(Command::Stop));
    EXPECT_EQ(media.State(), State::Stopped);
}

} // namespace
} // namespace zephorn
