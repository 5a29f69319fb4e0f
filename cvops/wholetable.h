#pragma once

#include <QString>

#include <optional>

struct Context;

// While a table is sent, events (answers, Cancel) are delivered this often,
// by the port's clock.
constexpr int DeliverEventsEveryMs = 40;

void readAllCvs(Context &ctx);
void writeAllCvs(Context &ctx);

// A table cell as a whole number from 0 to max: decimal digits, blanks
// around them allowed; anything else has no number.
std::optional<int> cellNumber(const QString &cell, int max);
