/*
 * Checks and stores evaluation profiles (auswertung), the exercises in them (subauswertung) and
 * their ranking rules (rangprofil). Each save function opens a transaction, runs its rule
 * function, returns the failure lines if there are some, and otherwise hands parallel lists of
 * columns and values to writeProfileRow. The report type ties the three tables together: it limits
 * which exercises a profile may hold and decides whether ranking rules need a group structure.
 * Changing it deletes the stored ranking rules and resets the exercises' fields. The rule
 * functions only read, so they can also be called alone.
 */
#include "services/AuswertungService.h"

#include "app/Converters.h"
#include "app/Numbers.h"
#include "evaluation/RankingCriteria.h"

namespace auswertung {

namespace {

const QString kGone = QStringLiteral("The record no longer exists (deleted by another station)");

db::Value code(const std::optional<qint64>& v)
{
    // Only an unset choice becomes Null; a chosen 0 is stored as 0.
    return v ? db::Value(*v) : db::Value();
}

// A number box: "" is Null; the rules have made sure the rest is a number.
db::Value number(const QString& text)
{
    return text.isEmpty() ? db::Value() : db::Value(ParseNumber(text));
}

db::Value text(const QString& t)
{
    return db::Value(t);
}

std::optional<qint64> reportOf(db::Connection& c, qint64 auswID)
{
    // A deleted profile and one with a Null report both come back unset, so the rules for
    // particular report types apply to neither.
    const auto row = c.queryOne(QStringLiteral("SELECT report FROM auswertung WHERE auswID = ?"), {auswID});
    if (!row || row->at(0).isNull())
        return std::nullopt;
    return row->at(0).toInt();
}

bool oneOf(const std::optional<qint64>& v, std::initializer_list<int> set)
{
    // Unset is in no set, not even in one that holds 0.
    if (!v)
        return false;
    for (int s : set)
        if (*v == s)
            return true;
    return false;
}

qint64 count(db::Connection& c, const QString& sql, qint64 id)
{
    return c.scalar(sql, {id}).toInt();
}

// Inserts a row or updates the stored one; an update of a row another station deleted is told
// as such, never turned into an insert.
qint64 writeProfileRow(db::Connection& c, const QString& table, const QString& key, const QStringList& columns,
                const db::Params& values, qint64 ownId)
{
    // Table, key and column names are put into the SQL text itself, so they have to come from the
    // code, as in the three callers here; the values are bound.
    if (ownId == -1) {
        // One mark per column: values must have the length and order of columns.
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")),
                                                                        marks.join(QStringLiteral(", "))),
                  values);
        return c.lastInsertId();
    }
    db::Params withId = values;
    // The id comes last because the WHERE mark is the last one in the statement.
    withId.push_back(ownId);
    // For the columns a and b the join gives "a = ?, b" and the template adds the final " = ?".
    const int changed = c.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                      .arg(table, columns.join(QStringLiteral(" = ?, ")), key),
                                  withId);
    // The exception skips the caller's commit, so what was done earlier in that transaction, such
    // as deleting the ranking rules, is undone as well.
    if (changed == 0)
        throw db::DbError(kGone, db::kRecordGone);
    return ownId;
}

} // namespace

// ---- profile

QStringList profileRuleFailures(db::Connection& c, const ProfileValues& v, qint64 ownId)
{
    // Two rules look at the stored profile's exercises: they hold for the type it keeps.
    const bool stored = ownId != -1;
    QStringList out;
    if (v.description.isEmpty())
        out << S("Descriptif pas saisi!");
    if (!IsNumeric(v.pro))
        out << S("Pourcentage pas numérique!");
    if (!IsNumeric(v.streich))
        out << S("Résultats tracés pas numériques!");
    if (!v.schuetzen)
        out << S("Sélectionner le type de tireur!");
    // v.report is the type now chosen, while the count is of the stored exercises: a profile with
    // 2 exercises cannot be changed to type 2, one with a single exercise can.
    if (stored && oneOf(v.report, {0, 2, 3})
        && count(c, QStringLiteral("SELECT count(*) FROM subauswertung WHERE auswID = ?"), ownId) > 1)
        out << S("Pour ce type de rapport, 1 seul programme de tir peut être évalué!");
    // An unset report or divisor equals no number, so this rule lets both pass.
    if (v.report == 4 && (v.divisor == 3 || v.divisor == 4))
        out << S("Diviseur invalide!");
    if (!IsNumeric(v.stellen))
        out << S("Nombre de postes non numériques!");
    if (!v.splatzausw)
        out << S("Place de tir pas saisie!");
    // The three area rules work together: a canton may stand alone or with one of amt and bezirk.
    // With both of these and no canton, all three lines are reported.
    if (v.kanton.isEmpty() && !v.amt.isEmpty())
        out << S("Evaluation par secteur: Secteur et canton doivent être remplis oucanton rempli et office vide!");
    if (v.kanton.isEmpty() && !v.bezirk.isEmpty())
        out << S("Evaluation par région: Région et canton doivent être remplis oucanton rempli et office vide!");
    if (!v.amt.isEmpty() && !v.bezirk.isEmpty())
        out << S("Sélectionnez le région ou le secteur!");
    if (!IsNumeric(v.abbrechen))
        out << S("Interrompre le classement après...doit être numérique!");
    // Type 8 needs one common programme: exercises with progID 5, 5, 5 count as 1 and pass, 5, 5,
    // 6 count as 2 and fail. subRuleFailures applies the same demand when an exercise is saved
    // later.
    if (stored && v.report == 8
        && count(c,
                 QStringLiteral("SELECT count(DISTINCT uebungen.progID) FROM uebungen INNER JOIN subauswertung "
                                "ON uebungen.uebungID = subauswertung.uebungID WHERE subauswertung.auswID = ?"),
                 ownId)
               > 1)
        out << S("Le type de rapports ne pas modifier possible. Documents différents existant!");
    return out;
}

bool changesReportType(db::Connection& c, const ProfileValues& v, qint64 ownId)
{
    // A new profile has no stored type, hence no ranking rules or fields to reset.
    if (ownId == -1)
        return false;
    const auto row = c.queryOne(QStringLiteral("SELECT report FROM auswertung WHERE auswID = ?"), {ownId});
    // A missing row is not reported here; the update in writeProfileRow then changes nothing and
    // throws.
    if (!row)
        return false;
    // Both sides are optionals: Null against unset is no change, Null against 0 is one.
    return v.report != (row->at(0).isNull() ? std::nullopt : std::optional<qint64>(row->at(0).toInt()));
}

SaveResult saveProfile(db::Connection& c, const ProfileValues& v, qint64 ownId, const QDateTime& now)
{
    db::Transaction t(c);
    if (const QStringList lines = profileRuleFailures(c, v, ownId); !lines.isEmpty())
        return SaveResult::refused(lines);
    // Has to be read before the update, after which the stored type would equal the new one. The
    // answer is used twice, before and after the row is written.
    const bool typeChanges = changesReportType(c, v, ownId);
    // Before the row: should the row's write fail, the rollback brings the rules back.
    if (typeChanges)
        c.execute(QStringLiteral("DELETE FROM rangprofil WHERE auswID = ?"), {ownId});
    // Matched with the values below by position alone, 28 each. An entry added or moved in one
    // list needs the same change in the other.
    const QStringList columns = {
        QStringLiteral("description"), QStringLiteral("pro"),        QStringLiteral("streich"),   QStringLiteral("kehren"),
        QStringLiteral("nullwert"),    QStringLiteral("stellen"),    QStringLiteral("statistik"), QStringLiteral("detail"),
        QStringLiteral("abbrechen"),   QStringLiteral("showsum"),    QStringLiteral("wohnort"),   QStringLiteral("weiblich"),
        QStringLiteral("maennlich"),   QStringLiteral("schtyp"),     QStringLiteral("tiefschuss"), QStringLiteral("Edit"),
        QStringLiteral("report"),      QStringLiteral("schuetzen"),  QStringLiteral("sektionID"), QStringLiteral("divisor"),
        QStringLiteral("kat"),         QStringLiteral("styp"),       QStringLiteral("splatzausw"), QStringLiteral("amt"),
        QStringLiteral("kanton"),      QStringLiteral("bezirk"),     QStringLiteral("alterID"),   QStringLiteral("alteridUnd"),
    };
    // Empty choices are stored in different ways: code gives Null for unset but keeps 0, sektionID
    // turns 0 into Null as well, and the area texts go through TextToNull. The rules have already
    // refused an unset schuetzen or splatzausw, so the fallback of value_or is not what gets
    // written.
    const db::Params values = {
        text(v.description),
        number(v.pro),
        number(v.streich),
        v.kehren,
        v.nullwert,
        number(v.stellen),
        v.statistik,
        v.detail,
        number(v.abbrechen),
        v.showsum,
        v.wohnort,
        v.weiblich,
        v.maennlich,
        v.schtyp,
        v.tiefschuss,
        db::Value(now),
        code(v.report),
        text(v.schuetzen.value_or(QString())),
        v.sektionID && *v.sektionID != 0 ? db::Value(*v.sektionID) : db::Value(),
        code(v.divisor),
        code(v.kat),
        text(v.styp),
        text(v.splatzausw.value_or(QString())),
        TextToNull(v.amt),
        TextToNull(v.kanton),
        TextToNull(v.bezirk),
        code(v.alterID),
        code(v.alteridUnd),
    };
    // Gives the new id after an insert and ownId after an update.
    const qint64 id = writeProfileRow(c, QStringLiteral("auswertung"), QStringLiteral("auswID"), columns, values, ownId);
    // The fields belong to the old type's structure.
    if (typeChanges)
        c.execute(QStringLiteral("UPDATE subauswertung SET feldID = 0 WHERE auswID = ?"), {id});
    t.commit();
    return SaveResult::written(id);
}

// ---- exercise of a profile

QStringList subRuleFailures(db::Connection& c, qint64 auswID, const SubValues& v, qint64 ownId)
{
    QStringList out;
    if (!v.uebungID)
        out << S("Veuillez sélectionner un programme de tir!");
    if (!v.feldID)
        out << S("Veuillez sélectionner un champ (regroupement)!");
    if (v.namesumme.isEmpty())
        out << S("Le total ne peut pas être vide!");
    if (v.hoch && !IsNumeric(v.punkte))
        out << S("Veuillez entrer le pourcentage de points!");
    if (v.uebungID) {
        // Adds one line for each other row with this exercise. An edited row skips its own subID;
        // a new one, with -1, is compared with all stored rows.
        for (const db::Row& r : c.query(
                 QStringLiteral("SELECT subID FROM subauswertung WHERE auswID = ? AND uebungID = ? ORDER BY subID"),
                 {auswID, *v.uebungID}))
            if (r.at(0).toInt() != ownId)
                out << S("Ce programme de tir est déjà disponible!");
    }
    // Taken from the stored profile and not from the values passed in, so the profile has to be
    // saved before its type counts here.
    const auto report = reportOf(c, auswID);
    // Only an insert raises the number: with 0 exercises the first passes, with 1 the next is
    // refused. Editing the existing one stays possible.
    if (ownId == -1 && oneOf(report, {0, 2, 3, 5, 7})
        && count(c, QStringLiteral("SELECT count(*) FROM subauswertung WHERE auswID = ?"), auswID) >= 1)
        out << S("Pour ce type de rapport, 1 seul programme de tir peut être inséré!");
    // One of the three kinds is enough, and none is asked for without auswsektion.
    if (v.auswsektion && !(v.gemeldet || v.effektiv || v.sk))
        out << S("Type pour la détermination de nombre de résultats obligatoires manque!");
    // Both or neither: 2 with 1 passes and 0 with 0 passes, while 2 with 0 or 0 with 1 is refused.
    if ((v.attachedIndex > 0 && v.mergeIndex == 0) || (v.attachedIndex == 0 && v.mergeIndex > 0))
        out << S("Pour l'attachement d'un programme, le tableau et le profil de tir sont à définir!");
    // Comparing with the first exercise is enough, as these rules let a later one in only when it
    // matches. Editing the sole exercise compares it with its own stored programme: if that is 5,
    // an exercise of programme 6 is refused.
    if (report == 8 && v.uebungID) {
        // The programme of the profile's first exercise, the edited row as stored among them.
        const auto first = c.queryOne(
            QStringLiteral("SELECT uebungen.progID FROM uebungen INNER JOIN subauswertung ON uebungen.uebungID = "
                           "subauswertung.uebungID WHERE subauswertung.auswID = ? ORDER BY subauswertung.subID LIMIT 1"),
            {auswID});
        // While the profile has no exercise, there is no programme to match and the first one sets
        // it.
        if (first) {
            // A chosen exercise that has been deleted fails too. The programme ids are compared as
            // text, which gives Null a comparable form.
            const auto chosen = c.queryOne(QStringLiteral("SELECT progID FROM uebungen WHERE uebungID = ?"), {*v.uebungID});
            if (!chosen || NullToText(chosen->at(0)) != NullToText(first->at(0)))
                out << S("Seulement des programmes avec un même Template peuvent être attachés à ce rapport!");
        }
    }
    return out;
}

SaveResult saveSub(db::Connection& c, qint64 auswID, const SubValues& v, qint64 ownId, const QDateTime& now)
{
    db::Transaction t(c);
    if (const QStringList lines = subRuleFailures(c, auswID, v, ownId); !lines.isEmpty())
        return SaveResult::refused(lines);
    // 23 columns, paired with the values by position. The values are laid out up to six to a line
    // and the names four, so count entries instead of comparing lines. auswID is written on an
    // update too.
    const QStringList columns = {
        QStringLiteral("auswID"),   QStringLiteral("hoch"),        QStringLiteral("punkte"),      QStringLiteral("namesumme"),
        QStringLiteral("gewehr"),   QStringLiteral("auswsektion"), QStringLiteral("auswSekundar"), QStringLiteral("auswkranz"),
        QStringLiteral("effektiv"), QStringLiteral("gemeldet"),    QStringLiteral("sumFlag"),     QStringLiteral("setkranz"),
        QStringLiteral("nokill"),   QStringLiteral("flagSport"),   QStringLiteral("flagOrdonanz"), QStringLiteral("divmin"),
        QStringLiteral("divNull"),  QStringLiteral("sk"),          QStringLiteral("Edit"),        QStringLiteral("uebungID"),
        QStringLiteral("feldID"),   QStringLiteral("faktorID"),    QStringLiteral("mUebungID"),
    };
    const db::Params values = {
        auswID,     v.hoch,      number(v.punkte), text(v.namesumme), v.gewehr,          v.auswsektion,
        v.auswSekundar, v.auswkranz, v.effektiv,   v.gemeldet,        v.sumFlag,         v.setkranz,
        v.nokill,   v.flagSport, v.flagOrdonanz,   v.divmin,          v.divNull,         v.sk,
        db::Value(now), code(v.uebungID), code(v.feldID), code(v.faktorID), code(v.mUebungID),
    };
    // The key is subID, so this id names the exercise row and not the profile.
    const qint64 id = writeProfileRow(c, QStringLiteral("subauswertung"), QStringLiteral("subID"), columns, values, ownId);
    t.commit();
    return SaveResult::written(id);
}

// ---- ranking rules

bool asksGroupStructure(const QString& typ, std::optional<qint64> report)
{
    // Only report type 4 asks for a structure. An empty typ counts as needing one, while
    // kNoCriterion does not.
    return report == 4 && typ != evaluation::kNoCriterion && (typ.isEmpty() || evaluation::takesGroupStructure(typ));
}

QStringList rankingRuleFailures(db::Connection& c, qint64 auswID, const RankingValues& v)
{
    QStringList out;
    // The first entry is shown as priority 2: i = 0 gives "2ème priorité", i = 3 gives "5ème
    // priorité".
    auto priority = [](int i) { return QString::number(i + 2) + S("ème priorité"); };
    for (int i = 0; i < 4; ++i)
        if (evaluation::takesExercise(v.priorities[i].typ) && !v.priorities[i].parent)
            out << priority(i) + S(" pas d'exercice sélectionné!");
    // The second loop stands apart so that missing exercises of all four entries are listed before
    // missing group structures.
    const auto report = reportOf(c, auswID);
    for (int i = 0; i < 4; ++i)
        if (asksGroupStructure(v.priorities[i].typ, report) && !v.priorities[i].strukturgrp)
            out << priority(i) + S(" pas de structure de groupe sélectionnée!");
    return out;
}

SaveResult saveRanking(db::Connection& c, qint64 auswID, const RankingValues& v, bool stored, const QDateTime& now)
{
    db::Transaction t(c);
    if (const QStringList lines = rankingRuleFailures(c, auswID, v); !lines.isEmpty())
        return SaveResult::refused(lines);
    QStringList columns = {QStringLiteral("auswID")};
    db::Params values = {auswID};
    const char* names[] = {"typ", "parent", "subID", "strukturgrp"};
    // Runs field by field: typ1 to typ4, then parent1 to parent4 and so on, 16 columns in all.
    // Name and value are added in the same step, which keeps the two lists aligned.
    for (int n = 0; n < 4; ++n)
        for (int i = 0; i < 4; ++i) {
            // The column suffix counts from 1, not from 2 as the messages do: priorities[0] is
            // stored in typ1 but reported as "2ème priorité".
            columns << QString::fromLatin1(names[n]) + QString::number(i + 1);
            const Priority& p = v.priorities[i];
            // The cases must follow the order of names: 0 is typ as text, then parent, subID and
            // strukturgrp as numbers or Null.
            values.push_back(n == 0 ? text(p.typ) : code(n == 1 ? p.parent : n == 2 ? p.subID : p.strukturgrp));
        }
    columns << QStringLiteral("Edit");
    values.push_back(db::Value(now));
    // The key is the profile's own id and not a generated one, so the caller's flag has to tell
    // whether the row exists, and the returned id is not used. Once saveProfile has deleted the
    // rules for a changed report type, the flag must be false; true would find no row and throw
    // the record-gone error.
    writeProfileRow(c, QStringLiteral("rangprofil"), QStringLiteral("auswID"), columns, values, stored ? auswID : -1);
    t.commit();
    return SaveResult::written(auswID);
}

} // namespace auswertung
