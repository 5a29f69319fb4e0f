#pragma once

#include <QList>
#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Signals that ask the program to end (SIGINT, SIGTERM, SIGHUP) become a
// request both front ends honour between two groups on the wire: the group
// in flight goes out whole, the closing preamble follows and the port
// closes, as Quit does. Killing the program mid-frame would leave the
// interface half-way through one, and the next answer on the wrong bytes.
class EndingSignals : public QObject
{
    Q_OBJECT
public:
    // Catches these signals from now on, except those ignored already (as
    // nohup ignores SIGHUP), which stay ignored; one object at a time. Blocking
    // calls are not restarted after one of them, so a wait on a pipe or a
    // FIFO ends too.
    explicit EndingSignals(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    // The signals caught go back to their default action.
    ~EndingSignals() override;
    EndingSignals(const EndingSignals &) = delete;
    EndingSignals &operator=(const EndingSignals &) = delete;

    // The first caught signal that came; 0 while none has.
    static int received();
    // Readable from the moment one came: for a wait outside the event loop
    // (poll it beside the file descriptor waited on).
    int wakeFd() const { return m_pipe[0]; }

signals:
    // Delivered in the event loop once a caught signal came, so an idle
    // event loop wakes for it.
    void arrived(int signalNumber);

private:
    QList<int> m_signals;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
};
