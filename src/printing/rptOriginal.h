#pragma once

#include "printing/StandblattRun.h"
#include "reportengine/Report.h"

#include <memory>

namespace printing {

// The pre-printed TEC / PO sheets for 25 m, 50 m and 300 m (sheet types 2, 3, 4): only the
// shooter's values are printed, into the boxes of the form.
std::unique_ptr<reportengine::Report> makeOriginal(int sheetType);

// Prints the TEC sheets of a job: a single run on the printer stored for the distance (else the
// default printer), a batch in bands of 12000 twips on the printer chosen in the printer dialog.
// The report of a job with its rows, margins, printer and events, ready to print.
std::unique_ptr<reportengine::Report> prepareTecSheet(StandblattJob& job);
bool printTecSheet(StandblattJob& job);

} // namespace printing
