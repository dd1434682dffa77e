#pragma once

#include <QEvent>
#include <QObject>
#include <atomic>
#include <functional>

namespace zephorn {

// Holds the program's events back while a long operation (a load) runs inside one handler, so
// that the operation runs to its end before anything else of the program is handled, while its
// progress window still repaints.
//
// The program runs on one thread and a handler runs to its end; the one place where events could
// be handled in the middle of a handler is an event pass made from inside it
// (ProcessWindowEvents, the progress window's repaint). While an EventHold exists:
//
// - that pass dispatches no timers, no socket notifiers and no user input (they stay pending in
//   the event dispatcher and the window system, and are delivered after the handler returns);
// - the program's own asynchronous work (PostedCall: the player's events) and a request to close
//   a window are kept and posted again, in the order they came, when the last hold ends;
// - a timer or socket event that reaches an object anyway (an event pass made without those
//   exclusions) is dropped: a timer fires again after its interval and a socket that is still
//   readable reports again.
//
// Qt's own queued calls (QMetaObject::invokeMethod with Qt::QueuedConnection, QTimer::singleShot
// with 0 ms) cannot be kept: the program does not use them for work that reaches the library or
// the playback; it posts a PostedCall.
//
// Holds nest; each is an object of the user-interface thread.
class EventHold {
public:
    EventHold();
    ~EventHold();
    EventHold(const EventHold&) = delete;
    EventHold& operator=(const EventHold&) = delete;

    static bool Active() noexcept;
    // One pass of the event loop that lets the window system map, move and repaint windows,
    // and nothing else of the program.
    static void ProcessWindowEvents();
};

// A function run on the user-interface thread from the event loop, when asked from any thread.
// Posts made before it runs make one run. Its event is one that an EventHold keeps.
class PostedCall : public QObject {
public:
    explicit PostedCall(std::function<void()> call, QObject* parent = nullptr);

    // Thread-safe.
    void Post();
    // The event type of every PostedCall.
    static QEvent::Type EventType();

protected:
    bool event(QEvent* event) override;

private:
    std::function<void()> call_;
    std::atomic<bool> posted_{false};
};

} // namespace zephorn
