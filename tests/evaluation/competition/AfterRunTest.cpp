// The competition tables after real engine runs: one profile in two evaluations, then the
// settlement pays each evaluation's own rows.
#include "../EngineFixture.h"

#include "evaluation/competition/CompetitionState.h"
#include "evaluation/competition/CompetitionTables.h"
#include "evaluation/competition/Settlement.h"

#include <QDate>

namespace evaluation::competition {

namespace {

// Sets up one exercise with a single series of three shots, three shooters and one profile that
// evaluates them. The competition itself is left to the test.
class AfterRun : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        // Has to come first, since the inserts below need the database that the base fixture
        // provides.
        EngineTest::SetUp();
        // insert() returns the new row's ID, and later rows refer to it, so parents are created
        // before their children.
        const int wertung = insert(QStringLiteral("wertung"), {{"description", "Cible A10"}, {"wertung", 10}});
        const int prog = insert(QStringLiteral("programme"), {{"description", "Programme"}, {"auszeich", 0}});
        const int serie = insert(QStringLiteral("subprogramme"),
                                 {{"progID", prog}, {"description", "Série"}, {"res", 0}, {"detail", -1},
                                  {"wertungID", wertung}, {"schuesse", 3}, {"auswerten_alle", -1}});
        const int ex = insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", "Tir"}, {"aktiv", -1}});
        const int g = insert(QStringLiteral("gewehr"), {{"description", "Fass"}, {"kategorieID", 5}, {"faktor", 100}});
        const int sek = insert(QStringLiteral("sektion"), {{"description", "Tir Sportif"}, {"verein", "01ZH0001"}});
        // Shooters get their IDs in the order of these calls, Aebi 1, Brunner 2, Caduff 3, and the
        // expected rows below rely on that.
        auto shooter = [&](const char* name) {
            return insert(QStringLiteral("schuetzen"), {{"namen", name}, {"vorname", "X"}, {"alterskatid", 3},
                                                        {"gewehrID", g}, {"sektionID", sek},
                                                        {"geb", QDate(1980, 5, 17)}, {"mann", -1}});
        };
        // The sums are 28, 30 and 23, so the ranking differs from the order of entry and cannot be
        // mistaken for it.
        shots(shooter("Aebi"), ex, serie, g, {10, 9, 9});
        shots(shooter("Brunner"), ex, serie, g, {10, 10, 10});
        shots(shooter("Caduff"), ex, serie, g, {8, 8, 7});
        ausw = profile();
        // Ties the profile to the exercise; it needs the ID just stored in ausw.
        insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex}, {"gewehr", -1}, {"auswkranz", -1},
                                                 {"namesumme", "Default"}});
    }
    // Returns each row as one string with its columns joined by "|", which is the form of the
    // expected lists.
    QStringList list(const QString& sql) const { return testenv::queryRows(path, sql); }
    int ausw = 0;
};

} // namespace

TEST_F(AfterRun, OneProfileInTwoEvaluationsIsPaidTwiceApart)
{
    // The fee, the prize list and the competition are created with fixed IDs of 1, which the
    // evaluations inserted next refer to. The prize list pays 15 for the first rank and 10 for the
    // second, and has nothing for the third.
    for (const char* sql : {
             "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 10)",
             "INSERT INTO bargaben (bargabenID, description) VALUES (1, 'Rang')",
             "INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld) VALUES (1, 0, 1, 15), (1, 0, 2, 10)",
             "INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête')",
         })
        conn->execute(QString::fromUtf8(sql));
    // Two evaluations of the same competition share profile, prize list and fee, so subwettID is
    // all that tells their rows apart.
    for (int id : {1, 2})
        conn->execute(QStringLiteral("INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, "
                                     "sponsor, anwendf, proanw, prorang, prodoppel, wettlink) "
                                     "VALUES (?, 1, ?, 1, 1, 0, -1, 100, 100, 0, 0)"),
                      {id, ausw});
    // Clears once before the loop; inside it, the second round would delete the rows copied by the
    // first.
    ClearWettkampfTabellen(*conn);
    for (int id : {1, 2}) {
        // The copy takes over what the latest run left behind, so each run is followed directly by
        // its own copy. A failed run stops the test before old results could be copied.
        ASSERT_TRUE(run(ausw));
        CopyWettkampfResultate(*conn, id, true);
    }
    // Three rows for each evaluation show that the second copy neither replaced the first nor
    // added to it.
    EXPECT_EQ(list(QStringLiteral("SELECT subWettID, count(*) FROM rangierung_bschiessen GROUP BY subWettID")),
              QStringList({"1|3", "2|3"}));
    EXPECT_EQ(list(QStringLiteral("SELECT subWettID, count(*) FROM resultat_bschiessen GROUP BY subWettID")),
              QStringList({"1|3", "2|3"}));

    EXPECT_EQ(list(QStringLiteral("SELECT UserID, resultat, rang FROM rangierung_bschiessen WHERE subWettID = 1 ORDER BY rang")),
              QStringList({"2|30|1", "1|28|2", "3|23|3"}));
    // Takes the ID of the competition, not of an evaluation: this one call settles both.
    const SettlementOutcome out = CreateWettkampfAbrechnung(*conn, host, 1);
    EXPECT_TRUE(out.settled) << out.error.toStdString();
    // Three shooters at 10: 30 available each, the first two ranks paid 15 and 10, 5 left.
    EXPECT_EQ(list(QStringLiteral("SELECT subwettID, doppelgeld, ausbezahlt, restbetrag FROM subwettkampf ORDER BY subwettID")),
              QStringList({"1|30|25|5", "2|30|25|5"}));
    // Caduff has no row here because rank 3 earns no prize and auszahlung stays NULL. Each
    // evaluation pays its own two winners in full.
    EXPECT_EQ(list(QStringLiteral("SELECT r.subWettID, s.namen, r.rang, r.auszahlung FROM rangierung_bschiessen r "
                                  "INNER JOIN schuetzen s ON s.UserID = r.UserID WHERE r.auszahlung IS NOT NULL "
                                  "ORDER BY r.subWettID, r.rang")),
              QStringList({"1|Brunner|1|15", "1|Aebi|2|10", "2|Brunner|1|15", "2|Aebi|2|10"}));
    // One entry for each evaluation settled.
    EXPECT_EQ(gDoppelgeldListe.size(), 2u);
}

} // namespace evaluation::competition
