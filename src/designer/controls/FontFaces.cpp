#include "designer/controls/FontFaces.h"

#include "platform/ui/Faces.h"

#include <QFont>
#include <QFontDatabase>

namespace sarvik2 {

void enumerateFontFaces(const QString& face, bool tables, const std::function<bool(const FontFace&)>& visit)
{
    QStringList families;
    if (face.isEmpty()) {
        families = QFontDatabase::families();
    } else {
        const QString wanted = ui::resolvedFamily(face);
        for (const QString& family : QFontDatabase::families())
            if (family.compare(wanted, Qt::CaseInsensitive) == 0)
                families << family;
    }
    for (const QString& family : std::as_const(families)) {
        for (const QString& style : QFontDatabase::styles(family)) {
            FontFace f;
            f.family = face.isEmpty() ? family : face;
            f.style = style;
            const QFont font = QFontDatabase::font(family, style, 12);
            f.weight = font.weight() >= QFont::Bold ? 700 : font.weight() <= QFont::Normal ? 400 : LONG(font.weight());
            f.italic = font.italic();
            if (tables) {
                if (QFontDatabase::isScalable(family, style)) {
                    f.raw = QRawFont::fromFont(font);
                    f.fontType = f.raw.isValid() && !f.raw.fontTable("glyf").isEmpty() ? TRUETYPE_FONTTYPE : 0;
                } else {
                    f.fontType = RASTER_FONTTYPE;
                }
            }
            if (!visit(f))
                return;
        }
    }
}

FontFaceSource machineFontFaces()
{
    return [](const QString& face, const std::function<bool(const FontFace&)>& visit) {
        enumerateFontFaces(face, true, visit);
    };
}

} // namespace sarvik2
