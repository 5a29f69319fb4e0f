#include "link/receive.h"

#include "core/context.h"
#include "core/valuemarks.h"
#include "platform/desktop.h"
#include "editions/texts.h"
#include "link/answer.h"
#include "link/serialport.h"
#include "link/portops.h"
#include "table/grid.h"

#include <QStringList>


namespace {

void lineError(Context &ctx, const QString &text)
{
    // Line-error boxes carry the program's title, unlike every other message.
    ctx.desktop.message(text, ctx.texts.programTitle);
}

} // namespace

void MSComTest_OnComm(Context &ctx)
{
    const Texts &t = ctx.texts;
    switch (ctx.port.commEvent()) {
    case SerialPort::EvReceive: {
        ProgramState &s = ctx.state;
        const AnswerTaken taken = takeAnswer(s, ctx.port.input());
        Bildschirmausgabe(ctx, taken);
        s.strayBytes += taken.stray;
        break;
    }
    case SerialPort::EvEOF: lineError(ctx, t.msgEof); break;
    case SerialPort::EventBreak: lineError(ctx, t.msgBreak); break;
    case SerialPort::EventFrame: lineError(ctx, t.msgFrame); break;
    case SerialPort::EventOverrun:
    case SerialPort::EventRxOver: lineError(ctx, t.msgOverrun); break;
    case SerialPort::EventRxParity: lineError(ctx, t.msgParity); break;
    case SerialPort::EventTxFull: lineError(ctx, t.msgTxFull); break;
    case SerialPort::EventDCB: lineError(ctx, t.msgDcb); break;
    case SerialPort::EventDeviceLost: portLost(ctx); break;
    default: break;
    }
}

void portLost(Context &ctx)
{
    if (!ctx.state.PortOffen && !ctx.port.isOpen())
        return;
    // State first: the message box runs a nested event loop.
    ctx.state.PortOffen = false;
    ctx.port.close();
    ctx.state.closeAnswer();
    portButtonsAfter(ctx, PortEvent::Lost);
    ctx.desktop.message(ctx.texts.msgDeviceLost, QString());
}

void Bildschirmausgabe(Context &ctx, const AnswerTaken &taken)
{
    const ProgramState &s = ctx.state;
    const int mode = s.answer.mode;
    if (taken.owned > 0 && !s.answer.abandoned
        && (mode == ProgramState::ReadAll || mode == ProgramState::WriteAll))
        ctx.grid.setCell(0, 1, ctx.texts.headerValue, false);
    if (taken.panel && mode == ProgramState::ReadSingle) {
        const int value = uchar(s.Empfangspuffer[6]);
        ctx.view.setBoxText(View::Box::Value, valueText(value));
        ctx.view.setBoxText(View::Box::Binary, binaryText(value));
    } else if (taken.panel && mode == ProgramState::WriteSingle) {
        ctx.view.setBoxText(View::Box::Cv, s.SchreibCV);
        ctx.view.setBoxText(View::Box::Value, s.SchreibWert);
    }
    const int last = qMin(taken.lastRow, s.cvRowCount());
    if (taken.values && taken.firstRow <= last)
        ctx.grid.setColumnTexts(1, taken.firstRow, s.CVWert.mid(taken.firstRow, last - taken.firstRow + 1));
    showValueMarks(ctx);
}
