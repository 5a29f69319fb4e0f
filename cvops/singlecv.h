#pragma once

#include "core/operation.h"
#include "core/view.h"

struct Context;

// The key filters of the three boxes: whether a typed character goes in.
// TxtCV and TxtWert take all but the codes 58 to 127, so the digits pass;
// TxtBinär all but 50 to 127, so of the digits only 0 and 1.
bool keyPasses(View::Box box, char32_t code);

// The panel's two operations, on the texts of its boxes.
Outcome readSingleCv(Context &ctx);
Outcome writeSingleCv(Context &ctx);
