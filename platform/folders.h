#pragma once

#include <QString>

// The two questions every desktop answers about folders, the same way.
namespace Folders {

// Whether this user may create and replace files in the folder.
bool writable(const QString &folder);
// This user's folder for settings: $XDG_CONFIG_HOME, else ~/.config.
QString userConfig();

} // namespace Folders
