#include "link/receive.h"

#include "core/context.h"
#include "core/valuemarks.h"
#include "platform/desktop.h"
#include "editions/texts.h"
#include "link/serialport.h"
#include "platform/grid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

void lineError(Context &ctx, const QString &text)
{
    // Line-error boxes carry the program's title, unlike every other message.
    ctx.desktop.message(text, ctx.texts.programTitle);
}

// Rows 1..n the decoder may write: the table's CV rows, never beyond the slots.
int writableRows(const ProgramState &s)
{
    return qMin(s.cvRowCount(), ProgramState::MaxCvRows);
}

// A single operation's answer is complete with 8 bytes: an error in its last
// byte is reported now, not with the next answer. A whole-table answer that
// grows beyond its length after its operation ended is reported once, as its
// rows have just moved.
void answerArrived(Context &ctx, qsizetype before)
{
    ProgramState &s = ctx.state;
    const qsizetype now = s.Empfangspuffer.size();
    const int mode = s.Betriebsart.value_or(-1);
    if (mode == ProgramState::ReadSingle || mode == ProgramState::WriteSingle) {
        constexpr int SingleAnswer = 8;
        if (before < SingleAnswer && now >= SingleAnswer)
            ctx.port.checkLineErrors();
        return;
    }
    if ((mode == ProgramState::ReadAll || mode == ProgramState::WriteAll) && s.answerExpected >= 0
        && !s.answerLengthReported && now > s.answerExpected) {
        s.answerLengthReported = true;
        ctx.desktop.message(ctx.texts.msgAnswerLength.arg(s.answerExpected).arg(now), QString());
    }
}

} // namespace

void MSComTest_OnComm(Context &ctx)
{
    const Texts &t = ctx.texts;
    switch (ctx.port.commEvent()) {
    case SerialPort::EvReceive: {
        ProgramState &s = ctx.state;
        const qsizetype before = s.Empfangspuffer.size();
        s.Empfangspuffer += ctx.port.input();
        Bildschirmausgabe(ctx, s.Empfangspuffer);
        updateValueMarks(ctx);
        answerArrived(ctx, before);
        break;
    }
    case SerialPort::EvEOF: lineError(ctx, t.msgEof); break;
    case SerialPort::EventBreak: lineError(ctx, t.msgBreak); break;
    case SerialPort::EventFrame: lineError(ctx, t.msgFrame); break;
    case SerialPort::EventOverrun:
    case SerialPort::EventRxOver: lineError(ctx, t.msgOverrun); break;
    case SerialPort::EventRxParity: lineError(ctx, t.msgParity); break;
    case SerialPort::EventTxFull: lineError(ctx, t.msgTxFull); break;
    case SerialPort::EventDCB: lineError(ctx, t.msgDcb); break;
    case SerialPort::EventDeviceLost: portLost(ctx); break;
    default: break;
    }
}

void portLost(Context &ctx)
{
    if (!ctx.state.PortOffen && !ctx.port.isOpen())
        return;
    // State first: the message box runs a nested event loop.
    ctx.state.PortOffen = false;
    ctx.port.close();
    // The port can be chosen again once the device is back.
    ctx.ui.comPortabfrage->show();
    ctx.ui.comPortoeffnen->show();
    ctx.desktop.message(ctx.texts.msgDeviceLost, QString());
}

int answerGroups(int length)
{
    const int q = length / 4;
    switch (length % 4) {
    case 0:
    case 1: return q;
    case 3: return q + 1;
    default: return q % 2 == 0 ? q : q + 1;
    }
}

namespace {

// 256 texts over static storage: copying such a QString touches no reference
// count, which keeps the decoder's per-row cost to a pointer copy.
struct ByteTexts {
    explicit ByteTexts(bool binary)
    {
        for (int v = 0; v < 256; ++v) {
            const QString text = binary ? QStringLiteral("%1").arg(v, 8, 2, QLatin1Char('0')) : QString::number(v);
            std::copy(text.utf16(), text.utf16() + text.size(), storage[v].begin());
            texts[v] = QString::fromRawData(reinterpret_cast<const QChar *>(storage[v].data()), text.size());
        }
    }
    std::array<std::array<char16_t, 8>, 256> storage{};
    std::array<QString, 256> texts;
};

} // namespace

const QString &valueText(int byte)
{
    static const ByteTexts t(false);
    return t.texts[byte & 0xFF];
}

const QString &binaryText(int byte)
{
    static const ByteTexts t(true);
    return t.texts[byte & 0xFF];
}

void Bildschirmausgabe(Context &ctx, const QByteArray &Instring)
{
    ProgramState &s = ctx.state;
    if (!s.Betriebsart)
        return;
    const int length = int(Instring.size());
    const auto byteAt = [&Instring](int index) { return int(uchar(Instring[index])); };

    switch (*s.Betriebsart) {
    case ProgramState::WriteSingle: {
        // Any answer confirms the write; its bytes are not looked at.
        ctx.ui.TxtCV->setText(s.SchreibCV);
        ctx.ui.TxtWert->setText(s.SchreibWert);
        const int rows = writableRows(s);
        for (int i = 1; i <= rows; ++i) {
            if (s.CVNummer[i] == s.SchreibCV) {
                s.CVWert[i] = s.SchreibWert;
                ctx.grid.setCell(i, 1, s.SchreibWert, true);
            }
        }
        break;
    }
    case ProgramState::ReadSingle:
        if (length >= 6) {
            const int value = byteAt(length - 2);
            ctx.ui.TxtWert->setText(valueText(value));
            ctx.ui.TxtBinaer->setText(binaryText(value));
        }
        break;
    case ProgramState::ReadAll: {
        ctx.grid.setCell(0, 1, ctx.texts.headerValue, false);
        // Row M - j takes the byte 4j - 2 places from the end, for j = 1..M-1.
        // Rows past the table are surplus and skipped, so the work per call
        // stays within the table's size however long the buffer grows.
        const int groups = answerGroups(length);
        const int top = qMin(groups - 1, writableRows(s));
        if (top < 1)
            break;
        const int base = length - 4 * groups + 2; // index of row r's byte is base + 4r
        QStringList texts;
        texts.reserve(top);
        for (int r = 1; r <= top; ++r) {
            const QString &text = valueText(byteAt(base + 4 * r));
            s.CVWert[r] = text;
            texts.append(text);
        }
        ctx.grid.model()->setColumnTexts(1, 1, texts);
        break;
    }
    case ProgramState::WriteAll:
        ctx.grid.setCell(0, 1, ctx.texts.headerValue, false);
        break;
    default:
        break;
    }
}
