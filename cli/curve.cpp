/*
 * Reads, shows and writes a decoder's speed curve through the bench's engine. readCurve fetches
 * every CV the curve depends on in one transmission and puts them into a Curve. It gives none,
 * with an exit status, when the answer is not done, carries stray bytes or leaves a CV without a
 * value. showCurve prints that Curve as one JSON object, or as step lines with a terminal plot.
 * writeCurve writes only the speed steps that differ through writeInOne, then CV 29 alone and
 * last; curveDryRun prints what would go out without reading anything.
 */
#include "cli/curve.h"

#include "cli/bench.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/writelog.h"
#include "core/speedcurve.h"
#include "editions/texts.h"
#include "engine/engine.h"

#include <QJsonArray>
#include <QMap>

#include <optional>
#include <utility>

using namespace SpeedCurve;

namespace {

// What the curve's one transmission brought.
struct Curve
{
    // Each field holds the value of the CV readCurve assigns to it; table holds speed step s at
    // index s - 1.
    int cv2 = 0, cv5 = 0, cv6 = 0, cv29 = 0, cv66 = 0, cv95 = 0;
    Table table{};
};

// Everything the curve depends on, in one transmission; none, with the
// exit status in status, when the answer does not prove every value.
std::optional<Curve> readCurve(Bench &bench, const QString &consequence, int &status)
{
    // All the CVs of readList() go in one transmission, so every value comes from the same answer.
    const CvsResult read = bench.engine().readCvs(readList());
    // Any outcome but Done ends the read, with exitFor turning the outcome into the exit status.
    if (read.outcome != Outcome::Done) {
        status = exitFor(read.outcome);
        return std::nullopt;
    }
    // Surplus bytes mean the rows cannot be matched to the CVs, so no value is used.
    if (read.surplus) {
        status = strayBytesError(consequence);
        return std::nullopt;
    }
    QMap<int, int> values;
    // One CV without a value fails the whole read with WrongAnswer: a curve is never built from
    // part of an answer.
    for (const CvValue &v : read.cvs) {
        if (!v.value) {
            tell(QStringLiteral("the answer gave CV %1 no value; %2").arg(v.cv).arg(consequence));
            status = WrongAnswer;
            return std::nullopt;
        }
        // A CV that comes twice keeps the value of its last row.
        values[v.cv] = *v.value;
    }
    Curve c;
    // QMap::value gives 0 for a CV the answer did not list.
    c.cv2 = values.value(StartCv);
    c.cv5 = values.value(TopCv);
    c.cv6 = values.value(MidCv);
    c.cv29 = values.value(ConfigCv);
    c.cv66 = values.value(ForwardTrimCv);
    c.cv95 = values.value(ReverseTrimCv);
    for (int step = 1; step <= Steps; ++step)
        c.table[size_t(step - 1)] = values.value(stepCv(step));
    return c;
}

// A person at a terminal sees both curves: the table as *, the three-point
// curve as o, two columns a speed step, ten bands of value.
QStringList plot(const Curve &c, const Texts &t)
{
    // The plot has ten rows, each a band of values from top to bottom.
    constexpr int Bands = 10;
    constexpr int Margin = 5; // "255 |"
    const Table threePoint = likeThreePoint(c.cv2, c.cv5, c.cv6);
    const bool tableInUse = usesTable(c.cv29);
    // Rounds value * 9 / 255 to the nearest band: 0 goes to band 0, 14 to 0, 15 to 1 (262 / 255),
    // 128 to 5 (1279 / 255), 255 to 9 (2422 / 255).
    const auto band = [](int value) { return (value * (Bands - 1) + 127) / 255; };
    // The first line is the value axis's caption in the edition's words.
    QStringList lines{t.axisValue};
    // Bands run from the top down, so the first row printed is that of the highest values.
    for (int b = Bands - 1; b >= 0; --b) {
        // Only the top and bottom rows carry a value label; every prefix is Margin characters
        // wide, so the marks line up.
        QString line = b == Bands - 1 ? QStringLiteral("255 |") : b == 0 ? QStringLiteral("  0 |") : QStringLiteral("    |");
        for (int i = 0; i < Steps; ++i) {
            const bool onTable = band(c.table[size_t(i)]) == b, onThreePoint = band(threePoint[size_t(i)]) == b;
            // Where both meet, the curve in use shows.
            const QChar mark = onTable && (tableInUse || !onThreePoint) ? u'*' : onThreePoint ? u'o' : u' ';
            // Each step takes two columns, a space and its mark.
            line += QLatin1Char(' ') + mark;
        }
        // Trailing blanks are cut, so a row without marks ends at its margin.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines << line;
    }
    // The axis has two dashes for each step, under the step's two columns.
    lines << QStringLiteral("    +") + QString(2 * Steps, u'-');
    // Each step's mark stands at Margin + 2 * step - 1.
    QString labels(Margin + 2 * Steps, u' ');
    // Step 1's mark stands at column Margin + 1, so its one-digit label goes there.
    labels.replace(Margin + 1, 1, QStringLiteral("1"));
    // Step 14's mark stands at Margin + 27; the two-digit label starts one column earlier, so that
    // it ends under the mark.
    labels.replace(Margin + 2 * 14 - 2, 2, QStringLiteral("14"));
    // The last step's number also ends under its mark, at Margin + 2 * Steps - 1, the last column
    // of labels.
    labels.replace(Margin + 2 * Steps - 2, 2, QString::number(Steps));
    lines << labels + QStringLiteral("  ") + t.axisSpeedSteps;
    lines << QStringLiteral("* %1   o %2").arg(t.legendTable, t.legendThreePoint);
    return lines;
}

// Only warns: the falling table is still written. Falling steps 5 and 9, for example, give "speed
// steps 5, 9".
void warnIfFalling(const Table &values)
{
    const QList<int> falling = fallingSteps(values);
    if (falling.isEmpty())
        return;
    QStringList steps;
    for (int s : falling)
        steps << QString::number(s);
    tell(QStringLiteral("warning: the values do not rise at speed step%1 %2; the decoder takes such a table as it is.")
             .arg(falling.size() > 1 ? QStringLiteral("s") : QString(), steps.join(QStringLiteral(", "))));
}

// Writes the pairs in one transmission, then with verify reads them back in
// one more and names each that did not take; logs each CV as its frame goes
// out. Nothing to write is done. Its exit status.
int writeInOne(Bench &bench, const QList<std::pair<int, int>> &pairs, bool verify, WriteLog *log)
{
    // An empty list returns Success without any transmission or log line.
    if (pairs.isEmpty())
        return Success;
    // cvs keeps the order of pairs, so read-back row i is compared with pairs[i].
    QList<CvWrite> writes;
    QList<int> cvs;
    for (const auto &[cv, value] : pairs) {
        writes << CvWrite{cv, value, {}, {}};
        cvs << cv;
    }
    // The logging sits in an optional so that reset() can end it once the count of frames sent is
    // known, before the read-back.
    std::optional<LoggedSending> logging(std::in_place, log, bench.desktop(), bench.interfaceName(), pairs);
    // The read-back is a transmission of its own, so that a stop part-way
    // says which CVs the write itself sent.
    const CvsResult written = bench.engine().writeCvs(writes, false, Engine::AfterAnswer::Return);
    // A refused write counts as nothing sent; otherwise the frames sent are capped at the number
    // of CVs. With 5 CVs and 3 frames sent, the first 3 are named written and the last 2 not.
    const qsizetype sent = written.outcome == Outcome::Refused ? 0 : qMin<qsizetype>(written.framesSent, cvs.size());
    logging->sent(sent);
    bool logFailed = logging->failed();
    logging.reset();
    // A refused write gets no part-way message.
    if (sent < cvs.size() && written.outcome != Outcome::Refused)
        tell(QStringLiteral("the write stopped part-way. Written: %1. Not written: %2.")
                 .arg(sent == 0 ? QStringLiteral("none") : QStringLiteral("CV ") + cvList(cvs.mid(0, sent)),
                      QStringLiteral("CV ") + cvList(cvs.mid(sent))));
    // The read-back runs only after a write that is Done and when verify asks for it; otherwise
    // the write's status stands.
    int status = exitFor(written.outcome);
    if (written.outcome == Outcome::Done && verify) {
        const CvsResult read = bench.engine().readCvs(cvs);
        status = exitFor(read.outcome);
        if (read.outcome == Outcome::Done && read.surplus) {
            status = strayBytesError(QStringLiteral("the values read back cannot be trusted."));
        } else if (read.outcome == Outcome::Done) {
            QList<std::optional<int>> readBack;
            for (qsizetype i = 0; i < pairs.size(); ++i) {
                // QList::value(i) gives a default CvValue when the answer has fewer rows than
                // pairs.
                const std::optional<int> has = read.cvs.value(i).value;
                readBack << has;
                // An empty optional differs from every int, so a CV without a read-back value
                // counts as not taken and is reported with -1.
                if (has != pairs[i].second) {
                    tellNotTaken(pairs[i].first, pairs[i].second, has.value_or(-1));
                    status = WrongAnswer;
                }
            }
            // The read-back goes to the log only when logging has not failed already.
            if (log && !logFailed)
                logFailed = !log->addReadBack(readBack);
        }
    }
    // A failed log turns Success into UsageOrFile; any other failure keeps its own status.
    return logFailed && status == Success ? UsageOrFile : status;
}

// Notes go to standard error, unless quiet.
void note(const Options &o, const QString &text)
{
    if (!o.quiet)
        tell(text);
}

// The dry-run line for CV 29, which is not read without a port.
QString bitLine(bool useTable)
{
    return QStringLiteral("29 bit 4 %1, other bits kept (CV 29 is not read without a port; it is written only when "
                          "bit 4 changes)")
        .arg(useTable ? QStringLiteral("set") : QStringLiteral("clear"));
}

} // namespace

int showCurve(Bench &bench, const Options &o, Out &out)
{
    int status = Success;
    // Any failure of the read is returned as it is, and nothing is printed to out.
    const std::optional<Curve> c = readCurve(bench, QStringLiteral("the values cannot be trusted."), status);
    if (!c)
        return status;
    const bool tableInUse = usesTable(c->cv29);
    // JSON is one object on one line, with in_use worked out from CV 29 and the 28 table values as
    // an array.
    if (o.json) {
        QJsonArray table;
        for (int v : c->table)
            table.append(v);
        JsonObject object;
        object.add(QStringLiteral("in_use"), tableInUse ? QStringLiteral("table") : QStringLiteral("three-point"))
            .add(QStringLiteral("cv29"), c->cv29)
            .add(QStringLiteral("cv2"), c->cv2)
            .add(QStringLiteral("cv5"), c->cv5)
            .add(QStringLiteral("cv6"), c->cv6)
            .add(QStringLiteral("cv66"), c->cv66)
            .add(QStringLiteral("cv95"), c->cv95)
            .add(QStringLiteral("table"), table);
        out.data(object.text() + '\n');
        return Success;
    }
    // The words speak the edition's language; the messages stay English.
    const Texts &t = o.german ? germanTexts() : englishTexts();
    out.line(tableInUse ? t.curveInUseTable : t.curveInUseThreePoint);
    // One line each step: step 1 prints "1", then stepCv(1), then table[0].
    for (int step = 1; step <= Steps; ++step)
        out.line(QStringLiteral("%1 %2 %3").arg(step).arg(stepCv(step)).arg(c->table[size_t(step - 1)]));
    // The plot is drawn only when Out reports a drawing terminal, so piped output holds only the
    // step lines.
    if (Out::isDrawingTerminal()) {
        for (const QString &line : plot(*c, t))
            out.line(line);
    }
    return Success;
}

int writeCurve(Bench &bench, const Options &o, WriteLog *log)
{
    int status = Success;
    // The curve is read before anything is written, so a failed read can honestly say that nothing
    // was written.
    const std::optional<Curve> c = readCurve(bench, QStringLiteral("the values cannot be trusted. Nothing was written."),
                                             status);
    if (!c)
        return status;
    if (o.curveShape != CurveShape::None) {
        // FromThreePoint derives the table from the CV 2, 5 and 6 just read; Given uses the values
        // parsed from the options.
        const Table wanted = o.curveShape == CurveShape::FromThreePoint ? likeThreePoint(c->cv2, c->cv5, c->cv6)
                                                                         : o.curveValues;
        warnIfFalling(wanted);
        // The table just read is copied into the form changedCvs compares against.
        KnownTable known;
        for (int i = 0; i < Steps; ++i)
            known[size_t(i)] = c->table[size_t(i)];
        const QList<std::pair<int, int>> changed = changedCvs(wanted, known);
        // With nothing changed, writeInOne returns Success at once, and the bit step below still
        // runs.
        if (changed.isEmpty())
            note(o, QStringLiteral("the decoder holds these %1 values already; no speed step was written.").arg(Steps));
        status = writeInOne(bench, changed, o.verify, log);
        // A table that did not go in whole is not switched to.
        if (status != Success)
            return status;
    }
    // Without --use-table or --use-three-point, CV 29 is left alone.
    if (!o.useTable)
        return Success;
    // withTable sets or clears bit 4 of the CV 29 read, so its other bits are kept.
    const int cv29 = withTable(c->cv29, *o.useTable);
    // An unchanged CV 29 is not written; the note names its value and the bit state.
    if (cv29 == c->cv29) {
        note(o, QStringLiteral("CV 29 (%1) has bit 4 %2 already; it was not written.")
                    .arg(c->cv29)
                    .arg(*o.useTable ? QStringLiteral("set") : QStringLiteral("clear")));
        return Success;
    }
    // Last, and alone: a write cut short leaves the decoder on the curve it had.
    return writeInOne(bench, {{ConfigCv, cv29}}, o.verify, log);
}

// FromThreePoint prints no step lines here; curveChoice rejects it together with --dry-run.
int curveDryRun(const Options &o, Out &out)
{
    if (o.curveShape == CurveShape::Given) {
        warnIfFalling(o.curveValues);
        for (int step = 1; step <= Steps; ++step)
            out.line(QStringLiteral("%1 %2").arg(stepCv(step)).arg(o.curveValues[size_t(step - 1)]));
    }
    if (o.useTable)
        out.line(bitLine(*o.useTable));
    return Success;
}
