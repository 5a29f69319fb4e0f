#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Folders {

bool writable(const QString &folder)
{
    // Asks the system for this user (access(2)), so a read-only mount counts too.
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString userConfig()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString userProgramFolder(const QString &configFolder, const QString &programName)
{
    return QDir::cleanPath(configFolder + QStringLiteral("/quenrow/") + programName);
}

} // namespace Folders
