#pragma once

#include "core/limits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CvTable;
struct Texts;

// Loco files: a header line, one line per CV row and a closing line, 8-bit
// Windows-1252 text. The functions in this namespace touch no window, so
// tests and fuzzers can call them directly.
namespace LocoFile {

// Header line, 1024 CV rows and the closing line.
constexpr int MaxLines = Limits::Slots + 1;
constexpr qint64 MaxFileSize = Limits::MaxLocoFileBytes;

// One line cut at its first four commas. A field whose comma is missing is
// absent; further commas stay inside the last field.
struct Line
{
    QString cv;                          // before the first comma, or the whole line
    std::optional<QString> value;        // between the first and the second comma
    std::optional<QString> range;        // between the second and the third comma
    std::optional<QString> description;  // after the third comma, to the end
    std::optional<QString> lokName;      // after the fourth comma, to the end
};

Line splitLine(const QString &line);

struct Content
{
    qsizetype lineCount = 0;   // L: every line of the file
    int zeilenzahl = -1;       // N = L - 1, at most 1025
    QList<Line> rows;          // the lines that become table rows 0 to N - 1
    qsizetype linesLeftOut = 0; // lines beyond the 1026 a table can take
    // The last line, never a row, when it is not the closing line and holds
    // more than blanks: a CV row lost unless the user is told.
    std::optional<QString> droppedLine;
};

// Reads the file's bytes by the loco file rules. Never fails: any bytes give
// some table.
Content parse(const QByteArray &bytes);

// Replaces the table with the file's rows and sets the row count and the
// loco name. Missing header fields keep the edition's labels, missing CV
// fields are empty.
void fillTable(CvTable &table, const Texts &texts, const Content &content);

// What reading a file into the table did.
struct Loaded
{
    bool read = false;    // false: it could not be read, and the table is empty
    QStringList messages; // what the user must be told, in order
};
// The bytes of a loco file, or none when it is not a regular file, is
// larger than MaxFileSize or cannot be read.
std::optional<QByteArray> readFile(const QString &path);

// Replaces the table with this loco file. An answer still owed belongs to
// the old table: the caller abandons it first.
Loaded load(CvTable &table, const Texts &texts, const QString &path);
// The same for a file's bytes, read already (standard input).
Loaded loadBytes(CvTable &table, const Texts &texts, const QByteArray &bytes);

// The whole file for the table; the header's CV text is always "CV".
QString saveText(const CvTable &table);
// The first character, in file order, of a field saveText() would write that
// a loco file cannot hold: one outside Windows-1252, or a CR, which would cut
// its line. Empty when the whole table can be written.
QString unstorableCharacter(const CvTable &table);
// What gets printed: loco name, empty line, header and CV rows, TAB-separated.
QString printText(const CvTable &table);

// A path as messages show it.
QString nativePath(const QString &path);

} // namespace LocoFile
