#pragma once

// CLOCK_MONOTONIC in nanoseconds.
long long nowNs();

// Sleeps; a stop request cuts it short, other signals do not.
void sleepMs(double ms);

// Paces bytes like a 9600-baud line: each byte has its slot of ten bit times
// on one continuous schedule, so sleeping late on one byte does not slow the
// whole answer down.
class BytePacer
{
public:
    void waitForNextSlot();

private:
    long long m_next = 0;
};
