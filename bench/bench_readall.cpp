// Read all (built as bench_writeall: write all) of a 1024-row table against
// quenrow-sim paced at 9600 baud, through the real window, serial port,
// progress display and decoder. In the same run, alternating with it, a bare
// pacing loop does only what the pacing needs: per byte one sleep on an
// absolute schedule of one byte time, a modem-status read, a one-byte write
// and a read, on a pseudo-terminal of a second simulator. The program's CPU
// over the loop's CPU holds on a loaded machine, where a percentage does not.
//
// Usage: bench_readall|bench_writeall [SIMULATOR [RUNS [CANCELS]]]
// Exits non-zero when an answer is incomplete or wrong, or a message appeared.
#include "tests/support/engineinternals.h"
#include "platform/widgets/qtdesktop.h"
#include "app/frmtaliskor.h"
#include "engine/engine.h"
#include "link/portsession.h"
#include "editions/texts.h"
#include "link/qtserialport.h"
#include "app/cvgrid.h"
#include "table/cvtable.h"
#include "bench/pacing.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#ifndef BENCH_WRITE_ALL
#define BENCH_WRITE_ALL 0
#endif

namespace {

constexpr bool WriteAll = BENCH_WRITE_ALL;
using namespace bench;

// The real desktop, but the open dialog answers with our file and messages go to stderr.
class BenchDesktop : public QtDesktop
{
public:
    explicit BenchDesktop(QString file) : QtDesktop(nullptr), m_file(std::move(file)) { }
    void message(const QString &text, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        messages << text;
    }
    std::optional<QString> openFileName(const QString &) override { return m_file; }
    QStringList messages;

private:
    QString m_file;
};

// How the grid fills: when the decoder changed the value column, and how long
// a change to cells on screen waited for its repaint.
class GridWatch : public QObject
{
public:
    explicit GridWatch(QTableView *view) : m_view(view)
    {
        connect(view->model(), &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                    if (!m_on || from.column() > 1 || to.column() < 1
                        || !(roles.isEmpty() || roles.contains(Qt::DisplayRole)))
                        return;
                    const qint64 now = monotonicNs();
                    updates.push_back(now);
                    const int top = m_view->rowAt(0);
                    int bottom = m_view->rowAt(m_view->viewport()->height() - 1);
                    if (bottom < 0)
                        bottom = m_view->model()->rowCount() - 1;
                    if (from.row() <= bottom && to.row() >= top && m_pendingSince == 0)
                        m_pendingSince = now;
                });
        view->viewport()->installEventFilter(this);
    }
    void start()
    {
        updates.clear();
        paints = 0;
        longestToScreenNs = 0;
        m_pendingSince = 0;
        m_on = true;
    }
    void stop() { m_on = false; }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (m_on && e->type() == QEvent::Paint) {
            ++paints;
            if (m_pendingSince) {
                longestToScreenNs = std::max(longestToScreenNs, monotonicNs() - m_pendingSince);
                m_pendingSince = 0;
            }
        }
        return false;
    }
    // The longest time without an update from `from` to `to`, and when it began.
    std::pair<double, double> longestGapMs(qint64 from, qint64 to) const
    {
        qint64 gap = 0, last = from, at = from;
        for (qint64 t : updates) {
            if (t - last > gap) {
                gap = t - last;
                at = last;
            }
            last = t;
        }
        if (to - last > gap) {
            gap = to - last;
            at = last;
        }
        return {gap / 1e6, (at - from) / 1e6};
    }
    std::vector<qint64> updates;
    int paints = 0;
    qint64 longestToScreenNs = 0;

private:
    QTableView *m_view;
    qint64 m_pendingSince = 0;
    bool m_on = false;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString simProgram = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                        : QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/../tools/quenrow-sim");
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int cancels = argc > 3 ? std::max(0, std::atoi(argv[3])) : 3;

    Rig rig;
    QString failed = rig.setUp(simProgram);
    if (failed.isEmpty() && !writeFile(rig.dir.filePath(QStringLiteral("Com.TXT")), "\"1,1,\"\r\n"))
        failed = QStringLiteral("cannot write the port file");
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return 1;
    }

    auto desktop = std::make_unique<BenchDesktop>(rig.tableFile);
    BenchDesktop *d = desktop.get();
    FrmTaliskor window(englishTexts(), std::make_unique<QtSerialPort>(rig.dir.path()), std::move(desktop),
                       rig.dir.path());
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        window.show();
    if (!EngineInternals::session(window.engine()).isOpen()) {
        std::fprintf(stderr, "port did not open\n");
        return 1;
    }
    auto *load = window.findChild<QPushButton *>(QStringLiteral("cmdDateiLaden"));
    auto *button = window.findChild<QPushButton *>(WriteAll ? QStringLiteral("cmdSchreibenAlle")
                                                            : QStringLiteral("cmdLesenAlle"));
    GridWatch watch(window.findChild<QTableView *>(QStringLiteral("grdTabelle")));
    const Answer &answer = EngineInternals::answer(window.engine());
    const CvTable &table = window.engine().table();

    // Waits as the window does between operations, asleep in the event loop,
    // until the answer is complete or nothing came for timeoutMs. (The
    // processEvents overload with a time limit never sleeps: it would spin.)
    QTimer tick;
    tick.start(20);
    const auto awaitAnswer = [&](qint64 timeoutMs) {
        QElapsedTimer quiet;
        quiet.start();
        int had = int(answer.received().size());
        while (answer.received().size() < AnswerBytes && quiet.elapsed() < timeoutMs) {
            app.processEvents(QEventLoop::WaitForMoreEvents);
            if (answer.received().size() != had) {
                had = int(answer.received().size());
                quiet.restart();
            }
        }
    };
    const auto answerIsRight = [&] {
        if (answer.received().size() != AnswerBytes)
            return false;
        if (WriteAll) // write frames come back as they went out
            return answer.received() == answer.request().bytes;
        for (int r = 1; r <= Rows; ++r)
            if (table.value(r) != QString::number(deviceValue(r - 1)))
                return false;
        return true;
    };

    std::printf("%s, %d rows, %d bytes each way, wire time at 9600 baud %.3f s; %d runs; load: ",
                WriteAll ? "write all" : "read all", Rows, AnswerBytes, WireSeconds, runs);
    std::fflush(stdout);
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cut -d' ' -f1-3 /proc/loadavg")});

    bool allRight = true;
    std::vector<double> programCpu, loopCpu, ratios, factors, gridGaps, toScreen, repaintRates;
    for (int run = 1; run <= runs; ++run) {
        load->click(); // fresh values, so a row the answer missed shows
        awaitAnswer(0);
        const int messagesBefore = int(d->messages.size());

        watch.start();
        const double cpu0 = cpuSeconds();
        const qint64 start = monotonicNs();
        button->click();
        const double returnedAt = (monotonicNs() - start) / 1e9;
        awaitAnswer(1000);
        const qint64 end = monotonicNs();
        const double cpu = cpuSeconds() - cpu0;
        watch.stop();
        const double seconds = (end - start) / 1e9;
        const bool right = answerIsRight() && d->messages.size() == messagesBefore;

        const LoopResult loop = barePacingLoop(rig.bareDevice, answer.request().bytes);
        allRight = allRight && right && loop.complete;
        programCpu.push_back(cpu);
        loopCpu.push_back(loop.cpu);
        ratios.push_back(loop.cpu > 0 ? cpu / loop.cpu : 0);
        factors.push_back(seconds / WireSeconds);
        std::printf("run %d: click returned after %.3f s, answer complete after %.3f s = %.3f x wire, CPU %.3f s "
                    "(%.2f%%)%s; loop %.3f s = %.3f x wire, CPU %.3f s (%.2f%%)%s; ratio %.2f\n",
                    run, returnedAt, seconds, seconds / WireSeconds, cpu, 100 * cpu / seconds,
                    right ? "" : " (ANSWER INCOMPLETE OR WRONG)", loop.seconds, loop.seconds / WireSeconds,
                    loop.cpu, 100 * loop.cpu / loop.seconds, loop.complete ? "" : " (LOOP ANSWER INCOMPLETE)",
                    ratios.back());
        if (!WriteAll) { // write all shows no values: the grid does not fill
            const auto [gap, at] = watch.longestGapMs(start, end);
            gridGaps.push_back(gap);
            toScreen.push_back(watch.longestToScreenNs / 1e6);
            repaintRates.push_back(watch.paints / seconds);
            std::printf("       grid: %zu decoder changes, longest without one %.0f ms (from %.0f ms); "
                        "%d repaints (%.1f a second), longest from a change on screen to its repaint %.0f ms\n",
                        watch.updates.size(), gap, at, watch.paints, repaintRates.back(), toScreen.back());
        }
        std::fflush(stdout);
    }
    std::printf("median of %d: program CPU %.3f s, loop CPU %.3f s, ratio %.2f (min %.2f, max %.2f); "
                "wall %.3f x wire\n",
                runs, median(programCpu), median(loopCpu), median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                median(factors));
    if (!WriteAll)
        std::printf("grid: longest without a decoder change %.0f ms (median of runs), %.0f ms (worst); "
                    "change on screen to repaint %.0f ms (median), %.0f ms (worst); "
                    "%.1f repaints a second (median), %.1f (fewest)\n",
                    median(gridGaps), *std::max_element(gridGaps.begin(), gridGaps.end()), median(toScreen),
                    *std::max_element(toScreen.begin(), toScreen.end()), median(repaintRates),
                    *std::min_element(repaintRates.begin(), repaintRates.end()));

    // Cancel at points spread over the transmission: how late the click is
    // delivered, and how long until the operation has stopped.
    std::vector<double> delivered, stopped;
    for (int c = 1; c <= cancels; ++c) {
        load->click();
        awaitAnswer(0);
        const qint64 due = qint64(WireSeconds * 1000 * c / (cancels + 1));
        qint64 start = 0, clickAt = 0;
        QTimer::singleShot(due, Qt::PreciseTimer, &window, [&] {
            clickAt = monotonicNs();
            if (auto *dialog = window.findChild<QProgressDialog *>())
                dialog->cancel();
        });
        d->messages.clear();
        start = monotonicNs();
        button->click();
        const qint64 end = monotonicNs();
        const bool seen = clickAt != 0 && d->messages == QStringList{englishTexts().msgTransmissionCancelled};
        allRight = allRight && seen;
        const double dueNs = start + due * 1e6;
        delivered.push_back((clickAt - dueNs) / 1e6);
        stopped.push_back((end - dueNs) / 1e6);
        std::printf("cancel %d at %lld ms: click delivered after %.1f ms, operation ended after %.1f ms%s\n", c,
                    static_cast<long long>(due), delivered.back(), stopped.back(),
                    seen ? "" : " (CANCEL NOT SEEN)");
        d->messages.clear();
        awaitAnswer(300); // let the answers of what was sent arrive
    }
    if (cancels > 0)
        std::printf("cancel: longest delivery %.1f ms, longest until ended %.1f ms\n",
                    *std::max_element(delivered.begin(), delivered.end()),
                    *std::max_element(stopped.begin(), stopped.end()));
    return allRight ? 0 : 1;
}
