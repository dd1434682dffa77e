#pragma once

#include <QObject>
#include <string>

namespace zephorn {

// The one player of the program. Its members are all the program uses of a player: open a file,
// play, pause, stop, play state, position, duration, volume, mute, and the end-of-stream event.
// Every member reports failure by throwing zephorn::Error (IoError for files) to its caller.
// endOfStream is delivered on the user-interface thread, once per file played to its end;
// playbackFailed instead, once, when a file that had started breaks off with an error.
//
// A player that plays ahead (PlaysAhead) is told the song that follows the current one
// (SetNextFileName) and moves on to it by itself, without a gap: when the current file has
// played to its end and the next one has started, it emits nextStarted instead of endOfStream,
// and FileName() names the next song from then on. When the next song cannot be opened or
// started, the player emits a plain endOfStream for the song that ended and forgets the next
// one, so that the caller starts it itself and meets its failure as it always did.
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

    // Whether the player takes the next song ahead of time. The rest of this block does
    // nothing in a player that does not.
    virtual bool PlaysAhead() const { return false; }
    // The song to play right after the current one ("" for none), replacing the one named
    // before. Opening another file, Play from the start and Stop forget it. Never throws: a
    // file that cannot be opened shows at the end of the current song (see above).
    virtual void SetNextFileName(const std::string& /*fileName*/) {}

Q_SIGNALS:
    void endOfStream();
    // The current file played to its end and the next one (SetNextFileName) has started in its
    // place, without a gap; FileName() names it now.
    void nextStarted();
    // The file Play() started stopped before its end (a read or decoding error, a lost audio
    // device); the player is stopped. `reason` says why, for the log.
    void playbackFailed(const std::string& reason);
};

} // namespace zephorn
