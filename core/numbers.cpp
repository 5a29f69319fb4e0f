#include "core/numbers.h"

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
