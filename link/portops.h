#pragma once

#include "core/view.h"

struct Context;

// Shows these port buttons and keeps them in the state record.
void showPortButtons(Context &ctx, const View::PortButtons &buttons);

// Whether COM n could be opened just now; leaves it closed.
bool PortTest(Context &ctx, int ComPortNummer);

void searchInterface(Context &ctx);
void useInterface(Context &ctx);
void resetPort(Context &ctx);
// Saves the port choice, sends the closing preamble to an open port, closes
// it and ends the program.
void quitProgram(Context &ctx);
