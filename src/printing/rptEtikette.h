#pragma once

#include "reportengine/Report.h"

#include <memory>

namespace printing {

// The address labels: one label per row of its data control, three across and then down; the
// text field Field1 prints the row's column `sPrint`.
std::unique_ptr<reportengine::Report> makeEtikette();

} // namespace printing
