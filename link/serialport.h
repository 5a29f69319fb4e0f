#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

// The time source of the port's pacing and CTS wait. The port's own loops run
// on it; tests hand them a fake one, so a CTS that never comes costs no real time.
class PortClock
{
public:
    virtual ~PortClock() = default;
    // Monotonic time in nanoseconds.
    virtual qint64 nowNs() = 0;
    // Returns once nowNs() has reached deadlineNs.
    virtual void sleepUntilNs(qint64 deadlineNs) = 0;

    // CLOCK_MONOTONIC; the clock every port starts with.
    static PortClock &system();
};

// The serial port as the operations see it: just what they use of it.
// One implementation talks to a real device (QtSerialPort); tests use a fake.
class SerialPort : public QObject
{
    Q_OBJECT
public:
    // Codes delivered with onComm(); the numbers are the ones the messages are keyed on.
    enum Event : int {
        EvSend = 1,
        EvReceive = 2,
        EvCTS = 3,
        EvDSR = 4,
        EvCD = 5,
        EvRing = 6,
        EvEOF = 7,
        EventBreak = 1001,
        EventCTSTO = 1002,
        EventDSRTO = 1003,
        EventFrame = 1004,
        EventOverrun = 1006,
        EventCDTO = 1007,
        EventRxOver = 1008,
        EventRxParity = 1009,
        EventTxFull = 1010,
        EventDCB = 1011,
        // Ours: the device went away while open (USB adapter pulled).
        EventDeviceLost = 2001,
    };
    Q_ENUM(Event)

    enum Handshake { NoHandshaking = 0, XonXoff = 1, RtsCts = 2 };

    explicit SerialPort(QObject *parent = nullptr);

    // How long the line must stay without a byte to count as quiet after
    // data: the line-error counters are looked at again, and bytes no request
    // asked for are reported. A hundred times one 4-byte group on the wire.
    static constexpr int LineSilenceMs = 500;

    void setCommPort(int number) { m_commPort = number; }
    int commPort() const { return m_commPort; }

    // PortOpen = True: false when the port is absent, busy, invalid or already open.
    virtual bool open() = 0;
    // Why the last open() failed, in the system's words ("No such file or
    // directory", "is not a serial device"); empty when it did not fail.
    virtual QString openFailure() const { return {}; }
    // PortOpen = False: closing a closed port does nothing.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // "9600,N,8,1"; false when not understood or not applied.
    virtual bool setSettings(const QString &settings) = 0;
    virtual bool setHandshaking(int mode) = 0;
    virtual bool ctsHolding() = 0;

    // Every buffered received byte; reading removes them.
    virtual QByteArray input() = 0;
    // Drops every received byte not yet read, also those the system still
    // holds; returns how many of them had been buffered here.
    virtual int discardInput() = 0;
    // Hands the bytes to the device in order; false when it did not take them.
    // The bytes may be a view of the caller's buffer: keep a copy, if any.
    virtual bool output(const QByteArray &bytes) = 0;

    // Whether COM `number` could be opened just now, through a handle of its
    // own: an open port stays open and keeps its number.
    virtual bool probe(int number) = 0;
    // The number the port list shows the device of COM `number` under: that
    // of an entry in the port folder naming the same device, if one does.
    virtual int listedNumber(int number) const { return number; }

    // A device that went away is known again by the name it had when it was
    // last opened: one that stays with the adapter while it is plugged out
    // and in again, also when it comes back under another device path. Empty
    // when nothing was opened, or the device has no such name.
    virtual QString lastingName() const { return {}; }
    // Whether a device by that name is there now.
    virtual bool isThere(const QString & /*name*/) { return false; }
    // PortOpen = True on the device of that name; the port keeps its number.
    virtual bool reopen(const QString & /*name*/) { return false; }
    // A folder whose changes may mean that the device of that name is back;
    // empty: none.
    virtual QString folderToWatch(const QString & /*name*/) const { return {}; }

    // Buffer sizes and thresholds are remembered; the device keeps its own buffers.
    void setInBufferSize(int size) { m_inBufferSize = size; }
    void setOutBufferSize(int size) { m_outBufferSize = size; }
    void setRThreshold(int count) { m_rThreshold = count; }
    void setSThreshold(int count) { m_sThreshold = count; }
    void setInputLen(int length) { m_inputLen = length; }
    int inBufferSize() const { return m_inBufferSize; }
    int outBufferSize() const { return m_outBufferSize; }
    int rThreshold() const { return m_rThreshold; }
    int sThreshold() const { return m_sThreshold; }
    int inputLen() const { return m_inputLen; }

    // Code of the event being delivered.
    int commEvent() const { return m_commEvent; }

    // The clock the two waits below run on; not owned, must outlive the port.
    void setClock(PortClock &clock) { m_clock = &clock; }
    // Monotonic time in nanoseconds on that clock.
    qint64 nowNs() const { return m_clock->nowNs(); }

    // About one byte time at 9600 baud (10 bits, ~1 ms): the pause of the
    // whole-table transmissions. A real wait, never an empty loop. Back-to-back
    // pauses keep to a schedule of one byte time each, so time lost elsewhere
    // is made up and a table goes out at the line's own speed.
    void pauseByteTime();
    // Waits until CTS is held, sleeping between polls so the processor stays
    // idle; false when it stayed off for timeoutMs or the port is closed.
    bool waitForCts(int timeoutMs);

    // Kernel line-error counters (Linux TIOCGICOUNT) and the event codes their
    // growth stands for, in this order: frame, overrun, parity, break, buffer overrun.
    struct LineCounters {
        int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
    };
    static QList<int> lineErrorEvents(const LineCounters &before, const LineCounters &now);
    // Raises an event for each line error the device counted since the last
    // look. Also runs by itself once the line falls silent after data, so an
    // error in an answer's final byte is not left until the next answer.
    virtual void checkLineErrors() { }

signals:
    void onComm();
    // The line has been silent for LineSilenceMs after data.
    void lineQuiet();

protected:
    void raise(int code)
    {
        m_commEvent = code;
        emit onComm();
    }
    // Implementations call this whenever bytes have arrived.
    void noteReceived() { m_silence.start(); }

private:
    QTimer m_silence;
    PortClock *m_clock = &PortClock::system();
    qint64 m_nextSlotNs = 0;
    int m_commPort = 1;
    int m_inBufferSize = 1024;
    int m_outBufferSize = 512;
    int m_rThreshold = 0;
    int m_sThreshold = 0;
    int m_inputLen = 0;
    int m_commEvent = 0;
};
