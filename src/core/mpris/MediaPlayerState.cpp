/*
 * Builds the snapshot of the jukebox that the MPRIS service caches and compares, and holds the
 * rules around it: which Player properties differ between two snapshots, which transport command
 * an MPRIS method becomes for a given status, and how a song's path becomes a file URL.
 * MediaPlayerStateOf reads the media control, the queue's first entry, the volume and the commands
 * the transport allows. The service calls CommandFor with a status taken fresh when the command
 * runs, not the cached one.
 */
#include "core/mpris/MediaPlayerState.h"

#include "core/jukebox/Jukebox.h"
#include "core/library/Song.h"
#include "core/playback/MediaControl.h"

#include <cmath>
#include <unistd.h>

namespace zephorn {

namespace {

std::string CurrentFolder() {
    // Starts at 256 bytes and doubles while getcwd reports ERANGE (256, 512, 1024 ...); any other
    // error gives "/".
    std::string here(256, '\0');
    while (::getcwd(here.data(), here.size()) == nullptr) {
        if (errno != ERANGE) {
            return "/";
        }
        here.assign(here.size() * 2, '\0');
    }
    // Cut at the terminating zero that getcwd wrote.
    here.resize(std::char_traits<char>::length(here.c_str()));
    return here;
}

std::int64_t Microseconds(double seconds) {
    // 2.5 s gives 2500000; zero, negative values and NaN all give 0, since NaN > 0 is false.
    return seconds > 0 ? static_cast<std::int64_t>(std::llround(seconds * 1e6)) : 0;
}

} // namespace

MediaPlayerState MediaPlayerStateOf(Jukebox& jukebox) {
    MediaPlayerState state;
    const MediaControl& media = jukebox.Media();
    switch (media.State()) {
    case MediaControl::PlayState::Playing:
        state.status = MediaPlayerState::Status::Playing;
        break;
    case MediaControl::PlayState::Paused:
        state.status = MediaPlayerState::Status::Paused;
        break;
    case MediaControl::PlayState::Stopped:
        break;
    }
    const SongList& queue = jukebox.Songs().QueueList();
    // A song is reported only while playing or paused, and only when the queue's first entry holds
    // one.
    if (state.status != MediaPlayerState::Status::Stopped && queue.Count() > 0 &&
        queue.Objects(0) != nullptr) {
        const Song& song = *queue.Objects(0);
        state.hasSong = true;
        state.songNumber = jukebox.Playback().SongsStarted();
        state.title = song.Title();
        state.artist = song.Artist();
        // Relative file names are resolved against the working folder at each snapshot.
        state.url = FileUrl(song.FileName(), CurrentFolder());
        state.lengthMicroseconds = Microseconds(media.Duration());
    }
    // Bar() is a percent: 46 becomes 0.46.
    state.volume = jukebox.Volume().Bar() / 100.0;
    const Transport& transport = jukebox.TransportCommands();
    state.canPause = transport.Allowed(TransportCommand::Pause);
    // A song that plays or is paused counts as started, also in the moment before the window's
    // next tick offers Pause for it.
    state.canPlay = transport.Allowed(TransportCommand::Play) ||
                    state.status != MediaPlayerState::Status::Stopped;
    state.canGoNext = transport.Allowed(TransportCommand::Skip);
    return state;
}

std::int64_t MediaPlayerPosition(const MediaControl& media) {
    if (media.State() == MediaControl::PlayState::Stopped) {
        // Stopped reports 0 whatever position the media control holds.
        return 0;
    }
    return Microseconds(media.CurrentPosition());
}

std::optional<TransportCommand> CommandFor(MediaPlayerMethod method,
                                           MediaPlayerState::Status status) {
    using Status = MediaPlayerState::Status;
    switch (method) {
    // The window's Pause resumes a paused song too, and it is offered from the song's first
    // tick on, where the play button shows only from the first tick after the pause.
    case MediaPlayerMethod::Play:
        // Play on a paused song resumes it through Pause; on a playing song it does nothing.
        switch (status) {
        case Status::Stopped:
            return TransportCommand::Play;
        case Status::Paused:
            return TransportCommand::Pause;
        case Status::Playing:
            return std::nullopt;
        }
        return std::nullopt;
    case MediaPlayerMethod::Pause:
        if (status != Status::Playing) {
            return std::nullopt;
        }
        return TransportCommand::Pause;
    case MediaPlayerMethod::PlayPause:
        // PlayPause toggles: Play from Stopped, otherwise Pause, which pauses or resumes.
        return status == Status::Stopped ? TransportCommand::Play : TransportCommand::Pause;
    case MediaPlayerMethod::Stop:
        // Stop and Next are always mapped; Transport decides whether they run.
        return TransportCommand::Stop;
    case MediaPlayerMethod::Next:
        return TransportCommand::Skip;
    }
    return std::nullopt;
}

std::vector<std::string_view> ChangedProperties(const MediaPlayerState& before,
                                                const MediaPlayerState& after) {
    std::vector<std::string_view> changed;
    // Any change to a song field gives a single "Metadata"; each name matches a Player adaptor
    // property, which Values reads by name.
    if (before.hasSong != after.hasSong || before.songNumber != after.songNumber ||
        before.title != after.title || before.artist != after.artist || before.url != after.url ||
        before.lengthMicroseconds != after.lengthMicroseconds) {
        changed.emplace_back("Metadata");
    }
    if (before.status != after.status) {
        changed.emplace_back("PlaybackStatus");
    }
    // Exact comparison suffices because the volume derives from an integer percent.
    if (before.volume != after.volume) {
        changed.emplace_back("Volume");
    }
    if (before.canPlay != after.canPlay) {
        changed.emplace_back("CanPlay");
    }
    if (before.canPause != after.canPause) {
        changed.emplace_back("CanPause");
    }
    if (before.canGoNext != after.canGoNext) {
        changed.emplace_back("CanGoNext");
    }
    return changed;
}

std::string FileUrl(const std::string& path, const std::string& currentFolder) {
    std::string absolute = path;
    // Relative or empty paths are joined to currentFolder with one slash: "a b.mp3" in "/music"
    // becomes "/music/a b.mp3".
    if (path.empty() || path.front() != '/') {
        absolute = currentFolder;
        if (absolute.empty() || absolute.back() != '/') {
            absolute.push_back('/');
        }
        absolute += path;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    url.reserve(url.size() + absolute.size() * 3);
    for (const char c : absolute) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            url.push_back(c);
        } else {
            url.push_back('%');
            url.push_back(kHex[byte >> 4]);
            url.push_back(kHex[byte & 0x0F]);
        }
    }
    return url;
}

} // namespace zephorn
