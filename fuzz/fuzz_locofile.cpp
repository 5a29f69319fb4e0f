// Loco file reader: any bytes load without harm, and loading, saving and
// loading again gives the same table, whose save is byte for byte the same.
#include "editions/texts.h"
#include "fuzz/fuzzinput.h"

#include "platform/textfile.h"
#include "table/cvtable.h"
#include "table/locofile.h"
#include "tests/support/fakeview.h"

#include <algorithm>

namespace {

// Loads into the table, which any earlier load may have filled.
void load(CvTable &table, const QByteArray &bytes, LocoFile::Content *content = nullptr)
{
    const LocoFile::Content c = LocoFile::parse(bytes);
    LocoFile::fillTable(table, englishTexts(), c);
    if (content)
        *content = c;
}

// The slots from `from` on hold the blank cell itself.
bool blankFrom(const QStringList &column, int from)
{
    const QChar *blank = blankCell().constData();
    for (const QString *cell = column.constData() + from, *end = column.constData() + column.size(); cell != end;
         ++cell) {
        if (cell->constData() != blank)
            return false;
    }
    return true;
}

// The rows of both tables alike, and the slots past them the blank cell itself.
bool sameColumn(const QStringList &a, const QStringList &b, int rows)
{
    const int end = qMax(rows, 1);
    return std::equal(a.constData() + 1, a.constData() + end, b.constData() + 1) && blankFrom(a, end)
           && blankFrom(b, end);
}

// The file's lines by a reading of their own: a CR ends a line and takes
// one LF right after it along; in a text without a single CR LF, as written
// on Linux, an LF ends a line too; anything after the last line end is one
// more line.
QList<QByteArray> lines(const QByteArray &bytes)
{
    const bool lfEnds = !bytes.contains("\r\n");
    QList<QByteArray> result;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n;) {
        const char c = bytes[i];
        if (c != '\r' && !(lfEnds && c == '\n')) {
            ++i;
            continue;
        }
        result << bytes.mid(start, i - start);
        i += c == '\r' && i + 1 < n && bytes[i + 1] == '\n' ? 2 : 1;
        start = i;
    }
    if (start < n)
        result << bytes.mid(start);
    return result;
}

// A closing line, or one of blanks only: white space (in Windows-1252: tab,
// LF, VT, FF, CR, blank, no-break space) and at most one double quote.
bool closingOrBlank(const QByteArray &line)
{
    int quotes = 0;
    for (char c : line) {
        const uchar u = uchar(c);
        if (u == '"')
            ++quotes;
        else if (!((u >= 9 && u <= 13) || u == ' ' || u == 0xA0))
            return false;
    }
    return quotes <= 1;
}

// The line a split gives back when its fields are joined again.
// Whether the line's fields, joined again at commas, give the line.
bool joinsTo(const LocoFile::Line &l, QStringView line)
{
    if (!line.startsWith(l.cv))
        return false;
    line = line.mid(l.cv.size());
    for (const std::optional<QString> *field : {&l.value, &l.range, &l.description}) {
        if (!*field)
            break;
        if (!line.startsWith(QLatin1Char(',')) || !line.mid(1).startsWith(**field))
            return false;
        line = line.mid(1 + (*field)->size());
    }
    return line.isEmpty();
}

QByteArray save(CvTable &table)
{
    table.saved(); // the header's CV text is "CV" from now on, as after a save
    const QString text = LocoFile::saveText(table);
    // Everything in the table came from Windows-1252 or from the labels.
    FUZZ_CHECK(TextFile::firstUnencodable(text) < 0);
    return TextFile::toCp1252(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Built once: a load clears every slot of the table anyway.
    static FakeView view;
    static CvTable first(englishTexts(), view), second(englishTexts(), view);
    LocoFile::Content content;
    load(first, bytes, &content);

    // Every line but the last is a row, the first 1025 at most; the rest are reported.
    const QList<QByteArray> fileLines = lines(bytes);
    const qsizetype total = fileLines.size();
    FUZZ_CHECK(content.lineCount == total);
    FUZZ_CHECK(content.zeilenzahl == (total > 1026 ? 1025 : int(total) - 1));
    FUZZ_CHECK(content.linesLeftOut == (total > 1026 ? total - 1026 : 0));
    FUZZ_CHECK(content.rows.size() == qMax(0, content.zeilenzahl));
    // The last line is named when it is not the closing line and it was not left out anyway.
    const bool dropped = total > 0 && total <= 1026 && !closingOrBlank(fileLines.last());
    FUZZ_CHECK(content.droppedLine.has_value() == dropped);
    FUZZ_CHECK(!dropped || *content.droppedLine == TextFile::fromCp1252(fileLines.last()));
    for (int i = 0; i < content.rows.size(); ++i) {
        const LocoFile::Line &l = content.rows[i];
        // Cut at commas, nothing lost or added; the loco name is the description's tail.
        FUZZ_CHECK(joinsTo(l, TextFile::fromCp1252(fileLines[i])));
        FUZZ_CHECK(!l.cv.contains(QLatin1Char(',')));
        FUZZ_CHECK(!l.value || !l.value->contains(QLatin1Char(',')));
        FUZZ_CHECK(!l.range || !l.range->contains(QLatin1Char(',')));
        FUZZ_CHECK(l.lokName.has_value() == (l.description && l.description->contains(QLatin1Char(','))));
        FUZZ_CHECK(!l.lokName || *l.lokName == l.description->mid(l.description->indexOf(QLatin1Char(',')) + 1));
    }
    FUZZ_CHECK(first.column(CvTable::Cv).size() == CvTable::Slots && first.values().size() == CvTable::Slots);
    LocoFile::printText(first);

    const QByteArray saved = save(first);
    LocoFile::Content savedContent;
    load(second, saved, &savedContent);
    // What the program writes always ends with its closing line.
    FUZZ_CHECK(!savedContent.droppedLine);
    // A file without CV rows comes back as a header and a closing line.
    FUZZ_CHECK(second.zeilenzahl() == qMax(first.zeilenzahl(), 1));
    FUZZ_CHECK(second.lokName() == first.lokName());
    FUZZ_CHECK(second.range(0) == first.range(0));
    const int rows = second.zeilenzahl();
    for (CvTable::Column col : {CvTable::Cv, CvTable::Value, CvTable::Range, CvTable::Description})
        FUZZ_CHECK(sameColumn(second.column(col), first.column(col), rows));
    FUZZ_CHECK(save(second) == saved);
    FUZZ_CHECK(LocoFile::printText(second) == LocoFile::printText(first));
    // What this input loaded is freed with it: memory kept from one input to
    // the next sends libFuzzer looking for leaks after every input.
    first.load(-1, {}, std::nullopt, QString());
    second.load(-1, {}, std::nullopt, QString());
    return 0;
}
