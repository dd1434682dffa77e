// The libmpv player, on mpv's null audio output (it plays in real time, without a sound card),
// with real MP3 files: copies and cuts of the demo songs, and files that are not songs.

#include "core/playback/MpvMedia.h"

#include "base/Errors.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <clocale>
#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zephorn {
namespace {

using ::testing::StartsWith;
using zephorn::testing::Id3v1;
using zephorn::testing::ReadBytes;
using zephorn::testing::TempFolder;
using zephorn::testing::WaitUntil;
using zephorn::testing::WriteBytes;
using PlayState = MediaControl::PlayState;
using namespace std::chrono_literals;

// 7.7 s, MPEG-1 Layer III, 64 kbps mono (about 8 KB a second).
const std::string kDemoSong = std::string(ZEPHORN_DEMO_DIR) + "/01 Morning Sine.mp3";
constexpr double kDemoSongSeconds = 7.7;
// The first bytes of it: a real MP3 of about half a second (mpv plays a cut file to its cut).
constexpr std::size_t kShortSongBytes = 4000;

// The text of the `E` that `action` throws ("" when it throws nothing). Any other exception
// fails the test.
template <typename E, typename F> std::string Thrown(F&& action) {
    try {
        action();
    } catch (const E& error) {
        return error.what();
    }
    return {};
}

class MpvMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&media, &MediaControl::endOfStream, [this] { ++ends; });
    }

    // A copy of the demo song in the test's folder, under a name with blanks.
    std::string Song(const std::string& name = "a song.mp3") {
        const std::string path = folder / name;
        WriteBytes(path, ReadBytes(kDemoSong));
        return path;
    }
    std::string ShortSong(const std::string& name = "a short song.mp3") {
        const std::string path = folder / name;
        WriteBytes(path, ReadBytes(kDemoSong).substr(0, kShortSongBytes));
        return path;
    }
    // mpv has gone idle: every event of the files before has been posted.
    bool Idle() {
        return WaitUntil([this] { return media.PropertyText("idle-active") == "yes"; });
    }
    bool PositionPast(double seconds) {
        return WaitUntil([&] { return media.CurrentPosition() > seconds; });
    }

    TempFolder folder;
    MpvMedia media{MpvMedia::AudioOutput::Null};
    int ends = 0;
};

TEST_F(MpvMediaTest, PlaysPausesResumesAndStops) {
    const std::string song = Song();
    media.SetFileName(song);
    EXPECT_EQ(media.FileName(), song);
    EXPECT_EQ(media.State(), PlayState::Stopped);
    EXPECT_LT(media.CurrentPosition(), 0);

    media.Play();
    EXPECT_EQ(media.State(), PlayState::Playing);
    EXPECT_EQ(media.PropertyText("current-ao"), "null");
    EXPECT_NEAR(media.Duration(), kDemoSongSeconds, 0.3);
    ASSERT_TRUE(PositionPast(0.2));

    media.Pause();
    EXPECT_EQ(media.State(), PlayState::Paused);
    EXPECT_EQ(media.PropertyText("pause"), "yes");
    const double pausedAt = media.CurrentPosition();
    EXPECT_GT(pausedAt, 0.2);

    media.Play(); // resumes where it paused
    EXPECT_EQ(media.State(), PlayState::Playing);
    EXPECT_EQ(media.PropertyText("pause"), "no");
    EXPECT_GE(media.CurrentPosition(), pausedAt);
    EXPECT_LT(media.CurrentPosition(), pausedAt + 1);
    ASSERT_TRUE(PositionPast(pausedAt + 0.1));

    media.Stop();
    EXPECT_EQ(media.State(), PlayState::Stopped);
    EXPECT_EQ(media.FileName(), song);
    EXPECT_LT(media.CurrentPosition(), 0);
    ASSERT_TRUE(Idle());
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0) << "a stopped song did not play to its end";

    media.Play(); // from the start again
    EXPECT_EQ(media.State(), PlayState::Playing);
    EXPECT_LT(media.CurrentPosition(), 1);
}

TEST_F(MpvMediaTest, PlayAfterAPausedSongWasStoppedStartsPlaying) {
    media.SetFileName(Song());
    media.Play();
    media.Pause();
    media.Stop();
    media.Pause(); // nothing plays: no effect
    EXPECT_EQ(media.State(), PlayState::Stopped);

    media.Play();
    EXPECT_EQ(media.State(), PlayState::Playing);
    EXPECT_EQ(media.PropertyText("pause"), "no");
    EXPECT_TRUE(PositionPast(0.1));
}

TEST_F(MpvMediaTest, OpeningAFileStopsTheOneThatPlays) {
    const std::string first = Song("first song.mp3");
    const std::string second = Song("second song.mp3");
    media.SetFileName(first);
    media.Play();

    media.SetFileName(second);
    EXPECT_EQ(media.State(), PlayState::Stopped);
    EXPECT_EQ(media.FileName(), second);
    EXPECT_TRUE(Idle());

    media.SetFileName("");
    EXPECT_EQ(media.FileName(), "");
    EXPECT_EQ(Thrown<Error>([&] { media.Play(); }), "No file to play");
}

TEST_F(MpvMediaTest, Seeks) {
    EXPECT_EQ(Thrown<Error>([&] { media.SetCurrentPosition(1); }),
              "Cannot seek: nothing is playing");

    media.SetFileName(Song());
    media.Play();
    media.SetCurrentPosition(5);
    ASSERT_TRUE(PositionPast(4.9));
    EXPECT_LT(media.CurrentPosition(), 6.5);

    // mpv would count a negative position from the end; here it means the start.
    media.SetCurrentPosition(-3);
    EXPECT_TRUE(WaitUntil([&] { return media.CurrentPosition() < 1; }));

    // While paused, mpv's position stays behind the target by what its audio output holds
    // (0.2 s on the null output).
    media.Pause();
    media.SetCurrentPosition(2.5);
    EXPECT_TRUE(WaitUntil([&] { return std::abs(media.CurrentPosition() - 2.5) < 0.3; }));
    EXPECT_EQ(media.State(), PlayState::Paused);

    // Past the end: the song has played to its end.
    media.Play();
    media.SetCurrentPosition(kDemoSongSeconds + 10);
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
    EXPECT_EQ(media.State(), PlayState::Stopped);
}

TEST_F(MpvMediaTest, ReportsTheEndOnceForEachSongPlayedToItsEnd) {
    const std::string song = ShortSong();
    media.SetFileName(song);
    media.Play();
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
    ASSERT_TRUE(Idle());
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(media.State(), PlayState::Stopped);
    EXPECT_EQ(media.FileName(), song);
    EXPECT_LT(media.CurrentPosition(), 0);

    media.Play(); // the same song again
    EXPECT_EQ(media.State(), PlayState::Playing);
    ASSERT_TRUE(WaitUntil([&] { return ends > 1; }));
    ASSERT_TRUE(Idle());
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 2);
}

// What the jukebox does: at the end of a song, open the next one and play it, from inside the
// end's handler.
TEST_F(MpvMediaTest, PlaysTheNextSongFromTheEndHandler) {
    const std::vector<std::string> songs = {ShortSong("one.mp3"), ShortSong("two two.mp3"),
                                            ShortSong("three.mp3")};
    std::vector<std::string> ended;
    std::size_t next = 1;
    QObject::connect(&media, &MediaControl::endOfStream, [&] {
        ended.push_back(media.FileName());
        if (next < songs.size()) {
            media.SetFileName(songs[next++]);
            media.Play();
        }
    });
    media.SetFileName(songs[0]);
    media.Play();

    ASSERT_TRUE(WaitUntil([&] { return ended.size() == songs.size(); }, 10s));
    ASSERT_TRUE(Idle());
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, songs);
    EXPECT_EQ(media.State(), PlayState::Stopped);
}

// Playing ahead: mpv moves on to the next song by itself, each move is reported once as
// nextStarted, and the end of the last song as endOfStream.
TEST_F(MpvMediaTest, MovesOnToTheNextSongsByItself) {
    const std::vector<std::string> songs = {ShortSong("one.mp3"), ShortSong("two two.mp3"),
                                            ShortSong("three.mp3")};
    std::vector<std::string> started;
    QObject::connect(&media, &MediaControl::nextStarted, [&] {
        started.push_back(media.FileName());
        EXPECT_EQ(media.State(), PlayState::Playing);
        if (started.size() == 1) {
            media.SetNextFileName(songs[2]);
        }
    });
    media.SetFileName(songs[0]);
    media.Play();
    media.SetNextFileName(ShortSong("replaced.mp3"));
    media.SetNextFileName(songs[1]); // replaces the one named before
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }, 10s));
    ASSERT_TRUE(Idle());
    QCoreApplication::processEvents();
    EXPECT_EQ(started, std::vector<std::string>(songs.begin() + 1, songs.end()));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(media.State(), PlayState::Stopped);
    EXPECT_EQ(media.FileName(), songs[2]);
}

// Songs played one after the other leave nothing behind in the player: at every move only the
// song that has started is left in mpv's playlist, however long the party goes on.
TEST_F(MpvMediaTest, SongsPlayedAheadLeaveNoEntriesBehind) {
    constexpr int kSongs = 5;
    std::vector<std::string> songs;
    for (int i = 0; i < kSongs; ++i) {
        songs.push_back(ShortSong("song " + std::to_string(i) + ".mp3"));
    }
    std::vector<std::string> entriesAtMove;
    QObject::connect(&media, &MediaControl::nextStarted, [&] {
        entriesAtMove.push_back(media.PropertyText("playlist-count"));
        if (entriesAtMove.size() + 1 < songs.size()) {
            media.SetNextFileName(songs[entriesAtMove.size() + 1]);
        }
    });
    media.SetFileName(songs[0]);
    media.Play();
    media.SetNextFileName(songs[1]);
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }, 20s));
    EXPECT_EQ(entriesAtMove, std::vector<std::string>(kSongs - 1, "1"));
    EXPECT_EQ(media.FileName(), songs.back());
}

// The program is busy while two short songs play through: the move and the end arrive
// together, and both are told, in order.
TEST_F(MpvMediaTest, AMoveAndAnEndTakenTogetherAreBothTold) {
    std::vector<std::string> told;
    QObject::connect(&media, &MediaControl::nextStarted,
                     [&] { told.push_back("moved to " + media.FileName()); });
    QObject::connect(&media, &MediaControl::endOfStream,
                     [&] { told.push_back("ended " + media.FileName()); });
    const std::string second = ShortSong("second.mp3");
    media.SetFileName(ShortSong());
    media.Play();
    media.SetNextFileName(second);
    ASSERT_TRUE(testing::WaitWithoutEvents(
        [&] { return media.PropertyText("idle-active") == "yes"; }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(told, (std::vector<std::string>{"moved to " + second, "ended " + second}));
    EXPECT_EQ(media.State(), PlayState::Stopped);
}

// A next song that cannot be played is not moved to: the song before simply ends, and the
// caller meets the failure when it plays the next song itself.
TEST_F(MpvMediaTest, ANextSongThatFailsEndsTheSongBeforeOnly) {
    struct Case {
        const char* name;
        std::string content; // empty: the file is missing
    };
    const Case cases[] = {
        {"missing.mp3", ""},
        {"not a song.mp3", std::string(20000, 'x')},
        {"cut in its header.mp3", ReadBytes(kDemoSong).substr(0, 40)},
    };
    int moves = 0;
    QObject::connect(&media, &MediaControl::nextStarted, [&] { ++moves; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string next = folder / c.name;
        if (!c.content.empty()) {
            WriteBytes(next, c.content);
        }
        const int endsBefore = ends;
        const std::string song = ShortSong();
        media.SetFileName(song);
        media.Play();
        media.SetNextFileName(next);
        ASSERT_TRUE(WaitUntil([&] { return ends > endsBefore; }, 10s));
        ASSERT_TRUE(Idle());
        QCoreApplication::processEvents();
        EXPECT_EQ(ends, endsBefore + 1);
        EXPECT_EQ(moves, 0);
        EXPECT_EQ(media.State(), PlayState::Stopped);
        EXPECT_EQ(media.FileName(), song);
        // The caller plays it and hears why it fails.
        EXPECT_THROW(
            {
                media.SetFileName(next);
                media.Play();
            },
            IoError);
    }
}

TEST_F(MpvMediaTest, ForgetsTheNextSongWhenToldOrWhenAnotherPlays) {
    int moves = 0;
    QObject::connect(&media, &MediaControl::nextStarted, [&] { ++moves; });
    media.SetFileName(ShortSong());
    media.Play();
    media.SetNextFileName(ShortSong("two.mp3"));
    media.SetNextFileName("");
    ASSERT_TRUE(WaitUntil([&] { return ends == 1; }, 10s));
    ASSERT_TRUE(Idle());

    media.SetFileName(ShortSong());
    media.Play();
    media.SetNextFileName(ShortSong("two.mp3"));
    media.SetFileName(ShortSong("three.mp3")); // opening another file forgets it
    media.Play();
    ASSERT_TRUE(WaitUntil([&] { return ends == 2; }, 10s));
    ASSERT_TRUE(Idle());
    QCoreApplication::processEvents();
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(ends, 2);
}

TEST_F(MpvMediaTest, DoesNotReportTheEndOfAReplacedSong) {
    media.SetFileName(ShortSong()); // about 0.5 s
    media.Play();
    media.SetFileName(Song());
    media.Play();
    // Well past the end the short song would have had.
    ASSERT_TRUE(PositionPast(1.0));
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(media.State(), PlayState::Playing);

    media.Play(); // replaces the song by itself, from the start
    EXPECT_LT(media.CurrentPosition(), 1);
    media.Stop();
    ASSERT_TRUE(Idle());
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
}

// Names mpv would otherwise take for streams ("-" is standard input, "x://" a protocol) are
// files when they are relative paths.
TEST_F(MpvMediaTest, RelativePathsAreFiles) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.Path())));
    struct Back {
        QString path;
        ~Back() { QDir::setCurrent(path); }
    } back{before};
    ASSERT_EQ(::mkdir((folder / "http:").c_str(), 0700), 0);
    WriteBytes(folder / "http:/song.mp3", ReadBytes(kDemoSong));
    WriteBytes(folder / "-", ReadBytes(kDemoSong));

    for (const std::string name : {"http://song.mp3", "-", "a song.mp3"}) {
        SCOPED_TRACE(name);
        Song(); // "a song.mp3"
        media.SetFileName(name);
        media.Play();
        EXPECT_EQ(media.State(), PlayState::Playing);
        EXPECT_NEAR(media.Duration(), kDemoSongSeconds, 0.3);
    }
}

// A RIFF WAVE header for 16-bit mono PCM with no samples: a valid file without any audio.
std::string EmptyWave() {
    const auto le32 = [](std::uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                           char(v >> 24)};
    };
    const auto le16 = [](std::uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    return "RIFF" + le32(36) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(44100) +
           le32(88200) + le16(2) + le16(16) + "data" + le32(0);
}

TEST_F(MpvMediaTest, FilesThatAreNotSongsFailAtOpenOrPlay) {
    const std::string song = ReadBytes(kDemoSong);
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* reason; // nullptr: SetFileName fails; else the end of Play's message
    };
    const auto bytes = [](std::string content) {
        return [content](const std::string& path) { WriteBytes(path, content); };
    };
    const Case cases[] = {
        {"missing.mp3", [](const std::string&) {}, nullptr},
        {"folder.mp3", [](const std::string& path) { ::mkdir(path.c_str(), 0700); }, nullptr},
        {"pipe.mp3", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, nullptr},
        {"empty.mp3", bytes(""), "unrecognized file format"},
        {"words.mp3", bytes("Not a song, only words.\nAnd more words.\n"),
         "unrecognized file format"},
        {"truncated.mp3", bytes(song.substr(0, 300)), "unrecognized file format"},
        {"tag only.mp3", bytes(Id3v1("Title", "Artist") + "end"), "unrecognized file format"},
        {"subtitles.mp3", bytes("1\n00:00:01,000 --> 00:00:02,000\nHello\n\n"),
         "no audio or video data played"},
        {"picture.mp3", bytes(std::string("P5\n2 2\n255\n") + std::string(4, '\0')),
         "no audio or video data played"},
        {"no samples.mp3", bytes(EmptyWave()), "no audio or video data played"},
        {"playlist.mp3", bytes("#EXTM3U\n" + kDemoSong + "\n"), "it is a playlist, not a song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        c.make(path);
        if (c.reason == nullptr) {
            EXPECT_EQ(Thrown<IoError>([&] { media.SetFileName(path); }),
                      "Cannot open file " + path);
            EXPECT_EQ(media.FileName(), path);
            continue;
        }
        media.SetFileName(path);
        EXPECT_EQ(Thrown<IoError>([&] { media.Play(); }),
                  "Cannot play file " + path + ": " + c.reason);
        EXPECT_EQ(media.State(), PlayState::Stopped);
        // Nothing plays instead (a playlist's songs are dropped).
        EXPECT_TRUE(Idle());
        EXPECT_EQ(media.PropertyText("playlist-count"), "0");
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);

    // The player is as good as new.
    media.SetFileName(Song());
    media.Play();
    EXPECT_EQ(media.State(), PlayState::Playing);
}

TEST(MpvVolumeTest, HundredthsOfDecibelToMpvVolume) {
    struct Case {
        int level;
        double volume;
    };
    const Case cases[] = {
        {0, 100.0},       {-1, 99.962},     {-400, 85.770},   {-2000, 46.416},
        {-2500, 38.312},  {-6000, 10.0},    {-10000, 2.1544},               // the quietest: -100 dB
        {-10001, 2.1544}, {-30000, 2.1544}, {1, 100.0},       {500, 100.0}, // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const double volume = MpvVolumeFromHundredthsOfDecibel(c.level);
        EXPECT_NEAR(volume, c.volume, 0.001);
        // mpv's amplitude gain is (volume / 100)^3: the level heard is the level asked for.
        const double decibels = 20 * std::log10(std::pow(volume / 100, 3));
        EXPECT_NEAR(decibels, std::clamp(c.level, -10000, 0) / 100.0, 1e-9);
    }
}

TEST_F(MpvMediaTest, SetsVolumeAndMute) {
    for (const int level : {-400, -6000, 0}) {
        media.SetVolume(level);
        EXPECT_NEAR(std::stod(media.PropertyText("volume")),
                    MpvVolumeFromHundredthsOfDecibel(level), 0.001);
    }
    media.SetMute(true);
    EXPECT_EQ(media.PropertyText("mute"), "yes");
    media.SetMute(false);
    EXPECT_EQ(media.PropertyText("mute"), "no");

    // Both hold across songs.
    media.SetVolume(-2500);
    media.SetMute(true);
    media.SetFileName(Song());
    media.Play();
    EXPECT_NEAR(std::stod(media.PropertyText("volume")), 38.312, 0.001);
    EXPECT_EQ(media.PropertyText("mute"), "yes");
}

// The system's default output: it plays, or (as on a machine without a sound card) Play throws
// AudioOutputError. Never a crash, never a song that "ends" unheard, never an error that blames
// the song (any other exception fails the test).
TEST(MpvMediaOutputTest, DefaultOutputPlaysOrReportsThatThereIsNone) {
    TempFolder folder;
    const std::string song = folder / "a song.mp3";
    WriteBytes(song, ReadBytes(kDemoSong));
    MpvMedia media(MpvMedia::AudioOutput::Default);
    int ends = 0;
    QObject::connect(&media, &MediaControl::endOfStream, [&] { ++ends; });
    media.SetFileName(song);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            media.Play();
            EXPECT_EQ(media.State(), PlayState::Playing);
            EXPECT_NE(media.PropertyText("current-ao"), "");
            media.Stop();
        } catch (const AudioOutputError& error) {
            // The caller stops trying other songs on this error: they would fail the same way.
            EXPECT_THAT(error.what(), StartsWith("No audio output: "));
            EXPECT_EQ(media.State(), PlayState::Stopped);
        }
    }
    EXPECT_TRUE(WaitUntil([&] { return media.PropertyText("idle-active") == "yes"; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);
}

// QCoreApplication takes the numeric locale from the environment, and libmpv will not start
// under one with a decimal comma.
TEST(MpvMediaLocaleTest, StartsUnderANumericLocaleWithADecimalComma) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* chosen = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                             "nl_NL.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    struct Back {
        std::string locale;
        ~Back() { std::setlocale(LC_NUMERIC, locale.c_str()); }
    } back{before};
    std::unique_ptr<MpvMedia> media;
    EXPECT_NO_THROW(media = std::make_unique<MpvMedia>(MpvMedia::AudioOutput::Null)) << chosen;
    ASSERT_TRUE(media);
    media->SetVolume(-400); // a number crosses the interface: 85.769..., not 85,769...
    EXPECT_THAT(media->PropertyText("volume"), StartsWith("85.769"));
}

} // namespace
} // namespace zephorn
