#pragma once

#include <QByteArray>

class Bench;
class EndingSignals;
class Out;
class WriteLog;
struct Options;

// The table of a loco file (its bytes) to one decoder after another, each
// started by a line on standard input; a line and a summary on out. The exit
// status: 0 when none failed, otherwise that of the first that failed.
int batch(Bench &bench, const QByteArray &file, const Options &o, WriteLog *log, Out &out,
          const EndingSignals &ending);
