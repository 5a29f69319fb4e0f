#include "cli/bench.h"

#include "cli/options.h"
#include "cli/output.h"
#include "core/numbers.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "engine/folders.h"
#include "link/portsession.h"
#include "link/qtserialport.h"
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
    if (const int signal = EndingSignals::received())
        return 128 + signal;
    switch (outcome) {
    case Outcome::Done: return Success;
    case Outcome::ShortAnswer:
    case Outcome::Mismatch: return WrongAnswer;
    case Outcome::NotReady:
    case Outcome::PortGone: return PortTrouble;
    case Outcome::Cancelled: return 128 + SIGINT;
    case Outcome::Refused: return UsageOrFile;
    }
    return UsageOrFile;
}

Bench::Bench(const Options &o, const Texts &portEdition, const EndingSignals &ending)
{
    auto desktop = std::make_unique<TerminalDesktop>(&ending, o.quiet);
    m_desktop = desktop.get();
    auto port = std::make_unique<QtSerialPort>(portFolder(portEdition, *desktop));
    if (!o.device.isEmpty())
        port->setDevice(o.device);
    port->setCommPort(o.device.isEmpty() ? o.port : 1);
    m_name = o.device.isEmpty() ? QStringLiteral("COM %1").arg(o.port) : o.device;
    // Messages in plain English, whichever edition's port folder is used.
    m_engine = std::make_unique<Engine>(englishTexts(), m_view, std::move(port), std::move(desktop));
}

Bench::~Bench()
{
    close();
}

CvTable &Bench::table()
{
    return m_engine->table();
}

bool Bench::openQuietly()
{
    if (!m_engine->session().openDirectly())
        return false;
    m_strayBefore = m_engine->strayBytesSeen();
    return true;
}

bool Bench::open()
{
    if (openQuietly())
        return true;
    QString reason = m_engine->session().port().openFailure();
    if (reason == QString::fromLocal8Bit(std::strerror(EACCES)))
        reason += QStringLiteral(" (is this user in the group dialout?)");
    tell(QStringLiteral("the port %1 cannot be opened: %2.").arg(m_name, reason));
    return false;
}

void Bench::close()
{
    if (m_engine)
        m_engine->session().close();
}

bool Bench::misaligned()
{
    // Bytes beyond an answer arrive now, or never.
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    // Also those the engine reported already, when the operation ended.
    const int seen = m_engine->strayBytesSeen();
    return std::exchange(m_strayBefore, seen) < seen;
}

Outcome Bench::readCv(int cv, int &value)
{
    m_view.cv = QString::number(cv);
    m_view.value.clear();
    const Outcome o = m_engine->readSingleCv();
    value = wholeNumber(m_view.value).value_or(-1);
    return o;
}

Outcome Bench::writeCv(int cv, int value)
{
    m_view.cv = QString::number(cv);
    m_view.value = QString::number(value);
    return m_engine->writeSingleCv();
}
