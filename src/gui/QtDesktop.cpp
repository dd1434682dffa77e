/*
 * Hands documents, web addresses and programs to the desktop through Qt, and throws an Error
 * naming the path or address whenever Qt reports that the desktop could not do it.
 */
#include "gui/QtDesktop.h"

#include "base/Errors.h"
#include "base/TextCodec.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace zephorn {

QUrl QtDesktop::DocumentUrl(const std::string& path, std::string_view fragment) {
    // Made absolute against the current directory. fromLocalFile keeps "#" and "%" as path
    // characters, and the fragment is set on its own.
    QUrl url = QUrl::fromLocalFile(QFileInfo(PathText(path)).absoluteFilePath());
    if (!fragment.empty()) {
        url.setFragment(
            QString::fromUtf8(fragment.data(), static_cast<qsizetype>(fragment.size())));
    }
    return url;
}

void QtDesktop::OpenDocument(const std::string& path, std::string_view fragment) {
    if (!QDesktopServices::openUrl(DocumentUrl(path, fragment))) {
        throw Error("The desktop has no program to open " + Utf8Text(path) + ".");
    }
}

void QtDesktop::OpenAddress(const std::string& address) {
    // StrictMode refuses malformed text, and a relative URL (one with no scheme) is refused as
    // well.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        throw Error("Not a web address: " + address);
    }
    if (!QDesktopServices::openUrl(url)) {
        throw Error("The desktop has no web browser to open " + address + ".");
    }
}

std::string QtDesktop::FindProgram(const std::string& name) {
    // findExecutable yields an empty QString when the name is not found on the PATH.
    return PathBytes(QStandardPaths::findExecutable(QString::fromStdString(name)));
}

void QtDesktop::StartProgram(const std::string& program,
                             const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    // Detached: the program is not tied to this one, and false means it could not be started.
    if (!QProcess::startDetached(PathText(program), list)) {
        throw Error("Cannot start " + Utf8Text(program) + ".");
    }
}

} // namespace zephorn
