#pragma once

#include <QString>

struct Context;
class Grid;

// A cleared table cell.
inline const QString &blankCell()
{
    static const QString blanks = QStringLiteral("    ");
    return blanks;
}

// The table's start-up state: header texts, cleared rows, the grid's header,
// cells, column widths, row count and scroll bars.
void TabelleAnlegen(Context &ctx);

// Column widths in twips: 530, 530, 1150, 7516.
void SetColWidth(Grid &grid);
