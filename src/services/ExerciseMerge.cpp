/*
 * Moves one exercise's results, registrations, fields and groups into another and then deletes the
 * source. mergeExercises does it in one transaction with two halves: checks that can return before
 * anything is written, then the writes, ending with deleteExercise on the source. planFields
 * touches no database: it works on what exerciseFields reads and returns either the moves and
 * names to write or the first group whose name clashes. mergeRenaming drives this as a loop,
 * taking one new name per clash and starting the merge again, so no plan is kept between rounds.
 */
#include "services/ExerciseMerge.h"

#include "app/Converters.h"
#include "app/FigureTarget.h"
#include "evaluation/groups/GroupResults.h"
#include "services/ExerciseService.h"
#include "services/OpenSheets.h"

#include <set>

namespace exmerge {

namespace {

// A group's name as it is compared: as the user reads it, letter case aside.
QString folded(const QString& name)
{
    // planFields and CheckGruppenname both compare through this key, so a name the one accepts is
    // not judged differently by the other. An empty key stands for "no name", and callers must
    // test for it before comparing.
    return evaluation::groupName(name).toCaseFolded();
}

// The passage row of a passage; none when the grid has none.
const PassageRow* rowOf(const Request& r, qint64 subID)
{
    for (const PassageRow& p : r.rows)
        if (p.subID == subID)
            return &p;
    return nullptr;
}

// The problem lines that refuse the merge under the heading "Réunion impossible!".
QStringList problemLines(db::Connection& conn, const Request& r)
{
    // Gathers every problem instead of stopping at the first, so that one refusal lists them all;
    // an empty list lets the merge go on.
    QStringList lines;
    // With overwrite the target's rows of these shooters go, so none counts as present twice.
    if (!r.overwrite)
        for (const db::Row& s : conn.query(
                 QStringLiteral("SELECT s.namen, s.vorname FROM schuetzen s WHERE s.UserID IN "
                                "(SELECT userID FROM punkte WHERE uebungID = ?) AND s.UserID IN "
                                "(SELECT userID FROM punkte WHERE uebungID = ?) ORDER BY s.UserID"),
                 {r.source, r.target}))
            lines << QStringLiteral("Tireur  ") + NullToText(s.at(0)) + QLatin1Char(' ') + NullToText(s.at(1))
                         + QStringLiteral(" déjà disponible!");
    // Counts group memberships over both exercises together. Overwrite does not lift this check,
    // because it deletes only rows of punkte and leaves gruppendefinition as it is.
    if (exists(conn,
               QStringLiteral("SELECT d.userid FROM gruppendefinition d INNER JOIN gruppen g ON g.gruppenid = d.gruppenid "
                              "INNER JOIN feld f ON f.feldID = g.feldid WHERE f.uebungid IN (?, ?) "
                              "GROUP BY d.userid HAVING count(*) > 1 LIMIT 1"),
               {r.source, r.target}))
        lines << QStringLiteral("Mêmes tireurs présents dans les deux programmes de tir et groupes!");
    // The same condition makes deleteRefusal answer ForeignTarget; tested here, it appears in the
    // list beside the other problems.
    if (exists(conn, QStringLiteral("SELECT 1 FROM uebungen WHERE fremd <> 0 AND fremdUebungID = ? LIMIT 1"), {r.source}))
        lines << QStringLiteral("Les programmes de tir étrangers sont écartés!");
    if (r.translate)
        for (size_t i = 0; i < r.rows.size(); ++i)
            if (r.rows[i].faktorName.isEmpty())
                lines << QStringLiteral("Lignes ") + QString::number(i + 1)
                             + QStringLiteral(": Attribution du profil de traduction non défini!");
    return lines;
}

// The translation of each result row's points: the lines of rows that cannot be translated.
QStringList translationLines(db::Connection& conn, const Request& r)
{
    // Dry run of the translation: it writes nothing and gives one line per result row that fails,
    // in punktID order.
    QStringList lines;
    // Takes the entry with the lowest rowid, as the UPDATE in mergeExercises does, so the value
    // checked here is the value written there. The LEFT JOIN keeps an entry whose profile row is
    // absent; only its description is then empty.
    db::Statement entry = conn.prepare(QStringLiteral(
        "SELECT s.neu, p.description FROM SubFaktor s LEFT JOIN faktorprofil p ON p.faktorID = s.faktorID "
        "WHERE s.faktorID = ? AND s.alt = ? ORDER BY s.rowid LIMIT 1"));
    for (const db::Row& row : conn.query(QStringLiteral("SELECT subid, punkte FROM punkte WHERE uebungID = ? ORDER BY punktID"),
                                         {r.source})) {
        const PassageRow* p = rowOf(r, row.at(0).toInt());
        if (!p || p->faktorID == 0) {
            lines << QStringLiteral("Pas trouvé de profil de traduction!");
            continue;
        }
        // The statement is prepared once and run for each result row, so it has to be reset before
        // new values are bound.
        entry.reset();
        // The points are compared with alt in SQL, where null equals nothing: a row without points
        // is reported as not found in the table.
        entry.bindAll({p->faktorID, row.at(1)});
        if (!entry.step()) {
            lines << QStringLiteral("Donnée d'âge ") + NullToText(row.at(1))
                         + QStringLiteral(" pas trouvée dans le tableau de traduction!");
            continue;
        }
        const db::Row e = entry.row();
        // The maximum itself is allowed: with a maximum of 100, a new value of 100 passes and 101
        // gives a line.
        if (e.at(0).toDouble() > p->maximum)
            lines << NullToText(e.at(1)) + QStringLiteral(": Nouvelle donnée ") + NullToText(e.at(0))
                         + QStringLiteral(" dépasse le maximum de ") + QString::number(qint64(p->maximum)) + QStringLiteral("!");
    }
    return lines;
}

QString withCrLf(const QStringList& lines)
{
    QString text;
    for (const QString& l : lines)
        text += l + kCrLf;
    return text;
}

Result refused(const QString& message)
{
    return {Status::Refused, message, std::nullopt, {}};
}

} // namespace

// Example: the target has a group "Alpha" and the source has group 1 "ALPHA" and group 2 "Beta".
// The first call returns a clash on group 1. With renames {1: "beta"} group 1 passes and takes the
// key, so group 2 now clashes, although no target group bore that name.
FieldsPlan planFields(const std::vector<FieldInfo>& source, const std::vector<FieldInfo>& target,
                      const std::map<qint64, QString>& renames)
{
    FieldsPlan plan;
    // This branch looks at neither names nor renames: plan.names stays empty and every field gets
    // target 0, which means it moves whole.
    if (target.empty()) {
        for (const FieldInfo& f : source)
            plan.moves.push_back({f.feldID, 0});
        return plan;
    }
    // A group without a name (empty or white space) is not known by one: it clashes with none.
    std::set<QString> names;
    for (const FieldInfo& t : target)
        for (const auto& g : t.groups)
            if (const QString n = folded(g.second); !n.isEmpty())
                names.insert(n);
    for (const FieldInfo& f : source) {
        // Stays 0 when no target field fits. Weapons are compared as whole lists, so both sides
        // must hold them in the same order.
        qint64 into = 0;
        for (const FieldInfo& t : target)
            if (t.anzahl == f.anzahl && t.weapons == f.weapons)
                into = t.feldID; // the last match wins
        // Recorded before the groups are looked at, so a plan that returns with a clash holds only
        // part of the moves and must not be carried out.
        plan.moves.push_back({f.feldID, into});
        for (const auto& [id, original] : f.groups) {
            const auto renamed = renames.find(id);
            // A new name is stored as the user reads it; one of white space is no new name.
            const QString name = renamed != renames.end() ? evaluation::groupName(renamed->second) : original;
            const QString key = folded(name);
            // Only a group that was never renamed may stay nameless. An empty key after a rename
            // goes on to the clash below, which hands back the original name so that the question
            // is put again.
            if (key.isEmpty() && renamed == renames.end())
                continue;
            if (key.isEmpty() || names.count(key)) {
                plan.clash = GroupClash{id, evaluation::groupName(key.isEmpty() ? original : name)};
                return plan;
            }
            // From here on the name counts as taken, which also catches two source groups that
            // would end up with equal names.
            names.insert(key);
            // name is already in its stored form here, so mergeExercises can write it unchanged; a
            // group that keeps its name needs no entry.
            if (name != original)
                plan.names[id] = name;
        }
    }
    return plan;
}

std::vector<FieldInfo> exerciseFields(db::Connection& conn, qint64 uebungID)
{
    // The sort orders below carry meaning for planFields: fields by feldID settle which matching
    // field is the last, weapons in ascending order make equal sets compare equal, and groups by
    // gruppenid settle which clash is reported first.
    std::vector<FieldInfo> fields;
    for (const db::Row& f : conn.query(QStringLiteral("SELECT feldID, anzahl FROM feld WHERE uebungid = ? ORDER BY feldID"),
                                       {uebungID})) {
        FieldInfo info;
        info.feldID = f.at(0).toInt();
        info.anzahl = f.at(1).toDouble();
        for (const db::Row& w : conn.query(
                 QStringLiteral("SELECT gewehrid FROM felddefinition WHERE feldid = ? ORDER BY gewehrid"), {info.feldID}))
            info.weapons.push_back(w.at(0).toInt());
        for (const db::Row& g : conn.query(
                 QStringLiteral("SELECT gruppenid, gruppenname FROM gruppen WHERE feldid = ? ORDER BY gruppenid"), {info.feldID}))
            info.groups.emplace_back(g.at(0).toInt(), NullToText(g.at(1)));
        fields.push_back(std::move(info));
    }
    return fields;
}

Result mergeRenaming(db::Connection& conn, const Request& request,
                     const std::function<QString(const QString& oldName)>& newName, const QString& ownStation)
{
    // Collects the answers over all rounds, since each round plans from the names in the database
    // and needs every earlier rename again. A second answer for the same group replaces the first:
    // if "Alpha" became "Beta" and that clashes too, newName is next called with "Beta".
    std::map<qint64, QString> renames;
    for (;;) {
        Result result;
        try {
            result = mergeExercises(conn, request, renames, ownStation);
        } catch (const db::DbError& e) {
            // Only the merge stands inside the try: an exception thrown by newName goes on to the
            // caller.
            return {Status::Refused, e.message(), std::nullopt, {}};
        }
        // Every status but Clash ends the loop, including a refusal that arises only in a later
        // round, for example because a sheet was opened while the name was being asked.
        if (result.status != Status::Clash)
            return result;
        // Asked outside the write: the merge plans again with the new name.
        renames[result.clash->gruppenID] = newName(result.clash->name);
    }
}

bool CheckGruppenname(db::Connection& conn, qint64 uebungID, const QString& name)
{
    const QString wanted = folded(name);
    if (wanted.isEmpty())
        return false;
    // The names are folded here and not in SQL, so each group of the exercise is read until one
    // matches.
    for (const db::Row& g : conn.query(QStringLiteral("SELECT g.gruppenname FROM gruppen g INNER JOIN feld f "
                                                      "ON f.feldID = g.feldid WHERE f.uebungid = ?"),
                                       {uebungID}))
        if (folded(NullToText(g.at(0))) == wanted)
            return true;
    return false;
}

// The order of the steps matters: all checks come before the first write, results and groups leave
// the source before it is deleted, and any return before the commit gives up the transaction.
Result mergeExercises(db::Connection& conn, const Request& r, const std::map<qint64, QString>& renames,
                      const QString& ownStation)
{
    if (r.target == 0)
        return {Status::NoTarget, kNoTarget, std::nullopt, {}};
    db::Transaction tx(conn);
    if (!exists(conn, QStringLiteral("SELECT 1 FROM uebungen WHERE uebungID = ?"), {r.source})
        || !exists(conn, QStringLiteral("SELECT 1 FROM uebungen WHERE uebungID = ?"), {r.target}))
        return refused(QStringLiteral("Ce programme de tir n'existe plus!"));
    const QStringList problems = problemLines(conn, r);
    if (!problems.isEmpty())
        return refused(QStringLiteral("Réunion impossible!") + kCrLf + kCrLf + withCrLf(problems));
    // Both exercises are tested here because deleteRefusal below asks about the source's sheet
    // only.
    if (opensheets::exerciseSheetOpen(conn, {r.source, r.target}, ownStation))
        return refused(kSheetOpen);
    // The source goes through the exercise delete: what refuses that refuses the merge.
    if (const exercise::DeleteRefusal d = exercise::deleteRefusal(conn, r.source, ownStation);
        d != exercise::DeleteRefusal::None)
        return refused(exercise::deleteRefusalMessage(d));
    // Read now because the result rows change their uebungID further down; the final status still
    // needs to know whether there were any.
    const bool hasResults = exists(conn, QStringLiteral("SELECT 1 FROM punkte WHERE uebungID = ? LIMIT 1"), {r.source});
    // Unattended, a source without results still hands its registrations and groups to the target.
    if (!hasResults && !r.unattended)
        return {Status::NoResults, kNoResults, std::nullopt, {}};
    if (r.translate) {
        // Must find every row translatable before the writes: in the UPDATE a value without an
        // entry would turn the points into null.
        const QStringList lines = translationLines(conn, r);
        if (!lines.isEmpty())
            return refused(withCrLf(lines));
    }
    // The fields are read inside the transaction, so the plan fits the state that is about to be
    // changed, whatever an earlier round saw.
    const FieldsPlan plan = planFields(exerciseFields(conn, r.source), exerciseFields(conn, r.target), renames);
    // A name that clashes now (another station may have added a group): asked again, nothing written.
    if (plan.clash)
        return {Status::Clash, QString(), plan.clash, {}};

    // Checked: now the writes.
    if (r.overwrite)
        conn.execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = ? AND userID IN "
                                    "(SELECT userID FROM punkte WHERE uebungID = ?)"),
                     {r.target, r.source});
    // Clears the mark in the whole table, not just in these two exercises. After the translation
    // below, a changewert other than 0 in the target therefore means a row that this merge
    // translated.
    conn.execute(QStringLiteral("UPDATE punkte SET changewert = 0 WHERE changewert <> 0"));
    // Goes into splatz of the moved results that have none of their own; a place already stored
    // there is kept.
    const db::Value platz = conn.scalar(QStringLiteral("SELECT platz FROM uebungen WHERE uebungID = ?"), {r.source});
    if (r.translate) {
        QString cases;
        db::Params params;
        // Builds one WHEN/THEN pair per passage. Rows (subID 3, faktorID 8) and (4, 9) give CASE
        // punkte.subid WHEN ? THEN ? WHEN ? THEN ? ELSE 0 END with the parameters 3, 8, 4, 9.
        for (const PassageRow& p : r.rows) {
            cases += QStringLiteral(" WHEN ? THEN ?");
            params.push_back(p.subID);
            params.push_back(p.faktorID);
        }
        // The first entry of a profile for a value: the lowest rowid.
        const QString neu = QStringLiteral("(SELECT s.neu FROM SubFaktor s WHERE s.faktorID = CASE punkte.subid") + cases
                          + QStringLiteral(" ELSE 0 END AND s.alt = punkte.punkte ORDER BY s.rowid LIMIT 1)");
        // The parameters are bound by position, so they follow the text of the statement: target
        // and place, then the pairs of the CASE, then the source for the WHERE.
        db::Params all{r.target, platz};
        all.insert(all.end(), params.begin(), params.end());
        all.push_back(r.source);
        // SQLite computes all right-hand sides from the row as it was, so oldwert receives the
        // points before translation. With an entry 87 to 92, a row of 87 ends with oldwert 87,
        // punkte 92 and changewert -1.
        conn.execute(QStringLiteral("UPDATE punkte SET uebungID = ?, splatz = coalesce(splatz, ?), oldwert = punkte, "
                                    "changewert = -1, punkte = ")
                         + neu + QStringLiteral(" WHERE uebungID = ?"),
                     all);
        // Every row of a translated shooter carries his untranslated total.
        conn.execute(QStringLiteral("DROP TABLE IF EXISTS temp.merge_totals"));
        conn.execute(QStringLiteral("CREATE TEMP TABLE merge_totals (userID INTEGER PRIMARY KEY, total REAL)"));
        // The totals are fixed before oldwert is overwritten. Summed inside the next UPDATE, rows
        // of 80 and 90 could give 170 for the first and then 170 + 90 for the second, instead of
        // 170 for both.
        conn.execute(
            QStringLiteral(
                "INSERT INTO temp.merge_totals (userID, total) SELECT userID, POINTSUM(sum(oldwert)) FROM punkte "
                "WHERE uebungID = ? AND changewert <> 0 GROUP BY userID"),
            {r.target});
        conn.execute(QStringLiteral("UPDATE punkte SET oldwert = (SELECT total FROM temp.merge_totals t WHERE t.userID = punkte.userID) "
                                    "WHERE uebungID = ? AND userID IN (SELECT userID FROM temp.merge_totals)"),
                     {r.target});
        conn.execute(QStringLiteral("DROP TABLE temp.merge_totals"));
    } else {
        conn.execute(QStringLiteral("UPDATE punkte SET uebungID = ?, splatz = coalesce(splatz, ?) WHERE uebungID = ?"),
                     {r.target, platz, r.source});
    }
    // Registrations join the target's row of each section; an empty count is 0.
    conn.execute(QStringLiteral(
                     "UPDATE meldungen SET anzahl = coalesce(anzahl, 0) + (SELECT coalesce(sum(s.anzahl), 0) FROM meldungen s "
                     "WHERE s.uebungID = ? AND s.sektionID = meldungen.sektionID) WHERE uebungID = ? AND meldeID = "
                     "(SELECT min(t.meldeID) FROM meldungen t WHERE t.uebungID = ? AND t.sektionID = meldungen.sektionID)"),
                 {r.source, r.target, r.target});
    // The groups that join the target keep their names as the user reads them.
    conn.execute(QStringLiteral("UPDATE gruppen SET gruppenname = NAMETEXT(gruppenname)"
                                " WHERE gruppenname <> NAMETEXT(gruppenname)"
                                " AND feldid IN (SELECT feldID FROM feld WHERE uebungid = ?)"),
                 {r.source});
    // Runs after the general clean-up of names, which finds its groups through the source's fields
    // and so has to come before the fields move.
    for (const auto& [id, name] : plan.names)
        conn.execute(QStringLiteral("UPDATE gruppen SET gruppenname = ? WHERE gruppenid = ?"), {name, id});
    // A field that moves whole only changes its exercise and keeps its feldID, so its groups
    // follow. Otherwise the groups alone change field, and the emptied source field is left for
    // deleteExercise.
    for (const FieldMove& m : plan.moves)
        if (m.targetField == 0)
            conn.execute(QStringLiteral("UPDATE feld SET uebungid = ? WHERE feldID = ?"), {r.target, m.sourceField});
        else
            conn.execute(QStringLiteral("UPDATE gruppen SET feldid = ? WHERE feldid = ?"), {m.targetField, m.sourceField});
    // The rows moved keep their flag only where the target's programme can give it.
    figures::recountFlags(conn, r.target, true);
    // The source with what is left of it: admitted weapons, registrations, profile lines, fields left behind.
    YearMove year;
    // A refusal at this point comes after the writes; returning without the commit is what undoes
    // them. deleteExercise removes by the source's uebungID, so anything still under that id is
    // lost.
    if (const exercise::DeleteRefusal d = exercise::deleteExercise(conn, r.source, ownStation, &year);
        d != exercise::DeleteRefusal::None)
        return refused(exercise::deleteRefusalMessage(d));
    tx.commit();
    // NoResults here follows a committed, unattended merge and has no message, unlike the
    // interactive NoResults above, which carries kNoResults and changed nothing.
    return {hasResults ? Status::Merged : Status::NoResults, QString(), std::nullopt, year};
}

} // namespace exmerge
