#include "link/serialport.h"

#include <cerrno>
#include <ctime>

namespace {

class SystemClock : public PortClock
{
public:
    qint64 nowNs() override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    void sleepUntilNs(qint64 deadlineNs) override
    {
        const timespec until{time_t(deadlineNs / 1'000'000'000), long(deadlineNs % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
};

} // namespace

PortClock &PortClock::system()
{
    static SystemClock clock;
    return clock;
}

SerialPort::SerialPort(QObject *parent) : QObject(parent)
{
    m_silence.setSingleShot(true);
    m_silence.setInterval(LineSilenceMs);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        checkLineErrors();
        emit lineQuiet();
    });
}

void SerialPort::pauseByteTime()
{
    constexpr qint64 ByteTimeNs = 1'041'667; // 10 bits at 9600 baud
    const qint64 nowNs = m_clock->nowNs();
    // More than a byte time behind (a new transmission, or a long stall):
    // start a fresh schedule rather than rushing to catch up.
    if (nowNs - m_nextSlotNs > ByteTimeNs)
        m_nextSlotNs = nowNs;
    m_nextSlotNs += ByteTimeNs;
    m_clock->sleepUntilNs(m_nextSlotNs);
}

bool SerialPort::waitForCts(int timeoutMs)
{
    // Modem-status waits (TIOCMIWAIT) have no timeout and pseudo-terminals
    // lack them; a 1 ms sleep between polls keeps the processor idle.
    constexpr qint64 PollNs = 1'000'000;
    const qint64 deadlineNs = m_clock->nowNs() + qint64(timeoutMs) * 1'000'000;
    for (;;) {
        if (!isOpen())
            return false;
        if (ctsHolding())
            return true;
        const qint64 nowNs = m_clock->nowNs();
        if (nowNs >= deadlineNs)
            return false;
        m_clock->sleepUntilNs(nowNs + PollNs);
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
