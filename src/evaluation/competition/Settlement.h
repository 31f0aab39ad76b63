#pragma once

#include "evaluation/RunHost.h"
#include "evaluation/competition/CompetitionState.h"
#include "evaluation/competition/Payout.h"
#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

// The money of a competition: stake lines, double money, the amount available, the payout and
// the rest of each evaluation, settled in an order that lets every passed-on rest be known.
namespace evaluation::competition {

// ---- pure parts

// The stake of one age category: its own amount, when the stake type has one, and its shooters.
struct AgeStake {
    qint64 alterID = 0;
    std::optional<qint64> amount; // cents
    qint64 count = 0;
};

// The stake lines of one evaluation. Without age amounts one line of `preis` for all
// participants; with them one line per age category (`ages`, in their order) and, when ranked
// shooters have no known age category, a line of their own at `preis`. The ammunition cost is
// shared by the counts, in cents that add up (largest remainder, ties to the earlier line).
std::vector<StakeEntry> stakeEntries(qint64 subWettID, qint64 preis, bool byAge, const std::vector<AgeStake>& ages,
                                     qint64 withoutAge, qint64 participants, qint64 kostenmun);
// amount ÷ 100 × percent, rounded once to cents as "0.00" rounds.
qint64 percentOf(qint64 cents, double percent);
// `parts` of `total` in proportion to `weights`, adding up exactly (largest remainder, ties to the
// earlier part).
std::vector<qint64> apportion(qint64 total, const std::vector<qint64>& weights);

// The money of one evaluation: its double money (the stake money less the ammunition), the amount
// available for prizes (the share of the double money, the sponsors, the rests passed on) and the
// rest after the payout: what was available and not paid, received rests included in either mode,
// so that money a minimum-share evaluation received and spent is never the organiser's subsidy.
struct MoneyInput {
    qint64 stakeMoney = 0; // the sum of its stake lines
    qint64 kostenmun = 0;
    bool anwendf = false;
    double proanw = 0;
    double prodoppel = 0;
    qint64 sponsor = 0;
    qint64 passed = 0; // positive rests of the evaluations that pass theirs to it
};
struct Money {
    qint64 doppelgeld = 0;
    qint64 available = 0;
};
Money moneyOf(const MoneyInput& in);
qint64 restOf(const MoneyInput& in, qint64 paid);

// The order of settlement: each evaluation after every one that passes its rest to it (links to
// evaluations outside the list are ignored); among those ready, wettlink descending, then subwettID.
// None for a circle of links.
struct LinkedEvaluation {
    qint64 subWettID = 0;
    qint64 wettlink = 0;
};
std::optional<std::vector<qint64>> settlingOrder(const std::vector<LinkedEvaluation>& evaluations);

// ---- on the database

// Pays the evaluation's prize table into the work tables (auszahlung), counts the point ranges
// (subpunktweise.anzahl, punktauszahlung) and returns the total paid in cents; none, after the
// mismatch line, when the table does not fit the report type.
std::optional<qint64> CreateAuszahlung(db::Connection& conn, Protocol& protocol, qint64 subWettID, int reportType,
                                       qint64 available, qint64 participants);
// The ammunition cost of the evaluation in cents: per exercise of its profile (once each), the
// trial shots and the shots of its passages, times the ammunition price, for every result above 0
// (of a group evaluation: every result above 0 that its groups count). Never below 0.
qint64 GetKostenMunition(db::Connection& conn, qint64 subWettID);

// What a settlement came to.
struct SettlementOutcome {
    bool settled = false;
    // Why nothing was settled: a missing stake type, prize table or profile, or a circle of links
    // ("" after a payout mismatch, whose line is in the protocol).
    QString error;
};
// Settles every evaluation of the competition in a savepoint of the caller's transaction and
// appends their stake lines to gDoppelgeldListe. Stops at the first payout mismatch; a stop or
// an error leaves nothing of the settlement, the list included.
SettlementOutcome CreateWettkampfAbrechnung(db::Connection& conn, Protocol& protocol, qint64 wettkampfID);

} // namespace evaluation::competition
