#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"

namespace reports {

// The group ranking by field (report type 0) of the run just made for currentAuswID: first the
// group results and keys of the profile's groups, then one block per field (all fields of the
// profile's exercises by name, or the one field its first exercise row names) with the groups in
// rank order and, in the detailed layout, their members' results. Written in the report frame
// and shown in the report pane. Throws ReportError or db::DbError.
void WriteGruppenrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx);

} // namespace reports
