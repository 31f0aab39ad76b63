/*
 * Converts between text, doubles, whole numbers and cents, and rounds on the way. Text passes the
 * IsNumeric pattern before ParseNumber hands it to Qt, and readsAsZero and numberOrNone turn the
 * ConversionError thrown there into a plain answer. CLng, CInt and Round depend on std::nearbyint
 * and so on the current floating-point rounding mode, while FormatNumber and Cents build on the
 * digit string of db::patternRoundedDigits.
 */
#include "app/Numbers.h"

#include "platform/db/Functions.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

ConversionError::ConversionError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

namespace {

// The value taken to 15 significant digits (removes the binary noise of decimal fractions).
double fifteenDigits(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    char buf[40];
    // One digit before the point and 14 after it make 15. In Round(1.015, 2) the product is
    // 101.49999999999999; this turns it into 101.5, which rounds to 102, so the result is 1.02 and
    // not 1.01.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    return std::strtod(buf, nullptr);
}

qint64 wholeHalfEven(double value, double lo, double hi)
{
    if (!std::isfinite(value))
        throw ConversionError(kOverflow);
    const double r = std::nearbyint(value); // the default rounding mode: a half to even
    // Tested after rounding and before the cast, which is undefined out of range: for CInt 32767.4
    // becomes 32767 and passes, 32767.5 becomes 32768 and throws.
    if (r < lo || r > hi)
        throw ConversionError(kOverflow);
    return qint64(r);
}

} // namespace

qint32 CLng(double value)
{
    return qint32(wholeHalfEven(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint16 CInt(double value)
{
    return qint16(wholeHalfEven(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

double Round(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    decimals = std::max(0, decimals);
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(fifteenDigits(value * scale)) / scale;
}

bool IsNumeric(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)? *$"));
    return number.match(text).hasMatch();
}

double ParseNumber(const QString& text)
{
    if (!IsNumeric(text))
        throw ConversionError(kTypeMismatch);
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw ConversionError(kOverflow);
    return d;
}

bool readsAsZero(const QString& text)
{
    if (!IsNumeric(text))
        return false;
    try {
        return ParseNumber(text) == 0;
    } catch (const ConversionError&) {
        return false;
    }
}

std::optional<double> numberOrNone(const QString& text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    try {
        return ParseNumber(text);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

bool isNegativeAmount(const QString& text)
{
    const auto n = numberOrNone(text);
    // No number gives false, and so does "-0", since -0.0 is not below 0.
    return n && *n < 0;
}

QString FormatNumber(double value, const QString& pattern)
{
    // The pattern: "0" and "#" places, optionally a point and more of them. Read by hand: a
    // report formats tens of thousands of cells with a handful of patterns.
    int minInt = 0;
    int decimals = 0;
    int minDecimals = 0;
    bool point = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!point) {
                minInt += c == QLatin1Char('0') ? 1 : 0;
            } else {
                ++decimals;
                // Keeps the place of the last "0", so a "#" before it is shown too: "0.#0" gives
                // two decimals even for a whole number.
                if (c == QLatin1Char('0'))
                    minDecimals = decimals;
            }
        } else {
            throw std::invalid_argument("unsupported number pattern: " + pattern.toStdString());
        }
    }
    if (pattern.isEmpty())
        throw std::invalid_argument("unsupported number pattern: " + pattern.toStdString());

    if (!std::isfinite(value))
        return QString::number(value);

    QByteArray n = db::patternRoundedDigits(value, decimals);
    // Pads so that a digit is left for the whole part: "5" with two decimals becomes "005", split
    // into "0" and "05".
    if (n.size() < decimals + 1)
        n.prepend(QByteArray(decimals + 1 - n.size(), '0'));
    QByteArray whole = n.left(n.size() - decimals);
    QByteArray frac = n.right(decimals);
    const bool zero = std::all_of(n.cbegin(), n.cend(), [](char c) { return c == '0'; });

    while (whole.size() > 0 && whole[0] == '0')
        whole.remove(0, 1);
    if (whole.size() < minInt)
        whole.prepend(QByteArray(minInt - whole.size(), '0'));
    while (frac.size() > minDecimals && frac.endsWith('0'))
        frac.chop(1);

    QString out = QString::fromLatin1(whole);
    if (!frac.isEmpty())
        out += QLatin1Char('.') + QString::fromLatin1(frac);
    // -0.004 with "0.00" has nothing but zeros left and gives "0.00", without a minus.
    if (value < 0 && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

qint64 Cents(double amount)
{
    // The limit keeps the cents at or below 1e17, well inside qint64. The digits carry no sign, so
    // it is put back at the end.
    if (!std::isfinite(amount) || std::fabs(amount) > 1e15)
        throw ConversionError(kOverflow);
    const qint64 c = db::patternRoundedDigits(amount, 2).toLongLong();
    return amount < 0 ? -c : c;
}
