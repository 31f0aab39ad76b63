/*
 * Rounds and formats numbers by working on their decimal digits as text. scaledDigits does the
 * rounding, split places the point and the sign, and the pattern functions build on split;
 * roundHalfEven stands apart.
 */
#include "evaluation/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace evaluation {

namespace {

// |x| rounded to `decimals` places as the whole number K with |x| ~ K * 10^-decimals.
QByteArray scaledDigits(double x, int decimals)
{
    // Infinity and NaN are written as zero.
    if (!std::isfinite(x))
        return QByteArray("0");
    // A double shows 15 significant digits; the pattern rounds what is shown.
    char buf[48];
    // Gives one digit, the point and 14 more digits, so buf + 2 skips the point.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
    QByteArray digits;
    digits.append(buf[0]);
    digits.append(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // For 2.345 with 2 decimals the exponent is 0 and keep is 3: "234" stays, and the next digit 5
    // lifts it to "235".
    const int keep = exponent + 1 + decimals; // leading digits that survive
    QByteArray kept;
    if (keep <= 0) {
        // 0.06 with 1 decimal has keep 0, and its 6 rounds up to 1, that is 0.1.
        kept = (keep == 0 && digits[0] >= '5') ? QByteArray("1") : QByteArray("0");
    } else if (keep >= digits.size()) {
        kept = digits + QByteArray(keep - digits.size(), '0');
    } else {
        kept = digits.left(keep);
        if (digits[keep] >= '5') {
            // The carry runs through nines: 9.99 with 1 decimal goes from "99" to "100", that is
            // 10.0.
            int i = kept.size() - 1;
            while (i >= 0 && kept[i] == '9') {
                kept[i] = '0';
                --i;
            }
            if (i < 0)
                kept.prepend('1');
            else
                kept[i] = char(kept[i] + 1);
        }
    }
    int lead = 0;
    while (lead < kept.size() - 1 && kept[lead] == '0')
        ++lead;
    return kept.mid(lead);
}

struct Split {
    bool negative = false;
    QByteArray intPart;
    QByteArray fracPart;
};

Split split(double x, int decimals)
{
    decimals = std::max(0, decimals);
    QByteArray k = scaledDigits(x, decimals);
    // Guarantees a digit before the point: 0.05 with 2 decimals gives "5", padded to "005".
    if (k.size() <= decimals)
        k.prepend(QByteArray(decimals + 1 - k.size(), '0'));
    Split s;
    s.intPart = k.left(k.size() - decimals);
    s.fracPart = k.right(decimals);
    // A value rounded to zero loses its minus, so -0.001 with 2 decimals shows 0.00.
    const bool zero = k.count('0') == k.size();
    s.negative = std::signbit(x) && !zero;
    return s;
}

} // namespace

qint64 roundHalfEven(double x)
{
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2, 3.5 gives
    // 4.
    return qint64(std::nearbyint(x));
}

int patternDecimals(const QString& pattern)
{
    const int dot = pattern.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(pattern.size() - dot - 1);
}

double roundToDecimals(double x, int decimals)
{
    const Split s = split(x, decimals);
    QByteArray text = s.intPart;
    if (!s.fracPart.isEmpty())
        text += '.' + s.fracPart;
    const double v = text.toDouble();
    return s.negative ? -v : v;
}

QString formatPattern(double x, const QString& pattern)
{
    const int dot = pattern.indexOf(QLatin1Char('.'));
    const int intZeros = dot < 0 ? int(pattern.size()) : dot;
    const Split s = split(x, patternDecimals(pattern));
    QByteArray intPart = s.intPart;
    // A pattern such as ".00" writes 0.5 as ".50".
    if (intPart == "0" && intZeros == 0)
        intPart.clear();
    if (intPart.size() < intZeros)
        intPart.prepend(QByteArray(intZeros - intPart.size(), '0'));
    QByteArray text = s.negative ? QByteArray("-") + intPart : intPart;
    if (dot >= 0)
        text += '.' + s.fracPart;
    return QString::fromLatin1(text);
}

} // namespace evaluation
