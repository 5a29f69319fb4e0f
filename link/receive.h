#pragma once

#include <QByteArray>

struct Context;

// Handler of the port's onComm event: received data or a line error.
void onComm(Context &ctx);

// Shows what the receive buffer holds, by the operation whose answer is awaited.
void Bildschirmausgabe(Context &ctx, const QByteArray &Instring);
