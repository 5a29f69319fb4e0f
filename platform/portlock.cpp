#include "platform/portlock.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace PortLock {

namespace {

// The folders a serial port's lock may lie in, as Qt's serial port looks in them.
const char *const lockFolders[] = {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp",
                                   "/tmp", "/var/tmp", "/var/lock/lockdev", "/run/lock"};

bool alive(qint64 pid)
{
    // EPERM: it lives, under another user.
    return pid > 0 && pid != ::getpid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

qint64 holderIn(const QByteArray &contents)
{
    bool ok = false;
    const qint64 pid = contents.split('\n').constFirst().trimmed().toLongLong(&ok);
    if (ok)
        return pid > 0 ? pid : 0;
    // The old binary form: the ID as the machine's int.
    if (contents.size() == int(sizeof(int))) {
        int binary = 0;
        std::memcpy(&binary, contents.constData(), sizeof binary);
        return binary > 0 ? binary : 0;
    }
    return 0;
}

qint64 liveHolder(const QString &devicePath)
{
    QString name = devicePath;
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    name = QStringLiteral("/LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char *folder : lockFolders) {
        QFile lock(QLatin1String(folder) + name);
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        const qint64 pid = holderIn(lock.read(4096));
        if (alive(pid))
            return pid;
    }
    return 0;
}

} // namespace PortLock
