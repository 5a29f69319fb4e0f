// Decoder cost of a full read-all answer: 1024 CV rows, 4100 bytes, delivered
// one byte per receive event through the real window, decoder, value marks
// and grid model. Prints the time with the value marks and without them, and
// each one's share of the answer's wire time: wall time, and the thread's CPU
// time, which other programs on a busy machine disturb less.

#include "app/frmtaliskor.h"
#include "core/valuemarks.h"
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
#include <ctime>
#include <vector>

namespace {

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

struct Times {
    std::vector<double> wall, cpu;
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

} // namespace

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
    // A loaded table whose values half agree with the answer, so the marks
    // go both ways.
    s.Zeilenzahl = rows;
    ctx.grid.setRows(rows);
    for (int r = 1; r < rows; ++r)
        s.CVWert[r] = r % 2 ? valueText(uchar(answer[4 * r + 2])) : QStringLiteral("0");

    const int runs = 7;
    Times with, without;
    for (int run = 0; run < 2 * runs; ++run) {
        const bool marks = run % 2 == 0;
        resetValueMarks(ctx); // untimed: every run marks every row afresh
        s.Betriebsart = ProgramState::ReadAll;
        if (marks)
            wholeTableStarted(ctx);
        s.Empfangspuffer.clear();
        fake->setOpen(true);
        fake->setRThreshold(1);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuSeconds();
        // Each byte is one receive event: onComm appends and decodes the whole buffer.
        for (int i = 0; i < bytes; ++i)
            fake->receive(answer.mid(i, 1));
        Times &t = marks ? with : without;
        t.cpu.push_back(threadCpuSeconds() - cpuStart);
        t.wall.push_back(timer.nsecsElapsed() / 1e9);
        if (marks && s.marks.valueMark(1) == ValueMark::FromFile) {
            std::fprintf(stderr, "the marks did not follow the answer\n");
            return 1;
        }
        app.processEvents(); // let the view catch up between runs, untimed
    }
    std::printf("read-all answer: %d bytes, one receive event per byte, %d CV rows; median of %d runs\n", bytes,
                rows - 1, runs);
    std::printf("wire time at 9600 baud: %.2f s\n", wireSeconds);
    for (const auto &[label, t] : {std::pair<const char *, const Times &>{"with value marks", with},
                                   std::pair<const char *, const Times &>{"without value marks", without}}) {
        const double wall = Times::median(t.wall);
        const double cpu = Times::median(t.cpu);
        std::printf("%-20s wall %.1f ms (%.2f us per event), share %.2f %%; CPU %.1f ms, share %.2f %%\n", label,
                    wall * 1e3, wall * 1e6 / bytes, 100.0 * wall / wireSeconds, cpu * 1e3,
                    100.0 * cpu / wireSeconds);
    }
    return 0;
}
