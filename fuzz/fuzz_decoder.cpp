// Answer decoder: byte streams arriving in random pieces, for every operation,
// against tables of random size, with any number of bytes sent and any end.
// Only the bytes owed reach a row, each the row of its own group, only from a
// group that echoes the command and address of its frame, and nothing
// outside table rows 1 to N - 1 is written. Stale bytes before the answer
// are skipped only by whole groups. The expected result is worked out
// here from the answer layout, not by the decoder's own helpers.
//
// Input: mode (1 byte), N (2), bytes sent (2), sending done (1), how the
// answer ends (1), then pieces: a length byte (0..31) followed by that many
// bytes, each piece one batch of received bytes.
#include "cvops/display.h"
#include "link/frames.h"
#include "editions/texts.h"
#include "fuzz/fuzzinput.h"
#include "link/answer.h"
#include "table/cvtable.h"
#include "tests/support/fakeview.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace {

const QString untouched = QStringLiteral("~");

// The rows every input's table starts from, built once: CV r % 7 in each
// slot and every value untouched.
const QList<CvTable::RowTexts> &startingRows()
{
    static const QList<CvTable::RowTexts> rows = [] {
        QList<CvTable::RowTexts> t;
        t.append({QStringLiteral("CV"), QString(), QString(), QString()});
        for (int r = 1; r < CvTable::Slots; ++r)
            t.append({QString::number(r % 7), untouched, QString(), QString()});
        return t;
    }();
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FakeView view;
    static CvTable table(englishTexts(), view);
    FuzzInput in(data, size);
    const int mode = int(in.take(1) % 5) - 1; // -1: no operation
    const int n = int(in.take(2) % (CvTable::Slots + 2)) - 1; // -1 .. 1025
    const int cvRows = n > 1 ? n - 1 : 0;
    const int sent = int(in.take(2) % unsigned(4 * cvRows + 12));
    const bool done = in.take(1) & 1;
    const unsigned end = in.take(1) % 3; // 0: goes on, 1: short, 2: cut off

    table.load(n, startingRows(), QString(), QString());

    // The rows the operation asks for, in the order of its frames.
    Answer::Request request;
    request.cvText = QStringLiteral("5");
    request.valueText = QStringLiteral("77");
    if (mode == Answer::ReadAll) {
        for (int r = 1; r <= cvRows; ++r) {
            request.rows << r;
            request.valuesBefore << untouched;
        }
    } else if (mode == Answer::WriteAll) {
        for (int r = cvRows; r >= 1; --r)
            request.rows << r;
    } else if (mode == Answer::ReadSingle || mode == Answer::WriteSingle) {
        for (int r = 1; r <= cvRows; ++r) {
            if (r % 7 == 5)
                request.rows << r;
        }
    }
    // What went out: the preamble and a frame for each row, CV r % 7.
    const Direction direction =
        mode == Answer::WriteAll || mode == Answer::WriteSingle ? Direction::Write : Direction::Read;
    request.bytes = Vorspann();
    if (mode == Answer::ReadAll || mode == Answer::WriteAll) {
        for (int r : request.rows)
            request.bytes += RahmenBilden(direction, r % 7, 77);
    } else {
        request.bytes += RahmenBilden(direction, 5, 77);
        request.cvs = {5};
        request.valueTexts = {request.valueText};
    }
    request.bytes += QByteArray(qMax(0, sent - int(request.bytes.size())), '\0');
    const QByteArray asked = request.bytes;
    const QList<int> rows = request.rows;
    Answer a;
    if (mode >= 0) {
        request.mode = Answer::Mode(mode);
        a.start(std::move(request));
    }
    a.sent(sent, done);

    QByteArray answer;
    int stray = 0;
    while (!in.atEnd()) {
        const QByteArray piece = in.takeBytes(in.take(1) % 32);
        answer += piece;
        const Answer::Taken taken = a.take(piece);
        FUZZ_CHECK(taken.owned + taken.stray == piece.size());
        FUZZ_CHECK(taken.firstFrame > taken.lastFrame
                   || (taken.firstFrame >= 1 && 4 * (taken.lastFrame + 1) <= a.received().size()));
        Bildschirmausgabe(a, taken, table);
        stray += taken.stray;
    }

    // 4 bytes are owed for each whole group sent, from the first whole
    // group on which every whole group owed echoes its frame; the bytes
    // before it are stale, those after it stray.
    const int owed = mode < 0 ? 0 : 4 * (sent / 4);
    const auto fits = [&](int start) {
        const QByteArray window = answer.mid(start, owed);
        for (int at = 0; at + 4 <= window.size(); at += 4) {
            if (window.mid(at, 2) != asked.mid(at, 2))
                return false;
        }
        return true;
    };
    int start = 0;
    while (owed > 0 && !fits(start) && start + 4 <= Answer::MaxStaleBytes)
        start += 4;
    if (a.failed()) {
        FUZZ_CHECK(!fits(start) && a.received().isEmpty() && a.framesAnswered() == 0);
        return 0; // no start fits: the operation's end takes back whatever came
    }
    FUZZ_CHECK(a.staleBytes() == start);
    const QByteArray owned = answer.mid(start, owed);
    FUZZ_CHECK(a.received() == owned);
    FUZZ_CHECK(stray == answer.size() - start - owned.size());
    FUZZ_CHECK(a.takeStray() == stray);

    // The values the answer gives, by row; every other row stays untouched.
    std::vector<QString> expected(size_t(cvRows) + 1, untouched);
    const int groups = int(owned.size()) / 4; // whole groups, the preamble's the first
    if (mode == Answer::ReadAll) {
        for (int k = 1; k < groups && k <= cvRows; ++k)
            expected[k] = QString::number(uchar(owned[4 * k + 2]));
    } else if (mode == Answer::WriteSingle && groups >= 2 && !rows.isEmpty()) {
        for (int r : rows)
            expected[r] = QStringLiteral("77");
    }

    const ValueMarks &marks = table.marks();
    if (end == 1) {
        // Short: none of it kept, every row of the operation without answer.
        withdrawAnswer(a, table);
        if (mode == Answer::ReadAll)
            std::fill(expected.begin(), expected.end(), untouched);
        for (int r : rows)
            FUZZ_CHECK(marks.valueMark(r) == ValueMark::NoAnswer);
    } else if (end == 2) {
        markUnanswered(a, table);
    }
    const QStringList &values = table.values();
    int r = 0;
    // A row beyond those answered at the answer's start may still show a
    // value taken before a stale group was found: one from a group that
    // echoed its own frame.
    const auto echoedValue = [&](int row, const QString &value) {
        const int k = int(rows.indexOf(row)) + 1;
        for (int at = 0; k >= 1 && at + 4 <= answer.size(); at += 4) {
            if (answer.mid(at, 2) == asked.mid(4 * k, 2) && QString::number(uchar(answer[at + 2])) == value)
                return true;
        }
        return false;
    };
    for (auto value = values.cbegin() + 1; value != values.cend(); ++value) {
        ++r;
        const QString want = r <= cvRows ? expected[size_t(r)] : blankCell();
        // A write single whose echo came before a stale group was found
        // keeps the value typed, and a cancelled read all the values of
        // groups that echoed their own frames, under their "no answer" marks.
        FUZZ_CHECK(*value == want
                   || (start > 0 && end != 1 && mode == Answer::ReadAll && r <= cvRows && r >= groups
                       && echoedValue(r, *value))
                   || (start > 0 && mode == Answer::WriteSingle && rows.contains(r) && *value == QLatin1String("77")));
    }
    for (r = cvRows + 1; r < CvTable::Slots; ++r)
        FUZZ_CHECK(marks.valueMark(r) == ValueMark::None);
    if (end == 0 && mode == Answer::ReadAll) {
        for (int k = 1; k <= cvRows; ++k) {
            const bool answered = k < groups;
            FUZZ_CHECK((marks.valueMark(k) == ValueMark::ReadDifferent) == answered || (start > 0 && k >= groups));
        }
    }
    return 0;
}
