/*
 * Starts a private dbus-daemon in the constructor and stops it in the destructor. On any startup
 * failure the constructor returns early with error_ set and address_ left empty, which is how
 * callers tell the two outcomes apart.
 */
#include "support/PrivateBus.h"

#include <QDeadlineTimer>
#include <algorithm>

namespace zephorn::testing {

PrivateBus::PrivateBus() {
    const QString socket = dir_.filePath(QStringLiteral("bus"));
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address"),
                          QStringLiteral("--address=unix:path=") + socket});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(10000)) {
        error_ = QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString();
        return;
    }
    // The daemon prints its address once it listens.
    const QDeadlineTimer deadline(10000);
    // Waits until a whole address line arrives, the 10-second deadline passes, or the daemon
    // exits; the max with 1 keeps each wait at least one millisecond long.
    while (!daemon_.canReadLine() && !deadline.hasExpired() &&
           daemon_.state() == QProcess::Running) {
        daemon_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    if (!daemon_.canReadLine()) {
        error_ = QStringLiteral("dbus-daemon printed no address: ") +
                 QString::fromLocal8Bit(daemon_.readAllStandardError());
        return;
    }
    address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    if (daemon_.state() != QProcess::NotRunning) {
        // Terminates first, then kills if the daemon has not exited within 5 seconds, so a stuck
        // daemon cannot hold up the test run.
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
}

} // namespace zephorn::testing
