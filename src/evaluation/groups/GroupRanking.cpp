/*
 * Turns the members' weighted results into a ranking of groups for one evaluation profile. A group
 * is known by its name across the exercises: results are summed per exercise and name, the worst
 * sums are dropped, and the remainder gives the group's result, with up to four sort keys to
 * separate equal groups. CreateGruppenrang drives this and refills gruppen_ausgewertet first, then
 * gruppenrang. Its vectors are all indexed by the position of the name in one sorted list, so that
 * list must not change once it is read. The check at the end stands apart and only reports
 * exercises with several fields.
 */
#include "evaluation/groups/GroupRanking.h"
#include "evaluation/groups/GroupResults.h"

#include "evaluation/BulkInsert.h"
#include "evaluation/TextKey.h"
#include "evaluation/TieBreak.h"
#include "evaluation/Totals.h"
#include "platform/db/Functions.h"
#include "platform/ui/UiServices.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <unordered_map>
#include <numeric>

namespace evaluation {

// Results marked nokill count in full and use up no drop. With 70 (nokill), 80 and 90, streich 1,
// pro 50 and divisor 1, the 80 is dropped: total 240, streichTotal 80, subTotal 160, resultat 160
// + 40 = 200. `dropped` keeps the order of `results`, not the sorted one, so callers can index it
// by exercise row.
GroupTotals groupTotals(const std::vector<GroupExerciseResult>& results, int streich, int pro, int divisor)
{
    GroupTotals t;
    t.dropped.assign(results.size(), false);
    std::vector<size_t> order(results.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Worst first; among equal results the earlier exercise first.
    std::stable_sort(order.begin(), order.end(),
                     [&results](size_t a, size_t b) { return results[a].resultatber < results[b].resultatber; });
    // Counts the droppable results met so far. When streich exceeds their number, every droppable
    // result is dropped.
    int k = 0;
    for (size_t i : order) {
        const GroupExerciseResult& r = results[i];
        if (!r.nokill && k < streich) {
            t.dropped[i] = true;
            t.streichTotal += r.resultatber;
        }
        t.total += r.resultatber;
        if (!r.nokill)
            ++k;
    }
    // Both sums are rounded before they are subtracted, so subTotal agrees with the two totals
    // that are stored beside it.
    t.total = db::pointSum(t.total);
    t.streichTotal = db::pointSum(t.streichTotal);
    t.subTotal = db::pointSum(t.total - t.streichTotal);
    // pro is the percentage of the dropped results that is given back: 0 loses them, 100 makes the
    // result equal to the total before division. The rounding comes before the division, so the
    // quotient itself is not rounded. A divisor of 0 or less counts as 1.
    t.resultat = db::pointSum(t.subTotal + t.streichTotal / 100 * pro) / (divisor > 0 ? divisor : 1);
    return t;
}

// None when the profile has no row in rangprofil; the groups are then ranked on their result
// alone. Of several rows the one with the lowest rowid counts.
std::optional<GroupRankRule> readGroupRankRule(db::Connection& conn, int auswID)
{
    const auto row = conn.queryOne(
        QStringLiteral("SELECT typ1, parent1, subID1, strukturgrp1, typ2, parent2, subID2, strukturgrp2, typ3, parent3,"
                       " subID3, strukturgrp3, typ4, parent4, subID4, strukturgrp4 FROM rangprofil WHERE auswID = ?"
                       " ORDER BY rowid LIMIT 1"),
        {auswID});
    if (!row)
        return std::nullopt;
    GroupRankRule rule;
    for (int k = 0; k < 4; ++k) {
        // Each slot takes four neighbouring columns, so slot k starts at column 4 * k: for k = 2
        // that is column 8, typ3. The order of the SELECT list and this arithmetic must change
        // together.
        const auto at = [&row, k](int i) -> const db::Value& { return row->at(4 * k + i); };
        rule[size_t(k)].criterion = at(0).isNullOrEmpty() ? QString() : at(0).toString();
        rule[size_t(k)].exercise = at(1).isNullOrEmpty() ? 0 : int(at(1).toInt());
        // An empty passage becomes -1, unlike exercise and structure, which become 0, so that it
        // stays distinct from a stored 0.
        rule[size_t(k)].passage = at(2).isNullOrEmpty() ? -1 : int(at(2).toInt());
        rule[size_t(k)].structure = at(3).isNullOrEmpty() ? 0 : int(at(3).toInt());
    }
    return rule;
}

// True for the criteria whose text key is turned into a dense number before ranking. The text is
// compared whole, case and accents included, so a different spelling in rangprofil is simply not
// recognised as a series.
bool isGroupSeriesCriterion(const QString& criterion)
{
    return criterion == QStringLiteral("Meilleurs résultats individuels")
           || criterion == QStringLiteral("Meilleurs résultats individuels de Evaluation")
           || criterion == QStringLiteral("Meilleurs résultats de groupe")
           || criterion == QStringLiteral("Meilleurs coups de bas");
}

namespace {

// Decides which function supplies a slot's keys. "Meilleurs coups de bas" is also a series
// criterion, so its keys come from the low-shot function and are then numbered like the other
// series.
bool isLowShotCriterion(const QString& criterion)
{
    return criterion == QStringLiteral("Meilleur coup de bas") || criterion == QStringLiteral("Meilleurs coups de bas")
           || criterion == QStringLiteral("Meilleur coup de bas de tireur féminin")
           || criterion == QStringLiteral("Meilleur coup de bas de tireur masculin")
           || criterion == QStringLiteral("Somme de tous les meilleurs coups de bas");
}

// Criteria that read every group of the name, whatever the exercise.
bool readsAllFields(const QString& criterion)
{
    return criterion == QStringLiteral("Meilleurs résultats individuels de Evaluation")
           || criterion == QStringLiteral("Meilleurs résultats de groupe");
}

// Carries one parameter, the auswID, and is left open at its end: callers append further
// conditions or wrap it in IN (...).
const QString kProfileExercises = QStringLiteral("SELECT uebungID FROM subauswertung WHERE auswID = ?");

// Each group's result in each exercise of the profile: the sum of its members' weighted results
// there, by exercise and by name as the database compares names, at the precision points carry.
// Added up here when the sums are exact (the database's order of adding cannot matter then);
// otherwise summed by the database.
std::unordered_map<int, std::unordered_map<QString, double>>
groupSums(db::Connection& conn, int auswID, const std::vector<GroupMembership>& memberships, const RunRows* run)
{
    std::unordered_map<int, std::unordered_map<QString, double>> sums;
    // A set, so an exercise the profile names twice is still summed once here; its second row
    // takes the same sum later.
    std::unordered_set<qint64> profile;
    for (const db::Row& r : conn.query(kProfileExercises + QStringLiteral(" AND uebungID IS NOT NULL"), {auswID}))
        profile.insert(r.at(0).toInt());
    const auto key = [](qint64 uebungID, qint64 userID) { return std::make_pair(uebungID, userID); };
    struct PairHash {
        size_t operator()(const std::pair<qint64, qint64>& p) const
        {
            return std::hash<qint64>()(p.first * 1000003 + p.second);
        }
    };
    // Each member's values in an exercise added up, and their sizes.
    struct Weighted {
        // The signed sum is the result; size adds the absolute values, so that +5 and -5 count as
        // 10 and cannot hide large intermediate amounts.
        double sum = 0;
        double size = 0;
    };
    std::unordered_map<std::pair<qint64, qint64>, Weighted, PairHash> weighted;
    // Turned off by the first id or value that cannot be handled here; whatever was gathered is
    // then ignored and the query below answers for all groups.
    bool exact = true;
    eachWeightedResult(conn, run,
                       [&](const db::Statement::StoredColumn& exercise, const db::Statement::StoredColumn& user,
                           const db::Statement::StoredColumn& value, const db::Statement*) {
                           // An empty id equals nothing in a join, so such a row belongs to no
                           // member.
                           if (exercise.type == db::Statement::ColumnType::Null
                               || user.type == db::Statement::ColumnType::Null)
                               return true;
                           // An id stored as text or as a fraction is left to the database's own
                           // comparison rules.
                           if (exercise.type != db::Statement::ColumnType::Int
                               || user.type != db::Statement::ColumnType::Int) {
                               exact = false;
                               return false;
                           }
                           // Sum() in the query passes over NULL values too, so both ways agree.
                           if (!profile.count(exercise.whole) || value.type == db::Statement::ColumnType::Null)
                               return true;
                           const std::optional<double> v = exactSumPart(value);
                           if (!v) {
                               exact = false;
                               return false;
                           }
                           Weighted& w = weighted[key(exercise.whole, user.whole)];
                           w.sum += *v;
                           w.size += std::abs(*v);
                           return true;
                       });
    double total = 0;
    if (exact) {
        // The members of a group come one after the other: its sum is looked up again only when
        // the group changes.
        const QString* lastName = nullptr;
        int lastExercise = 0;
        // Points into the inner map. unordered_map keeps its elements in place when it grows, so
        // the pointer survives later insertions.
        double* sum = nullptr;
        for (const GroupMembership& m : memberships) {
            if (!m.uebungID || !profile.count(*m.uebungID))
                continue;
            // Looked up per membership: a shooter who belongs to two groups counts in full in
            // each, as the join below would count him.
            const auto found = weighted.find(key(*m.uebungID, m.userID));
            if (found == weighted.end())
                continue;
            if (!lastName || *m.uebungID != lastExercise || *lastName != m.gruppenname) {
                // try_emplace leaves an existing sum alone, so a name that returns later, or in
                // another case, continues its earlier sum instead of starting again at 0.
                sum = &sums[*m.uebungID].try_emplace(db::noCaseKey(m.gruppenname), 0.0).first->second;
                lastName = &m.gruppenname;
                lastExercise = *m.uebungID;
            }
            *sum += found->second.sum;
            // Runs over all groups and exercises. Being a bound on every single sum, it lets one
            // comparison cover them all.
            total += found->second.size;
        }
        if (total < kExactSumLimit) {
            for (auto& [exercise, groups] : sums)
                for (auto& [name, sum] : groups)
                    sum = db::pointSum(sum);
            return sums;
        }
        // Sums already added up here must not remain among those the database supplies.
        sums.clear();
    }
    db::Statement st = conn.prepare(
        QStringLiteral("SELECT f.uebungid, NAMETEXT(g.gruppenname), POINTSUM(Sum(ra.resultatber)) FROM feld f"
                       " INNER JOIN gruppen g ON g.feldid = f.feldID"
                       " INNER JOIN gruppendefinition gd ON gd.gruppenid = g.gruppenid"
                       " INNER JOIN resultat_auswertung ra ON ra.userID = gd.userid AND ra.uebungID = f.uebungid"
                       " WHERE f.uebungid IN (")
        + kProfileExercises + QStringLiteral(") GROUP BY f.uebungid, ") + groupNameSql(QStringLiteral("g.gruppenname")));
    st.bindAll({auswID});
    while (st.step())
        sums[int(st.column(0).toInt())][groupNameKey(st.column(1).toString())] = st.column(2).toDouble();
    return sums;
}

} // namespace

// Reads names, memberships and sums, writes the results per exercise, fetches the keys, then ranks
// and writes the groups.
void CreateGruppenrang(db::Connection& conn, int auswID, const AuswertungContext& ctx, const RunRows* run)
{
    // The profile's exercise rows in their order, and the group names of their fields: each name
    // once, as the user reads it (groupName), spelt as its first group, in the people's order of
    // names. A group without a name (none, or only white space) has nothing to be known by over the
    // exercises and is left out.
    struct Row {
        int uebungID;
        bool nokill;
    };
    // One entry per profile row, not per exercise: an exercise listed twice counts twice in the
    // total, and each of its rows can be dropped separately.
    std::vector<Row> exercises;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT uebungID, nokill FROM subauswertung WHERE auswID = ? ORDER BY subID"), {auswID}))
        exercises.push_back({int(r.at(0).toInt()), r.at(1).toBool()});
    std::vector<QString> names;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT NAMETEXT(g.gruppenname), Min(g.gruppenid) FROM gruppen g"
                            " INNER JOIN feld f ON f.feldID = g.feldid WHERE f.uebungid IN (")
                 + kProfileExercises
                 + QStringLiteral(") AND ") + hasGroupNameSql(QStringLiteral("g.gruppenname"))
                 + QStringLiteral(" GROUP BY ") + groupNameSql(QStringLiteral("g.gruppenname"))
                 + QStringLiteral(" ORDER BY NAMETEXT(g.gruppenname) COLLATE VANTREL_SORT, Min(g.gruppenid)"),
             {auswID}))
        names.push_back(r.at(0).toString());

    const std::vector<GroupMembership> memberships = readGroupMemberships(conn);
    const std::unordered_map<int, std::unordered_map<QString, double>> sums = groupSums(conn, auswID, memberships, run);
    std::vector<QString> nameKeys;
    nameKeys.reserve(names.size());
    for (const QString& n : names)
        nameKeys.push_back(db::noCaseKey(n));

    conn.clearWorkTables({"gruppen_ausgewertet", "gruppenrang"});

    // Drops and totals, name by name.
    std::vector<GroupTotals> totals;
    totals.reserve(names.size());
    {
        BulkInsert out(conn, QStringLiteral("gruppen_ausgewertet"),
                       {QStringLiteral("uebungID"), QStringLiteral("gruppenname"), QStringLiteral("resultatber"),
                        QStringLiteral("streich")});
        std::vector<std::vector<GroupExerciseResult>> results(names.size());
        for (size_t n = 0; n < names.size(); ++n) {
            for (const Row& e : exercises) {
                // A group without a result in this exercise gets 0 here, which counts as an
                // ordinary result and so is normally the first to be dropped.
                double sum = 0.0;
                if (const auto exercise = sums.find(e.uebungID); exercise != sums.end())
                    if (const auto it = exercise->second.find(nameKeys[n]); it != exercise->second.end())
                        sum = it->second;
                results[n].push_back({sum, e.nokill});
            }
            totals.push_back(groupTotals(results[n], ctx.auswStreich, ctx.auswPro, ctx.auswDivisorWert));
        }
        // Written exercise row by exercise row, as the results per exercise are read back.
        for (size_t x = 0; x < exercises.size(); ++x)
            for (size_t n = 0; n < names.size(); ++n)
                out.add({exercises[x].uebungID, names[n], results[n][x].resultatber,
                         totals[n].dropped[x] ? db::Value(true) : db::Value(false)});
        // Finished before the key functions are called on the same connection, so a read of this
        // table finds the current rows.
        out.finish();
    }

    // The four keys of every name, one batch per slot, over the memberships read once.
    const std::optional<GroupRankRule> rule = readGroupRankRule(conn, auswID);

    std::vector<std::array<GroupKey, 4>> keys(names.size());
    std::vector<std::array<double, 4>> numbers(names.size(), {0, 0, 0, 0});
    if (rule) {
        for (int k = 0; k < 4; ++k) {
            const GroupRankSlot& s = (*rule)[size_t(k)];
            // An unused slot leaves 0 for every group and so separates none of them.
            if (s.criterion.isEmpty())
                continue;
            // The low-shot test comes first. Criteria over all fields get -1 for exercise, passage
            // and structure, whatever the rule has stored there.
            const std::vector<GroupKey> slotKeys =
                isLowShotCriterion(s.criterion)
                    ? GetGruppenTiefschussKeys(conn, names, s.exercise, s.criterion, s.structure, &memberships, run)
                : readsAllFields(s.criterion)
                    ? GetGruppenSortKeys(conn, names, -1, -1, s.criterion, -1, &memberships, run)
                    : GetGruppenSortKeys(conn, names, s.exercise, s.passage, s.criterion, s.structure, &memberships,
                                         run);
            for (size_t n = 0; n < names.size(); ++n) {
                keys[n][size_t(k)] = slotKeys[n];
                // A text key has no number of its own; only the series step below gives it one.
                numbers[n][size_t(k)] = slotKeys[n].isText ? 0 : slotKeys[n].number;
            }
            // A series is replaced by its dense number among all groups.
            if (isGroupSeriesCriterion(s.criterion)) {
                // Pointers into `keys`, which has its full size from the start and so does not
                // move.
                std::vector<const TextKey*> series;
                for (size_t n = 0; n < names.size(); ++n)
                    series.push_back(&keys[n][size_t(k)].text);
                const std::vector<int> dense = denseNumbers(series);
                for (size_t n = 0; n < names.size(); ++n)
                    numbers[n][size_t(k)] = dense[n];
            }
        }
    }

    // Ranks by result and keys; equal groups in the people's order of their names.
    std::vector<RankRow> rankRows;
    for (size_t n = 0; n < names.size(); ++n) {
        RankRow r;
        r.resultat = totals[n].resultat;
        if (rule)
            for (int k = 0; k < 4; ++k)
                r.sort[k] = numbers[n][size_t(k)];
        // Carries the position in `names` instead of a shooter's id, which gives equal groups the
        // order of their names.
        r.userID = int(n);
        rankRows.push_back(r);
    }
    const std::vector<int> ranks = assignRanks(rankRows);

    // Groups without any result are ranked, then left out; the other ranks stay.
    BulkInsert out(conn, QStringLiteral("gruppenrang"),
                   {QStringLiteral("gruppenname"), QStringLiteral("total"), QStringLiteral("subTotal"),
                    QStringLiteral("streichTotal"), QStringLiteral("resultat"), QStringLiteral("rang"),
                    QStringLiteral("sort2"), QStringLiteral("sort3"), QStringLiteral("sort4"), QStringLiteral("sort5"),
                    QStringLiteral("stringsort2"), QStringLiteral("stringsort3"), QStringLiteral("stringsort4"),
                    QStringLiteral("stringsort5")});
    for (size_t n = 0; n < names.size(); ++n) {
        const GroupTotals& t = totals[n];
        // Tests the sum, so a group whose results are all 0 is left out as well.
        if (t.total == 0)
            continue;
        // Slots 0 to 3 go to sort2 to sort5 and stringsort2 to stringsort5. Without a rule these
        // values stay as default-constructed.
        db::Value sort[4];
        db::Value text[4];
        if (rule)
            for (int k = 0; k < 4; ++k) {
                const GroupKey& key = keys[n][size_t(k)];
                sort[k] = numbers[n][size_t(k)];
                text[k] = key.isText ? key.text.text() : QString();
            }
        out.add({names[n], t.total, t.subTotal, t.streichTotal, t.resultat, ranks[n], sort[0], sort[1], sort[2], sort[3],
                 text[0], text[1], text[2], text[3]});
    }
    out.finish();
}

// Fields of one exercise are not kept apart in the ranking: groups of the same name in two of them
// are added into one sum. An exercise gives one line however many fields it has and however often
// the profile names it. Returns the number of lines added.
int CheckGruppenFelder(db::Connection& conn, int auswID, Protocol& protocol)
{
    int added = 0;
    // The rows are all read before the loop starts, so events handled by runEvents do not meet a
    // half-read query.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT u.description FROM uebungen u INNER JOIN feld f ON f.uebungid = u.uebungID"
                            " WHERE u.uebungID IN (")
                 + kProfileExercises
                 + QStringLiteral(") GROUP BY u.uebungID HAVING Count(DISTINCT f.feldID) > 1 ORDER BY u.uebungID"),
             {auswID})) {
        protocol.addProtocolLine(QStringLiteral("Programme de tir ") + r.at(0).toString()
                                 + QStringLiteral(": a plus d'un champ!"));
        ++added;
        ui::runEvents();
    }
    return added;
}

} // namespace evaluation
