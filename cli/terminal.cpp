#include "cli/terminal.h"

#include "cli/output.h"
#include "platform/folders.h"
#include "platform/progresswait.h"
#include "platform/signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {

// A table goes out as the preamble and one 4-byte frame per CV.
int cvsIn(int bytes)
{
    return qMax(0, bytes - 4) / 4;
}

// A bar on standard error while a table is sent, only for a person at a
// terminal: a log file would fill with carriage returns. It counts CVs and
// says how long the rest takes at the pace so far; it clears its line at
// the end, so what follows starts on a clean line.
class TerminalProgress : public Desktop::Progress
{
public:
    TerminalProgress(const EndingSignals *ending, int maximum, bool bar, std::function<void(int)> sending)
        : m_ending(ending), m_maximum(maximum), m_bar(bar && maximum > 4), m_sending(std::move(sending))
    {
        m_started.start();
        const QByteArray term = qgetenv("TERM");
        m_plain = term.isEmpty() || term == "dumb";
    }
    ~TerminalProgress() override
    {
        if (m_drawn) {
            std::fputs(clearLine().constData(), stderr);
            std::fflush(stderr);
        }
    }
    bool setValue(int value) override
    {
        if (m_sending && m_maximum > 0)
            m_sending(value);
        if (m_bar && (!m_drawnAt.isValid() || m_drawnAt.elapsed() >= 100 || value >= m_maximum))
            draw(value);
        // Answers arrive only when events are delivered.
        QCoreApplication::processEvents();
        return EndingSignals::received() == 0;
    }
    Wait idle(int ms) override
    {
        const auto cancelled = [] { return EndingSignals::received() != 0; };
        if (const auto settled = m_wait.settled(cancelled()))
            return *settled;
        m_wait.run(ms, m_ending, QEventLoop::AllEvents);
        return m_wait.settled(cancelled()).value_or(Wait::Quiet);
    }
    void wake() override { m_wait.wake(); }

private:
    void draw(int value)
    {
        m_drawnAt.start();
        constexpr int Width = 30;
        const int total = cvsIn(m_maximum);
        const int done = qMin(cvsIn(value), total);
        const int filled = total > 0 ? int(qint64(Width) * done / total) : Width;
        QString line = QStringLiteral("\r[%1%2] %3/%4 CVs")
                           .arg(QString(filled, QLatin1Char('#')), QString(Width - filled, QLatin1Char('-')))
                           .arg(done)
                           .arg(total);
        // The pace needs a moment to show.
        const qint64 elapsed = m_started.elapsed();
        if (done > 0 && done < total && elapsed >= 500) {
            const qint64 left = elapsed * (total - done) / done;
            line += QStringLiteral(", %1 s left").arg((left + 999) / 1000);
        }
        // A terminal without escape sequences (TERM=dumb) gets spaces over
        // what a longer line left.
        const QByteArray text = line.toUtf8();
        std::fputs(text.constData(), stderr);
        std::fputs(m_plain ? QByteArray(qMax(0, m_width - int(text.size())), ' ').constData() : "\033[K", stderr);
        m_width = qMax(m_width, int(text.size()));
        std::fflush(stderr);
        m_drawn = true;
    }
    QByteArray clearLine() const
    {
        return m_plain ? '\r' + QByteArray(m_width, ' ') + '\r' : QByteArray("\r\033[K");
    }

    const EndingSignals *m_ending;
    int m_maximum;
    bool m_bar;
    std::function<void(int)> m_sending;
    bool m_plain = false;
    int m_width = 0; // the longest line drawn, with its carriage return
    bool m_drawn = false;
    ProgressWait m_wait;
    QElapsedTimer m_started;
    QElapsedTimer m_drawnAt;
};

} // namespace

void TerminalDesktop::message(const QString &text, const QString &)
{
    messages << text;
    if (holding)
        held << text;
    else
        tell(text);
}

std::unique_ptr<Desktop::Progress> TerminalDesktop::startProgress(const QString &, const QString &, int maximum)
{
    return std::make_unique<TerminalProgress>(m_ending, maximum, !m_quiet && ::isatty(STDERR_FILENO) == 1, sending);
}

bool TerminalDesktop::canWriteFolder(const QString &folder)
{
    return Folders::writable(folder);
}

QString TerminalDesktop::userConfigFolder()
{
    return Folders::userConfig();
}
