#include "cvops/wholetable.h"

#include "core/limits.h"
#include "core/numbers.h"
#include "cvops/answerwait.h"
#include "editions/texts.h"
#include "link/answer.h"
#include "link/frames.h"
#include "link/portsession.h"
#include "link/serialport.h"
#include "platform/desktop.h"
#include "table/cvtable.h"

QList<int> writeAllOrder(const CvTable &table)
{
    QList<int> rows;
    for (int r = table.cvRowCount(); r >= 1; --r) {
        const std::optional<int> cv = cvNumber(table.cv(r));
        if (!cv || !leftOutOfWriteAll(*cv))
            rows << r;
    }
    return rows;
}

// The first row whose CV (or, for writing, value) is not a whole number in
// range refuses the whole operation: skipping it would move every later
// answer onto the wrong row.
QString badRow(const CvTable &table, const Texts &texts, bool withValues)
{
    for (int r = 1; r <= table.cvRowCount(); ++r) {
        if (!cvNumber(table.cv(r)))
            return texts.msgBadRowCv.arg(r).arg(table.cv(r));
        if (withValues && !valueNumber(table.value(r)))
            return texts.msgBadRowValue.arg(r).arg(table.value(r));
    }
    return QString();
}

Reported sendFrames(const Texts &t, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                  Answer::Request request)
{
    answer.start(std::move(request));
    const QByteArray &bytes = answer.request().bytes;
    SerialPort &port = session.port();
    auto progress = desktop.startProgress(t.progressSending, t.progressCancel, int(bytes.size()));
    // The display also delivers events: the answers that fill the grid and the
    // Cancel click. Each delivery repaints, which costs more than the pacing of
    // many bytes, so it goes by the clock: often enough that Cancel is seen
    // within 50 ms and answers reach the grid 25 times a second, however
    // slowly the interface takes the bytes.
    constexpr qint64 DeliverEveryNs = DeliverEventsEveryMs * qint64(1'000'000);
    qint64 nextDelivery = port.nowNs() + DeliverEveryNs;
    int sent = 0;
    bool cancelled = false;
    // Cancel stops between frames: a frame cut short would stay in the
    // interface and shift every later answer by its bytes.
    const auto frameBegun = [](int count) { return count % 4 != 0; };
    Senden(session, answer, bytes, true, [&](int count) {
        sent = count;
        if (cancelled)
            return frameBegun(count);
        const qint64 now = port.nowNs();
        if (now < nextDelivery && count < bytes.size())
            return true;
        nextDelivery = now + DeliverEveryNs;
        cancelled = !progress->setValue(count);
        return !cancelled || frameBegun(count);
    });
    AnswerResult result;
    // Cancel at the last update can come when every byte is already out.
    result.allSent = sent == bytes.size();
    result.stopped = cancelled ? Outcome::Cancelled : session.isOpen() ? Outcome::NotReady : Outcome::PortGone;
    result.end = cancelled ? AnswerEnd::Cancelled : awaitAnswer(session, answer, *progress);
    QString message = endAnswer(session, answer, table, t, std::move(progress), result);
    if (result.end == AnswerEnd::Cancelled)
        message = result.allSent ? t.msgCancelledAfterSending : t.msgTransmissionCancelled;
    return {result.outcome(), message};
}

Reported readAllRows(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table)
{
    if (QString bad = badRow(table, texts, false); !bad.isEmpty())
        return {Outcome::Refused, bad};
    if (!settleAnswer(session, answer, desktop, texts))
        return {Outcome::Cancelled, QString()};
    Answer::Request request;
    request.mode = Answer::ReadAll;
    request.anzahl = table.zeilenzahl();
    request.bytes = Vorspann();
    for (int r = 1; r <= table.cvRowCount(); ++r) {
        request.bytes += RahmenBilden(Direction::Read, *cvNumber(table.cv(r)));
        request.rows << r;
        request.valuesBefore << table.value(r);
    }
    return sendFrames(texts, desktop, session, answer, table, std::move(request));
}

Reported writeAllRows(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table)
{
    if (QString bad = badRow(table, texts, true); !bad.isEmpty())
        return {Outcome::Refused, bad};
    if (!settleAnswer(session, answer, desktop, texts))
        return {Outcome::Cancelled, QString()};
    Answer::Request request;
    request.mode = Answer::WriteAll;
    request.anzahl = table.zeilenzahl() - 1;
    request.bytes = Vorspann();
    request.rows = writeAllOrder(table);
    for (int r = table.cvRowCount(); r >= 1; --r) {
        if (leftOutOfWriteAll(*cvNumber(table.cv(r))))
            table.markNotWritten(r);
    }
    for (int r : request.rows)
        request.bytes += RahmenBilden(Direction::Write, *cvNumber(table.cv(r)), *valueNumber(table.value(r)));
    return sendFrames(texts, desktop, session, answer, table, std::move(request));
}
