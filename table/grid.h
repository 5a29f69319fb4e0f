#pragma once

#include "core/limits.h"

#include <QString>
#include <QStringList>

#include <vector>

class View;

// The grid control the operations write: cells with their texts and
// alignment, the number of rows (the header row included), the column widths
// in twips and the scroll bars. Select a cell with setRow and setCol, then
// write it with setText and setCellAlignment. The view is told of every
// change; it draws, the grid holds.
class Grid
{
public:
    static constexpr int Columns = 4;
    static constexpr int MaxRows = Limits::Slots;
    static constexpr int AlignCentre = 4;

    explicit Grid(View &view);

    int rows() const { return m_rows; }
    QString text(int row, int col) const;
    bool centred(int row, int col) const;

    // Selecting a row that does not exist fails and keeps the current row.
    bool setRow(int row);
    bool setCol(int col);
    void setText(const QString &text);
    void setCellAlignment(int alignment);

    // Fewer rows drop the rows beyond with their texts; more add empty ones.
    void setRows(int rows);
    void setColumnWidthTwips(int col, int twips);
    int columnWidthTwips(int col) const;
    // 2 = vertical scroll bar only.
    void setScrollBars(int bars);
    int scrollBars() const { return m_scrollBars; }

    // Row/Col/Text in one call; does nothing for a cell that does not exist.
    void setCell(int row, int col, const QString &text, bool centred);
    // One column of consecutive rows at once, centred, told as one change.
    void setColumnTexts(int col, int firstRow, const QStringList &texts);

private:
    struct Cell {
        QString text;
        bool centred = false;
    };
    bool exists(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < Columns; }
    void changed(int row, int col);

    View &m_view;
    std::vector<Cell> m_cells; // MaxRows * Columns, row-major
    int m_rows = MaxRows;
    int m_row = 0;
    int m_col = 0;
    int m_scrollBars = 3;
    int m_colWidths[Columns] = {};
};
