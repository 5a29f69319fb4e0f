#include "link/receive.h"

#include "app/context.h"
#include "link/serialport.h"

void onComm(Context &ctx)
{
    if (ctx.port.commEvent() == SerialPort::EvReceive) {
        ctx.state.Empfangspuffer += ctx.port.input();
        Bildschirmausgabe(ctx, ctx.state.Empfangspuffer);
    }
}

void Bildschirmausgabe(Context &, const QByteArray &)
{
}
