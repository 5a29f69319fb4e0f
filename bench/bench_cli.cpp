// quenrow-cli read of a 1024-row table against quenrow-sim paced at 9600
// baud, alternating with the bare pacing loop of bench_readall on a second
// simulator: the command line's CPU over the loop's, as bench_readall
// measures the window. Then batch: the same table written to several
// decoders in one run, its wall time per decoder over one write's wire time.
// First get: the wall time of one CV and of 100 CVs, beside the wire time of
// the 100 CVs' frames sent in one transmission; then curve: the wall time of
// reading the speed curve, beside the wire time of its one transmission.
//
// Usage: bench_cli [get|curve] [QUENROW-CLI [SIMULATOR [RUNS [DECODERS]]]]
// With get or curve first, only those figures.
// Exits non-zero when a run fails, its file is not the decoder's values or
// batch does not report every decoder written.
#include "bench/pacing.h"
#include "link/frames.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

using namespace bench;

namespace {

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double cpu = 0;
};

// Runs the program to its end, with input on its standard input and its
// standard output into outFile when given; its own CPU time, from the kernel.
ChildRun runChild(const QStringList &args, const QByteArray &input = QByteArray(), const QString &outFile = QString());

// Runs the command `runs` times into a file; prints each run and the median
// wall time beside the wire time. False when a run failed or printed
// anything but expected.
bool timeRuns(const char *command, const QStringList &args, const QByteArray &expected, double wire, const Rig &rig,
              int runs)
{
    std::vector<double> walls;
    bool ok = true;
    for (int run = 1; run <= runs; ++run) {
        const QString out = rig.dir.filePath(QStringLiteral("%1%2.txt").arg(QLatin1String(command)).arg(run));
        const ChildRun c = runChild(args, QByteArray(), out);
        QFile f(out);
        if (!c.ok || !f.open(QIODevice::ReadOnly) || f.readAll() != expected) {
            std::fprintf(stderr, "%s run %d: quenrow-cli failed or printed other values\n", command, run);
            ok = false;
            continue;
        }
        std::printf("run %d: %.3f s = %.2f x wire, CPU %.3f s\n", run, c.seconds, c.seconds / wire, c.cpu);
        walls.push_back(c.seconds);
    }
    if (!walls.empty())
        std::printf("median of %zu: %s wall %.3f s = %.2f x wire (min %.3f, max %.3f)\n\n", walls.size(), command,
                    median(walls), median(walls) / wire, *std::min_element(walls.begin(), walls.end()),
                    *std::max_element(walls.begin(), walls.end()));
    return ok;
}

// get of `cvs` `runs` times; prints each run and the median wall time.
// False when a run failed or printed other values than the decoder's.
bool benchGet(const QString &cli, const Rig &rig, const QList<int> &cvs, int runs)
{
    QStringList args{cli, QStringLiteral("get")};
    QByteArray expected;
    for (int cv : cvs) {
        args << QString::number(cv);
        expected += cvs.size() == 1 ? QByteArray::number(deviceValue(cv)) + '\n'
                                    : QByteArray::number(cv) + ' ' + QByteArray::number(deviceValue(cv)) + '\n';
    }
    args << QStringLiteral("--device") << rig.dir.filePath(QStringLiteral("COM1"));
    // The preamble and one frame per CV, if they went out in one transmission.
    const double wire = (4 + 4 * cvs.size()) * 10.0 / 9600;
    std::printf("quenrow-cli get of %lld CV%s; one transmission's wire time %.3f s; %d runs\n",
                qlonglong(cvs.size()), cvs.size() == 1 ? "" : "s", wire, runs);
    return timeRuns("get", args, expected, wire, rig, runs);
}

// curve (the read) `runs` times; prints each run and the median wall time.
// False when a run failed or printed other values than the decoder's.
bool benchCurve(const QString &cli, const Rig &rig, int runs)
{
    const QStringList args{cli, QStringLiteral("curve"), QStringLiteral("--device"),
                           rig.dir.filePath(QStringLiteral("COM1"))};
    // Into a file: the lines alone, no plot.
    QByteArray expected = deviceValue(29) & 0x10 ? "In use: the speed table of CV 67-94 (CV 29 bit 4 set)\n"
                                                 : "In use: the three-point curve of CV 2, 6 and 5 (CV 29 bit 4 clear)\n";
    for (int step = 1; step <= 28; ++step)
        expected += QByteArray::number(step) + ' ' + QByteArray::number(66 + step) + ' '
                    + QByteArray::number(deviceValue(66 + step)) + '\n';
    // The preamble and one frame for each of CV 2, 5, 6, 29 and 66..95.
    const int cvs = 4 + 30;
    const double wire = (4 + 4 * cvs) * 10.0 / 9600;
    std::printf("quenrow-cli curve (%d CVs read); one transmission's wire time %.3f s; %d runs\n", cvs, wire, runs);
    return timeRuns("curve", args, expected, wire, rig, runs);
}

ChildRun runChild(const QStringList &args, const QByteArray &input, const QString &outFile)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    ChildRun r;
    // The input is small: it fits the pipe before the child starts.
    int pipeFds[2] = {-1, -1};
    if (::pipe(pipeFds) != 0 || ::write(pipeFds[1], input.constData(), size_t(input.size())) != input.size())
        return r;
    ::close(pipeFds[1]);
    const QByteArray out = QFile::encodeName(outFile.isEmpty() ? QStringLiteral("/dev/null") : outFile);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipeFds[0], 0);
    posix_spawn_file_actions_addopen(&files, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const qint64 start = monotonicNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(pipeFds[0]);
    if (spawned != 0)
        return r;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.seconds = (monotonicNs() - start) / 1e9;
    r.cpu = cpuSeconds(usage);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    const bool getOnly = argc > 1 && qstrcmp(argv[1], "get") == 0;
    const bool curveOnly = argc > 1 && qstrcmp(argv[1], "curve") == 0;
    if (getOnly || curveOnly) {
        --argc;
        ++argv;
    }
    const QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : here + QStringLiteral("/../cli/quenrow-cli");
    const QString simProgram = argc > 2 ? QString::fromLocal8Bit(argv[2]) : here + QStringLiteral("/../tools/quenrow-sim");
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const int decoders = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;

    Rig rig;
    if (const QString failed = rig.setUp(simProgram); !failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return 1;
    }
    // CVs far from 0, and 100 of them not in a row.
    QList<int> hundred;
    for (int k = 0; k < 100; ++k)
        hundred << 1000 - 7 * k;
    int failures = 0;
    if (!curveOnly && (!benchGet(cli, rig, {29}, runs) || !benchGet(cli, rig, hundred, runs)))
        ++failures;
    if (!getOnly && !benchCurve(cli, rig, runs))
        ++failures;
    if (getOnly || curveOnly)
        return failures ? 1 : 0;

    QByteArray readAll = Vorspann();
    for (int cv = 0; cv < Rows; ++cv)
        readAll += RahmenBilden(Direction::Read, cv);
    // What read must write: the table with the decoder's values.
    const QByteArray expected = locoFile(deviceValue);

    std::printf("quenrow-cli read, %d rows, %d bytes each way, wire time at 9600 baud %.3f s; %d runs\n", Rows,
                AnswerBytes, WireSeconds, runs);
    std::vector<double> ratios, cliCpu, loopCpu, walls;
    for (int run = 1; run <= runs; ++run) {
        const QString out = rig.dir.filePath(QStringLiteral("out%1.txt").arg(run));
        const ChildRun c = runChild({cli, QStringLiteral("read"), rig.tableFile, QStringLiteral("-o"), out,
                                     QStringLiteral("--device"), rig.dir.filePath(QStringLiteral("COM1"))});
        QFile f(out);
        const bool right = c.ok && f.open(QIODevice::ReadOnly) && f.readAll() == expected;
        if (!right) {
            std::fprintf(stderr, "run %d: quenrow-cli failed or wrote other values\n", run);
            ++failures;
            continue;
        }
        const LoopResult loop = barePacingLoop(rig.bareDevice, readAll);
        if (!loop.complete) {
            std::fprintf(stderr, "run %d: the bare loop's answer was incomplete\n", run);
            ++failures;
            continue;
        }
        std::printf("run %d: %.3f s = %.3f x wire, CPU %.3f s; loop %.3f s, CPU %.3f s; ratio %.2f\n", run,
                    c.seconds, c.seconds / WireSeconds, c.cpu, loop.seconds, loop.cpu, c.cpu / loop.cpu);
        ratios.push_back(c.cpu / loop.cpu);
        cliCpu.push_back(c.cpu);
        loopCpu.push_back(loop.cpu);
        walls.push_back(c.seconds / WireSeconds);
    }
    if (!ratios.empty())
        std::printf("median of %zu: quenrow-cli CPU %.3f s, loop CPU %.3f s, ratio %.2f (min %.2f, max %.2f); "
                    "wall %.3f x wire\n",
                    ratios.size(), median(cliCpu), median(loopCpu), median(ratios),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                    median(walls));

    // Write all leaves CV 7 and 8 out: the preamble and 1022 frames.
    const double writeWire = (4 + 4 * (Rows - 2)) * 10.0 / 9600;
    std::printf("\nquenrow-cli batch, %d decoders a run, %d rows, one write's wire time %.3f s; %d runs\n", decoders,
                Rows, writeWire, runs);
    const QByteArray summary = QStringLiteral("decoders: %1 written, 0 failed, 0 skipped\n").arg(decoders).toUtf8();
    std::vector<double> perDecoder, batchCpu;
    for (int run = 1; run <= runs; ++run) {
        const QString out = rig.dir.filePath(QStringLiteral("batch%1.txt").arg(run));
        const ChildRun c = runChild({cli, QStringLiteral("batch"), rig.tableFile, QStringLiteral("-q"),
                                     QStringLiteral("--device"), rig.dir.filePath(QStringLiteral("COM1"))},
                                    QByteArray(decoders, '\n'), out);
        QFile f(out);
        if (!c.ok || !f.open(QIODevice::ReadOnly) || !f.readAll().endsWith(summary)) {
            std::fprintf(stderr, "batch run %d: quenrow-cli failed or did not write every decoder\n", run);
            ++failures;
            continue;
        }
        const double each = c.seconds / decoders;
        std::printf("run %d: %.3f s, %.3f s a decoder = %.3f x wire, CPU %.3f s a decoder\n", run, c.seconds, each,
                    each / writeWire, c.cpu / decoders);
        perDecoder.push_back(each / writeWire);
        batchCpu.push_back(c.cpu / decoders);
    }
    if (!perDecoder.empty())
        std::printf("median of %zu: batch wall a decoder %.3f x wire (min %.3f, max %.3f), CPU a decoder %.3f s\n",
                    perDecoder.size(), median(perDecoder), *std::min_element(perDecoder.begin(), perDecoder.end()),
                    *std::max_element(perDecoder.begin(), perDecoder.end()), median(batchCpu));
    return failures ? 1 : 0;
}
