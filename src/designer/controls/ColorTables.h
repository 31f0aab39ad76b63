#pragma once

#include "designer/framework/Base.h"
#include "designer/framework/Geometry.h"
#include "platform/com/Color.h"

// The colours the pickers offer and the conversions between RGB and hue, luminosity and
// saturation (each 0 to 240; an undefined hue is 160).
namespace sarvik2 {

inline constexpr int kHlsMax = 240;
inline constexpr int kRgbMax = 255;
inline constexpr int kUndefinedHue = 160;

struct HLS {
    int hue;
    int luminosity;
    int saturation;
};

HLS RGBtoHLS(COLORREF color);
// Saturation 0 gives the grey L × 255 / 240 whatever the hue.
COLORREF HLStoRGB(int hue, int luminosity, int saturation);

// The palette drop-down's 54 colours, 9 rows of 6.
inline constexpr int kPaletteColumns = 6;
inline constexpr int kPaletteRows = 9;
extern const COLORREF kPalette[kPaletteColumns * kPaletteRows];

// The 216 web-safe colours: entry = blue index + 6 × green index + 36 × red index over the levels
// 0x00, 0x29, 0x66, 0x99, 0xCC, 0xFF; shown 12 columns by 18 rows.
inline constexpr int kWebSafeCount = 216;
inline constexpr int kWebSafeColumns = 12;
inline constexpr int kWebSafeRows = 18;
COLORREF WebSafeColor(int entry);
// The entry of exactly that colour; -1 when the table does not hold it.
int WebSafeIndex(COLORREF color);

// The palette drop-down's size from its two texts' sizes.
SIZE ColorDropDownSize(SIZE defaultText, SIZE moreText);

} // namespace sarvik2
