#include "core/cvmeaning.h"

#include "core/limits.h"

#include <QStringList>

namespace {

// Each meaning follows NMRA S-9.2.2 (Configuration Variables for Digital
// Command Control), section A, its description of that CV.

using ValueOf = std::function<std::optional<int>(int)>;

struct Maker
{
    int id;
    const char *name;
};

constexpr Maker makers[] = {
#include "core/manufacturers.inc"
};

bool bitSet(int value, int bit)
{
    return (value >> bit) & 1;
}

// A value a CV can hold, or none.
std::optional<int> byteOf(const ValueOf &valueOf, int cv)
{
    const std::optional<int> v = valueOf(cv);
    if (!v || *v < 0 || *v > Limits::MaxValue)
        return std::nullopt;
    return v;
}

// CV 29 of a loco decoder; an accessory decoder's bits mean other things.
std::optional<int> locoCv29(const ValueOf &valueOf)
{
    const std::optional<int> cv29 = byteOf(valueOf, 29);
    if (cv29 && bitSet(*cv29, 7))
        return std::nullopt;
    return cv29;
}

// Whole percent, halves rounded up, in both editions alike: the value
// itself follows in the text, so nothing is lost.
int percentOf(int value, int full)
{
    return (value * 200 + full) / (2 * full);
}

// Thousandths of a second with `decimals` places, the edition's separator.
QString seconds(const Texts &t, int millis, int decimals)
{
    int scale = 1;
    for (int i = decimals; i < 3; ++i)
        scale *= 10;
    const int rounded = (millis + scale / 2) / scale;
    int unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    return QString::number(rounded / unit) + t.decimalSeparator
           + QStringLiteral("%1").arg(rounded % unit, decimals, 10, QLatin1Char('0'));
}

QString shareOf255(const Texts &t, const QString &name, int value)
{
    return t.meaningShareOf255.arg(name, QString::number(percentOf(value, 255)), QString::number(value));
}

// CV 2, 5, 6: the motor voltage as a share of full (n/255); CV 5 and 6 of
// 0 or 1 leave the value out of the speed curve.
QString voltageMeaning(const Texts &t, const QString &name, int value, bool zeroOrOneUnused)
{
    if (zeroOrOneUnused && value <= 1)
        return t.meaningNotUsed.arg(name, QString::number(value));
    return shareOf255(t, name, value);
}

// CV 3, 4: n × 0.896 s from standstill to full speed, so n × 0.896 / s a
// speed step with s steps in use (28 when CV 29 bit 1 is set, else 14).
// The whole time to a tenth, the time a step to the thousandth, which is
// exact: 0.896 / 28 = 0.032 and 0.896 / 14 = 0.064.
QString momentumMeaning(const Texts &t, const QString &name, int value, const ValueOf &valueOf)
{
    if (value == 0)
        return t.meaningNoMomentum.arg(name);
    QString meaning = t.meaningMomentum.arg(name, seconds(t, value * 896, 1)) + QStringLiteral("; ");
    const std::optional<int> cv29 = locoCv29(valueOf);
    if (!cv29)
        return meaning + t.meaningPerStepBoth.arg(seconds(t, value * 32, 3), seconds(t, value * 64, 3));
    const int steps = bitSet(*cv29, 1) ? 28 : 14;
    return meaning + t.meaningPerStep.arg(seconds(t, value * 896 / steps, 3), QString::number(steps));
}

QString manufacturerMeaning(const Texts &t, int value)
{
    QString name = t.meaningManufacturerUnknown;
    for (const Maker &m : makers) {
        if (m.id == value)
            name = QString::fromUtf8(m.name);
    }
    return t.meaningManufacturer.arg(QString::number(value), name);
}

// CV 15, 16: the decoder takes programming only while CV 15 equals CV 16.
QString lockMeaning(const Texts &t, int cv, int value, const ValueOf &valueOf)
{
    const std::optional<int> other = byteOf(valueOf, cv == 15 ? 16 : 15);
    if (!other)
        return (cv == 15 ? t.meaningLockKey : t.meaningLockId).arg(value);
    const int cv15 = cv == 15 ? value : *other, cv16 = cv == 16 ? value : *other;
    if (cv15 == cv16)
        return t.meaningUnlocked.arg(value);
    return t.meaningLocked.arg(QString::number(cv15), QString::number(cv16));
}

// CV 19: the consist address in bits 0..6, 0 for none; bit 7 reverses.
QString consistMeaning(const Texts &t, int value)
{
    const int address = value & 0x7f;
    if (address == 0)
        return t.meaningNoConsist;
    return (bitSet(value, 7) ? t.meaningConsistReversed : t.meaningConsist).arg(address);
}

// The keys in the order of CV 33..46: 0 is F0 forward, 1 F0 reverse, k F(k - 1).
QString keyName(const Texts &t, int key)
{
    if (key == 0)
        return t.meaningKeyF0Forward;
    if (key == 1)
        return t.meaningKeyF0Reverse;
    return QStringLiteral("F%1").arg(key - 1);
}

// CV 21: bits 0..7 are F1..F8. CV 22: bit 0 F0 forward, bit 1 F0 reverse,
// bits 2..5 F9..F12.
QString consistFunctionsMeaning(const Texts &t, int cv, int value)
{
    QStringList keys;
    for (int bit = 0; bit < (cv == 21 ? 8 : 6); ++bit) {
        if (!bitSet(value, bit))
            continue;
        keys << keyName(t, cv == 21 ? bit + 2 : bit < 2 ? bit : bit + 8);
    }
    return t.meaningConsistFunctions.arg(keys.isEmpty() ? t.meaningNoKeys : keys.join(QStringLiteral(", ")));
}

// CV 25: 0 and 1 unused, 2 the straight line, 3..127 a factory table,
// 129..154 the speed step (1..26 of 28) of the mid speed; any other value
// leaves the mid speed at step 14.
QString speedTableMeaning(const Texts &t, int value)
{
    if (value <= 1)
        return t.meaningSpeedTableUnused.arg(value);
    if (value == 2)
        return t.meaningSpeedTableStraight;
    if (value <= 127)
        return t.meaningSpeedTableFactory.arg(value);
    if (value >= 129 && value <= 154)
        return t.meaningSpeedTableMidStep.arg(value - 128);
    return t.meaningSpeedTableUndefined.arg(value);
}

// CV 33..46 (F0 forward, F0 reverse, F1..F12): bit 0 is output 1 for
// CV 33..37, output 4 for CV 38..42 and output 7 for CV 43..46 (Table 2).
QString outputMeaning(const Texts &t, int cv, int value)
{
    const QString key = keyName(t, cv - 33);
    const int first = cv <= 37 ? 1 : cv <= 42 ? 4 : 7;
    QStringList outputs;
    for (int bit = 0; bit < 8; ++bit) {
        if (bitSet(value, bit))
            outputs << QString::number(first + bit);
    }
    if (outputs.isEmpty())
        return t.meaningNoOutput.arg(key);
    if (outputs.size() == 1)
        return t.meaningOutput.arg(key, outputs.first());
    return t.meaningOutputs.arg(key, outputs.join(QStringLiteral(", ")));
}

// CV 66, 95: a factor n/128 on the drive level; 0 leaves it out.
QString trimMeaning(const Texts &t, const QString &name, int value)
{
    if (value == 0)
        return t.meaningNotUsed.arg(name, QString::number(value));
    return t.meaningShareOf128.arg(name, QString::number(percentOf(value, 128)), QString::number(value));
}

// CV 67..94: the drive level of speed steps 1..28, used when CV 29 bit 4 is set.
QString userStepMeaning(const Texts &t, int cv, int value, const ValueOf &valueOf)
{
    QString meaning = shareOf255(t, t.meaningUserStep.arg(cv - 66), value);
    if (const std::optional<int> cv29 = locoCv29(valueOf))
        meaning += QStringLiteral("; ") + (bitSet(*cv29, 4) ? t.meaningUserTableInUse : t.meaningUserTableUnused);
    return meaning;
}

QString cv29Meaning(const Texts &t, int value)
{
    // An accessory decoder's other bits are its own settings, not a loco's.
    if (bitSet(value, 7))
        return t.meaningCv29Accessory;
    // The address kind and the speed steps matter for every loco, so both
    // are named either way; a clear bit of the rest is the usual case.
    QStringList parts;
    parts << (bitSet(value, Cv29LongAddressBit) ? t.meaningCv29LongAddress : t.meaningCv29ShortAddress);
    parts << (bitSet(value, 1) ? t.meaningCv29SpeedSteps28 : t.meaningCv29SpeedSteps14);
    if (bitSet(value, 2))
        parts << t.meaningCv29Analog;
    if (bitSet(value, 0))
        parts << t.meaningCv29Reversed;
    if (bitSet(value, 3))
        parts << t.meaningCv29RailCom;
    if (bitSet(value, 4))
        parts << t.meaningCv29SpeedTable;
    if (bitSet(value, 6))
        parts << t.meaningCv29Bit6;
    // The same punctuation in both editions.
    return parts.join(QStringLiteral("; "));
}

QString meaningAmong(const Texts &t, int cv, int value, const ValueOf &valueOf)
{
    if (value < 0 || value > Limits::MaxValue)
        return {};
    if (cv >= 33 && cv <= 46)
        return outputMeaning(t, cv, value);
    if (cv >= 67 && cv <= 94)
        return userStepMeaning(t, cv, value, valueOf);
    switch (cv) {
    case 1:
        return value >= 1 && value <= MaxShortAddress ? t.meaningShortAddress.arg(value)
                                                      : t.meaningNoShortAddress;
    case 2:
        return voltageMeaning(t, t.meaningStartVoltage, value, false);
    case 3:
        return momentumMeaning(t, t.meaningAcceleration, value, valueOf);
    case 4:
        return momentumMeaning(t, t.meaningDeceleration, value, valueOf);
    case 5:
        return voltageMeaning(t, t.meaningTopVoltage, value, true);
    case 6:
        return voltageMeaning(t, t.meaningMidVoltage, value, true);
    case 7:
        return t.meaningVersion.arg(value);
    case 8:
        return manufacturerMeaning(t, value);
    case 15:
    case 16:
        return lockMeaning(t, cv, value, valueOf);
    case 17:
    case 18: {
        const std::optional<int> cv17 = valueOf(17), cv18 = valueOf(18);
        if (cv17 && cv18)
            return longAddressMeaning(t, *cv17, *cv18, valueOf(29));
        return cv == 17 ? t.meaningLongAddressHigh : t.meaningLongAddressLow;
    }
    case 19:
        return consistMeaning(t, value);
    case 21:
    case 22:
        return consistFunctionsMeaning(t, cv, value);
    case 25:
        return speedTableMeaning(t, value);
    case 29:
        return cv29Meaning(t, value);
    case 66:
        return trimMeaning(t, t.meaningForwardTrim, value);
    case 95:
        return trimMeaning(t, t.meaningReverseTrim, value);
    default:
        return {};
    }
}

} // namespace

QString cvMeaning(const Texts &t, int cv, int value)
{
    return meaningAmong(t, cv, value, [](int) -> std::optional<int> { return std::nullopt; });
}

std::optional<int> longAddress(int cv17, int cv18)
{
    if (cv17 < MinLongAddressHigh || cv17 > MaxLongAddressHigh || cv18 < 0 || cv18 > Limits::MaxValue)
        return std::nullopt;
    // CV 17 at most 231 keeps the address at most 10239; 192 and 0 give 0.
    const int address = (cv17 - MinLongAddressHigh) * 256 + cv18;
    if (address == 0)
        return std::nullopt;
    return address;
}

std::optional<std::pair<int, int>> longAddressBytes(int address)
{
    if (address < 1 || address > MaxLongAddress)
        return std::nullopt;
    return std::make_pair(MinLongAddressHigh + address / 256, address % 256);
}

QString longAddressMeaning(const Texts &t, int cv17, int cv18, std::optional<int> cv29)
{
    const auto address = longAddress(cv17, cv18);
    QString meaning = address ? t.meaningLongAddress.arg(*address) : t.meaningNoLongAddress;
    if (cv29 && *cv29 >= 0 && *cv29 <= Limits::MaxValue && !bitSet(*cv29, Cv29LongAddressBit))
        meaning += QStringLiteral("; ") + t.meaningLongAddressUnused;
    return meaning;
}

QString cvMeaningAmong(const Texts &t, int cv, int value, const std::function<std::optional<int>(int)> &valueOf)
{
    return meaningAmong(t, cv, value, valueOf);
}
