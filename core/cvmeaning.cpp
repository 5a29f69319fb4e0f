#include "core/cvmeaning.h"

#include "core/limits.h"

#include <QStringList>

namespace {

bool bitSet(int value, int bit)
{
    return (value >> bit) & 1;
}

QString cv29Meaning(const Texts &t, int value)
{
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
    if (bitSet(value, 7))
        parts << t.meaningCv29Accessory;
    // The same punctuation in both editions.
    return parts.join(QStringLiteral("; "));
}

} // namespace

QString cvMeaning(const Texts &t, int cv, int value)
{
    if (value < 0 || value > Limits::MaxValue)
        return {};
    switch (cv) {
    case 1:
        return value >= 1 && value <= MaxShortAddress ? t.meaningShortAddress.arg(value)
                                                      : t.meaningNoShortAddress;
    case 2:
        return t.meaningStartVoltage;
    case 3:
        return t.meaningAcceleration;
    case 4:
        return t.meaningDeceleration;
    case 5:
        return t.meaningTopVoltage;
    case 6:
        return t.meaningMidVoltage;
    case 7:
        return t.meaningVersion.arg(value);
    case 8:
        return t.meaningManufacturer.arg(value);
    case 17:
        return t.meaningLongAddressHigh;
    case 18:
        return t.meaningLongAddressLow;
    case 29:
        return cv29Meaning(t, value);
    default:
        return {};
    }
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
    if (cv == 17 || cv == 18) {
        const std::optional<int> cv17 = valueOf(17), cv18 = valueOf(18);
        if (cv17 && cv18)
            return longAddressMeaning(t, *cv17, *cv18, valueOf(29));
    }
    return cvMeaning(t, cv, value);
}
