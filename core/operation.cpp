#include "core/operation.h"

#include "core/context.h"
#include "editions/texts.h"
#include "platform/desktop.h"

#include <utility>

Operation::Operation(Context &ctx) : m_ctx(ctx), m_ok(!ctx.state.busy)
{
    if (m_ok)
        ctx.state.busy = true;
}

Operation::~Operation()
{
    if (!m_ok)
        return;
    m_ctx.state.busy = false;
    reportStrayBytes(m_ctx);
}

void reportStrayBytes(Context &ctx)
{
    ProgramState &s = ctx.state;
    // An operation reports them when it ends, after its own messages.
    if (s.strayBytes <= 0 || s.busy)
        return;
    const int count = std::exchange(s.strayBytes, 0);
    ctx.desktop.message(ctx.texts.msgStrayBytes.arg(count), QString());
}
