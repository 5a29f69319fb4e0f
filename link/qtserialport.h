#pragma once

#include "link/serialport.h"

#include <QSerialPort>

// The serial port on a real device through QSerialPort.
class QtSerialPort : public SerialPort
{
    Q_OBJECT
public:
    explicit QtSerialPort(const QString &portFolder, QObject *parent = nullptr);
    ~QtSerialPort() override;

    bool open() override;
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
    void checkLineErrors() override;

    // Every port number names this device from now on: the command line's
    // --device.
    void setDevice(const QString &path) { m_device = path; }

private:
    QString devicePathFor(int number) const;
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    void reportLineErrors();

    QString m_portFolder;
    QString m_device;
    QSerialPort m_port;
    // Last seen kernel error counters.
    LineCounters m_counters;
    bool m_haveCounters = false;
};
