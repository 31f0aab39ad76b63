// The money of a competition on the database: stake lines, ammunition, settlement order, payouts
// into the work tables, and what a stop leaves.
#include "../EngineFixture.h"

#include "evaluation/competition/CompetitionState.h"
#include "evaluation/competition/CompetitionTables.h"
#include "evaluation/competition/Settlement.h"

namespace evaluation::competition {

namespace {

class Settlement : public enginetest::EngineTest {
protected:
    void exec(const QString& sql, const db::Params& params = {}) { conn->execute(sql, params); }
    QStringList list(const QString& sql) const { return testenv::queryRows(path, sql); }
    // n ranked shooters with a result under the evaluation, of the given age category.
    void rankShooters(qint64 subWettID, int n, int alterID = 0, int firstUser = 1)
    {
        for (int i = 0; i < n; ++i) {
            exec(QStringLiteral("INSERT INTO schuetzen (UserID, alterskatid) VALUES (?, ?)"), {firstUser + i, alterID});
            exec(QStringLiteral("INSERT INTO rangierung_bschiessen (UserID, resultat, rang, subWettID) VALUES (?, 80, ?, ?)"),
                 {firstUser + i, i + 1, subWettID});
        }
    }
    std::vector<StakeEntry> entriesOf(qint64 id) const
    {
        std::vector<StakeEntry> out;
        for (const StakeEntry& e : gDoppelgeldListe)
            if (e.subWettID == id)
                out.push_back(e);
        return out;
    }
    enginetest::RecordingHost host;
};

bool operator==(const StakeEntry& a, const StakeEntry& b)
{
    return a.subWettID == b.subWettID && a.alterID == b.alterID && a.stake == b.stake && a.count == b.count
           && a.money == b.money && a.net == b.net;
}

} // namespace

TEST(SettlementParts, StakeLinesShareTheAmmunitionInCents)
{
    // Two age categories, 30 for the first, none for the second (the price 20), 10 and 5 of 15,
    // ammunition 75.
    auto e = stakeEntries(7, 2000, true, {{1, 3000, 10}, {2, std::nullopt, 5}}, 0, 15, 7500);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_TRUE((e[0] == StakeEntry{7, 1, 3000, 10, 30000, 25000}));
    EXPECT_TRUE((e[1] == StakeEntry{7, 2, 2000, 5, 10000, 7500}));
    e = stakeEntries(7, 2000, true, {{1, 3000, 10}, {2, std::nullopt, 5}}, 0, 15, 0);
    EXPECT_EQ(e[0].net, 30000);
    EXPECT_EQ(e[1].net, 10000);
    // Without age amounts: one line for everybody.
    e = stakeEntries(7, 2000, false, {}, 0, 50, 20000);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE((e[0] == StakeEntry{7, 0, 2000, 50, 100000, 80000}));
    // 100.00 over three single shooters: 33.34, 33.33, 33.33; shooters of no known category pay the price.
    e = stakeEntries(7, 1000, true, {{1, 500, 1}, {2, 500, 1}}, 1, 3, 10000);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].money - e[0].net, 3334);
    EXPECT_EQ(e[1].money - e[1].net, 3333);
    EXPECT_EQ(e[2].money - e[2].net, 3333);
    EXPECT_TRUE((e[2] == StakeEntry{7, 0, 1000, 1, 1000, 1000 - 3333}));
    // No participants: nothing to share, no division by zero.
    e = stakeEntries(7, 1000, true, {{1, 500, 0}}, 0, 0, 500);
    EXPECT_EQ(e[0].net, 0);
    EXPECT_EQ(apportion(100, {0, 0}), (std::vector<qint64>{0, 0}));
    EXPECT_EQ(percentOf(100000, 60), 60000);
    EXPECT_EQ(percentOf(333, 50), 167); // 1.665 shows as 1.67
}

// The cases of the settlement, in cents: double money, amount available, rest.
TEST(SettlementParts, MoneyOfAnEvaluation)
{
    struct Case {
        const char* what;
        MoneyInput in;
        qint64 paid;
        qint64 doppelgeld, available, rest;
    };
    const Case cases[] = {
        {"factor 60 %, sponsor 100", {100000, 0, true, 60, 0, 10000, 0}, 65000, 100000, 70000, 5000},
        {"with 200 of ammunition", {100000, 20000, true, 60, 0, 10000, 0}, 0, 80000, 58000, 58000},
        {"factor with a passed-on rest", {100000, 0, true, 60, 0, 0, 4000}, 70000, 100000, 64000, -6000},
        // The received rest was spent: it is no subsidy of the organiser.
        {"minimum 50 % and a passed-on rest", {100000, 0, false, 0, 50, 0, 4000}, 52000, 100000, 54000, 2000},
        {"empty competition", {0, 0, true, 100, 0, 2500, 1500}, 0, 0, 4000, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Money m = moneyOf(c.in);
        EXPECT_EQ(m.doppelgeld, c.doppelgeld);
        EXPECT_EQ(m.available, c.available);
        EXPECT_EQ(restOf(c.in, c.paid), c.rest);
    }
}

TEST(SettlementParts, OrderFollowsThePassedOnRests)
{
    struct Case {
        std::vector<LinkedEvaluation> links;
        std::optional<std::vector<qint64>> order;
    };
    const Case cases[] = {
        {{{1, 0}, {2, 1}}, std::vector<qint64>{2, 1}},
        // A chain A -> B -> C, whatever the ids: A, then B, then C.
        {{{1, 0}, {2, 3}, {3, 1}}, std::vector<qint64>{2, 3, 1}},
        {{{5, 0}, {3, 0}, {4, 99}}, std::vector<qint64>{4, 3, 5}}, // a link outside counts as none but sorts first
        {{{1, 2}, {2, 1}}, std::nullopt},
        {{{1, 1}}, std::nullopt},
        {{}, std::vector<qint64>{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settlingOrder(c.links), c.order);
}

// With the factor: 50 shooters at 20, sponsor 100, 60 %: double money 1000, 700 available, 650
// paid, 50 left; with 200 of ammunition 800 and 580.
TEST_F(Settlement, WithTheFactor)
{
    exec(QStringLiteral("INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Individuel', 2)"));
    exec(QStringLiteral("INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 20)"));
    exec(QStringLiteral("INSERT INTO bargaben (bargabenID, description) VALUES (1, 'Rang')"));
    exec(QStringLiteral("INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld) VALUES (1, 0, 1, 650)"));
    exec(QStringLiteral("INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, sponsor, anwendf, "
                        "proanw, prorang, prodoppel, wettlink) VALUES (1, 1, 1, 1, 1, 100, -1, 60, 100, 0, 0)"));
    rankShooters(1, 50);
    const SettlementOutcome out = CreateWettkampfAbrechnung(*conn, host, 1);
    EXPECT_TRUE(out.settled) << out.error.toStdString();
    EXPECT_TRUE(host.lines.isEmpty());
    ASSERT_EQ(gDoppelgeldListe.size(), 1u);
    EXPECT_TRUE((gDoppelgeldListe[0] == StakeEntry{1, 0, 2000, 50, 100000, 100000}));
    EXPECT_EQ(list(QStringLiteral("SELECT kostenmun, doppelgeld, restbetrag, ausbezahlt FROM subwettkampf")),
              QStringList{"0|1000|50|650"});
    EXPECT_EQ(list(QStringLiteral("SELECT rang, auszahlung FROM rangierung_bschiessen WHERE auszahlung IS NOT NULL")),
              QStringList{"1|650"});
}

// Ammunition: 2 trial shots and passages of 5 and 10 make 17 shots per result above 0; results
// of 0 and weapons without ammunition cost nothing; an exercise named twice by the profile counts once.
TEST_F(Settlement, AmmunitionCost)
{
    for (const char* sql : {
             "INSERT INTO programme (progID, probe) VALUES (1, 2)",
             "INSERT INTO subprogramme (progID, res, resschuesse, schuesse) VALUES (1, 0, 0, 5), (1, -1, 10, 99)",
             "INSERT INTO uebungen (uebungID, progID) VALUES (1, 1)",
             "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Individuel', 2)",
             "INSERT INTO subauswertung (auswID, uebungID) VALUES (1, 1), (1, 1)",
             "INSERT INTO munition (munID, preis) VALUES (9, 0.35)",
             "INSERT INTO gewehr (gewehrID, munID) VALUES (91, 9), (92, 0)",
             "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID) VALUES (1, 1, 1)",
             "INSERT INTO resultat_bschiessen (subWettID, uebungID, userID, gewehrID, resultat) VALUES "
             "(1, 1, 1, 91, 80), (1, 1, 2, 91, 90), (1, 1, 3, 91, 0), (1, 1, 4, 92, 85), (2, 1, 5, 91, 85)",
         })
        exec(QString::fromUtf8(sql));
    EXPECT_EQ(GetKostenMunition(*conn, 1), 1190); // 17 × 0.35 × 2
    EXPECT_EQ(GetKostenMunition(*conn, 3), 0);
}

// Without the factor: a minimum share of 50 %, 40 passed on by an evaluation settled first
// although its id is higher; 540 available, 520 paid by points, 20 left.
TEST_F(Settlement, MinimumShareAndAPassedOnRest)
{
    for (const char* sql : {
             "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Individuel', 2)",
             "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 20), (2, 'Rien', 0)",
             "INSERT INTO bargaben (bargabenID, description, punktweise) VALUES (1, 'Points', -1), (2, 'Rang', 0)",
             "INSERT INTO subpunktweise (punktwID, bargabenID, punkte, bis, gewehrID, preis) VALUES (1, 1, 0, 100, 1, 520)",
             "INSERT INTO subpunktweise (punktwID, bargabenID, punkte, bis, gewehrID, preis, anzahl) VALUES (2, 2, 0, 100, 1, 1, 7)",
             "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, sponsor, anwendf, proanw, "
             "prorang, prodoppel, wettlink) VALUES (1, 1, 1, 1, 1, 0, 0, 0, 0, 50, 0), (2, 1, 1, 2, 2, 40, -1, 100, 100, 0, 1)",
             "INSERT INTO resultat_bschiessen (subWettID, uebungID, userID, gewehrID, resultat) VALUES (1, 1, 1, 1, 90)",
         })
        exec(QString::fromUtf8(sql));
    rankShooters(1, 50);
    const SettlementOutcome out = CreateWettkampfAbrechnung(*conn, host, 1);
    EXPECT_TRUE(out.settled) << out.error.toStdString();
    EXPECT_EQ(list(QStringLiteral("SELECT subwettID, doppelgeld, restbetrag, ausbezahlt FROM subwettkampf ORDER BY subwettID")),
              QStringList({"1|1000|20|520", "2|0|40|0"}));
    // The list in the order of settlement; the counts of every table start again.
    ASSERT_EQ(gDoppelgeldListe.size(), 2u);
    EXPECT_EQ(gDoppelgeldListe[0].subWettID, 2);
    EXPECT_EQ(list(QStringLiteral("SELECT punktwID, anzahl FROM subpunktweise ORDER BY punktwID")), QStringList({"1|1", "2|0"}));
    EXPECT_EQ(list(QStringLiteral("SELECT subWettID, punkte, bis, gewehrID, preis, anzahl FROM punktauszahlung")),
              QStringList{"1|0|100|1|520|1"});
    EXPECT_EQ(list(QStringLiteral("SELECT auszahlung FROM resultat_bschiessen")), QStringList{"520"});
}

// The first mismatch stops the settlement and nothing of it stays; what cannot be settled is told
// by name before anything is written.
TEST_F(Settlement, AStopOrAnErrorLeavesNothing)
{
    for (const char* sql : {
             "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Individuel', 2), (2, 'Autre', 2)",
             "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 20)",
             "INSERT INTO bargaben (bargabenID, description, katweise) VALUES (1, 'Rang', 0), (2, 'Sections', -1)",
             "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, anwendf, proanw, prorang, "
             "wettlink, restbetrag, ausbezahlt) VALUES (1, 1, 1, 1, 1, -1, 100, 100, 2, 9, 9), (2, 1, 2, 2, 1, -1, 100, 100, 0, 9, 9)",
         })
        exec(QString::fromUtf8(sql));
    rankShooters(1, 3);
    const QStringList before = list(QStringLiteral("SELECT * FROM subwettkampf"));
    SettlementOutcome out = CreateWettkampfAbrechnung(*conn, host, 1);
    EXPECT_FALSE(out.settled);
    EXPECT_TRUE(out.error.isEmpty());
    EXPECT_EQ(host.lines, QStringList{kMismatchLine});
    EXPECT_EQ(list(QStringLiteral("SELECT * FROM subwettkampf")), before);
    EXPECT_TRUE(gDoppelgeldListe.empty());

    exec(QStringLiteral("UPDATE subwettkampf SET bargabenid = 1, doppelID = 5 WHERE subwettID = 2"));
    host.lines.clear();
    out = CreateWettkampfAbrechnung(*conn, host, 1);
    EXPECT_FALSE(out.settled);
    EXPECT_EQ(out.error, QString::fromUtf8("Évaluation de concours n° 2 (Autre): le double paiement n'existe pas!"));
    EXPECT_EQ(list(QStringLiteral("SELECT restbetrag FROM subwettkampf")), QStringList({"9", "9"}));

    exec(QStringLiteral("UPDATE subwettkampf SET doppelID = 1, wettlink = 1 WHERE subwettID = 2"));
    out = CreateWettkampfAbrechnung(*conn, host, 1);
    EXPECT_FALSE(out.settled);
    EXPECT_EQ(out.error, QString::fromUtf8("Les évaluations de concours se passent leur montant restant en cercle!"));
    EXPECT_TRUE(host.lines.isEmpty());
}

} // namespace evaluation::competition
