#include "core/valuemarks.h"

#include "core/numbers.h"

#include <algorithm>
#include <utility>

namespace {

qint16 fileNumber(const QString &text)
{
    return qint16(valueNumber(text).value_or(-1));
}

// An empty field, or the blanks of a cleared cell: nothing to compare with.
bool noValue(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

ValueMarks::ValueMarks() : m_rows(Rows), m_fileValues(Rows)
{
}

ValueMark ValueMarks::valueMark(int row) const
{
    return row > 0 && row < Rows ? m_rows[size_t(row)].mark : ValueMark::None;
}

int ValueMarks::decoderValue(int row) const
{
    return row > 0 && row < Rows ? m_rows[size_t(row)].decoder : -1;
}

QString ValueMarks::fileValue(int row) const
{
    return row > 0 && row < Rows ? m_fileValues[row] : QString();
}

void ValueMarks::changed(int row)
{
    m_firstChanged = qMin(m_firstChanged, row);
    m_lastChanged = qMax(m_lastChanged, row);
}

std::pair<int, int> ValueMarks::takeChanged()
{
    const std::pair<int, int> range{m_firstChanged, m_lastChanged};
    m_firstChanged = INT_MAX;
    m_lastChanged = -1;
    return range;
}

void ValueMarks::setRow(int row, ValueMark mark, int decoder)
{
    Row &r = m_rows[size_t(row)];
    const bool wasNotWritten = std::exchange(r.notWritten, false);
    if (r.mark == mark && r.decoder == decoder && !wasNotWritten)
        return;
    r.mark = mark;
    r.decoder = qint16(decoder);
    changed(row);
}

void ValueMarks::reset(const QStringList &values, int cvRows)
{
    cvRows = qBound(0, cvRows, Rows - 1);
    // A load does this for every row of the file: walked by pointer.
    const int given = qMin(cvRows, int(values.size()) - 1);
    auto fileValue = m_fileValues.begin() + 1;
    for (int row = 1; row <= cvRows; ++row, ++fileValue) {
        *fileValue = row <= given ? values.constData()[row] : QString();
        m_rows[size_t(row)] = Row{ValueMark::FromFile, false, -1, fileNumber(*fileValue), noValue(*fileValue)};
    }
    // The rows past the table, in one go: a load does this for every file.
    std::fill(m_fileValues.begin() + cvRows + 1, m_fileValues.end(), QString());
    std::fill(m_rows.begin() + cvRows + 1, m_rows.end(), Row());
    changed(1);
    changed(Rows - 1);
}

void ValueMarks::fileChanged(const QStringList &values, int cvRows)
{
    cvRows = qBound(0, cvRows, Rows - 1);
    for (int row = 1; row <= cvRows; ++row) {
        Row &r = m_rows[size_t(row)];
        m_fileValues[row] = values.value(row);
        r.fileNumber = fileNumber(m_fileValues[row]);
        r.fileEmpty = noValue(m_fileValues[row]);
        if (r.mark == ValueMark::None)
            r.mark = ValueMark::FromFile;
        else if (r.mark == ValueMark::ReadSame || r.mark == ValueMark::ReadDifferent || r.mark == ValueMark::ReadNoFile)
            r.mark = readMark(r, r.decoder);
    }
    // The tooltips name the file's value: all of them may have changed.
    if (cvRows > 0) {
        changed(1);
        changed(cvRows);
    }
}

ValueMark ValueMarks::readMark(const Row &r, int value)
{
    if (value >= 0 && value == r.fileNumber)
        return ValueMark::ReadSame;
    return r.fileEmpty ? ValueMark::ReadNoFile : ValueMark::ReadDifferent;
}

void ValueMarks::markRead(int row, int value)
{
    if (row <= 0 || row >= Rows)
        return;
    setRow(row, readMark(m_rows[size_t(row)], value), value);
}

void ValueMarks::markWritten(int row, int value)
{
    if (row > 0 && row < Rows)
        setRow(row, ValueMark::Written, value);
}

void ValueMarks::markNotWritten(int row)
{
    if (row <= 0 || row >= Rows || m_rows[size_t(row)].notWritten)
        return;
    m_rows[size_t(row)].notWritten = true;
    changed(row);
}

bool ValueMarks::notWritten(int row) const
{
    return row > 0 && row < Rows && m_rows[size_t(row)].notWritten;
}

void ValueMarks::markNoAnswer(int row)
{
    if (row > 0 && row < Rows)
        setRow(row, ValueMark::NoAnswer, -1);
}
