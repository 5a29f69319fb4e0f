#include "cli/terminal.h"

#include "platform/folders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

// The one thing a signal handler may do: set a flag.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

// A bar on standard error while a table is sent, only for a person at a
// terminal: a log file would fill with carriage returns.
class TerminalProgress : public Desktop::Progress
{
public:
    explicit TerminalProgress(int maximum) : m_maximum(maximum), m_bar(maximum > 0 && isatty(STDERR_FILENO)) { }
    ~TerminalProgress() override
    {
        if (m_drawn)
            std::fputc('\n', stderr);
    }
    bool setValue(int value) override
    {
        if (m_bar && (!m_drawnAt.isValid() || m_drawnAt.elapsed() >= 100 || value >= m_maximum)) {
            m_drawnAt.start();
            constexpr int Width = 40;
            const int filled = int(qint64(Width) * value / m_maximum);
            std::fprintf(stderr, "\r[%s%s] %d/%d bytes", QByteArray(filled, '#').constData(),
                         QByteArray(Width - filled, '-').constData(), value, m_maximum);
            std::fflush(stderr);
            m_drawn = true;
        }
        // Answers arrive and Ctrl+C is seen only when events are delivered.
        QCoreApplication::processEvents();
        return !interrupted;
    }
    Wait idle(int ms) override
    {
        if (interrupted)
            return Wait::Cancelled;
        if (m_woken) {
            m_woken = false;
            return Wait::Woken;
        }
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // A signal does not wake an event loop: look for Ctrl+C now and then.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
            if (interrupted)
                loop.quit();
        });
        poll.start(50);
        loop.exec();
        m_loop = nullptr;
        if (interrupted)
            return Wait::Cancelled;
        if (m_woken) {
            m_woken = false;
            return Wait::Woken;
        }
        return Wait::Quiet;
    }
    void wake() override
    {
        m_woken = true;
        if (m_loop)
            m_loop->quit();
    }

private:
    int m_maximum;
    bool m_bar;
    bool m_drawn = false;
    bool m_woken = false;
    QEventLoop *m_loop = nullptr;
    QElapsedTimer m_drawnAt;
};

} // namespace

bool interruptRequested()
{
    return interrupted != 0;
}

void catchInterrupt()
{
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
}

void TerminalDesktop::message(const QString &text, const QString &)
{
    messages << text;
    std::fprintf(stderr, "quenrow-cli: %s\n", qUtf8Printable(text));
}

std::unique_ptr<Desktop::Progress> TerminalDesktop::startProgress(const QString &, const QString &, int maximum)
{
    return std::make_unique<TerminalProgress>(maximum);
}

bool TerminalDesktop::canWriteFolder(const QString &folder)
{
    return Folders::writable(folder);
}

QString TerminalDesktop::userConfigFolder()
{
    return Folders::userConfig();
}
