// A pulled adapter used again: how long after it is back the port is usable,
// and what watching for it costs. The engine and the real serial code against
// quenrow-sim, pulled by SIGUSR2 and plugged back in by --replug-after.
//
// The return is the moment the simulator's COMn link appears, seen by a
// thread of its own blocked on inotify; the port is usable when the session
// has opened and configured it (its reopened signal), and a CV read then
// confirms it. The watch cost is this process's CPU time (user + system)
// while the adapter stays out.
//
// Usage: bench_replug [SIMULATOR [TRIES [WATCH_SECONDS]]]
// Exits non-zero when a pull is not noticed, the adapter is not used again,
// or a read afterwards fails.
#include "tests/support/engineinternals.h"
#include "bench/pacing.h"
#include "editions/texts.h"
#include "engine/engine.h"
#include "link/portsession.h"
#include "tests/support/countingport.h"
#include "tests/support/fakedesktop.h"
#include "tests/support/fakeview.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace bench;

// Notes when the link COM1 appears in the folder, until stopped.
class ReturnClock
{
public:
    explicit ReturnClock(const QString &folder)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
        m_thread = std::thread([this] { run(); });
    }
    ~ReturnClock()
    {
        m_stop = true;
        m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void reset() { m_at = 0; }
    qint64 at() const { return m_at; }

private:
    void run()
    {
        alignas(inotify_event) char buf[4096];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const qint64 now = monotonicNs();
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            for (ssize_t off = 0; off < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buf + off);
                if (e->len > 0 && qstrcmp(e->name, "COM1") == 0 && m_at == 0)
                    m_at = now;
                off += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_at{0};
    std::thread m_thread;
};

// Runs the event loop until `done` or `ms` have passed; whether `done`.
template<typename F>
bool runUntil(F done, int ms)
{
    const qint64 until = monotonicNs() + qint64(ms) * 1'000'000;
    while (!done() && monotonicNs() < until) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString simProgram = args.value(1).isEmpty() ? QStringLiteral(QUENROW_SIM) : args.value(1);
    const int tries = args.value(2, QStringLiteral("15")).toInt();
    const int watchSeconds = args.value(3, QStringLiteral("60")).toInt();

    QTemporaryDir dir;
    if (!writeFile(dir.filePath(QStringLiteral("Com.TXT")), "\"1,1,\"\r\n")
        || !writeFile(dir.filePath(QStringLiteral("decoder.txt")), "\"CV,Value,Range,Description\r\n29,99,,\r\n\"\r\n")) {
        std::fprintf(stderr, "cannot write to %s\n", qPrintable(dir.path()));
        return 1;
    }
    QProcess sim;
    sim.setStandardOutputFile(QProcess::nullDevice());
    sim.start(simProgram, {QStringLiteral("--dir"), dir.path(), QStringLiteral("--com"), QStringLiteral("1"),
                           QStringLiteral("--loco"), dir.filePath(QStringLiteral("decoder.txt")),
                           QStringLiteral("--replug-after"), QStringLiteral("300")});
    if (!runUntil([&] { return QFileInfo(dir.filePath(QStringLiteral("COM1"))).isSymLink(); }, 5000)) {
        std::fprintf(stderr, "simulator %s did not start\n", qPrintable(simProgram));
        return 1;
    }

    FakeView view;
    auto ownedDesktop = std::make_unique<FakeDesktop>();
    FakeDesktop &desktop = *ownedDesktop;
    desktop.realTimeWaits = true;
    auto ownedPort = std::make_unique<CountingPort>(dir.path());
    CountingPort &port = *ownedPort;
    Engine engine(englishTexts(), view, std::move(ownedPort), std::move(ownedDesktop));
    engine.startUp(dir.path());
    PortSession &session = EngineInternals::session(engine);
    if (!session.isOpen()) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    qint64 reopenedAt = 0;
    QObject::connect(&session, &PortSession::reopened, [&reopenedAt] { reopenedAt = monotonicNs(); });

    // From the link's return to the port opened and configured.
    std::vector<double> latencies;
    {
        ReturnClock returned(dir.path());
        for (int k = 0; k < tries; ++k) {
            returned.reset();
            reopenedAt = 0;
            ::kill(pid_t(sim.processId()), SIGUSR2);
            if (!runUntil([&] { return reopenedAt != 0; }, 10000) || returned.at() == 0) {
                std::fprintf(stderr, "try %d: the adapter was not used again\n", k + 1);
                return 1;
            }
            latencies.push_back((reopenedAt - returned.at()) / 1e6);
            view.cv = QStringLiteral("29");
            view.value.clear();
            if (engine.readSingleCv() != Outcome::Done || view.value != QLatin1String("99")) {
                std::fprintf(stderr, "try %d: the read afterwards failed\n", k + 1);
                return 1;
            }
        }
    }
    std::printf("adapter back -> port usable, %d tries: median %.2f ms, min %.2f ms, max %.2f ms\n", tries,
                median(latencies), *std::min_element(latencies.begin(), latencies.end()),
                *std::max_element(latencies.begin(), latencies.end()));
    if (desktop.messages.size() != tries) {
        std::fprintf(stderr, "%d messages for %d pulls\n", int(desktop.messages.size()), tries);
        return 1;
    }

    // The adapter stays out: the simulator ends and takes its link along.
    sim.terminate();
    sim.waitForFinished(5000);
    if (!runUntil([&] { return session.watching(); }, 10000)) {
        std::fprintf(stderr, "the loss was not noticed\n");
        return 1;
    }
    const int looksBefore = port.looks;
    const double cpuBefore = cpuSeconds();
    const qint64 start = monotonicNs();
    QEventLoop loop;
    QTimer::singleShot(watchSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = (monotonicNs() - start) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("watching for %.1f s: %.1f ms CPU (user + system, %.4f %%), %d looks\n", wall, cpu * 1000,
                100 * cpu / wall, port.looks - looksBefore);
    return 0;
}
