#pragma once

#include <QString>
#include <optional>

namespace zephorn {

// The help sentence under a light bulb in the middle of the main window, following the mouse.
// The window calls Update from every mouse-move handler that has a sentence (an empty one for
// the background), shows what the state says, and starts its one-second timer when asked.
class RolloverHelp {
public:
    struct State {
        QString sentence; // lblHelp's text
        bool sentenceShown = false;
        bool unlitShown = false; // imLight
        bool litShown = false;   // imBright
    };

    // `areaShown`: the logo area is shown (wide layout); `enabled`: "Show Rollover Help".
    // Returns true when the lit bulb should light: the window then starts its timer unless it
    // is already running (several quick changes go out one second after the first).
    bool Update(const QString& text, bool areaShown, bool enabled);
    // The timer's end: the lit bulb goes out.
    void TimerFired() { state_.litShown = false; }
    // The narrow layout hides the sentence and both bulbs.
    void Hide();

    const State& Current() const noexcept { return state_; }

    // Where the bulbs and the sentence go, in the window's coordinates.
    struct Place {
        int left = 0;
        int bulbTop = 0;
        int sentenceTop = 0;
    };
    struct Around {
        int songListWidth = 0;               // the song list view (LBFilename)
        std::optional<int> songStatusBottom; // set while lblSongStatus is visible
        int timePanelLeft = 0, timePanelBottom = 0;
        int queueLeft = 0;
        int logoBottom = 0;
        int bulbHeight = 32;
    };
    static Place PlaceFor(const Around& around) noexcept;

private:
    State state_;
};

} // namespace zephorn
