#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"

namespace reports {

// The ranking list over several programmes (report type 1) of the run just made for
// currentAuswID: one column per exercise of the run, one block per ranked shooter (one row, or
// three with the detailed option), the totals, and the section-average block when an exercise of
// the profile counts for it. Written in the report frame and shown in the report pane.
// False when the run has no result rows: the person is told and the empty report is shown.
// Throws ReportError or db::DbError.
bool WriteRangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx);

// The simple multi-column list (report type 6): the same list with only the final result after
// the exercise columns, a result shown only where the shooter's section has a registration row
// for the exercise and the shooter an age category (each under its own column head; a shooter
// without one still shows his rank, name and result).
bool WriteRanglisteEinfach(db::Connection& conn, const evaluation::AuswertungContext& ctx);

} // namespace reports
