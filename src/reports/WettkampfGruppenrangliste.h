#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/ReportFrame.h"

namespace reports {

// The group prize ranking (report type 0) of one evaluation of a competition, as rows of the
// competition report's page table: every group by rank with its result, the sections of its
// members and its prize, and with the profile's detail option its members by result. Sets the
// context's sFormat. The row limit and the competition id are not needed: every group is listed.
// Throws db::DbError.
void WriteWettkampfGruppenrangliste(db::Connection& conn, evaluation::AuswertungContext& ctx, qint64 subWettID,
                                    qint64 wettkampfID, ReportFile& file, int auswID, int rangliste);

} // namespace reports
