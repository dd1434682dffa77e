#pragma once

#include <QObject>
#include <string>

namespace zephorn {

// The one player of the program. Its members are all the program uses of a player: open a file,
// play, pause, stop, play state, position, duration, volume, mute, and the end-of-stream event.
// Every member reports failure by throwing zephorn::Error (IoError for files) to its caller.
// endOfStream is delivered on the user-interface thread, once per file played to its end;
// playbackFailed instead, once, when a file that had started breaks off with an error.
class MediaControl : public QObject {
    Q_OBJECT

public:
    enum class PlayState { Stopped = 0, Paused = 1, Playing = 2 };

    using QObject::QObject;

    // Opens `fileName` for playing ("" closes the open file). A file that cannot be opened
    // throws here or at the next Play.
    virtual void SetFileName(const std::string& fileName) = 0;
    // The name last written; kept after the song ends or stops.
    virtual const std::string& FileName() const = 0;
    // Plays the open file from its start, or resumes after a pause.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual PlayState State() const = 0;
    // Seconds from the start; negative while no position is available.
    virtual double CurrentPosition() const = 0;
    virtual void SetCurrentPosition(double seconds) = 0;
    // Length of the open file in seconds; 0 or less when unknown.
    virtual double Duration() const = 0;
    // Hundredths of a decibel: 0 is full volume, -10000 the quietest.
    virtual void SetVolume(int hundredthsOfDecibel) = 0;
    virtual void SetMute(bool mute) = 0;

Q_SIGNALS:
    void endOfStream();
    // The file Play() started stopped before its end (a read or decoding error, a lost audio
    // device); the player is stopped. `reason` says why, for the log.
    void playbackFailed(const std::string& reason);
};

} // namespace zephorn
