#pragma once

#include "link/serialport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// A clock that moves only when slept on: each sleep ends at once, at its deadline.
class FakeClock : public PortClock
{
public:
    qint64 now = 0; // ns
    // Runs after each sleep, e.g. to count it in a trace.
    std::function<void()> afterSleep;

    qint64 nowNs() override { return now; }
    void sleepUntilNs(qint64 deadlineNs) override
    {
        now = qMax(now, deadlineNs);
        if (afterSleep)
            afterSleep();
    }
};

// A serial port whose open results, CTS, received bytes and line events the
// test controls, and which records everything sent.
class FakeSerialPort : public SerialPort
{
    Q_OBJECT
public:
    FakeSerialPort()
    {
        // The port's own pacing and CTS wait run on the fake clock.
        setClock(clock);
        clock.afterSleep = [this] { trace += 's'; };
    }

    // Results of the coming open() calls, first one first; when used up,
    // openDefault applies.
    QList<bool> openResults;
    bool openDefault = true;
    // Ports (by number) that open; when non-empty, others fail. Used by searches.
    QList<int> openablePorts;

    // CTS as seen by each poll; ctsFunction wins when set.
    bool cts = true;
    std::function<bool()> ctsFunction;

    // What was done to it.
    QByteArray written;          // every byte handed to output(), in order
    QList<QByteArray> writes;    // each output() call
    QList<int> openedPorts;      // commPort() at each successful open
    int openCalls = 0;
    int closeCalls = 0;
    int ctsPolls = 0;
    QString settings;
    int handshaking = -1;
    bool failOutput = false;
    // The clock of the pacing and the CTS wait.
    FakeClock clock;
    QList<qint64> outputAtNs;    // clock time of each output() call
    // One letter per step in order: h handshaking set, c CTS poll, s sleep
    // (a pause or between polls), o byte handed over.
    QByteArray trace;
    // Runs after each output() call, e.g. to make the device vanish mid-way.
    std::function<void()> afterOutput;
    // When set, the port plays the interface: each whole 4-byte group written
    // is answered at once with what this returns for it.
    std::function<QByteArray(const QByteArray &group)> answerGroup;
    // Line errors the device has counted but not yet reported; the next
    // checkLineErrors() raises them.
    QList<int> countedLineErrors;
    int lineErrorChecks = 0;

    // An interface whose decoder holds (3 * address + 101) modulo 256 in each
    // CV: a read frame gets that value, anything else is echoed. The value
    // never equals the address byte (3a + 101 = a has no solution modulo
    // 256), so a byte taken from the wrong place shows: CV 29 reads 188.
    static int decoderValue(int addressByte) { return (3 * addressByte + 101) % 256; }
    static QByteArray interfaceAnswer(const QByteArray &g)
    {
        const int command = uchar(g[0]);
        if (command < 0x8C || command > 0x8F)
            return g;
        const int value = decoderValue(uchar(g[1]));
        QByteArray a = g;
        a[2] = char(value);
        a[3] = char(command ^ uchar(g[1]) ^ value);
        return a;
    }

    bool open() override
    {
        ++openCalls;
        if (m_open)
            return false;
        bool ok = openDefault;
        if (!openResults.isEmpty())
            ok = openResults.takeFirst();
        else if (!openablePorts.isEmpty())
            ok = openablePorts.contains(commPort());
        if (ok) {
            m_open = true;
            openedPorts << commPort();
        }
        return ok;
    }
    void close() override
    {
        ++closeCalls;
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    bool setSettings(const QString &s) override
    {
        settings = s;
        return true;
    }
    bool setHandshaking(int mode) override
    {
        handshaking = mode;
        trace += 'h';
        return true;
    }
    bool ctsHolding() override
    {
        ++ctsPolls;
        trace += 'c';
        return ctsFunction ? ctsFunction() : cts;
    }
    QByteArray input() override
    {
        QByteArray b = m_inbox;
        m_inbox.clear();
        return b;
    }
    int discardInput() override
    {
        const int n = int(m_inbox.size());
        m_inbox.clear();
        return n;
    }
    // The lasting name of whatever this port opens, the devices plugged in
    // now by their lasting names, and the looks for one of them.
    QString deviceName = QStringLiteral("adapter");
    QStringList devicesThere;
    int presenceLooks = 0;
    QStringList reopened; // the names reopen() was asked for
    QString lastingName() const override { return deviceName; }
    bool isThere(const QString &name) override
    {
        ++presenceLooks;
        return devicesThere.contains(name);
    }
    bool reopen(const QString &name) override
    {
        reopened << name;
        return open();
    }
    // COM numbers whose device an entry of the port folder names under another number.
    QMap<int, int> listedAs;
    int listedNumber(int number) const override { return listedAs.value(number, number); }
    QList<int> probes;
    bool probe(int number) override
    {
        probes << number;
        return openablePorts.isEmpty() ? openDefault : openablePorts.contains(number);
    }
    bool output(const QByteArray &bytes) override
    {
        if (failOutput || !m_open)
            return false;
        written += bytes;
        // A copy: the caller may hand over a view of a buffer it changes later.
        writes << QByteArray(bytes.constData(), bytes.size());
        outputAtNs << clock.now;
        trace += QByteArray(bytes.size(), 'o');
        if (afterOutput)
            afterOutput();
        if (answerGroup && m_open) {
            m_group += bytes;
            while (m_group.size() >= 4) {
                const QByteArray g = m_group.left(4);
                m_group.remove(0, 4);
                receive(answerGroup(g));
            }
        }
        return m_open;
    }
    void checkLineErrors() override
    {
        ++lineErrorChecks;
        const QList<int> codes = countedLineErrors;
        countedLineErrors.clear();
        for (int code : codes)
            raise(code);
    }

    // The device sends bytes: one receive event.
    void receive(const QByteArray &bytes)
    {
        m_inbox += bytes;
        noteReceived();
        if (rThreshold() >= 1)
            raise(EvReceive);
    }
    // Any event code, as the device would report it.
    using SerialPort::event; // QObject's, still reachable beside this one
    void event(int code) { raise(code); }
    // The device goes away.
    void vanish()
    {
        m_open = false;
        raise(EventDeviceLost);
    }
    void setOpen(bool open) { m_open = open; }

private:
    bool m_open = false;
    QByteArray m_inbox;
    QByteArray m_group;
};
