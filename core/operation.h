#pragma once

struct Context;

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
