#pragma once

#include <QString>

namespace entry {

// The number printed as a barcode on a stand sheet: "10", the shooter's barcode value in six
// digits and two check digits that make the ten-digit number a multiple of 97. Anything but a
// whole number from 0 to 999999 (no number, a sign, a fraction, seven digits or more) gives
// "0000000000", the value that stands for "no number", so the width never changes.
QString CreateBarcode(const QString& value);

} // namespace entry
