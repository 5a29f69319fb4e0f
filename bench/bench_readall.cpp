// Read all of a 1024-row table against quenrow-sim paced at 9600 baud, through
// the real window, serial port, progress display and decoder. Prints the wall
// time against the wire time of the 4100-byte answer, and the CPU time used.
#include "platform/desktop.h"
#include "app/frmtaliskor.h"
#include "editions/texts.h"
#include "link/qtserialport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>

namespace {

// The real desktop, but the open dialog answers with our file and messages go to stderr.
class BenchDesktop : public QtDesktop
{
public:
    explicit BenchDesktop(QString file) : QtDesktop(nullptr), m_file(std::move(file)) { }
    void message(const QString &text, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++messages;
    }
    std::optional<QString> openFileName(const QString &) override { return m_file; }
    int messages = 0;

private:
    QString m_file;
};

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString sim = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/quenrow-sim");
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    constexpr int Rows = 1024;
    constexpr double WireSeconds = (4 + 4.0 * Rows) * 10 / 9600; // 8N1: 10 bits a byte

    QTemporaryDir dir;
    QFile loco(dir.filePath(QStringLiteral("table.txt")));
    loco.open(QIODevice::WriteOnly);
    loco.write("\"CV,Value,Range,Description,Bench\r\n");
    for (int r = 0; r < Rows; ++r)
        loco.write(QByteArray::number(r) + ',' + QByteArray::number(r % 256) + ",0-255,row\r\n");
    loco.write("\"\r\n");
    loco.close();
    QFile(dir.filePath(QStringLiteral("Com.TXT"))).open(QIODevice::WriteOnly);
    {
        QFile f(dir.filePath(QStringLiteral("Com.TXT")));
        f.open(QIODevice::WriteOnly);
        f.write("\"1,1,\"\r\n");
    }

    // The simulator reports every group on its output; nobody reads it here.
    QProcess simulator;
    simulator.setStandardOutputFile(QProcess::nullDevice());
    simulator.start(sim, {QStringLiteral("--dir"), dir.path(), QStringLiteral("--com"), QStringLiteral("1"),
                          QStringLiteral("--loco"), loco.fileName(), QStringLiteral("--pace")});
    const QString link = dir.filePath(QStringLiteral("COM1"));
    for (int i = 0; i < 100 && !QFileInfo(link).isSymLink(); ++i)
        QThread::msleep(50);
    if (!QFileInfo(link).isSymLink()) {
        std::fprintf(stderr, "simulator %s did not start\n", qPrintable(sim));
        return 1;
    }

    auto desktop = std::make_unique<BenchDesktop>(loco.fileName());
    BenchDesktop *d = desktop.get();
    FrmTaliskor window(englishTexts(), std::make_unique<QtSerialPort>(dir.path()), std::move(desktop), dir.path());
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        window.show();
    if (!window.state().PortOffen) {
        std::fprintf(stderr, "port did not open\n");
        return 1;
    }
    window.findChild<QPushButton *>(QStringLiteral("cmdDateiLaden"))->click();
    auto *readAll = window.findChild<QPushButton *>(QStringLiteral("cmdLesenAlle"));

    std::printf("read all, %d rows, answer %d bytes, wire time at 9600 baud %.2f s\n", Rows, 4 + 4 * Rows,
                WireSeconds);
    for (int run = 1; run <= runs; ++run) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        readAll->click(); // returns once the answer is in, or the line fell silent
        const double sentAt = wall.nsecsElapsed() / 1e9;
        while (window.state().Empfangspuffer.size() < 4 + 4 * Rows && wall.elapsed() < 30000)
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double seconds = wall.nsecsElapsed() / 1e9;
        const double cpu = cpuSeconds() - cpu0;
        const bool complete = window.state().Empfangspuffer.size() == 4 + 4 * Rows
                              && window.state().CVWert[Rows] == QString::number((Rows - 1) % 256);
        std::printf("run %d: click returned after %.3f s, answer complete after %.3f s = %.3f x wire time; "
                    "CPU %.3f s = %.1f%% of one core%s\n",
                    run, sentAt, seconds, seconds / WireSeconds, cpu, 100 * cpu / seconds,
                    complete ? "" : "  (INCOMPLETE)");
    }
    simulator.terminate();
    simulator.waitForFinished(2000);
    return d->messages ? 1 : 0;
}
