#pragma once

#include "evaluation/AuswertungContext.h"
#include "evaluation/RunHost.h"
#include "platform/db/Connection.h"

#include <vector>

namespace evaluation {

// The profile's first exercise row (lowest subID) with the options the section figures take.
struct LeadingExercise {
    int uebungID = 0;
    int mUebungID = 0;
    bool auswsektion = false;
    bool sk = false;
    bool effektiv = false;
    bool flagSport = false;
    bool sumFlag = false;
    bool divmin = false;
    bool auswSekundar = false;
};
// None when the profile has no exercise row.
std::optional<LeadingExercise> leadingExercise(db::Connection& conn, int auswID);

// A section that took part in the profile: its shooters have results in an exercise of the
// profile, or, when the first exercise row merges another exercise, in that exercise or the
// merged one. Each section once, by sektionID.
struct RankedSection {
    int sektionID = 0;
    bool ak = false;
};
std::vector<RankedSection> participatingSections(db::Connection& conn, int auswID, const LeadingExercise& lead);

// The one order of the section rankings, wherever they are listed, paid, reported or exported:
// the average as it is printed (three decimals), then the tie-break keys, each descending; the
// first key, a text of four-digit results best first, compares as text, so that 97, 93 rank
// before 96, 95, 94. Averages printed alike are equal here: an average of 120.2 worked out as
// 87 + 166 x 20 % is one of 120.19999999999999 in a double. Rows equal in all of them by section,
// then exercise. table names the ranking table (or its alias) in the statement.
QString sectionRankingOrder(const QString& table);

// Builds the section ranking table sektionsrangliste for the profile currentAuswID after its run
// (in the run's transaction): one row per section that took part and per exercise of the profile,
// with the figures CreateSektionsdurchschnitt computes for the section on the first exercise row;
// the other exercises' figures are zero. With countParticipants (the section ranking), when the
// first exercise row evaluates section averages by strength classes outside a field-shooting
// database, each section's count of result rows in the profile's exercises is first stored in
// sektion.durchschnitt. Leaves auswSektion at the last section (-1 when there was none).
void CreateSektionsrangliste(db::Connection& conn, AuswertungContext& ctx, Protocol& protocol, bool countParticipants);

} // namespace evaluation
