/*
 * Finds an edition's program folder from the bin folder, chooses the folder that holds Com.TXT,
 * and creates that folder.
 */
#include "engine/folders.h"

#include "link/portpaths.h"

#include <QDir>
#include <QFileInfo>

QString editionProgramFolder(const QString &binFolder, const QString &programFoldersFromBin,
                             const QString &programName)
{
    const QDir here(binFolder);
    // programFoldersFromBin is tried first, then "..". For example, with bin "/opt/x/bin" and
    // "..", the path "/opt/x/bin/../Name" cleans to "/opt/x/Name".
    for (const QString &candidate : {programFoldersFromBin, QStringLiteral("..")}) {
        const QString folder = here.filePath(candidate + QLatin1Char('/') + programName);
        if (QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    }
    return {};
}

QString editionPortFolder(Desktop &desktop, const QString &programFolder, const QString &programName)
{
    if (programFolder.isEmpty())
        return PortPaths::userFolder(desktop, programName);
    return PortPaths::portFolder(desktop, programFolder, programName);
}

void makePortFolder(const QString &folder)
{
    // The result is ignored; a folder that could not be made shows up later, when the port file is
    // written.
    QDir().mkpath(folder);
}
