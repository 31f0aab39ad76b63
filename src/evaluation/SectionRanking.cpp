/*
 * Builds the section ranking of one evaluation profile by using the exercise rows in uebungen as a
 * relay. The profile's first exercise supplies the options, a query finds the sections with
 * weighable results, and each section's average is written into that exercise's row and copied
 * from there into sektionsrangliste. Every section overwrites the same row, so computing and
 * copying must alternate section by section. The order of the finished rows is not stored; it
 * comes from a separate ORDER BY text.
 */
#include "evaluation/SectionRanking.h"

#include "evaluation/EvaluationState.h"
#include "evaluation/SectionAverage.h"
#include "evaluation/WeighedWeapons.h"

namespace evaluation {

// The row with the lowest subID leads; a profile without rows in subauswertung gives nullopt.
std::optional<LeadingExercise> leadingExercise(db::Connection& conn, int auswID)
{
    const auto r = conn.queryOne(
        QStringLiteral("SELECT uebungID, mUebungID, auswsektion, sk, effektiv, flagSport, sumFlag, divmin, auswSekundar"
                       " FROM subauswertung WHERE auswID = ? ORDER BY subID LIMIT 1"),
        {auswID});
    if (!r)
        return std::nullopt;
    LeadingExercise e;
    e.uebungID = int(r->at(0).toInt());
    // Null or empty becomes 0, which participatingSections reads as "no second exercise".
    e.mUebungID = r->at(1).isNullOrEmpty() ? 0 : int(r->at(1).toInt());
    e.auswsektion = r->at(2).toBool();
    e.sk = r->at(3).toBool();
    e.effektiv = r->at(4).toBool();
    e.flagSport = r->at(5).toBool();
    e.sumFlag = r->at(6).toBool();
    e.divmin = r->at(7).toBool();
    e.auswSekundar = r->at(8).toBool();
    return e;
}

std::vector<RankedSection> participatingSections(db::Connection& conn, int auswID, const LeadingExercise& lead)
{
    // Sections once each, whatever options the profile's exercise rows differ in; a shot the ranking
    // cannot weigh is no result, and a section with only such shots takes no part.
    const QString weighed = weighedWeapon(QStringLiteral("p.gewehrID"));
    // Without a second exercise, a result in any exercise of the profile qualifies a section; with
    // one, only the pair uebungID and mUebungID does. The weapon condition is spliced in as text
    // and refers to the alias p, so both queries must keep that alias for punkte.
    const std::vector<db::Row> rows =
        lead.mUebungID == 0
            ? conn.query(QStringLiteral("SELECT sek.sektionID, sek.ak FROM sektion sek WHERE EXISTS"
                                        " (SELECT 1 FROM schuetzen s INNER JOIN punkte p ON p.userID = s.UserID"
                                        "  WHERE s.sektionID = sek.sektionID AND p.uebungID IN"
                                        "  (SELECT uebungID FROM subauswertung WHERE auswID = ?) AND ")
                         + weighed + QStringLiteral(") ORDER BY sek.sektionID"),
                         {auswID})
            : conn.query(QStringLiteral("SELECT sek.sektionID, sek.ak FROM sektion sek WHERE EXISTS"
                                        " (SELECT 1 FROM schuetzen s INNER JOIN punkte p ON p.userID = s.UserID"
                                        "  WHERE s.sektionID = sek.sektionID AND p.uebungID IN (?, ?) AND ")
                         + weighed + QStringLiteral(") ORDER BY sek.sektionID"),
                         {lead.uebungID, lead.mUebungID});
    std::vector<RankedSection> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows)
        out.push_back({int(r.at(0).toInt()), r.at(1).toBool()});
    return out;
}

void CreateSektionsrangliste(db::Connection& conn, AuswertungContext& ctx, Protocol& protocol, bool countParticipants)
{
    const int auswID = currentAuswID;
    db::Transaction tx(conn);
    // Cleared before the lead is looked up, so a profile without exercises ends with an empty
    // ranking instead of the previous one; the early commit keeps that.
    conn.clearWorkTables({"sektionsrangliste"});
    const std::optional<LeadingExercise> lead = leadingExercise(conn, auswID);
    if (!lead) {
        tx.commit();
        return;
    }
    const std::vector<RankedSection> sections = participatingSections(conn, auswID, *lead);

    // The participant count, from which the section average takes the strength class.
    if (countParticipants && !sections.empty() && !ctx.fieldShooting && lead->auswsektion
        && lead->sk)
        conn.execute(QStringLiteral("UPDATE sektion SET durchschnitt = c.n FROM"
                                    " (SELECT s.sektionID, Count(*) AS n FROM schuetzen s"
                                    "  INNER JOIN resultat_auswertung ra ON ra.userID = s.UserID"
                                    "  WHERE ra.uebungID IN (SELECT uebungID FROM subauswertung WHERE auswID = ?)"
                                    "  GROUP BY s.sektionID) c WHERE sektion.sektionID = c.sektionID"),
                     {auswID});

    // Only the first exercise carries a section's own figures: the others show zeros, never what an
    // earlier computation left.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT DISTINCT uebungID FROM subauswertung"
                                                      " WHERE auswID = ? AND uebungID <> ?"),
                                       {auswID, lead->uebungID}))
        ResetSektionsdurchschnitt(conn, int(r.at(0).toInt()));

    SectionAverageCall call;
    call.Auswerten = true;
    call.uebungID = lead->uebungID;
    call.effektiv = lead->effektiv;
    call.flagSport = lead->flagSport;
    call.sumFlag = lead->sumFlag;
    call.divmin = lead->divmin;
    call.sKlasse = lead->sk;
    call.bSekundaer = lead->auswSekundar;
    // Adds one row per distinct exercise of the profile for each section: 3 exercises and 10
    // sections give 30 rows. The figures are read from uebungen at the moment of execution.
    db::Statement insert = conn.prepare(QStringLiteral(
        "INSERT INTO sektionsrangliste (sektionID, uebungid, sektion, anzschuetzen, anzPflicht, sumPflicht, anzmin,"
        " sumNoPflicht, proNoPflicht, ak, sk, sorta, sortb, sortc, sortd)"
        " SELECT ?, u.uebungID, u.sektion, u.anzschuetzen, u.anzPflicht, u.sumPflicht, u.anzmin, u.sumNoPflicht,"
        " u.proNoPflicht, ?, u.sk, u.sorta, u.sortb, u.sortc, u.sortd FROM uebungen u"
        " WHERE u.uebungID IN (SELECT uebungID FROM subauswertung WHERE auswID = ?)"));
    ctx.auswSektion = -1;
    StoredSectionAverages averages(conn, ctx, protocol);
    for (const RankedSection& s : sections) {
        // compute takes the section from ctx, so this must be set before each call; after the loop
        // ctx still holds the last section.
        ctx.auswSektion = s.sektionID;
        averages.compute(call);
        // Must run before the next compute replaces the figures. A true ak is stored as -1, and
        // the values follow the order of the placeholders.
        insert.execute({s.sektionID, s.ak ? -1 : 0, auswID});
    }
    tx.commit();
}

// Returns the sort terms without the words ORDER BY; table must be the name or alias used in the
// caller's query. Sections whose averages are equal after PATTERNROUND are separated by sorta to
// sortd, and the two IDs at the end keep the order of full ties fixed.
QString sectionRankingOrder(const QString& table)
{
    return QStringLiteral("PATTERNROUND(%1.sektion, 3) DESC, %1.sorta DESC, %1.sortb DESC, %1.sortc DESC, %1.sortd DESC, %1.sektionID,"
                          " %1.uebungid")
        .arg(table);
}

} // namespace evaluation
