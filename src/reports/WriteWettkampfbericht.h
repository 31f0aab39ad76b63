#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/ReportFrame.h"

#include <QString>
#include <map>
#include <vector>

// The competition report: one file for the whole competition with its festival statistics, the
// cash summary and the ranking of each of its evaluations in their order.
namespace reports {

class CompetitionShooters;

// The award figures of one kind of distinction: the awards of the shooters below the threshold
// (simple) and of those at or above it (triple). Counts of awards, not of shooters.
struct AwardFigure {
    qint64 simple = 0;
    qint64 triple = 0;
};
AwardFigure awardFigure(const std::vector<qint64>& perShooter, qint64 threshold);
// 100 × part ÷ whole as "0.00" (a half rounded up); "0.00" when whole is 0.
QString shareText(qint64 part, qint64 whole);

// The report of the competition, written into Reports, listed and shown. Throws ReportError.
void WriteWettkampfbericht(db::Connection& conn, evaluation::AuswertungContext& ctx, qint64 wettkampfID);

// The writers of its blocks, each appending whole rows of the page table.
// Cash summary with the usage factor.
void WriteWettkampfAbrechnung(db::Connection& conn, ReportFile& file, qint64 subWettID, qint64 wettkampfID);
// Cash summary with the minimum payment and the point payouts.
void WriteWettkampfAbrechnungPunkte(db::Connection& conn, ReportFile& file, qint64 subWettID, qint64 wettkampfID);
// The individual prize ranking of one exercise; limit: the most shooters listed (none: no limit).
struct PrizeTableKinds {
    bool punktweise = false;
    bool katweise = false;
    bool akatid = false;
    bool akarte = false;
};
// shooters: the report's shooter cells, when it has made them (the rows are then joined in memory).
void WriteWettkampfEinzelrangliste(db::Connection& conn, ReportFile& file, qint64 subWettID, int auswID,
                                   std::optional<qint64> limit, const PrizeTableKinds& kinds,
                                   const CompetitionShooters* shooters = nullptr);

} // namespace reports
