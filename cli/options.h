#pragma once

#include "core/speedcurve.h"

#include <QString>
#include <QStringList>

#include <optional>

class Out;

enum class Command { Ports, Get, Set, Read, Write, Diff, Batch, Address, Curve };

// What curve writes to the speed table: nothing (it reads), values known
// from the command line, or the table CV 2, 6 and 5 give once read.
enum class CurveShape { None, Given, FromThreePoint };

// What the command line asks for, checked.
struct Options
{
    Command command = Command::Ports;
    QString name;          // the command as typed
    QStringList arguments; // its positional arguments
    QString device;
    int port = 0;
    bool german = false;
    bool verify = false;
    bool dryRun = false;
    bool json = false;
    bool quiet = false;
    QString out;
    QString log;
    QList<int> cvs; // get and set
    int value = 0;  // set
    bool explain = false; // get
    int address = 0;      // address: the one to write; 0: read it
    bool longAddress = false;
    CurveShape curveShape = CurveShape::None; // curve
    SpeedCurve::Table curveValues{};          // ... for CurveShape::Given
    std::optional<bool> useTable;             // ... CV 29 bit 4 to set; none: left as it is

    // The command speaks to the interface.
    bool usesInterface() const;
    // The loco file the command works from, "-" for standard input; empty: none.
    QString file() const;
};

// The arguments (the program's name first) as the options to run with, or
// the exit status when they are answered already (help, version) or wrong
// (a message on standard error said why). Help and version go to out.
struct Parsed
{
    std::optional<Options> options;
    int status = 0;
};
Parsed parseArguments(const QStringList &arguments, Out &out);
