#include "base/AppPaths.h"

#include "base/TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <unistd.h>

namespace zephorn {

std::string ProgramDirectory() {
    std::string dir = PathBytes(QCoreApplication::applicationDirPath());
    if (dir.empty() || ::access(dir.c_str(), W_OK) != 0) {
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
