#pragma once

#include "link/portpaths.h"
#include "link/serialport.h"

#include <QSerialPort>

// What a poll of CTS finds.
enum class CtsReading { Held, Off, Fault };

// CTS in a modem-status word, TIOCMGET's bits.
CtsReading ctsFromModemStatus(int statusWord);
// The status call failed. A pseudo-terminal has no modem lines and cannot
// hold CTS off; on a real serial device the failure is a fault, never "ready".
CtsReading ctsWithoutModemStatus(bool pseudoTerminal);

// The serial port on a real device through QSerialPort.
class QtSerialPort : public SerialPort
{
    Q_OBJECT
public:
    // byIdFolder: where the system names adapters lastingly (tests make their own).
    explicit QtSerialPort(const QString &portFolder, const QString &byIdFolder = PortPaths::byIdFolder(),
                          QObject *parent = nullptr);
    ~QtSerialPort() override;

    bool open() override;
    QString openFailure() const override { return m_openFailure; }
    void close() override;
    bool isOpen() const override;
    bool setSettings(const QString &settings) override;
    bool setHandshaking(int mode) override;
    bool ctsHolding() override;
    QByteArray input() override;
    int discardInput() override;
    bool output(const QByteArray &bytes) override;
    bool probe(int number) override;
    int listedNumber(int number) const override;
    QString lastingName() const override { return m_lastingName; }
    bool isThere(const QString &name) override;
    bool reopen(const QString &name) override;
    QString folderToWatch(const QString &name) const override;
    void checkLineErrors() override;

    // Every port number names this device from now on: the command line's
    // --device.
    void setDevice(const QString &path) { m_device = path; }

private:
    QString devicePathFor(int number) const;
    bool openEntry(const QString &entry);
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    void reportLineErrors();

    QString m_portFolder;
    QString m_byIdFolder;
    QString m_device;
    QString m_openFailure;
    QString m_lastingName;
    // Counts the opens, so that a loss noticed before one is not told after it.
    int m_opens = 0;
    // The open device is a pseudo-terminal (the simulator's), which has no modem lines.
    bool m_pseudoTerminal = false;
    QSerialPort m_port;
    // Last seen kernel error counters.
    LineCounters m_counters;
    bool m_haveCounters = false;
};
