#include "table/locofile.h"

#include "core/context.h"
#include "core/valuemarks.h"
#include "core/operation.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/textfile.h"
#include "editions/texts.h"
#include "table/cvtable.h"
#include "table/grid.h"
#include "core/view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace LocoFile {

namespace {

const QString crlf = QStringLiteral("\r\n");
const QChar quote = QLatin1Char('"');
const QChar comma = QLatin1Char(',');
const QChar tab = QLatin1Char('\t');

// The character at i, both halves of a surrogate pair.
QString characterAt(const QString &text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return text.mid(i, 2);
    return text.mid(i, 1);
}

} // namespace

Line splitLine(const QString &line)
{
    qsizetype k[4];
    int found = 0;
    for (qsizetype i = 0; i < line.size() && found < 4; ++i) {
        if (line[i] == comma)
            k[found++] = i;
    }
    auto between = [&](int from, int to) -> std::optional<QString> {
        if (from >= found)
            return std::nullopt;
        const qsizetype start = k[from] + 1;
        const qsizetype end = to < found ? k[to] : line.size();
        return line.mid(start, end - start);
    };
    Line l;
    l.cv = found > 0 ? line.left(k[0]) : line;
    l.value = between(0, 1);
    l.range = between(1, 2);
    if (found > 2)
        l.description = line.mid(k[2] + 1);
    if (found > 3)
        l.lokName = line.mid(k[3] + 1);
    return l;
}

Content parse(const QByteArray &bytes)
{
    const QList<QByteArray> lines = TextFile::splitLines(bytes);
    Content c;
    c.lineCount = lines.size();
    // The last line is the closing line and never a row; a longer file keeps
    // its first 1024 CV rows.
    c.zeilenzahl = int(qMin<qsizetype>(c.lineCount, MaxLines) - 1);
    c.linesLeftOut = qMax<qsizetype>(0, c.lineCount - MaxLines);
    c.rows.reserve(qMax(0, c.zeilenzahl));
    for (int i = 0; i < c.zeilenzahl; ++i)
        c.rows.append(splitLine(TextFile::fromCp1252(lines[i])));
    if (c.lineCount > 0 && c.linesLeftOut == 0) {
        const QString last = TextFile::fromCp1252(lines.last());
        const QString bare = last.trimmed();
        if (!bare.isEmpty() && bare != QString(quote))
            c.droppedLine = last;
    }
    return c;
}

// Fuzzing learns nothing from a walk over every slot that is the same for
// every file, and tracing its 4 x 1024 comparisons cost more than the rest of
// a load.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
void clearTable(ProgramState &state, const Texts &texts)
{
    state.CVNummer[0] = texts.headerCV;
    state.CVWert[0] = texts.headerValue;
    state.CVBereich[0] = texts.headerRange;
    state.CVBeschreibung[0] = texts.headerDescription;
    // Most slots hold the blank cell itself already: every load clears all
    // 4 x 1024 of them, and a copy costs more than a look.
    const QString &blank = blankCell();
    for (QStringList *column : {&state.CVNummer, &state.CVWert, &state.CVBereich, &state.CVBeschreibung}) {
        for (auto cell = column->begin() + 1, end = column->end(); cell != end; ++cell) {
            if (cell->constData() != blank.constData())
                *cell = blank;
        }
    }
    state.LokName = texts.defaultLocoName;
}

void fillTable(ProgramState &state, const Texts &texts, const Content &content)
{
    state.Zeilenzahl = content.zeilenzahl;
    for (int i = 0; i < content.zeilenzahl && i < content.rows.size(); ++i) {
        const Line &l = content.rows[i];
        state.CVNummer[i] = l.cv;
        if (i == 0) {
            // The value and description headers stay the edition's labels.
            state.CVBereich[0] = l.range.value_or(texts.headerRange);
            state.LokName = l.lokName.value_or(QString());
        } else {
            state.CVWert[i] = l.value.value_or(QString());
            state.CVBereich[i] = l.range.value_or(QString());
            state.CVBeschreibung[i] = l.description.value_or(QString());
        }
    }
}

// Appends the fields with sep between them and CR LF after them: one text
// grows, no text per field is made.
void appendLine(QString &text, std::initializer_list<const QString *> fields, QChar sep)
{
    bool first = true;
    for (const QString *field : fields) {
        if (!std::exchange(first, false))
            text += sep;
        text += *field;
    }
    text += crlf;
}

QString saveText(const ProgramState &state)
{
    static const QString cv = QStringLiteral("CV");
    QString text;
    text += quote;
    if (state.LokName.isEmpty())
        appendLine(text, {&cv, &state.CVWert[0], &state.CVBereich[0], &state.CVBeschreibung[0]}, comma);
    else
        appendLine(text, {&cv, &state.CVWert[0], &state.CVBereich[0], &state.CVBeschreibung[0], &state.LokName},
                   comma);
    const int last = state.cvRowCount();
    for (int r = 1; r <= last; ++r)
        appendLine(text, {&state.CVNummer[r], &state.CVWert[r], &state.CVBereich[r], &state.CVBeschreibung[r]}, comma);
    text += quote;
    text += crlf;
    return text;
}

QString unstorableCharacter(const ProgramState &state)
{
    QList<const QString *> fields = {&state.CVWert[0], &state.CVBereich[0], &state.CVBeschreibung[0],
                                     &state.LokName};
    const int last = state.cvRowCount();
    for (int r = 1; r <= last; ++r)
        fields << &state.CVNummer[r] << &state.CVWert[r] << &state.CVBereich[r] << &state.CVBeschreibung[r];
    for (const QString *field : fields) {
        qsizetype bad = TextFile::firstUnencodable(*field);
        for (qsizetype i = 0; i < field->size() && (bad < 0 || i < bad); ++i) {
            // A CR ends a line wherever it stands; a lone LF ends none in a
            // file with CR LF line ends, which is what saving writes.
            if (field->at(i) == QLatin1Char('\r')) {
                bad = i;
                break;
            }
        }
        if (bad >= 0)
            return characterAt(*field, bad);
    }
    return {};
}

QString printText(const ProgramState &state)
{
    QString text = state.LokName + crlf + crlf;
    const int last = state.cvRowCount();
    for (int r = 0; r <= last; ++r)
        appendLine(text, {&state.CVNummer[r], &state.CVWert[r], &state.CVBereich[r], &state.CVBeschreibung[r]}, tab);
    return text;
}

} // namespace LocoFile

namespace {

// Larger files are no loco files; reading them whole would only eat memory.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

std::optional<QByteArray> readWholeFile(const QString &path)
{
    // Folders, devices and pipes are refused before they can block or never end.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxFileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileSize)
        return std::nullopt;
    return bytes;
}

void clearGrid(Grid &grid, const Texts &t)
{
    // Rows the grid does not have are skipped by setCell.
    const QString labels[] = {t.headerCV, t.headerValue, t.headerRange, t.headerDescription};
    for (int col = 0; col < Grid::Columns; ++col) {
        grid.setCell(0, col, labels[col], false);
        for (int r = 1; r <= ProgramState::MaxCvRows; ++r)
            grid.setCell(r, col, blankCell(), col < 3);
    }
}

void showTable(Grid &grid, const Texts &t, const ProgramState &s, const QString &headerValue)
{
    const int n = qMin(s.Zeilenzahl, ProgramState::Slots);
    for (int i = 0; i < n; ++i) {
        // The header gets the labels back before each row, so only a file
        // without CV rows leaves its own header fields on show.
        grid.setCell(0, 0, t.headerCV, false);
        grid.setCell(i, 0, s.CVNummer[i], true);
        grid.setCell(0, 1, t.headerValue, false);
        grid.setCell(i, 1, i == 0 ? headerValue : s.CVWert[i], true);
        grid.setCell(0, 2, t.headerRange, false);
        grid.setCell(i, 2, s.CVBereich[i], true);
        grid.setCell(0, 3, t.headerDescription, false);
        grid.setCell(i, 3, s.CVBeschreibung[i], false);
        if (i == 0)
            grid.setRows(n);
    }
    if (n > 0)
        grid.setScrollBars(2);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A line as a message quotes it: a file of one endless line must not make
// the box wider than the screen.
QString shortened(const QString &line)
{
    constexpr int MaxQuoted = 60;
    if (line.size() <= MaxQuoted)
        return line;
    qsizetype cut = MaxQuoted;
    if (line[cut - 1].isHighSurrogate())
        --cut;
    return line.left(cut) + QChar(0x2026);
}

// The folder takes no new file, so the file cannot be replaced whole, but it
// may be rewritten. A complete copy of the new content goes to this user's
// own folder first: if the rewrite fails part-way, nothing is lost.
bool saveInPlace(Context &ctx, const QString &name, const QByteArray &bytes)
{
    const Texts &t = ctx.texts;
    const QString folder = Folders::userProgramFolder(ctx.desktop.userConfigFolder(), t.programName)
                           + QStringLiteral("/copies");
    const QString copy = QDir(folder).filePath(QFileInfo(name).fileName());
    QString reason = QDir().mkpath(folder) ? QString() : QStringLiteral("%1 cannot be made").arg(nativePath(folder));
    if (reason.isEmpty()) {
        QSaveFile copyFile(copy);
        reason = TextFile::writeAtomically(copyFile, bytes);
    }
    if (!reason.isEmpty()) {
        // The file itself is untouched.
        ctx.desktop.message(t.msgSaveFailed.arg(nativePath(name), reason), QString());
        return false;
    }
    bool touched = false;
    reason = TextFile::writeInPlace(name, bytes, &touched);
    if (!reason.isEmpty() && !touched) {
        // Not even opened: the file is as it was, and the copy not needed.
        QFile::remove(copy);
        ctx.desktop.message(t.msgSaveFailed.arg(nativePath(name), reason), QString());
        return false;
    }
    if (!reason.isEmpty()) {
        ctx.desktop.message(t.msgSaveFailedCopyKept.arg(nativePath(name), reason, nativePath(copy)), QString());
        return false;
    }
    QFile::remove(copy);
    return true;
}

} // namespace

bool LokDateiLaden(Context &ctx)
{
    const Operation op(ctx);
    return op.ok() && loadLocoFile(ctx);
}

bool loadLocoFile(Context &ctx)
{
    // Cancel must not cost the table: it may hold the values of a long read all.
    const std::optional<QString> name = ctx.desktop.openFileName(ctx.texts.openFilter);
    if (!name || name->isEmpty())
        return false;
    loadLocoFileFrom(ctx, *name);
    return true;
}

bool loadLocoFileFrom(Context &ctx, const QString &path)
{
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;

    // An answer still owed belongs to the old table: it must not reach the new one.
    s.abandonAnswer();
    LocoFile::clearTable(s, t);
    clearGrid(ctx.grid, t);
    s.Zeilenzahl = 0;

    LocoFile::Content content; // nothing read: N = -1
    QStringList messages;
    ctx.view.setFileName(path);
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (bytes)
        content = LocoFile::parse(*bytes);
    else
        messages << t.msgFileUnreadable.arg(nativePath(path));

    LocoFile::fillTable(s, t, content);
    const QString headerValue =
        content.rows.isEmpty() ? t.headerValue : content.rows[0].value.value_or(t.headerValue);
    showTable(ctx.grid, t, s, headerValue);
    resetValueMarks(ctx);
    ctx.view.setLokName(s.LokName);

    if (content.linesLeftOut > 0)
        messages << t.msgFileTooLong.arg(QString::number(ProgramState::MaxCvRows),
                                         QString::number(content.linesLeftOut));
    if (content.droppedLine)
        messages << t.msgLastLineDropped.arg(shortened(*content.droppedLine));
    for (const QString &m : messages)
        ctx.desktop.message(m, QString());
    return bytes.has_value();
}

void saveTable(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return;
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;

    const std::optional<QString> name = ctx.desktop.saveFileName(t.saveFilter);
    if (!name || name->isEmpty())
        return;

    // A header CV text taken from a loaded file is "CV" again from now on.
    s.CVNummer[0] = QStringLiteral("CV");
    const QString bad = LocoFile::unstorableCharacter(s);
    if (!bad.isEmpty()) {
        // Writing '?' instead would lose the text without telling anyone, and
        // a line break inside a field would shift every row after it.
        const bool lineBreak = bad == QLatin1String("\r");
        ctx.desktop.message(t.msgUnencodable.arg(lineBreak ? t.lineBreak : bad), QString());
        return;
    }
    const QByteArray bytes = TextFile::toCp1252(LocoFile::saveText(s));
    const QFileInfo target(*name);
    if (ctx.desktop.canWriteFolder(target.absolutePath()) || !target.isFile()) {
        QSaveFile file(*name);
        const QString reason = TextFile::writeAtomically(file, bytes);
        if (!reason.isEmpty()) {
            ctx.desktop.message(t.msgSaveFailed.arg(nativePath(*name), reason), QString());
            return;
        }
    } else if (!saveInPlace(ctx, *name, bytes)) {
        return;
    }
    valueMarksSaved(ctx);
}

void printTable(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return;
    const QString text = LocoFile::printText(ctx.state);
    const std::optional<Desktop::PrintSettings> settings = ctx.desktop.showPrinter();
    if (!settings)
        return;
    for (int k = 1; k <= settings->copies; ++k) {
        const QString reason = ctx.desktop.printDocument(text, *settings);
        if (!reason.isEmpty()) {
            // One box for a failing printer, not one per copy.
            ctx.desktop.message(ctx.texts.msgPrintFailed.arg(reason), QString());
            return;
        }
    }
}
