#pragma once

#include <QByteArray>
#include <QString>

struct Context;

// Handler of MSComTest's OnComm event (the port's onComm signal): received data, a line error or a lost device.
void MSComTest_OnComm(Context &ctx);

struct AnswerTaken;

// Shows what the latest bytes of an answer changed: the panel, the rows and
// their marks.
void Bildschirmausgabe(Context &ctx, const AnswerTaken &taken);

// The port failed or went away: it is closed and the user told once; later
// calls while it stays closed say nothing.
void portLost(Context &ctx);
