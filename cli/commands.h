#pragma once

#include <QList>
#include <QString>

class Bench;
class EndingSignals;
class Out;
class WriteLog;
struct Options;

// Runs the command the options ask for, data to out; its exit status.
int runCommand(const Options &o, Out &out, const EndingSignals &ending);

// Writes the loaded table as write all does; with verify reads it back and
// names each CV that did not take; logs each CV that went out. Stopped
// part-way, it names the CVs written and those not. Its exit status.
int writeTable(Bench &bench, bool verify, WriteLog *log);

// Bytes beyond the answer: it cannot be matched to the rows. Says so, with
// the consequence; the exit status.
int strayBytesError(const QString &consequence);
// Says that a CV did not take the value written.
void tellNotTaken(int cv, int wanted, int has);
// CVs in the order given, runs of neighbours shortened: "400-397, 29, 1-3".
QString cvList(const QList<int> &cvs);
