#pragma once

#include <QColor>

struct Context;
class QWidget;

// The colour a value box gets while it is not in use, and while it is.
QColor inactiveBorderColour(const QWidget *widget);
QColor windowBackgroundColour(const QWidget *widget);

// The key filters of TxtCV, TxtWert (digits pass) and TxtBinär (0 and 1 pass).
void installKeyFilters(Context &ctx);

void switchToDecimalEntry(Context &ctx);
void switchToBinaryEntry(Context &ctx);

void readSingleCv(Context &ctx);
void writeSingleCv(Context &ctx);
