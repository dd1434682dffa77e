/*
 * Provides a progress sink that records every call for later assertions, and a helper that copies
 * a song list's texts in order so a test can compare a whole list at once.
 */
#pragma once

#include "base/ProgressSink.h"
#include "core/library/SongList.h"

#include <string>
#include <string_view>
#include <vector>

namespace zephorn::testing {

// A progress window that remembers what it was told.
class RecordingProgress : public ProgressSink {
public:
    void ShowProgress(std::string_view caption, int maximum) override {
        shown = true;
        captions.emplace_back(caption);
        maxima.push_back(maximum);
    }
    // Unlike ShowProgress, a restart leaves `shown` as it was, so a test can tell a window opened
    // anew from one reused.
    void RestartProgress(std::string_view caption, int maximum) override {
        captions.emplace_back(caption);
        maxima.push_back(maximum);
    }
    void SetProgressPosition(int position) override { positions.push_back(position); }
    void HideProgress() override { shown = false; }

    bool shown = false;
    std::vector<std::string> captions;
    std::vector<int> maxima;
    std::vector<int> positions;
};

// The texts of a list, in order.
inline std::vector<std::string> Texts(const SongList& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i) {
        texts.push_back(list.Strings(i));
    }
    return texts;
}

} // namespace zephorn::testing
