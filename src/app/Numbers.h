#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

// The two ways the program rounds.
//
// Conversions to whole numbers (CLng, CInt, Round) round a half to the even neighbour:
// CLng(2.5) = 2, CLng(3.5) = 4.
//
// Number patterns ("0", "000", "0.00", "0.000" ...) round a half away from zero, after the value
// has been taken to 15 significant digits, so that a value that reads as a half is one:
// 6.175 gives "6.18" with "0.00" although the double lies a little below 6.175.
//
// Amounts of money are compared in whole cents (Cents).
//
// Sums of points are taken to the precision points carry (db::pointSum, in SQL POINTSUM), so that
// decimal shots add up to the result they make.

// A text that is no number, or a number outside the range of the target type. The message is the
// one a person sees.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Messages of the conversion failures.
inline const QString kTypeMismatch = QStringLiteral("Incompatibilité de type");
inline const QString kOverflow = QStringLiteral("Dépassement de capacité");

// Whole numbers, a half to even. Throws ConversionError (kOverflow) outside the 32-bit / 16-bit
// range or for a value that is not finite.
qint32 CLng(double value);
qint16 CInt(double value);
// Rounds to the given number of decimals (0 or more), a half to even.
double Round(double value, int decimals = 0);

// Whether ParseNumber reads the text as a number (the numeric test of the input checks). A number
// too large for a double still counts as numeric; ParseNumber then throws kOverflow.
bool IsNumeric(const QString& text);
// Reads a number written with "." as decimal point: optional blanks around it, a sign, digits,
// decimals and an exponent. Throws ConversionError (kTypeMismatch) for anything else.
double ParseNumber(const QString& text);
// Whether a text reads as the number 0 (a text that is no number does not).
bool readsAsZero(const QString& text);
// The number ParseNumber reads; none for a text that is no number or too large for one.
std::optional<double> numberOrNone(const QString& text);
// Money cannot be negative: whether a typed number is below 0 (a text that is no number is not;
// the numeric check tells that).
bool isNegativeAmount(const QString& text);

// Formats with a number pattern: digit places "0" (always shown) and "#" (shown when needed),
// optionally a "." followed by decimal places of the same two kinds. Rounds to the pattern's
// decimals, a half away from zero. Throws std::invalid_argument for another pattern.
QString FormatNumber(double value, const QString& pattern);

// The amount in whole cents, rounded as the pattern "0.00" rounds.
qint64 Cents(double amount);
