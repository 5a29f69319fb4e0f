#pragma once

#include <functional>

// How an operation ended, for a front end that reports it.
enum class Outcome {
    Done,        // sent, and every byte of the answer came
    Refused,     // nothing sent: a check failed, or another operation runs; a message says which
    NotReady,    // the interface held CTS off
    PortGone,    // the port failed or went away
    Cancelled,   // the user cancelled
    ShortAnswer, // the answer stayed short of what was owed, and was taken back
    Mismatch,    // the answer's groups did not echo the request's: nothing of it was taken
};

// Which operation runs: one at a time. An operation that a user's event
// starts holds the event thread, also while it waits in a nested event loop
// for an answer or a dialog; another must not start meanwhile.
class OperationGate
{
public:
    // Runs whenever the last operation has ended: what was held back while
    // it ran can be said now.
    explicit OperationGate(std::function<void()> whenIdle = {}) : m_whenIdle(std::move(whenIdle)) { }

    bool busy() const { return m_busy; }

private:
    friend class Operation;
    std::function<void()> m_whenIdle;
    bool m_busy = false;
};

// One running operation: ok() is false when another one runs, and the
// caller then does nothing.
class Operation
{
public:
    explicit Operation(OperationGate &gate);
    ~Operation();
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    bool ok() const { return m_ok; }

private:
    OperationGate &m_gate;
    bool m_ok;
};
