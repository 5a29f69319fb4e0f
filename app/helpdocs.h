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
