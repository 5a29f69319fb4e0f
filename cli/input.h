#pragma once

#include <QByteArray>

#include <optional>

class EndingSignals;

// Standard input, waited for so that an ending signal ends the wait too.

// True once standard input has something to read, or has ended; false when
// an ending signal came first.
bool inputReady(const EndingSignals &ending);
// All of standard input, up to maxBytes; none when it is larger, cannot be
// read or a signal came first. *error: the system's errno when it could not
// be read, EFBIG when it is larger.
std::optional<QByteArray> readAllInput(const EndingSignals &ending, qint64 maxBytes, int *error = nullptr);

