#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace reportengine {

// A Code 128 symbol: its bars as (first module, width in modules) and its width in modules,
// quiet zones not included.
struct Code128 {
    std::vector<std::pair<int, int>> bars;
    int modules = 0;
};

// Encodes a value (printable ASCII); false when it cannot be encoded.
bool encodeCode128(const QString& value, Code128& out);

// Quiet zone on either side of a symbol, in modules.
inline constexpr int kQuietModules = 10;

// Draws a value as Code 128 into a box: bars scaled to fill the box's length with the quiet
// zones, the digits below in `captionFont`. Upright: the code reads from the bottom of the box
// to its top, the bars running across its narrow side. Nothing is drawn for an empty value or
// one that cannot be encoded.
void drawBarcode(QPainter& painter, const QRectF& box, const QString& value, bool upright,
                 const QFont& captionFont);

} // namespace reportengine
