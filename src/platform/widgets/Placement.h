#pragma once

class QRect;
class QWidget;

namespace ui {

// Puts a control at its place in pixels within its parent; a line keeps at least one pixel
// across, so that a level or upright one shows.
void placeWidget(QWidget& widget, const QRect& place, bool line = false);

} // namespace ui
