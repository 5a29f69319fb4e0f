#include "link/portops.h"

#include "core/context.h"
#include "core/numbers.h"
#include "platform/desktop.h"
#include "editions/texts.h"
#include "core/operation.h"
#include "link/frames.h"
#include "link/portfile.h"
#include "link/portpaths.h"
#include "link/serialport.h"


namespace {

// The number at the start of an entry's text from its fourth character on,
// after blanks: "COM 3" gives 3; the placeholders, "Kein Comport verfügbar"
// and numbers above 255, which name no port there can be, give 0.
int portNumberOf(const QString &entry)
{
    NumberRules rules;
    rules.blanks = NumberRules::Blanks::Leading;
    rules.digitsThenAnything = true;
    rules.max = Limits::MaxPortNumber;
    return readNumber(QStringView(entry).mid(3), rules).value_or(0);
}

void writePortFile(Context &ctx, int count, int port)
{
    if (ComDateiSchreiben(ctx.state.ComDatei, count, port))
        return;
    // Say where the file is looked for, so the user knows which folder to fix.
    const QString userFolder = PortPaths::userFolder(ctx.desktop, ctx.texts.programName);
    ctx.desktop.message(ctx.texts.msgPortFileUnwritable.arg(ctx.state.ComDatei) + QStringLiteral("\n\n")
                            + ctx.texts.msgPortFileLocation.arg(userFolder),
                        QString());
}

} // namespace

void portButtonsAfter(Context &ctx, PortEvent event)
{
    View::PortButtons b = ctx.state.portButtons;
    switch (event) {
    case PortEvent::OpenedAtStart:
        b.search = b.use = false;
        break;
    case PortEvent::NotOpenAtStart:
        // Search and use stay, so the user can try again or choose another
        // port without restarting; reset has nothing to close.
        b.reset = false;
        break;
    case PortEvent::Used:
        // Without it an open port could only be left by quitting.
        b.reset = true;
        break;
    case PortEvent::Reset:
    case PortEvent::Lost:
        // The port can be chosen again; reset stays, as it was.
        b.search = b.use = true;
        break;
    }
    ctx.state.portButtons = b;
    ctx.view.showPortButtons(b);
}

bool PortTest(Context &ctx, int ComPortNummer)
{
    SerialPort &port = ctx.port;
    // The port in use is ours and works; probing it would close it.
    if (port.isOpen())
        return port.commPort() == ComPortNummer || port.probe(ComPortNummer);
    port.setCommPort(ComPortNummer);
    return port.probe(ComPortNummer);
}

void searchInterface(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return;
    QStringList entries;
    for (int n = 1; n <= Limits::MaxPorts; ++n) {
        // An adapter that an entry names and the system numbers too is listed once, under the entry's number.
        if (ctx.port.listedNumber(n) == n && PortTest(ctx, n))
            entries << QStringLiteral("COM %1").arg(n);
    }
    if (!entries.isEmpty()) {
        ctx.state.PortAnzahl = int(entries.size());
    } else {
        entries << ctx.texts.noPortAvailable;
        ctx.state.PortAnzahl = 1;
    }
    ctx.view.setPortList(entries);
}

void useInterface(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return;
    ProgramState &s = ctx.state;
    if (s.PortOffen) {
        ctx.desktop.message(ctx.texts.msgPortAlreadyOpen, QString());
        return;
    }
    // Typed text counts only when it is one of the entries.
    const std::optional<QString> entry = ctx.view.chosenPort();
    s.PortNummer = entry ? portNumberOf(*entry) : 0;
    if (s.PortNummer == 0) {
        ctx.desktop.message(ctx.texts.msgUseNoPortNumber, QString());
        return;
    }
    // A port the start-up's second attempt opened is held but not in use:
    // closed first, so this open is judged on its own.
    if (ctx.port.isOpen())
        ctx.port.close();
    // Nothing owed on a port closed before can come on this one.
    s.closeAnswer();
    ctx.port.setCommPort(s.PortNummer);
    if (ctx.port.open()) {
        s.PortOffen = true;
        portButtonsAfter(ctx, PortEvent::Used);
    } else {
        ctx.desktop.message(ctx.texts.msgNoComPortPresent, QString());
    }
    configurePort(ctx, false);
    s.portForgotten = false;
    writePortFile(ctx, s.PortAnzahl, s.PortNummer);
}

void resetPort(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return;
    ctx.port.close();
    ctx.state.closeAnswer();
    ctx.state.PortOffen = false;
    ctx.state.portForgotten = true;
    portButtonsAfter(ctx, PortEvent::Reset);
    writePortFile(ctx, 0, 0);
}

void quitProgram(Context &ctx)
{
    ProgramState &s = ctx.state;
    if (s.portForgotten)
        writePortFile(ctx, 0, 0);
    else
        writePortFile(ctx, s.PortAnzahl, s.PortNummer);
    if (ctx.port.isOpen()) {
        // All four at once, without handshaking or waiting for CTS.
        s.Sendepuffer = Vorspann();
        ctx.port.output(s.Sendepuffer);
        ctx.port.close();
        // The program ends: whatever answers the closing preamble is nobody's concern.
        s.strayBytes = 0;
    }
    ctx.desktop.endProgram();
}
