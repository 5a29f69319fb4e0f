#pragma once

#include <QByteArray>

#include <functional>

class Answer;
class PortSession;

// The preamble every transmission starts with: 10 08 00 18.
QByteArray Vorspann();

enum class Direction { Write, Read };

// One 4-byte command frame. The caller keeps cv within 0..1023 and value
// within 0..255; anything else gives an empty array.
QByteArray RahmenBilden(Direction direction, int cv, int value = 0);

// How long the interface may hold CTS off before a transmission gives up;
// whole seconds, as the message names them.
constexpr int CtsTimeoutMs = 3000;
static_assert(CtsTimeoutMs % 1000 == 0);

// Sends the bytes one at a time, each once CTS is held; with pause, about one
// byte time passes before every poll. afterByte, when given, runs after each
// byte with the count sent so far; returning false stops the transmission.
// False when stopped: by afterByte (nothing shown), by CTS held off for
// CtsTimeoutMs (msgCtsTimeout shown) or by a port that failed or vanished
// (the session told, the port closed). Keeps the answer owed in step with
// the groups that went out.
bool Senden(PortSession &session, Answer &answer, const QByteArray &bytes, bool pause,
            const std::function<bool(int sentBytes)> &afterByte = {});
