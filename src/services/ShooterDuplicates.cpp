/*
 * Finds shooters entered twice and merges one pair at a time. One listing groups by name, first
 * name and birth year and numbers the groups; the other pairs every surplus holder of a licence
 * number with the holder of lowest id. A merge takes the two ids, runs its checks in a
 * transaction, moves the dependent rows and deletes the duplicate. Its outcome can then be turned
 * into a protocol line.
 */
#include "services/ShooterDuplicates.h"

#include "services/OpenSheets.h"
#include "services/Shooters.h"

namespace duplicates {

std::vector<Member> duplicateList(db::Connection& conn)
{
    // The first step counts each group through a window, the second numbers the groups with more
    // than one member, and the last joins the section. Shooters without a birth date fall into one
    // group per name, since a window partition treats nulls as equal. Because numbering precedes
    // the section join, the listed numbers can have gaps, such as 1, 3, 4.
    std::vector<Member> members;
    // Groups are counted over every shooter; only members of an existing section are listed.
    db::Statement st = conn.prepare(QStringLiteral(
        "WITH a AS (SELECT UserID, YEAR(geb) AS jahr, "
        "  count(*) OVER w AS n, min(namen) OVER w AS gnamen, min(vorname) OVER w AS gvorname FROM schuetzen "
        "  WINDOW w AS (PARTITION BY namen, vorname, YEAR(geb))), "
        // Every member of a group carries the group's own spelling, so the group gets one number.
        "g AS (SELECT UserID, dense_rank() OVER (ORDER BY gnamen COLLATE VANTREL_SORT, gvorname COLLATE VANTREL_SORT, "
        "  jahr) AS nr FROM a WHERE n > 1) "
        "SELECT s.UserID, s.namen, s.vorname, s.adresse, s.Ort, s.geb, s.lizenzNo, k.description, g.nr "
        "FROM g INNER JOIN schuetzen s ON s.UserID = g.UserID INNER JOIN sektion k ON k.sektionID = s.sektionID "
        "ORDER BY g.nr, s.geb, s.lizenzNo, s.UserID"));
    while (st.step()) {
        const db::Row r = st.row();
        // The positions follow the column order of the SELECT above; a column added there must
        // keep this order or shift the indexes here.
        Member m;
        m.userID = r.at(0).toInt();
        m.namen = r.at(1).toString();
        m.vorname = r.at(2).toString();
        m.adresse = r.at(3).toString();
        m.ort = r.at(4).toString();
        m.geb = r.at(5).toDateTime();
        m.lizenzNo = r.at(6).toString();
        m.sektion = r.at(7).toString();
        m.group = int(r.at(8).toInt());
        members.push_back(std::move(m));
    }
    return members;
}

std::vector<LicenceDuplicate> licenceDuplicates(db::Connection& conn)
{
    std::vector<LicenceDuplicate> out;
    // The inner query counts only shooters of an existing section and takes the lowest id as the
    // one kept. Ids 4, 9 and 12 with one licence number give the pairs (4, 9) and (4, 12), so a
    // number held three times takes two merges.
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT g.kept, d.UserID, g.lizenzNo, k.namen, k.vorname FROM"
             " (SELECT min(schuetzen.UserID) AS kept, schuetzen.lizenzNo AS lizenzNo"
             "  FROM sektion INNER JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID"
             "  WHERE trim(schuetzen.lizenzNo) <> ''"
             "  GROUP BY schuetzen.lizenzNo HAVING count(*) > 1) AS g"
             " INNER JOIN schuetzen AS k ON k.UserID = g.kept"
             " INNER JOIN schuetzen AS d ON d.lizenzNo = g.lizenzNo AND d.UserID <> g.kept"
             " INNER JOIN sektion ON sektion.sektionID = d.sektionID"
             " ORDER BY k.namen COLLATE VANTREL_SORT, k.vorname COLLATE VANTREL_SORT, g.kept, d.UserID")))
        out.push_back({r.at(0).toInt(), r.at(1).toInt(), r.at(2).toString(), r.at(3).toString(), r.at(4).toString()});
    return out;
}

MergeOutcome mergeDuplicate(db::Connection& conn, qint64 kept, qint64 duplicate, MergeChecks checks)
{
    db::Transaction tx(conn);
    // Two equal ids count as gone: going on would delete the very shooter who should stay.
    if (kept == duplicate
        || conn.scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE UserID IN (?, ?)"), {kept, duplicate}).toInt() < 2)
        return MergeOutcome::Gone;
    // "+" keeps the inner look-up on the kept shooter's own rows: by the exercise it would run
    // through every row of the exercise.
    if (conn.queryOne(QStringLiteral("SELECT 1 FROM punkte d WHERE d.userID = ? AND EXISTS "
                                     "(SELECT 1 FROM punkte k WHERE k.userID = ? AND +k.uebungID = d.uebungID) LIMIT 1"),
                      {duplicate, kept}))
        return MergeOutcome::SharedExercise;
    // A group leads to its exercise through its feld row, so two different groups clash as soon as
    // both belong to the same exercise. The order of the checks decides which reason is reported
    // when several apply.
    if (checks.sharedGroups
        && conn.queryOne(QStringLiteral("SELECT 1 FROM gruppendefinition dd INNER JOIN gruppen dg ON dg.gruppenid = dd.gruppenid "
                                     "INNER JOIN feld df ON df.feldID = dg.feldid "
                                     "WHERE dd.userid = ? AND EXISTS (SELECT 1 FROM gruppendefinition kd "
                                     "INNER JOIN gruppen kg ON kg.gruppenid = kd.gruppenid INNER JOIN feld kf ON kf.feldID = kg.feldid "
                                     "WHERE kd.userid = ? AND kf.uebungid = df.uebungid) LIMIT 1"),
                      {duplicate, kept}))
        return MergeOutcome::SharedGroups;
    // A stand sheet open on a station would save its results for a shooter that is gone.
    if (checks.openSheet && opensheets::shooterSheetOpen(conn, {kept, duplicate}))
        return MergeOutcome::SheetOpen;
    // Results and memberships change owner before the shooter row is deleted, so none is left
    // pointing at a missing id.
    conn.execute(QStringLiteral("UPDATE punkte SET userID = ? WHERE userID = ?"), {kept, duplicate});
    conn.execute(QStringLiteral("UPDATE gruppendefinition SET userid = ? WHERE userid = ?"), {kept, duplicate});
    conn.execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID = ?"), {duplicate});
    tx.commit();
    return MergeOutcome::Merged;
}

QString refusalLine(MergeOutcome outcome, const QString& label, const QString& lizenzNo, const QString& namen,
                    const QString& vorname)
{
    // No blank is put between label and licence number; the label has to bring its own.
    const QString who = label + lizenzNo + QLatin1Char(' ') + namen + QLatin1Char(' ') + vorname;
    switch (outcome) {
    case MergeOutcome::SharedExercise:
        return who + QStringLiteral(" des résultats différents ont. Ne pas réunir possible!");
    case MergeOutcome::SharedGroups:
        return who + QStringLiteral(" des groupes différents ont. Ne pas réunir possible!");
    case MergeOutcome::SheetOpen:
        return who + QStringLiteral(" ") + shooters::kSheetOpen;
    // Neither outcome has a line: both fall through to the empty string.
    case MergeOutcome::Merged:
    case MergeOutcome::Gone:
        break;
    }
    return QString();
}

} // namespace duplicates
