#pragma once

#include "core/view.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class Desktop;
class SerialPort;
struct Texts;

// What happened to the port, for the buttons that show afterwards.
enum class PortEvent {
    OpenedAtStart,  // the remembered port opened
    NotOpenAtStart, // no port remembered, or it did not open
    Used,           // "use Interface " opened the chosen port
    Reset,
    Lost,           // the device went away
};

// The port and everything about it: it alone opens and closes the port,
// sends the closing preamble, reads and writes the port file, remembers
// the choice, decides which port buttons show and reports line errors and
// a lost device. The port is in use exactly while it is open.
class PortSession : public QObject
{
    Q_OBJECT
public:
    PortSession(const Texts &texts, View &view, Desktop &desktop, std::unique_ptr<SerialPort> port,
                QObject *parent = nullptr);
    ~PortSession() override;

    SerialPort &port() { return *m_port; }
    bool isOpen() const;
    // PortNummer and PortAnzahl: the port chosen, and the count the port
    // file keeps beside it.
    int PortNummer() const { return m_number; }
    int PortAnzahl() const { return m_count; }
    // ComDatei: the port file's path.
    const QString &ComDatei() const { return m_portFile; }
    const View::PortButtons &portButtons() const { return m_buttons; }

    // The start-up's port step: reads the port file, fills the port list
    // and opens the remembered port. portFile: where Com.TXT lies.
    void ComDateiLesen(const QString &portFile);
    // The same for the file's bytes, read already.
    void portFileRead(const QByteArray &bytes);
    // Opens the port as it stands, with the line settings, for a front end
    // that names its device itself and keeps no port file.
    bool openDirectly();

    // Whether COM n could be opened just now; leaves it as it was.
    bool PortTest(int ComPortNummer);
    void searchInterface();
    void useInterface();
    void resetPort();
    // Saves the choice, sends the closing preamble to an open port and
    // closes it. The program ends afterwards.
    void quit();
    // Sends the closing preamble, all four bytes at once, and closes the port.
    void close();
    // The port failed or went away: it is closed and the user told once;
    // later calls while it stays closed say nothing.
    void lost();
    // The interface held CTS off for that many seconds.
    void notReady(int seconds);

signals:
    // Bytes arrived.
    void received(const QByteArray &bytes);
    // The port closed: nothing owed on it can come any more.
    void closed();

private:
    void onComm();
    void lineError(const QString &text);
    void configure(bool withBufferSizes);
    void buttonsAfter(PortEvent event);
    void writePortFile(int count, int port);
    void closeQuietly();

    const Texts &m_texts;
    View &m_view;
    Desktop &m_desktop;
    std::unique_ptr<SerialPort> m_port;
    QString m_portFile;
    int m_number = 0;
    int m_count = 0;
    View::PortButtons m_buttons;
    // Reset forgot the port choice and no use has chosen again since: quit
    // must not write the old choice back.
    bool m_forgotten = false;
    // The user has heard that the port closed, or closed it: a lost device
    // is reported once. Opening the port makes the next loss news again.
    bool m_closeKnown = false;
};
