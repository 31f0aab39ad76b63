#include "reports/WriteTageslisteSektionen.h"

#include "reports/WriteSektionsberichte.h"

namespace reports {

bool WriteTageslisteSektionen(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                              const DayListChoice& choice)
{
    markDayShooters(conn, choice.day);
    SectionDayParams params;
    params.dayText = choice.day.text;
    params.rankOrder = choice.rankOrder;
    return WriteSectionReports(conn, ctx, &params);
}

} // namespace reports
