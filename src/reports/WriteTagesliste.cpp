/*
 * Turns the chosen day into parameters for the single-programme list, which writes the report.
 */
#include "reports/WriteTagesliste.h"

#include "evaluation/EvaluationState.h"
#include "reports/WriteEinzelrangliste.h"

namespace reports {

void WriteTagesliste(db::Connection& conn, const evaluation::AuswertungContext& ctx, const DayListChoice& choice)
{
    DayListParams params;
    params.dayText = choice.day.text;
    params.rankOrder = choice.rankOrder;
    // The lambda holds references to conn and choice, so it must not outlive this call.
    params.markDay = [&conn, &choice] { markDay(conn, choice.day, currentAuswID, false); };
    params.rows = dayRows(choice.day, currentAuswID, QStringLiteral("ra"));
    WriteSingleProgrammeList(conn, ctx, &params);
}

} // namespace reports
