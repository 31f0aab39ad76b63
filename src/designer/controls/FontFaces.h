#pragma once

#include "designer/framework/Base.h"

#include <QRawFont>
#include <QString>

#include <functional>

// The font faces of the machine, as a font enumeration offers them: per family each style with its
// weight, slant and font type.
namespace sarvik2 {

// Font types as the enumeration reports them.
inline constexpr int RASTER_FONTTYPE = 0x0001;
inline constexpr int DEVICE_FONTTYPE = 0x0002;
inline constexpr int TRUETYPE_FONTTYPE = 0x0004;

struct FontFace {
    QString family;
    QString style;
    LONG weight = 400;
    bool italic = false;
    // TRUETYPE_FONTTYPE for a scalable face with TrueType outlines ('glyf'); RASTER_FONTTYPE for a
    // face of bitmaps only; 0 for other scalable faces (CFF outlines, for example).
    int fontType = 0;
    // The face itself (its tables); not loaded for a face listed only by name.
    QRawFont raw;
};

// Offers every style of the family the face name stands for (names of the original's faces, such
// as "Arial", taken as the family that stands in for them; every family when the name is empty) to
// visit until it returns false. With tables, each face's font is loaded (its tables and type);
// without, fontType and raw stay empty.
void enumerateFontFaces(const QString& face, bool tables, const std::function<bool(const FontFace&)>& visit);

// A source of faces in place of the machine's (tests offer faces made in memory).
using FontFaceSource = std::function<void(const QString& face, const std::function<bool(const FontFace&)>& visit)>;
FontFaceSource machineFontFaces();

} // namespace sarvik2
