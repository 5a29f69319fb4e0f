#pragma once

#include "core/limits.h"
#include "core/valuemarks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TableNotices;
struct Texts;

// A cleared table cell.
inline const QString &blankCell()
{
    static const QString blanks = QStringLiteral("    ");
    return blanks;
}

// The CV table of one locomotive: the one store of its rows' texts, its loco
// name, its row count and each row's value mark. Slot = table row, slot 0
// the header row. The view is told of every change and reads the table;
// it keeps no copy.
class CvTable
{
public:
    static constexpr int Slots = Limits::Slots;
    static constexpr int Columns = 4;
    enum Column { Cv = 0, Value = 1, Range = 2, Description = 3 };

    // One row's four texts, as a loco file line gives them.
    struct RowTexts
    {
        QString cv, value, range, description;
    };

    CvTable(const Texts &texts, TableNotices &notices);

    // N, the rows including the header as start-up or the last load set it;
    // 0 or -1 after a file without lines.
    int zeilenzahl() const { return m_zeilenzahl; }
    // CV rows 1..cvRowCount(): never negative, never beyond the slots.
    int cvRowCount() const { return m_zeilenzahl > 1 ? qMin(m_zeilenzahl - 1, Limits::MaxCvRows) : 0; }
    // Rows the grid shows, the header included: N as start-up or a load
    // with rows set it; a file without lines leaves the rows shown, blank.
    int shownRows() const { return m_shownRows; }

    // A cell as stored; row 0 is the header a save writes.
    const QString &text(int row, int col) const;
    const QString &cv(int row) const { return text(row, Cv); }
    const QString &value(int row) const { return text(row, Value); }
    const QString &range(int row) const { return text(row, Range); }
    const QString &description(int row) const { return text(row, Description); }
    // A whole column, slot by slot.
    const QStringList &column(Column col) const { return m_columns[size_t(col)]; }
    const QStringList &values() const { return column(Value); }
    // A cell as the grid shows it: the header row shows labels, and a file
    // without CV rows its own header fields.
    const QString &shownText(int row, int col) const;
    // CV, value and range cells of the CV rows are centred, descriptions not.
    static bool centred(int row, int col) { return row > 0 && col >= Cv && col < Description; }
    // The header's labels over them are centred once a file with lines was
    // loaded; at start-up they are not.
    bool headerCentred(int col) const { return m_headerCentred && col >= Cv && col < Description; }
    // The columns' widths in twips.
    static int columnWidthTwips(int col);

    const QString &lokName() const { return m_lokName; }
    // The loco name box was edited: its whole text is the loco name.
    void setLokName(const QString &name) { m_lokName = name; }

    const ValueMarks &marks() const { return m_marks; }
    // What the value in the row means, in the edition's words; empty when
    // we know no meaning for its CV. CV 17 and 18 name the long address the
    // table's rows of both make, and whether CV 29 uses it.
    QString meaning(int row) const;
    // The CV rows whose CV number is cv: an answer for the CV is theirs.
    QList<int> rowsWithCv(int cv) const;

    // The start-up state: header labels, n rows of blank CV and value cells.
    void TabelleAnlegen(int n);
    // Replaces the table with a loaded file's: labels and blanks first, then
    // the file's rows; rows[0] is its header line. N may be 0 or -1.
    // lokName: none keeps the edition's default name.
    void load(int zeilenzahl, const QList<RowTexts> &rows, const std::optional<QString> &lokName,
              const QString &shownHeaderValue);
    // The table was written to a file: its values are the file's from now on,
    // and the header's CV text is "CV", as the file has it.
    void saved();

    // What an answer does to a row.
    void setReadValue(int row, int value);        // read all: the value and its mark
    void markRead(int row, int value);            // read single: the mark alone
    void setWrittenValue(int row, const QString &text); // write single: the value as typed
    void markWritten(int row);                    // write all: the row's own value went out
    void markNoAnswer(int row);
    void markNotWritten(int row);                 // write all left it out on purpose
    void restoreValue(int row, const QString &text); // a short answer is taken back
    // The value column's header shows its label again, once an answer fills it.
    void showValueLabel();

private:
    bool isRow(int row) const { return row > 0 && row < Slots; }
    void setRowCount(int zeilenzahl);
    void setValue(int row, const QString &text);
    void showMarks();

    const Texts &m_texts;
    TableNotices &m_notices;
    std::array<QStringList, Columns> m_columns;
    std::array<QString, Columns> m_shownHeader;
    QString m_lokName;
    int m_zeilenzahl = 0;
    int m_shownRows = 1;
    bool m_headerCentred = false;
    // A load ran, whatever it found.
    bool m_loadedOnce = false;
    ValueMarks m_marks;
};
