#pragma once

#include "evaluation/Weighting.h"
#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

namespace entry {

// A shooter's result in one exercise with one of his weapons, as the ranking counts and judges it:
// what a stand sheet's outputs (award check and cards, receipt at the range, control list) judge,
// pay or print.
struct ShooterResult {
    int gewehrID = 0;
    double resultat = 0;
    std::optional<int> kategorieID; // the weapon's category
    QString description;            // the weapon's
    // The limits row the ranking takes for it (none: it earns no distinction), what it earns there
    // with the shooter's wishes in the exercise, and whether a table "sans carte spéciale" pays it
    // (AwardLimitTable::judge).
    std::optional<evaluation::AwardLimits> limits;
    evaluation::AwardFlags awards;
    bool specialCardCash = false;
};

// Each of his results in the exercise with a weapon that exists, in the order he entered them (by
// his first row with each weapon); none when he has no rows there or no section.
std::vector<ShooterResult> shooterResults(db::Connection& conn, qint64 exercise, qint64 shooter);

// The wishes his rows in the exercise are judged with (none without rows).
std::optional<evaluation::AwardWishes> shooterWishes(db::Connection& conn, qint64 exercise, qint64 shooter);

} // namespace entry
