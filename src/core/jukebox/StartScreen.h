#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephorn {

class Jukebox;
struct Settings;

// The start screen's rules: which help text and button colours the mouse brings, when the
// screen shows itself at start, the caption marquee, and the two choices it runs itself (the
// recent playlist and "Do Not Show this Screen on startup"). The window owns the controls and the
// timer; the other choices are the main window's own commands.

inline constexpr std::string_view kStartScreenCaption = "Welcome to Zephorn 3.0";
inline constexpr std::string_view kStartScreenFirstInfo =
    "Welcome to Zephorn 3.0 -Before you start, you will need to select a playlist of songs. "
    "Please select one of the options listed.";
inline constexpr std::string_view kRecentNotFoundMessage = "Recent Playlist File not found.";

// The parts of the screen that answer the mouse.
enum class StartScreenPart {
    Background,
    Panel, // the panel behind the five option buttons, between them
    NewPlaylist,
    OpenPlaylist,
    AddFiles,
    OpenDirectory,
    OpenRecent,
    Close,
};

// What moving the mouse over a part does.
struct StartScreenHover {
    std::optional<std::string_view> info; // the new help text; nothing: the text stays
    std::vector<StartScreenPart> lit;     // buttons whose caption takes the highlight colour
    std::vector<StartScreenPart> plain;   // buttons whose caption goes back to the normal colour
};
StartScreenHover HoverOver(StartScreenPart part);

// The buttons that "Open Playlist" puts back to the normal colour when it is chosen.
std::vector<StartScreenPart> OtherOptions(StartScreenPart option);

// Whether the screen shows itself at start: not yet shown so, no playlist named on the command
// line, and "Do Not Show Splash Screen" off.
bool ShowStartScreenAtStart(bool alreadyShown, bool playlistArgGiven,
                            const Settings& settings) noexcept;

// The caption marquee: the greeting followed by 15 blanks, rotated left by one character at
// every tick (the first character moves to the end).
class CaptionMarquee {
public:
    CaptionMarquee() { Restart(); }
    void Restart();
    void Tick();
    const std::string& Text() const noexcept { return text_; }

private:
    std::string text_;
};

// Whether "recent.m3u" is there to be opened.
bool RecentPlaylistAvailable(const Jukebox& jukebox);
// Loads "recent.m3u" in place of the songs listed. When that fails in any way, the reason is
// logged and Error kRecentNotFoundMessage thrown; the library is then as the load left it.
void OpenRecentPlaylist(Jukebox& jukebox);
// Sets "Do Not Show Splash Screen" and writes the settings file. Throws IoError with the
// setting unchanged when the file cannot be written.
void SetDoNotShowStartScreen(Jukebox& jukebox, bool doNotShow);

} // namespace zephorn
