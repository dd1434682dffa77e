/*
 * Wraps each event delivery in Guarded; an exception is reported and the event counts as
 * unhandled.
 */
#include "gui/Application.h"

#include "gui/ErrorReport.h"

namespace zephorn {

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    Guarded(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace zephorn
