/*
 * Turns a text into Code 128 bars through zint and paints them with a caption. drawBarcode first
 * has encodeCode128 reduce zint's drawing to whole modules, then scales those to the box. A value
 * that fails to encode leaves the painter untouched.
 */
#include "reportengine/Barcode.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <zint.h>

namespace reportengine {

bool encodeCode128(const QString& value, Code128& out)
{
    out = {};
    if (value.isEmpty())
        return false;
    for (QChar c : value)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    const QByteArray bytes = value.toLatin1();
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol)
        return false;
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    symbol->input_mode = DATA_MODE;
    // Results below ZINT_ERROR are at most warnings, so the symbol still counts. The vector is
    // built only after the encoding succeeded.
    bool ok = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()))
            < ZINT_ERROR
        && ZBarcode_Buffer_Vector(symbol, 0) < ZINT_ERROR && symbol->vector && symbol->width > 0;
    if (ok) {
        // The vector's unit per module follows zint's scale; the module grid is what counts.
        const double unit = symbol->vector->width / symbol->width;
        out.modules = symbol->width;
        for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
            // With a unit of 2, a rectangle at x 22 and 4 wide becomes module 11, width 2.
            const int first = int(std::lround(r->x / unit));
            const int width = int(std::lround(r->width / unit));
            if (width > 0)
                out.bars.emplace_back(first, width);
        }
        std::sort(out.bars.begin(), out.bars.end());
        ok = !out.bars.empty();
    }
    // Freed on failure too; the bars were copied out before.
    ZBarcode_Delete(symbol);
    return ok;
}

void drawBarcode(QPainter& painter, const QRectF& box, const QString& value, bool upright,
                 const QFont& captionFont)
{
    Code128 code;
    if (!encodeCode128(value, code))
        return;
    painter.save();
    // The frame: x along the code, y across it.
    double length = box.width();
    double across = box.height();
    painter.translate(box.left(), box.top());
    if (upright) {
        // From the bottom left corner, the quarter turn makes x run up the page.
        painter.translate(0, box.height());
        painter.rotate(-90);
        std::swap(length, across);
    }
    const QFontMetricsF fm(captionFont);
    const double textHeight = fm.height();
    // Bars keep at least half: 100 across leaves 70 beside text of 30, but 50 beside text of 60.
    const double barHeight = std::max(across - textHeight, across / 2);
    // 80 modules on a length of 1000 give 1000 / (80 + 20) = 10 each.
    const double module = length / (code.modules + 2 * kQuietModules);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const auto& [first, width] : code.bars)
        painter.drawRect(QRectF((kQuietModules + first) * module, 0, width * module, barHeight));
    painter.setFont(captionFont);
    painter.setPen(Qt::black);
    const double textWidth = fm.horizontalAdvance(value);
    painter.drawText(QPointF((length - textWidth) / 2, barHeight + fm.ascent()), value);
    painter.restore();
}

} // namespace reportengine
