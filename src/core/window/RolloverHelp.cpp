/*
 * Keeps the rollover help's sentence and bulb visibility as plain state for the window to show,
 * and works out where the bulbs and sentence sit from the neighbouring widgets' edges.
 */
#include "core/window/RolloverHelp.h"

namespace zephorn {

bool RolloverHelp::Update(const QString& text, bool areaShown, bool enabled) {
    if (!areaShown || !enabled) {
        state_.unlitShown = false;
        state_.litShown = false;
        return false;
    }
    state_.unlitShown = !text.isEmpty();
    if (text.isEmpty()) {
        state_.litShown = false;
    }
    // The same sentence as before lights nothing, so moving the mouse within one control leaves
    // the lit bulb and the window's timer alone.
    if (text == state_.sentence) {
        return false;
    }
    state_.sentenceShown = true;
    state_.sentence = text;
    state_.litShown = true;
    return true;
}

void RolloverHelp::Hide() {
    state_.sentenceShown = false;
    state_.unlitShown = false;
    state_.litShown = false;
}

RolloverHelp::Place RolloverHelp::PlaceFor(const Around& around) noexcept {
    int top = 0;
    if (around.songStatusBottom) {
        top = *around.songStatusBottom + 3;
    } else if (around.timePanelLeft < around.queueLeft) {
        top = around.timePanelBottom + 3;
    } else {
        top = around.logoBottom + 3;
    }
    // For example, songListWidth 200, no song status, timePanelLeft 300 not left of queueLeft 250,
    // logoBottom 100, bulbHeight 32: top 103, giving left 209, bulbTop 103, sentenceTop 137.
    return {around.songListWidth + 9, top, top + around.bulbHeight + 2};
}

} // namespace zephorn
