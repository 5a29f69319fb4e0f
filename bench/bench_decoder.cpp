// Decoder cost of a full read-all answer: 1024 CV rows, 4100 bytes, delivered
// one byte per receive event through the real window, decoder and grid model.
// Prints the decoder's total time and its share of the answer's wire time.

#include "app/frmtaliskor.h"
#include "editions/texts.h"
#include "link/receive.h"
#include "platform/grid.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/fakeserialport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto port = std::make_unique<FakeSerialPort>();
    FakeSerialPort *fake = port.get();
    FrmTaliskor window(englishTexts(), std::move(port), std::make_unique<FakeDesktop>(), dir.path());
    window.show();
    Context &ctx = window.context();
    ProgramState &s = ctx.state;

    constexpr int rows = 1025; // header + 1024 CV rows
    constexpr int bytes = 4 * rows;
    constexpr double wireSeconds = bytes * 10 / 9600.0; // 10 bits a byte at 9600 baud
    QByteArray answer;
    for (int i = 0; i < bytes; ++i)
        answer += char((i * 37 + 11) & 0xFF);

    const int runs = 5;
    std::vector<double> totals;
    for (int run = 0; run < runs; ++run) {
        s.Zeilenzahl = rows;
        ctx.grid.setRows(rows);
        s.Betriebsart = ProgramState::ReadAll;
        s.Empfangspuffer.clear();
        fake->setOpen(true);
        fake->setRThreshold(1);
        QElapsedTimer timer;
        timer.start();
        // Each byte is one receive event: onComm appends and decodes the whole buffer.
        for (int i = 0; i < bytes; ++i)
            fake->receive(answer.mid(i, 1));
        totals.push_back(timer.nsecsElapsed() / 1e9);
        app.processEvents(); // let the view catch up between runs, untimed
    }
    std::sort(totals.begin(), totals.end());
    const double median = totals[runs / 2];
    std::printf("read-all answer: %d bytes, one receive event per byte, %d CV rows\n", bytes, rows - 1);
    std::printf("decoder total (median of %d): %.1f ms, %.2f us per event (best %.1f ms, worst %.1f ms)\n",
                runs, median * 1e3, median * 1e6 / bytes, totals.front() * 1e3, totals.back() * 1e3);
    std::printf("wire time at 9600 baud: %.2f s; decoder share: %.2f %%\n", wireSeconds,
                100.0 * median / wireSeconds);
    return 0;
}
