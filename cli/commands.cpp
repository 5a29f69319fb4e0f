#include "cli/commands.h"

#include "cli/address.h"
#include "cli/batch.h"
#include "cli/bench.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/writelog.h"
#include "core/cvmeaning.h"
#include "core/numbers.h"
#include "cvops/wholetable.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "engine/saving.h"
#include "link/portfile.h"
#include "link/portpaths.h"
#include "platform/signals.h"
#include "table/cvtable.h"
#include "table/locofile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

int strayBytesError(const QString &consequence)
{
    tell(QStringLiteral("the interface sent more bytes than the answer has; ") + consequence);
    return WrongAnswer;
}

void tellNotTaken(int cv, int wanted, int has)
{
    tell(QStringLiteral("CV %1 did not take the value %2: the decoder holds %3.").arg(cv).arg(wanted).arg(has));
}

namespace {

int listPorts(const Texts &edition, Out &out)
{
    TerminalDesktop desktop(nullptr, out.quiet());
    const QString folder = portFolder(edition, desktop);
    for (const PortPaths::Listed &p : PortPaths::listed(folder)) {
        const bool link = !p.device.isEmpty() && p.device != p.entry;
        out.line(QStringLiteral("COM %1\t%2").arg(p.number).arg(link ? p.entry + QStringLiteral(" -> ") + p.device
                                                                      : p.entry));
    }
    QFile portFile(QDir(folder).filePath(QStringLiteral("Com.TXT")));
    QString remembered = QStringLiteral("it has no Com.TXT");
    if (portFile.open(QIODevice::ReadOnly)) {
        const RememberedPort port = parsePortFile(portFile.read(64 * 1024));
        remembered = port.count == 0 ? QStringLiteral("its Com.TXT remembers no port")
                                     : QStringLiteral("its Com.TXT remembers COM %1").arg(port.port);
    }
    out.note(QStringLiteral("the port folder is %1; %2.").arg(LocoFile::nativePath(folder), remembered));
    return Success;
}

QString shownName(const QString &file)
{
    return file == QLatin1String("-") ? QStringLiteral("standard input") : file;
}

std::optional<QByteArray> readLocoBytes(const QString &file, const EndingSignals &ending)
{
    if (file == QLatin1String("-"))
        return readAllInput(ending, LocoFile::MaxFileSize);
    return LocoFile::readFile(file);
}

// A file the window would load with a message is not one to program a
// decoder from unattended, and one without CV rows has nothing to send.
bool loadTable(Bench &bench, const QByteArray &bytes, const QString &file, bool withValues)
{
    Engine &engine = bench.engine();
    const int before = bench.messages();
    if (!engine.loadLocoText(bytes, file) || bench.messages() != before
        || !tableRowsValid(engine.table(), engine.desktop(), engine.texts(), withValues))
        return false;
    if (bench.table().cvRowCount() == 0) {
        tell(QStringLiteral("%1 holds no CV rows; nothing was sent.").arg(shownName(file)));
        return false;
    }
    return true;
}

int cvOf(const CvTable &table, int row)
{
    return cvNumber(table.cv(row)).value_or(-1);
}

// CVs in the order given, runs of neighbours shortened: "400-397, 29, 1-3".
QString cvList(const QList<int> &cvs)
{
    QStringList parts;
    for (qsizetype i = 0; i < cvs.size();) {
        qsizetype j = i + 1;
        const int step = j < cvs.size() && qAbs(cvs[j] - cvs[i]) == 1 ? cvs[j] - cvs[i] : 0;
        while (step != 0 && j < cvs.size() && cvs[j] - cvs[j - 1] == step)
            ++j;
        parts << (j - i > 1 ? QStringLiteral("%1-%2").arg(cvs[i]).arg(cvs[j - 1]) : QString::number(cvs[i]));
        i = j;
    }
    return parts.join(QStringLiteral(", "));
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
        if (leftOutOfWriteAll(cv) && !left.contains(cv))
            left << cv;
    }
    std::sort(left.begin(), left.end());
    if (left.isEmpty())
        return;
    QStringList names;
    for (int cv : left)
        names << QStringLiteral("CV %1").arg(cv);
    out.note(QStringLiteral("%1 %2 left out: CV 7 and 8 are read-only, and many decoders take a write to CV 8 "
                            "as a reset to factory settings. Use set to write them on purpose.")
                 .arg(names.join(QStringLiteral(" and ")), left.size() > 1 ? QStringLiteral("are")
                                                                           : QStringLiteral("is")));
}

// The CVs and values write would send, in its order; the note on CV 7 and 8 is said already.
int dryRun(Bench &bench, Out &out)
{
    const CvTable &table = bench.table();
    for (int r : writeAllOrder(table))
        out.line(QStringLiteral("%1 %2").arg(cvOf(table, r)).arg(*valueNumber(table.value(r))));
    return Success;
}

// What each value means, in the order of values; CV 17 and 18 asked
// together mean the long address, with CV 29's value when it was asked too.
QStringList meanings(const Texts &texts, const QList<std::pair<int, int>> &values)
{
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
    QList<std::pair<int, int>> values;
    for (int cv : o.cvs) {
        int value = -1;
        const Outcome outcome = bench.readCv(cv, value);
        if (outcome != Outcome::Done)
            return exitFor(outcome);
        values.append({cv, value});
    }
    if (bench.misaligned())
        return strayBytesError(values.size() > 1 ? QStringLiteral("the values cannot be trusted.")
                                                 : QStringLiteral("the value cannot be trusted."));
    const QStringList meaning = o.explain ? meanings(bench.engine().texts(), values) : QStringList();
    if (o.json) {
        QJsonObject object;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const auto &[cv, value] = values[i];
            if (!o.explain) {
                object.insert(QString::number(cv), value);
                continue;
            }
            QJsonObject explained{{QStringLiteral("value"), value}};
            if (!meaning[i].isEmpty())
                explained.insert(QStringLiteral("meaning"), meaning[i]);
            object.insert(QString::number(cv), explained);
        }
        out.data(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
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
    Outcome o = bench.writeCv(cv, value);
    if (o != Outcome::Done || !verify)
        return exitFor(o);
    int has = -1;
    o = bench.readCv(cv, has);
    if (o != Outcome::Done)
        return exitFor(o);
    if (has != value) {
        tellNotTaken(cv, value, has);
        return WrongAnswer;
    }
    return Success;
}

QByteArray tableJson(const CvTable &table)
{
    QJsonArray rows;
    for (int r = 1; r <= table.cvRowCount(); ++r) {
        QJsonObject row;
        row.insert(QStringLiteral("cv"), cvOf(table, r));
        row.insert(QStringLiteral("value"), valueNumber(table.value(r)).value_or(-1));
        row.insert(QStringLiteral("range"), table.range(r));
        row.insert(QStringLiteral("description"), table.description(r));
        rows.append(row);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact) + '\n';
}

int readTable(Bench &bench, const Options &o, Out &out)
{
    const CvTable &table = bench.table();
    const Outcome outcome = bench.engine().readAllRows();
    if (outcome != Outcome::Done)
        return exitFor(outcome);
    if (bench.misaligned())
        return strayBytesError(QStringLiteral("the values cannot be trusted. Nothing was written."));
    if (o.json) {
        out.data(tableJson(table));
        return Success;
    }
    if (o.out.isEmpty() || o.out == QLatin1String("-")) {
        if (!LocoFile::unstorableCharacter(table).isEmpty()) {
            tell(QStringLiteral("the table holds a character a loco file cannot hold."));
            return UsageOrFile;
        }
        out.locoText(LocoFile::saveText(table));
        return Success;
    }
    // Saved as the window saves, with the window's messages on standard error.
    return bench.engine().saveTableTo(o.out) ? Success : UsageOrFile;
}

// A row whose value the decoder does not hold.
struct Difference
{
    int cv = -1;
    int wanted = -1;
    std::optional<int> has;
};

// The rows among `rows` whose value the table holds now (read from the
// decoder) differs from `wanted` (the file's).
QList<Difference> differences(const CvTable &table, const QStringList &wanted, const QList<int> &rows)
{
    QList<Difference> found;
    for (int r : rows) {
        const std::optional<int> want = valueNumber(wanted[r]);
        const std::optional<int> has = valueNumber(table.value(r));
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
    const QStringList wanted = table.values();
    const Outcome outcome = bench.engine().readAllRows();
    if (outcome != Outcome::Done)
        return exitFor(outcome);
    if (bench.misaligned())
        return strayBytesError(QStringLiteral("the values cannot be trusted."));
    const QList<Difference> found = differences(table, wanted, allRows(table));
    for (const Difference &d : found)
        out.line(QStringLiteral("%1 %2 %3").arg(d.cv).arg(d.wanted).arg(d.has.value_or(-1)));
    return found.isEmpty() ? Success : WrongAnswer;
}

} // namespace

int writeTable(Bench &bench, bool verify, WriteLog *log)
{
    CvTable &table = bench.table();
    Engine &engine = bench.engine();
    const QStringList wanted = table.values();
    const Outcome written = engine.writeAllRows();
    // The frames that went out whole: the interface has them, and so may the decoder.
    const QList<int> order = writeAllOrder(table);
    const QList<int> sent = written == Outcome::Refused ? QList<int>() : order.mid(0, engine.answer().framesSent());
    if (sent.size() < order.size() && written != Outcome::Refused)
        tell(QStringLiteral("the write stopped part-way. Written, from the last row up: %1. Not written: %2.")
                 .arg(sent.isEmpty() ? QStringLiteral("none") : QStringLiteral("CV ") + cvList(cvsOfRows(table, sent)),
                      QStringLiteral("CV ") + cvList(cvsOfRows(table, order.mid(sent.size())))));
    int status = exitFor(written);
    bool readBack = false;
    if (written == Outcome::Done && verify) {
        const Outcome read = engine.readAllRows();
        status = exitFor(read);
        if (read == Outcome::Done && bench.misaligned()) {
            status = strayBytesError(QStringLiteral("the values read back cannot be trusted."));
        } else if (read == Outcome::Done) {
            readBack = true;
            const QList<Difference> found = differences(table, wanted, order);
            for (const Difference &d : found)
                tellNotTaken(d.cv, d.wanted, d.has.value_or(-1));
            status = found.isEmpty() ? Success : WrongAnswer;
        }
    }
    if (!log)
        return status;
    for (int r : sent) {
        const std::optional<int> has = readBack ? valueNumber(table.value(r)) : std::nullopt;
        if (!log->add(bench.interfaceName(), cvOf(table, r), *valueNumber(wanted[r]), has))
            return status == Success ? UsageOrFile : status;
    }
    return status;
}

int runCommand(const Options &o, Out &out, const EndingSignals &ending)
{
    const Texts &edition = o.german ? germanTexts() : englishTexts();
    if (o.command == Command::Ports)
        return listPorts(edition, out);

    Bench bench(o, edition, ending);
    std::optional<QByteArray> bytes;
    const QString file = o.file();
    if (!file.isEmpty()) {
        bytes = readLocoBytes(file, ending);
        if (EndingSignals::received() != 0)
            return exitFor(Outcome::Cancelled);
        if (!bytes) {
            tell(QStringLiteral("the file %1 could not be read.").arg(shownName(file)));
            return UsageOrFile;
        }
        const bool withValues = o.command != Command::Read;
        if (!loadTable(bench, *bytes, file, withValues))
            return UsageOrFile;
    }
    if (o.command == Command::Write || o.command == Command::Batch)
        noteLeftOut(bench.table(), out);
    if (o.dryRun)
        return dryRun(bench, out);

    // Where the results go is checked before anything is sent.
    if (!o.out.isEmpty() && o.out != QLatin1String("-")) {
        const QString folder = LocoFile::nativePath(QFileInfo(o.out).absolutePath());
        switch (saveTarget(bench.engine().desktop(), o.out)) {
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
    if (EndingSignals::received() != 0 || !bench.open())
        return exitFor(Outcome::PortGone);

    switch (o.command) {
    case Command::Get: return getCvs(bench, o, out);
    case Command::Set: return setCv(bench, o.cvs[0], o.value, o.verify);
    case Command::Read: return readTable(bench, o, out);
    case Command::Write: return writeTable(bench, o.verify, log.isOpen() ? &log : nullptr);
    case Command::Diff: return diffTable(bench, out);
    case Command::Batch: return batch(bench, *bytes, o, log.isOpen() ? &log : nullptr, out, ending);
    case Command::Address: return o.address == 0 ? showAddress(bench, o.json, out)
                                                 : setAddress(bench, o.address, o.longAddress, o.verify);
    case Command::Ports: break;
    }
    return UsageOrFile;
}
