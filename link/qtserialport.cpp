#include "link/qtserialport.h"

#include "link/portpaths.h"
#include "platform/portlock.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/serial.h>
#endif

CtsReading ctsFromModemStatus(int statusWord)
{
    return (statusWord & TIOCM_CTS) ? CtsReading::Held : CtsReading::Off;
}

CtsReading ctsWithoutModemStatus(bool pseudoTerminal)
{
    return pseudoTerminal ? CtsReading::Held : CtsReading::Fault;
}

namespace {

bool isPseudoTerminal(int fd)
{
#ifdef __linux__
    // Unix 98 pty slaves have the majors 136 to 143.
    struct stat st{};
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
#else
    Q_UNUSED(fd);
    return false;
#endif
}

bool isCharacterDevice(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

const QString notSerial = QStringLiteral("it is not a serial device");

// A path that does not lead to a character device: missing, or something else.
QString whyNotSerial(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return systemReason(errno);
    return notSerial;
}

// QSerialPort's own words say little ("Permission error while locking the
// device") or mislead (a character device that is no terminal fails its
// terminal settings): an open of our own tells the system's reason.
QString whyNotOpened(const QString &device, const QSerialPort &port)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return systemReason(errno);
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    if (!terminal)
        return notSerial;
    // It opens for us, so another program's lock file kept it closed.
    if (port.error() == QSerialPort::PermissionError)
        return systemReason(EBUSY);
    return port.errorString();
}

// The other end hung up: POLLHUP, or, where a driver does not say so, the
// terminal's settings no longer readable (EIO).
bool hungUp(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return true;
    termios tio{};
    return ::tcgetattr(fd, &tio) < 0 && errno == EIO;
}

} // namespace

QtSerialPort::QtSerialPort(const QString &portFolder, const QString &byIdFolder, QObject *parent)
    : SerialPort(parent), m_portFolder(portFolder), m_byIdFolder(byIdFolder)
{
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialPort::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

QtSerialPort::~QtSerialPort()
{
    m_port.close();
}

QString QtSerialPort::devicePathFor(int number) const
{
    const QString entry = m_device.isEmpty() ? PortPaths::resolve(m_portFolder, number) : m_device;
    if (entry.isEmpty())
        return {};
    // The device itself, so two names for one device share one lock.
    return QFileInfo(entry).canonicalFilePath();
}

int QtSerialPort::listedNumber(int number) const
{
    return m_device.isEmpty() ? PortPaths::listedNumber(m_portFolder, number, PortPaths::systemSerialPorts()) : number;
}

bool QtSerialPort::probe(int number)
{
    const QString device = devicePathFor(number);
    if (device.isEmpty())
        return false;
    if (PortLock::liveHolder(device) != 0)
        return false;
    QSerialPort probe;
    probe.setPortName(device);
    if (!probe.open(QIODevice::ReadWrite))
        return false;
    probe.close();
    return true;
}

bool QtSerialPort::open()
{
    return openEntry(m_device.isEmpty() ? PortPaths::resolve(m_portFolder, commPort()) : m_device);
}

bool QtSerialPort::reopen(const QString &name)
{
    return openEntry(name);
}

bool QtSerialPort::isThere(const QString &name)
{
    return PortPaths::leadsSomewhere(name);
}

QString QtSerialPort::folderToWatch(const QString &name) const
{
    return PortPaths::nearestFolder(name);
}

bool QtSerialPort::openEntry(const QString &entry)
{
    m_openFailure.clear();
    if (m_port.isOpen()) {
        m_openFailure = QStringLiteral("it is open already");
        return false; // already open counts as a failure, as the callers expect
    }
    if (entry.isEmpty()) {
        m_openFailure = QStringLiteral("no device has this number");
        return false;
    }
    // The device itself, so two names for one device share one lock.
    const QString device = QFileInfo(entry).canonicalFilePath();
    if (device.isEmpty() || !isCharacterDevice(device)) {
        m_openFailure = whyNotSerial(entry);
        return false;
    }
    // Qt's lock takes a lock without its program's name for stale, and deletes it.
    if (PortLock::liveHolder(device) != 0) {
        m_openFailure = systemReason(EBUSY);
        return false;
    }
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_openFailure = whyNotOpened(device, m_port);
        return false;
    }
    // What the line held before we opened it answers nothing of ours.
    m_port.clear(QSerialPort::Input);
    m_pseudoTerminal = isPseudoTerminal(int(m_port.handle()));
    m_haveCounters = false;
    reportLineErrors(); // take the counters' starting values
    // Taken now: a pulled adapter's by-id link goes with it.
    m_lastingName = PortPaths::lastingName(entry, m_byIdFolder);
    ++m_opens;
    return true;
}

void QtSerialPort::close()
{
    if (!m_port.isOpen())
        return;
    // Let what was sent leave before the port closes, but never hang on a
    // device that holds it back.
    m_port.flush();
    for (int i = 0; i < 50; ++i) {
        int queued = 0;
        if (::ioctl(m_port.handle(), TIOCOUTQ, &queued) < 0 || queued <= 0)
            break;
        QThread::msleep(10);
    }
    m_port.close();
}

bool QtSerialPort::isOpen() const
{
    return m_port.isOpen();
}

bool QtSerialPort::setSettings(const QString &settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return false;
    QSerialPort::Parity parity;
    const QString parityText = parts[1].trimmed().toUpper();
    switch (parityText.isEmpty() ? '\0' : parityText[0].toLatin1()) {
    case 'N': parity = QSerialPort::NoParity; break;
    case 'E': parity = QSerialPort::EvenParity; break;
    case 'O': parity = QSerialPort::OddParity; break;
    case 'M': parity = QSerialPort::MarkParity; break;
    case 'S': parity = QSerialPort::SpaceParity; break;
    default: return false;
    }
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return false;
    const QString stop = parts[3].trimmed();
    QSerialPort::StopBits stopBits;
    if (stop == QLatin1String("1"))
        stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        stopBits = QSerialPort::TwoStop;
    else
        return false;
    bool applied = m_port.setBaudRate(baud);
    applied = m_port.setParity(parity) && applied;
    applied = m_port.setDataBits(static_cast<QSerialPort::DataBits>(bits)) && applied;
    applied = m_port.setStopBits(stopBits) && applied;
    return applied;
}

bool QtSerialPort::setHandshaking(int mode)
{
    switch (mode) {
    case NoHandshaking: return m_port.setFlowControl(QSerialPort::NoFlowControl);
    case XonXoff: return m_port.setFlowControl(QSerialPort::SoftwareControl);
    case RtsCts: return m_port.setFlowControl(QSerialPort::HardwareControl);
    default: return false;
    }
}

bool QtSerialPort::ctsHolding()
{
    if (!m_port.isOpen())
        return false;
    int lines = 0;
    const CtsReading cts = ::ioctl(m_port.handle(), TIOCMGET, &lines) < 0
                               ? ctsWithoutModemStatus(m_pseudoTerminal)
                               : ctsFromModemStatus(lines);
    // A fault counts as CTS off: the bounded wait then reports the
    // interface as not ready, unless the port reports itself lost first.
    return cts == CtsReading::Held;
}

QByteArray QtSerialPort::input()
{
    return m_port.readAll();
}

int QtSerialPort::discardInput()
{
    if (!m_port.isOpen())
        return 0;
    const int buffered = int(m_port.bytesAvailable());
    m_port.clear(QSerialPort::Input);
    return buffered;
}

bool QtSerialPort::output(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return false;
    if (m_port.write(bytes) != bytes.size())
        return false;
    // Hand the bytes to the driver now: the callers pace byte by byte.
    m_port.flush();
    // A device that vanished during the flush has been closed by onError.
    return m_port.isOpen();
}

void QtSerialPort::onReadyRead()
{
    reportLineErrors();
    noteReceived();
    if (rThreshold() >= 1 && m_port.bytesAvailable() > 0)
        raise(EvReceive);
}

void QtSerialPort::checkLineErrors()
{
    reportLineErrors();
}

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    if (!m_port.isOpen())
        return;
    // A hung-up terminal (an adapter pulled, a pseudo-terminal's other end
    // closed) reads its end, which Qt reports as ReadError, again and again.
    const bool gone = error == QSerialPort::ResourceError
                      || (error == QSerialPort::ReadError && hungUp(int(m_port.handle())));
    if (!gone)
        return;
    // The device vanished: close once, which also ends the reports, and tell
    // once, from the event loop rather than from inside QSerialPort. A port
    // opened again by then is not the one that was lost.
    m_port.close();
    const int opens = m_opens;
    QMetaObject::invokeMethod(
        this,
        [this, opens] {
            if (opens == m_opens && !m_port.isOpen())
                raise(EventDeviceLost);
        },
        Qt::QueuedConnection);
}

void QtSerialPort::reportLineErrors()
{
#ifdef __linux__
    serial_icounter_struct counters{};
    if (!m_port.isOpen() || ::ioctl(m_port.handle(), TIOCGICOUNT, &counters) < 0)
        return;
    LineCounters now;
    now.frame = counters.frame;
    now.overrun = counters.overrun;
    now.parity = counters.parity;
    now.brk = counters.brk;
    now.bufOverrun = counters.buf_overrun;
    const bool report = m_haveCounters;
    const LineCounters before = m_counters;
    m_counters = now;
    m_haveCounters = true;
    if (!report)
        return;
    for (int code : lineErrorEvents(before, now))
        raise(code);
#endif
}
