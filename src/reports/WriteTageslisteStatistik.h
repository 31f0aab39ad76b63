#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/WriteStatistik.h"
#include "reports/WriteTagesliste.h"

namespace reports {

// The texts of the day-list statistics, where they differ from the statistics report's.
StatisticsTexts dayStatisticsTexts();

// The day statistics over all sections, after an evaluation of currentAuswID with statistics:
// marks the day per exercise on rangierung and resultat_auswertung ("(Tous)": every row), then
// writes one page with the crown and card quotas per exercise, weapon category, weapon and
// distinction level, and the participation, weapons, cartridges and groups, every count over the
// marked rows. Refused, without marking or file: no work rows ("Keine Resultate vorhanden!"), a
// profile without exercises ("Pas de programme attaché!"). The marks stay. Throws ReportError or
// db::DbError.
bool WriteTageslisteStatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                              const DayListChoice& choice);

// The day statistics per section: the same marking, then one page per section with marked
// shooters ("…Stat<n>.html"), every count but the groups' limited to the section's marked rows,
// with the per-section statistics' texts. Refused, without marking or file: no work rows ("Pas de
// résultats existant!"), a profile without exercises ("Pas de programme attaché!"). No section:
// no page and a blank pane (false). Throws ReportError or db::DbError.
bool WriteTageslisteSektionsstatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                                      const DayListChoice& choice);

} // namespace reports
