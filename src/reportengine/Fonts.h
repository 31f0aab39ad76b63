#pragma once

#include "reportengine/Report.h"

#include <QFont>

namespace reportengine {

// A control's font with the report's "Normal" filling what the control leaves open. Its size is
// set in pixels of one twip (a point is 20), so text measures the same on every device.
QFont qtFont(const Font& font, const Font& normal);

} // namespace reportengine
