#pragma once

#include <QByteArray>

#include <functional>

struct Context;

// The preamble every transmission starts with: 10 08 00 18.
QByteArray Vorspann();

enum class Direction { Write, Read };

// One 4-byte command frame. The caller keeps cv within 0..1023 and value
// within 0..255; anything else gives an empty array.
QByteArray RahmenBilden(Direction direction, int cv, int value = 0);

// Sends the bytes one at a time, each once CTS is held; with pause, a short
// wait precedes every poll. False when the interface held CTS off too long or
// the port went away; the caller has then been told nothing yet.
// afterByte, when given, is told how many bytes are out after each one;
// returning false stops the transmission (the user cancelled).
bool Senden(Context &ctx, const QByteArray &bytes, bool pause,
            const std::function<bool(int sentBytes)> &afterByte = {});
