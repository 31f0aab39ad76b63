#pragma once

#include "designer/browser/ZkDispatch.h"
#include "designer/framework/Geometry.h"
#include "platform/com/Color.h"
#include "platform/com/Handles.h"

#include <vector>

// The border style object: four sides, each a line style and a colour, and a drop shadow; the
// border page edits one and draws it in its preview, and the controls of a report carry one.
namespace sarvik2 {

inline constexpr CLSID CLSID_Border = makeGuid(0x248A764A, 0x12C5, 0x4EEB, 0x93, 0x57, 0xC6, 0xE3, 0x2B, 0x36, 0xDD, 0xC4);
inline constexpr IID IID_IBorder = makeGuid(0xCD877C00, 0x855B, 0x469F, 0xAA, 0x20, 0x4C, 0x2F, 0x57, 0x98, 0xA7, 0x49);

class IBorder;

// A report-engine object that draws a border on itself (position 58 of its interface).
class IQnBorderTarget : public IDispatch {
public:
    virtual HRESULT DrawBorder(IBorder* border, LONG value) = 0; // 58
};

class IBorder : public IDispatch {
public:
    virtual HRESULT get_TopStyle(LONG* style) = 0; // 7
    virtual HRESULT put_TopStyle(LONG style) = 0;
    virtual HRESULT get_LeftStyle(LONG* style) = 0;
    virtual HRESULT put_LeftStyle(LONG style) = 0;
    virtual HRESULT get_RightStyle(LONG* style) = 0;
    virtual HRESULT put_RightStyle(LONG style) = 0;
    virtual HRESULT get_BottomStyle(LONG* style) = 0;
    virtual HRESULT put_BottomStyle(LONG style) = 0;
    virtual HRESULT get_TopColor(OLE_COLOR* color) = 0; // 15
    virtual HRESULT put_TopColor(OLE_COLOR color) = 0;
    virtual HRESULT get_LeftColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_LeftColor(OLE_COLOR color) = 0;
    virtual HRESULT get_RightColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_RightColor(OLE_COLOR color) = 0;
    virtual HRESULT get_BottomColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BottomColor(OLE_COLOR color) = 0;
    virtual HRESULT get_Shadow(SHORT* shadow) = 0; // 23
    virtual HRESULT put_Shadow(SHORT shadow) = 0;
    // Has the target draw this border when there is anything to draw.
    virtual HRESULT DrawOn(IQnBorderTarget* target, LONG value) = 0; // 25
};

// Windows pen styles of the strokes.
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4 };

// The line styles: 0 none; 1-5 one stroke (solid, dash, dot, dash-dot, dash-dot-dot); 6 double;
// 7-11 two adjacent strokes of those pens; 12 two pairs; 13 three adjacent strokes.
inline constexpr LONG kBorderStyleCount = 14;
// Pixels a side of the style occupies (0 for an unknown style, which draws nothing).
int borderStyleWidth(LONG style);
// The pen of a style's strokes.
int borderStylePen(LONG style);

// One 1-pixel line from (x1, y1) towards (x2, y2), the end point left out; horizontal or vertical.
struct BorderStroke {
    int x1, y1, x2, y2;
    int pen;
    COLORREF color;
    bool operator==(const BorderStroke&) const = default;
};

class CBorder final : public CZkDispatch<IBorder> {
public:
    enum Side { Top, Left, Right, Bottom };

    CBorder();

    HRESULT get_TopStyle(LONG* style) override;
    HRESULT put_TopStyle(LONG style) override;
    HRESULT get_LeftStyle(LONG* style) override;
    HRESULT put_LeftStyle(LONG style) override;
    HRESULT get_RightStyle(LONG* style) override;
    HRESULT put_RightStyle(LONG style) override;
    HRESULT get_BottomStyle(LONG* style) override;
    HRESULT put_BottomStyle(LONG style) override;
    HRESULT get_TopColor(OLE_COLOR* color) override;
    HRESULT put_TopColor(OLE_COLOR color) override;
    HRESULT get_LeftColor(OLE_COLOR* color) override;
    HRESULT put_LeftColor(OLE_COLOR color) override;
    HRESULT get_RightColor(OLE_COLOR* color) override;
    HRESULT put_RightColor(OLE_COLOR color) override;
    HRESULT get_BottomColor(OLE_COLOR* color) override;
    HRESULT put_BottomColor(OLE_COLOR color) override;
    HRESULT get_Shadow(SHORT* shadow) override;
    HRESULT put_Shadow(SHORT shadow) override;
    HRESULT DrawOn(IQnBorderTarget* target, LONG value) override;

    // Styles, colours and shadow into another border.
    void CopyValues(CBorder* destination) const;
    // The pixels the border takes outside a rectangle on each side (the shadow 3 more right and
    // below).
    void GetInsets(RECT* insets) const;
    // Draws the sides outside the rectangle (the top above it, the left left of it, the right and
    // the bottom from its right and bottom edges outwards), then the shadow.
    void Draw(HDC dc, const RECT* r) const;
    // The strokes Draw paints round the rectangle, in painting order.
    std::vector<BorderStroke> Strokes(const RECT& r) const;

    LONG style(Side side) const { return m_styles[side]; }
    COLORREF color(Side side) const { return m_colors[side]; }
    SHORT shadow() const { return m_shadow; }

private:
    ~CBorder() override = default;
    HRESULT getStyle(Side side, LONG* style) const;
    HRESULT getColor(Side side, OLE_COLOR* color) const;
    HRESULT putColor(Side side, OLE_COLOR color);

    LONG m_styles[4] = {0, 0, 0, 0};
    COLORREF m_colors[4] = {0, 0, 0, 0};
    SHORT m_shadow = 0;
};

} // namespace sarvik2
