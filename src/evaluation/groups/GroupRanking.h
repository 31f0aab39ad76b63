#pragma once

#include "evaluation/AuswertungContext.h"
#include "evaluation/RunHost.h"
#include "evaluation/TieBreak.h"
#include "platform/db/Connection.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The group ranking over several programmes (report type 4): a group is its name, over the
// fields of every exercise of the profile. Each group gets its result per exercise row of the
// profile (gruppen_ausgewertet), its totals with dropped results, its four tie-break keys, its
// rank, and the groups without any result are removed (gruppenrang).
namespace evaluation {

// A group's result in one exercise row of the profile, in the profile's order.
struct GroupExerciseResult {
    double resultatber = 0;
    bool nokill = false; // never dropped, not counted towards the results to drop
};

struct GroupTotals {
    double total = 0;
    double subTotal = 0;
    double streichTotal = 0;
    double resultat = 0;
    std::vector<bool> dropped; // per result, in the order given
};

// The lowest `streich` results of the exercises without nokill are dropped (among equal ones the
// earlier exercise first); `pro` percent of the dropped total still counts and the sum is divided
// by the divisor. Unrounded. A divisor of 0 or below divides by 1 (the run has said so).
GroupTotals groupTotals(const std::vector<GroupExerciseResult>& results, int streich, int pro, int divisor);

// One slot of the profile's ranking rule as the group ranking reads it.
struct GroupRankSlot {
    QString criterion;
    int exercise = 0;  // parent: the exercise whose results the criterion reads (0 none)
    int passage = -1;  // subID: -1 for the whole exercise
    int structure = 0; // strukturgrp: the exercise whose field gives the members (0 none)
};
using GroupRankRule = std::array<GroupRankSlot, 4>;
// The profile's first rangprofil row; none without one.
std::optional<GroupRankRule> readGroupRankRule(db::Connection& conn, int auswID);

// The criteria whose key is a series of values, numbered after all groups are keyed.
bool isGroupSeriesCriterion(const QString& criterion);

// Fills gruppen_ausgewertet and gruppenrang for the profile from the run just made (its weighted
// results and counted shots), with the context's drop count, percentage and divisor. A few
// grouped statements for the whole profile; the caller holds the run's write transaction. What
// the run hands over is taken instead of reading it back.
void CreateGruppenrang(db::Connection& conn, int auswID, const AuswertungContext& ctx, const RunRows* run = nullptr);

// The field check of the group ranking over several programmes: one protocol line for each
// exercise of the profile that has more than one field (each exercise once, by its id). Returns
// the number of lines added.
int CheckGruppenFelder(db::Connection& conn, int auswID, Protocol& protocol);

} // namespace evaluation
