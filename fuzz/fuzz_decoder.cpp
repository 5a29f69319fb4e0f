// Answer decoder: byte streams arriving in random pieces, for every operation,
// against tables of random size, with any number of bytes sent and any end.
// Only the bytes owed reach a row, each the row of its own group, and nothing
// outside table rows 1 to N - 1 is written. The expected result is worked out
// here from the answer layout, not by the decoder's own helpers.
//
// Input: mode (1 byte), N (2), bytes sent (2), sending done (1), how the
// answer ends (1), then pieces: a length byte (0..31) followed by that many
// bytes, each piece one batch of received bytes.
#include "core/programstate.h"
#include "fuzz/fuzzinput.h"
#include "link/answer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

const QString untouched = QStringLiteral("~");

// The table every input starts from, built once: CV r % 7 in each slot and
// every value untouched; a copy shares its texts until it writes.
const ProgramState &startingTable()
{
    static const ProgramState s = [] {
        ProgramState t;
        t.SchreibCV = QStringLiteral("5");
        t.SchreibWert = QStringLiteral("77");
        for (int r = 1; r < ProgramState::Slots; ++r)
            t.CVNummer[r] = QString::number(r % 7);
        std::fill(t.CVWert.begin() + 1, t.CVWert.end(), untouched);
        return t;
    }();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int mode = int(in.take(1) % 5) - 1; // -1: no operation
    const int n = int(in.take(2) % (ProgramState::Slots + 2)) - 1; // -1 .. 1025
    const int cvRows = n > 1 ? n - 1 : 0;
    const int sent = int(in.take(2) % unsigned(4 * cvRows + 12));
    const bool done = in.take(1) & 1;
    const unsigned end = in.take(1) % 3; // 0: goes on, 1: short, 2: cut off

    ProgramState s = startingTable();
    s.Zeilenzahl = n;
    s.marks.reset(s.CVWert, cvRows);

    // The rows the operation asks for, in the order of its frames.
    QList<int> rows;
    rows.reserve(cvRows);
    if (mode == ProgramState::ReadAll) {
        for (int r = 1; r <= cvRows; ++r)
            rows << r;
    } else if (mode == ProgramState::WriteAll) {
        for (int r = cvRows; r >= 1; --r)
            rows << r;
    } else if (mode == ProgramState::ReadSingle || mode == ProgramState::WriteSingle) {
        for (int r = 1; r <= cvRows; ++r) {
            if (r % 7 == 5)
                rows << r;
        }
    }
    if (mode >= 0)
        s.Betriebsart = mode;
    answerStarted(s, rows);
    answerSent(s, sent, done);

    QByteArray answer;
    int stray = 0;
    while (!in.atEnd()) {
        const QByteArray piece = in.takeBytes(in.take(1) % 32);
        answer += piece;
        const AnswerTaken taken = takeAnswer(s, piece);
        FUZZ_CHECK(taken.owned + taken.stray == piece.size());
        FUZZ_CHECK(taken.firstRow > taken.lastRow || (taken.firstRow >= 1 && taken.lastRow <= cvRows));
        stray += taken.stray;
    }

    // 4 bytes are owed for each whole group sent; the rest is stray.
    const int owed = mode < 0 ? 0 : 4 * (sent / 4);
    const QByteArray owned = answer.left(owed);
    FUZZ_CHECK(s.Empfangspuffer == owned);
    FUZZ_CHECK(stray == answer.size() - owned.size());

    // The values the answer gives, by row; every other row stays untouched.
    std::vector<QString> expected(size_t(cvRows) + 1, untouched);
    const int groups = int(owned.size()) / 4; // whole groups, the preamble's the first
    if (mode == ProgramState::ReadAll) {
        for (int k = 1; k < groups && k <= cvRows; ++k)
            expected[k] = QString::number(uchar(owned[4 * k + 2]));
    } else if (mode == ProgramState::WriteSingle && groups >= 2) {
        for (int r : rows)
            expected[r] = s.SchreibWert;
    }

    if (end == 1) {
        // Short: none of it kept, every row of the operation without answer.
        withdrawAnswer(s);
        if (mode == ProgramState::ReadAll)
            std::fill(expected.begin(), expected.end(), untouched);
        for (int r : rows)
            FUZZ_CHECK(s.marks.valueMark(r) == ValueMark::NoAnswer);
    } else if (end == 2) {
        markUnanswered(s);
    }
    int r = 0;
    for (auto value = s.CVWert.cbegin() + 1; value != s.CVWert.cend(); ++value) {
        ++r;
        FUZZ_CHECK(*value == (r <= cvRows ? expected[size_t(r)] : untouched));
    }
    for (r = cvRows + 1; r < ProgramState::Slots; ++r)
        FUZZ_CHECK(s.marks.valueMark(r) == ValueMark::None);
    if (end == 0 && mode == ProgramState::ReadAll) {
        for (int k = 1; k <= cvRows; ++k) {
            const bool answered = k < groups;
            FUZZ_CHECK((s.marks.valueMark(k) == ValueMark::ReadDifferent) == answered);
        }
    }
    return 0;
}
