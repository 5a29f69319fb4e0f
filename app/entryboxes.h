#pragma once

#include "core/view.h"

#include <QColor>

class QLineEdit;
class QWidget;

// The colour a value box gets while it is not in use, and while it is.
QColor inactiveBorderColour(const QWidget *widget);
QColor windowBackgroundColour(const QWidget *widget);

// The key filters of the three boxes: whether a typed character goes in.
// TxtCV and TxtWert take all but the codes 58 to 127, so the digits pass;
// TxtBinär all but 50 to 127, so of the digits only 0 and 1.
bool keyPasses(PanelView::Box box, char32_t code);

// The box's key filter (keyPasses): a typed character it does not take is swallowed.
void installKeyFilter(QLineEdit *edit, PanelView::Box box);

// A value box in use is editable with the window background; one not in
// use is locked with the inactive-border colour.
void setEntryBox(QLineEdit *box, bool inUse);
