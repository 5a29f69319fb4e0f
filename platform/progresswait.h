#pragma once

#include "platform/desktop.h"

#include <QEventLoop>

#include <functional>
#include <optional>

class EndingSignals;

// The waiting part of a progress display: events are delivered until wake(),
// a time, a signal asking the program to end, or the display's own cancel.
class ProgressWait
{
public:
    using Wait = Desktop::Progress::Wait;

    // What the wait says before (or instead of) waiting: Cancelled, or Woken
    // by a wake() since the last wait; none when it should wait.
    std::optional<Wait> settled(bool cancelled);
    // Delivers events for at most ms; an ending signal, wake() or what
    // connectCancel hooks up ends it early.
    void run(int ms, const EndingSignals *ending, QEventLoop::ProcessEventsFlags flags,
             const std::function<void(QEventLoop &)> &connectCancel = {});
    void wake();

private:
    QEventLoop *m_loop = nullptr;
    bool m_woken = false;
};
