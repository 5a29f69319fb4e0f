// Answer decoder: byte streams arriving in random pieces, for every operation,
// against tables of random size. The display ends as the whole answer says,
// and nothing outside table rows 1 to N - 1 is written.
//
// Input: mode (1 byte), N (2), grid rows (2), then pieces: a length byte
// (0..31) followed by that many bytes, each piece one receive event.
#include "fuzz/fuzzsupport.h"

#include "link/receive.h"
#include "platform/grid.h"

#include <QLineEdit>

namespace {

const QString untouched = QStringLiteral("~");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TestWindow &tw = fuzzWindow();
    ProgramState &s = tw.state();
    CvGridModel &grid = *tw.window->grid().model();
    Controls &ui = const_cast<Controls &>(tw.window->controls());
    FuzzInput in(data, size);

    const unsigned mode = in.take(1) % 5;
    const int n = int(in.take(2) % (ProgramState::Slots + 2)) - 1; // -1 .. 1025
    grid.setRows(int(in.take(2) % CvGridModel::MaxRows) + 1);

    // Receive events as a configured port raises them; nothing left from before.
    tw.port->setRThreshold(1);
    tw.port->input();
    s.Betriebsart.reset();
    if (mode > 0)
        s.Betriebsart = int(mode - 1);
    s.Zeilenzahl = n;
    s.Empfangspuffer.clear();
    s.SchreibCV = QStringLiteral("5");
    s.SchreibWert = QStringLiteral("77");
    for (int r = 1; r < ProgramState::Slots; ++r) {
        s.CVNummer[r] = QString::number(r % 7);
        s.CVWert[r] = untouched;
    }
    grid.setColumnTexts(1, 1, QStringList(CvGridModel::MaxRows - 1, untouched));
    ui.TxtCV->setText(untouched);
    ui.TxtWert->setText(untouched);
    ui.TxtBinaer->setText(untouched);

    QByteArray answer;
    int events = 0;
    while (!in.atEnd()) {
        const QByteArray piece = in.takeBytes(in.take(1) % 32);
        answer += piece;
        tw.port->receive(piece);
        ++events;
    }
    FUZZ_CHECK(s.Empfangspuffer == answer);

    // What the whole answer says, by the decoding rules.
    const int cvRows = qMax(n - 1, 0);
    QStringList expected(ProgramState::Slots, untouched);
    QString wert = untouched, binaer = untouched, cv = untouched;
    const int length = int(answer.size());
    if (mode == 1 + ProgramState::WriteSingle && events > 0) {
        cv = s.SchreibCV;
        wert = s.SchreibWert;
        for (int r = 1; r <= cvRows; ++r) {
            if (s.CVNummer[r] == s.SchreibCV)
                expected[r] = s.SchreibWert;
        }
    } else if (mode == 1 + ProgramState::ReadSingle && length >= 6) {
        const int byte = uchar(answer[length - 2]);
        wert = QString::number(byte);
        binaer = QStringLiteral("%1").arg(byte, 8, 2, QLatin1Char('0'));
    } else if (mode == 1 + ProgramState::ReadAll) {
        const int groups = answerGroups(length);
        // Row M - j takes the byte 4j - 2 places from the end.
        for (int j = 1; j < groups; ++j) {
            const int row = groups - j;
            if (row <= cvRows)
                expected[row] = QString::number(uchar(answer[length - (4 * j - 2)]));
        }
    }

    FUZZ_CHECK(ui.TxtCV->text() == cv);
    FUZZ_CHECK(ui.TxtWert->text() == wert);
    FUZZ_CHECK(ui.TxtBinaer->text() == binaer);
    for (int r = 1; r < ProgramState::Slots; ++r) {
        FUZZ_CHECK(s.CVWert[r] == expected[r]);
        if (r < grid.rows())
            FUZZ_CHECK(grid.text(r, 1) == expected[r]);
    }
    FUZZ_CHECK(s.CVWert.size() == ProgramState::Slots);
    FUZZ_CHECK(tw.desktop->messages.isEmpty());
    return 0;
}
