#pragma once

#include "platform/com/Com.h"

class QColor;
class QPalette;

// Colours as the Windows contract has them: COLORREF 0x00BBGGRR inside, OLE_COLOR at automation
// boundaries (high byte 0x80: a system colour index COLOR_...). The system colours come from one
// map of those indexes to QPalette roles, read from the application's palette, or from a palette
// a test installs (setSystemColors) so that drawings come out as the original's examples assume.
namespace com {

using COLORREF = DWORD;
using OLE_COLOR = DWORD;
using HPALETTE = const void*;  // no palettes here: always null

constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | COLORREF(g & 0xFF) << 8 | COLORREF(b & 0xFF) << 16;
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

enum : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
    COLOR_3DFACE = COLOR_BTNFACE,
    COLOR_3DSHADOW = COLOR_BTNSHADOW,
    COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT,
};

// The system colour of an index; 0 (black) for an index the map does not know.
COLORREF GetSysColor(int index);
// OLE_COLOR to COLORREF: 0x00bbggrr as it is, 0x02bbggrr (palette-relative) as its RGB, 0x800000nn
// the system colour nn; anything else (palette indexes included: there are no palettes) is
// E_INVALIDARG with *out untouched. out may be null (then the colour is only checked).
HRESULT OleTranslateColor(OLE_COLOR color, HPALETTE palette, COLORREF* out);

COLORREF toColorRef(const QColor& color);
QColor fromColorRef(COLORREF color);
// A system colour (GetSysColor) as a QColor.
QColor sysColor(int index);

// The palette the system colours are read from, until resetSystemColors.
void setSystemColors(const QPalette& palette);
void resetSystemColors();
// The Windows classic scheme (button face 0xC0C0C0, shadow 0x808080, highlight 0x800000 ...), as
// the original's drawings assume; tests install it with setSystemColors.
QPalette classicSystemColors();

} // namespace com
