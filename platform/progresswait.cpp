#include "platform/progresswait.h"

#include "platform/signals.h"

#include <QTimer>

std::optional<ProgressWait::Wait> ProgressWait::settled(bool cancelled)
{
    if (cancelled)
        return Wait::Cancelled;
    if (m_woken) {
        m_woken = false;
        return Wait::Woken;
    }
    return std::nullopt;
}

void ProgressWait::run(int ms, const EndingSignals *ending, QEventLoop::ProcessEventsFlags flags,
                       const std::function<void(QEventLoop &)> &connectCancel)
{
    QEventLoop loop;
    m_loop = &loop;
    // Precise: a coarse timer may end the wait 5 % early.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    if (ending)
        QObject::connect(ending, &EndingSignals::arrived, &loop, &QEventLoop::quit);
    if (connectCancel)
        connectCancel(loop);
    loop.exec(flags);
    m_loop = nullptr;
}

void ProgressWait::wake()
{
    m_woken = true;
    if (m_loop)
        m_loop->quit();
}
