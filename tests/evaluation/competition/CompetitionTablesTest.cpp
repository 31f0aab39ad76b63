// The competition work tables: copies under each evaluation and the ranks numbered in them.
#include "../EngineFixture.h"

#include "evaluation/competition/CompetitionTables.h"

#include <map>

using namespace evaluation::competition;

namespace {

class WorkTables : public enginetest::EngineTest {
protected:
    void exec(const QString& sql) { conn->execute(sql); }
    QStringList list(const QString& sql) const { return testenv::queryRows(path, sql); }
};

} // namespace

// One profile in two evaluations keeps two sets of rows; clearing empties all four tables.
TEST_F(WorkTables, CopiesKeepEachEvaluationApart)
{
    exec(QStringLiteral("INSERT INTO resultat_auswertung (zufall, uebungID, userID, gewehrID, resultat, akarte) VALUES "
                        "(1200, 1, 1, 1, 90, -1), (1200, 1, 2, 1, 80, 0)"));
    exec(QStringLiteral("INSERT INTO rangierung (zufall, UserID, resultat, rang) VALUES (1200, 1, 90, 1), (1200, 2, 80, 2)"));
    CopyWettkampfResultate(*conn, 1, true);
    CopyWettkampfResultate(*conn, 2, false);
    EXPECT_EQ(list(QStringLiteral("SELECT subWettID, userID, akarte FROM resultat_bschiessen ORDER BY subWettID, userID")),
              QStringList({"1|1|-1", "1|2|0", "2|1|0", "2|2|0"}));
    EXPECT_EQ(list(QStringLiteral("SELECT subWettID, UserID, rang FROM rangierung_bschiessen ORDER BY subWettID, UserID")),
              QStringList({"1|1|1", "1|2|2", "2|1|1", "2|2|2"}));
    exec(QStringLiteral("INSERT INTO punktauszahlung (subWettID) VALUES (1)"));
    ClearWettkampfTabellen(*conn);
    for (const char* t : {"resultat_bschiessen", "rangierung_bschiessen", "gruppen_bschiessen", "sektionsrangliste_bschiessen",
                          "punktauszahlung"})
        EXPECT_EQ(list(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(t)), QStringList{"0"}) << t;
}

// Under CopiedRows the tables start empty and each copy notes its rows: the readers get the first
// and last row the index gives, for an evaluation copied twice, one copied without rows and one
// left from before.
TEST_F(WorkTables, NotedRowsAreTheRowsTheIndexFinds)
{
    exec(QStringLiteral("INSERT INTO resultat_auswertung (zufall, uebungID, userID, resultat) VALUES (1200, 1, 1, 90), "
                        "(1200, 1, 2, 80)"));
    exec(QStringLiteral("INSERT INTO rangierung (zufall, UserID, resultat, rang) VALUES (1200, 1, 90, 1), (1200, 2, 80, 2)"));
    CopyWettkampfResultate(*conn, 9, true);
    db::Transaction tx(*conn);
    const QString tables[] = {QStringLiteral("resultat_bschiessen"), QStringLiteral("rangierung_bschiessen")};
    std::map<std::pair<QString, qint64>, std::pair<qint64, qint64>> noted;
    {
        const CopiedRows copied(*conn);
        CopyWettkampfResultate(*conn, 1, true);
        CopyWettkampfResultate(*conn, 2, false);
        CopyWettkampfResultate(*conn, 1, false);
        exec(QStringLiteral("DELETE FROM rangierung"));
        CopyWettkampfResultate(*conn, 3, true);
        for (const QString& table : tables)
            for (qint64 id : {1, 2, 3, 9}) {
                const RowSpan span = evaluationRows(*conn, table, id);
                noted[{table, id}] = {span.first, span.last};
            }
    }
    const std::pair<qint64, qint64> twice(1, 6);
    const std::pair<QString, qint64> first(tables[0], 1);
    EXPECT_EQ(noted[first], twice);
    for (const auto& [key, span] : noted) {
        const RowSpan searched = evaluationRows(*conn, key.first, key.second);
        EXPECT_EQ(span, std::make_pair(searched.first, searched.last)) << qPrintable(key.first) << ' ' << key.second;
    }
    tx.commit();
}

// Groups 150, 150, 140 with equal keys: 1, 2, 3, the tie by group id; groups without a result
// are not copied.
TEST_F(WorkTables, GroupRanks)
{
    exec(QStringLiteral("INSERT INTO gruppen (gruppenid, resultatgrp, sort1) VALUES (7, 150, 0), (3, 150, 0), (5, 140, 0), "
                        "(9, 0, 0)"));
    CopyWettkampfGruppen(*conn, 4);
    RankWettkampfGruppen(*conn, 4);
    EXPECT_EQ(list(QStringLiteral("SELECT gruppenid, resultat, rang FROM gruppen_bschiessen ORDER BY rang")),
              QStringList({"3|150|1", "7|150|2", "5|140|3"}));
}

// Sections ranked in one list, per category (league or second category) or per strength class;
// hors-concours sections and sections of no ranking group keep no rank.
TEST_F(WorkTables, SectionRanksPerRankingGroup)
{
    exec(QStringLiteral("INSERT INTO liga (ligaID) VALUES (11), (12)"));
    exec(QStringLiteral("INSERT INTO sektion (sektionID, ligaID, ligaSekID, ak) VALUES (1, 11, 12, 0), (2, 11, 11, 0), "
                        "(3, 12, 11, 0), (4, 11, 11, -1), (5, 8, 8, 0)"));
    exec(QStringLiteral("INSERT INTO sektionsrangliste (sektionID, uebungid, sektion, ak, sk) VALUES (1, 1, 95, 0, 2), "
                        "(2, 1, 97, 0, 1), (3, 1, 90, 0, 1), (4, 1, 99, -1, 1), (5, 1, 80, 0, NULL)"));
    exec(QStringLiteral("INSERT INTO auswertung (auswID, report) VALUES (1, 3)"));
    exec(QStringLiteral("INSERT INTO subauswertung (subID, auswID, uebungID, sk, auswSekundar) VALUES (1, 1, 1, 0, 0)"));
    exec(QStringLiteral("INSERT INTO bargaben (bargabenID, katweise) VALUES (1, 0), (2, -1)"));
    exec(QStringLiteral("INSERT INTO subwettkampf (subwettID, auswID, bargabenid) VALUES (1, 1, 1)"));
    CopyWettkampfSektionen(*conn, 1);
    auto ranks = [this] {
        RankWettkampfSektionen(*conn, 1);
        const QStringList r = list(QStringLiteral("SELECT sektionID, IFNULL(rang, '-') FROM sektionsrangliste_bschiessen "
                                                  "ORDER BY sektionID"));
        exec(QStringLiteral("UPDATE sektionsrangliste_bschiessen SET rang = NULL"));
        return r;
    };
    struct Case {
        const char* what;
        const char* setup;
        QStringList ranks;
    };
    const Case cases[] = {
        {"one list", "UPDATE subwettkampf SET bargabenid = 1", {"1|2", "2|1", "3|3", "4|-", "5|4"}},
        {"by league", "UPDATE subwettkampf SET bargabenid = 2", {"1|2", "2|1", "3|1", "4|-", "5|-"}},
        {"by second category", "UPDATE subauswertung SET auswSekundar = -1", {"1|1", "2|1", "3|2", "4|-", "5|-"}},
        {"by strength class", "UPDATE subauswertung SET sk = -1", {"1|1", "2|1", "3|2", "4|-", "5|-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QString::fromUtf8(c.setup));
        EXPECT_EQ(ranks(), c.ranks);
    }
}
