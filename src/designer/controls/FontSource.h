#pragma once

#include "designer/framework/Base.h"
#include "platform/com/LogFont.h"

#include <QFontDatabase>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sarvik2 {

// The one source of the installed faces for every font list and font measure of the library: the
// faces of Qt's font database, each with its styles, its sizes, the kind of its outlines and the
// scripts its writing systems give.
enum class FontType {
    TrueType, // scalable, with TrueType outlines (the font has a 'glyf' table)
    Other, // scalable with other outlines (CFF, Type 1)
    Raster, // bitmap only: its pixel sizes are all it has
};

// A script a face covers: the character set and the name a font list shows for it.
struct FontScript {
    BYTE charSet = 0;
    QString name;
};

struct InstalledFace {
    QString family;
    FontType type = FontType::TrueType;
    QStringList styles;
    QList<int> pixelSizes; // a raster face's sizes; empty for a scalable face
    QList<QFontDatabase::WritingSystem> writingSystems;
};

// Character sets beside the two the font description names.
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE MAC_CHARSET = 77;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE HANGUL_CHARSET = 129;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE CHINESEBIG5_CHARSET = 136;
inline constexpr BYTE GREEK_CHARSET = 161;
inline constexpr BYTE TURKISH_CHARSET = 162;
inline constexpr BYTE VIETNAMESE_CHARSET = 163;
inline constexpr BYTE HEBREW_CHARSET = 177;
inline constexpr BYTE ARABIC_CHARSET = 178;
inline constexpr BYTE BALTIC_CHARSET = 186;
inline constexpr BYTE RUSSIAN_CHARSET = 204;
inline constexpr BYTE THAI_CHARSET = 222;
inline constexpr BYTE EASTEUROPE_CHARSET = 238;

namespace fontsource {

// Every installed face in the font database's order (or the faces a test put in their place),
// with the faces of the one face table (platform/ui/Faces: "Arial" ...) under their own names
// where their stand-in family is installed.
QList<InstalledFace> faces();
// One face by family name (case-insensitive), a face of the table too; nothing when it is not
// installed.
std::optional<InstalledFace> face(const QString& family);
// The outline kind of an installed family, read once per family and remembered.
FontType typeOf(const QString& family);
// The scripts of a face, one per character set, in the order of its writing systems; a face whose
// writing systems the table does not know is Western.
QList<FontScript> scriptsOf(const InstalledFace& face);
// The name of a character set as a font list shows it ("" for one the table does not know).
QString scriptName(BYTE charSet);

// Tests put a fixed set of faces in place of the installed ones; reset() goes back to the
// installed faces and forgets what was remembered.
void setFaces(const QList<InstalledFace>& faces);
void reset();

} // namespace fontsource

} // namespace sarvik2
