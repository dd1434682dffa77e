#pragma once

#include "base/EventHold.h"
#include "core/mpris/MediaPlayerState.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace zephorn {

class Jukebox;

// The jukebox on the session bus as a media player (MPRIS2: the interfaces
// org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player at /org/mpris/MediaPlayer2), so that
// media keys, the desktop's sound menu and playerctl can play, pause, stop and skip, and see the
// song, the status, the position and the volume.
//
// Every command goes through the jukebox's Transport, so the window's rules and the host's lock
// hold for it as for the buttons. A command is not run inside the D-Bus call: it is posted
// (PostedCall), so that one arriving while a load runs waits until the load is over, like every
// other event of the program.
class MediaPlayerService : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        // Runs a command as the window runs its handlers (errors reported, what changed drawn).
        std::function<void(const std::function<void()>& command)> run;
        std::function<void()> raise; // shows the main window in front
        std::function<void()> quit;  // as the window's Exit
    };
    // `identity`: the player's name for people ("Zephorn"); `desktopEntry`: the name of its
    // desktop entry without ".desktop", empty when none is known.
    MediaPlayerService(Jukebox& jukebox, Hooks hooks, QString identity, QString desktopEntry,
                       QObject* parent = nullptr);
    ~MediaPlayerService() override;

    // Registers on `bus` as org.mpris.MediaPlayer2.zephorn, or, when another program already
    // holds that name, as org.mpris.MediaPlayer2.zephorn.instance<pid>. False when the bus
    // cannot be used; the jukebox then simply has no media controls.
    bool Publish(const QDBusConnection& bus);
    const QString& ServiceName() const noexcept { return serviceName_; }

    // Tells the bus what changed since it was last told (PropertiesChanged); called after every
    // change of the playback, and by the window after a change of the volume.
    void Refresh();

    // The adaptors' side.
    const MediaPlayerState& State() const noexcept { return state_; }
    std::int64_t Position() const;
    const QString& Identity() const noexcept { return identity_; }
    const QString& DesktopEntry() const noexcept { return desktopEntry_; }
    void Call(MediaPlayerMethod method);
    void SetVolume(double volume);
    void Raise();
    void Quit();

private:
    void Post(std::function<void()> command);
    void RunPosted();

    Jukebox& jukebox_;
    Hooks hooks_;
    QString identity_;
    QString desktopEntry_;
    QDBusConnection bus_;
    QString serviceName_;
    MediaPlayerState state_;
    std::vector<std::function<void()>> posted_;
    PostedCall runPosted_;
};

} // namespace zephorn
