#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/DaySelection.h"

namespace reports {

// The day list's choices in the day-list window: the day and "Tri grade".
struct DayListChoice {
    DayEntry day;
    bool rankOrder = true;
};

// The day list by ranking, after an evaluation of currentAuswID: the single-programme list of the
// profile's first exercise limited to its results of the chosen day (dayRows; "(Tous)": every
// ranked shooter), with the section-average
// block where the exercise asks for it. The marks stay in rangierung.zufall. Written in the
// report frame and shown in the report pane. Throws ReportError or db::DbError.
void WriteTagesliste(db::Connection& conn, const evaluation::AuswertungContext& ctx, const DayListChoice& choice);

} // namespace reports
