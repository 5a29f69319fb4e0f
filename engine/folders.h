#pragma once

#include <QString>

class Desktop;

// Where an edition's files lie, for both front ends.

// The edition's program folder seen from a program in bin/: installed
// (programFoldersFromBin below bin/), or beside it in the build. Empty when
// neither exists.
QString editionProgramFolder(const QString &binFolder, const QString &programFoldersFromBin,
                             const QString &programName);
// Where the edition keeps Com.TXT and its COMn entries: its program folder
// when this user may write there, else this user's own folder for it. An
// empty program folder: this user's folder.
// It is only named; makePortFolder() makes it.
QString editionPortFolder(Desktop &desktop, const QString &programFolder, const QString &programName);
// Makes the port folder, with its parents, for the port file the window
// writes; a folder that cannot be made shows up when the port file is written.
void makePortFolder(const QString &folder);
