#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"

namespace reports {

// The widths of the list with programme columns, from its passage heads n and summary groups g:
// the list 50n + 50g + 470, the inner exercise table 50n + 150, the rule's span n + g + 9 and the
// inner table's span n + 3.
struct SummenLayout {
    int width = 0;
    int innerWidth = 0;
    int ruleSpan = 0;
    int innerSpan = 0;
};
SummenLayout summenLayout(int passages, int groups);

// The ranking list with programme columns (report type 8) of the run just made for
// currentAuswID: per ranked shooter a small table with one line per exercise result (exercise,
// distinctions, points per passage each under its own head, the result in brackets when it is
// struck), then one column per summary group of the profile (subauswertung.namesumme) with the sum
// of his counted results there, or their average with the total option, and the result.
// Throws ReportError or db::DbError.
bool WriteRanglisteSummen(db::Connection& conn, const evaluation::AuswertungContext& ctx);

} // namespace reports
