#pragma once

#include <QString>

// The starter loco files that come with the program: installed in
// share/quenrow/examples of its prefix, or beside the program folders in the
// build. Empty when neither is there.
QString starterFolder(const QString &programFolder);
