#include "base/AppPaths.h"

#include "base/TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace zephorn {

std::string ProgramDirectory() {
    const QString program = QCoreApplication::applicationDirPath();
    std::string dir = PathBytes(program);
    // An installed program (bin/ beside share/zephorn/, as cmake --install and the package lay it
    // out) never writes into its own folder, even where it could (root, a prefix in $HOME).
    const bool installed = QFileInfo(program + QStringLiteral("/../share/zephorn")).isDir();
    if (dir.empty() || installed || ::access(dir.c_str(), W_OK) != 0) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        dir = PathBytes(data);
    }
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

} // namespace zephorn
