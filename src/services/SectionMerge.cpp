/*
 * Folds one section's rows into another within a single transaction, testing everything before the
 * first write. The counts of both sections are added up while both rows still exist and written to
 * the surviving row last. In between, shooters and registrations move over and the emptied source
 * is deleted. The outcome tells the caller why nothing happened, and the refusal text for linked
 * profiles is built separately.
 */
#include "services/SectionMerge.h"

#include "app/Numbers.h"

namespace sections {

MergedCounts mergedCounts(qint64 jahrA, qint64 jahrB, qint64 jahrC)
{
    // Three years of 10, 10 and 11 give 31 / 3 = 10.33, stored as 10. A sum divided by 3 never
    // ends in exactly one half, so no tie can arise in the rounding.
    return {jahrA, jahrB, jahrC, CLng(double(jahrA + jahrB + jahrC) / 3.0)};
}

MergeOutcome mergeSections(db::Connection& conn, qint64 sourceID, qint64 targetID)
{
    db::Transaction tx(conn);
    if (sourceID == targetID
        || conn.scalar(QStringLiteral("SELECT count(*) FROM sektion WHERE sektionID IN (?, ?)"), {sourceID, targetID}).toInt()
               < 2)
        return MergeOutcome::Gone;
    if (conn.queryOne(QStringLiteral("SELECT 1 FROM auswertung WHERE sektionID = ? LIMIT 1"), {sourceID}))
        return MergeOutcome::LinkedToProfile;
    // Read before anything changes.
    const db::Row sums = *conn.queryOne(
        QStringLiteral("SELECT coalesce(sum(JahrA), 0), coalesce(sum(JahrB), 0), coalesce(sum(JahrC), 0) FROM sektion "
                       "WHERE sektionID IN (?, ?)"),
        {sourceID, targetID});
    const MergedCounts counts
        = mergedCounts(CLng(sums.at(0).toDouble()), CLng(sums.at(1).toDouble()), CLng(sums.at(2).toDouble()));
    conn.execute(QStringLiteral("UPDATE schuetzen SET sektionID = ? WHERE sektionID = ?"), {targetID, sourceID});
    // The source's registrations join the target's row of each exercise (an empty count is 0); an
    // exercise the target has no row for takes the source's row over.
    conn.execute(QStringLiteral(
                     "UPDATE meldungen SET anzahl = coalesce(anzahl, 0) + (SELECT coalesce(sum(s.anzahl), 0) FROM meldungen s "
                     "WHERE s.sektionID = ? AND s.uebungID = meldungen.uebungID) "
                     "WHERE meldeID = (SELECT min(t.meldeID) FROM meldungen t WHERE t.sektionID = ? AND t.uebungID = meldungen.uebungID) "
                     "AND EXISTS (SELECT 1 FROM meldungen s WHERE s.sektionID = ? AND s.uebungID = meldungen.uebungID)"),
                 {sourceID, targetID, sourceID});
    // Runs after the counts were added: an exercise present on both sides keeps its source row
    // here, because that row's count already sits in the target's row.
    conn.execute(QStringLiteral("UPDATE meldungen SET sektionID = ? WHERE sektionID = ? AND NOT EXISTS "
                                "(SELECT 1 FROM meldungen t WHERE t.sektionID = ? AND t.uebungID = meldungen.uebungID)"),
                 {targetID, sourceID, targetID});
    // What is left under the source has been added to the target, for example 3 + 5 = 8, so
    // deleting it loses no count.
    conn.execute(QStringLiteral("DELETE FROM meldungen WHERE sektionID = ?"), {sourceID});
    conn.execute(QStringLiteral("DELETE FROM sektion WHERE sektionID = ?"), {sourceID});
    conn.execute(QStringLiteral("UPDATE sektion SET JahrA = ?, JahrB = ?, JahrC = ?, durchschnitt = ? WHERE sektionID = ?"),
                 {counts.jahrA, counts.jahrB, counts.jahrC, counts.durchschnitt, targetID});
    tx.commit();
    return MergeOutcome::Merged;
}

QString profileLinkMessage(const QString& sourceText)
{
    return sourceText + QStringLiteral(": On ne peut pas supprimer!\r\nLié avec des profils d'évaluation!");
}

} // namespace sections
