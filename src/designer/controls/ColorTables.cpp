/*
 * Holds the pickers' colour data and the integer arithmetic behind them. RGBtoHLS and HLStoRGB
 * convert both ways, the latter through hueToChannel for each channel. The web-safe functions
 * compute a colour from its entry and search for the entry of a colour, and ColorDropDownSize sets
 * the space the palette is drawn in.
 */
#include "designer/controls/ColorTables.h"

#include <algorithm>

namespace sarvik2 {

// COLORREF keeps red in the low byte, so 0x0000FF here is red and 0xFF0000 is blue.
const COLORREF kPalette[kPaletteColumns * kPaletteRows] = {
    0xFFFFFF, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x404040, 0x000000, //
    0xC0C0FF, 0x8080FF, 0x0000FF, 0x0000C0, 0x000080, 0x000040, //
    0xC0E0FF, 0x80C0FF, 0x0080FF, 0x0040C0, 0x004080, 0x404080, //
    0xC0FFFF, 0x80FFFF, 0x00FFFF, 0x00C0C0, 0x008080, 0x004040, //
    0xC0FFC0, 0x80FF80, 0x00FF00, 0x00C000, 0x008000, 0x004000, //
    0xFFFFC0, 0xFFFF80, 0xFFFF00, 0xC0C000, 0x808000, 0x404000, //
    0xF0CD8E, 0xE8B54C, 0xDDA000, 0x906800, 0x674A00, 0x4D2E00, //
    0xFFC0C0, 0xFF8080, 0xFF0000, 0xC00000, 0x800000, 0x400000, //
    0xFFC0FF, 0xFF80FF, 0xFF00FF, 0xC000C0, 0x800080, 0x400040, //
};

namespace {

const int kLevels[6] = {0x00, 0x29, 0x66, 0x99, 0xCC, 0xFF};

// Rises over the first sixth of the circle, holds m2 up to the half, falls until two thirds and
// then stays at m1. Adding 20 before dividing by 40 rounds: m1 = 0, m2 = 240 and hue 20 give 4820
// / 40 = 120. The wrap corrects one turn only, enough for a hue of 0 to 240 shifted by 80.
int hueToChannel(int m1, int m2, int hue)
{
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    if (hue < kHlsMax / 6)
        return m1 + ((m2 - m1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2)
        return m2;
    if (hue < kHlsMax * 2 / 3)
        return m1 + ((m2 - m1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return m1;
}

} // namespace

HLS RGBtoHLS(COLORREF color)
{
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    HLS out;
    out.luminosity = ((mx + mn) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    // Greys leave here, since spread would be a zero divisor below. Pure blue also has hue 160, so
    // only saturation 0 marks a grey.
    if (mx == mn) {
        out.saturation = 0;
        out.hue = kUndefinedHue;
        return out;
    }
    const int spread = mx - mn;
    const int d = out.luminosity <= kHlsMax / 2 ? mx + mn : 2 * kRgbMax - mx - mn;
    out.saturation = (spread * kHlsMax + d / 2) / d;
    const int rd = ((mx - r) * (kHlsMax / 6) + spread / 2) / spread;
    const int gd = ((mx - g) * (kHlsMax / 6) + spread / 2) / spread;
    const int bd = ((mx - b) * (kHlsMax / 6) + spread / 2) / spread;
    if (r == mx)
        out.hue = bd - gd;
    else if (g == mx)
        out.hue = kHlsMax / 3 + rd - bd;
    else
        out.hue = 2 * kHlsMax / 3 + gd - rd;
    if (out.hue < 0)
        out.hue += kHlsMax;
    if (out.hue > kHlsMax)
        out.hue -= kHlsMax;
    return out;
}

COLORREF HLStoRGB(int hue, int luminosity, int saturation)
{
    if (saturation == 0) {
        const int grey = luminosity * kRgbMax / kHlsMax;
        return RGB(grey, grey, grey);
    }
    // For hue 0, luminosity 120 and saturation 240, m2 = 57720 / 240 = 240 and m1 = 0, so the
    // channels come out as 255, 0, 0.
    const int m2 = luminosity <= kHlsMax / 2 ? (luminosity * (kHlsMax + saturation) + kHlsMax / 2) / kHlsMax
                                             : luminosity + saturation - (luminosity * saturation + kHlsMax / 2) / kHlsMax;
    const int m1 = 2 * luminosity - m2;
    auto channel = [&](int h) { return (hueToChannel(m1, m2, h) * kRgbMax + kHlsMax / 2) / kHlsMax; };
    return RGB(channel(hue + kHlsMax / 3), channel(hue), channel(hue - kHlsMax / 3));
}

COLORREF WebSafeColor(int entry)
{
    if (entry < 0 || entry >= kWebSafeCount)
        return 0;
    return RGB(kLevels[entry / 36], kLevels[(entry / 6) % 6], kLevels[entry % 6]);
}

int WebSafeIndex(COLORREF color)
{
    for (int i = 0; i < kWebSafeCount; ++i)
        if (WebSafeColor(i) == (color & 0xFFFFFF))
            return i;
    return -1;
}

SIZE ColorDropDownSize(SIZE defaultText, SIZE moreText)
{
    // The nine rows of 16 that PaintContent draws take 144 of the 165, so a change of cell size
    // there needs one here too.
    return SIZE{std::max({LONG(100), defaultText.cx, moreText.cx}) + 10, defaultText.cy + moreText.cy + 165};
}

} // namespace sarvik2
