/*
 * Turns a border's four side styles, colours and shadow flag into one-pixel strokes and paints
 * them as filled rectangles. A style number indexes two tables, one for width and pen and one for
 * where the strokes lie, and both must agree. Strokes works out all the geometry and Draw only
 * paints its list in order, while GetInsets reports the same widths so that a caller can shrink
 * its rectangle first. The setters store any style number, and the range is checked when a style
 * is looked up.
 */
#include "designer/pages/Border.h"

#include <QPainter>

namespace sarvik2 {

namespace {

ClassDescriptor gBorderClass = makeZkDescriptor(&CLSID_Border, &IID_IBorder, "Border", "Border Style Object");

struct StyleInfo {
    int width;
    int pen;
};

// Indexed by style. Each width equals the style's largest offset in kLayouts plus one, gaps
// included: style 12 has offsets up to 5 and is 6 wide. If the two tables drift apart, corners and
// insets no longer fit the strokes.
constexpr StyleInfo kStyles[kBorderStyleCount] = {
    {0, PS_SOLID},      {1, PS_SOLID}, {1, PS_DASH},     {1, PS_DOT},        {1, PS_DASHDOT},
    {1, PS_DASHDOTDOT}, {3, PS_SOLID}, {2, PS_SOLID},    {2, PS_DASH},       {2, PS_DOT},
    {2, PS_DASHDOT},    {2, PS_DASHDOTDOT}, {6, PS_SOLID}, {3, PS_SOLID},
};

// Rejects 0 as well as numbers out of range, so "none" and an unknown style take the same path:
// width 0 and no strokes. It has to come before every table lookup, because the put methods store
// styles unchecked.
bool known(LONG style)
{
    return style > 0 && style < kBorderStyleCount;
}

// Where a style's strokes lie, counted outwards from the rectangle's edge; the first `inner` of
// them are the inner strokes, the rest the outer ones, and `by` is how far a doubled style's
// strokes give way or reach out at a corner it shares with the same style.
struct StrokeLayout {
    int offsets[4];
    int count;
    int inner;
    // Equals the first outer stroke's offset, 2 for style 6 and 4 for style 12; styles without
    // outer strokes have 0.
    int by;
};
constexpr StrokeLayout kLayouts[kBorderStyleCount] = {
    {{}, 0, 0, 0},
    {{0}, 1, 1, 0}, {{0}, 1, 1, 0}, {{0}, 1, 1, 0}, {{0}, 1, 1, 0}, {{0}, 1, 1, 0},
    {{0, 2}, 2, 1, 2},
    {{0, 1}, 2, 2, 0}, {{0, 1}, 2, 2, 0}, {{0, 1}, 2, 2, 0}, {{0, 1}, 2, 2, 0}, {{0, 1}, 2, 2, 0},
    {{0, 1, 4, 5}, 4, 2, 4},
    {{0, 1, 2}, 3, 3, 0},
};

// The pens' fixed patterns, as runs of drawn and left pixels from each stroke's start.
struct Pattern {
    // Even entries are drawn and odd ones left blank. A pattern of more than one run needs an even
    // count, or drawn and blank would swap when it wraps round.
    int runs[6];
    int count;
};
constexpr Pattern kPatterns[] = {
    {{1}, 1},                   // solid
    {{18, 6}, 2},               // dash
    {{3, 3}, 2},                // dot
    {{9, 6, 3, 6}, 4},          // dash-dot
    {{9, 3, 3, 3, 3, 3}, 6},    // dash-dot-dot
};

void paintStroke(QPainter& p, const BorderStroke& s)
{
    const bool horizontal = s.y1 == s.y2;
    const int from = horizontal ? s.x1 : s.y1;
    const int to = horizontal ? s.x2 : s.y2;
    const int step = to >= from ? 1 : -1;
    // The distance without its sign; a stroke whose two ends coincide has length 0 and paints
    // nothing.
    const int length = (to - from) * step;
    if (length <= 0)
        return;
    const QColor color = fromColorRef(s.color);
    const auto run = [&](int offset, int n) {
        // Offsets run in the stroke's own direction, but a QRect needs its lower corner. Going
        // backwards from 10, a run of 3 at offset 0 has a = 10 and b = 8, so the fill starts at 8
        // and covers 8 to 10.
        const int a = from + offset * step;
        const int b = from + (offset + n - 1) * step;
        const int lo = std::min(a, b);
        if (horizontal)
            p.fillRect(QRect(lo, s.y1, n, 1), color);
        else
            p.fillRect(QRect(s.x1, lo, 1, n), color);
    };
    const Pattern& pattern = kPatterns[s.pen >= PS_SOLID && s.pen <= PS_DASHDOTDOT ? s.pen : PS_SOLID];
    if (pattern.count == 1) {
        run(0, length);
        return;
    }
    int at = 0;
    for (int k = 0; at < length; k = (k + 1) % pattern.count) {
        // Clips the last run at the stroke's end: a dashed stroke of 20 pixels draws 18, then
        // leaves 2 of the 6 blank ones.
        const int n = std::min(pattern.runs[k], length - at);
        if (k % 2 == 0)
            run(at, n);
        at += n;
    }
}

} // namespace

int borderStyleWidth(LONG style)
{
    return known(style) ? kStyles[style].width : 0;
}

int borderStylePen(LONG style)
{
    return known(style) ? kStyles[style].pen : PS_SOLID;
}

CBorder::CBorder()
    : CZkDispatch<IBorder>(&gBorderClass)
{
}

HRESULT CBorder::getStyle(Side side, LONG* style) const
{
    if (!style)
        return E_POINTER;
    *style = m_styles[side];
    return S_OK;
}

// Gives back the translated RGB value, so a system colour that was put in does not read back as
// the same OLE_COLOR.
HRESULT CBorder::getColor(Side side, OLE_COLOR* color) const
{
    if (!color)
        return E_POINTER;
    *color = m_colors[side];
    return S_OK;
}

HRESULT CBorder::putColor(Side side, OLE_COLOR color)
{
    // A colour that cannot be translated leaves the side's colour as it was.
    COLORREF translated = 0;
    if (SUCCEEDED(OleTranslateColor(color, nullptr, &translated)))
        m_colors[side] = translated;
    return S_OK;
}

HRESULT CBorder::get_TopStyle(LONG* style) { return getStyle(Top, style); }
HRESULT CBorder::put_TopStyle(LONG style) { m_styles[Top] = style; return S_OK; }
HRESULT CBorder::get_LeftStyle(LONG* style) { return getStyle(Left, style); }
HRESULT CBorder::put_LeftStyle(LONG style) { m_styles[Left] = style; return S_OK; }
HRESULT CBorder::get_RightStyle(LONG* style) { return getStyle(Right, style); }
HRESULT CBorder::put_RightStyle(LONG style) { m_styles[Right] = style; return S_OK; }
HRESULT CBorder::get_BottomStyle(LONG* style) { return getStyle(Bottom, style); }
HRESULT CBorder::put_BottomStyle(LONG style) { m_styles[Bottom] = style; return S_OK; }
HRESULT CBorder::get_TopColor(OLE_COLOR* color) { return getColor(Top, color); }
HRESULT CBorder::put_TopColor(OLE_COLOR color) { return putColor(Top, color); }
HRESULT CBorder::get_LeftColor(OLE_COLOR* color) { return getColor(Left, color); }
HRESULT CBorder::put_LeftColor(OLE_COLOR color) { return putColor(Left, color); }
HRESULT CBorder::get_RightColor(OLE_COLOR* color) { return getColor(Right, color); }
HRESULT CBorder::put_RightColor(OLE_COLOR color) { return putColor(Right, color); }
HRESULT CBorder::get_BottomColor(OLE_COLOR* color) { return getColor(Bottom, color); }
HRESULT CBorder::put_BottomColor(OLE_COLOR color) { return putColor(Bottom, color); }

HRESULT CBorder::get_Shadow(SHORT* shadow)
{
    if (!shadow)
        return E_POINTER;
    *shadow = m_shadow;
    return S_OK;
}

HRESULT CBorder::put_Shadow(SHORT shadow)
{
    m_shadow = shadow;
    return S_OK;
}

// Tests the raw style numbers, so an unknown style still reaches the target although it has no
// width here. The target's own result is dropped.
HRESULT CBorder::DrawOn(IQnBorderTarget* target, LONG value)
{
    const bool anything = m_shadow != 0 || m_styles[Top] != 0 || m_styles[Left] != 0 || m_styles[Right] != 0
                          || m_styles[Bottom] != 0;
    if (anything && target)
        target->DrawBorder(this, value);
    return S_OK;
}

void CBorder::CopyValues(CBorder* destination) const
{
    if (!destination || destination == this)
        return;
    // Relies on Top to Bottom being the consecutive values 0 to 3 that index both arrays.
    for (int side = Top; side <= Bottom; ++side) {
        destination->m_styles[side] = m_styles[side];
        destination->m_colors[side] = m_colors[side];
    }
    destination->m_shadow = m_shadow;
}

void CBorder::GetInsets(RECT* insets) const
{
    if (!insets)
        return;
    // The shadow takes its 3 pixels even where the sides have no style. With style 6 on the left,
    // style 1 on the right and a shadow, left is 3 and right is 4.
    const int shadow = m_shadow ? 3 : 0;
    insets->left = borderStyleWidth(m_styles[Left]);
    insets->top = borderStyleWidth(m_styles[Top]);
    insets->right = borderStyleWidth(m_styles[Right]) + shadow;
    insets->bottom = borderStyleWidth(m_styles[Bottom]) + shadow;
}

std::vector<BorderStroke> CBorder::Strokes(const RECT& r) const
{
    std::vector<BorderStroke> out;
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int wT = borderStyleWidth(m_styles[Top]), wL = borderStyleWidth(m_styles[Left]),
              wR = borderStyleWidth(m_styles[Right]), wB = borderStyleWidth(m_styles[Bottom]);
    for (Side side : {Top, Left, Bottom, Right}) {
        const LONG style = m_styles[side];
        if (!known(style))
            continue;
        const StrokeLayout& layout = kLayouts[style];
        const int pen = borderStylePen(style);
        const COLORREF color = m_colors[side];
        for (int i = 0; i < layout.count; ++i) {
            const int k = layout.offsets[i];
            // A doubled style meets the same style at a corner: the inner strokes of the top and
            // bottom stop short of it and the outer strokes of the left and right reach out to it.
            const bool inner = i < layout.inner;
            const int by = layout.by;
            // Top and bottom strokes run across the corners, while left and right ones normally
            // span only T to B, so corner pixels are not painted twice.
            if (side == Top || side == Bottom) {
                const int y = side == Top ? T - 1 - k : B + k;
                // With style 6 on top and left and L = T = 10, the outer top stroke is row 7 from
                // x = 7 and the inner one row 9 from x = 9. The left strokes then start at y = 8
                // in column 7 and y = 10 in column 9, which closes both lines.
                const int start = L - wL + (inner && m_styles[Left] == style ? by : 0);
                const int end = R + wR - (inner && m_styles[Right] == style ? by : 0);
                out.push_back({start, y, end, y, pen, color});
            } else {
                const int x = side == Left ? L - 1 - k : R + k;
                const int start = !inner && m_styles[Top] == style ? T - by : T;
                const int end = !inner && m_styles[Bottom] == style ? B + by : B;
                out.push_back({x, start, x, end, pen, color});
            }
        }
    }
    // The shadow falls right and below the outer box, when that box is big enough to carry it.
    const int left = L - wL, top = T - wT, right = R + wR, bottom = B + wB;
    // The shadow starts 3 pixels in from the box's corner, so a box of 4 pixels is the smallest
    // with a shadowed pixel beside it. Both sets of strokes cover the 3 by 3 corner in the same
    // black.
    if (m_shadow && right - left >= 4 && bottom - top >= 4) {
        for (int k = 0; k < 3; ++k)
            out.push_back({left + 3, bottom + k, right + 3, bottom + k, PS_SOLID, 0});
        for (int k = 0; k < 3; ++k)
            out.push_back({right + k, top + 3, right + k, bottom + 3, PS_SOLID, 0});
    }
    return out;
}

void CBorder::Draw(HDC dc, const RECT* r) const
{
    QPainter* p = dc && r ? dc->painter() : nullptr;
    if (!p)
        return;
    p->save();
    // Without antialiasing the fills land on whole pixels, and the save and restore give the
    // caller its painter back unchanged.
    p->setRenderHint(QPainter::Antialiasing, false);
    for (const BorderStroke& s : Strokes(*r))
        paintStroke(*p, s);
    p->restore();
}

} // namespace sarvik2
