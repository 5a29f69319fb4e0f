// Decoder cost of a full read-all answer: 1024 CV rows, 4100 bytes, delivered
// one byte per receive event through the real window, decoder, value marks
// and grid model. Prints the time and its share of the answer's wire time:
// wall time, and the thread's CPU time, which other programs on a busy
// machine disturb less.

#include "tests/support/engineinternals.h"
#include "app/cvgrid.h"
#include "app/frmtaliskor.h"
#include "core/numbers.h"
#include "core/valuemarks.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "link/answer.h"
#include "table/cvtable.h"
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
    CvTable &table = EngineInternals::table(window.engine());
    Answer &answerOwner = EngineInternals::answer(window.engine());

    constexpr int rows = 1025; // header + 1024 CV rows
    constexpr int bytes = 4 * rows;
    constexpr double wireSeconds = bytes * 10 / 9600.0; // 10 bits a byte at 9600 baud
    QByteArray answer;
    for (int i = 0; i < bytes; ++i)
        answer += char((i * 37 + 11) & 0xFF);
    // A loaded table whose values half agree with the answer, so the marks
    // go both ways.
    QStringList loaded;
    QList<CvTable::RowTexts> loadedRows{{QStringLiteral("CV"), QString(), QString(), QString()}};
    for (int r = 1; r < rows; ++r) {
        loaded << (r % 2 ? valueText(uchar(answer[4 * r + 2])) : QStringLiteral("0"));
        loadedRows.append({QString::number(r - 1), loaded.last(), QStringLiteral("0-255"), QString()});
    }

    // What every run must leave: row r holds byte 4r + 3 of the answer (1-based),
    // marked as agreeing with the loaded value or not.
    QStringList expected;
    std::vector<ValueMark> expectedMarks;
    for (int r = 1; r < rows; ++r) {
        expected << QString::number(uchar(answer[4 * r + 2]));
        expectedMarks.push_back(expected.last() == loaded[r - 1] ? ValueMark::ReadSame : ValueMark::ReadDifferent);
    }

    QList<int> frameRows;
    for (int r = 1; r < rows; ++r)
        frameRows << r;
    const int runs = 7;
    int wrong = 0;
    Times times;
    for (int run = 0; run < runs; ++run) {
        // Untimed: every run starts from the loaded table and marks every row afresh.
        table.load(rows, loadedRows, QString(), QString());
        Answer::Request request;
        request.mode = Answer::ReadAll;
        request.rows = frameRows;
        answerOwner.start(request);
        answerOwner.sent(bytes, true);
        fake->setOpen(true);
        fake->setRThreshold(1);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuSeconds();
        // Each byte is one receive event.
        for (int i = 0; i < bytes; ++i)
            fake->receive(answer.mid(i, 1));
        times.cpu.push_back(threadCpuSeconds() - cpuStart);
        times.wall.push_back(timer.nsecsElapsed() / 1e9);
        app.processEvents(); // let the view catch up between runs, untimed
        QStringList shown;
        bool marksFollow = true;
        for (int r = 1; r < rows; ++r) {
            shown << window.gridModel()->index(r - 1, 1).data().toString();
            if (table.marks().valueMark(r) != expectedMarks[r - 1])
                marksFollow = false;
        }
        if (table.values().mid(1, rows - 1) != expected || shown != expected) {
            std::fprintf(stderr, "run %d: the table does not hold the answer's values\n", run + 1);
            ++wrong;
        }
        if (!marksFollow) {
            std::fprintf(stderr, "run %d: the marks did not follow the answer\n", run + 1);
            ++wrong;
        }
    }
    std::printf("read-all answer: %d bytes, one receive event per byte, %d CV rows; median of %d runs\n", bytes,
                rows - 1, runs);
    std::printf("wire time at 9600 baud: %.2f s\n", wireSeconds);
    const double wall = Times::median(times.wall);
    const double cpu = Times::median(times.cpu);
    std::printf("decoder, grid and marks: wall %.1f ms (%.2f us per event), share %.2f %%; CPU %.1f ms, share %.2f %%\n",
                wall * 1e3, wall * 1e6 / bytes, 100.0 * wall / wireSeconds, cpu * 1e3, 100.0 * cpu / wireSeconds);
    return wrong ? 1 : 0;
}
