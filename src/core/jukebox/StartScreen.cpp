/*
 * Holds the start screen's mouse-over table, its rule for showing at start, the scrolling caption
 * and the two choices it carries out on the Jukebox. HoverOver maps each part to a help text and
 * to the buttons to light and dim; the window applies the result. The recent playlist and the
 * splash setting work through the Jukebox's files and settings.
 */
#include "core/jukebox/StartScreen.h"

#include "base/Errors.h"
#include "base/FileIo.h"
#include "core/jukebox/Jukebox.h"

#include <algorithm>

namespace zephorn {

namespace {

using Part = StartScreenPart;

constexpr Part kOptions[] = {Part::NewPlaylist, Part::OpenPlaylist, Part::AddFiles,
                             Part::OpenDirectory, Part::OpenRecent};

} // namespace

// Keeps the order of kOptions. For a part that is no option, such as Close, all five come back.
std::vector<StartScreenPart> OtherOptions(StartScreenPart option) {
    std::vector<Part> others;
    for (const Part part : kOptions) {
        if (part != option) {
            others.push_back(part);
        }
    }
    return others;
}

StartScreenHover HoverOver(StartScreenPart part) {
    switch (part) {
    case Part::Background:
        return {"Welcome to Zephorn 3.0. Before you start, you will need to select a playlist of "
                "songs. Please select one of the options listed...",
                {},
                {Part::Close}};
    case Part::Panel:
        return {std::nullopt, {}, std::vector<Part>(std::begin(kOptions), std::end(kOptions))};
    case Part::NewPlaylist:
        return {"Opens Zephorn with a blank playlist. Songs can easily be added later on...",
                {part},
                OtherOptions(part)};
    case Part::OpenPlaylist:
        // The others keep their colours.
        return {"Open an Existing M3U Playlist from hard drive or CD-ROM...", {part}, {}};
    case Part::AddFiles:
        return {"Make a Playlist by adding MP3 files. Simply choose the files you want in the "
                "playlist...",
                {part},
                OtherOptions(part)};
    case Part::OpenDirectory:
        return {"Add an entire directory of MP3 files to make a new playlist. This is a very "
                "simple way of getting started...",
                {part},
                OtherOptions(part)};
    case Part::OpenRecent:
        return {"Opens the playlist that was most recently used by Zephorn. Quick and Easy.",
                {part},
                OtherOptions(part)};
    case Part::Close:
        return {std::nullopt, {part}, {}};
    }
    // Reached only for a value outside the enum, and nothing changes then.
    return {};
}

bool ShowStartScreenAtStart(bool alreadyShown, bool playlistArgGiven,
                            const Settings& settings) noexcept {
    return !alreadyShown && !playlistArgGiven && !settings.DoNotShowSplashScreen;
}

void CaptionMarquee::Restart() {
    // The caption's 22 characters plus 15 blanks make 37, so 37 ticks bring the text back to its
    // start. The text is never empty, which the begin() + 1 in Tick needs.
    text_.assign(kStartScreenCaption).append(15, ' ');
}

void CaptionMarquee::Tick() {
    std::rotate(text_.begin(), text_.begin() + 1, text_.end());
}

bool RecentPlaylistAvailable(const Jukebox& jukebox) {
    return FileExists(jukebox.Files().recentPlaylist);
}

void OpenRecentPlaylist(Jukebox& jukebox) {
    try {
        jukebox.Songs().LoadRecentPlaylist(jukebox.Files().recentPlaylist);
    } catch (const std::exception& e) {
        // A failing log write is swallowed so that it cannot replace the Error below.
        try {
            jukebox.Log().LogError(std::string("Open Recent - ") + e.what());
        } catch (const std::exception&) {
            // The host still hears that it failed.
        }
        // Every failure, whatever its type, reaches the caller as this one message.
        throw Error(std::string(kRecentNotFoundMessage));
    }
}

void SetDoNotShowStartScreen(Jukebox& jukebox, bool doNotShow) {
    // A copy is changed and written first; the live settings take it only after the write has
    // succeeded.
    Settings changed = jukebox.Options();
    changed.DoNotShowSplashScreen = doNotShow;
    jukebox.OptionsFile().writeToFile(changed);
    jukebox.Options() = std::move(changed);
}

} // namespace zephorn
