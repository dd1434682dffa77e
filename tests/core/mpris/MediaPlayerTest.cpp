// The jukebox as a media player for the desktop: what it tells, what its commands do, and the
// D-Bus interfaces as a client on a private bus sees them.

#include "base/EventHold.h"
#include "base/ProgressSink.h"
#include "core/jukebox/Jukebox.h"
#include "core/mpris/MediaPlayerService.h"
#include "core/playback/FakeMedia.h"
#include "support/PlaybackFixture.h"
#include "support/PrivateBus.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zephorn {
namespace {

using ::testing::ElementsAre;
using testing::Id3v1;
using ::testing::IsEmpty;
using testing::RecordingStatus;
using testing::TempFolder;
using testing::WriteSong;
using Status = MediaPlayerState::Status;
using Method = MediaPlayerMethod;

// A jukebox on the fake player with three tagged songs loaded.
class MediaPlayerTest : public ::testing::Test {
protected:
    // Log, settings and volume start before the songs are added. The three files are tagged "Title
    // 0" to "Title 2" by "Artist". The fake reports 185.5 s for every song and starts at 2.25 s.
    MediaPlayerTest() {
        jukebox.StartLog();
        jukebox.ReadSettings();
        jukebox.Volume().Start();
        std::vector<std::string> paths;
        for (int i = 0; i < 3; ++i) {
            paths.push_back(dir / ("Song " + std::to_string(i) + ".mp3"));
            WriteSong(paths.back(), Id3v1("Title " + std::to_string(i), "Artist"));
        }
        jukebox.Songs().AddFiles(paths);
        media.SetDuration(185.5);
        media.SetPosition(2.25);
    }
    // Selects a song in the by-name list, queues it, and ticks once so playback takes it up the
    // way the window's timer would.
    void QueueSong(int index) {
        jukebox.Songs().SongsByName().SetItemIndex(index);
        jukebox.Queue().QueueSelectedSong();
        jukebox.Playback().Tick();
    }

    TempFolder dir;
    FakeMedia media;
    NoProgress progress;
    RecordingStatus status;
    // Built last, because members start in declaration order and the jukebox uses the folder, the
    // fake media, the progress sink and the status recorder declared above it.
    Jukebox jukebox{ProgramFiles::In(dir.Path() + "/"), "", JukeboxPorts{media, progress, status}};
};

TEST_F(MediaPlayerTest, StateFollowsThePlaybackTheSongAndTheVolume) {
    MediaPlayerState idle = MediaPlayerStateOf(jukebox);
    EXPECT_EQ(idle.status, Status::Stopped);
    EXPECT_FALSE(idle.hasSong);
    EXPECT_TRUE(idle.canPlay); // a song of the list is picked at random, as the play button does
    EXPECT_FALSE(idle.canPause);
    EXPECT_TRUE(idle.canGoNext);
    // The default volume reads as 0.8 on the 0 to 1 scale. The position reads 0 while nothing
    // plays, though the fake was set to 2.25 s.
    EXPECT_DOUBLE_EQ(idle.volume, 0.8);
    EXPECT_EQ(MediaPlayerPosition(media), 0);

    jukebox.Songs().SongsByName().SetItemIndex(1);
    jukebox.Queue().QueueSelectedSong();
    // Started: playing at once, before the window's next tick offers Pause.
    EXPECT_TRUE(MediaPlayerStateOf(jukebox).canPlay);
    EXPECT_FALSE(MediaPlayerStateOf(jukebox).canPause);
    jukebox.Playback().Tick();
    const MediaPlayerState playing = MediaPlayerStateOf(jukebox);
    EXPECT_EQ(playing.status, Status::Playing);
    ASSERT_TRUE(playing.hasSong);
    EXPECT_EQ(playing.title, "Title 1");
    EXPECT_EQ(playing.artist, "Artist");
    // The space in the file name is percent-encoded in the URL.
    EXPECT_EQ(playing.url, "file://" + dir.Path() + "/Song%201.mp3");
    // 185.5 s times 1,000,000 gives 185,500,000 microseconds; 61.5 s likewise gives 61,500,000.
    EXPECT_EQ(playing.lengthMicroseconds, 185'500'000);
    EXPECT_TRUE(playing.canPlay);
    EXPECT_TRUE(playing.canPause);
    EXPECT_EQ(MediaPlayerPosition(media), 0); // the fake starts songs at 0
    media.SetPosition(61.5);
    EXPECT_EQ(MediaPlayerPosition(media), 61'500'000);

    jukebox.TransportCommands().Run(TransportCommand::Pause);
    jukebox.Playback().Tick();
    const MediaPlayerState paused = MediaPlayerStateOf(jukebox);
    EXPECT_EQ(paused.status, Status::Paused);
    EXPECT_EQ(paused.songNumber, playing.songNumber);
    // Only properties that differ are listed. Pausing keeps the same song number, so only the
    // status changes.
    EXPECT_THAT(ChangedProperties(playing, paused), ElementsAre("PlaybackStatus"));

    // The same song again is a new track.
    jukebox.Options().AllowDuplicates = true;
    QueueSong(1);
    jukebox.TransportCommands().Run(TransportCommand::Skip);
    const MediaPlayerState again = MediaPlayerStateOf(jukebox);
    EXPECT_EQ(again.title, "Title 1");
    EXPECT_NE(again.songNumber, playing.songNumber);
    // The title is the same, but the new song number makes the metadata count as changed.
    EXPECT_THAT(ChangedProperties(paused, again), ElementsAre("Metadata", "PlaybackStatus"));

    jukebox.Volume().SetLevel(35);
    jukebox.TransportCommands().Run(TransportCommand::Stop);
    const MediaPlayerState stopped = MediaPlayerStateOf(jukebox);
    EXPECT_FALSE(stopped.hasSong);
    // Stopping at the new volume changes four properties, listed in this order; a state compared
    // with itself lists none.
    EXPECT_THAT(ChangedProperties(again, stopped),
                ElementsAre("Metadata", "PlaybackStatus", "Volume", "CanPause"));
    EXPECT_THAT(ChangedProperties(stopped, stopped), IsEmpty());

    // The host's lock is the transport's: what it refuses is not offered either.
    jukebox.TransportCommands().SetLock(
        [](TransportCommand c) { return c != TransportCommand::Skip; });
    // Next is not offered once the lock refuses Skip.
    EXPECT_FALSE(MediaPlayerStateOf(jukebox).canGoNext);
}

// The method and the current status together choose the transport command, or none. Pause while
// paused gives nothing, because the transport's Pause would resume playback.
TEST(MediaPlayerCommands, EachMethodDoesWhatTheInterfaceSays) {
    struct Case {
        Method method;
        Status status;
        std::optional<TransportCommand> command;
    };
    const Case cases[] = {
        {Method::Play, Status::Stopped, TransportCommand::Play},
        {Method::Play, Status::Paused, TransportCommand::Pause}, // which resumes
        {Method::Play, Status::Playing, std::nullopt},           // already playing: nothing
        {Method::Pause, Status::Playing, TransportCommand::Pause},
        {Method::Pause, Status::Paused, std::nullopt}, // the window's Pause would resume
        {Method::Pause, Status::Stopped, std::nullopt},
        {Method::PlayPause, Status::Playing, TransportCommand::Pause},
        {Method::PlayPause, Status::Paused, TransportCommand::Pause},
        {Method::PlayPause, Status::Stopped, TransportCommand::Play},
        {Method::Stop, Status::Playing, TransportCommand::Stop},
        {Method::Next, Status::Stopped, TransportCommand::Skip},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandFor(c.method, c.status), c.command)
            << static_cast<int>(c.method) << " " << static_cast<int>(c.status);
    }
}

TEST(MediaPlayerUrl, AnyPathBecomesAFileUrl) {
    const std::pair<std::string, std::string> cases[] = {
        {"/music/a.mp3", "file:///music/a.mp3"},
        {"/music/Ärzte & Björk/100% 'live'#1?.mp3",
         "file:///music/%C3%84rzte%20%26%20Bj%C3%B6rk/100%25%20%27live%27%231%3F.mp3"},
        {"/music/\xE4.mp3", "file:///music/%E4.mp3"}, // not UTF-8: the byte as it is
        {"rel/a.mp3", "file:///home/guest/rel/a.mp3"},
        {"b.mp3", "file:///home/guest/b.mp3"},
    };
    for (const auto& [path, url] : cases) {
        EXPECT_EQ(FileUrl(path, "/home/guest"), url) << path;
    }
    EXPECT_EQ(FileUrl("b.mp3", "/"), "file:///b.mp3");
}

// ---------------------------------------------------------------------------------------------
// On a bus

// Runs the event loop by hand (no timer: a hold drops timer events) until `done` or 10 s.
bool Pump(const std::function<bool()>& done) {
    // Waits at most 20 ms for events in each round and sleeps 2 ms between rounds. It returns the
    // last value of done so callers can assert on a timeout.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// Records the PropertiesChanged signals of the player.
class ChangeRecorder : public QObject {
    Q_OBJECT

public:
    // One map of changed properties for each signal, in the order the signals arrived.
    QList<QVariantMap> changes;

public Q_SLOTS:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        // Signals for the player's other interfaces are ignored.
        if (interface == QStringLiteral("org.mpris.MediaPlayer2.Player")) {
            changes << changed;
        }
    }
};

class MediaPlayerOnBusTest : public MediaPlayerTest {
protected:
    // Two named connections to the private bus, one for the published player and one for the
    // client, so every call crosses the bus. The recorder listens to the player's property signals
    // at its object path.
    void SetUp() override {
        if (bus.Address().isEmpty()) {
            FAIL() << bus.Error().toStdString();
        }
        service = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("service"));
        client = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("client"));
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(player.Publish(service));
        ASSERT_TRUE(client.connect(player.ServiceName(), path,
                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"), &recorder,
                                   SLOT(PropertiesChanged(QString, QVariantMap, QStringList))));
    }
    // Disconnecting by name frees those names for the next test's connections.
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    }

    // Calls `method` of `interface` and waits for the answer.
    QDBusMessage CallAndWait(const QString& interface, const QString& method,
                             const QVariantList& arguments = {}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(player.ServiceName(), path, interface, method);
        call.setArguments(arguments);
        // An asynchronous call with a 10 s timeout. The answer arrives while Pump runs this
        // thread's events.
        QDBusPendingCall pending = client.asyncCall(call, 10000);
        EXPECT_TRUE(Pump([&] { return pending.isFinished(); })) << method.toStdString();
        return pending.reply();
    }
    QDBusMessage Player(const QString& method) { return CallAndWait(playerInterface, method); }
    QVariant Get(const QString& property) {
        const QDBusMessage reply = CallAndWait(QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("Get"), {playerInterface, property});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // The first reply argument wraps the property in a QDBusVariant, which is unwrapped here.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // The player's metadata as the client reads it off the wire.
    QVariantMap Metadata() {
        const QVariant value = Get(QStringLiteral("Metadata"));
        QVariantMap metadata;
        // The metadata map reaches the client as a QDBusArgument and has to be read out into a
        // map.
        value.value<QDBusArgument>() >> metadata;
        return metadata;
    }

    const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
    const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    testing::PrivateBus bus;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    // Counters for the host hooks: run counts the commands handed to the host's runner, which runs
    // each one at once; raised and quit count the Raise and Quit calls.
    int raised = 0;
    int quit = 0;
    int run = 0;
    MediaPlayerService player{jukebox,
                              {[this](const std::function<void()>& command) {
                                   ++run;
                                   command();
                               },
                               [this] { ++raised; }, [this] { ++quit; }},
                              QStringLiteral("Zephorn"),
                              QStringLiteral("org.example.zephorn")};
    ChangeRecorder recorder;
};

TEST_F(MediaPlayerOnBusTest, ClientSeesTheSongAndCommandsThePlayer) {
    // The service name is built from the player's own name.
    EXPECT_EQ(player.ServiceName(), QStringLiteral("org.mpris.MediaPlayer2.zephorn"));
    EXPECT_EQ(Get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));

    // PlayPause while stopped plays. The fake reports Playing once the command has run through the
    // host's runner.
    ASSERT_EQ(Player(QStringLiteral("PlayPause")).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(Pump([&] { return media.State() == MediaControl::PlayState::Playing; }));
    EXPECT_EQ(run, 1); // through the window's way of running a command
    // The status turns Playing only after a tick.
    jukebox.Playback().Tick();
    EXPECT_EQ(Get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));

    const QVariantMap metadata = Metadata();
    // The queue's first entry is the song now playing.
    const Song& song = *jukebox.Songs().QueueList().Objects(0);
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString().toStdString(), song.Title());
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:artist")).toStringList(),
              QStringList{QStringLiteral("Artist")});
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 185'500'000);
    // The length must cross the bus as a 64-bit integer, not as a double.
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:length")).metaType(),
              QMetaType::fromType<qlonglong>());
    EXPECT_TRUE(metadata.value(QStringLiteral("mpris:trackid")).canConvert<QDBusObjectPath>());
    EXPECT_TRUE(metadata.value(QStringLiteral("xesam:url"))
                    .toString()
                    .startsWith(QStringLiteral("file:///")));
    // The client was told, not only able to ask.
    ASSERT_TRUE(Pump([&] {
        return std::any_of(
            recorder.changes.cbegin(), recorder.changes.cend(), [](const QVariantMap& c) {
                return c.value(QStringLiteral("PlaybackStatus")) == QStringLiteral("Playing");
            });
    }));

    // Next must bring a new track id, so the first one is kept for comparison.
    const QString firstTrack =
        metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
    Player(QStringLiteral("Next"));
    ASSERT_TRUE(Pump([&] { return run == 2; }));
    EXPECT_NE(Metadata().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              firstTrack);

    // Volume: 0 to 1 on the bus, percent on the bar.
    QDBusMessage set = CallAndWait(
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
        {playerInterface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.42))});
    EXPECT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
    // Setting 0.42 on the bus moves the volume bar to 42, and the fake player gets the level that
    // VolumeControl derives from 42.
    ASSERT_TRUE(Pump([&] { return jukebox.Volume().Bar() == 42; }));
    EXPECT_EQ(media.Volume(), VolumeControl::PlayerVolume(42));
    EXPECT_DOUBLE_EQ(Get(QStringLiteral("Volume")).toDouble(), 0.42);

    // Raise belongs to the root interface, not to the player interface.
    CallAndWait(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise"));
    ASSERT_TRUE(Pump([&] { return raised == 1; }));
    Player(QStringLiteral("Stop"));
    ASSERT_TRUE(Pump([&] { return media.State() == MediaControl::PlayState::Stopped; }));
    EXPECT_EQ(Get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
}

// A command that arrives while a load runs waits for the load's end, like every event.
TEST_F(MediaPlayerOnBusTest, CommandsWaitWhileALoadHoldsTheEvents) {
    jukebox.TransportCommands().Run(TransportCommand::Play);
    jukebox.Playback().Tick();
    {
        // While the hold lasts, window events wait. The bus answers the call, but the stop never
        // reaches the runner, so run stays 0 and the fake keeps playing.
        const EventHold load;
        // The call is answered (the method ran) but the stop waits.
        ASSERT_EQ(Player(QStringLiteral("Stop")).type(), QDBusMessage::ReplyMessage);
        for (int i = 0; i < 20; ++i) {
            EventHold::ProcessWindowEvents();
        }
        EXPECT_EQ(media.State(), MediaControl::PlayState::Playing);
        EXPECT_EQ(run, 0);
    }
    // Once the hold ends, the stop runs: playback stops and the queue is emptied.
    ASSERT_TRUE(Pump([&] { return run == 1; }));
    EXPECT_EQ(media.State(), MediaControl::PlayState::Stopped);
    EXPECT_EQ(jukebox.Songs().QueueList().Count(), 0);
}

TEST_F(MediaPlayerOnBusTest, TheHostsLockHoldsOnTheBusToo) {
    jukebox.TransportCommands().Run(TransportCommand::Play);
    jukebox.Playback().Tick();
    jukebox.TransportCommands().SetLock(
        [](TransportCommand c) { return c != TransportCommand::Stop; });
    // The stop still goes through the host's runner, but the lock refuses it, so playback goes on.
    Player(QStringLiteral("Stop"));
    ASSERT_TRUE(Pump([&] { return run == 1; }));
    EXPECT_EQ(media.State(), MediaControl::PlayState::Playing);
    CallAndWait(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit"));
    ASSERT_TRUE(Pump([&] { return quit == 1; }));
}

TEST_F(MediaPlayerOnBusTest, ASecondPlayerTakesAnInstanceName) {
    // A second service with no host hooks and an empty second name, published while the fixture's
    // player already holds the plain service name.
    MediaPlayerService second(jukebox, {}, QStringLiteral("Zephorn"), QString());
    ASSERT_TRUE(
        second.Publish(QDBusConnection::connectToBus(bus.Address(), QStringLiteral("second"))));
    // The name that is taken gets ".instance" and this process's id appended.
    EXPECT_EQ(second.ServiceName(), QStringLiteral("org.mpris.MediaPlayer2.zephorn.instance") +
                                        QString::number(QCoreApplication::applicationPid()));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

} // namespace
} // namespace zephorn

#include "MediaPlayerTest.moc"
