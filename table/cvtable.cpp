#include "table/cvtable.h"

#include "core/cvmeaning.h"
#include "core/numbers.h"
#include "core/view.h"
#include "editions/texts.h"

CvTable::CvTable(const Texts &texts, TableNotices &notices) : m_texts(texts), m_notices(notices)
{
    for (QStringList &column : m_columns)
        column.resize(Slots);
}

const QString &CvTable::text(int row, int col) const
{
    static const QString none;
    if (row < 0 || row >= Slots || col < 0 || col >= Columns)
        return none;
    return m_columns[size_t(col)][row];
}

const QString &CvTable::shownText(int row, int col) const
{
    if (row == 0 && col >= 0 && col < Columns)
        return m_shownHeader[size_t(col)];
    // Start-up writes the value slots' blanks but no value cell of the grid:
    // until a load, a cell still holding them shows empty.
    static const QString empty;
    const QString &cell = text(row, col);
    if (col == Value && !m_loadedOnce && cell == blankCell())
        return empty;
    return cell;
}

int CvTable::columnWidthTwips(int col)
{
    static constexpr int widths[Columns] = {530, 530, 1150, 7516};
    return col >= 0 && col < Columns ? widths[col] : 0;
}

QString CvTable::meaning(int row) const
{
    if (!isRow(row) || row > cvRowCount())
        return {};
    const std::optional<int> cv = cvNumber(m_columns[Cv][row]);
    const std::optional<int> value = valueNumber(m_columns[Value][row]);
    if (!cv || !value)
        return {};
    // The value of the first row of a CV, when it has one.
    const auto valueOf = [this](int of) -> std::optional<int> {
        const QList<int> rows = rowsWithCv(of);
        return rows.isEmpty() ? std::nullopt : valueNumber(m_columns[Value][rows.first()]);
    };
    return cvMeaningAmong(m_texts, *cv, *value, valueOf);
}

QList<int> CvTable::rowsWithCv(int cv) const
{
    QList<int> rows;
    for (int row = 1; row <= cvRowCount(); ++row) {
        if (cvNumber(m_columns[Cv][row]) == cv)
            rows << row;
    }
    return rows;
}

void CvTable::setRowCount(int zeilenzahl)
{
    m_zeilenzahl = zeilenzahl;
    if (zeilenzahl < 1)
        return;
    const int before = m_shownRows;
    const int after = qMin(zeilenzahl, int(Slots));
    if (before == after)
        return;
    m_notices.tableRowsAboutToChange(before, after);
    m_shownRows = after;
    m_notices.tableRowsChanged();
}

void CvTable::TabelleAnlegen(int n)
{
    m_columns[Cv][0] = QStringLiteral("CV");
    m_columns[Value][0] = m_texts.headerValue;
    m_columns[Range][0] = m_texts.headerRange;
    m_columns[Description][0] = m_texts.headerDescription;
    for (int r = 1; r < Slots; ++r) {
        m_columns[Cv][r] = blankCell();
        m_columns[Value][r] = blankCell();
    }
    for (int col = 0; col < Columns; ++col)
        m_shownHeader[size_t(col)] = m_columns[size_t(col)][0];
    setRowCount(n);
    m_notices.tableCellsChanged(0, shownRows() - 1, 0, Columns - 1);
}

// Fuzzing learns nothing from a walk over every slot that is the same for
// every file, and tracing its 4 x 1024 comparisons cost more than the rest of
// a load.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
void CvTable::load(int zeilenzahl, const QList<RowTexts> &rows, const std::optional<QString> &lokName,
                   const QString &shownHeaderValue)
{
    const Texts &t = m_texts;
    m_columns[Cv][0] = t.headerCV;
    m_columns[Value][0] = t.headerValue;
    m_columns[Range][0] = t.headerRange;
    m_columns[Description][0] = t.headerDescription;
    // Most slots hold the blank cell itself already: every load clears all
    // 4 x 1024 of them, and a copy costs more than a look.
    const QString &blank = blankCell();
    for (QStringList &column : m_columns) {
        for (auto cell = column.begin() + 1, end = column.end(); cell != end; ++cell) {
            if (cell->constData() != blank.constData())
                *cell = blank;
        }
    }
    m_lokName = lokName.value_or(t.defaultLocoName);
    m_loadedOnce = true;
    const int n = qMin(zeilenzahl, Slots);
    for (int i = 0; i < n && i < rows.size(); ++i) {
        const RowTexts &r = rows[i];
        m_columns[Cv][i] = r.cv;
        if (i == 0) {
            // The value and description headers stay the edition's labels.
            m_columns[Range][0] = r.range;
        } else {
            m_columns[Value][i] = r.value;
            m_columns[Range][i] = r.range;
            m_columns[Description][i] = r.description;
        }
    }
    // Only a file without CV rows leaves its own header fields on show.
    m_shownHeader = {t.headerCV, t.headerValue, t.headerRange, t.headerDescription};
    if (n == 1)
        m_shownHeader = {m_columns[Cv][0], shownHeaderValue, m_columns[Range][0], t.headerDescription};
    if (zeilenzahl >= 1)
        m_headerCentred = true;
    setRowCount(zeilenzahl);
    m_notices.tableCellsChanged(0, shownRows() - 1, 0, Columns - 1);
    m_marks.reset(m_columns[Value], cvRowCount());
    showMarks();
    m_notices.lokNameChanged(m_lokName);
}

void CvTable::saved()
{
    m_columns[Cv][0] = QStringLiteral("CV");
    m_marks.fileChanged(m_columns[Value], cvRowCount());
    showMarks();
}

void CvTable::showMarks()
{
    const auto [first, last] = m_marks.takeChanged();
    if (first <= last)
        m_notices.valueMarksChanged(first, last);
}

void CvTable::setValue(int row, const QString &text)
{
    QString &cell = m_columns[Value][row];
    if (cell == text)
        return;
    cell = text;
    m_notices.tableCellsChanged(row, row, Value, Value);
}

void CvTable::setReadValue(int row, int value)
{
    if (!isRow(row))
        return;
    setValue(row, valueText(value));
    m_marks.markRead(row, value);
    showMarks();
}

void CvTable::markRead(int row, int value)
{
    m_marks.markRead(row, value);
    showMarks();
}

void CvTable::setWrittenValue(int row, const QString &text)
{
    if (!isRow(row))
        return;
    setValue(row, text);
    m_marks.markWritten(row, valueNumber(text).value_or(-1));
    showMarks();
}

void CvTable::markWritten(int row)
{
    if (!isRow(row))
        return;
    m_marks.markWritten(row, valueNumber(m_columns[Value][row]).value_or(-1));
    showMarks();
}

void CvTable::markNoAnswer(int row)
{
    m_marks.markNoAnswer(row);
    showMarks();
}

void CvTable::markNotWritten(int row)
{
    m_marks.markNotWritten(row);
    showMarks();
}

void CvTable::restoreValue(int row, const QString &text)
{
    if (isRow(row))
        setValue(row, text);
}

void CvTable::showValueLabel()
{
    if (m_shownHeader[Value] == m_texts.headerValue)
        return;
    m_shownHeader[Value] = m_texts.headerValue;
    m_notices.tableCellsChanged(0, 0, Value, Value);
}
