#pragma once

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
