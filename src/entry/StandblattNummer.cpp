/*
 * Checks the text step by step before any arithmetic, and each refusal returns the same ten zeros.
 */
#include "entry/StandblattNummer.h"

#include "app/Numbers.h"

#include <cmath>

namespace entry {

namespace {

const QString kNoNumber = QStringLiteral("0000000000");

} // namespace

QString CreateBarcode(const QString& value)
{
    if (!IsNumeric(value))
        return kNoNumber;
    double v = 0;
    try {
        v = ParseNumber(value);
    } catch (const ConversionError&) {
        return kNoNumber;
    }
    // Written as a negated range, so that NaN is refused too.
    if (!(v >= 0 && v <= 999999) || v != std::floor(v))
        return kNoNumber;
    // For "1", n is 1000000100 with remainder 37, so 60 is added: 1000000160.
    const qint64 n = 1000000000LL + 100LL * qint64(v);
    // A remainder of 0 gives the check digits 97, never 00.
    return QString::number(n + 97 - n % 97);
}

} // namespace entry
