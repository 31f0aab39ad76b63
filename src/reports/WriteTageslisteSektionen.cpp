/*
 * Marks the chosen day's rows, then has the section reports written with the day's text, order and
 * row filter.
 */
#include "reports/WriteTageslisteSektionen.h"

#include "evaluation/EvaluationState.h"
#include "reports/WriteSektionsberichte.h"

namespace reports {

bool WriteTageslisteSektionen(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                              const DayListChoice& choice)
{
    // The marks go first, because the reports are then limited to the day.
    markDay(conn, choice.day, currentAuswID, false);
    SectionDayParams params;
    params.dayText = choice.day.text;
    params.rankOrder = choice.rankOrder;
    params.rows = dayRows(choice.day, currentAuswID, QStringLiteral("ra"));
    return WriteSectionReports(conn, ctx, &params);
}

} // namespace reports
