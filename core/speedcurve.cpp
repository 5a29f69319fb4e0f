#include "core/speedcurve.h"

#include "core/limits.h"
#include "core/numbers.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace SpeedCurve {

namespace {

constexpr int LastStep = Steps;
constexpr int MidStep = 14;

int clampValue(long long v)
{
    return int(std::clamp<long long>(v, 0, Limits::MaxValue));
}

// num / den rounded half up, for den > 0; integers keep the .5 cases exact.
long long roundedHalfUp(long long num, long long den)
{
    // floor((2 num + den) / (2 den)), also for a negative num.
    const long long n = 2 * num + den, d = 2 * den;
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

} // namespace

int stepCv(int step)
{
    return FirstStepCv + step - 1;
}

std::optional<int> cvStep(int cv)
{
    if (cv < FirstStepCv || cv >= FirstStepCv + Steps)
        return std::nullopt;
    return cv - FirstStepCv + 1;
}

QList<int> readList()
{
    QList<int> cvs{StartCv, TopCv, MidCv, ConfigCv};
    for (int cv = ForwardTrimCv; cv <= ReverseTrimCv; ++cv)
        cvs << cv;
    return cvs;
}

Table straightLine(int a, int b)
{
    Table t{};
    for (int i = 1; i <= LastStep; ++i)
        t[size_t(i - 1)] = clampValue(roundedHalfUp(27LL * a + (long long)(b - a) * (i - 1), 27));
    return t;
}

bool exponentAllowed(double k)
{
    return k >= MinExponent && k <= MaxExponent; // NaN fails both
}

std::optional<Table> curve(int a, int b, double k)
{
    if (!exponentAllowed(k))
        return std::nullopt;
    Table t{};
    for (int i = 1; i <= LastStep; ++i) {
        const double v = a + (b - a) * std::pow((i - 1) / 27.0, k);
        // A hair above half: a value exactly on .5 may come out of pow a
        // little below it.
        t[size_t(i - 1)] = clampValue((long long)std::floor(v + 0.5 + 1e-9));
    }
    return t;
}

Table likeThreePoint(int cv2, int cv5, int cv6)
{
    const long long start = cv2;
    const long long top = cv5 <= 1 ? Limits::MaxValue : cv5;
    // Twice the middle, so a halfway of .5 stays exact.
    const long long mid2 = cv6 <= 1 ? start + top : 2LL * cv6;
    Table t{};
    for (int i = 1; i <= LastStep; ++i) {
        long long v;
        if (i <= MidStep) // start + (mid - start) * (i - 1) / 13
            v = roundedHalfUp(2 * 13 * start + (mid2 - 2 * start) * (i - 1), 2 * 13);
        else // mid + (top - mid) * (i - 14) / 14
            v = roundedHalfUp(14 * mid2 + (2 * top - mid2) * (i - MidStep), 2 * 14);
        t[size_t(i - 1)] = clampValue(v);
    }
    return t;
}

bool usesTable(int cv29)
{
    return (cv29 & TableBit) != 0;
}

int withTable(int cv29, bool useTable)
{
    return useTable ? (cv29 | TableBit) : (cv29 & ~TableBit);
}

QList<int> fallingSteps(const Table &values)
{
    QList<int> steps;
    for (int i = 2; i <= LastStep; ++i) {
        if (values[size_t(i - 1)] < values[size_t(i - 2)])
            steps << i;
    }
    return steps;
}

QList<int> changedSteps(const Table &values, const KnownTable &known)
{
    QList<int> steps;
    for (int i = 1; i <= LastStep; ++i) {
        const std::optional<int> &k = known[size_t(i - 1)];
        if (!k || *k != values[size_t(i - 1)])
            steps << i;
    }
    return steps;
}

QList<std::pair<int, int>> changedCvs(const Table &values, const KnownTable &known)
{
    QList<std::pair<int, int>> pairs;
    for (int step : changedSteps(values, known))
        pairs.append({stepCv(step), values[size_t(step - 1)]});
    return pairs;
}

std::optional<Table> parseValues(QStringView text)
{
    const QList<QStringView> parts = text.split(u',');
    if (parts.size() != Steps)
        return std::nullopt;
    Table t{};
    for (int i = 0; i < Steps; ++i) {
        const std::optional<int> v = valueNumber(parts[i]);
        if (!v)
            return std::nullopt;
        t[size_t(i)] = *v;
    }
    return t;
}

std::optional<double> parseExponent(QStringView text)
{
    QString s = text.trimmed().toString();
    s.replace(u',', u'.');
    // Plain decimals only: no sign, exponent, "inf" or "nan".
    bool digit = false, point = false;
    for (QChar c : s) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    bool ok = false;
    const double k = s.toDouble(&ok);
    if (!ok || !exponentAllowed(k))
        return std::nullopt;
    return k;
}

} // namespace SpeedCurve
