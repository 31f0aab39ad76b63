/*
 * Keeps the results of each evaluation in a competition apart by copying the work tables into
 * _bschiessen tables, each copied row marked with its subWettID. The copies take whatever the work
 * tables hold at that moment, so they must be made before another evaluation refills them. Ranking
 * then works on the copies: RankWettkampfGruppen and RankWettkampfSektionen need the rows of their
 * subWettID in place and write rang through numberRows. evaluationRows finds the rowid range of
 * one evaluation in a copied table.
 */
#include "evaluation/competition/CompetitionTables.h"

#include "evaluation/SectionRanking.h"
#include "evaluation/groups/GroupResults.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

namespace evaluation::competition {

void ClearWettkampfTabellen(db::Connection& conn)
{
    conn.clearWorkTables(
        {"resultat_bschiessen", "rangierung_bschiessen", "gruppen_bschiessen", "sektionsrangliste_bschiessen", "punktauszahlung"});
}

void CopyWettkampfResultate(db::Connection& conn, qint64 subWettID, bool withAkarte)
{
    const QString columns = QStringLiteral("zufall, uebungID, userID, gewehrID, resultat, resultatber, faktorP, progewehr, "
                                           "kategorie, streich, sektionadd, kranz, karte, faktorkranz, oldwert");
    // %1 fills both column lists, so they cannot drift apart; %2 adds akarte to both or to
    // neither. Without it the new rows take the column's default.
    conn.execute(QStringLiteral("INSERT INTO resultat_bschiessen (%1, subWettID%2) SELECT %1, ?%2 FROM resultat_auswertung")
                     .arg(columns, withAkarte ? QStringLiteral(", akarte") : QString()),
                 {subWettID});
    conn.execute(QStringLiteral("INSERT INTO rangierung_bschiessen (zufall, UserID, total, subTotal, streichTotal, resultat, "
                                "rang, sort2, sort3, sort4, sort5, subWettID) SELECT zufall, UserID, total, subTotal, "
                                "streichTotal, resultat, rang, sort2, sort3, sort4, sort5, ? FROM rangierung"),
                 {subWettID});
}

void CopyWettkampfGruppen(db::Connection& conn, qint64 subWettID)
{
    // The groups the profile's group list ranks: those of the field it names, when it names one.
    // A team the fields of several exercises hold has one group in each, all with the team's one
    // result: it takes part once, with the group that ranks it best (its first in rank order). The
    // groups of one exercise are each a team of their own (groupTeams).
    const db::Value auswID = conn.scalar(QStringLiteral("SELECT auswID FROM subwettkampf WHERE subwettID = ?"), {subWettID});
    // 0 stands for no field, and the groups of every field then compete.
    const qint64 field = auswID.isNullOrEmpty() ? 0 : profileFieldID(conn, int(auswID.toInt()));
    const std::unordered_map<int, QString> teamOf
        = auswID.isNullOrEmpty() ? std::unordered_map<int, QString>() : groupTeams(conn, int(auswID.toInt()));
    // The sort columns move up by one: sort1 to sort4 of gruppen become sort2 to sort5, which
    // RankWettkampfGruppen sorts by. rang is left for that method to fill.
    db::Statement insert = conn.prepare(
        QStringLiteral("INSERT INTO gruppen_bschiessen (gruppenid, resultat, sort2, sort3, sort4, sort5, subWettID) "
                       "SELECT gruppenid, resultatgrp, sort1, sort2, sort3, sort4, ? FROM gruppen WHERE gruppenid = ?"));
    std::unordered_set<QString> teams;
    // Best first, because the loop keeps a team's first group. The parameters must match the
    // optional feldid placeholder.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT gruppenid, gruppenname FROM gruppen WHERE resultatgrp > 0")
                                           + (field != 0 ? QStringLiteral(" AND feldid = ?") : QString())
                                           + QStringLiteral(" ORDER BY resultatgrp DESC, sort1 DESC, sort2 DESC, "
                                                            "sort3 DESC, sort4 DESC, gruppenid"),
                                       field != 0 ? db::Params{field} : db::Params{})) {
        const int gruppenid = int(r.at(0).toInt());
        const auto team = teamOf.find(gruppenid);
        // insert().second is true only for a key not seen before: if groups 4 and 9 belong to one
        // team and 4 sorts first, 9 is passed over. A group missing from teamOf gets a key from
        // its id and name.
        if (teams.insert(team != teamOf.end() ? team->second : groupTeamKey(gruppenid, r.at(1))).second)
            insert.execute({subWettID, gruppenid});
    }
}

void CopyWettkampfSektionen(db::Connection& conn, qint64 subWettID)
{
    const QString columns = QStringLiteral("sektionID, uebungid, rang, sektion, anzschuetzen, anzPflicht, sumPflicht, anzmin, "
                                           "sumNoPflicht, proNoPflicht, ak, sk, sorta, sortb, sortc, sortd");
    conn.execute(QStringLiteral("INSERT INTO sektionsrangliste_bschiessen (%1, subWettID) SELECT %1, ? FROM sektionsrangliste")
                     .arg(columns),
                 {subWettID});
}

RowSpan evaluationRows(db::Connection& conn, const QString& table, qint64 subWettID)
{
    // Two searches, one for each end: min and max in one query walk the evaluation's whole index.
    const auto span = conn.queryOne(QStringLiteral("SELECT (SELECT min(rowid) FROM %1 WHERE subWettID = ?1), "
                                                   "(SELECT max(rowid) FROM %1 WHERE subWettID = ?1)")
                                        .arg(table),
                                    {subWettID});
    // min over no rows is NULL, so an evaluation without rows gives the default span.
    if (!span || span->at(0).isNull())
        return {};
    // Just the two ends are looked up; that the rows between are the evaluation's own is not
    // checked here.
    return {span->at(0).toInt(), span->at(1).toInt()};
}

namespace {

// Position is rank: the caller's order gives 1 to n without gaps or shared ranks. table is put
// into the SQL text because a table name cannot be bound.
void numberRows(db::Connection& conn, const QString& table, const std::vector<qint64>& rowids)
{
    db::Statement st = conn.prepare(QStringLiteral("UPDATE %1 SET rang = ? WHERE rowid = ?").arg(table));
    qint64 rang = 0;
    for (qint64 rowid : rowids)
        st.execute({++rang, rowid});
}

} // namespace

void RankWettkampfGruppen(db::Connection& conn, qint64 subWettID)
{
    // The ids are gathered before numberRows starts writing to the same table. gruppenid, last in
    // the order, keeps the ranks of equal groups repeatable.
    std::vector<qint64> rowids;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT rowid FROM gruppen_bschiessen WHERE subWettID = ? "
                                                      "ORDER BY resultat DESC, sort2 DESC, sort3 DESC, sort4 DESC, "
                                                      "sort5 DESC, gruppenid"),
                                       {subWettID}))
        rowids.push_back(r.at(0).toInt());
    numberRows(conn, QStringLiteral("gruppen_bschiessen"), rowids);
}

void RankWettkampfSektionen(db::Connection& conn, qint64 subWettID)
{
    // Of several subauswertung rows the one with the lowest subID decides. With no row at all the
    // three flags are false and the sections share one ranking.
    const auto mode = conn.queryOne(
        QStringLiteral("SELECT bargaben.katweise, subauswertung.sk, subauswertung.auswSekundar FROM bargaben "
                       "INNER JOIN subwettkampf ON bargaben.bargabenID = subwettkampf.bargabenid "
                       "INNER JOIN subauswertung ON subwettkampf.auswID = subauswertung.auswID "
                       "WHERE subwettkampf.subwettID = ? ORDER BY subauswertung.subID LIMIT 1"),
        {subWettID});
    const bool byCategory = mode && mode->at(0).toBool();
    const bool byClass = mode && mode->at(1).toBool();
    const bool secondary = mode && mode->at(2).toBool();
    // The ranking group of each competing row: all in one, the strength class, or the category.
    const QString group = !byCategory ? QStringLiteral("0")
                          : byClass   ? QStringLiteral("b.sk")
                          : secondary ? QStringLiteral("s.ligaSekID")
                                      : QStringLiteral("s.ligaID");
    std::set<qint64> categories;
    if (byCategory && !byClass)
        for (const db::Row& r : conn.query(QStringLiteral("SELECT ligaID FROM liga")))
            categories.insert(r.at(0).toInt());
    std::map<qint64, std::vector<qint64>> groups;
    // The left join keeps a row whose section is gone: it can still rank in the single ranking or
    // by class, but has no category. Rows whose ak is not 0 keep the rang they were copied with.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT b.rowid, %1 FROM sektionsrangliste_bschiessen b LEFT JOIN sektion s ON b.sektionID = s.sektionID "
                            "WHERE b.subWettID = ? AND b.ak = 0 ORDER BY %2")
                 .arg(group, sectionRankingOrder(QStringLiteral("b"))),
             {subWettID})) {
        // A class left empty, or a category no league names, gets no rank.
        if (r.at(1).isNull() || (byCategory && !byClass && !categories.count(r.at(1).toInt())))
            continue;
        // Rows come in ranking order and keep it inside their group: rows 11, 12, 13 of categories
        // 2, 5, 2 give 11 and 13 the ranks 1 and 2, and 12 rank 1.
        groups[r.at(1).toInt()].push_back(r.at(0).toInt());
    }
    for (const auto& [key, rowids] : groups)
        numberRows(conn, QStringLiteral("sektionsrangliste_bschiessen"), rowids);
}

} // namespace evaluation::competition
