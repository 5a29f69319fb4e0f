/*
 * Puts an engine on the system port together with a terminal desktop, and maps the way an
 * operation ended to the program's exit status. The Bench keeps a mark of how many stray bytes the
 * engine had seen: the mark is set when the port opens, again after a lost adapter comes back, and
 * after every misaligned() check. Each check therefore covers only the bytes since the previous
 * mark. Destroying a Bench closes the port.
 */
#include "cli/bench.h"

#include "cli/options.h"
#include "cli/output.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "engine/folders.h"
#include "engine/ports.h"
#include "platform/signals.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

QString portFolder(const Texts &edition, Desktop &desktop)
{
    const QString folder = editionProgramFolder(QCoreApplication::applicationDirPath(),
                                                QStringLiteral(QUENROW_PROGRAM_FOLDERS), edition.programName);
    return editionPortFolder(desktop, folder, edition.programName);
}

int exitFor(Outcome outcome)
{
    // A received ending signal takes precedence: an operation stopped by SIGTERM, for example,
    // gives SIGTERM's status, not that of its outcome.
    if (const int signal = EndingSignals::received())
        return signalStatus(signal);
    switch (outcome) {
    case Outcome::Done: return Success;
    case Outcome::ShortAnswer:
    case Outcome::Mismatch: return WrongAnswer;
    case Outcome::NotReady:
    case Outcome::PortGone: return PortTrouble;
    case Outcome::Cancelled: return signalStatus(SIGINT);
    case Outcome::Refused: return UsageOrFile;
    }
    // Reached only by an Outcome value outside the cases listed.
    return UsageOrFile;
}

Bench::Bench(const Options &o, const Texts &portEdition, const EndingSignals &ending)
{
    auto desktop = std::make_unique<TerminalDesktop>(&ending, o.quiet);
    // The raw pointer is taken before the desktop is moved into the engine, which then owns it.
    m_desktop = desktop.get();
    // With no device named, port 3 gives the name "COM 3".
    m_name = o.device.isEmpty() ? QStringLiteral("COM %1").arg(o.port) : o.device;
    const QString folder = portFolder(portEdition, *desktop);
    // Messages in plain English, whichever edition's port folder is used.
    m_engine = engineOnSystemPort(englishTexts(), Views{}, std::move(desktop), folder, o.device, o.port);
}

Bench::~Bench()
{
    close();
}

const CvTable &Bench::table() const
{
    return m_engine->table();
}

bool Bench::open()
{
    if (m_engine->openPortDirectly()) {
        m_strayBefore = m_engine->strayBytesSeen();
        return true;
    }
    QString reason = m_engine->portOpenFailure();
    // Only the reason's text is available, so a permission failure is recognised by comparing it
    // with the system's own text for EACCES.
    if (reason == QString::fromLocal8Bit(std::strerror(EACCES)))
        reason += QStringLiteral(" (is this user in the group dialout?)");
    tell(QStringLiteral("the port %1 cannot be opened: %2.").arg(m_name, reason));
    return false;
}

bool Bench::awaitAdapter(int seconds, const EndingSignals &ending)
{
    if (!m_engine->awaitPortBack(seconds, &ending))
        return false;
    // The mark restarts here, so bytes seen before the adapter was lost do not count against the
    // next operation.
    m_strayBefore = m_engine->strayBytesSeen();
    return true;
}

void Bench::close()
{
    if (m_engine)
        m_engine->closePort();
}

bool Bench::misaligned()
{
    // Also those the engine reported already, when the operation ended.
    const bool more = m_engine->surplusSince(m_strayBefore);
    // The mark moves up to the present count, so the same bytes are never reported twice.
    m_strayBefore = m_engine->strayBytesSeen();
    return more;
}
