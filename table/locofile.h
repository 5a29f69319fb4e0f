#pragma once

#include "core/programstate.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct Context;
struct Texts;

// Loco files: a header line, one line per CV row and a closing line, 8-bit
// Windows-1252 text. The functions in this namespace touch no window, so
// tests and fuzzers can call them directly.
namespace LocoFile {

// Header line, 1024 CV rows and the closing line.
constexpr int MaxLines = ProgramState::Slots + 1;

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

// The table as a load leaves it before a file is read: labels, four blanks in
// every CV cell, "Lok" as the loco name.
void clearTable(ProgramState &state, const Texts &texts);
// Puts the file's rows into the cleared table and sets the row count and the
// loco name. Missing header fields keep the edition's labels, missing CV
// fields are empty.
void fillTable(ProgramState &state, const Texts &texts, const Content &content);

// The whole file for the table; the header's CV text is always "CV".
QString saveText(const ProgramState &state);
// The first character, in file order, of a field saveText() would write that
// a loco file cannot hold: one outside Windows-1252, or a CR, which would cut
// its line. Empty when the whole table can be written.
QString unstorableCharacter(const ProgramState &state);
// What gets printed: loco name, empty line, header and CV rows, TAB-separated.
QString printText(const ProgramState &state);

} // namespace LocoFile

// Replaces the table with a loco file the user picks; false, with nothing
// changed, when no file was chosen or another operation runs.
bool LokDateiLaden(Context &ctx);
// The same, for an operation that is already running.
bool loadLocoFile(Context &ctx);
// Replaces the table with this loco file, no dialog asked; false when it
// could not be read (the table is then empty, and the user told).
bool loadLocoFileFrom(Context &ctx, const QString &path);
// Writes the table to a loco file the user names.
void saveTable(Context &ctx);
// Prints the table as TAB-separated text.
void printTable(Context &ctx);
