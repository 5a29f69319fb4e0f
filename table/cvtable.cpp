#include "table/cvtable.h"

#include "core/context.h"
#include "editions/texts.h"
#include "table/grid.h"

void SetColWidth(Grid &grid)
{
    grid.setColumnWidthTwips(0, 530);
    grid.setColumnWidthTwips(1, 530);
    grid.setColumnWidthTwips(2, 1150);
    grid.setColumnWidthTwips(3, 7516);
}

void TabelleAnlegen(Context &ctx)
{
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;
    Grid &grid = ctx.grid;

    s.CVNummer[0] = QStringLiteral("CV");
    s.CVWert[0] = t.headerValue;
    for (int r = 1; r < ProgramState::Slots; ++r) {
        s.CVNummer[r] = blankCell();
        s.CVWert[r] = blankCell();
    }
    s.CVBereich[0] = t.headerRange;
    s.CVBeschreibung[0] = t.headerDescription;

    // The grid still has all its rows here; Rows cuts it afterwards.
    const int n = s.Zeilenzahl;
    grid.setCell(0, 0, QStringLiteral("CV"), false);
    for (int r = 1; r <= n; ++r)
        grid.setCell(r, 0, s.CVNummer[r], true);
    grid.setCell(0, 1, t.headerValue, false);
    grid.setCell(0, 2, t.headerRange, false);
    for (int r = 1; r <= n; ++r)
        grid.setCell(r, 2, s.CVBereich[r], true);
    grid.setCell(0, 3, t.headerDescription, false);
    for (int r = 1; r <= n; ++r)
        grid.setCell(r, 3, s.CVBeschreibung[r], false);
    SetColWidth(grid);
    grid.setRows(n);
    grid.setScrollBars(2);
}

void lokNameEdited(Context &ctx, const QString &text)
{
    ctx.state.LokName = text;
}
