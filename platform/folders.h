#pragma once

#include <QString>

// The two questions every desktop answers about folders, the same way.
namespace Folders {

// Whether this user may create and replace files in the folder.
bool writable(const QString &folder);
// This user's folder for settings: $XDG_CONFIG_HOME, else ~/.config.
QString userConfig();
// The program's own folder in it, one per edition: <config>/quenrow/<programName>.
QString userProgramFolder(const QString &configFolder, const QString &programName);

} // namespace Folders
