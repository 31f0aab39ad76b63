#pragma once

#include <QString>

namespace printing {

// Program-wide state of printing: the event title of the current stand-sheet run, and how the
// single-shooter dialog was opened (true from the shooter menu, false from the multiple-entry
// window).
extern QString gStandblattTitel;
extern bool gStandblattAusMenue;
void resetPrintingState();

} // namespace printing
