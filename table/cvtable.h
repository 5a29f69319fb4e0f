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

// The loco name box was edited: its whole text is the loco name.
void lokNameEdited(Context &ctx, const QString &text);

// Column widths in twips: 530, 530, 1150, 7516.
void SetColWidth(Grid &grid);
