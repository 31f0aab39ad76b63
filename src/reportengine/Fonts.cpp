#include "reportengine/Fonts.h"

#include <cmath>

namespace reportengine {

QString resolvedFamily(const QString& name)
{
    static const std::pair<const char*, const char*> kMap[] = {
        {"Arial", "Liberation Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Courier New", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"},
    };
    for (const auto& [from, to] : kMap)
        if (name.compare(QLatin1String(from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(to);
    return name;
}

QFont qtFont(const Font& font, const Font& normal)
{
    const QString name = font.name.isEmpty() ? normal.name : font.name;
    const float size = font.size > 0 ? font.size : (normal.size > 0 ? normal.size : 10.0f);
    QFont f(resolvedFamily(name));
    f.setPixelSize(std::max(1, int(std::lround(size * 20.0f))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace reportengine
