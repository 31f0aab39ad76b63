#pragma once

#include "evaluation/AuswertungContext.h"
#include "evaluation/RunHost.h"
#include "platform/db/Connection.h"

namespace reports {

// The reports of a grouped competition evaluation: one file per section with results and an
// existing category, named by its running number and its name, with a block per exercise and
// evaluation listing the section's shooters in rank order with distinctions, group and prize, and
// where the exercise evaluates the section average, the average computed for the section in that
// evaluation. Runs in the caller's transaction; the average's lines go to the protocol. The last
// file is shown; without any the pane is blank. False when no file was written. Throws
// ReportError or db::DbError.
bool WriteWettkampfSektionsberichte(db::Connection& conn, evaluation::AuswertungContext& ctx,
                                    evaluation::Protocol& protocol, qint64 wettkampfID);

} // namespace reports
