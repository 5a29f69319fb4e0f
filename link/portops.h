#pragma once

struct Context;

// Whether COM n could be opened just now; leaves it closed.
bool PortTest(Context &ctx, int ComPortNummer);

void searchInterface(Context &ctx);
void useInterface(Context &ctx);
void resetPort(Context &ctx);
// Saves the port choice, sends the closing preamble to an open port, closes
// it and ends the program.
void quitProgram(Context &ctx);
