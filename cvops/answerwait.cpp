#include "cvops/answerwait.h"

#include "cvops/display.h"
#include "editions/texts.h"
#include "link/answer.h"
#include "link/portsession.h"
#include "link/serialport.h"

#include <QScopeGuard>

bool settleAnswer(PortSession &session, Answer &answer, Desktop &desktop, const Texts &texts)
{
    if (answer.owed() > 0 && session.isOpen()) {
        // Its bytes come before any answer to what we send next.
        answer.abandon();
        auto progress = desktop.startProgress(texts.progressWaiting, texts.progressCancel, 0);
        if (awaitAnswer(session, answer, *progress) == AnswerEnd::Cancelled)
            return false;
    }
    answer.close();
    // Bytes that came before this operation sends are no answer to it.
    answer.addStray(session.port().discardInput());
    return true;
}

AnswerEnd awaitAnswer(PortSession &session, const Answer &answer, Desktop::Progress &progress)
{
    const QMetaObject::Connection arrival =
        QObject::connect(&session.port(), &SerialPort::onComm, [&progress] { progress.wake(); });
    const auto disconnect = qScopeGuard([&arrival] { QObject::disconnect(arrival); });
    for (;;) {
        if (!session.isOpen())
            return AnswerEnd::PortGone;
        if (answer.complete())
            return AnswerEnd::Complete;
        if (answer.failed())
            return AnswerEnd::Mismatch;
        switch (progress.idle(AnswerSilenceMs)) {
        case Desktop::Progress::Wait::Cancelled: return AnswerEnd::Cancelled;
        case Desktop::Progress::Wait::Quiet: return answer.mismatched() ? AnswerEnd::Mismatch : AnswerEnd::Short;
        case Desktop::Progress::Wait::Woken: break;
        }
    }
}

QString endAnswer(PortSession &session, Answer &answer, CvTable &table, const Texts &texts,
                  std::unique_ptr<Desktop::Progress> progress, const AnswerResult &result)
{
    if (result.end == AnswerEnd::Complete || result.end == AnswerEnd::Short || result.end == AnswerEnd::Mismatch)
        session.port().checkLineErrors();
    progress.reset();
    const int owed = answer.owedInAll();
    switch (result.end) {
    case AnswerEnd::Complete:
        // The late groups before it were no answer to this request.
        answer.addStray(answer.staleBytes());
        break;
    case AnswerEnd::Mismatch:
        withdrawAnswer(answer, table);
        answer.close();
        return texts.msgAnswerMismatch;
    case AnswerEnd::Short:
        withdrawAnswer(answer, table);
        answer.close();
        if (result.allSent)
            return texts.msgAnswerLength.arg(owed).arg(answer.received().size());
        break;
    case AnswerEnd::Cancelled:
        markUnanswered(answer, table);
        // The interface still answers what it got; that must reach nothing.
        answer.abandon();
        break;
    case AnswerEnd::PortGone:
        markSentUnanswered(answer, table);
        answer.close();
        break;
    }
    return QString();
}

Outcome AnswerResult::outcome() const
{
    switch (end) {
    case AnswerEnd::Short: return Outcome::ShortAnswer;
    case AnswerEnd::Mismatch: return Outcome::Mismatch;
    case AnswerEnd::Cancelled: return Outcome::Cancelled;
    case AnswerEnd::PortGone: return Outcome::PortGone;
    case AnswerEnd::Complete: break;
    }
    return allSent ? Outcome::Done : stopped;
}
