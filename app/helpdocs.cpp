/*
 * Tries two folders relative to the program folder, the one three levels up first, and returns the
 * first that exists as a folder.
 */
#include "app/helpdocs.h"


#include <QDir>
#include <QFileInfo>

QString starterFolder(const QString &programFolder)
{
    const QDir program(programFolder);
    for (const QString &relative : {QStringLiteral("../../../share/quenrow/examples"),
                                    QStringLiteral("../share/quenrow/examples")}) {
        // cleanPath folds the ".." steps away.
        const QString folder = QDir::cleanPath(program.filePath(relative));
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}
