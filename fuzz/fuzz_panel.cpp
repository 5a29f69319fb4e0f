// Number reading of the single-CV panel and of table cells: whatever the
// boxes hold, an operation either shows exactly the message of the first
// failing test and sends nothing, or sends exactly the frame for whole
// numbers in range. Both read a number alike: digits with white space
// around.
//
// Input: a flag byte (bit 0 write, bit 1 binary entry), then the texts of
// TxtCV, TxtWert and TxtBinär as UTF-8, separated by newlines. Every input
// runs in both editions.
#include "fuzz/fuzzengine.h"

#include "core/numbers.h"
#include "link/answer.h"

#include <QRegularExpression>

#include <optional>

namespace {

// Digits with white space around, by pattern; the number itself through
// QString's own conversion.
std::optional<qulonglong> digitsOnly(const QString &text, const QString &digits)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression binary(QStringLiteral("^[01]+$"));
    const bool isBinary = digits.size() == 2;
    const QString bare = text.trimmed();
    if (!(isBinary ? binary : decimal).match(bare).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qulonglong v = bare.toULongLong(&ok, isBinary ? 2 : 10);
    return ok ? v : ~0ULL; // too long for any integer: too high
}

QByteArray expectedFrame(bool write, int cv, int value)
{
    const int command = (write ? 0x88 : 0x8C) + cv / 256;
    const int address = cv % 256;
    const int data = write ? value : 0;
    QByteArray b = QByteArray::fromHex("10080018");
    b += char(command);
    b += char(address);
    b += char(data);
    b += char(command ^ address ^ data);
    return b;
}

void checkCellNumber(const QString &text)
{
    const std::optional<qulonglong> number = digitsOnly(text, QStringLiteral("0123456789"));
    const auto within = [&number](qulonglong max) {
        return number && *number <= max ? std::optional<int>(int(*number)) : std::nullopt;
    };
    FUZZ_CHECK(valueNumber(text) == within(255));
    FUZZ_CHECK(cvNumber(text) == within(1023));
}

// One operation in one edition's engine: the message of the first failing
// check, or the frame. The boxes hold any text, as the command line may give
// them; the window's boxes only limit their length.
void runPanel(bool german, bool write, bool binaryEntry, const QString &cvText, const QString &wertText,
              const QString &binaerText)
{
    FuzzEngine &e = fuzzEngine(german);
    const Texts &t = german ? germanTexts() : englishTexts();
    FakeView &view = e.view;

    e.port->setOpen(true);
    // The interface answers at once, so an operation that sends ends quietly.
    e.port->setRThreshold(1);
    e.port->answerGroup = FakeSerialPort::interfaceAnswer;
    e.port->written.clear();
    e.port->writes.clear();
    e.port->outputAtNs.clear();
    e.port->trace.clear();
    e.desktop->messages.clear();
    view.binaryChosen = binaryEntry;
    view.cv = cvText;
    view.value = wertText;
    view.binary = binaerText;

    QString message;
    QByteArray frame;
    const std::optional<qulonglong> cv = digitsOnly(cvText, QStringLiteral("0123456789"));
    if (!write) {
        if (!cv)
            message = t.msgReadNoCv;
        else if (*cv >= 1024)
            message = t.msgReadCvTooHigh;
        else
            frame = expectedFrame(false, int(*cv), 0);
        e.engine->readSingleCv();
    } else {
        const std::optional<qulonglong> value = binaryEntry ? digitsOnly(binaerText, QStringLiteral("01"))
                                                            : digitsOnly(wertText, QStringLiteral("0123456789"));
        if (!cv)
            message = t.msgWriteNoCv;
        else if (*cv >= 1024)
            message = t.msgWriteCvTooHigh;
        else if (!value)
            message = t.msgNoValue;
        else if (*value > 255)
            message = binaryEntry ? t.msgValueTooHighBinary : t.msgValueTooHighDecimal;
        else
            frame = expectedFrame(true, int(*cv), int(*value));
        e.engine->writeSingleCv();
        if (message.isEmpty()) {
            const int v = frame.at(6) & 0xFF;
            FUZZ_CHECK(e.answer().request().cvText == cvText);
            FUZZ_CHECK(e.answer().request().valueText == (binaryEntry ? QString::number(v) : wertText));
            FUZZ_CHECK(view.value == (binaryEntry ? QString::number(v) : wertText));
            FUZZ_CHECK(view.binary == (binaryEntry ? binaerText : QStringLiteral("%1").arg(v, 8, 2, QLatin1Char('0'))));
        }
    }

    FUZZ_CHECK(e.port->written == frame);
    if (message.isEmpty())
        FUZZ_CHECK(e.desktop->messages.isEmpty());
    else
        FUZZ_CHECK(e.desktop->messages.size() == 1 && e.desktop->messages[0].text == message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const unsigned flags = in.take(1);
    const bool write = flags & 1;
    const bool binaryEntry = flags & 2;
    const QList<QByteArray> fields = in.rest().split('\n');
    auto field = [&](int i) { return i < fields.size() ? QString::fromUtf8(fields[i]) : QString(); };

    checkCellNumber(field(0));
    // The English edition shows one text for several checks; the German one
    // tells them apart, so each input runs in both.
    for (bool german : {false, true})
        runPanel(german, write, binaryEntry, field(0), field(1), field(2));
    return 0;
}
