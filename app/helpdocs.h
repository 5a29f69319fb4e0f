#pragma once

#include <QString>

class Desktop;
struct Context;

// Opens a document with the desktop's associated application; true when the
// desktop reported success. The owner handle is kept for the callers' sake:
// a desktop application opens without an owner window.
bool OpenWithLinkedApp(Desktop &desktop, quint32 lOwnerHWND, const QString &sFile, const QString &sVerb);

void openHelpDocument(Context &ctx);
void openInfoDocument(Context &ctx);

// The starter loco files that come with the program: installed in
// share/quenrow/examples of its prefix, or beside the program folders in the
// build. Empty when neither is there.
QString starterFolder(const QString &programFolder);
