#include "cvops/answerwait.h"

#include "core/context.h"
#include "editions/texts.h"
#include "link/answer.h"
#include "link/receive.h"
#include "link/serialport.h"

#include <QScopeGuard>

bool settleAnswer(Context &ctx)
{
    ProgramState &s = ctx.state;
    if (s.answerOwed() > 0 && ctx.port.isOpen()) {
        // Its bytes come before any answer to what we send next.
        s.abandonAnswer();
        auto progress = ctx.desktop.startProgress(ctx.texts.progressWaiting, ctx.texts.progressCancel, 0);
        if (awaitAnswer(ctx, *progress) == AnswerEnd::Cancelled)
            return false;
    }
    s.closeAnswer();
    // Bytes that came before this operation sends are no answer to it.
    s.strayBytes += ctx.port.discardInput();
    return true;
}

AnswerEnd awaitAnswer(Context &ctx, Desktop::Progress &progress)
{
    const QMetaObject::Connection arrival =
        QObject::connect(&ctx.port, &SerialPort::onComm, [&progress] { progress.wake(); });
    const auto disconnect = qScopeGuard([&arrival] { QObject::disconnect(arrival); });
    for (;;) {
        if (!ctx.port.isOpen())
            return AnswerEnd::PortGone;
        if (ctx.state.answerComplete())
            return AnswerEnd::Complete;
        switch (progress.idle(AnswerSilenceMs)) {
        case Desktop::Progress::Wait::Cancelled: return AnswerEnd::Cancelled;
        case Desktop::Progress::Wait::Quiet: return AnswerEnd::Short;
        case Desktop::Progress::Wait::Woken: break;
        }
    }
}

namespace {

void finishAnswer(Context &ctx, AnswerEnd end)
{
    ProgramState &s = ctx.state;
    switch (end) {
    case AnswerEnd::Complete:
        break;
    case AnswerEnd::Short:
        Bildschirmausgabe(ctx, withdrawAnswer(s));
        s.closeAnswer();
        break;
    case AnswerEnd::Cancelled:
        Bildschirmausgabe(ctx, markUnanswered(s));
        // The interface still answers what it got; that must reach nothing.
        s.abandonAnswer();
        break;
    case AnswerEnd::PortGone:
        Bildschirmausgabe(ctx, markUnanswered(s));
        s.closeAnswer();
        break;
    }
}

} // namespace

void endAnswer(Context &ctx, std::unique_ptr<Desktop::Progress> progress, AnswerEnd end, bool allSent)
{
    if (end == AnswerEnd::Complete || end == AnswerEnd::Short)
        ctx.port.checkLineErrors();
    progress.reset();
    const int owed = ctx.state.answer.owed;
    finishAnswer(ctx, end);
    if (end == AnswerEnd::Short && allSent)
        ctx.desktop.message(ctx.texts.msgAnswerLength.arg(owed).arg(ctx.state.Empfangspuffer.size()), QString());
}

Outcome answerOutcome(AnswerEnd end, bool allSent, Outcome stopped)
{
    switch (end) {
    case AnswerEnd::Short: return Outcome::ShortAnswer;
    case AnswerEnd::Cancelled: return Outcome::Cancelled;
    case AnswerEnd::PortGone: return Outcome::PortGone;
    case AnswerEnd::Complete: break;
    }
    return allSent ? Outcome::Done : stopped;
}
