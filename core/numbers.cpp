#include "core/numbers.h"

#include "core/limits.h"

#include <algorithm>
#include <array>

std::optional<int> readNumber(QStringView text, const NumberRules &rules)
{
    if (rules.blanks == NumberRules::Blanks::Around)
        text = text.trimmed();
    qsizetype i = 0;
    if (rules.blanks == NumberRules::Blanks::Leading) {
        while (i < text.size() && text[i] == QLatin1Char(' '))
            ++i;
    }
    // Held one above INT_MAX at most, so long texts cannot overflow.
    constexpr long long Ceiling = INT_MAX + 1LL;
    long long value = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int digit = c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
        if (digit < 0 || digit >= rules.base) {
            if (rules.digitsThenAnything)
                break;
            return std::nullopt;
        }
        ++digits;
        value = qMin(value * rules.base + digit, Ceiling);
    }
    if (digits == 0 || (rules.maxDigits > 0 && digits > rules.maxDigits))
        return std::nullopt;
    if (value > rules.max) {
        if (!rules.largerReadAsMax)
            return std::nullopt;
        value = rules.max;
    }
    return int(value);
}

namespace {

NumberRules personal(int base)
{
    NumberRules rules;
    rules.base = base;
    rules.blanks = NumberRules::Blanks::Around;
    rules.largerReadAsMax = true;
    return rules;
}

std::optional<int> atMost(std::optional<int> number, int max)
{
    return number && *number <= max ? number : std::nullopt;
}

} // namespace

std::optional<int> wholeNumber(QStringView text)
{
    return readNumber(text, personal(10));
}

std::optional<int> binaryNumber(QStringView text)
{
    return readNumber(text, personal(2));
}

std::optional<int> cvNumber(QStringView text)
{
    return atMost(wholeNumber(text), Limits::MaxCv);
}

std::optional<int> valueNumber(QStringView text)
{
    return atMost(wholeNumber(text), Limits::MaxValue);
}

bool isPortNumber(int n)
{
    return n >= 1 && n <= Limits::MaxPortNumber;
}

std::optional<int> portNumber(QStringView text)
{
    const std::optional<int> n = wholeNumber(text);
    return n && isPortNumber(*n) ? n : std::nullopt;
}

int portNumberOfEntry(QStringView entry)
{
    NumberRules rules;
    rules.blanks = NumberRules::Blanks::Leading;
    rules.digitsThenAnything = true;
    rules.max = Limits::MaxPortNumber;
    return readNumber(entry.mid(3), rules).value_or(0);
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
