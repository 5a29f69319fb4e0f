#include "link/serialport.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <ctime>

SerialPort::SerialPort(QObject *parent) : QObject(parent)
{
    m_silence.setSingleShot(true);
    m_silence.setInterval(LineSilenceMs);
    connect(&m_silence, &QTimer::timeout, this, &SerialPort::checkLineErrors);
}

qint64 SerialPort::nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SerialPort::pauseByteTime()
{
    constexpr qint64 ByteTimeNs = 1'041'667; // 10 bits at 9600 baud
    const qint64 nowNs = SerialPort::nowNs();
    // More than a byte time behind (a new transmission, or a long stall):
    // start a fresh schedule rather than rushing to catch up.
    if (nowNs - m_nextSlotNs > ByteTimeNs)
        m_nextSlotNs = nowNs;
    m_nextSlotNs += ByteTimeNs;
    const timespec until{time_t(m_nextSlotNs / 1'000'000'000), long(m_nextSlotNs % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

bool SerialPort::waitForCts(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (!isOpen())
            return false;
        if (ctsHolding())
            return true;
        if (timer.elapsed() >= timeoutMs)
            return false;
        // Modem-status waits (TIOCMIWAIT) have no timeout and pseudo-terminals
        // lack them; a 1 ms sleep keeps the poll cheap.
        QThread::usleep(1000);
    }
}

QList<int> SerialPort::lineErrorEvents(const LineCounters &before, const LineCounters &now)
{
    QList<int> codes;
    if (now.frame != before.frame)
        codes << EventFrame;
    if (now.overrun != before.overrun)
        codes << EventOverrun;
    if (now.parity != before.parity)
        codes << EventRxParity;
    if (now.brk != before.brk)
        codes << EventBreak;
    if (now.bufOverrun != before.bufOverrun)
        codes << EventRxOver;
    return codes;
}
