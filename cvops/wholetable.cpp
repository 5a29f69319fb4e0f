#include "cvops/wholetable.h"

#include "core/context.h"
#include "core/numbers.h"
#include "core/operation.h"
#include "core/valuemarks.h"
#include "cvops/answerwait.h"
#include "link/answer.h"
#include "platform/desktop.h"
#include "editions/texts.h"
#include "link/frames.h"
#include "link/portops.h"
#include "link/serialport.h"
#include "table/locofile.h"

bool leftOutOfWriteAll(int cv)
{
    return cv == 7 || cv == 8;
}

// The first row whose CV (or, for writing, value) is not a whole number in
// range refuses the whole operation: skipping it would move every later
// answer onto the wrong row.
bool tableRowsValid(Context &ctx, bool withValues)
{
    const ProgramState &s = ctx.state;
    for (int r = 1; r <= s.cvRowCount(); ++r) {
        if (!cellNumber(s.CVNummer[r], Limits::MaxCv)) {
            ctx.desktop.message(ctx.texts.msgBadRowCv.arg(r).arg(s.CVNummer[r]), QString());
            return false;
        }
        if (withValues && !cellNumber(s.CVWert[r], Limits::MaxValue)) {
            ctx.desktop.message(ctx.texts.msgBadRowValue.arg(r).arg(s.CVWert[r]), QString());
            return false;
        }
    }
    return true;
}

namespace {

// Sends Sendepuffer with the pause, behind a progress display with Cancel,
// and waits for the answer. rows[k - 1] is the row frame k is sent for.
Outcome sendTable(Context &ctx, const QList<int> &rows)
{
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;
    const QByteArray &bytes = s.Sendepuffer;
    answerStarted(s, rows);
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
    // Cancel stops between frames: a frame cut short would stay in the
    // interface and shift every later answer by its bytes.
    const auto frameBegun = [](int count) { return count % 4 != 0; };
    Senden(ctx, bytes, true, [&](int count) {
        sent = count;
        if (cancelled)
            return frameBegun(count);
        const qint64 now = ctx.port.nowNs();
        if (now < nextDelivery && count < bytes.size())
            return true;
        nextDelivery = now + DeliverEveryNs;
        cancelled = !progress->setValue(count);
        return !cancelled || frameBegun(count);
    });
    // Cancel at the last update can come when every byte is already out.
    const bool allSent = sent == bytes.size();
    const Outcome stopped = cancelled ? Outcome::Cancelled
                            : ctx.port.isOpen() ? Outcome::NotReady : Outcome::PortGone;
    const AnswerEnd end = cancelled ? AnswerEnd::Cancelled : awaitAnswer(ctx, *progress);
    endAnswer(ctx, std::move(progress), end, allSent);
    if (end == AnswerEnd::Cancelled)
        ctx.desktop.message(allSent ? t.msgCancelledAfterSending : t.msgTransmissionCancelled, QString());
    return answerOutcome(end, allSent, stopped);
}

bool lastValueEmpty(const ProgramState &s)
{
    return s.cvRowCount() > 0 && s.CVWert[s.Zeilenzahl - 1].isEmpty();
}

// The table as start-up leaves it: the user cancelled every file prompt.
bool noTableLoaded(const ProgramState &s)
{
    for (int r = 1; r <= s.cvRowCount(); ++r) {
        if (!s.CVNummer[r].trimmed().isEmpty())
            return false;
    }
    return true;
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

Outcome readAllCvs(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return Outcome::Refused;
    ProgramState &s = ctx.state;
    if (!s.PortOffen) {
        ctx.desktop.message(ctx.texts.msgReadAllNoPort, QString());
        return Outcome::Refused;
    }
    if (s.CVBereich[1].isEmpty()) {
        ctx.desktop.message(ctx.texts.msgLoadFileFirst, QString());
        loadLocoFile(ctx);
        if (s.CVBereich[1].isEmpty()) {
            ctx.desktop.message(ctx.texts.msgLoadFileFirst, QString());
            loadLocoFile(ctx);
        }
        // Cancelled on purpose: nothing to read, nothing to say.
        if (noTableLoaded(s))
            return Outcome::Refused;
    }
    return readAllRows(ctx);
}

Outcome readAllRows(Context &ctx)
{
    ProgramState &s = ctx.state;
    if (!tableRowsValid(ctx, false))
        return Outcome::Refused;
    if (!settleAnswer(ctx))
        return Outcome::Cancelled;
    s.Betriebsart = ProgramState::ReadAll;
    s.Anzahl = s.Zeilenzahl;
    s.Sendepuffer = Vorspann();
    QList<int> rows;
    for (int r = 1; r <= s.cvRowCount(); ++r) {
        s.Sendepuffer += RahmenBilden(Direction::Read, *cellNumber(s.CVNummer[r], Limits::MaxCv));
        rows << r;
    }
    return sendTable(ctx, rows);
}

Outcome writeAllCvs(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return Outcome::Refused;
    ProgramState &s = ctx.state;
    if (!s.PortOffen) {
        ctx.desktop.message(ctx.texts.msgWriteAllNoPort, QString());
        return Outcome::Refused;
    }
    // Only a file actually loaded is judged by its last value: a cancelled
    // dialog goes on with the table as it is, and the row check decides.
    if (s.CVBereich[1].isEmpty()) {
        if (loadLocoFile(ctx) && lastValueEmpty(s)) {
            ctx.desktop.message(ctx.texts.msgLoadFileWithValues, QString());
            if (loadLocoFile(ctx) && lastValueEmpty(s)) {
                quitProgram(ctx);
                return Outcome::Refused;
            }
        }
        if (noTableLoaded(s))
            return Outcome::Refused;
    }
    return writeAllRows(ctx);
}

Outcome writeAllRows(Context &ctx)
{
    ProgramState &s = ctx.state;
    if (!tableRowsValid(ctx, true))
        return Outcome::Refused;
    if (!settleAnswer(ctx))
        return Outcome::Cancelled;
    s.Betriebsart = ProgramState::WriteAll;
    s.Anzahl = s.Zeilenzahl - 1;
    s.Sendepuffer = Vorspann();
    QList<int> rows;
    for (int r = s.cvRowCount(); r >= 1; --r) {
        const int cv = *cellNumber(s.CVNummer[r], Limits::MaxCv);
        if (leftOutOfWriteAll(cv)) {
            s.marks.markNotWritten(r);
            continue;
        }
        s.Sendepuffer += RahmenBilden(Direction::Write, cv, *cellNumber(s.CVWert[r], Limits::MaxValue));
        rows << r;
    }
    showValueMarks(ctx);
    return sendTable(ctx, rows);
}
