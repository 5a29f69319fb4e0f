#pragma once

#include "core/view.h"

struct Context;

// What happened to the port, for the buttons that show afterwards.
enum class PortEvent {
    OpenedAtStart,  // the remembered port opened
    NotOpenAtStart, // no port remembered, or it did not open
    Used,           // "use Interface " opened the chosen port
    Reset,
    Lost,           // the device went away
};
// The one place that decides which port buttons show: comPortabfrage and
// comPortöffnen while no port is in use, comReset once one is. Keeps them
// in the state record.
void portButtonsAfter(Context &ctx, PortEvent event);

// Whether COM n could be opened just now; leaves it closed.
bool PortTest(Context &ctx, int ComPortNummer);

void searchInterface(Context &ctx);
void useInterface(Context &ctx);
void resetPort(Context &ctx);
// Saves the port choice, sends the closing preamble to an open port, closes
// it and ends the program.
void quitProgram(Context &ctx);
