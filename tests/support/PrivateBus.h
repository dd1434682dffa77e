#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace zephorn::testing {

// A session bus of the test's own: `dbus-daemon --session` listening on a socket in a temporary
// folder, stopped with the object. Programs reach it through Address() (as
// DBUS_SESSION_BUS_ADDRESS), never the desktop's bus.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon did not start (Error() says why).
    const QString& Address() const noexcept { return address_; }
    const QString& Error() const noexcept { return error_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QString error_;
};

} // namespace zephorn::testing
