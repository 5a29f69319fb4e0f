/*
 * Runs the program's operations on the CV table, the port session and the desktop, for whatever
 * front end is wired to it. Every public entry point that sends, loads, saves or prints first
 * takes an Operation on m_gate, and returns without acting when another operation is running.
 * Bytes from the session go through m_answer to the display together with the table. Bytes that no
 * request asked for are counted and reported only while no operation runs. startUp() must run
 * first: it reads the port file and creates the table.
 */
#include "engine/engine.h"

#include "core/view.h"
#include "cvops/answerwait.h"
#include "cvops/display.h"
#include "core/limits.h"
#include "cvops/cvlist.h"
#include "cvops/wholetable.h"
#include "editions/texts.h"
#include "engine/saving.h"
#include "link/portpaths.h"
#include "link/portsession.h"
#include "link/serialport.h"
#include "platform/desktop.h"
#include "platform/signals.h"
#include "table/locofile.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <utility>

// A view the front end leaves null is bound to m_silent instead, so later code never checks for
// null. The gate's callback runs when an operation ends: it reports stray bytes held back
// meanwhile, then either quits or lets the session look again for a lost device.
Engine::Engine(const Texts &texts, const Views &views, std::unique_ptr<SerialPort> port,
               std::unique_ptr<Desktop> desktop, QObject *parent)
    : QObject(parent), m_texts(texts), m_panel(views.panel ? *views.panel : m_silent),
      m_fileName(views.fileName ? *views.fileName : m_silent), m_desktop(std::move(desktop)),
      m_table(texts, views.table ? *views.table : m_silent),
      m_gate([this] {
          reportStrayBytes();
          // std::exchange clears the flag as it reads it, so one quitWhenIdle() request queues
          // exactly one quit.
          if (std::exchange(m_quitWhenIdle, false))
              // Quitting ends the process: a step of its own once the
              // operation has returned, never part of the operation's end.
              QMetaObject::invokeMethod(this, &Engine::quitProgram, Qt::QueuedConnection);
          else // a lost device that came back while the operation ran
              m_session->lookForLostDevice();
      }),
      m_session(std::make_unique<PortSession>(texts, views.ports ? *views.ports : m_silent, std::move(port),
                                              [this] { return m_gate.busy(); }))
{
    // Every byte the session receives goes through received() into the answer and the display.
    connect(m_session.get(), &PortSession::received, this, &Engine::received);
    connect(m_session.get(), &PortSession::tell, this,
            [this](const QString &text, const QString &title) { m_desktop->message(text, title); });
    connect(m_session.get(), &PortSession::portFileUnwritable, this, [this](const QString &portFile) {
        // Say where the file is looked for, so the user knows which folder to fix.
        const QString userFolder = PortPaths::userFolder(*m_desktop, m_texts.programName);
        m_desktop->message(m_texts.msgPortFileUnwritable.arg(portFile) + QStringLiteral("\n\n")
                               + m_texts.msgPortFileLocation.arg(userFolder),
                           QString());
    });
    // When the session closes, the answer is closed as well.
    connect(m_session.get(), &PortSession::closed, this, [this] { m_answer.close(); });
    // Stray bytes are also reported when the line goes quiet, even if no operation ends.
    connect(&m_session->port(), &SerialPort::lineQuiet, this, &Engine::reportStrayBytes);
}

Engine::~Engine() = default;

void Engine::startUp(const QString &programFolder, const QString &portFolder)
{
    // Cleaned once here, so the help and info paths built from it later need no cleaning.
    m_programFolder = QDir::cleanPath(programFolder);
    // An empty portFolder means Com.TXT is looked for in the program folder.
    const QString folder = portFolder.isEmpty() ? programFolder : portFolder;
    m_session->ComDateiLesen(QDir(QDir::cleanPath(folder)).filePath(QStringLiteral("Com.TXT")));
    m_table.TabelleAnlegen(20);
}

void Engine::received(const QByteArray &bytes)
{
    // take() splits the bytes into answer parts and strays, and the display writes what belongs to
    // the answer into the table.
    Bildschirmausgabe(m_answer, m_answer.take(bytes), m_table);
}

// Bytes that no request asked for are noted once, when the line has fallen
// silent or the operation running meanwhile has ended, after its own messages.
void Engine::reportStrayBytes()
{
    // While an operation runs this does nothing, and the gate's callback calls it again once the
    // operation ends.
    if (m_answer.strayBytes() <= 0 || m_gate.busy())
        return;
    const int stray = m_answer.takeStray();
    // takeStray() empties the answer's count, and the same number is added here, so
    // strayBytesSeen() never drops. For example, with 3 stray bytes, the answer count goes from 3
    // to 0 and m_strayReported grows by 3, leaving the sum unchanged.
    m_strayReported += stray;
    m_desktop->message(m_texts.msgStrayBytes.arg(stray), QString());
}

bool Engine::LokDateiLaden()
{
    // When another operation runs, op.ok() is false and no dialog is shown.
    const Operation op(m_gate);
    return op.ok() && loadLocoFile();
}

bool Engine::loadLocoFile()
{
    // Cancel must not cost the table: it may hold the values of a long read all.
    const std::optional<QString> name = m_desktop->openFileName(m_texts.openFilter);
    // Both a cancelled dialog and an empty name leave the table as it is.
    if (!name || name->isEmpty())
        return false;
    loadLocoFileFrom(*name);
    return true;
}

bool Engine::loadLocoFileFrom(const QString &path)
{
    return replaceTable(path, [&] { return LocoFile::load(m_table, m_texts, path); });
}

bool Engine::loadLocoText(const QByteArray &bytes, const QString &name)
{
    return replaceTable(name, [&] { return LocoFile::loadBytes(m_table, m_texts, bytes); });
}

bool Engine::replaceTable(const QString &name, const std::function<LocoFile::Loaded()> &load)
{
    // An answer still owed belongs to the old table: it must not reach the new one.
    m_answer.abandon();
    // The name is shown before the load runs, so it is shown even when reading fails.
    m_fileName.setFileName(name);
    const LocoFile::Loaded loaded = load();
    for (const QString &m : loaded.messages)
        m_desktop->message(m, QString());
    return loaded.read;
}

void Engine::saveTable()
{
    const Operation op(m_gate);
    if (!op.ok())
        return;
    const std::optional<QString> name = m_desktop->saveFileName(m_texts.saveFilter);
    // A cancelled or empty name saves nothing and shows no message.
    if (name && !name->isEmpty())
        saveLocoFile(m_table, m_texts, *m_desktop, *name);
}

bool Engine::saveTableTo(const QString &path)
{
    const Operation op(m_gate);
    return op.ok() && saveLocoFile(m_table, m_texts, *m_desktop, path);
}

void Engine::printTable()
{
    const Operation op(m_gate);
    if (!op.ok())
        return;
    const QString text = LocoFile::printText(m_table);
    const std::optional<Desktop::PrintSettings> settings = m_desktop->showPrinter();
    if (!settings)
        return;
    // The text is printed once per copy. With copies at 0, nothing is printed.
    for (int k = 1; k <= settings->copies; ++k) {
        const QString reason = m_desktop->printDocument(text, *settings);
        if (!reason.isEmpty()) {
            // One box for a failing printer, not one per copy.
            m_desktop->message(m_texts.msgPrintFailed.arg(reason), QString());
            return;
        }
    }
}

void Engine::lokNameEdited(const QString &text)
{
    m_table.setLokName(text);
}

bool OpenWithLinkedApp(Desktop &desktop, quint32 lOwnerHWND, const QString &sFile, const QString &sVerb)
{
    // The owner handle plays no part in opening the document.
    Q_UNUSED(lOwnerHWND)
    return desktop.openWithLinkedApp(sFile, sVerb);
}

void Engine::openHelpDocument()
{
    OpenWithLinkedApp(*m_desktop, 0, QDir(m_programFolder).filePath(QStringLiteral("help.pdf")),
                      QStringLiteral("open"));
}

void Engine::openInfoDocument()
{
    OpenWithLinkedApp(*m_desktop, 0, QDir(m_programFolder).filePath(QStringLiteral("info.pdf")),
                      QStringLiteral("open"));
}

CvsResult Engine::shown(const CvsReported &reported)
{
    if (!reported.message.isEmpty())
        m_desktop->message(reported.message, QString());
    return reported.result;
}

CvsResult Engine::refused(const QList<int> &cvs, const QString &message)
{
    if (!message.isEmpty())
        m_desktop->message(message, QString());
    CvsResult result;
    // Every requested CV appears in the result, marked Cut and without a value, so callers can
    // match results to CVs. An empty list gives an empty result.
    result.outcome = Outcome::Refused;
    for (int cv : cvs)
        result.cvs << CvValue{cv, std::nullopt, CvFailure::Cut};
    return result;
}

// Bytes beyond an answer come right behind it, or never: a few byte times on
// the line and an adapter's latency. The wait ends early when one comes.
void Engine::awaitSurplus(CvsResult &result, int strayBefore, AfterAnswer after)
{
    // The wait happens only when the caller asked for it and the operation finished. In every
    // other case the counts are just compared, with no wait.
    if (after == AfterAnswer::AwaitSurplus && result.outcome == Outcome::Done)
        result.surplus = surplusSince(strayBefore);
    else
        result.surplus = strayBytesSeen() > strayBefore;
}

bool Engine::surplusSince(int strayBefore)
{
    // There is no wait when the port is closed, or when a stray byte has already come since
    // strayBefore, because the answer is then known to be true.
    if (m_session->isOpen() && strayBytesSeen() == strayBefore) {
        QEventLoop loop;
        QTimer::singleShot(SurplusWaitMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // The engine has taken the bytes by the time this runs.
        const QMetaObject::Connection arrival =
            connect(m_session.get(), &PortSession::received, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        loop.exec();
        disconnect(arrival);
    }
    return strayBytesSeen() > strayBefore;
}

CvsResult Engine::readCvs(const QList<int> &cvs, AfterAnswer after)
{
    // The checks run in this order: gate, port, empty list, then each CV in turn. The first CV
    // that fails picks the message. For example, {5, -1, 2000} is refused with msgReadNoCv,
    // because -1 is met before 2000.
    const Operation op(m_gate);
    if (!op.ok())
        return refused(cvs, QString());
    if (!m_session->isOpen())
        return refused(cvs, m_texts.msgReadNoPort);
    if (cvs.isEmpty())
        return refused(cvs, m_texts.msgReadNoCv);
    for (int cv : cvs) {
        if (cv < 0)
            return refused(cvs, m_texts.msgReadNoCv);
        if (cv > Limits::MaxCv)
            return refused(cvs, m_texts.msgReadCvTooHigh);
    }
    // Bytes dropped before it sends count too: they may be the tail of an
    // earlier answer of the same front end's.
    const int strayBefore = strayBytesSeen();
    // shown() displays any message from the read and passes its result on.
    CvsResult result = shown(readCvList(m_texts, *m_desktop, *m_session, m_answer, m_table, cvs));
    awaitSurplus(result, strayBefore, after);
    return result;
}

CvsResult Engine::writeCvs(const QList<CvWrite> &writes, bool verify, AfterAnswer after)
{
    // The CV list is built before any check, so even a refusal names each CV.
    QList<int> cvs;
    for (const CvWrite &w : writes)
        cvs << w.cv;
    const Operation op(m_gate);
    if (!op.ok())
        return refused(cvs, QString());
    if (!m_session->isOpen())
        return refused(cvs, m_texts.msgWriteNoPort);
    if (writes.isEmpty())
        return refused(cvs, m_texts.msgWriteNoCv);
    for (const CvWrite &w : writes) {
        if (w.cv < 0)
            return refused(cvs, m_texts.msgWriteNoCv);
        if (w.cv > Limits::MaxCv)
            return refused(cvs, m_texts.msgWriteCvTooHigh);
        if (w.value < 0)
            return refused(cvs, m_texts.msgNoValue);
        if (w.value > Limits::MaxValue)
            return refused(cvs, m_texts.msgValueTooHighDecimal);
    }
    const int strayBefore = strayBytesSeen();
    CvsResult result = shown(writeCvList(m_texts, *m_desktop, *m_session, m_answer, m_table, writes));
    // The read-back happens only after a write that finished, and its result replaces the write's
    // result.
    if (verify && result.outcome == Outcome::Done)
        result = shown(readCvList(m_texts, *m_desktop, *m_session, m_answer, m_table, cvs));
    // strayBefore dates from before the write, so bytes from either transmission count as surplus.
    awaitSurplus(result, strayBefore, after);
    return result;
}

namespace {

bool lastValueEmpty(const CvTable &table)
{
    return table.cvRowCount() > 0 && table.value(table.zeilenzahl() - 1).isEmpty();
}

// The table as start-up leaves it: the user cancelled every file prompt.
bool noTableLoaded(const CvTable &table)
{
    // Rows are counted from 1. A CV cell holding only whitespace counts as empty, and a table with
    // no CV rows counts as not loaded.
    for (int r = 1; r <= table.cvRowCount(); ++r) {
        if (!table.cv(r).trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

Outcome Engine::shown(const Reported &reported)
{
    if (!reported.message.isEmpty())
        m_desktop->message(reported.message, QString());
    return reported.outcome;
}

Outcome Engine::readAllCvs()
{
    const Operation op(m_gate);
    if (!op.ok())
        return Outcome::Refused;
    if (!m_session->isOpen())
        return shown({Outcome::Refused, m_texts.msgReadAllNoPort});
    // An empty range in row 1 is taken to mean that no table is loaded. The user is prompted at
    // most twice.
    if (m_table.range(1).isEmpty()) {
        m_desktop->message(m_texts.msgLoadFileFirst, QString());
        // loadLocoFile() takes no Operation of its own, so it can run inside the one held here.
        loadLocoFile();
        if (m_table.range(1).isEmpty()) {
            m_desktop->message(m_texts.msgLoadFileFirst, QString());
            loadLocoFile();
        }
        // Cancelled on purpose: nothing to read, nothing to say.
        if (noTableLoaded(m_table))
            return Outcome::Refused;
    }
    // The :: qualifier calls the free function. Without it, the call would go to the Engine member
    // of the same name.
    return shown(::readAllRows(m_texts, *m_desktop, *m_session, m_answer, m_table));
}

Outcome Engine::writeAllCvs()
{
    const Operation op(m_gate);
    if (!op.ok())
        return Outcome::Refused;
    if (!m_session->isOpen())
        return shown({Outcome::Refused, m_texts.msgWriteAllNoPort});
    // Only a file actually loaded is judged by its last value: a cancelled
    // dialog goes on with the table as it is, and the row check decides.
    if (m_table.range(1).isEmpty()) {
        // The file is judged only when one was actually loaded. If the second file also has an
        // empty last value, the program quits.
        if (loadLocoFile() && lastValueEmpty(m_table)) {
            m_desktop->message(m_texts.msgLoadFileWithValues, QString());
            if (loadLocoFile() && lastValueEmpty(m_table)) {
                quitProgram();
                return Outcome::Refused;
            }
        }
        if (noTableLoaded(m_table))
            return Outcome::Refused;
    }
    return shown(::writeAllRows(m_texts, *m_desktop, *m_session, m_answer, m_table));
}

Outcome Engine::readAllRows()
{
    // There is no port check here; the free function handles a closed port.
    const Operation op(m_gate);
    if (!op.ok())
        return Outcome::Refused;
    return shown(::readAllRows(m_texts, *m_desktop, *m_session, m_answer, m_table));
}

Outcome Engine::writeAllRows()
{
    const Operation op(m_gate);
    if (!op.ok())
        return Outcome::Refused;
    return shown(::writeAllRows(m_texts, *m_desktop, *m_session, m_answer, m_table));
}

// The port calls below do not take the gate.
bool Engine::openPortDirectly()
{
    return m_session->openDirectly();
}

QString Engine::portOpenFailure() const
{
    return m_session->port().openFailure();
}

bool Engine::portOpen() const
{
    return m_session->isOpen();
}

void Engine::closePort()
{
    m_session->close();
}

bool Engine::awaitPortBack(int seconds, const EndingSignals *ending)
{
    // The session looks for the device, as it does for the window.
    if (!portOpen() && m_session->watching() && EndingSignals::received() == 0) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::seconds{seconds}, &loop, &QEventLoop::quit);
        // A reopened port or, when given, an ending signal ends the wait before the timeout.
        connect(m_session.get(), &PortSession::reopened, &loop, &QEventLoop::quit);
        if (ending)
            connect(ending, &EndingSignals::arrived, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The result is the port state after the wait, so a port reopened right at the timeout still
    // returns true.
    return portOpen();
}

bool Engine::tableRowsValid(bool withValues)
{
    // An empty string from badRow() means every row passed.
    const QString bad = badRow(m_table, m_texts, withValues);
    if (!bad.isEmpty())
        m_desktop->message(bad, QString());
    return bad.isEmpty();
}

QList<int> Engine::writeAllOrder() const
{
    return ::writeAllOrder(m_table);
}

void Engine::searchInterface()
{
    const Operation op(m_gate);
    if (op.ok())
        m_session->searchInterface();
}

void Engine::useInterface()
{
    const Operation op(m_gate);
    if (op.ok())
        m_session->useInterface();
}

void Engine::resetPort()
{
    const Operation op(m_gate);
    if (op.ok())
        m_session->resetPort();
}

void Engine::quitWhenIdle()
{
    // While an operation runs, the quit is left to the gate's callback, which queues quitProgram()
    // once the operation ends.
    if (m_gate.busy())
        m_quitWhenIdle = true;
    else
        quitProgram();
}

void Engine::quitProgram()
{
    m_session->quit();
    // The program ends: whatever answers the closing preamble is nobody's concern.
    m_answer.takeStray();
    m_desktop->endProgram();
}
