#include "link/portops.h"

#include "app/context.h"
#include "app/desktop.h"
#include "link/frames.h"
#include "link/portfile.h"
#include "link/serialport.h"

bool PortTest(Context &, int)
{
    return false;
}

void searchInterface(Context &)
{
}

void useInterface(Context &)
{
}

void resetPort(Context &)
{
}

void quitProgram(Context &ctx)
{
    ProgramState &s = ctx.state;
    ComDateiSchreiben(s.ComDatei, s.PortAnzahl, s.PortNummer);
    if (ctx.port.isOpen()) {
        s.Sendepuffer = Vorspann();
        ctx.port.output(s.Sendepuffer);
        ctx.port.close();
    }
    ctx.desktop.endProgram();
}
