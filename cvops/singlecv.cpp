/*
 * Runs the panel's single-CV read and write. Each checks the CV box, and a write also checks the
 * value, taken from the decimal or the binary box by the view's entry mode. Bad input shows a
 * message and returns Refused. Valid input builds a one-frame request whose rows are all table
 * rows holding that CV. sendSingle settles the earlier answer, starts the Answer, sends the bytes
 * and, if any went out, waits behind the waiting display until endAnswer reports.
 */
#include "cvops/singlecv.h"

#include "core/limits.h"
#include "core/numbers.h"
#include "core/view.h"
#include "cvops/answerwait.h"
#include "editions/texts.h"
#include "link/answer.h"
#include "link/frames.h"
#include "link/portsession.h"
#include "platform/desktop.h"
#include "table/cvtable.h"

#include <optional>

namespace {

// Sends the preamble and the frame, then waits for their 8 bytes of answer.
Outcome sendSingle(const Texts &texts, Desktop &desktop, PortSession &session, Answer &answer, CvTable &table,
                   Answer::Request request)
{
    // If the earlier answer cannot be settled, nothing starts and the outcome is Cancelled.
    if (!settleAnswer(session, answer, desktop, texts))
        return Outcome::Cancelled;
    answer.start(std::move(request));
    int sent = 0;
    AnswerResult result;
    // The callback only records how many bytes have gone out and always returns true, so it never
    // asks to stop.
    result.allSent = Senden(session, answer, answer.request().bytes, false, [&sent](int count) {
        sent = count;
        return true;
    });
    // This is the outcome used when not everything went out: a closed port afterwards means
    // PortGone, and otherwise NotReady.
    result.stopped = session.isOpen() ? Outcome::NotReady : Outcome::PortGone;
    // Nothing went out, so nothing is owed.
    if (sent == 0)
        return result.stopped;
    auto progress = desktop.startProgress(texts.progressWaiting, texts.progressCancel, 0);
    result.end = awaitAnswer(session, answer, *progress);
    endAnswer(session, answer, table, desktop, texts, std::move(progress), result);
    return result.outcome();
}

Answer::Request request(Answer::Mode mode, const QByteArray &frame, const CvTable &table, int cv)
{
    Answer::Request r;
    r.mode = mode;
    // Each request holds one frame behind the preamble. rows is empty when no table row holds the
    // CV.
    r.anzahl = 1;
    r.bytes = Vorspann() + frame;
    r.rows = table.rowsWithCv(cv);
    return r;
}

Outcome tell(Desktop &desktop, const QString &text)
{
    desktop.message(text, QString());
    // Every refusal shows its text with an empty second argument and returns Refused before
    // anything is sent.
    return Outcome::Refused;
}

} // namespace

Outcome readSingleCv(const Texts &texts, Desktop &desktop, View &view, PortSession &session, Answer &answer,
                     CvTable &table)
{
    const Texts &t = texts;
    if (!session.isOpen())
        return tell(desktop, t.msgReadNoPort);
    // Text that is not a whole number counts as no input.
    const std::optional<int> cv = wholeNumber(view.boxText(View::Box::Cv));
    if (!cv)
        return tell(desktop, t.msgReadNoCv);
    if (*cv > Limits::MaxCv)
        return tell(desktop, t.msgReadCvTooHigh);
    return sendSingle(t, desktop, session, answer, table,
                      request(Answer::ReadSingle, RahmenBilden(Direction::Read, *cv), table, *cv));
}

Outcome writeSingleCv(const Texts &texts, Desktop &desktop, View &view, PortSession &session, Answer &answer,
                      CvTable &table)
{
    const Texts &t = texts;
    if (!session.isOpen())
        return tell(desktop, t.msgWriteNoPort);
    const QString cvText = view.boxText(View::Box::Cv);
    const std::optional<int> cv = wholeNumber(cvText);
    if (!cv)
        return tell(desktop, t.msgWriteNoCv);
    if (*cv > Limits::MaxCv)
        return tell(desktop, t.msgWriteCvTooHigh);

    int value = 0;
    QString valueText;
    // The decimal box is read unless the view is in binary entry. The other box is then rewritten
    // so that both show the same value; for example, 5 puts binaryText(5) into the binary box.
    if (!view.binaryEntry()) {
        valueText = view.boxText(View::Box::Value);
        const std::optional<int> v = wholeNumber(valueText);
        if (!v)
            return tell(desktop, t.msgNoValue);
        if (*v > Limits::MaxValue)
            return tell(desktop, t.msgValueTooHighDecimal);
        value = *v;
        view.setBoxText(View::Box::Binary, binaryText(value));
    } else {
        const std::optional<int> v = binaryNumber(view.boxText(View::Box::Binary));
        if (!v)
            return tell(desktop, t.msgNoValue);
        if (*v > Limits::MaxValue)
            return tell(desktop, t.msgValueTooHighBinary);
        value = *v;
        // In binary entry the decimal box gets the number's text back, so both boxes agree before
        // sending.
        valueText = QString::number(value);
    }
    view.setBoxText(View::Box::Value, valueText);
    Answer::Request r = request(Answer::WriteSingle, RahmenBilden(Direction::Write, *cv, value), table, *cv);
    // The CV and value texts as entered travel with the request.
    r.cvText = cvText;
    r.valueText = valueText;
    return sendSingle(t, desktop, session, answer, table, std::move(r));
}
