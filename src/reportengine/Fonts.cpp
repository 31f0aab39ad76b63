#include "reportengine/Fonts.h"

#include "platform/ui/Faces.h"

#include <cmath>

namespace reportengine {

QFont qtFont(const Font& font, const Font& normal)
{
    const QString name = font.name.isEmpty() ? normal.name : font.name;
    const float size = font.size > 0 ? font.size : (normal.size > 0 ? normal.size : 10.0f);
    QFont f(ui::resolvedFamily(name));
    f.setPixelSize(std::max(1, int(std::lround(size * 20.0f))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace reportengine
