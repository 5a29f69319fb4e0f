/*
 * Turns loco file bytes into a CvTable and a CvTable back into file and print text. Loading runs
 * readFile, then parse, which cuts the lines, decodes each from Windows-1252 and splits it with
 * splitLine, then fillTable, which hands the rows to CvTable::load. load and loadBytes also
 * collect the user messages in a fixed order: unreadable, too long, last line dropped. saveText
 * and printText write the table's header and CV rows back out. unstorableCharacter finds the first
 * character in saveText's fields that the file format cannot hold.
 */
#include "table/locofile.h"

#include "editions/texts.h"
#include "platform/textfile.h"
#include "table/cvtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    // A surrogate pair is returned whole, so a message shows the real character and not half of
    // it.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return text.mid(i, 2);
    return text.mid(i, 1);
}

} // namespace

Line splitLine(const QString &line)
{
    // k holds the positions of at most four commas; the scan stops at the fourth, so any later
    // comma stays inside the last field.
    qsizetype k[4];
    int found = 0;
    for (qsizetype i = 0; i < line.size() && found < 4; ++i) {
        if (line[i] == comma)
            k[found++] = i;
    }
    // A field runs from comma `from` to comma `to`, or to the line's end; it is absent when comma
    // `from` does not exist. For "1,3,,x" the commas are at 1, 3 and 4: cv "1", value "3", range
    // present but empty, description "x", lokName absent.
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
    // The description takes everything after the third comma, including a fourth comma and the
    // loco name behind it.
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
    // qMax keeps the reserve from getting a negative count when N is -1.
    c.rows.reserve(qMax(0, c.zeilenzahl));
    for (int i = 0; i < c.zeilenzahl; ++i)
        c.rows.append(splitLine(TextFile::fromCp1252(lines[i])));
    // When lines were left out, the real last line is among them and the too-long message already
    // covers it.
    if (c.lineCount > 0 && c.linesLeftOut == 0) {
        const QString last = TextFile::fromCp1252(lines.last());
        const QString bare = last.trimmed();
        // A closing line that is blank or a lone quote is the expected ending; saveText writes a
        // lone quote there.
        if (!bare.isEmpty() && bare != QString(quote))
            c.droppedLine = last;
    }
    return c;
}

void fillTable(CvTable &table, const Texts &texts, const Content &content)
{
    QList<CvTable::RowTexts> rows;
    rows.reserve(content.rows.size());
    for (const Line &l : content.rows)
        rows.append({l.cv, l.value.value_or(QString()), l.range.value_or(QString()),
                     l.description.value_or(QString())});
    // A header without a range field shows the edition's range label, not an empty cell.
    if (!rows.isEmpty() && !content.rows[0].range)
        rows[0].range = texts.headerRange;
    const std::optional<QString> lokName =
        content.rows.isEmpty() ? std::nullopt : std::optional<QString>(content.rows[0].lokName.value_or(QString()));
    const QString headerValue =
        content.rows.isEmpty() ? texts.headerValue : content.rows[0].value.value_or(texts.headerValue);
    table.load(content.zeilenzahl, rows, lokName, headerValue);
}

// Appends the fields with sep between them and CR LF after them: one text
// grows, no text per field is made.
void appendLine(QString &text, std::initializer_list<const QString *> fields, QChar sep)
{
    bool first = true;
    for (const QString *field : fields) {
        // std::exchange returns the old flag and clears it, so the separator goes before every
        // field but the first.
        if (!std::exchange(first, false))
            text += sep;
        text += *field;
    }
    text += crlf;
}

QString saveText(const CvTable &table)
{
    static const QString cv = QStringLiteral("CV");
    const QString &lokName = table.lokName();
    QString text;
    text += quote;
    // An empty loco name writes a four-field header with no trailing comma; otherwise the name is
    // a fifth field.
    if (lokName.isEmpty())
        appendLine(text, {&cv, &table.value(0), &table.range(0), &table.description(0)}, comma);
    else
        appendLine(text, {&cv, &table.value(0), &table.range(0), &table.description(0), &lokName}, comma);
    // Only CV rows 1 to cvRowCount() are written, however many rows the grid shows.
    const int last = table.cvRowCount();
    for (int r = 1; r <= last; ++r)
        appendLine(text, {&table.cv(r), &table.value(r), &table.range(r), &table.description(r)}, comma);
    text += quote;
    text += crlf;
    return text;
}

QString unstorableCharacter(const CvTable &table)
{
    // The header's CV field is not checked: saveText always writes the fixed "CV" in its place.
    QList<const QString *> fields = {&table.value(0), &table.range(0), &table.description(0), &table.lokName()};
    const int last = table.cvRowCount();
    for (int r = 1; r <= last; ++r)
        fields << &table.cv(r) << &table.value(r) << &table.range(r) << &table.description(r);
    for (const QString *field : fields) {
        qsizetype bad = TextFile::firstUnencodable(*field);
        // The scan stops at the first unencodable position, so whichever comes first wins: an
        // unencodable character at 5 and a CR at 2 give the CR.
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

QString printText(const CvTable &table)
{
    // Printing writes the header row 0 as well, TAB-separated and without the quotes a saved file
    // has.
    QString text = table.lokName() + crlf + crlf;
    const int last = table.cvRowCount();
    for (int r = 0; r <= last; ++r)
        appendLine(text, {&table.cv(r), &table.value(r), &table.range(r), &table.description(r)}, tab);
    return text;
}

namespace {

// A line as a message quotes it: a file of one endless line must not make
// the box wider than the screen.
QString shortened(const QString &line)
{
    constexpr int MaxQuoted = 60;
    if (line.size() <= MaxQuoted)
        return line;
    qsizetype cut = MaxQuoted;
    // Cutting right after a high surrogate would split a pair, so the cut moves one character
    // back.
    if (line[cut - 1].isHighSurrogate())
        --cut;
    return line.left(cut) + QChar(0x2026);
}

} // namespace

std::optional<QByteArray> readFile(const QString &path)
{
    // Folders, devices and pipes are refused before they can block or never end.
    const QFileInfo info(path);
    // The size is checked before opening, so an oversized file is refused without reading it.
    if (!info.isFile() || info.size() > MaxFileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reading one byte past the limit catches a file that grew after the size check.
    QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileSize)
        return std::nullopt;
    return bytes;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

namespace {

Loaded fill(CvTable &table, const Texts &texts, const std::optional<QByteArray> &bytes, const QString &path)
{
    Loaded loaded;
    // Left as default, the content has N = -1, so an unreadable file still replaces the table with
    // an empty one.
    Content content; // nothing read: N = -1
    loaded.read = bytes.has_value();
    if (bytes)
        content = parse(*bytes);
    else
        loaded.messages << texts.msgFileUnreadable.arg(nativePath(path));
    fillTable(table, texts, content);
    if (content.linesLeftOut > 0)
        loaded.messages << texts.msgFileTooLong.arg(QString::number(Limits::MaxCvRows),
                                                    QString::number(content.linesLeftOut));
    if (content.droppedLine)
        loaded.messages << texts.msgLastLineDropped.arg(shortened(*content.droppedLine));
    return loaded;
}

} // namespace

Loaded load(CvTable &table, const Texts &texts, const QString &path)
{
    return fill(table, texts, readFile(path), path);
}

Loaded loadBytes(CvTable &table, const Texts &texts, const QByteArray &bytes)
{
    // The empty path is used only by the unreadable message, which cannot arise here because bytes
    // are always given.
    return fill(table, texts, bytes, QString());
}

} // namespace LocoFile
