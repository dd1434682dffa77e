/*
 * Holds events back with one application-wide filter that the first EventHold installs and the
 * last removes. The filter drops timer and socket events, swallows window close requests and
 * PostedCall events after keeping one copy per receiver and type, and the last hold posts those
 * copies again in arrival order. PostedCall merges posts through an atomic flag.
 */
#include "base/EventHold.h"

#include <QCoreApplication>
#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

namespace zephorn {

namespace {

// Installed on the application while a hold lasts: it sees every event of the thread before
// its receiver does.
class HoldFilter final : public QObject {
public:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    std::vector<Held> TakeHeld() { return std::exchange(held_, {}); }

protected:
    // Returning true stops the event before its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Timer:
        case QEvent::SockAct:
        case QEvent::SockClose:
            return true; // they come again by themselves
        case QEvent::Close:
            if (watched->isWindowType()) { // the window system asks to close a window
                Keep(watched, *event);
                return true;
            }
            return false;
        default:
            if (event->type() == PostedCall::EventType()) {
                Keep(watched, *event);
                return true;
            }
            return false;
        }
    }

private:
    // Once per receiver and type: a second request adds nothing to the first.
    void Keep(QObject* receiver, const QEvent& event) {
        for (const Held& held : held_) {
            if (held.receiver == receiver && held.event->type() == event.type()) {
                return;
            }
        }
        // The event stays Qt's, so a copy is kept.
        held_.push_back({receiver, std::unique_ptr<QEvent>(event.clone())});
    }

    std::vector<Held> held_;
};

// Touched only on the user-interface thread.
int holds = 0;
HoldFilter* filter = nullptr;

} // namespace

EventHold::EventHold() {
    if (holds++ == 0) {
        filter = new HoldFilter;
        // Without an application the filter sees nothing.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->installEventFilter(filter);
        }
    }
}

EventHold::~EventHold() {
    if (--holds > 0) {
        return;
    }
    const std::unique_ptr<HoldFilter> ended(std::exchange(filter, nullptr));
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(ended.get());
    }
    std::vector<HoldFilter::Held> held = ended->TakeHeld();
    for (HoldFilter::Held& h : held) {
        // A receiver destroyed during the hold is skipped: its QPointer is null.
        if (h.receiver) {
            QCoreApplication::postEvent(h.receiver, h.event.release());
        }
    }
}

bool EventHold::Active() noexcept {
    return holds > 0;
}

void EventHold::ProcessWindowEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

PostedCall::PostedCall(std::function<void()> call, QObject* parent)
    : QObject(parent), call_(std::move(call)) {}

void PostedCall::Post() {
    // Only the first post since the last run sends an event; three posts from another thread make
    // one run.
    if (!posted_.exchange(true)) {
        QCoreApplication::postEvent(this, new QEvent(EventType()));
    }
}

QEvent::Type PostedCall::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostedCall::event(QEvent* event) {
    if (event->type() != EventType()) {
        return QObject::event(event);
    }
    // Cleared before the call, so a post made during it asks for another run.
    posted_.store(false);
    call_();
    return true;
}

} // namespace zephorn
