/*
 * Runs each command-line command on a Bench. The ports listing and a curve dry run need no port;
 * every other command may first read and load a loco file, then has its output target checked, its
 * log opened and the port opened, and only then runs get, set, read, write, diff, batch, address
 * or curve. While a file loads, and during write's read-back, the desktop holds its messages, so
 * that they can be reworded, filtered or turned into a refusal. Each command returns an exit
 * status, either directly or through exitFor. runCommand wraps the whole so that a reader waiting
 * on a FIFO is released when read fails.
 */
#include "cli/commands.h"

#include "cli/address.h"
#include "cli/batch.h"
#include "cli/bench.h"
#include "cli/curve.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/writelog.h"
#include "core/cvmeaning.h"
#include "core/limits.h"
#include "core/numbers.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "engine/ports.h"
#include "engine/saving.h"
#include "platform/textfile.h"
#include "platform/signals.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int strayBytesError(const QString &consequence)
{
    tell(QStringLiteral("the interface sent more bytes than the answer has; ") + consequence);
    // Returns WrongAnswer so that callers can return the result directly.
    return WrongAnswer;
}

void tellNotTaken(int cv, int wanted, int has)
{
    tell(QStringLiteral("CV %1 did not take the value %2: the decoder holds %3.").arg(cv).arg(wanted).arg(has));
}

// Joins runs of consecutive CVs, rising or falling, into ranges: {29, 28, 27, 17, 18, 1} gives
// "29-27, 17-18, 1".
QString cvList(const QList<int> &cvs)
{
    QStringList parts;
    for (qsizetype i = 0; i < cvs.size();) {
        qsizetype j = i + 1;
        // The direction of a run is set by its first two CVs; it is 0 when they are not
        // neighbours, which leaves the CV on its own.
        const int step = j < cvs.size() && qAbs(cvs[j] - cvs[i]) == 1 ? cvs[j] - cvs[i] : 0;
        while (step != 0 && j < cvs.size() && cvs[j] - cvs[j - 1] == step)
            ++j;
        parts << (j - i > 1 ? QStringLiteral("%1-%2").arg(cvs[i]).arg(cvs[j - 1]) : QString::number(cvs[i]));
        i = j;
    }
    return parts.join(QStringLiteral(", "));
}

namespace {

int listPorts(const Texts &edition, Out &out)
{
    // This desktop watches no signals, since no port is opened here.
    TerminalDesktop desktop(nullptr, out.quiet());
    const QString folder = portFolder(edition, desktop);
    for (const ListedPort &p : listedPorts(folder)) {
        // An entry whose device differs from its name is shown as a link, "entry -> device".
        const bool link = !p.device.isEmpty() && p.device != p.entry;
        out.line(QStringLiteral("COM %1\t%2").arg(p.number).arg(link ? p.entry + QStringLiteral(" -> ") + p.device
                                                                      : p.entry));
    }
    const std::optional<int> port = rememberedPort(folder);
    // There are three cases: no Com.TXT at all, a Com.TXT that holds 0, or a remembered port
    // number.
    const QString remembered = !port    ? QStringLiteral("it has no Com.TXT")
                               : *port == 0 ? QStringLiteral("its Com.TXT remembers no port")
                                            : QStringLiteral("its Com.TXT remembers COM %1").arg(*port);
    out.note(QStringLiteral("the port folder is %1; %2.").arg(QDir::toNativeSeparators(folder), remembered));
    return Success;
}

QString shownName(const QString &file)
{
    return file == QLatin1String("-") ? QStringLiteral("standard input") : file;
}

// Why a loco file could not be read, in the system's words where it has some.
QString whyUnreadable(const QString &file)
{
    // The checks run from the most specific system reason to the least: missing or unreadable
    // path, folder, device or pipe, size over the limit, open failure, read failure.
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return QString::fromLocal8Bit(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is a device or a pipe, not a file (- reads standard input)");
    if (st.st_size > Limits::MaxLocoFileBytes)
        return QStringLiteral("it is larger than %1 MiB").arg(Limits::MaxLocoFileBytes / (1024 * 1024));
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    char byte = 0;
    // When even a one-byte read succeeds, the system has no reason left to give, so EIO stands in
    // for it.
    const int error = ::read(fd, &byte, 1) < 0 ? errno : EIO;
    ::close(fd);
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<QByteArray> readLocoBytes(const QString &file, const EndingSignals &ending)
{
    if (file == QLatin1String("-")) {
        int error = 0;
        std::optional<QByteArray> bytes = readAllInput(ending, Limits::MaxLocoFileBytes, &error);
        // When the read was ended by a signal, nothing is told, and the caller returns the
        // signal's status.
        if (!bytes && EndingSignals::received() == 0)
            tell(QStringLiteral("standard input could not be read: %1.")
                     .arg(error == EFBIG ? QStringLiteral("it is larger than %1 MiB")
                                               .arg(Limits::MaxLocoFileBytes / (1024 * 1024))
                                         : QString::fromLocal8Bit(std::strerror(error))));
        return bytes;
    }
    std::optional<QByteArray> bytes = readLocoFile(file);
    if (!bytes)
        tell(QStringLiteral("the file %1 could not be read: %2.").arg(file, whyUnreadable(file)));
    return bytes;
}

// A file the window would load with a message is not one to program a
// decoder from unattended, and one without CV rows has nothing to send.
bool loadTable(Bench &bench, const QByteArray &bytes, const QString &file, bool withValues)
{
    Engine &engine = bench.engine();
    TerminalDesktop &desktop = bench.desktop();
    // The window loads the first 1024 rows of a longer file and says so;
    // here the file is refused, and the words must say that.
    desktop.holding = true;
    const bool loaded = engine.loadLocoText(bytes, file);
    desktop.holding = false;
    const QString tooLong = engine.texts().msgFileTooLong.arg(Limits::MaxCvRows);
    // The too-long message is cut just before its "%2" placeholder, so it can be recognised among
    // the held messages whatever the engine filled in there.
    const QString tooLongStart = tooLong.left(tooLong.indexOf(QLatin1String("%2")));
    // The exchange empties the held list, so a later hold starts clean.
    const QStringList held = std::exchange(desktop.held, {});
    for (const QString &m : held) {
        if (m.startsWith(tooLongStart))
            tell(QStringLiteral("%1 has more CV rows than a table can hold (%2), so it was refused. Nothing was sent.")
                     .arg(shownName(file))
                     .arg(Limits::MaxCvRows));
        else
            tell(m);
    }
    // Any held message refuses the file, even one that loaded.
    if (!loaded || !held.isEmpty() || !engine.tableRowsValid(withValues))
        return false;
    if (bench.table().cvRowCount() == 0) {
        tell(QStringLiteral("%1 holds no CV rows; nothing was sent.").arg(shownName(file)));
        return false;
    }
    return true;
}

int cvOf(const CvTable &table, int row)
{
    // -1 stands for a row whose CV cell is not a number.
    return cvNumber(table.cv(row)).value_or(-1);
}


QList<int> cvsOfRows(const CvTable &table, const QList<int> &rows)
{
    QList<int> cvs;
    for (int r : rows)
        cvs << cvOf(table, r);
    return cvs;
}

// Write all leaves CV 7 and 8 out: say so, and why.
void noteLeftOut(const CvTable &table, const Out &out)
{
    QList<int> left;
    for (int r = 1; r <= table.cvRowCount(); ++r) {
        const int cv = cvOf(table, r);
        // A CV that appears in several rows is named only once.
        if (leftOutOfWriteAll(cv) && !left.contains(cv))
            left << cv;
    }
    std::sort(left.begin(), left.end());
    if (left.isEmpty())
        return;
    QStringList names;
    for (int cv : left)
        names << QStringLiteral("CV %1").arg(cv);
    // This gives, for example, "CV 7 and CV 8 are left out" or "CV 8 is left out".
    out.note(QStringLiteral("%1 %2 left out: CV 7 and 8 are read-only, and many decoders take a write to CV 8 "
                            "as a reset to factory settings. Use set to write them on purpose.")
                 .arg(names.join(QStringLiteral(" and ")), left.size() > 1 ? QStringLiteral("are")
                                                                           : QStringLiteral("is")));
}

// The CVs and values write would send, in its order; the note on CV 7 and 8 is said already.
int dryRun(Bench &bench, Out &out)
{
    const CvTable &table = bench.table();
    for (int r : bench.engine().writeAllOrder())
        out.line(QStringLiteral("%1 %2").arg(cvOf(table, r)).arg(*valueNumber(table.value(r))));
    return Success;
}

// What each value means, in the order of values; CV 17 and 18 asked
// together mean the long address, with CV 29's value when it was asked too.
QStringList meanings(const Texts &texts, const QList<std::pair<int, int>> &values)
{
    // The search is linear and the first pair with that CV wins; with nullopt, a meaning that
    // depends on another CV has to do without it.
    const auto valueOf = [&values](int cv) -> std::optional<int> {
        for (const auto &[c, v] : values) {
            if (c == cv)
                return v;
        }
        return std::nullopt;
    };
    QStringList found;
    for (const auto &[cv, value] : values)
        found << cvMeaningAmong(texts, cv, value, valueOf);
    return found;
}

int getCvs(Bench &bench, const Options &o, Out &out)
{
    // One transmission for them all.
    const CvsResult read = bench.engine().readCvs(o.cvs);
    if (read.outcome != Outcome::Done)
        return exitFor(read.outcome);
    QList<std::pair<int, int>> values;
    for (const CvValue &v : read.cvs)
        values.append({v.cv, v.value.value_or(-1)});
    if (read.surplus)
        return strayBytesError(values.size() > 1 ? QStringLiteral("the values cannot be trusted.")
                                                 : QStringLiteral("the value cannot be trusted."));
    // The meanings speak the edition's language; the messages stay English.
    const QStringList meaning = o.explain ? meanings(o.german ? germanTexts() : englishTexts(), values) : QStringList();
    if (o.json) {
        // In the order asked, as the text lines are.
        JsonObject object;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const auto &[cv, value] = values[i];
            if (!o.explain) {
                // Without --explain this gives {"29": 6}; with it, {"29": {"value": 6, "meaning":
                // "…"}}, where the meaning is left out when it is empty.
                object.add(QString::number(cv), value);
                continue;
            }
            JsonObject explained;
            explained.add(QStringLiteral("value"), value);
            if (!meaning[i].isEmpty())
                explained.add(QStringLiteral("meaning"), meaning[i]);
            object.add(QString::number(cv), explained);
        }
        out.data(object.text() + '\n');
    } else if (values.size() == 1) {
        // The value alone on the first line, as without --explain.
        out.line(QString::number(values[0].second));
        if (!meaning.value(0).isEmpty())
            out.line(meaning[0]);
    } else {
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString line = QStringLiteral("%1 %2").arg(values[i].first).arg(values[i].second);
            out.line(meaning.value(i).isEmpty() ? line : line + QLatin1Char(' ') + meaning[i]);
        }
    }
    return Success;
}

int setCv(Bench &bench, int cv, int value, bool verify)
{
    // Without verify nothing is read, so there is nothing to judge.
    const CvsResult written = bench.engine().writeCvs({CvWrite{cv, value, {}, {}}}, verify,
                                                      verify ? Engine::AfterAnswer::AwaitSurplus
                                                             : Engine::AfterAnswer::Return);
    // Without verify, the write's outcome alone decides the status.
    if (written.outcome != Outcome::Done || !verify)
        return exitFor(written.outcome);
    const int has = written.cvs.value(0).value.value_or(-1);
    // As get, read and write --verify judge it: the value read back is not proven.
    if (written.surplus)
        return strayBytesError(QStringLiteral("the value read back cannot be trusted."));
    if (has != value) {
        tellNotTaken(cv, value, has);
        return WrongAnswer;
    }
    return Success;
}

QByteArray tableJson(const CvTable &table)
{
    QList<JsonObject> rows;
    for (int r = 1; r <= table.cvRowCount(); ++r) {
        JsonObject row;
        row.add(QStringLiteral("cv"), cvOf(table, r));
        // A value cell that is not a number is given as -1.
        row.add(QStringLiteral("value"), valueNumber(table.value(r)).value_or(-1));
        row.add(QStringLiteral("range"), table.range(r));
        row.add(QStringLiteral("description"), table.description(r));
        rows.append(row);
    }
    return jsonArray(rows) + '\n';
}

int readTable(Bench &bench, const Options &o, Out &out)
{
    const Outcome outcome = bench.engine().readAllRows();
    if (outcome != Outcome::Done)
        return exitFor(outcome);
    if (bench.misaligned())
        return strayBytesError(QStringLiteral("the values cannot be trusted. Nothing was written."));
    if (o.json) {
        out.data(tableJson(bench.table()));
        return Success;
    }
    // The table as the edition saves it.
    EditionTable saved(bench.table(), o.german ? germanTexts() : englishTexts());
    // An empty output and "-" both mean standard output.
    const bool toFile = !o.out.isEmpty() && o.out != QLatin1String("-");
    // This check is made only for standard output and special files; a regular file goes through
    // saveTo.
    if (!toFile || TextFile::isSpecialFile(o.out)) {
        if (!saved.unstorableCharacter().isEmpty()) {
            tell(QStringLiteral("the table holds a character a loco file cannot hold."));
            return UsageOrFile;
        }
    }
    if (!toFile) {
        out.locoText(saved.text());
        return Success;
    }
    if (TextFile::isSpecialFile(o.out)) {
        bool opened = false;
        const QString reason = TextFile::writeThrough(
            o.out, TextFile::toCp1252(saved.text()), [] { return EndingSignals::received() != 0; }, &opened);
        if (reason.isEmpty())
            return Success;
        // When it was not yet open and a signal came, nothing reached the target, so the message
        // says so instead of giving the failure reason.
        if (!opened && EndingSignals::received() != 0)
            tell(QStringLiteral("stopped while waiting for a reader of %1: nothing was written.").arg(o.out));
        else
            tell(bench.engine().texts().msgWriteThroughFailed.arg(o.out, reason));
        return UsageOrFile;
    }
    // Saved as the window saves, with the window's messages on standard error.
    return saved.saveTo(bench.engine().texts(), bench.desktop(), o.out) ? Success : UsageOrFile;
}

// A row whose value the decoder does not hold.
struct Difference
{
    int cv = -1;
    int wanted = -1;
    // Empty when the decoder's cell is not a number.
    std::optional<int> has;
};

// The rows among `rows` whose value the table holds now (read from the
// decoder) differs from `wanted` (the file's).
QList<Difference> differences(const CvTable &table, const QStringList &wanted, const QList<int> &rows)
{
    QList<Difference> found;
    for (int r : rows) {
        // wanted is indexed with the same row numbers as the table.
        const std::optional<int> want = valueNumber(wanted[r]);
        const std::optional<int> has = valueNumber(table.value(r));
        // Both cells not being numbers counts as equal; one number against no number counts as a
        // difference.
        if (want != has)
            found.append({cvOf(table, r), want.value_or(-1), has});
    }
    return found;
}

QList<int> allRows(const CvTable &table)
{
    QList<int> rows;
    for (int r = 1; r <= table.cvRowCount(); ++r)
        rows << r;
    return rows;
}

int diffTable(Bench &bench, Out &out)
{
    const CvTable &table = bench.table();
    // The file's values are taken before the read, because readAllRows replaces the table's values
    // with the decoder's.
    const QStringList wanted = table.values();
    const Outcome outcome = bench.engine().readAllRows();
    if (outcome != Outcome::Done)
        return exitFor(outcome);
    if (bench.misaligned())
        return strayBytesError(QStringLiteral("the values cannot be trusted."));
    const QList<Difference> found = differences(table, wanted, allRows(table));
    for (const Difference &d : found)
        out.line(QStringLiteral("%1 %2 %3").arg(d.cv).arg(d.wanted).arg(d.has.value_or(-1)));
    // Each difference is printed as "cv wanted has", and any difference makes the status
    // WrongAnswer.
    return found.isEmpty() ? Success : WrongAnswer;
}

} // namespace

int writeTable(Bench &bench, bool verify, WriteLog *log)
{
    const CvTable &table = bench.table();
    Engine &engine = bench.engine();
    TerminalDesktop &desktop = bench.desktop();
    // This is the same snapshot as in diffTable: a verify read overwrites the table's values.
    const QStringList wanted = table.values();
    const QList<int> order = engine.writeAllOrder();
    // Logged only as frames go out, once the engine has checked every row.
    QList<std::pair<int, int>> pairs;
    for (int r : order)
        pairs.append({cvOf(table, r), valueNumber(wanted[r]).value_or(-1)});
    // The logger lives in an optional so that it can be destroyed at a chosen point, right after
    // the sent count is known and before any read-back.
    std::optional<LoggedSending> logging(std::in_place, log, desktop, bench.interfaceName(), pairs);
    const Outcome written = engine.writeAllRows();
    // The frames that went out whole: the interface has them, and so may the decoder.
    const QList<int> sent = written == Outcome::Refused ? QList<int>() : order.mid(0, engine.answer().framesSent());
    logging->sent(sent.size());
    bool logFailed = logging->failed();
    logging.reset();
    // A refused write sent nothing and ends through exitFor, so it gets no part-way message.
    if (sent.size() < order.size() && written != Outcome::Refused)
        tell(QStringLiteral("the write stopped part-way. Written, from the last row up: %1. Not written: %2.")
                 .arg(sent.isEmpty() ? QStringLiteral("none") : QStringLiteral("CV ") + cvList(cvsOfRows(table, sent)),
                      QStringLiteral("CV ") + cvList(cvsOfRows(table, order.mid(sent.size())))));
    int status = exitFor(written);
    if (written == Outcome::Done && verify) {
        // The engine's words on a read stopped part-way speak of CVs not
        // sent; here every CV was written, and only its check was stopped.
        desktop.holding = true;
        const Outcome read = engine.readAllRows();
        desktop.holding = false;
        const QString cancelled = englishTexts().msgTransmissionCancelled;
        const QString cancelledLate = englishTexts().msgCancelledAfterSending;
        // Only the two cancellation messages are dropped; every other held message is told.
        for (const QString &m : std::exchange(desktop.held, {})) {
            if (m != cancelled && m != cancelledLate)
                tell(m);
        }
        // The read-back's outcome replaces the write's.
        status = exitFor(read);
        if (read == Outcome::Cancelled)
            tell(QStringLiteral("all %1 CVs were written; the read-back was stopped, so they were not checked.")
                     .arg(order.size()));
        // Differences are judged only when the read-back ended Done without stray bytes.
        if (read == Outcome::Done && bench.misaligned()) {
            status = strayBytesError(QStringLiteral("the values read back cannot be trusted."));
        } else if (read == Outcome::Done) {
            const QList<Difference> found = differences(table, wanted, order);
            for (const Difference &d : found)
                tellNotTaken(d.cv, d.wanted, d.has.value_or(-1));
            status = found.isEmpty() ? Success : WrongAnswer;
            // The values read back are collected in write order; nullopt stands for a cell that is
            // not a number.
            QList<std::optional<int>> readBack;
            for (int r : order)
                readBack << valueNumber(table.value(r));
            if (log && !logFailed)
                logFailed = !log->addReadBack(readBack);
        }
    }
    // A failed log turns a success into UsageOrFile but never hides a status that already failed.
    return logFailed && status == Success ? UsageOrFile : status;
}

namespace {
int runWithTable(const Options &o, Out &out, const EndingSignals &ending);
} // namespace

int runCommand(const Options &o, Out &out, const EndingSignals &ending)
{
    const int status = runWithTable(o, out, ending);
    // A reader waiting on a FIFO that read was to write gets its end when
    // nothing came of it: otherwise it would wait for ever.
    if (o.command == Command::Read && status != Success && !o.out.isEmpty() && o.out != QLatin1String("-"))
        TextFile::endFifoReader(o.out);
    return status;
}

namespace {

int runWithTable(const Options &o, Out &out, const EndingSignals &ending)
{
    const Texts &edition = o.german ? germanTexts() : englishTexts();
    if (o.command == Command::Ports)
        return listPorts(edition, out);
    // A curve dry run sends nothing, so it runs before any Bench exists.
    if (o.command == Command::Curve && o.dryRun)
        return curveDryRun(o, out);

    Bench bench(o, edition, ending);
    std::optional<QByteArray> bytes;
    const QString file = o.file();
    if (!file.isEmpty()) {
        bytes = readLocoBytes(file, ending);
        // A signal during the file read ends with that signal's status.
        if (EndingSignals::received() != 0)
            return exitFor(Outcome::Cancelled);
        if (!bytes)
            return UsageOrFile;
        // read takes its rows from the file but not their values, which come from the decoder.
        const bool withValues = o.command != Command::Read;
        if (!loadTable(bench, *bytes, file, withValues))
            return UsageOrFile;
    }
    // The note is given before a dry run, so the dry run's list follows it.
    if (o.command == Command::Write || o.command == Command::Batch)
        noteLeftOut(bench.table(), out);
    if (o.dryRun)
        return dryRun(bench, out);

    // Where the results go is checked before anything is sent.
    if (!o.out.isEmpty() && o.out != QLatin1String("-")) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(o.out).absolutePath());
        // The output target is checked before the log and the port are opened, so a bad target
        // sends nothing.
        switch (saveTarget(bench.desktop(), o.out)) {
        case SaveTarget::Fine: break;
        case SaveTarget::Folder: tell(QStringLiteral("%1 is a folder.").arg(o.out)); return UsageOrFile;
        case SaveTarget::NoFolder: tell(QStringLiteral("the folder %1 does not exist.").arg(folder)); return UsageOrFile;
        case SaveTarget::FolderNotWritable:
            tell(QStringLiteral("%1 cannot be written: this user may not write in the folder %2.").arg(o.out, folder));
            return UsageOrFile;
        }
    }
    WriteLog log;
    if (!o.log.isEmpty() && !log.open(o.log))
        return UsageOrFile;
    // exitFor turns PortGone into the signal's status when a signal has come.
    if (EndingSignals::received() != 0 || !bench.open())
        return exitFor(Outcome::PortGone);

    switch (o.command) {
    case Command::Get: return getCvs(bench, o, out);
    case Command::Set: return setCv(bench, o.cvs[0], o.value, o.verify);
    case Command::Read: return readTable(bench, o, out);
    case Command::Write: return writeTable(bench, o.verify, log.isOpen() ? &log : nullptr);
    case Command::Diff: return diffTable(bench, out);
    case Command::Batch: return batch(bench, *bytes, o, log.isOpen() ? &log : nullptr, out, ending);
    // An address of 0 shows the current address; any other value sets that address.
    case Command::Address: return o.address == 0 ? showAddress(bench, o.json, out)
                                                 : setAddress(bench, o.address, o.longAddress, o.verify);
    case Command::Curve: return o.curveShape == CurveShape::None && !o.useTable
                                    ? showCurve(bench, o, out)
                                    : writeCurve(bench, o, log.isOpen() ? &log : nullptr);
    // Ports has already returned above, so this case only ends in UsageOrFile.
    case Command::Ports: break;
    }
    return UsageOrFile;
}

} // namespace
