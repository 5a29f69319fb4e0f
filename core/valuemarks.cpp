#include "core/valuemarks.h"

#include "core/context.h"
#include "platform/grid.h"

namespace {

// A value text as a number 0..255: digits, blanks around them allowed; -1 otherwise.
int valueNumber(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 3)
        return -1;
    int value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 255 ? value : -1;
}

int tableRows(const ProgramState &s)
{
    return qMin(s.cvRowCount(), ProgramState::MaxCvRows);
}

void showChanges(Context &ctx)
{
    const auto [first, last] = ctx.state.marks.takeChanged();
    if (first <= last)
        ctx.grid.model()->valueMarksChanged(first, last);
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

bool ValueMarks::waiting(int row) const
{
    return row > 0 && row < Rows && m_rows[size_t(row)].waiting;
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
    r.waiting = false;
    if (r.mark == mark && r.decoder == decoder)
        return;
    r.mark = mark;
    r.decoder = qint16(decoder);
    changed(row);
}

void ValueMarks::reset(const QStringList &values, int cvRows)
{
    cvRows = qBound(0, cvRows, Rows - 1);
    for (int row = 1; row < Rows; ++row) {
        const bool inTable = row <= cvRows;
        m_fileValues[row] = inTable ? values.value(row) : QString();
        m_rows[size_t(row)] = Row{inTable ? ValueMark::FromFile : ValueMark::None, false, -1,
                                  qint16(inTable ? valueNumber(m_fileValues[row]) : -1)};
    }
    m_op = Operation::None;
    m_cvRows = 0;
    m_groupsTaken = 0;
    singleReadCv.clear();
    changed(1);
    changed(Rows - 1);
}

void ValueMarks::fileChanged(const QStringList &values, int cvRows)
{
    cvRows = qBound(0, cvRows, Rows - 1);
    for (int row = 1; row <= cvRows; ++row) {
        Row &r = m_rows[size_t(row)];
        m_fileValues[row] = values.value(row);
        r.fileNumber = qint16(valueNumber(m_fileValues[row]));
        if (r.mark == ValueMark::None)
            r.mark = ValueMark::FromFile;
        else if (r.mark == ValueMark::ReadSame || r.mark == ValueMark::ReadDifferent)
            r.mark = r.decoder == r.fileNumber ? ValueMark::ReadSame : ValueMark::ReadDifferent;
    }
    // The tooltips name the file's value: all of them may have changed.
    if (cvRows > 0) {
        changed(1);
        changed(cvRows);
    }
}

void ValueMarks::markRead(int row, int value)
{
    if (row <= 0 || row >= Rows)
        return;
    setRow(row, value >= 0 && value == m_rows[size_t(row)].fileNumber ? ValueMark::ReadSame : ValueMark::ReadDifferent,
           value);
}

void ValueMarks::markWritten(int row, int value)
{
    if (row > 0 && row < Rows)
        setRow(row, ValueMark::Written, value);
}

void ValueMarks::startWholeTable(Operation op, int cvRows)
{
    m_op = op;
    m_cvRows = qBound(0, cvRows, Rows - 1);
    m_groupsTaken = 0;
    for (int row = 1; row <= m_cvRows; ++row)
        m_rows[size_t(row)].waiting = true;
}

int ValueMarks::rowOfFrame(int k) const
{
    // Read all sends the rows first to last, write all last to first.
    return m_op == Operation::WriteAll ? m_cvRows + 1 - k : k;
}

void ValueMarks::markUnanswered(int row)
{
    if (row > 0 && row < Rows && m_rows[size_t(row)].waiting)
        setRow(row, ValueMark::NoAnswer, -1);
}

void ValueMarks::showUnansweredSoFar()
{
    // Marked, but still waiting: a group that comes late still counts.
    for (int row = 1; row <= m_cvRows; ++row) {
        Row &r = m_rows[size_t(row)];
        if (r.waiting && r.mark != ValueMark::NoAnswer) {
            r.mark = ValueMark::NoAnswer;
            r.decoder = -1;
            changed(row);
        }
    }
}

void ValueMarks::finishWholeTable()
{
    for (int row = 1; row <= m_cvRows; ++row)
        markUnanswered(row);
    m_op = Operation::None;
    m_cvRows = 0;
}

void resetValueMarks(Context &ctx)
{
    ctx.state.marks.reset(ctx.state.CVWert, tableRows(ctx.state));
    showChanges(ctx);
}

void valueMarksSaved(Context &ctx)
{
    ctx.state.marks.fileChanged(ctx.state.CVWert, tableRows(ctx.state));
    showChanges(ctx);
}

void operationStarted(Context &ctx)
{
    wholeTableAnswerFinished(ctx);
    ctx.state.marks.singleReadCv.clear();
}

void singleReadStarted(Context &ctx, const QString &cvText)
{
    ctx.state.marks.singleReadCv = cvText;
}

void wholeTableStarted(Context &ctx)
{
    operationStarted(ctx);
    ProgramState &s = ctx.state;
    const bool read = s.Betriebsart == ProgramState::ReadAll;
    s.marks.startWholeTable(read ? ValueMarks::Operation::ReadAll : ValueMarks::Operation::WriteAll, tableRows(s));
}

void wholeTableSent(Context &ctx, int sentBytes)
{
    ValueMarks &m = ctx.state.marks;
    // The first group is the preamble; a frame cut short is no frame.
    const int framesSent = qMax(sentBytes / 4 - 1, 0);
    for (int k = framesSent + 1; k <= m.cvRows(); ++k)
        m.markUnanswered(m.rowOfFrame(k));
    showChanges(ctx);
}

void wholeTableAnswerFinished(Context &ctx)
{
    ProgramState &s = ctx.state;
    ValueMarks &m = s.marks;
    if (m.operation() == ValueMarks::Operation::None)
        return;
    if (m.operation() == ValueMarks::Operation::ReadAll && s.Empfangspuffer.size() % 4 != 0) {
        // A ragged answer: the decoder, counting from the end, shows
        // neighbouring bytes. The marks judge what the table shows.
        for (int row = 1; row <= m.groupsTaken(); ++row) {
            const ValueMark mark = m.valueMark(row);
            const int shown = valueNumber(s.CVWert[row]);
            if ((mark == ValueMark::ReadSame || mark == ValueMark::ReadDifferent) && shown >= 0)
                m.markRead(row, shown);
        }
    }
    m.finishWholeTable();
    showChanges(ctx);
}

void wholeTableAnswerEnded(Context &ctx)
{
    ctx.state.marks.showUnansweredSoFar();
    showChanges(ctx);
}

void updateValueMarks(Context &ctx)
{
    ProgramState &s = ctx.state;
    ValueMarks &m = s.marks;
    if (!s.Betriebsart)
        return;
    const QByteArray &buffer = s.Empfangspuffer;
    const int length = int(buffer.size());
    const int rows = tableRows(s);
    switch (*s.Betriebsart) {
    case ProgramState::WriteSingle: {
        // Any answer confirms the write, as for the decoder.
        const int value = valueNumber(s.SchreibWert);
        for (int row = 1; row <= rows; ++row) {
            if (s.CVNummer[row] == s.SchreibCV)
                m.markWritten(row, value);
        }
        break;
    }
    case ProgramState::ReadSingle:
        // Only the answer's own length: the preamble's group and the CV's.
        if (!m.singleReadCv.isEmpty() && length == 8) {
            const int value = uchar(buffer[6]);
            for (int row = 1; row <= rows; ++row) {
                if (s.CVNummer[row] == m.singleReadCv)
                    m.markRead(row, value);
            }
        }
        break;
    case ProgramState::ReadAll:
    case ProgramState::WriteAll: {
        const bool read = *s.Betriebsart == ProgramState::ReadAll;
        if (m.operation() != (read ? ValueMarks::Operation::ReadAll : ValueMarks::Operation::WriteAll))
            break;
        // Group k answers the k-th frame and is complete with 4k + 4 bytes.
        // Complete groups never change, so each is taken once.
        const int complete = qMin(length / 4 - 1, m.cvRows());
        for (int k = m.groupsTaken() + 1; k <= complete; ++k) {
            const int row = m.rowOfFrame(k);
            if (!m.waiting(row))
                continue; // its frame never went out; this group answers nothing of ours
            if (read)
                m.markRead(row, uchar(buffer[4 * k + 2]));
            else
                m.markWritten(row, valueNumber(s.CVWert[row]));
        }
        m.setGroupsTaken(qMax(m.groupsTaken(), complete));
        break;
    }
    default:
        break;
    }
    showChanges(ctx);
}
