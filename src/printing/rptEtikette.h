#pragma once

#include "reportengine/Report.h"

#include <memory>

namespace printing {

// The address labels: one label per row of its data control, three across and then down; the
// text field Field1 prints the row's column `sPrint`.
std::unique_ptr<reportengine::Report> makeEtikette();

// A label's text keeps every line on its label, whatever the font and the names: a line too long
// prints smaller, down to 6 pt, and is cut with "..." where even that is too long; many lines print
// smaller together. It never runs onto a second line that would push the lines below off the label.
void fitToLabel(reportengine::Control& text);

} // namespace printing
