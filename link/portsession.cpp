#include "link/portsession.h"

#include "core/limits.h"
#include "core/numbers.h"
#include "editions/texts.h"
#include "link/frames.h"
#include "link/portfile.h"
#include "link/serialport.h"

PortSession::PortSession(const Texts &texts, PortView &view, std::unique_ptr<SerialPort> port,
                         std::function<bool()> busy, QObject *parent)
    : QObject(parent), m_texts(texts), m_view(view), m_port(std::move(port)),
      m_busy(std::move(busy))
{
    connect(m_port.get(), &SerialPort::onComm, this, &PortSession::onComm);
    m_lookAgain.setInterval(LookEveryMs);
    connect(&m_lookAgain, &QTimer::timeout, this, &PortSession::lookForLostDevice);
    connect(&m_folderWatch, &QFileSystemWatcher::directoryChanged, this, &PortSession::lookForLostDevice);
}

PortSession::~PortSession() = default;

bool PortSession::isOpen() const
{
    return m_port->isOpen();
}

void PortSession::onComm()
{
    const Texts &t = m_texts;
    switch (m_port->commEvent()) {
    case SerialPort::EvReceive: emit received(m_port->input()); break;
    case SerialPort::EvEOF: lineError(t.msgEof); break;
    case SerialPort::EventBreak: lineError(t.msgBreak); break;
    case SerialPort::EventFrame: lineError(t.msgFrame); break;
    case SerialPort::EventOverrun:
    case SerialPort::EventRxOver: lineError(t.msgOverrun); break;
    case SerialPort::EventRxParity: lineError(t.msgParity); break;
    case SerialPort::EventTxFull: lineError(t.msgTxFull); break;
    case SerialPort::EventDCB: lineError(t.msgDcb); break;
    case SerialPort::EventDeviceLost: lost(); break;
    default: break;
    }
}

void PortSession::lineError(const QString &text)
{
    // Line-error boxes carry the program's title, unlike every other message.
    emit tell(text, m_texts.programTitle);
}

void PortSession::buttonsAfter(PortEvent event)
{
    PortView::PortButtons &b = m_buttons;
    switch (event) {
    case PortEvent::OpenedAtStart:
        b.search = b.use = false;
        break;
    case PortEvent::NotOpenAtStart:
        // Search and use stay, so the user can try again or choose another
        // port without restarting; reset has nothing to close.
        b.reset = false;
        break;
    case PortEvent::Used:
        // Without it an open port could only be left by quitting.
        b.reset = true;
        break;
    case PortEvent::Reset:
    case PortEvent::Lost:
        // The port can be chosen again; reset stays, as it was.
        b.search = b.use = true;
        break;
    }
    m_view.showPortButtons(b);
}

void PortSession::configure(bool withBufferSizes)
{
    SerialPort &port = *m_port;
    if (withBufferSizes) {
        port.setOutBufferSize(512);
        port.setInBufferSize(512);
    }
    port.setSettings(QStringLiteral("9600,N,8,1"));
    port.setRThreshold(1);
    port.setSThreshold(1);
    port.setInputLen(0);
}

void PortSession::writePortFile(int count, int port)
{
    if (ComDateiSchreiben(m_portFile, count, port))
        return;
    emit portFileUnwritable(m_portFile);
}

void PortSession::ComDateiLesen(const QString &portFile)
{
    m_portFile = portFile;
    portFileRead(readPortFile(portFile).value_or(QByteArray()));
}

void PortSession::portFileRead(const QByteArray &bytes)
{
    stopWatching();
    const RememberedPort remembered = parsePortFile(bytes);
    m_count = remembered.count;
    if (remembered.count == 0) {
        m_view.setPortList({m_texts.portPlaceholder});
        buttonsAfter(PortEvent::NotOpenAtStart);
        return;
    }
    QStringList entries{QStringLiteral("COM %1").arg(remembered.port)};
    for (int n = 1; n <= remembered.count; ++n)
        entries << QStringLiteral("COM %1").arg(n);
    m_view.setPortList(entries);

    m_number = remembered.port;
    m_port->setCommPort(remembered.port);
    const bool opened = m_port->open();
    configure(true);
    if (opened) {
        m_closeKnown = false;
        m_watchWhenLost = true;
        m_openedDirectly = false;
        buttonsAfter(PortEvent::OpenedAtStart);
    } else {
        emit tell(m_texts.msgNoComPortPresent, QString());
        buttonsAfter(PortEvent::NotOpenAtStart);
    }
}

bool PortSession::openDirectly()
{
    stopWatching();
    if (!m_port->open())
        return false;
    configure(true);
    m_closeKnown = false;
    m_watchWhenLost = true;
    m_openedDirectly = true;
    return true;
}

bool PortSession::PortTest(int ComPortNummer)
{
    SerialPort &port = *m_port;
    // The port in use is ours and works; probing it would close it.
    if (port.isOpen())
        return port.commPort() == ComPortNummer || port.probe(ComPortNummer);
    port.setCommPort(ComPortNummer);
    return port.probe(ComPortNummer);
}

void PortSession::searchInterface()
{
    stopWatching();
    QStringList entries;
    for (int n = 1; n <= Limits::MaxPorts; ++n) {
        // An adapter that an entry names and the system numbers too is listed once, under the entry's number.
        if (m_port->listedNumber(n) == n && PortTest(n))
            entries << QStringLiteral("COM %1").arg(n);
    }
    if (!entries.isEmpty()) {
        m_count = int(entries.size());
    } else {
        entries << m_texts.noPortAvailable;
        m_count = 1;
    }
    m_view.setPortList(entries);
}

void PortSession::useInterface()
{
    stopWatching();
    if (isOpen()) {
        emit tell(m_texts.msgPortAlreadyOpen, QString());
        return;
    }
    // Typed text counts only when it is one of the entries.
    const std::optional<QString> entry = m_view.chosenPort();
    m_number = entry ? portNumberOfEntry(*entry) : 0;
    if (m_number == 0) {
        emit tell(m_texts.msgUseNoPortNumber, QString());
        return;
    }
    // Nothing owed on a port closed before can come on this one.
    emit closed();
    m_port->setCommPort(m_number);
    if (m_port->open()) {
        m_closeKnown = false;
        m_watchWhenLost = true;
        m_openedDirectly = false;
        buttonsAfter(PortEvent::Used);
    } else {
        emit tell(m_texts.msgNoComPortPresent, QString());
    }
    configure(false);
    m_forgotten = false;
    writePortFile(m_count, m_number);
}

void PortSession::closeQuietly()
{
    stopWatching();
    m_port->close();
    m_closeKnown = true;
    emit closed();
}

void PortSession::resetPort()
{
    closeQuietly();
    m_forgotten = true;
    buttonsAfter(PortEvent::Reset);
    writePortFile(0, 0);
}

void PortSession::close()
{
    if (isOpen()) {
        // All four at once, without handshaking or waiting for CTS.
        m_port->output(Vorspann());
    }
    closeQuietly();
}

void PortSession::quit()
{
    if (m_forgotten)
        writePortFile(0, 0);
    else
        writePortFile(m_count, m_number);
    close();
}

void PortSession::lost()
{
    if (!isOpen() && m_closeKnown)
        return;
    // State first: the message box runs a nested event loop.
    closeQuietly();
    buttonsAfter(PortEvent::Lost);
    const QString device = m_watchWhenLost ? m_port->lastingName() : QString();
    if (!device.isEmpty())
        watchFor(device);
    const bool usedAgainByItself = !device.isEmpty() && !m_openedDirectly;
    emit tell(usedAgainByItself ? m_texts.msgDeviceLost : m_texts.msgDeviceLostUnwatched, QString());
}

void PortSession::watchFor(const QString &device)
{
    m_lostDevice = device;
    m_lookAgain.start();
    watchFolder();
}

void PortSession::watchFolder()
{
    const QString folder = watching() ? m_port->folderToWatch(m_lostDevice) : QString();
    const QStringList watched = m_folderWatch.directories();
    if (watched == QStringList(folder) || (watched.isEmpty() && folder.isEmpty()))
        return;
    if (!watched.isEmpty())
        m_folderWatch.removePaths(watched);
    if (!folder.isEmpty())
        m_folderWatch.addPath(folder);
}

void PortSession::stopWatching()
{
    m_lostDevice.clear();
    m_lookAgain.stop();
    watchFolder();
}

void PortSession::lookForLostDevice()
{
    if (!watching())
        return;
    // The folder it comes back in may have come or gone meanwhile: the
    // by-id folder goes with the last adapter.
    watchFolder();
    if (!m_port->isThere(m_lostDevice))
        return;
    if (m_busy && m_busy())
        return;
    // A device whose node is there but cannot be opened yet (its rights
    // still being set) is tried again at the next look.
    if (!m_port->reopen(m_lostDevice))
        return;
    stopWatching();
    configure(true);
    m_closeKnown = false;
    buttonsAfter(PortEvent::Used);
    emit reopened();
}

void PortSession::notReady(int seconds)
{
    emit tell(m_texts.msgCtsTimeout.arg(seconds), QString());
}
