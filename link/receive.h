#pragma once

#include <QByteArray>
#include <QString>

struct Context;

// Handler of MSComTest's OnComm event (the port's onComm signal): received data, a line error or a lost device.
void MSComTest_OnComm(Context &ctx);

// Shows what the receive buffer holds, by the operation whose answer is awaited.
void Bildschirmausgabe(Context &ctx, const QByteArray &Instring);

// The port failed or went away: it is closed and the user told once; later
// calls while it stays closed say nothing.
void portLost(Context &ctx);

// Number of 4-byte groups in an answer of length bytes: length / 4 rounded to
// the nearest integer, a half to the even neighbour.
int answerGroups(int length);

// A byte as decimal text ("0".."255") and as exactly eight binary digits.
const QString &valueText(int byte);
const QString &binaryText(int byte);
