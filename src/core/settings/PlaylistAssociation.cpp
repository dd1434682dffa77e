/*
 * Registers the program as the opener of M3U playlists on a freedesktop desktop.
 * AssociatePlaylists builds the desktop entry text, escaping the path through DesktopExecValue,
 * and writes it into the applications folder. It then runs xdg-mime through the CommandRunner it
 * is given; ProcessRunner is the real runner, built on QProcess with a time limit. Each failure
 * ends in a thrown Error or IoError naming the path, folder, file or command.
 */
#include "core/settings/PlaylistAssociation.h"

#include "base/Errors.h"
#include "base/FileIo.h"
#include "base/TextCodec.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>
#include <system_error>

namespace zephorn {

namespace {

bool IsControlCharacter(unsigned char c) noexcept {
    // Only ASCII controls count here: bytes from 0x80 up pass and are judged by the UTF-8 test
    // that follows.
    return c < 0x20 || c == 0x7F;
}

// Builds the text of a command for error messages only; the arguments are joined with spaces and
// left unquoted.
std::string CommandText(const std::string& program, const std::vector<std::string>& arguments) {
    std::string text = program;
    for (const std::string& argument : arguments) {
        text.append(" ").append(argument);
    }
    return text;
}

} // namespace

std::string DesktopExecValue(std::string_view programPath) {
    for (const char c : programPath) {
        // Control characters are tested before UTF-8, so a path holding both gets the
        // control-character message. An empty path gets the UTF-8 message.
        if (IsControlCharacter(static_cast<unsigned char>(c))) {
            throw Error("Cannot associate M3U files: the program's path holds a control "
                        "character, which a desktop entry cannot hold");
        }
    }
    if (programPath.empty() || !IsValidUtf8(programPath)) {
        throw Error("Cannot associate M3U files: the program's path is not valid UTF-8, which a "
                    "desktop entry needs");
    }
    // One quoted argument: inside double quotes, `"`, `` ` ``, `$` and `\` take a backslash;
    // a percent sign is doubled wherever it stands.
    std::string argument = "\"";
    // Example: the path /opt/a$b%c becomes "/opt/a\$b%%c" %f here. A backslash in the path ends as
    // four after the second pass below.
    for (const char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            argument.push_back('\\');
        } else if (c == '%') {
            argument.push_back('%');
        }
        argument.push_back(c);
    }
    argument.append("\" %f");
    // The key file's own escape: a backslash is written as two.
    std::string value;
    value.reserve(argument.size());
    for (const char c : argument) {
        if (c == '\\') {
            value.push_back('\\');
        }
        value.push_back(c);
    }
    return value;
}

std::string PlaylistDesktopEntry(std::string_view programPath) {
    std::string types;
    for (const char* type : kPlaylistMimeTypes) {
        types.append(type).append(";");
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zephorn\n"
           "Comment=Play this playlist in Zephorn\n"
           "Exec=" +
           DesktopExecValue(programPath) +
           "\n"
           "Icon=zephorn\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=" +
           types + "\n";
}

void ProcessRunner::Run(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList args;
    for (const std::string& argument : arguments) {
        args << QString::fromStdString(argument);
    }
    const std::string command = CommandText(program, arguments);
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The child gets no input, and stderr is kept apart so its first line can go into a failure
    // message.
    process.setStandardInputFile(QProcess::nullDevice());
    // Not the current folder: a load enters the playlist's folder, which may be gone since.
    process.setWorkingDirectory(QDir::rootPath());
    process.start(QString::fromStdString(program), args, QIODevice::ReadOnly);
    // Each wait below gets the whole timeout: starting, finishing, and the wait after a kill.
    const int timeout = static_cast<int>(timeout_.count());
    if (!process.waitForStarted(timeout)) {
        throw Error("Cannot run " + program + ": " + process.errorString().toStdString());
    }
    if (!process.waitForFinished(timeout)) {
        process.kill();
        // Waits for the killed child to end before throwing. Example: 20000 ms is reported as "20
        // seconds", and 1500 ms as "1500 ms".
        process.waitForFinished(timeout);
        throw Error(command + " did not finish within " +
                    (timeout % 1000 == 0 ? std::to_string(timeout / 1000) + " seconds"
                                         : std::to_string(timeout) + " ms"));
    }
    // A crash is tested before the exit code, which has no meaning after an abnormal exit.
    if (process.exitStatus() != QProcess::NormalExit) {
        throw Error(command + " crashed");
    }
    if (process.exitCode() != 0) {
        std::string reason = QString::fromLocal8Bit(process.readAllStandardError())
                                 .trimmed()
                                 .section(u'\n', 0, 0)
                                 .toStdString();
        throw Error(command + " failed with exit code " + std::to_string(process.exitCode()) +
                    (reason.empty() ? std::string() : ": " + reason));
    }
}

std::string UserApplicationsFolder() {
    return PathBytes(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
}

std::string AssociatePlaylists(std::string_view programPath, const std::string& applicationsFolder,
                               CommandRunner& runner) {
    const std::string entry = PlaylistDesktopEntry(programPath); // refuses a bad path first
    if (applicationsFolder.empty()) {
        throw Error("Cannot associate M3U files: there is no applications folder");
    }
    std::error_code error;
    // With an error_code nothing throws here, and a folder that already exists is not an error.
    std::filesystem::create_directories(applicationsFolder, error);
    if (error) {
        throw IoError("Cannot create folder " + applicationsFolder + ": " + error.message());
    }
    const std::string path = applicationsFolder + "/" + kPlaylistDesktopId;
    // The file is written before xdg-mime runs, so a failing command leaves the entry on disk.
    WriteFileAtomically(path, entry);
    std::vector<std::string> arguments = {"default", kPlaylistDesktopId};
    for (const char* type : kPlaylistMimeTypes) {
        arguments.emplace_back(type);
    }
    runner.Run("xdg-mime", arguments);
    return path;
}

} // namespace zephorn
