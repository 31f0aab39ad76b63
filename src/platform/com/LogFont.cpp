/*
 * Converts between QFont and LOGFONTA, scaling sizes by the resolution: 12 points at 96 dpi give
 * 12 * 96 / 72 = 16, stored as -16, and 16 * 72 / 96 gives 12 again.
 */
#include "platform/com/LogFont.h"

#include "platform/shell/TextFile.h"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace com {

LOGFONTA logFontFromQFont(const QFont& font, int dpiY)
{
    LOGFONTA lf{};
    // A font sized in pixels reports no point size, so its points are worked out first.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / dpiY;
    lf.lfHeight = -LONG(std::lround(points * dpiY / 72.0));
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    // The cut to 31 bytes leaves the last byte of the zeroed array as terminator.
    const QByteArray face = shell::toWindows1252(font.family(), shell::Unmappable::QuestionMark).left(LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, face.constData(), size_t(face.size()));
    return lf;
}

QFont qFontFromLogFont(const LOGFONTA& lf, int dpiY)
{
    QFont font(shell::fromWindows1252(QByteArray(lf.lfFaceName, qsizetype(strnlen(lf.lfFaceName, LF_FACESIZE)))));
    if (lf.lfHeight != 0)
        font.setPointSizeF(std::abs(double(lf.lfHeight)) * 72.0 / dpiY);
    if (lf.lfWeight > 0)
        font.setWeight(QFont::Weight(std::clamp<LONG>(lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

} // namespace com
