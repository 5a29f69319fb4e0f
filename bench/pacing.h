#pragma once

// What the benchmarks of sending share: the simulator paced at 9600 baud, the
// 1024-row loco files, and a bare pacing loop that does only what the pacing
// needs, for the program's CPU to be measured against.

#include "link/serialport.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

constexpr int Rows = 1024;
constexpr int AnswerBytes = 4 + 4 * Rows;
constexpr double WireSeconds = AnswerBytes * 10.0 / 9600; // 8N1: 10 bits a byte

inline double cpuSeconds(const rusage &u)
{
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return cpuSeconds(u);
}

// The program's own monotonic clock, which its pacing sleeps on too.
inline qint64 monotonicNs()
{
    return PortClock::system().nowNs();
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray locoFile(int (*value)(int cv))
{
    QByteArray text("\"CV,Value,Range,Description,Bench\r\n");
    for (int r = 0; r < Rows; ++r)
        text += QByteArray::number(r) + ',' + QByteArray::number(value(r)) + ",0-255,row\r\n";
    return text + "\"\r\n";
}

// What the table holds after loading, and what the simulator answers a read with:
// different, so a row the decoder missed shows.
inline int tableValue(int cv) { return cv % 256; }
inline int deviceValue(int cv) { return (cv * 37 + 11) % 256; }

struct Simulator {
    QProcess process;
    bool start(const QString &program, const QString &dir, int com, const QString &loco)
    {
        // The simulator reports every group on its output; nobody reads it here.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, {QStringLiteral("--dir"), dir, QStringLiteral("--com"), QString::number(com),
                                QStringLiteral("--loco"), loco, QStringLiteral("--pace")});
        const QString link = dir + QStringLiteral("/COM%1").arg(com);
        for (int i = 0; i < 100 && !QFileInfo(link).isSymLink(); ++i)
            QThread::msleep(50);
        return QFileInfo(link).isSymLink();
    }
    ~Simulator()
    {
        process.terminate();
        process.waitForFinished(2000);
    }
};

// A folder with the table the program loads and the decoder the simulator
// plays, and the simulator twice on that decoder: COM1 for the program, COM2
// for the bare loop.
struct Rig {
    QTemporaryDir dir;
    QString tableFile = dir.filePath(QStringLiteral("table.txt"));
    QString bareDevice;
    Simulator program, bare;

    // Empty when all is set; what failed otherwise.
    QString setUp(const QString &simProgram)
    {
        const QString deviceFile = dir.filePath(QStringLiteral("device.txt"));
        if (!writeFile(tableFile, locoFile(tableValue)) || !writeFile(deviceFile, locoFile(deviceValue)))
            return QStringLiteral("cannot write to ") + dir.path();
        if (!program.start(simProgram, dir.path(), 1, deviceFile) || !bare.start(simProgram, dir.path(), 2, deviceFile))
            return QStringLiteral("simulator %1 did not start").arg(simProgram);
        bareDevice = QFileInfo(dir.filePath(QStringLiteral("COM2"))).symLinkTarget();
        return QString();
    }
};

struct LoopResult {
    double seconds = 0;
    double cpu = 0;
    bool complete = false;
};

// Only the pacing, in the same shape as the program's: a sleep on an absolute
// schedule of one byte time, the CTS read, the byte written on its own, and a
// read of what came back; then waiting for the rest of the answer.
inline LoopResult barePacingLoop(const QString &device, const QByteArray &bytes)
{
    LoopResult result;
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return result;
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    tio.c_cflag |= CRTSCTS | CLOCAL | CREAD;
    ::tcsetattr(fd, TCSANOW, &tio);
    ::tcflush(fd, TCIOFLUSH);

    constexpr qint64 ByteTimeNs = 1'041'667;
    char buf[512];
    int received = 0;
    const auto drain = [&] {
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            received += int(n);
        }
    };
    const double cpu0 = cpuSeconds();
    const qint64 start = monotonicNs();
    qint64 next = start;
    for (int i = 0; i < bytes.size(); ++i) {
        next += ByteTimeNs;
        PortClock::system().sleepUntilNs(next);
        int lines = 0;
        ::ioctl(fd, TIOCMGET, &lines);
        if (::write(fd, bytes.constData() + i, 1) != 1)
            break;
        drain();
    }
    // The rest of the answer, for at most two seconds after the last byte.
    const qint64 sentAt = monotonicNs();
    while (received < bytes.size() && monotonicNs() - sentAt < 2'000'000'000) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0)
            drain();
    }
    result.cpu = cpuSeconds() - cpu0;
    result.seconds = (monotonicNs() - start) / 1e9;
    result.complete = received == bytes.size();
    ::close(fd);
    return result;
}

} // namespace bench
