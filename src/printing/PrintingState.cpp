/*
 * Holds the printing globals and sets them back to empty and false.
 */
#include "printing/PrintingState.h"

namespace printing {

QString gStandblattTitel;
bool gStandblattAusMenue = false;

void resetPrintingState()
{
    gStandblattTitel.clear();
    gStandblattAusMenue = false;
}

} // namespace printing
