#pragma once

#include "designer/framework/Base.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Rectangles, points and sizes as the Windows contract has them: a rectangle runs from left/top
// up to, not including, right/bottom (QRect's right() is the last pixel instead).
namespace sarvik2 {

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    LONG width() const { return right - left; }
    LONG height() const { return bottom - top; }
    friend bool operator==(const RECT& a, const RECT& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const RECT& a, const RECT& b) { return !(a == b); }
};

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

inline RECT makeRect(LONG left, LONG top, LONG right, LONG bottom)
{
    return RECT{left, top, right, bottom};
}
inline QRect toQRect(const RECT& r)
{
    return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}
inline RECT fromQRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
inline QPoint toQPoint(const POINT& p)
{
    return QPoint(p.x, p.y);
}
inline POINT fromQPoint(const QPoint& p)
{
    return POINT{p.x(), p.y()};
}
// Inside: left <= x < right and top <= y < bottom.
inline bool PtInRect(const RECT& r, const POINT& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline void InflateRect(RECT* r, LONG dx, LONG dy)
{
    r->left -= dx;
    r->top -= dy;
    r->right += dx;
    r->bottom += dy;
}
inline void OffsetRect(RECT* r, LONG dx, LONG dy)
{
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}
inline bool IsRectEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace sarvik2
