#include "cvops/singlecv.h"

#include "core/context.h"
#include "core/valuemarks.h"
#include "platform/desktop.h"
#include "editions/texts.h"
#include "link/frames.h"
#include "link/receive.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <climits>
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

// A whole decimal number made of digits only; anything else (blanks, signs,
// punctuation, letters, nothing) gives none. Very long numbers count as INT_MAX.
std::optional<int> wholeNumber(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    long long value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = qMin<long long>(value * 10 + (c.unicode() - '0'), INT_MAX);
    }
    return int(value);
}

// Binary digits only, first one most significant.
std::optional<int> binaryNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > 30)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return std::nullopt;
        value = value * 2 + (c == QLatin1Char('1') ? 1 : 0);
    }
    return value;
}

void tell(Context &ctx, const QString &text)
{
    ctx.desktop.message(text, QString());
}

void sendSingle(Context &ctx, const QByteArray &frame)
{
    ctx.state.Empfangspuffer.clear();
    Senden(ctx, Vorspann() + frame, false);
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
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;
    s.Betriebsart = ProgramState::ReadSingle;
    s.Anzahl = 1;
    operationStarted(ctx);
    if (!s.PortOffen)
        return tell(ctx, t.msgReadNoPort);
    // Text that is not a whole number counts as no input.
    const std::optional<int> cv = wholeNumber(ctx.ui.TxtCV->text());
    if (!cv)
        return tell(ctx, t.msgReadNoCv);
    if (*cv >= 1024)
        return tell(ctx, t.msgReadCvTooHigh);
    singleReadStarted(ctx, ctx.ui.TxtCV->text());
    sendSingle(ctx, RahmenBilden(Direction::Read, *cv));
}

void writeSingleCv(Context &ctx)
{
    ProgramState &s = ctx.state;
    const Texts &t = ctx.texts;
    if (!s.PortOffen)
        return tell(ctx, t.msgWriteNoPort);
    s.Betriebsart = ProgramState::WriteSingle;
    s.Anzahl = 1;
    operationStarted(ctx);

    const QString cvText = ctx.ui.TxtCV->text();
    const std::optional<int> cv = wholeNumber(cvText);
    if (!cv)
        return tell(ctx, t.msgWriteNoCv);
    if (*cv >= 1024)
        return tell(ctx, t.msgWriteCvTooHigh);
    s.SchreibCV = cvText;

    int value = 0;
    if (ctx.ui.OptWert->isChecked()) {
        const QString valueText = ctx.ui.TxtWert->text();
        const std::optional<int> v = wholeNumber(valueText);
        if (!v)
            return tell(ctx, t.msgNoValue);
        if (*v >= 256)
            return tell(ctx, t.msgValueTooHighDecimal);
        value = *v;
        s.SchreibWert = valueText;
        ctx.ui.TxtBinaer->setText(binaryText(value));
    } else {
        const std::optional<int> v = binaryNumber(ctx.ui.TxtBinaer->text());
        if (!v)
            return tell(ctx, t.msgNoValue);
        if (*v > 255)
            return tell(ctx, t.msgValueTooHighBinary);
        value = *v;
        s.SchreibWert = QString::number(value);
    }
    ctx.ui.TxtWert->setText(s.SchreibWert);
    sendSingle(ctx, RahmenBilden(Direction::Write, *cv, value));
}
