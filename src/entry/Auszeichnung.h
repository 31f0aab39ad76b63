#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>

namespace entry {

// The limits of one programme, category and age category; a limit may have no value.
struct AwardLimits {
    std::optional<double> kranz;
    std::optional<double> karte;
    std::optional<double> akarte;
};

// The award wishes of a stand sheet and its all-figures flag.
struct AwardWishes {
    bool beide = false; // special card
    bool kranz = false; // crown
    bool karte = false; // card
    bool aFigur = false;
};

struct Awards {
    bool kranz = false;
    bool karte = false;
    bool akarte = false;
    bool operator==(const Awards&) const = default;
};

// Which distinctions a total reaches: each only when wished; the limit reached at equality; all
// figures hit replaces the points limit of the crown and the card, not of the special card; a limit
// without a value never counts by points.
Awards decideAwards(double total, const AwardLimits& limits, const AwardWishes& wishes);

// What one award check found.
struct AwardCheck {
    bool hasResults = false;          // the shooter has result rows in the exercise
    double total = 0;                 // his points in it
    QString distance;                 // the digits of the exercise's description and "m"; "" when none
    bool limitsFound = false;
    Awards awards;
    bool ageCategoryMissing = false;
};

// Judges one shooter in one exercise and adds to the program-wide award values (EntryState.h):
// the counters of what he reached, his total and two blanks to gAuszeichnungResultat, and
// gAuszeichnungOK False when he has no age category (then, outside a batch, a message says so).
// It writes into no window: the award-card windows put `distance` into their distance box.
// His total is his result as the ranking counts it; where he shot with several weapons, the weapon
// of his earliest row decides, and the wishes are those of his earliest row.
AwardCheck CheckAuszeichnung(db::Connection& conn, qint64 exercise, qint64 shooter, bool batch);

// A stored number as the program shows it: a whole number without decimals, else with "." .
QString numberText(const db::Value& value);

} // namespace entry
