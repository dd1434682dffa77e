#pragma once

#include <QApplication>

namespace zephorn {

// The program's QApplication. It is the last line of defence of the error policy: an exception
// that a handler let through is reported (Guarded) and never crosses the event loop.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zephorn
