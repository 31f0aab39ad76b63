/*
 * Moves an exercise and its results to another programme by mapping each old passage to a new one.
 * The reading functions supply the material for a pairing: candidates offers the programmes, the
 * two passage lists give both sides, and highestResult feeds checkPair, which judges one pair.
 * convertExercise then tests the pairing as a whole inside its transaction and rewrites results,
 * ranking rules and the exercise together. It does not repeat checkPair, so the kind, shot count
 * and maximum of each pair are to be settled before the call.
 */
#include "services/ExerciseConversion.h"

#include "app/Converters.h"
#include "app/FigureTarget.h"
#include "services/ExerciseTools.h"
#include "services/OpenSheets.h"

#include <set>

namespace conversion {

namespace {

// Reads columns by name, so a query whose rows come here must select the names listed in
// kPassageColumns.
Passage passageFromRow(const db::Row& r)
{
    Passage p;
    p.subID = r.value(u"subID").toInt();
    p.description = NullToText(r.value(u"description"));
    p.res = r.value(u"res").toBool();
    p.schuesse = NullToText(r.value(u"schuesse"));
    // A result passage takes its limit from its own row, a detail passage from the joined wertung
    // row. If that value is empty, maximum stays unset, which checkPair reads as no limit.
    const db::Value max = p.res ? r.value(u"total") : r.value(u"wertung");
    if (!max.isNullOrEmpty())
        p.maximum = max.toDouble();
    return p;
}

// The left join keeps passages that have no scoring profile; an inner join would drop them from
// both lists. The callers append their own join or condition, hence the trailing space.
const QString kPassageColumns = QStringLiteral(
    "SELECT s.subID, s.description, s.res, s.schuesse, s.total, w.wertung FROM subprogramme s "
    "LEFT JOIN wertung w ON w.wertungID = s.wertungID ");

} // namespace

bool unlimitedProgramme(db::Connection& conn, qint64 uebungID)
{
    // Passages carry the type, not the programme, so the one with the lowest subID speaks for all
    // of them.
    const db::Value v = conn.scalar(QStringLiteral("SELECT s.unbegrenzt FROM uebungen u INNER JOIN subprogramme s "
                                                   "ON s.progID = u.progID WHERE u.uebungID = ? ORDER BY s.subID LIMIT 1"),
                                    {uebungID});
    return v.toBool();
}

std::vector<Passage> exercisePassages(db::Connection& conn, qint64 uebungID)
{
    std::vector<Passage> out;
    for (const db::Row& r : conn.query(kPassageColumns + QStringLiteral("INNER JOIN uebungen u ON u.progID = s.progID "
                                                                        "WHERE u.uebungID = ? ORDER BY s.description COLLATE VANTREL_SORT, s.subID"),
                                       {uebungID}))
        out.push_back(passageFromRow(r));
    return out;
}

std::vector<Programme> candidates(db::Connection& conn, qint64 uebungID)
{
    std::vector<Programme> out;
    const db::Value n = conn.scalar(
        QStringLiteral("SELECT count(*) FROM subprogramme s INNER JOIN uebungen u ON u.progID = s.progID WHERE u.uebungID = ?"),
        {uebungID});
    const bool unlimited = unlimitedProgramme(conn, uebungID);
    // The type filter applies before the count, so only passages of the wanted type are counted.
    // For an exercise with 3 passages of the limited type, a programme with 3 limited and 1
    // unlimited passage qualifies, and one with 2 limited and 1 unlimited does not.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT p.progID, p.description FROM programme p INNER JOIN subprogramme s ON s.progID = p.progID "
                            "WHERE (s.unbegrenzt <> 0) = ? GROUP BY p.progID HAVING count(s.subID) = ? "
                            "ORDER BY p.description COLLATE VANTREL_SORT, p.progID"),
             {unlimited ? 1 : 0, n}))
        out.push_back({r.at(0).toInt(), NullToText(r.at(1))});
    return out;
}

std::vector<Passage> programmePassages(db::Connection& conn, qint64 progID)
{
    std::vector<Passage> out;
    for (const db::Row& r : conn.query(
             kPassageColumns + QStringLiteral("WHERE s.progID = ? ORDER BY s.description COLLATE VANTREL_SORT, s.subID"), {progID}))
        out.push_back(passageFromRow(r));
    return out;
}

std::optional<double> highestResult(db::Connection& conn, qint64 uebungID, qint64 subID)
{
    const db::Value v = conn.scalar(QStringLiteral("SELECT max(punkte) FROM punkte WHERE uebungID = ? AND subID = ?"),
                                    {uebungID, subID});
    // max over no rows still yields one row holding Null, so Null here means no results and is
    // kept apart from a highest result of 0.
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

PairCheck checkPair(const Passage& old, const Passage& neu, std::optional<double> highestOld)
{
    // Shot counts are compared as text, so two passages without one match each other.
    if (old.schuesse != neu.schuesse || old.res != neu.res)
        return PairCheck::TypeOrShots;
    // With a maximum of 100, a highest result of 100 fits and 101 is refused. If either value is
    // missing there is nothing to compare.
    if (highestOld && neu.maximum && *highestOld > *neu.maximum)
        return PairCheck::AboveMaximum;
    return PairCheck::Fits;
}

PairingProblem pairingProblem(const std::vector<qint64>& oldSubIDs, const std::map<qint64, qint64>& pairs)
{
    std::set<qint64> targets;
    // A first pass over all old passages makes a gap outrank a double use: with 1 to 7, 2 to 7 and
    // 3 unpaired, the answer is Unassigned. An id of 0 or below counts as unpaired.
    for (qint64 old : oldSubIDs) {
        const auto it = pairs.find(old);
        if (it == pairs.end() || it->second <= 0)
            return PairingProblem::Unassigned;
    }
    // Every old passage has a pair by now, so at cannot throw. Entries in pairs for other passages
    // are ignored.
    for (qint64 old : oldSubIDs)
        if (!targets.insert(pairs.at(old)).second)
            return PairingProblem::TwoIntoOne;
    return PairingProblem::None;
}

// Every refusal returns before the first write, and the order of the checks decides which reason
// the caller gets when several apply.
Outcome convertExercise(db::Connection& conn, qint64 uebungID, qint64 newProgID, const std::map<qint64, qint64>& pairs,
                        const QString& ownStation)
{
    db::Transaction tx(conn);
    if (!conn.queryOne(QStringLiteral("SELECT 1 FROM uebungen WHERE uebungID = ?"), {uebungID})
        || !conn.queryOne(QStringLiteral("SELECT 1 FROM programme WHERE progID = ?"), {newProgID}))
        return Outcome::Gone;
    // A foreign exercise counts its shots into a passage of this one: on another programme that
    // passage would no longer be one of the exercise's.
    if (exercise::convertRefusal(conn, uebungID) == exercise::ConvertRefusal::ForeignTarget)
        return Outcome::ForeignTarget;
    // The old passages come from the database and not from the keys of pairs, so one added since
    // the pairing was made shows up as Unassigned.
    std::vector<qint64> olds;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT s.subID FROM subprogramme s INNER JOIN uebungen u "
                                                      "ON u.progID = s.progID WHERE u.uebungID = ?"),
                                       {uebungID}))
        olds.push_back(r.at(0).toInt());
    switch (pairingProblem(olds, pairs)) {
    case PairingProblem::Unassigned:
        return Outcome::Unassigned;
    case PairingProblem::TwoIntoOne:
        return Outcome::TwoIntoOne;
    case PairingProblem::None:
        break;
    }
    // The new passages must belong to the new programme.
    for (qint64 old : olds)
        if (!conn.queryOne(QStringLiteral("SELECT 1 FROM subprogramme WHERE subID = ? AND progID = ?"),
                           {pairs.at(old), newProgID}))
            return Outcome::Unassigned;
    if (opensheets::exerciseSheetOpen(conn, {uebungID}, ownStation))
        return Outcome::SheetOpen;
    // One statement: a swap of two passages cannot put both into one.
    QString cases;
    // The values must follow the placeholders in order. Pairs 1 to 7 and 2 to 8 give two WHEN
    // parts and the values 1, 7, 2, 8; each statement then appends the exercise id for its WHERE.
    db::Params params;
    for (qint64 old : olds) {
        cases += QStringLiteral(" WHEN ? THEN ?");
        params.emplace_back(old);
        params.emplace_back(pairs.at(old));
    }
    db::Params moveParams = params;
    moveParams.push_back(uebungID);
    // The ELSE branch keeps the subID of a row that names none of the old passages; without it the
    // CASE would give Null.
    conn.execute(QStringLiteral("UPDATE punkte SET subID = CASE subID") + cases
                     + QStringLiteral(" ELSE subID END WHERE uebungID = ?"),
                 moveParams);
    // A ranking rule's passage follows where the rule's exercise is this one; a rule of another
    // exercise of the old programme names a passage of that exercise and stays.
    for (int i = 1; i <= 4; ++i) {
        // Each priority has its own column pair, so i = 2 rewrites subID2 where parent2 is this
        // exercise. The copy keeps the shared values free of the id appended for one statement.
        db::Params p = params;
        p.push_back(uebungID);
        conn.execute(QStringLiteral("UPDATE rangprofil SET subID%1 = CASE subID%1").arg(i) + cases
                         + QStringLiteral(" ELSE subID%1 END WHERE parent%1 = ?").arg(i),
                     p);
    }
    // The old passages were found through this progID, so it may change only after they are read.
    // It also has to precede the recount, which is meant to judge the exercise on its new
    // programme.
    conn.execute(QStringLiteral("UPDATE uebungen SET progID = ? WHERE uebungID = ?"), {newProgID, uebungID});
    // A flag earned on the old programme's target does not hold on a programme without one.
    figures::recountFlags(conn, uebungID, true);
    tx.commit();
    return Outcome::Converted;
}

} // namespace conversion
