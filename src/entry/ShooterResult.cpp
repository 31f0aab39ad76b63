/*
 * Computes what one shooter achieved in one exercise, weapon by weapon, and which distinctions
 * each result earns. ExerciseCount supplies the results, shooterWishes the wishes they are judged
 * with, and AwardLimitTable the judgement; the list is then put in the order of entry. A shooter
 * without a section or without results gives an empty list.
 */
#include "entry/ShooterResult.h"

#include "evaluation/AwardLimitTable.h"
#include "evaluation/ExerciseCount.h"
#include "evaluation/WeighedWeapons.h"

#include <algorithm>
#include <limits>

namespace entry {

std::optional<evaluation::AwardWishes> shooterWishes(db::Connection& conn, qint64 exercise, qint64 shooter)
{
    // Rows of one sheet can hold different wishes. The least by the ordering of StoredWishes
    // decides, whatever order the query returns the rows in.
    std::optional<evaluation::StoredWishes> least;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT beide, kranz, karte, aFigur FROM punkte WHERE uebungID = ? AND userID = ?"),
             {exercise, shooter})) {
        const evaluation::StoredWishes w{int(r.at(0).toInt()), int(r.at(1).toInt()), int(r.at(2).toInt()),
                                         int(r.at(3).toInt())};
        if (!least || w < *least)
            least = w;
    }
    if (!least)
        return std::nullopt;
    return least->wishes();
}

std::vector<ShooterResult> shooterResults(db::Connection& conn, qint64 exercise, qint64 shooter)
{
    std::vector<ShooterResult> out;
    // The inner join gives no row for a shooter whose section is missing, which ends the call with
    // an empty list.
    const std::optional<db::Row> who = conn.queryOne(
        QStringLiteral("SELECT schuetzen.alterskatid, schuetzen.typ FROM schuetzen INNER JOIN sektion"
                       " ON schuetzen.sektionID = sektion.sektionID WHERE schuetzen.UserID = ?"),
        {shooter});
    if (!who)
        return out;
    // The count is narrowed to this one shooter; the vector is handed over by address and has to
    // outlive the constructor call.
    const std::vector<int> one{int(shooter)};
    const evaluation::ExerciseCount count(conn, int(exercise), &one);
    const std::span<const evaluation::WeaponResult> results = count.resultsOf(int(shooter));
    if (results.empty())
        return out;
    // The limits are read only once there is a result to judge.
    const evaluation::AwardLimitTable table(conn, exercise);
    const evaluation::AwardWishes wishes = shooterWishes(conn, exercise, shooter).value_or(evaluation::AwardWishes{});
    const db::Value ageCategory = who->at(0);
    // With the id of his first row with the weapon: a weapon of zero rows only comes after every
    // weapon he entered rows with.
    std::vector<std::pair<qint64, ShooterResult>> found;
    for (const evaluation::WeaponResult& r : results) {
        // A result the ranking cannot weigh (its weapon gone or without a category) is none.
        const std::optional<db::Row> weapon = conn.queryOne(
            QStringLiteral("SELECT kategorieID, description FROM gewehr WHERE gewehrID = ? AND ")
                + evaluation::weighedWeapon(QStringLiteral("gewehrID")),
            {r.gewehrID});
        if (!weapon)
            continue;
        ShooterResult s;
        s.gewehrID = r.gewehrID;
        s.resultat = r.resultat;
        if (!weapon->at(0).isNull())
            s.kategorieID = int(weapon->at(0).toInt());
        s.description = weapon->at(1).toString();
        // An age category of null is passed on as "none" and not as category 0.
        const evaluation::AwardJudgement judged =
            table.judge(ageCategory.isNull() ? std::nullopt : std::optional(int(ageCategory.toInt())), s.kategorieID,
                        who->at(1).toString(), wishes, s.resultat);
        if (judged.limits)
            s.limits = *judged.limits;
        s.awards = judged.awards;
        s.specialCardCash = judged.specialCardCash;
        // A weapon without a first row gets the largest key, so it sorts behind the weapons with
        // rows.
        found.emplace_back(count.firstRow(r.userID, r.gewehrID).value_or(std::numeric_limits<qint64>::max()), s);
    }
    // The stable sort keeps weapons with equal keys, such as those without rows, in the order the
    // count gave them.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

} // namespace entry
