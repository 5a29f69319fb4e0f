#include "cvops/singlecv.h"

#include "core/context.h"
#include "core/numbers.h"
#include "core/operation.h"
#include "cvops/answerwait.h"
#include "platform/desktop.h"
#include "editions/texts.h"
#include "link/frames.h"
#include "link/answer.h"
#include "link/serialport.h"


#include <optional>

namespace {

// The decimal boxes: digits only, nothing around them. A number too long
// for int reads as INT_MAX, which every range check refuses.
NumberRules decimalEntry()
{
    NumberRules rules;
    rules.largerReadAsMax = true;
    return rules;
}

// The binary box: binary digits only; a number too long for int reads as
// INT_MAX, which the range check refuses, as in the decimal boxes.
NumberRules binaryEntry()
{
    NumberRules rules;
    rules.base = 2;
    rules.largerReadAsMax = true;
    return rules;
}

Outcome tell(Context &ctx, const QString &text)
{
    ctx.desktop.message(text, QString());
    return Outcome::Refused;
}

// The rows whose CV text is exactly the CV's text: its answer is theirs.
QList<int> rowsWithCv(const ProgramState &s, const QString &cvText)
{
    QList<int> rows;
    for (int row = 1; row <= s.cvRowCount(); ++row) {
        if (s.CVNummer[row] == cvText)
            rows << row;
    }
    return rows;
}

// Sends the preamble and the frame, then waits for their 8 bytes of answer.
Outcome sendSingle(Context &ctx, const QByteArray &frame, const QString &cvText)
{
    ProgramState &s = ctx.state;
    if (!settleAnswer(ctx))
        return Outcome::Cancelled;
    answerStarted(s, rowsWithCv(s, cvText));
    const QByteArray bytes = Vorspann() + frame;
    int sent = 0;
    const bool allSent = Senden(ctx, bytes, false, [&sent](int count) {
        sent = count;
        return true;
    });
    const Outcome stopped = ctx.port.isOpen() ? Outcome::NotReady : Outcome::PortGone;
    // Nothing went out, so nothing is owed.
    if (sent == 0)
        return stopped;
    auto progress = ctx.desktop.startProgress(ctx.texts.progressWaiting, ctx.texts.progressCancel, 0);
    const AnswerEnd end = awaitAnswer(ctx, *progress);
    endAnswer(ctx, std::move(progress), end, allSent);
    return answerOutcome(end, allSent, stopped);
}

} // namespace

bool keyPasses(View::Box box, char32_t code)
{
    const char32_t first = box == View::Box::Binary ? 50 : 58;
    return code < first || code > 127;
}

Outcome readSingleCv(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return Outcome::Refused;
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;
    s.Betriebsart = ProgramState::ReadSingle;
    s.Anzahl = 1;
    if (!s.PortOffen)
        return tell(ctx, t.msgReadNoPort);
    // Text that is not a whole number counts as no input.
    const QString cvText = ctx.view.boxText(View::Box::Cv);
    const std::optional<int> cv = readNumber(cvText, decimalEntry());
    if (!cv)
        return tell(ctx, t.msgReadNoCv);
    if (*cv > Limits::MaxCv)
        return tell(ctx, t.msgReadCvTooHigh);
    return sendSingle(ctx, RahmenBilden(Direction::Read, *cv), cvText);
}

Outcome writeSingleCv(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return Outcome::Refused;
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;
    if (!s.PortOffen)
        return tell(ctx, t.msgWriteNoPort);
    s.Betriebsart = ProgramState::WriteSingle;
    s.Anzahl = 1;

    const QString cvText = ctx.view.boxText(View::Box::Cv);
    const std::optional<int> cv = readNumber(cvText, decimalEntry());
    if (!cv)
        return tell(ctx, t.msgWriteNoCv);
    if (*cv > Limits::MaxCv)
        return tell(ctx, t.msgWriteCvTooHigh);
    s.SchreibCV = cvText;

    int value = 0;
    if (!ctx.view.binaryEntry()) {
        const QString valueText = ctx.view.boxText(View::Box::Value);
        const std::optional<int> v = readNumber(valueText, decimalEntry());
        if (!v)
            return tell(ctx, t.msgNoValue);
        if (*v > Limits::MaxValue)
            return tell(ctx, t.msgValueTooHighDecimal);
        value = *v;
        s.SchreibWert = valueText;
        ctx.view.setBoxText(View::Box::Binary, binaryText(value));
    } else {
        const std::optional<int> v = readNumber(ctx.view.boxText(View::Box::Binary), binaryEntry());
        if (!v)
            return tell(ctx, t.msgNoValue);
        if (*v > Limits::MaxValue)
            return tell(ctx, t.msgValueTooHighBinary);
        value = *v;
        s.SchreibWert = QString::number(value);
    }
    ctx.view.setBoxText(View::Box::Value, s.SchreibWert);
    return sendSingle(ctx, RahmenBilden(Direction::Write, *cv, value), cvText);
}
