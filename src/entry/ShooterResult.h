#pragma once

#include "evaluation/ExerciseCount.h"
#include "platform/db/Connection.h"

#include <QString>
#include <optional>

namespace entry {

// A shooter's result in one exercise as the ranking counts it, with one of his weapons: what a
// stand sheet's outputs (award check, receipt at the range, control list) judge, pay or print.
struct ShooterResult {
    int gewehrID = 0;
    double resultat = 0;
    std::optional<int> kategorieID; // the weapon's category
    QString description;            // the weapon's
};

// Which weapon's result stands for the exercise where the shooter has several.
enum class ResultChoice {
    EarliestRow,  // the weapon of his earliest row
    LowestWeapon, // the lowest weapon id
};

// Among his results with weapons that exist; none when he has no such result (no rows there).
std::optional<ShooterResult> shooterResult(db::Connection& conn, qint64 exercise, qint64 shooter, ResultChoice choice);

} // namespace entry
