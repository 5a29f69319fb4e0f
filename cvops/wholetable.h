#pragma once

#include "core/operation.h"

#include <QString>

#include <optional>

struct Context;

// While a table is sent, events (answers, Cancel) are delivered this often,
// by the port's clock.
constexpr int DeliverEventsEveryMs = 40;

// The buttons' operations: the port test and the load prompts, then the rows.
Outcome readAllCvs(Context &ctx);
Outcome writeAllCvs(Context &ctx);
// CV 7 (version) and CV 8 (manufacturer) are read-only, and many decoders
// take a write to CV 8 as "reset to factory settings": write all leaves them
// out; read all reads them, and write single writes them on purpose.
bool leftOutOfWriteAll(int cv);

// Every CV row holds a CV number 0..1023 and, withValues, a value 0..255;
// the first that does not is named in a message.
bool tableRowsValid(Context &ctx, bool withValues);
// The rows of the table as it is: checked, then sent and answered.
Outcome readAllRows(Context &ctx);
Outcome writeAllRows(Context &ctx);

// A table cell as a whole number from 0 to max: decimal digits, blanks
// around them allowed; anything else has no number.
std::optional<int> cellNumber(const QString &cell, int max);
