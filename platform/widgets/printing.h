#pragma once

#include "platform/desktop.h"

#include <QString>

class QPrinter;

// Prints plain text as one document: CR LF starts a new line, TAB moves to
// the next column. Columns are as wide as their widest field. Empty result =
// success, otherwise what failed (the printer's name or output file).
QString printPlainText(QPrinter &printer, const QString &text, const Desktop::PrintSettings &settings);
