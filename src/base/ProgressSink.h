#pragma once

#include <string_view>

namespace zephorn {

// How a long load reports how far it has come: the progress window, or nothing in tests and
// benchmarks.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // Shows the window on top of the others with `caption`, the bar at 0 of `maximum`.
    virtual void ShowProgress(std::string_view caption, int maximum) = 0;
    // Changes the caption and restarts the bar at 0 of `maximum`; the window stays shown.
    virtual void RestartProgress(std::string_view caption, int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void HideProgress() = 0;
};

class NoProgress final : public ProgressSink {
public:
    void ShowProgress(std::string_view, int) override {}
    void RestartProgress(std::string_view, int) override {}
    void SetProgressPosition(int) override {}
    void HideProgress() override {}
};

} // namespace zephorn
