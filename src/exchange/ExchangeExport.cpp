#include "exchange/ExchangeExport.h"

#include "app/Converters.h"
#include "exchange/ExchangeFormat.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"

#include <QFile>
#include <algorithm>
#include <set>

namespace exchange {

namespace {

const QString kSectionColumns = QStringLiteral(
    "sektion.sektionID, sektion.description, sektion.ligaID, sektion.verein, sektion.ssv, sektion.durchschnitt,"
    " sektion.JahrA, sektion.JahrB, sektion.JahrC, sektion.ligaSekID");

const QString kShooterColumns = QStringLiteral(
    "schuetzen.UserID, schuetzen.lizenzNo, schuetzen.namen, schuetzen.vorname, schuetzen.adresse, schuetzen.Ort,"
    " schuetzen.geb, schuetzen.mann, schuetzen.frau, schuetzen.lizenz, schuetzen.club, schuetzen.jung,"
    " schuetzen.aktiv, schuetzen.passiv, schuetzen.gewehrID, schuetzen.sektionID, sektion.verein, schuetzen.ssv,"
    " schuetzen.b, schuetzen.typ, schuetzen.einteilung, schuetzen.grade, schuetzen.pflichtig300m,"
    " schuetzen.beitragop300m, schuetzen.beitragfs300m, schuetzen.pflichtig25m, schuetzen.beitragop25m,"
    " schuetzen.beitragfs25m, schuetzen.subof, schuetzen.beitragop50m, schuetzen.beitragfs50m, schuetzen.offen,"
    " schuetzen.AHVA, schuetzen.AHVB, schuetzen.AHVC, schuetzen.AHVD");

// Group members without any result (a membership whose shooter is gone is passed over); a member
// of several groups once.
const QString kMembersWithoutResults = QStringLiteral(
    "SELECT g.userid FROM gruppendefinition g JOIN schuetzen m ON m.UserID = g.userid"
    " LEFT JOIN punkte p ON p.userID = g.userid GROUP BY g.userid HAVING SUM(p.punkte) IS NULL");

void appendRecords(QStringList& lines, int tag, const std::vector<db::Row>& rows)
{
    lines << writeRecords(tag, rows);
}

} // namespace

ExportLines shooterFileLines(db::Connection& conn, const ShooterExportChoice& c)
{
    // The shooter condition from fixed parts; every value is bound.
    QStringList parts;
    db::Params params;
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
    if (c.uebungID != 0) {
        parts << QStringLiteral("punkte.uebungID = ?");
        params.push_back(c.uebungID);
    }
    const QString where = parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    // Shooters without a section, a weapon or a weapon category are left out, and with an exercise
    // chosen those without a result in it.
    const QString from = QStringLiteral(
                             " FROM sektion JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID"
                             " JOIN gewehr ON gewehr.gewehrID = schuetzen.gewehrID"
                             " JOIN kategorie ON gewehr.kategorieID = kategorie.KategorieID")
                         + (c.uebungID != 0 ? QStringLiteral(" JOIN punkte ON schuetzen.UserID = punkte.userID") : QString());

    ExportLines out;
    appendRecords(out.lines, 10,
                  conn.query(QStringLiteral("SELECT ") + kSectionColumns + from + where
                                 + QStringLiteral(" GROUP BY sektion.sektionID ORDER BY sektion.sektionID"),
                             params));
    appendRecords(out.lines, 10,
                  conn.query(QStringLiteral("SELECT ") + kSectionColumns
                                 + QStringLiteral(" FROM sektion WHERE sektion.sektionID IN (SELECT m.sektionID FROM schuetzen m"
                                                  " WHERE m.UserID IN (")
                                 + kMembersWithoutResults + QStringLiteral(")) ORDER BY sektion.sektionID")));
    appendRecords(out.lines, 13,
                  conn.query(QStringLiteral("SELECT munID, description, kaliber, preis FROM munition ORDER BY munID")));
    appendRecords(out.lines, 11,
                  conn.query(QStringLiteral(
                      "SELECT gewehrID, description, kategorieID, faktor, munID FROM gewehr ORDER BY gewehrID")));
    const auto shooters = conn.query(QStringLiteral("SELECT ") + kShooterColumns + from + where
                                         + QStringLiteral(" GROUP BY schuetzen.UserID ORDER BY schuetzen.UserID"),
                                     params);
    const auto members = conn.query(
        QStringLiteral("SELECT ") + kShooterColumns
        + QStringLiteral(" FROM schuetzen LEFT JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
                         " WHERE schuetzen.UserID IN (")
        + kMembersWithoutResults + QStringLiteral(") ORDER BY schuetzen.UserID"));
    appendRecords(out.lines, 12, shooters);
    appendRecords(out.lines, 12, members);
    out.mainRecords = int(shooters.size() + members.size());
    return out;
}

ExportLines programmeFileLines(db::Connection& conn, const ProgrammeExportChoice& c)
{
    const bool one = c.sektionID != 0;
    db::Params byExercise{c.uebungID};
    db::Params byChoice{c.uebungID};
    if (one)
        byChoice.push_back(c.sektionID);
    const QString shooterSection = one ? QStringLiteral(" AND schuetzen.sektionID = ?") : QString();

    ExportLines out;
    // Ammunition and weapons of the results: those the results were shot with, of shooters whose
    // own weapon (and, for the ammunition, its ammunition) exists; then those of the fields'
    // weapons not yet written.
    const auto resultAmmo = conn.query(
        QStringLiteral("SELECT munition.munID, munition.description, munition.kaliber, munition.preis FROM punkte"
                       " JOIN schuetzen ON schuetzen.UserID = punkte.userID"
                       " JOIN gewehr ON gewehr.gewehrID = punkte.gewehrID JOIN munition ON munition.munID = gewehr.munID"
                       " JOIN gewehr AS gewehr_1 ON gewehr_1.gewehrID = schuetzen.gewehrID"
                       " JOIN munition AS munition_1 ON munition_1.munID = gewehr_1.munID"
                       " WHERE punkte.uebungID = ?")
            + shooterSection + QStringLiteral(" GROUP BY munition.munID ORDER BY munition.munID"),
        byChoice);
    const auto fieldAmmo = conn.query(
        QStringLiteral("SELECT munition.munID, munition.description, munition.kaliber, munition.preis FROM feld"
                       " JOIN felddefinition ON felddefinition.feldid = feld.feldID"
                       " JOIN gewehr ON gewehr.gewehrID = felddefinition.gewehrid"
                       " JOIN munition ON munition.munID = gewehr.munID"
                       " WHERE feld.uebungid = ? GROUP BY munition.munID ORDER BY munition.munID"),
        byExercise);
    const auto resultWeapons = conn.query(
        QStringLiteral("SELECT gewehr.gewehrID, gewehr.description, gewehr.kategorieID, gewehr.faktor, gewehr.munID"
                       " FROM punkte JOIN schuetzen ON schuetzen.UserID = punkte.userID"
                       " JOIN gewehr ON gewehr.gewehrID = punkte.gewehrID"
                       " JOIN gewehr AS gewehr_1 ON gewehr_1.gewehrID = schuetzen.gewehrID WHERE punkte.uebungID = ?")
            + shooterSection + QStringLiteral(" GROUP BY gewehr.gewehrID ORDER BY gewehr.gewehrID"),
        byChoice);
    const auto fieldWeapons = conn.query(
        QStringLiteral("SELECT felddefinition.gewehrid AS gewehrID, gewehr.description, gewehr.kategorieID,"
                       " gewehr.faktor, gewehr.munID FROM feld JOIN felddefinition ON felddefinition.feldid = feld.feldID"
                       " JOIN gewehr ON gewehr.gewehrID = felddefinition.gewehrid"
                       " WHERE feld.uebungid = ? GROUP BY felddefinition.gewehrid ORDER BY felddefinition.gewehrid"),
        byExercise);
    auto appendNew = [&out](int tag, const std::vector<db::Row>& first, const std::vector<db::Row>& more,
                            const QString& key) {
        std::set<qint64> written;
        for (const db::Row& r : first) {
            out.lines << writeRecord(tag, r);
            written.insert(r.value(key).toInt());
        }
        for (const db::Row& r : more)
            if (written.insert(r.value(key).toInt()).second)
                out.lines << writeRecord(tag, r);
    };
    appendNew(13, resultAmmo, fieldAmmo, QStringLiteral("munID"));
    appendNew(11, resultWeapons, fieldWeapons, QStringLiteral("gewehrID"));

    appendRecords(out.lines, 21,
                  conn.query(QStringLiteral("SELECT wertung.wertungID, wertung.description, wertung.wertung, wertung.scheibe,"
                                            " wertung.figur FROM uebungen JOIN subprogramme ON subprogramme.progID = uebungen.progID"
                                            " JOIN wertung ON wertung.wertungID = subprogramme.wertungID"
                                            " WHERE uebungen.uebungID = ? GROUP BY wertung.wertungID ORDER BY wertung.wertungID"),
                             byExercise));
    appendRecords(out.lines, 22,
                  conn.query(QStringLiteral("SELECT programme.progID, programme.description, programme.nopflicht, programme.probe"
                                            " FROM programme JOIN uebungen ON uebungen.progID = programme.progID"
                                            " WHERE uebungen.uebungID = ?"),
                             byExercise));
    appendRecords(out.lines, 23,
                  conn.query(QStringLiteral("SELECT subprogramme.* FROM uebungen"
                                            " JOIN subprogramme ON subprogramme.progID = uebungen.progID"
                                            " WHERE uebungen.uebungID = ? ORDER BY subprogramme.subID"),
                             byExercise));
    const auto exercise = conn.queryOne(QStringLiteral("SELECT * FROM uebungen WHERE uebungID = ?"), byExercise);
    if (exercise)
        out.lines << writeRecord(24, *exercise);
    // A result without a place of its own carries the exercise's place.
    const db::Value place = exercise ? exercise->value(u"platz") : db::Value();
    db::Params resultParams{place, c.uebungID};
    if (one)
        resultParams.push_back(c.sektionID);
    db::Statement results(conn,
        QStringLiteral("SELECT punkte.uebungID, punkte.subID, schuetzen.lizenzNo, punkte.gewehrID, punkte.pos,"
                       " punkte.punkte, punkte.beide, punkte.kranz, punkte.karte, sektion.verein,"
                       " sektion.description AS sektion, punkte.tiefschuss, punkte.afigur, punkte.oldwert,"
                       " CASE WHEN COALESCE(punkte.sPlatz, '') <> '' THEN punkte.sPlatz ELSE ? END AS splatz"
                       " FROM punkte JOIN schuetzen ON schuetzen.UserID = punkte.userID"
                       " JOIN sektion ON sektion.sektionID = schuetzen.sektionID WHERE punkte.uebungID = ?")
            + shooterSection + QStringLiteral(" ORDER BY punkte.punktID"));
    // The largest block: formatted as the statement steps, without keeping its rows.
    results.bindAll(resultParams);
    out.mainRecords = writeRecords(25, results, out.lines);
    appendRecords(out.lines, 26,
                  conn.query(QStringLiteral("SELECT meldungen.uebungID, sektion.verein, meldungen.anzahl,"
                                            " sektion.description AS sektion FROM meldungen"
                                            " JOIN sektion ON sektion.sektionID = meldungen.sektionID WHERE meldungen.uebungID = ?")
                                 + (one ? QStringLiteral(" AND meldungen.sektionID = ?") : QString())
                                 + QStringLiteral(" ORDER BY meldungen.meldeID"),
                             byChoice));
    if (one)
        return out;

    // The group competition: each field, its weapons, then each group directly followed by its
    // members. Read in three statements and nested here.
    const auto fields = conn.query(
        QStringLiteral("SELECT feldID, uebungid, anzahl, Feldname FROM feld WHERE uebungid = ? ORDER BY feldID"), byExercise);
    const auto weapons = conn.query(
        QStringLiteral("SELECT d.felddefid, d.feldid, d.gewehrid FROM felddefinition d JOIN feld ON feld.feldID = d.feldid"
                       " WHERE feld.uebungid = ? ORDER BY d.feldid, d.felddefid"),
        byExercise);
    const auto groups = conn.query(
        QStringLiteral("SELECT g.gruppenid, g.feldid, g.kanton, g.gruppenname FROM gruppen g"
                       " JOIN feld ON feld.feldID = g.feldid WHERE feld.uebungid = ? ORDER BY g.feldid, g.gruppenid"),
        byExercise);
    const auto members = conn.query(
        QStringLiteral("SELECT d.gruppendefid, d.gruppenid, schuetzen.lizenzNo, sektion.verein,"
                       " sektion.description AS sektion FROM gruppendefinition d"
                       " JOIN gruppen g ON g.gruppenid = d.gruppenid JOIN feld ON feld.feldID = g.feldid"
                       " JOIN schuetzen ON schuetzen.UserID = d.userid JOIN sektion ON sektion.sektionID = schuetzen.sektionID"
                       " WHERE feld.uebungid = ? ORDER BY d.gruppenid, d.gruppendefid"),
        byExercise);
    for (const db::Row& f : fields) {
        const qint64 feldID = f.value(u"feldID").toInt();
        out.lines << writeRecord(27, f);
        for (const db::Row& w : weapons)
            if (w.value(u"feldid").toInt() == feldID)
                out.lines << writeRecord(28, w);
        for (const db::Row& g : groups) {
            if (g.value(u"feldid").toInt() != feldID)
                continue;
            out.lines << writeRecord(29, g);
            const qint64 gruppenID = g.value(u"gruppenid").toInt();
            auto first = std::lower_bound(members.begin(), members.end(), gruppenID,
                                          [](const db::Row& m, qint64 id) { return m.value(u"gruppenid").toInt() < id; });
            for (auto m = first; m != members.end() && m->value(u"gruppenid").toInt() == gruppenID; ++m)
                out.lines << writeRecord(30, *m);
        }
    }
    return out;
}

namespace {

int writeOrRemove(const ExportLines& e, const QString& path)
{
    if (e.mainRecords == 0) {
        // A file without its main records is not kept.
        QFile::remove(path);
        return 0;
    }
    shell::writeLines(path, e.lines);
    return e.mainRecords;
}

} // namespace

int exportShooters(db::Connection& conn, const ShooterExportChoice& choice, const QString& path)
{
    return writeOrRemove(shooterFileLines(conn, choice), path);
}

int exportProgramme(db::Connection& conn, const ProgrammeExportChoice& choice, const QString& path)
{
    return writeOrRemove(programmeFileLines(conn, choice), path);
}

std::vector<ExerciseEntry> exportableExercises(db::Connection& conn)
{
    std::vector<ExerciseEntry> out;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT uebungID, description, Datum FROM uebungen WHERE fremd = 0")))
        out.push_back({NullToText(r.value(u"description")) + QLatin1Char(' ') + NullToText(r.value(u"Datum")),
                       r.value(u"uebungID").toInt()});
    std::stable_sort(out.begin(), out.end(), [](const ExerciseEntry& a, const ExerciseEntry& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    return out;
}

} // namespace exchange
