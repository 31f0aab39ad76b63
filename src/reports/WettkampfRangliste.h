#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/ReportFrame.h"

#include <QString>

namespace reports {

// The exercise factor as the column heads show it: 100 × faktorP in the standard conversion
// (1 -> "100", 0.9 -> "90", 1.25 -> "125", 1.1 -> "110").
QString factorPercent(const db::Value& faktorP);

// A result of a competition ranking wrapped by its marks: struck through when dropped, in italics
// when it counts for the section, both when both.
QString wrapResult(const QString& text, bool streich, bool sektionadd);

// The multi-column prize ranking (report type 1) of one evaluation of a competition, as rows of the
// competition report's page table: one column per exercise and factor, the ranking result and the
// prize, in one line per shooter or, with the profile's detail option, three. Sets the context's
// auswSektion, auswNullwert and sFormat from the profile. Nothing is written when the evaluation
// has no results. The competition id is not needed. Throws db::DbError.
// shooters: the report's shooter cells, when it has made them.
class CompetitionShooters;
void WriteWettkampfRangliste(db::Connection& conn, evaluation::AuswertungContext& ctx, qint64 subWettID,
                             qint64 wettkampfID, ReportFile& file, int auswID, int rangliste,
                             const CompetitionShooters* shooters = nullptr);

} // namespace reports
