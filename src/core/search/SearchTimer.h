#pragma once

#include <QTimer>

namespace zephorn {

// A repeating window timer as the search drives it. The search never reads the clock: it only
// starts and stops its two timers and is told when one fires, so tests run them on a clock of
// their own.
class SearchTimer {
public:
    virtual ~SearchTimer() = default;
    // Counts a whole interval from now; a running timer starts over (as QTimer::start does).
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// The window's timers: a QTimer whose timeout the window connects to the matching handler of
// SongSearch. The QTimer keeps the interval the window gave it.
class QtSearchTimer final : public SearchTimer {
public:
    explicit QtSearchTimer(QTimer& timer) noexcept : timer_(timer) {}

    void Start() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer& timer_;
};

} // namespace zephorn
