#pragma once

#include "core/view.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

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
// a lost device, and watches for a lost device to come back. The port is in
// use exactly while it is open.
class PortSession : public QObject
{
    Q_OBJECT
public:
    // busy: whether an operation runs; a device that comes back meanwhile is
    // left alone until it has ended.
    PortSession(const Texts &texts, PortView &view, std::unique_ptr<SerialPort> port,
                std::function<bool()> busy = {}, QObject *parent = nullptr);
    ~PortSession() override;

    // How often a lost device is looked for while it is away, besides a look
    // whenever the folder it comes back in changes.
    static constexpr int LookEveryMs = 500;

    SerialPort &port() { return *m_port; }
    bool isOpen() const;
    // PortNummer and PortAnzahl: the port chosen, and the count the port
    // file keeps beside it.
    int PortNummer() const { return m_number; }
    int PortAnzahl() const { return m_count; }
    // ComDatei: the port file's path.
    const QString &ComDatei() const { return m_portFile; }
    const PortView::PortButtons &portButtons() const { return m_buttons; }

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
    // later calls while it stays closed say nothing. A port the user chose
    // is watched for until its device comes back, or until reset, search,
    // use or quit.
    void lost();
    bool watching() const { return !m_lostDevice.isEmpty(); }
    // Opens the lost device again as the start-up does, without a word, if
    // it is back and no operation runs. Runs by itself while watching; the
    // engine calls it when an operation has ended.
    void lookForLostDevice();
    // The interface held CTS off for that many seconds.
    void notReady(int seconds);

signals:
    // Bytes arrived.
    void received(const QByteArray &bytes);
    // The port closed: nothing owed on it can come any more.
    void closed();
    // The lost device is back and open again.
    void reopened();
    // What the user is to be told, under this title (empty: none). The
    // session shows nothing itself.
    void tell(const QString &text, const QString &title);
    // The port file could not be written: the choice is not remembered.
    void portFileUnwritable(const QString &portFile);

private:
    void onComm();
    void lineError(const QString &text);
    void configure(bool withBufferSizes);
    void buttonsAfter(PortEvent event);
    void writePortFile(int count, int port);
    void closeQuietly();
    void watchFor(const QString &device);
    void watchFolder();
    void stopWatching();

    const Texts &m_texts;
    PortView &m_view;
    std::unique_ptr<SerialPort> m_port;
    QString m_portFile;
    int m_number = 0;
    int m_count = 0;
    PortView::PortButtons m_buttons;
    // Reset forgot the port choice and no use has chosen again since: quit
    // must not write the old choice back.
    bool m_forgotten = false;
    // The user has heard that the port closed, or closed it: a lost device
    // is reported once. Opening the port makes the next loss news again.
    bool m_closeKnown = false;
    std::function<bool()> m_busy;
    // A port the user chose (the remembered one, or by use) is watched for
    // when lost, and so is one a front end opened itself; only the window
    // tells the user it will be used again by itself.
    bool m_watchWhenLost = false;
    bool m_openedDirectly = false;
    // The lasting name of the lost device while it is watched for.
    QString m_lostDevice;
    QTimer m_lookAgain;
    QFileSystemWatcher m_folderWatch;
};
