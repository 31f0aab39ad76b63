#pragma once

#include "evaluation/AuswertungContext.h"
#include "evaluation/TieBreak.h"
#include "platform/db/Connection.h"

namespace reports {

// The widths of the multi-column group ranking for n exercises of the profile: the detailed
// tables, the colspan of the summary's title cell and that of its rules.
struct GroupColumnWidths {
    int table;
    int titleColspan;
    int ruleColspan;
};
GroupColumnWidths groupColumnWidths(int exercises);

// The group ranking over several programmes (report type 4) of the run just made for
// currentAuswID, from gruppenrang and gruppen_ausgewertet: one column per exercise with the
// group's result there (dropped ones struck through) and its members (detailed layout) or its
// sections (summary layout). Written in the report frame and shown in the report pane.
// The run's results are taken from the run when it hands them over. Throws ReportError or
// db::DbError.
void WriteMultiGruppenrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                                const evaluation::RunRows* run = nullptr);

// CreateGruppenrangliste: the group ranking over several programmes computed and written, with
// what the run just made hands over.
void CreateGruppenrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                            const evaluation::RunRows* run = nullptr);

} // namespace reports
