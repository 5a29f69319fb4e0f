#include "cli/writelog.h"

#include "cli/output.h"
#include "cli/terminal.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A field as CSV needs it: quoted when it holds a comma, a quote or a line break.
QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    return '"' + bytes.replace("\"", "\"\"") + '"';
}

qint64 sizeOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

} // namespace

WriteLog::~WriteLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool WriteLog::open(const QString &path)
{
    m_path = path;
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        failed(errno);
        return false;
    }
    // A device or a pipe is no file that holds a header already.
    const qint64 size = sizeOf(m_fd);
    return size > 0 || write("time,device,cv,value,read_back\n");
}

void WriteLog::startTable()
{
    m_lines.clear();
    m_tableStart = m_fd >= 0 ? sizeOf(m_fd) : -1;
}

bool WriteLog::add(const QString &interfaceName, int cv, int value)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString time = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
    const QByteArray line = csvField(time) + ',' + csvField(interfaceName) + ',' + QByteArray::number(cv) + ','
                            + QByteArray::number(value) + ',';
    m_lines << line;
    return write(line + '\n');
}

bool WriteLog::addReadBack(const QList<std::optional<int>> &readBack)
{
    if (m_fd < 0)
        return false;
    QByteArray before, after;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        before += m_lines[i] + '\n';
        const std::optional<int> value = readBack.value(i);
        after += m_lines[i] + (value ? QByteArray::number(*value) : QByteArray()) + '\n';
    }
    // The lines are completed where they stand, by one write that covers
    // them; when something else wrote to the log meanwhile, or it is no
    // file, the completed lines follow instead.
    if (m_tableStart < 0 || sizeOf(m_fd) != m_tableStart + before.size())
        return write(after);
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        failed(errno);
        return false;
    }
    const ssize_t n = ::pwrite(fd, after.constData(), size_t(after.size()), m_tableStart);
    const int error = n < 0 ? errno : n < after.size() ? ENOSPC : 0;
    ::close(fd);
    if (error != 0)
        failed(error);
    return error == 0;
}

bool WriteLog::write(const QByteArray &bytes)
{
    // Told once, when it failed.
    if (m_fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    return true;
}

void WriteLog::failed(int error)
{
    tell(QStringLiteral("the log %1 cannot be written: %2.").arg(m_path, QString::fromLocal8Bit(std::strerror(error))));
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

LoggedSending::LoggedSending(WriteLog *log, TerminalDesktop &desktop, const QString &interfaceName,
                             QList<std::pair<int, int>> pairs)
    : m_log(log), m_desktop(desktop), m_interfaceName(interfaceName), m_pairs(std::move(pairs))
{
    if (!m_log)
        return;
    m_log->startTable();
    // The preamble's group first, then one frame per CV.
    m_desktop.sending = [this](int bytes) { sent(qMax(0, bytes - 4) / 4); };
}

LoggedSending::~LoggedSending()
{
    if (m_log)
        m_desktop.sending = nullptr;
}

void LoggedSending::sent(qsizetype frames)
{
    for (; m_log && !m_failed && m_logged < qMin(frames, m_pairs.size()); ++m_logged)
        m_failed = !m_log->add(m_interfaceName, m_pairs[m_logged].first, m_pairs[m_logged].second);
}
