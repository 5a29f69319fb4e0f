// quenrow-cli: the engine's second front end, for scripts at the workshop
// bench. The same frames, order, pacing and CTS bound as the window.

#include "cli/terminal.h"
#include "core/limits.h"
#include "core/numbers.h"
#include "cvops/wholetable.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "engine/folders.h"
#include "engine/saving.h"
#include "link/portpaths.h"
#include "link/portsession.h"
#include "link/qtserialport.h"
#include "platform/textfile.h"
#include "table/locofile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

enum Exit {
    Success = 0,
    WrongAnswer = 1, // short, silent, misaligned, or a value that did not take
    UsageOrFile = 2,
    PortTrouble = 3, // the port cannot be opened, or the interface is not ready
    Interrupted = 130,
};

const char usageText[] =
    "Usage: quenrow-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
    "Reads and writes the CVs of a decoder through the programming interface.\n"
    "\n"
    "Commands:\n"
    "  ports                    the serial ports, numbered as the window numbers them\n"
    "  get CV                   reads one CV and prints its value\n"
    "  set CV VALUE [--verify]  writes one CV; --verify reads it back\n"
    "  read FILE [-o OUT]       reads every CV of the loco file's table and writes the\n"
    "                           loco file with the decoder's values to OUT (default:\n"
    "                           standard output)\n"
    "  write FILE [--verify]    writes every value of the table, as write all does;\n"
    "                           --verify reads every CV back\n"
    "\n"
    "The interface, one of:\n"
    "  --device PATH            its serial device, e.g. /dev/ttyUSB0\n"
    "  --port N                 COM N of the edition's port folder\n"
    "  --edition en|de          the edition whose port folder --port and ports use\n"
    "                           (default: en)\n"
    "\n"
    "  --help                   this text\n"
    "  --version                the version\n"
    "\n"
    "Exit status: 0 done; 1 the decoder's answer is wrong (short, silent,\n"
    "misaligned, or a value that did not take); 2 a usage or file error; 3 the\n"
    "port cannot be opened or the interface is not ready; 130 stopped by Ctrl+C.\n";

int complain(int code, const QString &text)
{
    std::fprintf(stderr, "quenrow-cli: %s\n", qUtf8Printable(text));
    return code;
}

// Bytes beyond the answer: it cannot be matched to the rows.
int strayBytesError(const QString &consequence)
{
    return complain(WrongAnswer, QStringLiteral("the interface sent more bytes than the answer has; ") + consequence);
}

int usageError(const QString &text)
{
    complain(UsageOrFile, text);
    std::fputs("Try 'quenrow-cli --help'.\n", stderr);
    return UsageOrFile;
}

struct Options
{
    QString command;
    QStringList arguments;
    QString device;
    int port = 0;
    bool german = false;
    bool verify = false;
    QString out;
};

// Where the window of that edition keeps Com.TXT and its COMn entries.
QString portFolder(const Texts &edition, Desktop &desktop)
{
    const QString folder = editionProgramFolder(QCoreApplication::applicationDirPath(),
                                                QStringLiteral(QUENROW_PROGRAM_FOLDERS), edition.programName);
    return editionPortFolder(desktop, folder, edition.programName);
}

int listPorts(const Texts &edition)
{
    TerminalDesktop desktop;
    for (const PortPaths::Listed &p : PortPaths::listed(portFolder(edition, desktop))) {
        const bool link = !p.device.isEmpty() && p.device != p.entry;
        std::printf("COM %d\t%s\n", p.number,
                    qUtf8Printable(link ? p.entry + QStringLiteral(" -> ") + p.device : p.entry));
    }
    return Success;
}

int exitFor(Outcome outcome)
{
    if (interruptRequested())
        return Interrupted;
    switch (outcome) {
    case Outcome::Done: return Success;
    case Outcome::ShortAnswer: return WrongAnswer;
    case Outcome::NotReady:
    case Outcome::PortGone: return PortTrouble;
    case Outcome::Cancelled: return Interrupted;
    case Outcome::Refused: return UsageOrFile;
    }
    return UsageOrFile;
}

// Delivers what the line brings for a moment: bytes beyond an answer show
// up here, or never.
void listen(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class Bench
{
public:
    Bench(const Options &o, const Texts &portEdition)
    {
        auto desktop = std::make_unique<TerminalDesktop>();
        m_desktop = desktop.get();
        auto port = std::make_unique<QtSerialPort>(portFolder(portEdition, *desktop));
        m_port = port.get();
        if (!o.device.isEmpty())
            m_port->setDevice(o.device);
        m_port->setCommPort(o.device.isEmpty() ? o.port : 1);
        // Messages in plain English, whichever edition's port folder is used.
        m_engine = std::make_unique<Engine>(englishTexts(), m_view, std::move(port), std::move(desktop));
    }
    ~Bench() { close(); }

    Engine &engine() { return *m_engine; }
    CvTable &table() { return m_engine->table(); }
    TerminalView &view() { return m_view; }
    int messages() const { return int(m_desktop->messages.size()); }

    bool open(const Options &o)
    {
        if (!m_engine->session().openDirectly()) {
            const QString what = o.device.isEmpty() ? QStringLiteral("COM %1").arg(o.port) : o.device;
            complain(PortTrouble, QStringLiteral("the port %1 cannot be opened: it is missing or busy, or this "
                                                 "user may not use it (group dialout).").arg(what));
            return false;
        }
        return true;
    }
    // As Quit does: the preamble alone, unpaced, then the port closes.
    void close()
    {
        if (m_engine)
            m_engine->session().close();
    }
    // Bytes beyond the answers so far: the answer cannot be matched to the rows.
    bool misaligned()
    {
        listen(200);
        return m_engine->answer().strayBytes() > 0;
    }

private:
    TerminalView m_view;
    TerminalDesktop *m_desktop = nullptr;
    QtSerialPort *m_port = nullptr;
    std::unique_ptr<Engine> m_engine;
};

int getCv(Bench &bench, int cv)
{
    bench.view().cv = QString::number(cv);
    const Outcome o = bench.engine().readSingleCv();
    if (o != Outcome::Done)
        return exitFor(o);
    if (bench.misaligned())
        return strayBytesError(QStringLiteral("the value cannot be trusted."));
    std::printf("%s\n", qUtf8Printable(bench.view().value));
    return Success;
}

int setCv(Bench &bench, int cv, int value, bool verify)
{
    bench.view().cv = QString::number(cv);
    bench.view().value = QString::number(value);
    Outcome o = bench.engine().writeSingleCv();
    if (o != Outcome::Done || !verify)
        return exitFor(o);
    bench.view().value.clear();
    o = bench.engine().readSingleCv();
    if (o != Outcome::Done)
        return exitFor(o);
    if (bench.view().value != QString::number(value))
        return complain(WrongAnswer, QStringLiteral("CV %1 did not take the value %2: the decoder holds %3.")
                                         .arg(cv).arg(value).arg(bench.view().value));
    return Success;
}

bool load(Bench &bench, const QString &file, bool withValues)
{
    const int before = bench.messages();
    // A file the window would load with a message is not one to program a
    // decoder from unattended.
    Engine &engine = bench.engine();
    return engine.loadLocoFileFrom(file) && bench.messages() == before
           && tableRowsValid(engine.table(), engine.desktop(), engine.texts(), withValues);
}

int readTable(Bench &bench, const QString &out)
{
    const CvTable &table = bench.table();
    const Outcome o = bench.engine().readAllRows();
    if (o != Outcome::Done)
        return exitFor(o);
    if (bench.misaligned())
        return strayBytesError(QStringLiteral("the values cannot be trusted. Nothing was written."));
    if (out.isEmpty() || out == QLatin1String("-")) {
        if (!LocoFile::unstorableCharacter(table).isEmpty())
            return complain(UsageOrFile, QStringLiteral("the table holds a character a loco file cannot hold."));
        const QByteArray bytes = TextFile::toCp1252(LocoFile::saveText(table));
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return std::fflush(stdout) == 0 ? Success : UsageOrFile;
    }
    // Saved as the window saves, with the window's messages on standard error.
    return bench.engine().saveTableTo(out) ? Success : UsageOrFile;
}

int writeTable(Bench &bench, bool verify)
{
    const CvTable &table = bench.table();
    const QStringList wanted = table.values();
    Outcome o = bench.engine().writeAllRows();
    if (o != Outcome::Done || !verify)
        return exitFor(o);
    o = bench.engine().readAllRows();
    if (o != Outcome::Done)
        return exitFor(o);
    if (bench.misaligned())
        return strayBytesError(QStringLiteral("the values read back cannot be trusted."));
    int wrong = 0;
    for (int r = 1; r <= table.cvRowCount(); ++r) {
        if (leftOutOfWriteAll(*cvNumber(table.cv(r))))
            continue; // not written, so not compared
        const std::optional<int> want = valueNumber(wanted[r]);
        const std::optional<int> has = valueNumber(table.value(r));
        if (want != has) {
            ++wrong;
            complain(WrongAnswer, QStringLiteral("CV %1 did not take the value %2: the decoder holds %3.")
                                      .arg(table.cv(r).trimmed(), wanted[r].trimmed(), table.value(r)));
        }
    }
    return wrong > 0 ? WrongAnswer : Success;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    Options o;
    bool portGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        const auto value = [&](QString &out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(usageText, stdout);
            return Success;
        } else if (a == QLatin1String("--version")) {
            std::printf("quenrow-cli %s\n", qUtf8Printable(QStringLiteral(QUENROW_VERSION)));
            return Success;
        } else if (a == QLatin1String("--device")) {
            if (!value(o.device) || o.device.isEmpty())
                return usageError(QStringLiteral("--device needs a path."));
        } else if (a == QLatin1String("--port")) {
            const std::optional<int> n = value(v) ? wholeNumber(v) : std::nullopt;
            if (!n || *n < 1 || *n > Limits::MaxPortNumber)
                return usageError(QStringLiteral("--port needs a number from 1 to %1.").arg(Limits::MaxPortNumber));
            o.port = *n;
            portGiven = true;
        } else if (a == QLatin1String("--edition")) {
            if (!value(v) || (v != QLatin1String("en") && v != QLatin1String("de")))
                return usageError(QStringLiteral("--edition is en or de."));
            o.german = v == QLatin1String("de");
        } else if (a == QLatin1String("--verify")) {
            o.verify = true;
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!value(o.out) || o.out.isEmpty())
                return usageError(QStringLiteral("-o needs a file name."));
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usageError(QStringLiteral("unknown option %1.").arg(a));
        } else if (o.command.isEmpty()) {
            o.command = a;
        } else {
            o.arguments << a;
        }
    }

    const Texts &edition = o.german ? germanTexts() : englishTexts();
    const QString c = o.command;
    const auto arguments = [&o](int n) { return o.arguments.size() == n; };
    if (c.isEmpty())
        return usageError(QStringLiteral("no command given."));
    if (c == QLatin1String("ports"))
        return arguments(0) ? listPorts(edition) : usageError(QStringLiteral("ports takes no argument."));

    const bool get = c == QLatin1String("get"), set = c == QLatin1String("set");
    const bool read = c == QLatin1String("read"), write = c == QLatin1String("write");
    if (!get && !set && !read && !write)
        return usageError(QStringLiteral("unknown command %1.").arg(c));
    if (!arguments(set ? 2 : 1))
        return usageError(QStringLiteral("%1 takes %2.").arg(c, set ? QStringLiteral("CV VALUE")
                                                               : get ? QStringLiteral("CV") : QStringLiteral("FILE")));
    if (o.device.isEmpty() == !portGiven)
        return usageError(QStringLiteral("give the interface with either --device PATH or --port N."));
    if (o.verify && !set && !write)
        return usageError(QStringLiteral("--verify goes with set and write."));
    if (!o.out.isEmpty() && !read)
        return usageError(QStringLiteral("-o goes with read."));
    std::optional<int> cv, value;
    if (get || set) {
        cv = cvNumber(o.arguments[0]);
        if (!cv)
            return usageError(QStringLiteral("a CV is a whole number from 0 to %1.").arg(Limits::MaxCv));
    }
    if (set) {
        value = valueNumber(o.arguments[1]);
        if (!value)
            return usageError(QStringLiteral("a value is a whole number from 0 to %1.").arg(Limits::MaxValue));
    }

    Bench bench(o, edition);
    if ((read || write) && !load(bench, o.arguments[0], write))
        return UsageOrFile;
    if (!bench.open(o))
        return PortTrouble;
    catchInterrupt();
    int status = UsageOrFile;
    if (get)
        status = getCv(bench, *cv);
    else if (set)
        status = setCv(bench, *cv, *value, o.verify);
    else if (read)
        status = readTable(bench, o.out);
    else
        status = writeTable(bench, o.verify);
    bench.close();
    return interruptRequested() ? Interrupted : status;
}
