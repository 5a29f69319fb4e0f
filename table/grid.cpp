/*
 * Holds the cells of a four-column grid in one flat row-major vector sized for the most rows, and
 * tells the View of every change that actually alters what it shows. Writes go through a selected
 * cell: setRow and setCol pick it, refusing anything outside the current rows and columns, and
 * setText and setCellAlignment then act on it. setCell does the whole select-and-write in one
 * call. setColumnTexts writes a run of rows and sends one notice covering only the rows that
 * changed. setRows shrinks or grows the row count, clearing dropped rows and keeping the selection
 * inside the new count.
 */
#include "table/grid.h"

#include "core/view.h"

// All MaxRows rows are allocated up front, so changing the row count never reallocates; the cell
// at (row, col) is at row * Columns + col.
Grid::Grid(View &view) : m_view(view), m_cells(MaxRows * Columns)
{
}

QString Grid::text(int row, int col) const
{
    // A row beyond the current count reads as empty even though its storage exists.
    return exists(row, col) ? m_cells[size_t(row * Columns + col)].text : QString();
}

bool Grid::centred(int row, int col) const
{
    return exists(row, col) && m_cells[size_t(row * Columns + col)].centred;
}

bool Grid::setRow(int row)
{
    if (row < 0 || row >= m_rows)
        return false;
    m_row = row;
    return true;
}

bool Grid::setCol(int col)
{
    if (col < 0 || col >= Columns)
        return false;
    m_col = col;
    return true;
}

void Grid::changed(int row, int col)
{
    m_view.gridCellsChanged(row, row, col, col);
}

void Grid::setText(const QString &text)
{
    // The selected row and column are kept valid by setRow, setCol and setRows, so this index
    // stays inside the rows shown.
    Cell &c = m_cells[size_t(m_row * Columns + m_col)];
    if (c.text == text)
        return;
    c.text = text;
    changed(m_row, m_col);
}

void Grid::setCellAlignment(int alignment)
{
    Cell &c = m_cells[size_t(m_row * Columns + m_col)];
    // Alignment only ever turns centring on: any other value, or a cell already centred, changes
    // nothing and sends no notice.
    if (alignment != AlignCentre || c.centred)
        return;
    c.centred = true;
    changed(m_row, m_col);
}

void Grid::setRows(int rows)
{
    // The header row always stays: setRows(0) gives 1 row, and a request above MaxRows gives
    // MaxRows.
    rows = qBound(1, rows, MaxRows);
    if (rows == m_rows)
        return;
    // The view hears the old and new counts before any cell is cleared.
    m_view.gridRowsAboutToChange(m_rows, rows);
    // Dropped rows lose their texts.
    for (int i = rows * Columns; i < m_rows * Columns; ++i)
        m_cells[size_t(i)] = Cell();
    m_rows = rows;
    // This keeps the selection on an existing row, so a following setText cannot write a dropped
    // one.
    if (m_row >= m_rows)
        m_row = m_rows - 1;
    m_view.gridRowsChanged();
}

void Grid::setColumnWidthTwips(int col, int twips)
{
    if (col < 0 || col >= Columns)
        return;
    m_colWidths[col] = twips;
    m_view.gridLayoutChanged();
}

int Grid::columnWidthTwips(int col) const
{
    return col >= 0 && col < Columns ? m_colWidths[col] : 0;
}

void Grid::setScrollBars(int bars)
{
    m_scrollBars = bars;
    m_view.gridLayoutChanged();
}

void Grid::setCell(int row, int col, const QString &text, bool centred)
{
    if (!setRow(row) || !setCol(col))
        return;
    if (centred)
        setCellAlignment(AlignCentre);
    setText(text);
}

void Grid::setColumnTexts(int col, int firstRow, const QStringList &texts)
{
    if (col < 0 || col >= Columns || firstRow < 1)
        return;
    // Texts past the grid's rows are dropped: with firstRow 1, five texts and 4 rows, last is
    // min(6, 4) - 1 = 3, so only rows 1 to 3 are written.
    const int last = qMin(firstRow + int(texts.size()), m_rows) - 1;
    // Only the rows that changed are told: a decoder run rewrites many rows
    // with what they already show.
    int firstChanged = last + 1, lastChanged = firstRow - 1;
    for (int r = firstRow; r <= last; ++r) {
        Cell &c = m_cells[size_t(r * Columns + col)];
        const QString &text = texts[r - firstRow];
        // A row is skipped only when it is both centred already and holds this text.
        if (c.centred && c.text == text)
            continue;
        c.text = text;
        c.centred = true;
        firstChanged = qMin(firstChanged, r);
        lastChanged = r;
    }
    // firstChanged starts above lastChanged, so a run that changed nothing sends no notice.
    if (firstChanged <= lastChanged)
        m_view.gridCellsChanged(firstChanged, lastChanged, col, col);
}
