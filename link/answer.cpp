#include "link/answer.h"

#include <utility>

void Answer::start(Request request)
{
    m_request = std::move(request);
    m_received.clear();
    m_started = true;
    m_owed = 0;
    m_sentBytes = 0;
    m_sendingDone = false;
    m_abandoned = false;
    m_stale = 0;
    m_checked = 0;
    m_failed = false;
}

void Answer::sent(int bytes, bool done)
{
    // The interface answers each whole group it got; a frame cut short is none.
    m_sentBytes = qMax(bytes, 0);
    m_owed = 4 * (m_sentBytes / 4);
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
    const int groupsBefore = int(m_received.size()) / 4;
    qsizetype at = 0;
    // Skipping a stale group makes room for as many bytes more.
    while (at < bytes.size() && owed() > 0) {
        const int count = int(qMin(qsizetype(owed()), bytes.size() - at));
        m_received.append(bytes.constData() + at, count);
        at += count;
        taken.owned += count;
        if (!m_abandoned && align())
            taken.realigned = true;
    }
    taken.stray = int(bytes.size() - at);
    m_stray += taken.stray;
    if (taken.owned == 0 || m_abandoned || m_failed)
        return taken;
    // Group 0 answers the preamble and carries nothing.
    taken.firstFrame = taken.realigned ? 1 : qMax(groupsBefore, 1);
    taken.lastFrame = int(m_received.size()) / 4 - 1;
    return taken;
}

bool Answer::echoes(int group) const
{
    // Command and address; the interface may put anything into the check byte.
    const qsizetype at = 4 * qsizetype(group);
    const QByteArray &asked = m_request.bytes;
    return at + 1 < asked.size() && m_received[at] == asked[at] && m_received[at + 1] == asked[at + 1];
}

// Moves the answer's start on by whole groups until every whole group that
// came echoes its own; true when it moved.
bool Answer::align()
{
    bool moved = false;
    for (;;) {
        const int whole = int(m_received.size()) / 4;
        while (m_checked < whole && echoes(m_checked))
            ++m_checked;
        if (m_checked == whole)
            return moved;
        if (m_stale + 4 > MaxStaleBytes) {
            m_failed = true;
            m_received.clear();
            return moved;
        }
        m_received.remove(0, 4);
        m_stale += 4;
        m_checked = 0;
        moved = true;
    }
}

int Answer::value(int frame) const
{
    const qsizetype at = 4 * qsizetype(frame) + 2;
    return frame >= 1 && !m_failed && at < m_received.size() ? uchar(m_received[at]) : -1;
}

int Answer::framesAnswered() const
{
    return m_failed ? 0 : qMax(0, int(m_received.size()) / 4 - 1);
}

int Answer::takeStray()
{
    return std::exchange(m_stray, 0);
}
