#pragma once

#include "reportengine/Report.h"

#include <QFont>
#include <QFontMetricsF>

namespace reportengine {

// What a control prints in: a control that names no face takes the report's style "Normal" with
// its face, its bold and its italic (beside the control's own), and its size where the control
// gives none.
Font resolvedFont(const Font& font, const Font& normal);

// A control's font with the report's "Normal" filling what the control leaves open. Its size is
// set in pixels of one twip (a point is 20), so text measures the same on every device.
QFont qtFont(const Font& font, const Font& normal);

// A line cut with "..." so that it ends within the width in the font these metrics measure; the
// line itself where it fits.
QString cutToWidth(const QString& line, const QFontMetricsF& metrics, double width);

} // namespace reportengine
