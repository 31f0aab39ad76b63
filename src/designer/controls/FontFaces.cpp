#include "designer/controls/FontFaces.h"

#include "designer/controls/FontSource.h"
#include "platform/ui/Faces.h"

#include <QFont>
#include <QFontDatabase>

namespace sarvik2 {

namespace {

int enumeratedType(FontType type)
{
    switch (type) {
    case FontType::TrueType:
        return TRUETYPE_FONTTYPE;
    case FontType::Raster:
        return RASTER_FONTTYPE;
    case FontType::Other:
        break;
    }
    return 0;
}

} // namespace

void enumerateFontFaces(const QString& face, bool tables, const std::function<bool(const FontFace&)>& visit)
{
    // The faces and their kinds come from the library's one font source, so a list and a measure
    // never disagree about a face.
    QList<InstalledFace> installed;
    if (face.isEmpty()) {
        installed = fontsource::faces();
    } else if (std::optional<InstalledFace> found = fontsource::face(ui::resolvedFamily(face))) {
        installed.push_back(*found);
    }
    for (const InstalledFace& family : std::as_const(installed)) {
        for (const QString& style : family.styles) {
            FontFace f;
            f.family = face.isEmpty() ? family.family : face;
            f.style = style;
            // A face of the table is listed under its own name; its font is its stand-in's.
            const QFont font = QFontDatabase::font(ui::resolvedFamily(family.family), style, 12);
            f.weight = font.weight() >= QFont::Bold ? 700 : font.weight() <= QFont::Normal ? 400 : LONG(font.weight());
            f.italic = font.italic();
            if (tables) {
                f.fontType = enumeratedType(family.type);
                if (family.type != FontType::Raster)
                    f.raw = QRawFont::fromFont(font);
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
