/*
 * Completes a control's font from the report's style, builds the Qt font from it and shortens
 * lines to a measured width.
 */
#include "reportengine/Fonts.h"

#include "platform/ui/Faces.h"

#include <cmath>

namespace reportengine {

Font resolvedFont(const Font& font, const Font& normal)
{
    Font r = font;
    if (font.name.isEmpty()) {
        r.name = normal.name;
        r.bold = font.bold || normal.bold;
        r.italic = font.italic || normal.italic;
    }
    r.size = font.size > 0 ? font.size : (normal.size > 0 ? normal.size : 10.0f);
    return r;
}

QFont qtFont(const Font& font, const Font& normal)
{
    const Font r = resolvedFont(font, normal);
    QFont f(ui::resolvedFamily(r.name));
    // 10 points become 200 pixels; the lower bound keeps the pixel size above zero, which Qt
    // requires.
    f.setPixelSize(std::max(1, int(std::lround(r.size * 20.0f))));
    f.setBold(r.bold);
    f.setItalic(r.italic);
    // Underline and strikeout come from the control alone, never from the style.
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString cutToWidth(const QString& line, const QFontMetricsF& metrics, double width)
{
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    const QString dots = QStringLiteral("...");
    QString kept = line;
    // The dots count towards the width; where even they don't fit, they are returned alone.
    while (!kept.isEmpty() && metrics.horizontalAdvance(kept + dots) > width)
        kept.chop(1);
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept + dots;
}

} // namespace reportengine
