/*
 * Turns the texts of input boxes into numbers, for judging and for storing. longValue and
 * countValue return no value for bad input, whereas numberValue and wholeValue expect text that
 * has already been checked.
 */
#include "services/Rules.h"

#include "app/Converters.h"
#include "app/Numbers.h"

#include <cmath>

namespace rules {

bool isBlankText(const QString& text)
{
    return text.trimmed().isEmpty();
}

std::optional<double> longValue(const QString& text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    try {
        const double d = ParseNumber(text);
        if (d < -2147483648.0 || d > 2147483647.0)
            return std::nullopt;
        return d;
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::optional<qint64> countValue(const QString& text, qint64 least, qint64 most)
{
    const std::optional<double> d = longValue(text);
    // longValue keeps fractions, so they are sorted out here: "12.5" differs from its floor 12 and
    // gives none, "12" passes.
    if (!d || *d != std::floor(*d) || *d < double(least) || *d > double(most))
        return std::nullopt;
    return qint64(*d);
}

db::Value numberValue(const QString& text)
{
    return text.isEmpty() ? db::Value() : db::Value(ParseNumber(text));
}

db::Value wholeValue(const QString& text)
{
    return text.isEmpty() ? db::Value() : db::Value(CLng(ParseNumber(text)));
}

} // namespace rules
