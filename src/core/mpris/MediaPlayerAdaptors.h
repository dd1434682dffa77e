/*
 * Exports the jukebox as two MPRIS D-Bus interfaces through Qt adaptors attached to a
 * MediaPlayerService. Every property reads the service's cached state, its names or a fixed value,
 * and every slot that does something hands the call to the service, which posts it instead of
 * running it. The adaptors keep no state of their own beyond their reference to the service.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace zephorn {

class MediaPlayerService;

// org.mpris.MediaPlayer2: the player as an application.
class MediaPlayerRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)
    Q_PROPERTY(bool Fullscreen READ Fullscreen)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    // `parent` is the object the adaptor is exported on; the service passes itself, so the adaptor
    // lives as its child.
    MediaPlayerRootAdaptor(MediaPlayerService& service, QObject* parent);

    // Both are true because Raise and Quit always reach the service, which passes them on to its
    // hooks.
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool CanSetFullscreen() const { return false; }
    bool Fullscreen() const { return false; }
    // No TrackList interface is exported, so this stays false.
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    // Empty, since OpenUri ignores every URI.
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    MediaPlayerService& service_;
};

// org.mpris.MediaPlayer2.Player: the transport, the song, the volume.
class MediaPlayerPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ MinimumRate)
    Q_PROPERTY(double MaximumRate READ MaximumRate)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)

public:
    MediaPlayerPlayerAdaptor(MediaPlayerService& service, QObject* parent);

    QString PlaybackStatus() const;
    double Rate() const { return 1.0; }
    // Writes are dropped: the rate stays 1.0, which is also the minimum and the maximum.
    void SetRate(double) {} // one rate only
    QVariantMap Metadata() const;
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;
    double MinimumRate() const { return 1.0; }
    double MaximumRate() const { return 1.0; }
    bool CanGoNext() const;
    // Previous does nothing, so it is never offered.
    bool CanGoPrevious() const { return false; }
    bool CanPlay() const;
    bool CanPause() const;
    // Seek and SetPosition are no-ops, so seeking is never offered.
    bool CanSeek() const { return false; }
    bool CanControl() const { return true; }

    // The values of the named properties, for PropertiesChanged.
    QVariantMap Values(const QStringList& names) const;

public Q_SLOTS:
    void Next();
    void Previous() {}
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    // The service must outlive the adaptor.
    MediaPlayerService& service_;
};

} // namespace zephorn
