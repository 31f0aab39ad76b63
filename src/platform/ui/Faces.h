#pragma once

#include <QString>

class QFont;
class QRect;
class QWidget;

// Windows face names and fixed places on this system. Layouts and dialogs name the faces of the
// system they were made on; one table says which installed family stands in for each, for the
// printed reports and for every window alike.
namespace ui {

// The family that stands in for a face name (Arial and "MS Sans Serif" → Liberation Sans,
// Tahoma → DejaVu Sans, Courier New → Liberation Mono, Times New Roman → Liberation Serif);
// any other name as it is.
QString resolvedFamily(const QString& face);

// The screen font that fixed places were measured in: the face at a size in pixels (the
// desktop's default font is wider and would cut captions at their fixed widths).
QFont placedFont(const QString& face, int pixelSize);

// Puts a control at its place in pixels within its parent; a line keeps at least one pixel
// across, so that a level or upright one shows.
void placeWidget(QWidget& widget, const QRect& place, bool line = false);

} // namespace ui
