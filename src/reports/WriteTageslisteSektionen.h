#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/WriteTagesliste.h"

namespace reports {

// The day list by section, after an evaluation of currentAuswID: marks the shooters with results
// of the chosen day (dayRows; "(Tous)": every ranked shooter), then writes one file per section
// with marked shooters: for every exercise in which the section has evaluated results, the table
// of its results of the day and, where the exercise asks for it, the section average computed for
// the section (over all its results, whatever the day). No section: no file and a blank pane
// (false). The marks stay in rangierung.zufall. Throws ReportError or db::DbError.
bool WriteTageslisteSektionen(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                              const DayListChoice& choice);

} // namespace reports
