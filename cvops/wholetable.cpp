#include "cvops/wholetable.h"

#include "core/context.h"
#include "core/numbers.h"
#include "core/valuemarks.h"
#include "platform/desktop.h"
#include "editions/texts.h"
#include "link/frames.h"
#include "link/portops.h"
#include "link/serialport.h"
#include "table/locofile.h"

#include <QScopeGuard>

namespace {

// The first row whose CV (or, for writing, value) is not a whole number in
// range refuses the whole operation: skipping it would move every later
// answer onto the wrong row.
bool rowsAreValid(Context &ctx, bool withValues)
{
    const ProgramState &s = ctx.state;
    for (int r = 1; r <= s.cvRowCount(); ++r) {
        if (!cellNumber(s.CVNummer[r], 1023)) {
            ctx.desktop.message(ctx.texts.msgBadRowCv.arg(r).arg(s.CVNummer[r]), QString());
            return false;
        }
        if (withValues && !cellNumber(s.CVWert[r], 255)) {
            ctx.desktop.message(ctx.texts.msgBadRowValue.arg(r).arg(s.CVWert[r]), QString());
            return false;
        }
    }
    return true;
}

enum class AnswerEnd { Complete, Silent, Cancelled, PortGone };

// Keeps the display up after the last byte until the interface has answered
// every group it got, so no late byte lands in the next operation. Each
// receive event wakes the wait to count again; a silent line ends it.
AnswerEnd awaitAnswer(Context &ctx, Desktop::Progress &progress, int owed)
{
    const QByteArray &buffer = ctx.state.Empfangspuffer;
    const QMetaObject::Connection arrival =
        QObject::connect(&ctx.port, &SerialPort::onComm, [&progress] { progress.wake(); });
    const auto disconnect = qScopeGuard([&arrival] { QObject::disconnect(arrival); });
    for (;;) {
        if (!ctx.port.isOpen())
            return AnswerEnd::PortGone;
        if (buffer.size() >= owed)
            return AnswerEnd::Complete;
        switch (progress.idle(SerialPort::LineSilenceMs)) {
        case Desktop::Progress::Wait::Cancelled: return AnswerEnd::Cancelled;
        case Desktop::Progress::Wait::Quiet: return AnswerEnd::Silent;
        case Desktop::Progress::Wait::Woken: break;
        }
    }
}

// Sends Sendepuffer with the pause, behind a progress display with Cancel,
// and waits for the answer.
void sendTable(Context &ctx)
{
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;
    const QByteArray &bytes = s.Sendepuffer;
    s.answerExpected = -1;
    s.answerLengthReported = false;
    auto progress = ctx.desktop.startProgress(t.progressSending, t.progressCancel, int(bytes.size()));
    // The display also delivers events: the answers that fill the grid and the
    // Cancel click. Each delivery repaints, which costs more than the pacing of
    // many bytes, so it goes by the clock: often enough that Cancel is seen
    // within 50 ms and answers reach the grid 25 times a second, however
    // slowly the interface takes the bytes.
    constexpr qint64 DeliverEveryNs = DeliverEventsEveryMs * qint64(1'000'000);
    qint64 nextDelivery = ctx.port.nowNs() + DeliverEveryNs;
    int sent = 0;
    bool cancelled = false;
    Senden(ctx, bytes, true, [&](int count) {
        sent = count;
        const qint64 now = ctx.port.nowNs();
        if (now < nextDelivery && count < bytes.size())
            return true;
        nextDelivery = now + DeliverEveryNs;
        cancelled = !progress->setValue(count);
        return !cancelled;
    });
    // Cancel at the last update can come when every byte is already out.
    const bool allSent = sent == bytes.size();
    // The interface answers each whole group it got with four bytes.
    const int owed = 4 * (sent / 4);
    const AnswerEnd end = cancelled ? AnswerEnd::Cancelled : awaitAnswer(ctx, *progress, owed);
    const bool answerEnded = end == AnswerEnd::Complete || end == AnswerEnd::Silent;
    // An error in the final bytes shows now, while this operation is on screen.
    if (answerEnded)
        ctx.port.checkLineErrors();
    progress.reset();
    wholeTableSent(ctx, sent);
    if (answerEnded)
        wholeTableAnswerEnded(ctx);

    // A transmission cut short has had its message; the answer's length only
    // means something for a whole one.
    if (allSent)
        s.answerExpected = owed;
    if (end == AnswerEnd::Cancelled)
        ctx.desktop.message(allSent ? t.msgCancelledAfterSending : t.msgTransmissionCancelled, QString());
    const int received = int(s.Empfangspuffer.size());
    if (allSent && answerEnded && received != owed && !s.answerLengthReported) {
        // The decoder counts from the end: one byte more or less moves every row.
        s.answerLengthReported = true;
        ctx.desktop.message(t.msgAnswerLength.arg(owed).arg(received), QString());
    }
}

bool lastValueEmpty(const ProgramState &s)
{
    return s.cvRowCount() > 0 && s.CVWert[s.Zeilenzahl - 1].isEmpty();
}

} // namespace

std::optional<int> cellNumber(const QString &cell, int max)
{
    NumberRules rules;
    rules.blanks = NumberRules::Blanks::Around;
    rules.maxDigits = 4;
    rules.max = max;
    return readNumber(cell, rules);
}

void readAllCvs(Context &ctx)
{
    ProgramState &s = ctx.state;
    if (!s.PortOffen) {
        ctx.desktop.message(ctx.texts.msgReadAllNoPort, QString());
        return;
    }
    if (s.CVBereich[1].isEmpty()) {
        ctx.desktop.message(ctx.texts.msgLoadFileFirst, QString());
        LokDateiLaden(ctx);
        if (s.CVBereich[1].isEmpty()) {
            ctx.desktop.message(ctx.texts.msgLoadFileFirst, QString());
            LokDateiLaden(ctx);
        }
    }
    if (!rowsAreValid(ctx, false))
        return;

    s.Betriebsart = ProgramState::ReadAll;
    s.Anzahl = s.Zeilenzahl;
    wholeTableStarted(ctx);
    s.Empfangspuffer.clear();
    s.Sendepuffer = Vorspann();
    for (int r = 1; r <= s.cvRowCount(); ++r)
        s.Sendepuffer += RahmenBilden(Direction::Read, *cellNumber(s.CVNummer[r], 1023));
    sendTable(ctx);
}

void writeAllCvs(Context &ctx)
{
    ProgramState &s = ctx.state;
    if (!s.PortOffen) {
        ctx.desktop.message(ctx.texts.msgWriteAllNoPort, QString());
        return;
    }
    // Only a file actually loaded is judged by its last value: a cancelled
    // dialog goes on with the table as it is, and the row check decides.
    if (s.CVBereich[1].isEmpty()) {
        if (LokDateiLaden(ctx) && lastValueEmpty(s)) {
            ctx.desktop.message(ctx.texts.msgLoadFileWithValues, QString());
            if (LokDateiLaden(ctx) && lastValueEmpty(s)) {
                quitProgram(ctx);
                return;
            }
        }
    }
    if (!rowsAreValid(ctx, true))
        return;

    s.Betriebsart = ProgramState::WriteAll;
    s.Anzahl = s.Zeilenzahl - 1;
    wholeTableStarted(ctx);
    s.Empfangspuffer.clear();
    s.Sendepuffer = Vorspann();
    for (int r = s.cvRowCount(); r >= 1; --r)
        s.Sendepuffer += RahmenBilden(Direction::Write, *cellNumber(s.CVNummer[r], 1023),
                                      *cellNumber(s.CVWert[r], 255));
    sendTable(ctx);
}
