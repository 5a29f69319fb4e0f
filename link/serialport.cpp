#include "link/serialport.h"

#include <QElapsedTimer>
#include <QThread>

void SerialPort::pauseByteTime()
{
    QThread::usleep(1042);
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
