#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal: the program opens the slave as its port, the test plays
// the device on the master.
class Pty
{
public:
    Pty()
    {
        int master = -1, slave = -1;
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            termios tio{};
            ::tcgetattr(slave, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(slave, TCSANOW, &tio);
            m_master = master;
            m_slave = slave; // kept open so the master never sees a hang-up
            m_slaveName = QString::fromLocal8Bit(name);
        }
    }
    ~Pty()
    {
        closeMaster();
        if (m_slave >= 0)
            ::close(m_slave);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slaveName() const { return m_slaveName; }

    void write(const QByteArray &bytes) { (void)!::write(m_master, bytes.constData(), bytes.size()); }

    // Whatever the program sent, waiting up to timeoutMs for at least `atLeast` bytes.
    QByteArray read(int atLeast, int timeoutMs = 2000)
    {
        QByteArray got;
        for (int waited = 0; got.size() < atLeast && waited < timeoutMs; waited += 10) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
                char buf[4096];
                const ssize_t n = ::read(m_master, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, int(n));
            }
        }
        return got;
    }

    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slaveName;
};

// Makes `folder`/COMn point at `target`.
inline bool linkComPort(const QString &folder, int n, const QString &target)
{
    return QFile::link(target, folder + QStringLiteral("/COM%1").arg(n));
}
