#pragma once

class Bench;
class Out;
class WriteLog;
struct Options;

// curve without a shape: which curve the decoder uses and its speed table,
// read in one transmission. Its exit status.
int showCurve(Bench &bench, const Options &o, Out &out);
// curve with a shape, --use-table or --use-three-point: reads the curve,
// writes the speed steps that differ in one transmission, then CV 29 bit 4
// when it changes. Its exit status.
int writeCurve(Bench &bench, const Options &o, WriteLog *log);
// curve --dry-run: what it would write, with no port open.
int curveDryRun(const Options &o, Out &out);
