#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/ReportFrame.h"

namespace reports {

// The section ranking with payout (report type 3) of one evaluation of a competition, as rows of
// the competition report's page table: one block per exercise with the sections that compete and
// those hors concours, and with the profile's detail option the blocks again per section category
// or strength class. When the profile's first exercise row evaluates no section average the person
// is told and nothing is written. Sets the context's detail flag. Throws db::DbError.
void WriteWettkampfSektionsrangliste(db::Connection& conn, evaluation::AuswertungContext& ctx, qint64 subWettID,
                                     qint64 wettkampfID, ReportFile& file, int auswID);

} // namespace reports
