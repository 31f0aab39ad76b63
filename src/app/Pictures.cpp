/*
 * Paints the pictures with QPainter at the moment they are asked for. canvas supplies a
 * transparent pixmap, the callers work on it in logical pixels, and drawTarget puts the same
 * ringed target into all three at a different place and size.
 */
#include "app/Pictures.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

namespace pictures {

namespace {

QPixmap canvas(const QSize& size)
{
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // At a ratio of 2 a 100 by 100 picture holds 200 by 200 pixels, while painting still counts to
    // 100.
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

// Rings from the outside in: white rings with black lines, then the black centre with white lines.
void drawTarget(QPainter& p, const QPointF& centre, qreal radius)
{
    const int rings = 5;
    for (int i = 0; i < rings; ++i) {
        // Radius 50 gives 50, 40, 30, 20 and 10. The larger disc must come first, as the next one
        // covers its middle.
        const qreal r = radius * (rings - i) / rings;
        const bool black = i >= 2;
        p.setBrush(black ? QColor(20, 20, 20) : QColor(250, 250, 250));
        p.setPen(QPen(black ? QColor(235, 235, 235) : QColor(20, 20, 20), std::max<qreal>(1.0, radius / 40)));
        p.drawEllipse(centre, r, r);
    }
    p.setBrush(QColor(200, 30, 30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, radius / 12, radius / 12);
}

} // namespace

QPixmap logo(int side)
{
    QPixmap pm = canvas(QSize(side, side));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawTarget(p, QPointF(side / 2.0, side / 2.0), side / 2.0 - 1);
    return pm;
}

QPixmap header(const QSize& size)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = size.height() * 0.8;
    drawTarget(p, QPointF(side / 2 + 4, size.height() / 2.0), side / 2);
    QFont f(QStringLiteral("Verdana"));
    f.setBold(true);
    f.setPixelSize(std::max(10, int(size.height() * 0.38)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(side + 10, 0, size.width() - side - 10, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Vantrel"));
    return pm;
}

QPixmap banner(const QSize& size)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(128, 128, 128));
    g.setColorAt(1, QColor(255, 255, 255));
    p.fillRect(QRect(QPoint(0, 0), size), g);
    // Set after the gradient, which stays opaque; the target alone is faint. Its radius of 0.9
    // times the height lets the rings run past the top and bottom edges.
    p.setOpacity(0.35);
    const qreal r = size.height() * 0.9;
    drawTarget(p, QPointF(size.width() * 0.2, size.height() / 2.0), r);
    return pm;
}

} // namespace pictures
