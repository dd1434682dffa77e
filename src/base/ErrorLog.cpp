/*
 * Writes the error log as CR LF text: a header of banner, start time and a blank line, then one
 * dated line per error, each appended straight to the file.
 */
#include "base/ErrorLog.h"

#include "base/FileIo.h"

#include <QDateTime>
#include <QLocale>

namespace zephorn {

namespace {
constexpr std::string_view kBanner =
    "Zephorn Version 3.0 - the party jukebox. Made by the Zephorn developers.";
}

std::string ErrorLog::Now() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
            locale.toString(now.time(), QLocale::LongFormat))
        .toStdString();
}

void ErrorLog::StartErrorLog() const {
    std::string header;
    header.append(kBanner).append("\r\n");
    header.append("Log of Errors from ").append(Now()).append("\r\n");
    header.append("\r\n");
    // The header replaces any file already there, so entries of an earlier run are dropped.
    WriteFileAtomically(path_, header);
}

void ErrorLog::LogError(std::string_view message) const {
    if (!FileExists(path_)) {
        StartErrorLog();
    }
    std::string line = Now();
    line.append(" - ").append(message).append("\r\n");
    AppendToFile(path_, line);
}

} // namespace zephorn
