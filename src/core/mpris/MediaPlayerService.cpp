/*
 * Bridges the jukebox to the session bus. The constructor attaches both adaptors as children and
 * takes a first state snapshot; each playback change, and each command run, calls Refresh, which
 * compares a new snapshot with the last one and, once Publish has won a bus name, sends one
 * PropertiesChanged signal for the changed Player properties. Calls from the bus are never run
 * inside the call: they are queued in posted_ and run later by RunPosted in the order they came,
 * each followed by Refresh.
 */
#include "core/mpris/MediaPlayerService.h"

#include "core/jukebox/Jukebox.h"
#include "core/mpris/MediaPlayerAdaptors.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <utility>

namespace zephorn {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// Suffixed with ".instance<pid>" when another program holds it.
const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.zephorn");

// Song texts are held as UTF-8 bytes and converted with their explicit length.
QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

// bus_ starts as a connection under an empty name, not connected, until Publish replaces it.
MediaPlayerService::MediaPlayerService(Jukebox& jukebox, Hooks hooks, QString identity,
                                       QString desktopEntry, QObject* parent)
    : QObject(parent), jukebox_(jukebox), hooks_(std::move(hooks)), identity_(std::move(identity)),
      desktopEntry_(std::move(desktopEntry)), bus_(QString()), runPosted_([this] { RunPosted(); }) {
    // Owned as Qt children of this object, so they go with it; ExportAdaptors in Publish exports
    // them.
    new MediaPlayerRootAdaptor(*this, this);
    new MediaPlayerPlayerAdaptor(*this, this);
    // The first snapshot, so that the first Refresh reports only what changed after construction.
    state_ = MediaPlayerStateOf(jukebox_);
    connect(&jukebox_.Playback(), &PlaybackController::changed, this, &MediaPlayerService::Refresh);
}

MediaPlayerService::~MediaPlayerService() {
    // Only a successful Publish sets serviceName_, so nothing is unregistered otherwise.
    if (!serviceName_.isEmpty()) {
        bus_.unregisterObject(kObjectPath);
        bus_.unregisterService(serviceName_);
    }
}

bool MediaPlayerService::Publish(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return false;
    }
    bus_ = bus;
    // The object is on the bus before a name is claimed, so a client that finds the name finds the
    // object too.
    if (!bus_.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        return false;
    }
    for (const QString& name :
         {kServiceName, kServiceName + QStringLiteral(".instance") + QString::number(::getpid())}) {
        if (bus_.registerService(name)) {
            serviceName_ = name;
            return true;
        }
    }
    // Neither name was won: the object is taken off again and serviceName_ stays empty, so Refresh
    // sends nothing.
    bus_.unregisterObject(kObjectPath);
    return false;
}

void MediaPlayerService::Refresh() {
    MediaPlayerState now = MediaPlayerStateOf(jukebox_);
    const std::vector<std::string_view> changed = ChangedProperties(state_, now);
    // The snapshot is kept even when nothing is sent, so publishing later does not replay old
    // changes.
    state_ = std::move(now);
    if (changed.empty() || serviceName_.isEmpty()) {
        return;
    }
    QStringList names;
    for (const std::string_view name : changed) {
        names << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    // The Player adaptor made in the constructor; its properties supply the values sent.
    const auto* player = findChild<MediaPlayerPlayerAdaptor*>();
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface name, the changed values and an empty list of
    // invalidated names.
    signal << kPlayerInterface << player->Values(names) << QStringList();
    bus_.send(signal);
}

std::int64_t MediaPlayerService::Position() const {
    // Read live instead of from the snapshot, so the moving position never triggers a signal.
    return MediaPlayerPosition(jukebox_.Media());
}

void MediaPlayerService::Call(MediaPlayerMethod method) {
    Post([this, method] {
        // Decided when it runs: an earlier command may have changed the state meanwhile.
        const std::optional<TransportCommand> command =
            CommandFor(method, MediaPlayerStateOf(jukebox_).status);
        if (command) {
            jukebox_.TransportCommands().Run(*command);
        }
    });
}

void MediaPlayerService::SetVolume(double volume) {
    if (!std::isfinite(volume)) {
        return;
    }
    // Clamped, then rounded to a whole percent: 0.456 becomes 46, 1.7 becomes 100, -0.2 becomes 0.
    // NaN and infinity were dropped above.
    const int percent = static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
    Post([this, percent] { jukebox_.Volume().SetLevel(percent); });
}

void MediaPlayerService::Raise() {
    Post([this] {
        // Without the hook the call does nothing.
        if (hooks_.raise) {
            hooks_.raise();
        }
    });
}

void MediaPlayerService::Quit() {
    Post([this] {
        if (hooks_.quit) {
            hooks_.quit();
        }
    });
}

void MediaPlayerService::Post(std::function<void()> command) {
    posted_.push_back(std::move(command));
    // runPosted_ was built to call RunPosted, so the queued command runs when it fires.
    runPosted_.Post();
}

void MediaPlayerService::RunPosted() {
    // The queue is taken whole: commands posted while these run wait for the next RunPosted.
    std::vector<std::function<void()>> commands = std::exchange(posted_, {});
    for (const std::function<void()>& command : commands) {
        // Without a run hook the command runs bare, so what it throws leaves RunPosted.
        if (hooks_.run) {
            hooks_.run(command);
        } else {
            command();
        }
        // Refreshed after each command, so the bus sees every step even when several ran together.
        Refresh();
    }
}

// The adaptors read the service's state and hand every command to it.

MediaPlayerRootAdaptor::MediaPlayerRootAdaptor(MediaPlayerService& service, QObject* parent)
    : QDBusAbstractAdaptor(parent), service_(service) {}

QString MediaPlayerRootAdaptor::Identity() const {
    return service_.Identity();
}

QString MediaPlayerRootAdaptor::DesktopEntry() const {
    return service_.DesktopEntry();
}

void MediaPlayerRootAdaptor::Raise() {
    service_.Raise();
}

void MediaPlayerRootAdaptor::Quit() {
    service_.Quit();
}

MediaPlayerPlayerAdaptor::MediaPlayerPlayerAdaptor(MediaPlayerService& service, QObject* parent)
    : QDBusAbstractAdaptor(parent), service_(service) {}

QString MediaPlayerPlayerAdaptor::PlaybackStatus() const {
    // Stopped shares the fallback return with any other value.
    switch (service_.State().status) {
    case MediaPlayerState::Status::Playing:
        return QStringLiteral("Playing");
    case MediaPlayerState::Status::Paused:
        return QStringLiteral("Paused");
    case MediaPlayerState::Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MediaPlayerPlayerAdaptor::Metadata() const {
    const MediaPlayerState& state = service_.State();
    QVariantMap metadata;
    // With no song only the track id is sent, set to the MPRIS "no track" path.
    if (!state.hasSong) {
        metadata.insert(QStringLiteral("mpris:trackid"),
                        QVariant::fromValue(QDBusObjectPath(
                            QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"))));
        return metadata;
    }
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/zephorn/Track/") +
                                                        QString::number(state.songNumber))));
    metadata.insert(QStringLiteral("xesam:title"), Text(state.title));
    metadata.insert(QStringLiteral("xesam:artist"), QStringList{Text(state.artist)});
    metadata.insert(QStringLiteral("xesam:url"), Text(state.url));
    // A length of zero, meaning unknown, is left out.
    if (state.lengthMicroseconds > 0) {
        metadata.insert(QStringLiteral("mpris:length"),
                        QVariant::fromValue(static_cast<qlonglong>(state.lengthMicroseconds)));
    }
    return metadata;
}

double MediaPlayerPlayerAdaptor::Volume() const {
    return service_.State().volume;
}

void MediaPlayerPlayerAdaptor::SetVolume(double volume) {
    service_.SetVolume(volume);
}

qlonglong MediaPlayerPlayerAdaptor::Position() const {
    return static_cast<qlonglong>(service_.Position());
}

bool MediaPlayerPlayerAdaptor::CanGoNext() const {
    return service_.State().canGoNext;
}

bool MediaPlayerPlayerAdaptor::CanPlay() const {
    return service_.State().canPlay;
}

bool MediaPlayerPlayerAdaptor::CanPause() const {
    return service_.State().canPause;
}

QVariantMap MediaPlayerPlayerAdaptor::Values(const QStringList& names) const {
    QVariantMap values;
    for (const QString& name : names) {
        // A name that is no property of this class gets an invalid QVariant.
        values.insert(name, property(name.toLatin1().constData()));
    }
    return values;
}

void MediaPlayerPlayerAdaptor::Next() {
    // These slots only post; the transport command is chosen when the posted call runs.
    service_.Call(MediaPlayerMethod::Next);
}

void MediaPlayerPlayerAdaptor::Pause() {
    service_.Call(MediaPlayerMethod::Pause);
}

void MediaPlayerPlayerAdaptor::PlayPause() {
    service_.Call(MediaPlayerMethod::PlayPause);
}

void MediaPlayerPlayerAdaptor::Stop() {
    service_.Call(MediaPlayerMethod::Stop);
}

void MediaPlayerPlayerAdaptor::Play() {
    service_.Call(MediaPlayerMethod::Play);
}

} // namespace zephorn
