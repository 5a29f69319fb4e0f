#include "cvops/wholetable.h"

#include "core/context.h"
#include "core/valuemarks.h"
#include "platform/desktop.h"
#include "editions/texts.h"
#include "link/frames.h"
#include "link/portops.h"
#include "link/serialport.h"
#include "table/locofile.h"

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

// Sends Sendepuffer with the pause, behind a progress display with Cancel.
void sendTable(Context &ctx)
{
    const QByteArray &bytes = ctx.state.Sendepuffer;
    auto progress = ctx.desktop.startProgress(ctx.texts.progressSending, ctx.texts.progressCancel,
                                              int(bytes.size()));
    // The display also delivers events: the answers that fill the grid and the
    // Cancel click. Each delivery repaints, which costs more than the pacing of
    // many bytes, so it goes by the clock: often enough that Cancel is seen
    // within 50 ms and the grid fills 25 times a second, however slowly the
    // interface takes the bytes.
    constexpr qint64 DeliverEveryNs = DeliverEventsEveryMs * qint64(1'000'000);
    qint64 nextDelivery = ctx.port.nowNs() + DeliverEveryNs;
    bool cancelled = false;
    int sentBytes = 0;
    Senden(ctx, bytes, true, [&](int sent) {
        sentBytes = sent;
        const qint64 now = ctx.port.nowNs();
        if (now < nextDelivery && sent < bytes.size())
            return true;
        nextDelivery = now + DeliverEveryNs;
        cancelled = !progress->setValue(sent);
        return !cancelled;
    });
    progress.reset();
    wholeTableSent(ctx, sentBytes);
    if (cancelled)
        ctx.desktop.message(ctx.texts.msgTransmissionCancelled, QString());
}

bool lastValueEmpty(const ProgramState &s)
{
    return s.cvRowCount() > 0 && s.CVWert[s.Zeilenzahl - 1].isEmpty();
}

} // namespace

std::optional<int> cellNumber(const QString &cell, int max)
{
    const QString digits = cell.trimmed();
    if (digits.isEmpty() || digits.size() > 4)
        return std::nullopt;
    int value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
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
    if (s.CVBereich[1].isEmpty()) {
        LokDateiLaden(ctx);
        if (lastValueEmpty(s)) {
            ctx.desktop.message(ctx.texts.msgLoadFileWithValues, QString());
            LokDateiLaden(ctx);
            if (lastValueEmpty(s)) {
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
