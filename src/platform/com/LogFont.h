#pragma once

#include "platform/com/Com.h"

class QFont;

// LOGFONTA, the font description the designer's code keeps and hands around, and its way to and
// from a QFont at a resolution (pixels per logical inch).
namespace com {

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight;  // negative: the character height in pixels
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

// The face name goes in windows-1252, cut to 31 bytes.
LOGFONTA logFontFromQFont(const QFont& font, int dpiY);
QFont qFontFromLogFont(const LOGFONTA& logFont, int dpiY);

} // namespace com
