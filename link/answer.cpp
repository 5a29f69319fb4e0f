#include "link/answer.h"

#include <utility>

void Answer::start(Request request)
{
    m_request = std::move(request);
    m_received.clear();
    m_started = true;
    m_owed = 0;
    m_groupsSent = 0;
    m_sendingDone = false;
    m_abandoned = false;
}

void Answer::sent(int bytes, bool done)
{
    // The interface answers each whole group it got; a frame cut short is none.
    m_groupsSent = qMax(bytes, 0) / 4;
    m_owed = 4 * m_groupsSent;
    m_sendingDone = done;
}

void Answer::close()
{
    m_owed = int(m_received.size());
    m_sendingDone = true;
}

Answer::Taken Answer::take(const QByteArray &bytes)
{
    Taken taken;
    const int owned = qMin(owed(), int(bytes.size()));
    taken.owned = owned;
    taken.stray = int(bytes.size()) - owned;
    m_stray += taken.stray;
    if (owned == 0)
        return taken;
    const int groupsBefore = int(m_received.size()) / 4;
    m_received.append(bytes.constData(), owned);
    if (m_abandoned)
        return taken;
    // Group 0 answers the preamble and carries nothing.
    taken.firstFrame = qMax(groupsBefore, 1);
    taken.lastFrame = int(m_received.size()) / 4 - 1;
    return taken;
}

int Answer::value(int frame) const
{
    const qsizetype at = 4 * qsizetype(frame) + 2;
    return frame >= 1 && at < m_received.size() ? uchar(m_received[at]) : -1;
}

int Answer::framesAnswered() const
{
    return qMax(0, int(m_received.size()) / 4 - 1);
}

int Answer::takeStray()
{
    return std::exchange(m_stray, 0);
}
