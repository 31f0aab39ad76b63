#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"

namespace reports {

// The federation report (report type 5) of the run just made for currentAuswID, after the section
// ranking table has been built: the federation's name, the title with the shooting year, the
// canton and the profile's first exercise (and its merged exercise), the participation counts,
// the best section of each strength class or section category, the best individual results of
// the exercise and of the merged exercise, and the remark (canton and remark from frmSSV).
// Throws ReportError or db::DbError.
bool WriteRapportFST(db::Connection& conn, const evaluation::AuswertungContext& ctx);

} // namespace reports
