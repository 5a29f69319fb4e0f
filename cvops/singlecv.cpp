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

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <optional>

// The system's colours, not the widget's: its own palette may carry the other one.
QColor inactiveBorderColour(const QWidget *widget)
{
    return QApplication::palette(widget).color(QPalette::Inactive, QPalette::Window);
}

QColor windowBackgroundColour(const QWidget *widget)
{
    return QApplication::palette(widget).color(QPalette::Active, QPalette::Base);
}

namespace {

// True when the key would put its text into a box: printable text and no
// command modifier. Delete (whose text is 0x7F under X11), Backspace, the
// arrows, Home/End and the editing shortcuts type nothing and are not judged.
bool typesCharacter(const QKeyEvent &e)
{
    for (QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                        QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo}) {
        if (e.matches(k))
            return false;
    }
    // Ctrl alone (or with Shift) is a command; Ctrl+Alt is AltGr and types.
    const Qt::KeyboardModifiers mods = e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier || mods == Qt::MetaModifier)
        return false;
    const QString text = e.text();
    return !text.isEmpty() && text.front().isPrint();
}

// Swallows typed characters whose codes lie in [first, 127]; blank,
// punctuation below '0' and codes from 128 up pass.
class KeyFilter : public QObject
{
public:
    KeyFilter(int first, QObject *parent) : QObject(parent), m_first(first) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto &key = static_cast<const QKeyEvent &>(*event);
            if (typesCharacter(key)) {
                for (QChar c : key.text()) {
                    if (c.unicode() >= m_first && c.unicode() <= 127)
                        return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_first;
};

void setEntryBox(QLineEdit *box, bool inUse)
{
    box->setReadOnly(!inUse);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, inUse ? windowBackgroundColour(box) : inactiveBorderColour(box));
    box->setPalette(p);
}

// The decimal boxes: digits only, nothing around them. A number too long
// for int reads as INT_MAX, which every range check refuses.
NumberRules decimalEntry()
{
    NumberRules rules;
    rules.largerReadAsMax = true;
    return rules;
}

// The binary box: binary digits only, at most 30 of them.
NumberRules binaryEntry()
{
    NumberRules rules;
    rules.base = 2;
    rules.maxDigits = 30;
    return rules;
}

void tell(Context &ctx, const QString &text)
{
    ctx.desktop.message(text, QString());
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
void sendSingle(Context &ctx, const QByteArray &frame, const QString &cvText)
{
    ProgramState &s = ctx.state;
    if (!settleAnswer(ctx))
        return;
    answerStarted(s, rowsWithCv(s, cvText));
    const QByteArray bytes = Vorspann() + frame;
    int sent = 0;
    Senden(ctx, bytes, false, [&sent](int count) {
        sent = count;
        return true;
    });
    if (sent == 0) {
        // Nothing went out, so nothing is owed.
        finishAnswer(ctx, AnswerEnd::Complete);
        return;
    }
    auto progress = ctx.desktop.startProgress(ctx.texts.progressWaiting, ctx.texts.progressCancel, 0);
    const AnswerEnd end = awaitAnswer(ctx, *progress);
    // An error in the answer's last byte shows now, with this operation.
    if (end == AnswerEnd::Complete || end == AnswerEnd::Short)
        ctx.port.checkLineErrors();
    progress.reset();
    const int owed = s.answer.owed;
    finishAnswer(ctx, end);
    if (end == AnswerEnd::Short && sent == bytes.size())
        tell(ctx, ctx.texts.msgAnswerLength.arg(owed).arg(s.Empfangspuffer.size()));
}

} // namespace

void installKeyFilters(Context &ctx)
{
    ctx.ui.TxtCV->installEventFilter(new KeyFilter(58, ctx.ui.TxtCV));
    ctx.ui.TxtWert->installEventFilter(new KeyFilter(58, ctx.ui.TxtWert));
    ctx.ui.TxtBinaer->installEventFilter(new KeyFilter(50, ctx.ui.TxtBinaer));
}

void switchToDecimalEntry(Context &ctx)
{
    setEntryBox(ctx.ui.TxtBinaer, false);
    setEntryBox(ctx.ui.TxtWert, true);
}

void switchToBinaryEntry(Context &ctx)
{
    setEntryBox(ctx.ui.TxtWert, false);
    setEntryBox(ctx.ui.TxtBinaer, true);
}

void readSingleCv(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return;
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;
    s.Betriebsart = ProgramState::ReadSingle;
    s.Anzahl = 1;
    if (!s.PortOffen)
        return tell(ctx, t.msgReadNoPort);
    // Text that is not a whole number counts as no input.
    const std::optional<int> cv = readNumber(ctx.ui.TxtCV->text(), decimalEntry());
    if (!cv)
        return tell(ctx, t.msgReadNoCv);
    if (*cv >= 1024)
        return tell(ctx, t.msgReadCvTooHigh);
    sendSingle(ctx, RahmenBilden(Direction::Read, *cv), ctx.ui.TxtCV->text());
}

void writeSingleCv(Context &ctx)
{
    const Operation op(ctx);
    if (!op.ok())
        return;
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;
    if (!s.PortOffen)
        return tell(ctx, t.msgWriteNoPort);
    s.Betriebsart = ProgramState::WriteSingle;
    s.Anzahl = 1;

    const QString cvText = ctx.ui.TxtCV->text();
    const std::optional<int> cv = readNumber(cvText, decimalEntry());
    if (!cv)
        return tell(ctx, t.msgWriteNoCv);
    if (*cv >= 1024)
        return tell(ctx, t.msgWriteCvTooHigh);
    s.SchreibCV = cvText;

    int value = 0;
    if (ctx.ui.OptWert->isChecked()) {
        const QString valueText = ctx.ui.TxtWert->text();
        const std::optional<int> v = readNumber(valueText, decimalEntry());
        if (!v)
            return tell(ctx, t.msgNoValue);
        if (*v >= 256)
            return tell(ctx, t.msgValueTooHighDecimal);
        value = *v;
        s.SchreibWert = valueText;
        ctx.ui.TxtBinaer->setText(binaryText(value));
    } else {
        const std::optional<int> v = readNumber(ctx.ui.TxtBinaer->text(), binaryEntry());
        if (!v)
            return tell(ctx, t.msgNoValue);
        if (*v > 255)
            return tell(ctx, t.msgValueTooHighBinary);
        value = *v;
        s.SchreibWert = QString::number(value);
    }
    ctx.ui.TxtWert->setText(s.SchreibWert);
    sendSingle(ctx, RahmenBilden(Direction::Write, *cv, value), cvText);
}
