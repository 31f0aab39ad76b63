/*
 * Writes shooters, or one exercise with its results, as tagged record lines for exchange between
 * databases. shooterRecords and programmeRecords choose the rows by SQL and append them in a fixed
 * order, in which sections, ammunition and weapons come before the records that refer to them. The
 * two functions that return ExportLines gather the lines in memory, while exportShooters and
 * exportProgramme send them to a file that is kept only if it has main records. A RoundedValues
 * list is passed down through all of this to collect numbers that did not fit their field, and
 * exportAndTell turns it, or an exception, into a message for the user.
 */
#include "exchange/ExchangeExport.h"

#include "app/Converters.h"
#include "exchange/ExchangeFormat.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <set>

namespace exchange {

namespace {

// Shared by both queries that write section records (tag 10), so the two deliver the same columns.
const QString kSectionColumns = QStringLiteral(
    "sektion.sektionID, sektion.description, sektion.ligaID, sektion.verein, sektion.ssv, sektion.durchschnitt,"
    " sektion.JahrA, sektion.JahrB, sektion.JahrC, sektion.ligaSekID");

// The columns of a shooter record but his weapon, which the queries give as gewehrID.
const QString kShooterColumns = QStringLiteral(
    "schuetzen.UserID, schuetzen.lizenzNo, schuetzen.namen, schuetzen.vorname, schuetzen.adresse, schuetzen.Ort,"
    " schuetzen.geb, schuetzen.mann, schuetzen.frau, schuetzen.lizenz, schuetzen.club, schuetzen.jung,"
    " schuetzen.aktiv, schuetzen.passiv, schuetzen.sektionID, sektion.verein, schuetzen.ssv,"
    " schuetzen.b, schuetzen.typ, schuetzen.einteilung, schuetzen.grade, schuetzen.pflichtig300m,"
    " schuetzen.beitragop300m, schuetzen.beitragfs300m, schuetzen.pflichtig25m, schuetzen.beitragop25m,"
    " schuetzen.beitragfs25m, schuetzen.subof, schuetzen.beitragop50m, schuetzen.beitragfs50m, schuetzen.offen,"
    " schuetzen.AHVA, schuetzen.AHVB, schuetzen.AHVC, schuetzen.AHVD");

// Group members without any result (a membership whose shooter is gone is passed over); a member
// of several groups once.
const QString kMembersWithoutResults = QStringLiteral(
    "SELECT g.userid FROM gruppendefinition g JOIN schuetzen m ON m.UserID = g.userid"
    " LEFT JOIN punkte p ON p.userID = g.userid GROUP BY g.userid HAVING SUM(p.punkte) IS NULL");

// The records of one query, formatted as the statement steps; returns their number.
int appendRecords(db::Connection& conn, shell::EncodedLines& lines, RoundedValues* rounded, int tag, const QString& sql,
                  const db::Params& params = {})
{
    // Values are bound by position: params must follow the order in which the question marks stand
    // in sql.
    db::Statement st(conn, sql);
    st.bindAll(params);
    return writeRecords(tag, st, lines, rounded);
}

// The results of the exercise (of the one section chosen) whose weapon has no row any more, by
// shooter, passage and line of the sheet: the import would refuse the whole file for them.
QString resultsWithoutWeapon(db::Connection& conn, const db::Params& byChoice, const QString& shooterSection)
{
    // byChoice holds the exercise and, when a section is chosen, the section behind it. That fits
    // the query, since shooterSection with its own question mark is appended after the exercise's
    // condition.
    QStringList named;
    int more = 0;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT schuetzen.namen, schuetzen.vorname, schuetzen.lizenzNo, subprogramme.description,"
                            " punkte.pos, punkte.gewehrID FROM punkte JOIN schuetzen ON schuetzen.UserID = punkte.userID"
                            " JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
                            " LEFT JOIN subprogramme ON subprogramme.subID = punkte.subID"
                            " WHERE punkte.uebungID = ? AND punkte.gewehrID <> 0"
                            " AND NOT EXISTS (SELECT 1 FROM gewehr WHERE gewehr.gewehrID = punkte.gewehrID)")
                 + shooterSection + QStringLiteral(" ORDER BY schuetzen.namen, schuetzen.vorname, punkte.punktID"),
             byChoice)) {
        // Twenty results are listed and the rest only counted: 23 results give 20 lines and "...
        // et 3 autre(s)".
        if (named.size() == 20) {
            ++more;
            continue;
        }
        named << QStringLiteral("    %1, passage « %2 », position %3: arme %4")
                     .arg(recordName(r.at(0), r.at(1), r.at(2)), textOf(r.at(3)), textOf(r.at(4)), textOf(r.at(5)));
    }
    if (more > 0)
        named << QStringLiteral("    ... et %1 autre(s)").arg(more);
    return QStringLiteral("Ces résultats ont été tirés avec une arme qui n'existe plus dans la banque de données; "
                          "l'importation refuserait le fichier entier. Donnez-leur une arme, puis exportez à nouveau:\n")
           + named.join(QLatin1Char('\n'));
}

} // namespace

// Writes tags 10, 13, 11 and 12 in that order and returns the number of shooter records (12)
// alone. The caller decides by that number whether the file is kept, so sections and weapons by
// themselves do not make a file.
int shooterRecords(db::Connection& conn, const ShooterExportChoice& c, shell::EncodedLines& lines,
                   RoundedValues* rounded)
{
    // The shooter condition from fixed parts; every value is bound.
    QStringList parts;
    // Grows in step with parts: each condition with a question mark adds its value right away,
    // which keeps both in the same order.
    db::Params params;
    // 0 stands for no restriction, here and for the exercise below.
    if (c.sektionID != 0) {
        parts << QStringLiteral("schuetzen.sektionID = ?");
        params.push_back(c.sektionID);
    }
    if (c.club)
        parts << QStringLiteral("schuetzen.club <> 0");
    if (c.aktiv)
        parts << QStringLiteral("schuetzen.aktiv <> 0");
    if (c.lizenz)
        parts << QStringLiteral("schuetzen.lizenz <> 0");
    // EXISTS rather than a join, so a shooter with many results in the exercise still comes out
    // once.
    if (c.uebungID != 0) {
        parts << QStringLiteral("EXISTS (SELECT 1 FROM punkte WHERE punkte.userID = schuetzen.UserID AND punkte.uebungID = ?)");
        params.push_back(c.uebungID);
    }
    // A shooter whose registered weapon is gone, or who has none, is written when he has results (in
    // the exercise chosen): the programme file carries them, and the import finds their shooter only
    // among those of the database. Without an exercise chosen, one without results is left out.
    if (c.uebungID == 0)
        parts.prepend(QStringLiteral(
            "(EXISTS (SELECT 1 FROM gewehr JOIN kategorie ON kategorie.KategorieID = gewehr.kategorieID"
            " WHERE gewehr.gewehrID = schuetzen.gewehrID) OR EXISTS (SELECT 1 FROM punkte WHERE punkte.userID = schuetzen.UserID))"));
    // parts is never empty at this point: with an exercise it holds that condition, without one
    // the condition just put in front, which binds no value. For section 4, active shooters and
    // exercise 9 the filter asks for the section, then aktiv, then the results, with the values 4
    // and 9.
    const QString filter = parts.join(QStringLiteral(" AND "));
    const QString where = QStringLiteral(" WHERE ") + filter;
    const QString from = QStringLiteral(" FROM sektion JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID");
    // His registered weapon while it exists, else that of his first result whose weapon exists.
    QString weapon = QStringLiteral(
        ", CASE WHEN EXISTS (SELECT 1 FROM gewehr WHERE gewehr.gewehrID = schuetzen.gewehrID) THEN schuetzen.gewehrID"
        " ELSE (SELECT punkte.gewehrID FROM punkte JOIN gewehr ON gewehr.gewehrID = punkte.gewehrID"
        " WHERE punkte.userID = schuetzen.UserID");
    // The weapon expression stands in the SELECT list, ahead of WHERE, so its exercise id has to
    // be bound first.
    db::Params shooterParams;
    if (c.uebungID != 0) {
        weapon += QStringLiteral(" AND punkte.uebungID = ?");
        shooterParams.push_back(c.uebungID);
    }
    // The lowest punktID decides among several results. If no result has an existing weapon
    // either, gewehrID comes out null.
    weapon += QStringLiteral(" ORDER BY punkte.punktID LIMIT 1) END AS gewehrID");
    // For section 4 and exercise 9 this gives 9, 4, 9. params itself is left alone, because the
    // section query and the second shooter query contain only the WHERE part.
    shooterParams.insert(shooterParams.end(), params.begin(), params.end());

    int mainRecords = 0;
    // The sections of those shooters: each section asks its index of shooters for a first one, instead
    // of all shooters' rows being grouped by section.
    appendRecords(conn, lines, rounded, 10,
                  QStringLiteral("SELECT ") + kSectionColumns
                      + QStringLiteral(" FROM sektion WHERE EXISTS (SELECT 1 FROM schuetzen"
                                       " WHERE schuetzen.sektionID = sektion.sektionID AND ")
                      + filter + QStringLiteral(") ORDER BY sektion.sektionID"),
                  params);
    // The group members without results are written below whatever the choices are, so their
    // sections have to be in the file as well.
    appendRecords(conn, lines, rounded, 10,
                  QStringLiteral("SELECT ") + kSectionColumns
                                 + QStringLiteral(" FROM sektion WHERE sektion.sektionID IN (SELECT m.sektionID FROM schuetzen m"
                                                  " WHERE m.UserID IN (")
                                 + kMembersWithoutResults + QStringLiteral(")) ORDER BY sektion.sektionID"));
    // The whole ammunition and weapon tables go in, independent of the choices. Ammunition comes
    // first because a weapon refers to it by munID.
    appendRecords(conn, lines, rounded, 13,
                  QStringLiteral("SELECT munID, description, kaliber, preis FROM munition ORDER BY munID"));
    appendRecords(conn, lines, rounded, 11,
                  QStringLiteral(
                      "SELECT gewehrID, description, kategorieID, faktor, munID FROM gewehr ORDER BY gewehrID"));
    mainRecords = appendRecords(conn, lines, rounded, 12,
                                QStringLiteral("SELECT ") + kShooterColumns + weapon + from + where
                                    + QStringLiteral(" ORDER BY schuetzen.UserID"),
                                shooterParams);
    // A member the choices wrote already is not written again: the import refuses a file that names
    // a shooter twice.
    mainRecords += appendRecords(
        conn, lines, rounded, 12,
        QStringLiteral("SELECT ") + kShooterColumns
            + QStringLiteral(", schuetzen.gewehrID FROM schuetzen LEFT JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
                             " WHERE schuetzen.UserID IN (")
            + kMembersWithoutResults + QStringLiteral(") AND schuetzen.UserID NOT IN (SELECT schuetzen.UserID") + from + where
            + QStringLiteral(") ORDER BY schuetzen.UserID"),
        params);
    // Both shooter queries count. A file whose choices match nobody is therefore still kept if
    // there are group members without results.
    return mainRecords;
}

// Returns the number of result records (tag 25), not of all lines. The check for missing weapon
// rows comes before the first line is appended, so when ExchangeError is thrown, lines is still as
// the caller passed it.
int programmeRecords(db::Connection& conn, const ProgrammeExportChoice& c, shell::EncodedLines& lines,
                     RoundedValues* rounded)
{
    const bool one = c.sektionID != 0;
    // Two parameter lists for two kinds of query: byExercise for those that concern the whole
    // exercise, byChoice for those that may be narrowed to one section. A query must get the list
    // that matches its question marks.
    db::Params byExercise{c.uebungID};
    db::Params byChoice{c.uebungID};
    if (one)
        byChoice.push_back(c.sektionID);
    // Empty for all sections. Otherwise its question mark has to come after the exercise's in the
    // finished text, as the section is last in byChoice.
    const QString shooterSection = one ? QStringLiteral(" AND schuetzen.sektionID = ?") : QString();

    int mainRecords = 0;
    // Ammunition and weapons of the results: every weapon a result was shot with and its ammunition,
    // whatever the shooter's own weapon (the import refuses a file whose result names a weapon the
    // file lacks); then those of the fields' weapons not yet written.
    // The weapons of the results are few: they are made distinct in one pass over the exercise's
    // results, and the small weapon and ammunition tables are matched to them here.
    std::map<qint64, db::Row> weaponById;
    // std::move is only a cast here. The row is really moved inside emplace, by which time the id
    // has been read from it.
    for (db::Row& r : conn.query(QStringLiteral("SELECT gewehrID, description, kategorieID, faktor, munID FROM gewehr")))
        weaponById.emplace(r.at(0).toInt(), std::move(r));
    std::map<qint64, db::Row> ammoById;
    for (db::Row& r : conn.query(QStringLiteral("SELECT munID, description, kaliber, preis FROM munition")))
        ammoById.emplace(r.at(0).toInt(), std::move(r));
    // Gives null for a missing id as well as for an id without a row. The pointers stay valid
    // because the map is not changed after it has been filled, and its nodes do not move.
    const auto weaponOf = [&weaponById](const db::Value& id) -> const db::Row* {
        const auto it = id.isNull() ? weaponById.end() : weaponById.find(id.toInt());
        return it == weaponById.end() ? nullptr : &it->second;
    };
    // Column 4 is munID by its place in the weapon query above; reordering that SELECT would break
    // this lookup. A weapon without ammunition, or with an unknown one, gives null.
    const auto ammoOf = [&ammoById](const db::Row* weapon) -> const db::Row* {
        const db::Value id = weapon ? weapon->at(4) : db::Value();
        const auto it = id.isNull() ? ammoById.end() : ammoById.find(id.toInt());
        return it == ammoById.end() ? nullptr : &it->second;
    };
    std::map<qint64, const db::Row*> usedWeapons, usedAmmo; // by id, so in the order of ids
    bool weaponGone = false;
    // DISTINCT reduces the results to their few weapon ids, among which null and 0 may also occur.
    for (const db::Row& used :
         conn.query(QStringLiteral("SELECT DISTINCT punkte.gewehrID FROM punkte"
                                   " JOIN schuetzen ON schuetzen.UserID = punkte.userID WHERE punkte.uebungID = ?")
                        + shooterSection,
                    byChoice)) {
        const db::Row* weapon = weaponOf(used.at(0));
        // A result without a weapon (none, 0) carries none; one whose weapon row is gone cannot be
        // imported.
        if (!weapon) {
            // Once set, the flag stays set. An id of 0 does not set it; an id of 57 without a row
            // in gewehr does.
            weaponGone = weaponGone || used.at(0).toInt() != 0;
            continue;
        }
        // A weapon whose ammunition is not found is still written; only the ammunition record is
        // left out.
        usedWeapons.emplace(weapon->at(0).toInt(), weapon);
        if (const db::Row* ammo = ammoOf(weapon))
            usedAmmo.emplace(ammo->at(0).toInt(), ammo);
    }
    // The list of the affected results needs a second query, which runs only in this case.
    if (weaponGone)
        throw ExchangeError(resultsWithoutWeapon(conn, byChoice, shooterSection));
    // Plain row lists in the form appendNew takes. Walking the maps yields them in ascending order
    // of id.
    std::vector<db::Row> resultAmmo, resultWeapons;
    for (const auto& [id, row] : usedAmmo)
        resultAmmo.push_back(*row);
    for (const auto& [id, row] : usedWeapons)
        resultWeapons.push_back(*row);
    // The field weapons and their ammunition are also written for a single section, although the
    // fields themselves are not. GROUP BY gives each one once, even if several fields use it.
    const auto fieldAmmo = conn.query(
        QStringLiteral("SELECT munition.munID, munition.description, munition.kaliber, munition.preis FROM feld"
                       " JOIN felddefinition ON felddefinition.feldid = feld.feldID"
                       " JOIN gewehr ON gewehr.gewehrID = felddefinition.gewehrid"
                       " JOIN munition ON munition.munID = gewehr.munID"
                       " WHERE feld.uebungid = ? GROUP BY munition.munID ORDER BY munition.munID"),
        byExercise);
    const auto fieldWeapons = conn.query(
        QStringLiteral("SELECT felddefinition.gewehrid AS gewehrID, gewehr.description, gewehr.kategorieID,"
                       " gewehr.faktor, gewehr.munID FROM feld JOIN felddefinition ON felddefinition.feldid = feld.feldID"
                       " JOIN gewehr ON gewehr.gewehrID = felddefinition.gewehrid"
                       " WHERE feld.uebungid = ? GROUP BY felddefinition.gewehrid ORDER BY felddefinition.gewehrid"),
        byExercise);
    // Writes first completely, then from more only the rows whose key has not appeared. With the
    // ids 3 and 7 in first and 5 and 7 in more, the file gets 3, 7, 5.
    auto appendNew = [&lines, rounded](int tag, const std::vector<db::Row>& first, const std::vector<db::Row>& more,
                                       const QString& key) {
        // insert() reports through .second whether the id was new, so one call both tests and
        // records it.
        std::set<qint64> written;
        for (const db::Row& r : first) {
            lines << writeRecord(tag, r, rounded);
            written.insert(r.value(key).toInt());
        }
        for (const db::Row& r : more)
            if (written.insert(r.value(key).toInt()).second)
                lines << writeRecord(tag, r, rounded);
    };
    // Ammunition before weapons, as in the shooter file. The last argument names the id column,
    // which must exist in both row lists.
    appendNew(13, resultAmmo, fieldAmmo, QStringLiteral("munID"));
    appendNew(11, resultWeapons, fieldWeapons, QStringLiteral("gewehrID"));

    // The scoring rows are reached through the subprogrammes of the exercise's programme. Several
    // subprogrammes can share one, and GROUP BY keeps it to a single record.
    appendRecords(conn, lines, rounded, 21,
                  QStringLiteral("SELECT wertung.wertungID, wertung.description, wertung.wertung, wertung.scheibe,"
                                            " wertung.figur FROM uebungen JOIN subprogramme ON subprogramme.progID = uebungen.progID"
                                            " JOIN wertung ON wertung.wertungID = subprogramme.wertungID"
                                            " WHERE uebungen.uebungID = ? GROUP BY wertung.wertungID ORDER BY wertung.wertungID"),
                             byExercise);
    appendRecords(conn, lines, rounded, 22,
                  QStringLiteral("SELECT programme.progID, programme.description, programme.nopflicht, programme.probe"
                                            " FROM programme JOIN uebungen ON uebungen.progID = programme.progID"
                                            " WHERE uebungen.uebungID = ?"),
                             byExercise);
    // Comes after tags 21 and 22, since a subprogramme refers to its scoring by wertungID and to
    // its programme by progID.
    appendRecords(conn, lines, rounded, 23,
                  QStringLiteral("SELECT subprogramme.* FROM uebungen"
                                            " JOIN subprogramme ON subprogramme.progID = uebungen.progID"
                                            " WHERE uebungen.uebungID = ? ORDER BY subprogramme.subID"),
                             byExercise);
    // Without a row for this id no record 24 is written, and the place used for the results below
    // is null.
    const auto exercise = conn.queryOne(QStringLiteral("SELECT * FROM uebungen WHERE uebungID = ?"), byExercise);
    if (exercise)
        lines << writeRecord(24, *exercise, rounded);
    // A result without a place of its own carries the exercise's place.
    const db::Value place = exercise ? exercise->value(u"platz") : db::Value();
    // The exercise's row ids come sorted from its index and the rows are visited in that order, so
    // the wide result rows need no sorting.
    db::Params resultParams{place, c.uebungID};
    // The three values follow the text of the query: the place in the CASE of the SELECT list, the
    // exercise in the subquery, and the section in the condition appended behind it.
    if (one)
        resultParams.push_back(c.sektionID);
    // The record names the shooter by licence number and the section by verein and description,
    // instead of by their row ids in this database. An sPlatz that is null or empty is replaced by
    // the bound place.
    mainRecords = appendRecords(
        conn, lines, rounded, 25,
        QStringLiteral("SELECT punkte.uebungID, punkte.subID, schuetzen.lizenzNo, punkte.gewehrID, punkte.pos,"
                       " punkte.punkte, punkte.beide, punkte.kranz, punkte.karte, sektion.verein,"
                       " sektion.description AS sektion, punkte.tiefschuss, punkte.afigur, punkte.oldwert,"
                       " CASE WHEN COALESCE(punkte.sPlatz, '') <> '' THEN punkte.sPlatz ELSE ? END AS splatz"
                       " FROM punkte JOIN schuetzen ON schuetzen.UserID = punkte.userID"
                       " JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
                       " WHERE punkte.punktID IN (SELECT punktID FROM punkte WHERE uebungID = ?)")
            + shooterSection + QStringLiteral(" ORDER BY punkte.punktID"),
        resultParams);
    // The registrations carry their own section id, so the narrowing is on meldungen and not on a
    // shooter. byChoice fits in both cases.
    appendRecords(conn, lines, rounded, 26,
                  QStringLiteral("SELECT meldungen.uebungID, sektion.verein, meldungen.anzahl,"
                                            " sektion.description AS sektion FROM meldungen"
                                            " JOIN sektion ON sektion.sektionID = meldungen.sektionID WHERE meldungen.uebungID = ?")
                                 + (one ? QStringLiteral(" AND meldungen.sektionID = ?") : QString())
                                 + QStringLiteral(" ORDER BY meldungen.meldeID"),
                             byChoice);
    // For a single section the file ends here; the records 27 to 30 are written only for the whole
    // exercise.
    if (one)
        return mainRecords;

    // The group competition: each field, its weapons, then each group directly followed by its
    // members. Read in three statements and nested here.
    const auto fields = conn.query(
        QStringLiteral("SELECT feldID, uebungid, anzahl, Feldname FROM feld WHERE uebungid = ? ORDER BY feldID"), byExercise);
    // Sorted by field and then by id, so the weapons of a field are written in the order of
    // felddefid.
    const auto weapons = conn.query(
        QStringLiteral("SELECT d.felddefid, d.feldid, d.gewehrid FROM felddefinition d JOIN feld ON feld.feldID = d.feldid"
                       " WHERE feld.uebungid = ? ORDER BY d.feldid, d.felddefid"),
        byExercise);
    // The name goes through NAMETEXT, so the file gets its result and not the raw stored column.
    const auto groups = conn.query(
        QStringLiteral("SELECT g.gruppenid, g.feldid, g.kanton, NAMETEXT(g.gruppenname) AS gruppenname FROM gruppen g"
                       " JOIN feld ON feld.feldID = g.feldid WHERE feld.uebungid = ? ORDER BY g.feldid, g.gruppenid"),
        byExercise);
    // The sorting by gruppenid is required, not cosmetic: the binary search below finds a group's
    // members only in a list sorted this way.
    const auto members = conn.query(
        QStringLiteral("SELECT d.gruppendefid, d.gruppenid, schuetzen.lizenzNo, sektion.verein,"
                       " sektion.description AS sektion FROM gruppendefinition d"
                       " JOIN gruppen g ON g.gruppenid = d.gruppenid JOIN feld ON feld.feldID = g.feldid"
                       " JOIN schuetzen ON schuetzen.UserID = d.userid JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
                       " WHERE feld.uebungid = ? ORDER BY d.gruppenid, d.gruppendefid"),
        byExercise);
    // The nesting gives the file its structure: a group follows its field and the members follow
    // their group directly.
    for (const db::Row& f : fields) {
        const qint64 feldID = f.value(u"feldID").toInt();
        lines << writeRecord(27, f, rounded);
        // Goes through all weapons of the exercise for each field and picks by feldid.
        for (const db::Row& w : weapons)
            if (w.value(u"feldid").toInt() == feldID)
                lines << writeRecord(28, w, rounded);
        for (const db::Row& g : groups) {
            if (g.value(u"feldid").toInt() != feldID)
                continue;
            lines << writeRecord(29, g, rounded);
            const qint64 gruppenID = g.value(u"gruppenid").toInt();
            // Finds the first member whose group id is not smaller than the one sought. With the
            // member groups 2, 2, 5, 5, 9 and group 5 it stops at the third entry, and the loop
            // then writes two members and ends at 9. For a group without members the loop ends at
            // once.
            auto first = std::lower_bound(members.begin(), members.end(), gruppenID,
                                          [](const db::Row& m, qint64 id) { return m.value(u"gruppenid").toInt() < id; });
            for (auto m = first; m != members.end() && m->value(u"gruppenid").toInt() == gruppenID; ++m)
                lines << writeRecord(30, *m, rounded);
        }
    }
    return mainRecords;
}

// Keeps the lines in memory together with their count and writes no file. No list of rounded
// values is passed, so this way does not report any.
ExportLines shooterFileLines(db::Connection& conn, const ShooterExportChoice& choice)
{
    ExportLines e;
    e.mainRecords = shooterRecords(conn, choice, e.lines);
    return e;
}

// The counterpart for an exercise; mainRecords counts its results. An ExchangeError about missing
// weapons passes through to the caller.
ExportLines programmeFileLines(db::Connection& conn, const ProgrammeExportChoice& choice)
{
    ExportLines e;
    e.mainRecords = programmeRecords(conn, choice, e.lines);
    return e;
}

namespace {

// A file without its main records is not kept: one of that name is removed.
template <typename Records>
int writeOrRemove(const QString& path, Records&& records)
{
    // Set inside the callback and read after it. The callback's answer, n > 0, tells
    // writeLinesAsMade whether the lines count as a file; on a false result the path is removed,
    // even if a file from an earlier export stood there.
    int n = 0;
    if (!shell::writeLinesAsMade(path, [&](shell::EncodedLines& lines) {
            n = records(lines);
            return n > 0;
        }))
        QFile::remove(path);
    return n;
}

} // namespace

// Returns the number of shooters written; 0 means that no file is left at path.
int exportShooters(db::Connection& conn, const ShooterExportChoice& choice, const QString& path, RoundedValues* rounded)
{
    return writeOrRemove(path, [&](shell::EncodedLines& lines) { return shooterRecords(conn, choice, lines, rounded); });
}

// Returns the number of results written. An exercise without results thus leaves no file, even
// though records about its programme and weapons were produced.
int exportProgramme(db::Connection& conn, const ProgrammeExportChoice& choice, const QString& path,
                    RoundedValues* rounded)
{
    return writeOrRemove(path, [&](shell::EncodedLines& lines) { return programmeRecords(conn, choice, lines, rounded); });
}

// Builds the text for exportAndTell, or an empty one if nothing needs telling. Each tag in rounded
// must have a layout, because the result of layoutOf is used without a test.
QString roundedMessage(const RoundedValues& rounded, const QString& path)
{
    QStringList lines;
    int more = 0;
    for (const RoundedValue& r : rounded) {
        // The exercise's figures of its last evaluation: no import takes them, an evaluation makes them anew.
        if (r.tag == 24)
            continue;
        // Counts the lines built so far, so the skipped entries of tag 24 do not use up the twenty
        // places.
        if (lines.size() == 20) {
            ++more;
            continue;
        }
        // The value as the program shows numbers, to 15 significant digits.
        lines << QStringLiteral("    %1+ (%2), champ %3: %4 écrit %5")
                     .arg(r.tag)
                     .arg(layoutOf(r.tag)->record, r.field, QString::number(r.value, 'g', 15),
                          valueText(r.written.trimmed().toDouble()));
    }
    // Also reached with a filled list, when all its entries belong to tag 24.
    if (lines.isEmpty())
        return QString();
    if (more > 0)
        lines << QStringLiteral("    ... et %1 autre(s)").arg(more);
    return QStringLiteral("Le fichier %1 a été écrit, mais ces valeurs n'avaient pas la place pour toutes leurs "
                          "décimales et ont été arrondies:\n%2")
        .arg(QFileInfo(path).fileName(), lines.join(QLatin1Char('\n')));
}

// Runs the export and reports its outcome. It returns 0 both for a failure and for an export
// without records; a caller that must tell them apart passes failed.
int exportAndTell(const std::function<int(RoundedValues*)>& write, const QString& path, bool* failed)
{
    // Set to true beforehand and cleared only after write has returned, so it is also right when
    // an exception of another type leaves this function.
    if (failed)
        *failed = true;
    QString failure;
    try {
        RoundedValues rounded;
        const int n = write(&rounded);
        // Rounded values are mentioned only if there are main records; with n at 0 no file was
        // kept that they could refer to.
        if (const QString message = n > 0 ? roundedMessage(rounded, path) : QString(); !message.isEmpty())
            ui::Ui().msgBox(message, ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        if (failed)
            *failed = false;
        return n;
    } catch (const ExchangeError& e) {
        failure = e.message();
    } catch (const db::DbError& e) {
        failure = e.message();
    } catch (const shell::FileError& e) {
        failure = e.message();
    }
    // Reached only from the three handlers, since the successful way has returned above. The box
    // is opened after the handler has ended, with the text saved from it.
    ui::Ui().msgBox(QStringLiteral("L'export dans %1 a échoué:\n%2").arg(QFileInfo(path).fileName(), failure),
                    ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    return 0;
}

// Lists the exercises with fremd = 0; a row in which fremd is null does not meet the condition and
// is left out. The text shown is the description, a space and the date, with a null part turned
// into text by NullToText.
std::vector<ExerciseEntry> exportableExercises(db::Connection& conn)
{
    std::vector<ExerciseEntry> out;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT uebungID, description, Datum FROM uebungen WHERE fremd = 0")))
        out.push_back({NullToText(r.value(u"description")) + QLatin1Char(' ') + NullToText(r.value(u"Datum")),
                       r.value(u"uebungID").toInt()});
    // Sorted here and not in SQL, on the combined text and without regard to case. Entries with
    // equal text keep the order in which the query gave them.
    std::stable_sort(out.begin(), out.end(), [](const ExerciseEntry& a, const ExerciseEntry& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    return out;
}

} // namespace exchange
