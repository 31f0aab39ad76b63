/*
 * Sets a control's geometry, raising a line's zero width or height to one pixel.
 */
#include "platform/widgets/Placement.h"

#include <QRect>
#include <QWidget>

namespace ui {

void placeWidget(QWidget& widget, const QRect& place, bool line)
{
    QRect r = place;
    if (line)
        r.setSize(r.size().expandedTo(QSize(1, 1)));
    widget.setGeometry(r);
}

} // namespace ui
