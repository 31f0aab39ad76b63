#include "reports/WriteTagesliste.h"

#include "reports/WriteEinzelrangliste.h"

namespace reports {

void WriteTagesliste(db::Connection& conn, const evaluation::AuswertungContext& ctx, const DayListChoice& choice)
{
    DayListParams params;
    params.dayText = choice.day.text;
    params.rankOrder = choice.rankOrder;
    params.markDay = [&conn, &choice](qint64 uebungID, qint64 mUebungID) {
        markDayShootersOfExercises(conn, choice.day, {uebungID, mUebungID});
    };
    WriteSingleProgrammeList(conn, ctx, &params);
}

} // namespace reports
