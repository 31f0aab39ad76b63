#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/WriteStatistik.h"

namespace reports {

// The texts of the per-section statistics, where they differ from the statistics report's.
StatisticsTexts sectionStatisticsTexts();

// The per-section statistics of a grouped evaluation with statistics, after its run for
// currentAuswID: one file per section with results ("…Stat<n>.html"), each with the statistics
// report's blocks narrowed to the section's shooters: the distinction quotas for crowns, cards
// and, outside field shooting, special cards, then the participation by age category, the
// section's own row, the weapons, the cartridges and, for the group types, the groups. The rows
// are read once for all files. False, without a file, when the run has no result rows (the person
// is told) or no section has results (the pane is blank). Throws ReportError or db::DbError.
bool WriteSektionsstatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx);

} // namespace reports
