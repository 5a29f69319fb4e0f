#pragma once

struct Context;

// How an operation ended, for a front end that reports it.
enum class Outcome {
    Done,        // sent, and every byte of the answer came
    Refused,     // nothing sent: a check failed, or another operation runs; a message says which
    NotReady,    // the interface held CTS off
    PortGone,    // the port failed or went away
    Cancelled,   // the user cancelled
    ShortAnswer, // the answer stayed short of what was owed, and was taken back
};

// An operation that a user's event starts holds the event thread, also while
// it waits in a nested event loop for an answer or a dialog. Another one must
// not start meanwhile: ok() is false then, and the caller does nothing.
// When the operation ends, bytes no request asked for are reported.
class Operation
{
public:
    explicit Operation(Context &ctx);
    ~Operation();
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    bool ok() const { return m_ok; }

private:
    Context &m_ctx;
    bool m_ok;
};

// Bytes that no request asked for are noted once, when the line has fallen
// silent or the operation running meanwhile has ended.
void reportStrayBytes(Context &ctx);
