#pragma once

#include "cli/terminal.h"
#include "core/view.h"
#include "core/operation.h"

#include <QString>

#include <memory>

class CvTable;
class EndingSignals;
class Engine;
class QtSerialPort;
struct Options;
struct Texts;

// The interface on the workshop bench: the engine with its port and a
// desktop on the terminal, as the window has them.
class Bench
{
public:
    Bench(const Options &o, const Texts &portEdition, const EndingSignals &ending);
    ~Bench();

    Engine &engine() { return *m_engine; }
    const CvTable &table() const;
    TerminalDesktop &desktop() { return *m_desktop; }
    // Messages shown so far.
    int messages() const { return int(m_desktop->messages.size()); }
    // The interface as the user named it: the device path, or COM n.
    const QString &interfaceName() const { return m_name; }

    // Opens the port; false, with the system's reason told, when it does not.
    bool open();
    // Waits for a lost adapter to come back, for at most seconds; false
    // when it did not, or a signal came.
    bool awaitAdapter(int seconds, const EndingSignals &ending);
    // As Quit does: the closing preamble alone, unpaced, then the port closes.
    void close();
    // Bytes beyond the answers of the whole tables since the port opened or
    // the last look: the answer cannot be matched to the rows. The typed
    // operations say so in their result.
    bool misaligned();

private:
    // Nothing is shown: the commands give their CVs and values to the
    // engine's typed operations, not to a panel.
    TerminalDesktop *m_desktop = nullptr;
    QString m_name;
    int m_strayBefore = 0;
    std::unique_ptr<Engine> m_engine;
};

// The exit status an operation's end gives; an ending signal's when one came.
int exitFor(Outcome outcome);
// The port folder of an edition, where Com.TXT and the COMn entries lie.
QString portFolder(const Texts &edition, Desktop &desktop);
