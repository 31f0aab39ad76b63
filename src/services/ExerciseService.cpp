/*
 * Reads, checks, saves and deletes exercises, and fills the choice lists for editing them.
 * ruleFailures and deleteRefusal only read; saveExercise and deleteExercise run them first inside
 * their own transaction and leave without a commit when something refuses. Both writers put a
 * ShootingYearWatch around their changes, since a saved or deleted date can move the year that
 * shootingYear derives from the dated exercises. A foreign exercise (fremd set) also carries a
 * link made of a target exercise, a passage and a procedure: chooseProgramme decides the kind and
 * ruleFailures checks the link.
 */
#include "services/ExerciseService.h"

#include "app/Converters.h"
#include "platform/ui/UiServices.h"
#include "services/GroupStructure.h"
#include "services/OpenSheets.h"

namespace exercise {

namespace {

// The SQL must select the id first and the text second; Entry takes them the other way round.
std::vector<Entry> entries(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    std::vector<Entry> list;
    for (const db::Row& r : c.query(sql, params))
        list.push_back({r.at(1).toString(), r.at(0).toInt()});
    return list;
}

} // namespace

// ---- choice lists

std::vector<Entry> programmeEntries(db::Connection& c)
{
    // The id as second sort key keeps programmes with equal descriptions in a fixed order.
    return entries(c, QStringLiteral("SELECT progID, description FROM programme ORDER BY description COLLATE VANTREL_SORT, progID"));
}

// A table is offered when at least one of the three columns is set. copyValues searches this same
// list, so a copy loses a prize table that no longer qualifies.
std::vector<Entry> prizeTableEntries(db::Connection& c)
{
    return entries(c, QStringLiteral("SELECT bargabenID, description FROM bargaben "
                                     "WHERE punktweise <> 0 OR akatid <> 0 OR akarte <> 0 "
                                     "ORDER BY description COLLATE VANTREL_SORT, bargabenID"));
}

// Offers exercises that are not foreign themselves and whose programme has at least one passage
// with unbegrenzt = 0. ownId keeps an exercise from being offered as its own target. The date is
// part of the label, which tells apart exercises of the same description.
std::vector<Entry> targetEntries(db::Connection& c, qint64 ownId)
{
    std::vector<Entry> list;
    for (const db::Row& r : c.query(
             QStringLiteral("SELECT u.uebungID, u.description, u.Datum FROM uebungen u "
                            "WHERE u.fremd = 0 AND u.uebungID <> ? AND EXISTS (SELECT 1 FROM subprogramme s "
                            "WHERE s.progID = u.progID AND s.unbegrenzt = 0) "
                            "ORDER BY u.description COLLATE VANTREL_SORT, u.Datum, u.uebungID"),
             {ownId}))
        list.push_back({r.at(1).toString() + QLatin1Char(' ') + (r.at(2).isNull() ? QString() : r.at(2).toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"))),
                        r.at(0).toInt()});
    return list;
}

// Goes from the target exercise to its programme and lists that programme's passages; the ids
// returned are subIDs, the kind of id that ruleFailures looks up for fremdprogID.
std::vector<Entry> targetPassageEntries(db::Connection& c, qint64 targetId)
{
    return entries(c, QStringLiteral("SELECT s.subID, s.description FROM uebungen u INNER JOIN subprogramme s "
                                     "ON u.progID = s.progID WHERE u.uebungID = ? ORDER BY s.subID"),
                   {targetId});
}

// ---- kind and state

bool programmeIsForeign(db::Connection& c, qint64 progID)
{
    // A single passage with unbegrenzt set makes the whole programme foreign.
    return exists(c, QStringLiteral("SELECT subID FROM subprogramme WHERE progID = ? AND unbegrenzt <> 0 LIMIT 1"), {progID});
}

void chooseProgramme(db::Connection& c, ExerciseValues& v, qint64 progID)
{
    v.progID = progID;
    // A foreign programme leaves the link fields as they are, so changing from one foreign
    // programme to another keeps the target already chosen.
    if (progID != 0 && programmeIsForeign(c, progID)) {
        v.aktiv = false;
        v.fremd = true;
        return;
    }
    // Programme 0 (none chosen) ends here too. The link is cleared completely, so that nothing of
    // an earlier foreign choice is saved with an ordinary exercise.
    v.aktiv = true;
    v.fremd = false;
    v.fremdUebungID = std::nullopt;
    v.fremdprogID = -1;
    v.verfahren.clear();
}

bool hasResults(db::Connection& c, qint64 uebungID)
{
    return exists(c, QStringLiteral("SELECT uebungID FROM punkte WHERE uebungID = ? LIMIT 1"), {uebungID});
}

// ---- rules

QStringList ruleFailures(db::Connection& c, const ExerciseValues& v, qint64 ownId)
{
    // Collects all failures, so the user sees them together; an empty list means the values may be
    // saved.
    QStringList lines;
    if (!v.datum.isValid())
        lines << QStringLiteral("Date incorrecte!");
    if (v.progID == 0)
        lines << QStringLiteral("Pas de profil de document sélectionné!");
    if (v.description.trimmed().isEmpty())
        lines << QStringLiteral("Descriptif vide!");
    if (v.platz.trimmed().isEmpty())
        lines << QStringLiteral("Place de tir vide!");
    // The rules below concern the link to a target, which only a foreign exercise has.
    if (!v.fremd)
        return lines;

    // fremdUebungID has three states: empty means nothing chosen yet and fails, -1 means
    // deliberately no target and passes, any other value is the id of the target.
    if (!v.fremdUebungID) {
        lines << QStringLiteral("Sélectionner un tiers profil de tir!");
    } else if (*v.fremdUebungID != -1) {
        // At most one exercise names a target: the one being saved may hold the link already.
        const std::vector<db::Row> holders
            = c.query(QStringLiteral("SELECT uebungID FROM uebungen WHERE fremdUebungID = ?"), {*v.fremdUebungID});
        // Example: target 12 is held by exercise 5. Saving 5 again passes; saving exercise 6 or a
        // new one (ownId -1) fails. With two holders even 5 is refused.
        if (holders.size() > 1 || (holders.size() == 1 && (ownId == -1 || holders.front().at(0).toInt() != ownId)))
            lines << QStringLiteral("Ce tiers profil de tir a déjà été sollicité. Pas possible!");
    }
    // An empty optional differs from -1, so a target not chosen yet counts as chosen here and the
    // missing passage and procedure are reported in the same list.
    const bool targetChosen = v.fremdUebungID != std::optional<qint64>(-1);
    if (targetChosen) {
        if (v.fremdprogID == -1) {
            lines << QStringLiteral("Sélectionner un tiers profil de document!");
        } else {
            // The target passage scores like the first passage of the exercise's own programme.
            const db::Value target
                = c.scalar(QStringLiteral("SELECT wertungID FROM subprogramme WHERE subID = ?"), {v.fremdprogID});
            // Reads the first passage by subID. The join leaves no value when its wertung row does
            // not exist, and a missing value on either side counts as a mismatch, not as equal.
            const db::Value own = c.scalar(
                QStringLiteral("SELECT w.wertungID FROM subprogramme s INNER JOIN wertung w ON s.wertungID = w.wertungID "
                               "WHERE s.progID = ? ORDER BY s.subID LIMIT 1"),
                {v.progID});
            if (target.isNull() || own.isNull() || target.toInt() != own.toInt())
                lines << QStringLiteral("Le tiers profil de programme n'utilise pas le même profil de valeur!");
        }
        if (v.verfahren.isEmpty())
            lines << QStringLiteral("Sélectionner le procédé!");
    }
    return lines;
}

// ---- write

SaveResult saveExercise(db::Connection& c, const ExerciseValues& v, qint64 ownId, const QDateTime& now, YearMove* year)
{
    // Opened before the rules are read, so the check for another holder of the target and the
    // write belong to one transaction.
    db::Transaction t(c);
    if (const QStringList lines = ruleFailures(c, v, ownId); !lines.isEmpty())
        return SaveResult::refused(lines);
    // Has to exist before the first write, because settle() below judges whether the shooting year
    // moved in between.
    ShootingYearWatch watch(c, now.date().year());
    // Both statements below bind these by position: a new column has to be added here and at the
    // same place in the INSERT and the UPDATE. An unchosen target is stored as -1.
    const db::Params values{
        db::Value(v.datum),
        v.progID,
        v.vTabelle,
        v.description,
        db::Value(now),
        v.aktiv,
        v.fremd,
        v.fremdUebungID.value_or(-1),
        v.fremdprogID,
        v.verfahren,
        v.platz,
        v.verweigern,
        v.mfach,
    };
    qint64 id = ownId;
    if (ownId == -1) {
        c.execute(QStringLiteral("INSERT INTO uebungen (Datum, progID, vTabelle, description, Edit, aktiv, fremd, "
                                 "fremdUebungID, fremdprogID, verfahren, platz, verweigern, mfach) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values);
        // Taken straight after the INSERT, since the two inserts that follow change the
        // connection's last id.
        id = c.lastInsertId();
        // A new exercise starts with one registration row per section, its count left unset.
        // copyExercise relies on these rows when it fills in the source's counts.
        c.execute(QStringLiteral("INSERT INTO meldungen (uebungID, sektionID) SELECT ?, sektionID FROM sektion ORDER BY sektionID"),
                  {id});
        // Every weapon is admitted at the start.
        c.execute(QStringLiteral("INSERT INTO ZugelasseneWaffen (gewehrID, uebungID) SELECT gewehrID, ? FROM gewehr ORDER BY gewehrID"),
                  {id});
    } else {
        // The UPDATE lists the same columns in the same order; only the id for its WHERE is added
        // at the end.
        db::Params withId = values;
        withId.push_back(ownId);
        const int changed = c.execute(QStringLiteral("UPDATE uebungen SET Datum = ?, progID = ?, vTabelle = ?, description = ?, "
                                                     "Edit = ?, aktiv = ?, fremd = ?, fremdUebungID = ?, fremdprogID = ?, "
                                                     "verfahren = ?, platz = ?, verweigern = ?, mfach = ? WHERE uebungID = ?"),
                                      withId);
        // Another station deleted it meanwhile: an edit never becomes an insert.
        if (changed == 0)
            throw db::DbError(QStringLiteral("uebungen"), db::kRecordGone);
    }
    // Comes after the write and before the commit, so that a recount of the age categories is
    // committed or undone together with the exercise.
    const YearMove moved = watch.settle();
    t.commit();
    // Filled only after the commit: a refused or failed save leaves the caller's value untouched.
    if (year)
        *year = moved;
    return SaveResult::written(id);
}

// Reads the columns by name, so a row from another query will do as long as it has all the columns
// readExercise selects.
ExerciseValues exerciseValues(const db::Row& r)
{
    ExerciseValues v;
    const db::Value datum = r.value(u"Datum");
    // A null date becomes an invalid QDate, which ruleFailures reports as a wrong date if the
    // values are saved again.
    v.datum = datum.isNull() ? QDate() : datum.toDateTime().date();
    v.progID = r.value(u"progID").toInt();
    v.description = r.value(u"description").toString();
    v.platz = r.value(u"platz").toString();
    v.vTabelle = r.value(u"vTabelle").toInt();
    v.verweigern = r.value(u"verweigern").toBool();
    v.mfach = r.value(u"mfach").toBool();
    v.aktiv = r.value(u"aktiv").toBool();
    v.fremd = r.value(u"fremd").toBool();
    const db::Value fremdUebung = r.value(u"fremdUebungID");
    // A stored exercise never comes back with an empty optional: null is read as -1, "no target",
    // so the rule asking for a choice does not fire for it.
    v.fremdUebungID = fremdUebung.isNull() ? -1 : fremdUebung.toInt();
    const db::Value fremdprog = r.value(u"fremdprogID");
    v.fremdprogID = fremdprog.isNull() ? -1 : fremdprog.toInt();
    v.verfahren = r.value(u"verfahren").toString();
    return v;
}

std::optional<ExerciseValues> readExercise(db::Connection& c, qint64 uebungID)
{
    const std::optional<db::Row> r = c.queryOne(
        QStringLiteral("SELECT Datum, progID, description, platz, vTabelle, verweigern, mfach, aktiv, fremd, fremdUebungID, "
                       "fremdprogID, verfahren FROM uebungen WHERE uebungID = ?"),
        {uebungID});
    if (!r)
        return std::nullopt;
    return exerciseValues(*r);
}

// ---- shooting year

ShootingYear shootingYear(db::Connection& c, qint64 currentYear)
{
    // Exercises without a date give no year. Stored dates sort as text, so the earliest and the
    // latest are found without reading the year of every exercise: every save of a shooter asks.
    const std::optional<db::Row> range = c.queryOne(QStringLiteral(
        "SELECT YEAR(min(Datum)), YEAR(max(Datum)) FROM uebungen "
        "WHERE Datum GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'"));
    // min and max over no rows still give one row, holding nulls, so the null test is what detects
    // that there is no dated exercise. The current year then stands in.
    if (!range || range->at(0).isNull())
        return {currentYear, false, true};
    const qint64 first = range->at(0).toInt();
    // The earliest year counts and the second value tells whether others exist: exercises from
    // 2001 to 2003 give {2001, true, false}.
    return {first, range->at(1).toInt() != first, false};
}

qint64 shootingYearNow(db::Connection& c)
{
    return shootingYear(c, ui::Ui().now().date().year()).year;
}

QString severalYearsMessage(qint64 year)
{
    return QStringLiteral("Année de tir différente existant. Les catégories d'âges deviennent ") + QString::number(year)
        + QStringLiteral(" calculé!");
}

// ---- delete

DeleteRefusal deleteRefusal(db::Connection& c, qint64 uebungID, const QString& ownStation)
{
    if (exists(c, QStringLiteral("SELECT uebungID FROM uebungen WHERE fremd <> 0 AND fremdUebungID = ? LIMIT 1"), {uebungID}))
        return DeleteRefusal::ForeignTarget;
    // The join limits this to ranking rows whose evaluation profile still exists; the exercise may
    // stand in any of the four parent columns.
    if (exists(c, QStringLiteral("SELECT r.auswID FROM auswertung a INNER JOIN rangprofil r ON a.auswID = r.auswID "
                                 "WHERE r.parent1 = ?1 OR r.parent2 = ?1 OR r.parent3 = ?1 OR r.parent4 = ?1 LIMIT 1"),
               {uebungID}))
        return DeleteRefusal::RankingDefinition;
    // Lines of the exercise itself do not count, because deleteExercise removes them. If exercise
    // 5 owns field 9, a line on field 9 with uebungID 5 is no obstacle, while one with 6 or null
    // is: it would be left pointing to a deleted field.
    if (exists(c, QStringLiteral("SELECT s.subID FROM subauswertung s INNER JOIN feld f ON s.feldID = f.feldID "
                                 "WHERE f.uebungid = ?1 AND (s.uebungID IS NULL OR s.uebungID <> ?1) LIMIT 1"),
               {uebungID}))
        return DeleteRefusal::FieldInProfile;
    // That station's save would write results under an exercise that is gone.
    if (opensheets::exerciseSheetOpen(c, {uebungID}, ownStation))
        return DeleteRefusal::SheetOpen;
    return DeleteRefusal::None;
}

QString deleteRefusalMessage(DeleteRefusal r)
{
    // None has no message: it leaves the switch and gives an empty string.
    switch (r) {
    case DeleteRefusal::None:
        break;
    case DeleteRefusal::ForeignTarget:
        return QStringLiteral("Suppression impossible!\r\nLes programmes de tir étrangers sont écartés!");
    case DeleteRefusal::RankingDefinition:
        return QStringLiteral("Suppression impossible!\r\nDans certains profils d'évaluation, ce programme de tir est "
                              "contenu dans la définition des classements!");
    case DeleteRefusal::FieldInProfile:
        return QStringLiteral("Suppression impossible!\r\nUn champ de ce programme de tir est contenu dans un profil "
                              "d'évaluation d'un autre programme de tir!");
    case DeleteRefusal::SheetOpen:
        return QStringLiteral("Suppression impossible!\r\nUne feuille de stand de ce programme de tir est ouverte sur une "
                              "autre station!");
    }
    return QString();
}

// Gives one entry per profile line, so a profile that takes the exercise twice is named twice.
// These are the lines deleteExercise removes from subauswertung.
QStringList profilesTaking(db::Connection& c, qint64 uebungID)
{
    QStringList list;
    for (const db::Row& r : c.query(QStringLiteral("SELECT a.description FROM auswertung a INNER JOIN subauswertung s "
                                                   "ON a.auswID = s.auswID WHERE s.uebungID = ? "
                                                   "ORDER BY a.description COLLATE VANTREL_SORT, s.subID"),
                                    {uebungID}))
        list << r.at(0).toString();
    return list;
}

QString deleteQuestion(const QStringList& profiles)
{
    QString text = QStringLiteral("Tous les résultats de ce programme de tir sont supprimés!") + kCrLf + kCrLf;
    if (!profiles.isEmpty()) {
        text += QStringLiteral("Ce programme de tir est écarté des profils d'évaluation suivants:") + kCrLf;
        // Numbers the profiles from 1 for the reader, as in "1. A" and "2. B"; with no profiles
        // the whole paragraph is left out.
        for (int i = 0; i < profiles.size(); ++i)
            text += QString::number(i + 1) + QStringLiteral(". ") + profiles.at(i) + kCrLf;
    }
    return text + kCrLf + QStringLiteral("Supprimer vraiment?");
}

DeleteRefusal deleteExercise(db::Connection& c, qint64 uebungID, const QString& ownStation, YearMove* year)
{
    db::Transaction t(c);
    // Asked again here even if the caller has just done so, because another station may have
    // changed something since.
    if (const DeleteRefusal r = deleteRefusal(c, uebungID, ownStation); r != DeleteRefusal::None)
        return r;
    // Created while the exercise still exists, so that the year before the delete is known.
    ShootingYearWatch watch(c, ui::Ui().now().date().year());
    const db::Params id{uebungID};
    // These rows go before the fields: a profile line of this exercise still in place would hold
    // on to its field in the loop below.
    for (const char* sql : {"DELETE FROM ZugelasseneWaffen WHERE uebungID = ?", "DELETE FROM punkte WHERE uebungID = ?",
                            "DELETE FROM subauswertung WHERE uebungID = ?", "DELETE FROM meldungen WHERE uebungID = ?"})
        c.execute(QString::fromUtf8(sql), id);
    // The profile lines of the exercise are gone, so none keeps its fields.
    for (const db::Row& f : c.query(QStringLiteral("SELECT feldID FROM feld WHERE uebungid = ?"), id))
        if (!groups::deleteFieldTree(c, f.at(0).toInt()))
            return DeleteRefusal::FieldInProfile;
    // The exercise row goes last, after everything that refers to it by id. A refusal in the loop
    // above returns before the commit, so the deletes already made do not stay.
    c.execute(QStringLiteral("DELETE FROM uebungen WHERE uebungID = ?"), id);
    // Needs the exercise row to be gone, as shootingYear reads the dates in uebungen: deleting the
    // only exercise of the earliest year moves the year.
    const YearMove moved = watch.settle();
    t.commit();
    if (year)
        *year = moved;
    return DeleteRefusal::None;
}

} // namespace exercise
