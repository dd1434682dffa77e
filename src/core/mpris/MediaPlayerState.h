#pragma once

#include "core/playback/Transport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

class Jukebox;
class MediaControl;

// What the desktop's media controls (media keys, the sound menu, playerctl) are told about the
// jukebox, taken from the core as it stands; the D-Bus side only converts it.
struct MediaPlayerState {
    enum class Status { Stopped, Playing, Paused };

    Status status = Status::Stopped;
    // The song of queue entry 0 while it plays or is paused.
    bool hasSong = false;
    // Which start of a song this is (PlaybackController::SongsStarted): the same song played
    // again is a new track.
    std::uint64_t songNumber = 0;
    std::string title;                   // UTF-8
    std::string artist;                  // UTF-8
    std::string url;                     // "file://" and the song's absolute path, percent-encoded
    std::int64_t lengthMicroseconds = 0; // 0 while the player does not know it
    double volume = 0;                   // the volume bar, 0 to 1
    // What a command would do now: the window's rules and the host's lock (Transport).
    bool canPlay = false;
    bool canPause = false;
    bool canGoNext = false;

    bool operator==(const MediaPlayerState&) const = default;
};

MediaPlayerState MediaPlayerStateOf(Jukebox& jukebox);

// The playing song's position in microseconds; 0 while nothing plays or the player knows none.
std::int64_t MediaPlayerPosition(const MediaControl& media);

// The methods of the media player interface that command the transport.
enum class MediaPlayerMethod { Play, Pause, PlayPause, Stop, Next };

// The transport command a method gives in the current state, nothing when it does nothing there:
// Play resumes a pause (the window's Pause, which resumes too) or starts from idle but leaves a
// playing song alone, Pause only pauses, PlayPause toggles, Stop stops, Next skips.
std::optional<TransportCommand> CommandFor(MediaPlayerMethod method,
                                           MediaPlayerState::Status status);

// The names of the Player interface's properties whose values differ between two states, in the
// interface's order (Metadata, PlaybackStatus, Volume, CanPlay, CanPause, CanGoNext).
std::vector<std::string_view> ChangedProperties(const MediaPlayerState& before,
                                                const MediaPlayerState& after);

// The "file://" URL of a song path: relative paths are taken from `currentFolder`, every byte
// but letters, digits, "-", ".", "_", "~" and "/" is percent-encoded, so any name survives.
std::string FileUrl(const std::string& path, const std::string& currentFolder);

} // namespace zephorn
