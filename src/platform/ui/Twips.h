#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <cmath>

// Window geometry in twips. Logical pixels are 1/96 inch before the screen's scaling, so 15 twips
// make one logical pixel and the screen scaling applies to twips just as it does to pixels.
namespace ui {

inline constexpr double kTwipsPerPixel = 15.0;

inline int twipsToPixels(double twips)
{
    return int(std::lround(twips / kTwipsPerPixel));
}

inline double pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

// Rounds the edges, not the sizes, so that neighbours that touch in twips touch in pixels.
inline QRect twipsToPixels(const QRectF& twips)
{
    const int left = twipsToPixels(twips.left());
    const int top = twipsToPixels(twips.top());
    const int right = twipsToPixels(twips.left() + std::max(0.0, twips.width()));
    const int bottom = twipsToPixels(twips.top() + std::max(0.0, twips.height()));
    return QRect(left, top, right - left, bottom - top);
}

inline QSize twipsToPixels(double width, double height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

} // namespace ui
