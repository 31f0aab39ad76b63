#pragma once

#include "evaluation/TextKey.h"
#include "evaluation/TieBreak.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace evaluation {

// One of the 2nd to 5th ranking priorities of a profile's ranking rule.
struct RankingPriority {
    QString criterion;            // typ1 … typ4 ("" when empty)
    std::optional<int> exercise;  // parent1 … parent4
    std::optional<int> passage;   // subID1 … subID4; none = the whole exercise
};

// The ranking rule of a profile: its first rangprofil row.
struct RankingRule {
    RankingPriority priorities[4];
};
std::optional<RankingRule> readRankingRule(db::Connection& conn, int auswID);

// The fourteen criterion texts that give a key, in the order they are compared.
QStringList rankingPriorityTexts();

// The criteria whose key is a text (a series of values), numbered after the shooter loop.
bool isTextCriterion(const QString& criterion);

// What the ranking priorities read of a shooter.
struct PriorityShooter {
    int userID = 0;
    QDate geb; // invalid when there is none
    bool jung = false;
    bool mann = false;
    bool frau = false;
    std::optional<qint64> sortabsolut; // the age category's sort value
};

// A shooter without a birth date ranks after every shooter with one under the age criteria
// (and last within his category under "Catégorie d'âge"): his key is this much below the rest.
constexpr int kNoBirthDateKey = -999999;

// The birth date as days since 30 December 1899; none without a date.
std::optional<int> birthDayNumber(const QDate& geb);

// The key of "Catégorie d'âge": the category's sort value minus the birth-day number when the
// category sorts descending (third digit "1"), else plus it. A category without a sort value
// counts as 0, below every category with one.
double categoryKey(const std::optional<qint64>& sortabsolut, const QDate& geb);

// One priority's key for a shooter: a number for sort2 … sort5, a text key for stringsort2 …,
// or neither when the criterion is none of the fourteen (nothing is written then).
struct PriorityKey {
    std::optional<double> number;
    std::optional<TextKey> text;
};
PriorityKey priorityKey(const RankingPriority& priority, const PriorityShooter& shooter, TieBreakValues& values);

} // namespace evaluation
