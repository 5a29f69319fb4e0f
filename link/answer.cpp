#include "link/answer.h"

#include "core/programstate.h"

#include <algorithm>
#include <array>

namespace {

// 256 texts over static storage: copying such a QString touches no reference
// count, which keeps the decoder's per-row cost to a pointer copy.
struct ByteTexts {
    explicit ByteTexts(bool binary)
    {
        for (int v = 0; v < 256; ++v) {
            const QString text = binary ? QStringLiteral("%1").arg(v, 8, 2, QLatin1Char('0')) : QString::number(v);
            std::copy(text.utf16(), text.utf16() + text.size(), storage[v].begin());
            texts[v] = QString::fromRawData(reinterpret_cast<const QChar *>(storage[v].data()), text.size());
        }
    }
    std::array<std::array<char16_t, 8>, 256> storage{};
    std::array<QString, 256> texts;
};

bool wholeTable(int mode)
{
    return mode == ProgramState::ReadAll || mode == ProgramState::WriteAll;
}

// Group k of the answer is complete: it goes to what frame k asked for.
void takeGroup(ProgramState &s, int k, AnswerTaken &taken)
{
    const ProgramState::Answer &a = s.answer;
    const QByteArray &b = s.Empfangspuffer;
    const int value = uchar(b[4 * k + 2]);
    switch (a.mode) {
    case ProgramState::ReadAll:
    case ProgramState::WriteAll: {
        if (k > a.rows.size())
            return;
        const int row = a.rows[k - 1];
        if (a.mode == ProgramState::ReadAll) {
            s.CVWert[row] = valueText(value);
            s.marks.markRead(row, value);
            taken.values = true;
        } else {
            // The answer to a write frame is not looked at: it confirms the value sent.
            s.marks.markWritten(row, valueNumber(s.CVWert[row]));
        }
        taken.row(row);
        return;
    }
    case ProgramState::ReadSingle:
        if (k != 1)
            return;
        // The panel shows the value; the table keeps the file's and its mark tells.
        for (int row : a.rows) {
            s.marks.markRead(row, value);
            taken.row(row);
        }
        taken.panel = true;
        return;
    case ProgramState::WriteSingle:
        if (k != 1)
            return;
        for (int row : a.rows) {
            s.CVWert[row] = s.SchreibWert;
            s.marks.markWritten(row, valueNumber(s.SchreibWert));
            taken.row(row);
            taken.values = true;
        }
        taken.panel = true;
        return;
    default:
        return;
    }
}

} // namespace

const QString &valueText(int byte)
{
    static const ByteTexts t(false);
    return t.texts[byte & 0xFF];
}

const QString &binaryText(int byte)
{
    static const ByteTexts t(true);
    return t.texts[byte & 0xFF];
}

void answerStarted(ProgramState &s, const QList<int> &rows)
{
    ProgramState::Answer &a = s.answer;
    a = ProgramState::Answer();
    a.mode = s.Betriebsart.value_or(-1);
    a.rows = rows;
    if (a.mode == ProgramState::ReadAll) {
        a.valuesBefore.reserve(rows.size());
        for (int row : rows)
            a.valuesBefore << s.CVWert[row];
    }
    s.Empfangspuffer.clear();
}

void answerSent(ProgramState &s, int bytes, bool done)
{
    // The interface answers each whole group it got; a frame cut short is none.
    s.answer.owed = 4 * (qMax(bytes, 0) / 4);
    s.answer.sendingDone = done;
}

AnswerTaken takeAnswer(ProgramState &s, const QByteArray &bytes)
{
    AnswerTaken taken;
    const int owned = qMin(s.answerOwed(), int(bytes.size()));
    taken.owned = owned;
    taken.stray = int(bytes.size()) - owned;
    if (owned == 0)
        return taken;
    const int groupsBefore = int(s.Empfangspuffer.size()) / 4;
    s.Empfangspuffer.append(bytes.constData(), owned);
    const int groupsNow = int(s.Empfangspuffer.size()) / 4;
    if (s.answer.abandoned)
        return taken;
    // Group 0 answers the preamble and carries nothing.
    for (int k = qMax(groupsBefore, 1); k < groupsNow; ++k)
        takeGroup(s, k, taken);
    return taken;
}

AnswerTaken markUnanswered(ProgramState &s)
{
    AnswerTaken taken;
    const ProgramState::Answer &a = s.answer;
    // Frames whose group came whole; the preamble's group is not one of them.
    const int answered = qMax(0, int(s.Empfangspuffer.size()) / 4 - 1);
    if (wholeTable(a.mode)) {
        for (int k = answered + 1; k <= a.rows.size(); ++k) {
            s.marks.markNoAnswer(a.rows[k - 1]);
            taken.row(a.rows[k - 1]);
        }
    } else if (answered < 1) {
        for (int row : a.rows) {
            s.marks.markNoAnswer(row);
            taken.row(row);
        }
    }
    return taken;
}

AnswerTaken withdrawAnswer(ProgramState &s)
{
    AnswerTaken taken;
    ProgramState::Answer &a = s.answer;
    for (int i = 0; i < a.rows.size(); ++i) {
        const int row = a.rows[i];
        if (a.mode == ProgramState::ReadAll && i < a.valuesBefore.size()) {
            s.CVWert[row] = a.valuesBefore[i];
            taken.values = true;
        }
        s.marks.markNoAnswer(row);
        taken.row(row);
    }
    return taken;
}
