#include "timing.h"

#include "signals.h"

#include <cerrno>
#include <time.h>

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void sleepMs(double ms)
{
    if (ms <= 0)
        return;
    timespec ts;
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long((ms - ts.tv_sec * 1000.0) * 1e6);
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR && !stopRequested) { }
}

void BytePacer::waitForNextSlot()
{
    constexpr long long ByteNs = 1041667;
    const long long now = nowNs();
    if (now - m_next > ByteNs) // the line was idle: a new schedule
        m_next = now;
    m_next += ByteNs;
    const timespec until{time_t(m_next / 1000000000LL), long(m_next % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR && !stopRequested) {
    }
}
