#pragma once

#include <QString>

namespace evaluation {

// The two ways the system rounds. Conversions to whole numbers round half to the even neighbour;
// number patterns ("0", "000", "0.00") round half away from zero, after the value has been cut to
// the 15 significant digits a double shows.

// CLng / CInt: to the nearest whole number, a half to the even neighbour.
qint64 roundHalfEven(double x);

// Number of decimals of a pattern such as "0.00" (0 for "0" or "000").
int patternDecimals(const QString& pattern);

// The value formatted with a pattern of that many decimals and read back as a number.
double roundToDecimals(double x, int decimals);

// The value written with a pattern made of zeros and at most one ".": at least as many integer
// digits as zeros before the point (leading zeros), exactly as many decimals as zeros after it.
// "000" writes 7 as "007", "0.00" writes 2.5 as "2.50".
QString formatPattern(double x, const QString& pattern);

} // namespace evaluation
