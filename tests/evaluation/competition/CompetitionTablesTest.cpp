// The competition work tables: copies under each evaluation and the ranks numbered in them.
#include "../EngineFixture.h"

#include "evaluation/competition/CompetitionTables.h"

namespace evaluation::competition {

namespace {

// exec() writes through the fixture's connection, while list() reads by the database's path and
// gives one string per row, its columns joined by "|". The tests fill the source tables, copy them
// under an evaluation, rank the copies and compare that text.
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
    // The last argument decides whether akarte is carried over: user 1's -1 stays under evaluation
    // 1 and becomes 0 under evaluation 2. User 2 has 0 in the source, so only user 1's row tells
    // the two settings apart.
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

// An evaluation's first and last row: one copied twice spans both copies, one without rows has
// the empty span.
TEST_F(WorkTables, EvaluationRowsSpanItsCopies)
{
    exec(QStringLiteral("INSERT INTO resultat_auswertung (zufall, uebungID, userID, resultat) VALUES (1200, 1, 1, 90), "
                        "(1200, 1, 2, 80)"));
    exec(QStringLiteral("INSERT INTO rangierung (zufall, UserID, resultat, rang) VALUES (1200, 1, 90, 1), (1200, 2, 80, 2)"));
    // Four copies of two rows each give the row ids 1-2 to evaluation 9, 3-4 to 1, 5-6 to 2 and
    // 7-8 to 1 again. The span of 1 is therefore 3 to 8 and encloses the rows of 2, so code that
    // walks a span must still filter by subWettID.
    CopyWettkampfResultate(*conn, 9, true);
    CopyWettkampfResultate(*conn, 1, true);
    CopyWettkampfResultate(*conn, 2, false);
    CopyWettkampfResultate(*conn, 1, false);
    // A pair can be compared and printed by GoogleTest. The empty span is 1 to 0, so a loop from
    // first to last does not run.
    const auto span = [this](const char* table, qint64 id) {
        const RowSpan s = evaluationRows(*conn, QLatin1String(table), id);
        return std::make_pair(s.first, s.last);
    };
    for (const char* table : {"resultat_bschiessen", "rangierung_bschiessen"}) {
        EXPECT_EQ(span(table, 9), std::make_pair(qint64(1), qint64(2))) << table;
        EXPECT_EQ(span(table, 1), std::make_pair(qint64(3), qint64(8))) << table;
        EXPECT_EQ(span(table, 2), std::make_pair(qint64(5), qint64(6))) << table;
        EXPECT_EQ(span(table, 3), std::make_pair(qint64(1), qint64(0))) << table;
    }
}

// Groups 150, 150, 140 with equal keys: 1, 2, 3, the tie by group id; groups without a result
// are not copied.
TEST_F(WorkTables, GroupRanks)
{
    // Group 7 goes in before group 3 with the same result, so the order of insertion would give 7
    // the first rank; the expected list has 3 first.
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
    // Sections 1 and 3 have leagues 11 and 12 swapped between ligaID and ligaSekID, so the two
    // category rankings differ. Section 4 has the best average, 99, but ak -1; a rank for it would
    // push others down. Section 5 names league 8, which liga does not hold, and has no strength
    // class.
    exec(QStringLiteral("INSERT INTO sektion (sektionID, ligaID, ligaSekID, ak) VALUES (1, 11, 12, 0), (2, 11, 11, 0), "
                        "(3, 12, 11, 0), (4, 11, 11, -1), (5, 8, 8, 0)"));
    exec(QStringLiteral("INSERT INTO sektionsrangliste (sektionID, uebungid, sektion, ak, sk) VALUES (1, 1, 95, 0, 2), "
                        "(2, 1, 97, 0, 1), (3, 1, 90, 0, 1), (4, 1, 99, -1, 1), (5, 1, 80, 0, NULL)"));
    exec(QStringLiteral("INSERT INTO auswertung (auswID, report) VALUES (1, 3)"));
    exec(QStringLiteral("INSERT INTO subauswertung (subID, auswID, uebungID, sk, auswSekundar) VALUES (1, 1, 1, 0, 0)"));
    exec(QStringLiteral("INSERT INTO bargaben (bargabenID, katweise) VALUES (1, 0), (2, -1)"));
    exec(QStringLiteral("INSERT INTO subwettkampf (subwettID, auswID, bargabenid) VALUES (1, 1, 1)"));
    CopyWettkampfSektionen(*conn, 1);
    // Each case ranks the same copy again. Setting rang back to NULL after reading keeps a rank of
    // one case from passing for a result of the next.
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
    // The setups build on one another, so the order of the cases matters: the second category is
    // ranked with the prize table chosen for the league. By league, group 11 holds 97 and 95,
    // which makes section 2 first and section 1 second, and section 3 is first in group 12.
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

// Equal averages rank by the best results, compared as the text of four-digit results: 97 and 93
// before 96, 95 and 94; a difference in the fifth result counts.
TEST_F(WorkTables, EqualAveragesRankByTheBestResults)
{
    exec(QStringLiteral("INSERT INTO sektion (sektionID) VALUES (1), (2), (3), (4)"));
    // Padding to four digits makes text order agree with number order: 0100 sorts after 0099,
    // while 100 would sort before 99. Section 2 wins with fewer results because 0097 beats 0096 at
    // the first place.
    exec(QStringLiteral("INSERT INTO sektionsrangliste (sektionID, uebungid, sektion, ak, sorta) VALUES"
                        " (1, 1, 91.5, 0, '009600950094'), (2, 1, 91.5, 0, '00970093'),"
                        " (3, 1, 90, 0, '00990098009700960094'), (4, 1, 90, 0, '00990098009700960095')"));
    exec(QStringLiteral("INSERT INTO auswertung (auswID, report) VALUES (1, 3)"));
    exec(QStringLiteral("INSERT INTO subauswertung (subID, auswID, uebungID) VALUES (1, 1, 1)"));
    exec(QStringLiteral("INSERT INTO bargaben (bargabenID, katweise) VALUES (1, 0)"));
    exec(QStringLiteral("INSERT INTO subwettkampf (subwettID, auswID, bargabenid) VALUES (1, 1, 1)"));
    CopyWettkampfSektionen(*conn, 1);
    RankWettkampfSektionen(*conn, 1);
    EXPECT_EQ(list(QStringLiteral("SELECT sektionID, rang FROM sektionsrangliste_bschiessen ORDER BY rang")),
              QStringList({"2|1", "1|2", "4|3", "3|4"}));
}

} // namespace evaluation::competition
