// What the competition pays and what the receipt at the range pays, against the ranking: sections
// whose averages print alike, a fraction between two point ranges, the special card by course type.
#include "../evaluation/EngineFixture.h"
#include "ReportWriters.h"

#include "app/Numbers.h"
#include "app/SettingsKeys.h"
#include "entry/Auszahlung.h"
#include "platform/settings/Settings.h"

#include <QDate>

namespace evaluation::competition {

namespace {

using testenv::U;

class PrizesAsRanked : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        settings::set(setting::Ablageverzeichnis, testenv::freshDir(QStringLiteral("base")));
        target = insert(QStringLiteral("wertung"), {{"description", "A100"}, {"wertung", 100}});
        conn->execute(QStringLiteral("INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 10)"));
    }

    // An exercise of a programme of one result passage, open to multiple entry; the programme's id
    // is left in prog, its passage in sub.
    int exercise(const enginetest::Fields& programme = {})
    {
        prog = insert(QStringLiteral("programme"), enginetest::merged({{"description", "Passe"}}, programme));
        sub = insert(QStringLiteral("subprogramme"), {{"progID", prog}, {"res", -1}, {"wertungID", target},
                                                      {"resschuesse", 10}, {"auswerten_alle", -1}});
        return insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", "Passe"}, {"aktiv", -1},
                                                   {"mfach", -1}, {"Datum", QDate(2024, 5, 12)}});
    }
    int shooter(const QString& name, int sektion, int uebung, double result, const QString& typ = QString(),
                bool specialCardWished = false)
    {
        const int id = insert(QStringLiteral("schuetzen"), {{"namen", name}, {"vorname", "X"}, {"sektionID", sektion},
                                                            {"gewehrID", enginetest::kFusil}, {"alterskatid", 3},
                                                            {"mann", -1}, {"typ", typ}, {"geb", QDate(1980, 5, 17)}});
        shots(id, uebung, sub, enginetest::kFusil, {result}, {{"beide", specialCardWished ? -1 : 0}});
        return id;
    }
    // A profile over the exercise (evaluating crowns or not) and a competition that pays it with
    // the table: ranks with the factor (every rank guaranteed), points without it.
    void competition(int wettkampf, int uebung, int report, int table, bool ranks, bool crowns = true)
    {
        const int ausw = profile({{"description", "Profil"}, {"report", report}, {"abbrechen", 99999}});
        insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", uebung}, {"gewehr", -1},
                                                 {"auswkranz", crowns ? -1 : 0}, {"namesumme", "Default"},
                                                 {"auswsektion", -1}});
        insert(QStringLiteral("wettkampf"), {{"wettkampfID", wettkampf}, {"description", "Fête"},
                                             {"AuszeichnungMehrfach", 3}});
        insert(QStringLiteral("subwettkampf"),
               {{"subwettID", wettkampf}, {"wettkampfid", wettkampf}, {"auswID", ausw}, {"bargabenid", table},
                {"doppelID", 1}, {"munition", 0}, {"sponsor", 0}, {"anwendf", ranks ? -1 : 0}, {"proanw", 100},
                {"prorang", 100}, {"prodoppel", 100}, {"wettlink", 0}, {"reihe", 1}, {"rangliste", 99999},
                {"plotten", -1}, {"abrplot", -1}, {"zaehlen", 0}});
    }
    // Runs the competition evaluation; it ends, told, for want of a report, after the settlement.
    void evaluate(int wettkampf)
    {
        ui.answer(ui::Answer::OK);
        EXPECT_EQ(payments::EvaluateCompetition(*conn, ctx, runHost, wettkampf), payments::RunEnd::NoReport);
        EXPECT_TRUE(runHost.lines.isEmpty()) << runHost.lines.join(u'\n').toStdString();
    }
    // Runs the competition evaluation where the ranking leaves a sheet out: it stops with the
    // protocol naming it, before anything is paid.
    void evaluateLeavingOut(int wettkampf, const QString& named)
    {
        EXPECT_EQ(payments::EvaluateCompetition(*conn, ctx, runHost, wettkampf), payments::RunEnd::Protocol);
        EXPECT_EQ(runHost.lines, QStringList{named});
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM resultat_bschiessen WHERE auszahlung <> 0")).toInt(), 0);
    }
    // What the competition paid each shooter's results, and what the receipt pays him, in francs.
    QString paid(int wettkampf, int user)
    {
        const db::Value c = conn->scalar(
            QStringLiteral("SELECT sum(auszahlung) FROM resultat_bschiessen WHERE subWettID = ? AND userID = ?"), {wettkampf, user});
        QStringList receipt;
        for (const entry::Payout& p : entry::shooterPayouts(*conn, user))
            receipt << entry::centsText(p.cents);
        return (c.isNull() ? QStringLiteral("-") : entry::centsText(Cents(c.toDouble()))) + QStringLiteral(" / ")
               + (receipt.isEmpty() ? QStringLiteral("-") : receipt.join(u' '));
    }

    TestCompetitionHost runHost;
    int target = 0, prog = 0, sub = 0;
};

} // namespace

// 87 + 165.998 x 20 % = 120.1996 and 86 + 171 x 20 % = 120.2 both print "120.200", though the first
// lies below: the best results decide, 87 before 86, whichever section came first, and the first
// prize goes with the first rank.
TEST_F(PrizesAsRanked, SectionsWhoseAveragesPrintAlikeRankByTheirBestResults)
{
    conn->executeScript(QStringLiteral(
        "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES"
        " (1, 'Rangs', 0, 0, 0, 0);"
        "INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld, apply) VALUES (1, 0, 1, 100, 0), (1, 0, 2, 50, 0);"));
    for (const bool belowFirst : {true, false}) {
        SCOPED_TRACE(belowFirst ? "87 + 165.998 first" : "86 + 171 first");
        const int uebung = exercise({{"nopflicht", 20}});
        oneCompulsoryResult(prog);
        const struct {
            const char* name;
            std::initializer_list<double> results;
        } below{"Aarau", {87, 83, 82.998}}, exact{"Baden", {86, 86, 85}};
        for (const auto& s : belowFirst ? std::vector{below, exact} : std::vector{exact, below}) {
            const int sektion = insert(QStringLiteral("sektion"), {{"description", s.name}, {"ligaID", 1}});
            for (double r : s.results)
                shooter(QString::fromLatin1(s.name), sektion, uebung, r);
        }
        const int wettkampf = belowFirst ? 1 : 2;
        competition(wettkampf, uebung, 3, 1, true);
        evaluate(wettkampf);
        QStringList ranked;
        for (const db::Row& r : conn->query(
                 QStringLiteral("SELECT k.description, b.sektion, b.rang, b.auszahlung FROM sektionsrangliste_bschiessen b"
                                " INNER JOIN sektion k ON k.sektionID = b.sektionID ORDER BY b.rang")))
            ranked << r.at(0).toString() + QLatin1Char(' ') + FormatNumber(r.at(1).toDouble(), QStringLiteral("0.000"))
                          + QLatin1Char(' ') + r.at(2).toString() + QLatin1Char(' ') + r.at(3).toString();
        EXPECT_EQ(ranked, (QStringList{"Aarau 120.200 1 100", "Baden 120.200 2 50"}));
        // The fixture holds the difference it is about.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(DISTINCT sektion) FROM sektionsrangliste_bschiessen")).toInt(), 2);
    }
}

// A section's participants are its shooters: Vera of Les Mousquetaires shot 43 with the Fusil
// standard and 48 with the Mousqueton and is ranked 91 alone; her section counts her once with
// 91 (one participant, 91 compulsory) and takes the first prize before Aarau's 60, instead of
// two participants, 48 compulsory and 43 at 20 % (56.600), second.
TEST_F(PrizesAsRanked, AShooterWithTwoWeaponsIsOneParticipantOfHisSection)
{
    conn->executeScript(QStringLiteral(
        "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES"
        " (1, 'Rangs', 0, 0, 0, 0);"
        "INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld, apply) VALUES (1, 0, 1, 30, 0), (1, 0, 2, 20, 0);"));
    const int uebung = exercise({{"nopflicht", 20}});
    oneCompulsoryResult(prog);
    conn->execute(QStringLiteral("INSERT INTO durch (progID, kategorieID, zwingend) SELECT ?, kategorieID, -1 FROM gewehr"
                                 " WHERE gewehrID = ?"),
                  {prog, enginetest::kMousq});
    const int mousquetaires = insert(QStringLiteral("sektion"), {{"description", "Les Mousquetaires"}, {"ligaID", 1}});
    const int vera = shooter(QStringLiteral("Vera"), mousquetaires, uebung, 43);
    shots(vera, uebung, sub, enginetest::kMousq, {48}, {{"beide", 0}});
    shooter(QStringLiteral("Aarau"), insert(QStringLiteral("sektion"), {{"description", "Aarau"}, {"ligaID", 1}}), uebung, 60);
    competition(1, uebung, 3, 1, true);
    evaluate(1);
    QStringList ranked;
    for (const db::Row& r : conn->query(
             QStringLiteral("SELECT k.description, b.anzschuetzen, b.anzPflicht, b.sektion, b.rang, b.auszahlung"
                            " FROM sektionsrangliste_bschiessen b INNER JOIN sektion k ON k.sektionID = b.sektionID"
                            " ORDER BY b.rang")))
        ranked << QStringLiteral("%1 %2/%3 %4 %5 %6")
                      .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(),
                           FormatNumber(r.at(3).toDouble(), QStringLiteral("0.000")), r.at(4).toString(),
                           r.at(5).toString());
    EXPECT_EQ(ranked, (QStringList{"Les Mousquetaires 1/1 91.000 1 30", "Aarau 1/1 60.000 2 20"}));
    // Both her rows count for the section.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM resultat_bschiessen WHERE userID = ? AND sektionadd <> 0"),
                           {vera}).toInt(), 2);
}

// A section counts each shooter once, with the rows the ranking counts for him. Otto shot 50 with a
// weapon deleted since and 60 with the Fusil neuf: the ranking gives him 60, and so does his
// section, with the sort text "0060", before Aarau's 55, whether the deleted weapon's id comes before
// the Fusil neuf's or after it (he is not left out for a first row that no longer counts, nor does
// that row's 50 join his section's sort text). The festival names that sheet and pays nothing until
// it is put under a weapon.
TEST_F(PrizesAsRanked, AShooterCountsForHisSectionWithTheRowsTheRankingCounts)
{
    conn->executeScript(QStringLiteral(
        "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES"
        " (1, 'Rangs', 0, 0, 0, 0);"
        "INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld, apply) VALUES (1, 0, 1, 100, 0), (1, 0, 2, 50, 0);"
        "INSERT INTO gewehr (gewehrID, description, kategorieID, faktor) VALUES (50, 'Fusil neuf', 1, 100);"));
    for (const int gone : {40, 60}) {
        SCOPED_TRACE(gone);
        conn->execute(QStringLiteral("INSERT INTO gewehr (gewehrID, description, kategorieID, faktor) VALUES (?, 'Ancien', 1, 100)"),
                      {gone});
        const int uebung = exercise({{"nopflicht", 20}});
        oneCompulsoryResult(prog);
        const int ottos = insert(QStringLiteral("sektion"), {{"description", "Otto"}, {"ligaID", 1}});
        const int otto = insert(QStringLiteral("schuetzen"), {{"namen", "Otto"}, {"vorname", "X"}, {"sektionID", ottos},
                                                              {"gewehrID", 50}, {"alterskatid", 3}, {"mann", -1},
                                                              {"geb", QDate(1980, 5, 17)}});
        shots(otto, uebung, sub, gone, {50}, {{"beide", 0}});
        shots(otto, uebung, sub, 50, {60}, {{"beide", 0}});
        shooter(QStringLiteral("Aarau"), insert(QStringLiteral("sektion"), {{"description", "Aarau"}, {"ligaID", 1}}),
                uebung, 55);
        conn->execute(QStringLiteral("DELETE FROM gewehr WHERE gewehrID = ?"), {gone});
        const int wettkampf = gone == 40 ? 1 : 2;
        competition(wettkampf, uebung, 3, 1, true);
        evaluateLeavingOut(wettkampf, QStringLiteral("Feuille de stand non évaluée: tireur Otto X, section Otto, exercice"
                                                     " Passe: son arme (n° %1) n'existe plus!")
                                          .arg(gone));
        QStringList ranked;
        for (const db::Row& r : conn->query(
                 QStringLiteral("SELECT k.description, b.anzschuetzen, b.anzPflicht, b.sektion, b.rang, b.auszahlung, b.sorta"
                                " FROM sektionsrangliste_bschiessen b INNER JOIN sektion k ON k.sektionID = b.sektionID"
                                " WHERE b.subWettID = ? ORDER BY b.sorta DESC"),
                 {wettkampf}))
            ranked << QStringLiteral("%1 %2/%3 %4 %5 %6 %7")
                          .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(),
                               FormatNumber(r.at(3).toDouble(), QStringLiteral("0.000")), r.at(4).toString(),
                               r.at(5).toString(), r.at(6).toString());
        EXPECT_EQ(ranked.join(u'|').toStdString(), "Otto 1/1 60.000   0060|Aarau 1/1 55.000   0055");
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT resultat FROM rangierung_bschiessen WHERE subWettID = ? AND UserID = ?"),
                               {wettkampf, otto}).toDouble(),
                  60.0);
        conn->execute(QStringLiteral("UPDATE uebungen SET mfach = 0 WHERE uebungID = ?"), {uebung});
    }
}

// Point ranges 60-69, 80-89 and 90-100: 89.5 falls between two of them and is paid from the lower
// one, at the range and in the competition alike, as is 69.5, and 100.5 from the last range that
// holds its 100 points; 88.5 and 90 as before; below the first range, past the last and in the gap
// the table leaves, nothing.
TEST_F(PrizesAsRanked, AFractionIsPaidFromTheRangeOfItsWholePart)
{
    const int uebung = exercise();
    conn->executeScript(QStringLiteral(
        "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES"
        " (2, 'Points', 0, -1, 0, 0);"
        "INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis, mann, frau, anzahl) VALUES"
        " (2, 60, 69, 1, 2, 0, 0, 0), (2, 80, 89, 1, 10.5, 0, 0, 0), (2, 90, 100, 1, 20, 0, 0, 0);"));
    conn->execute(QStringLiteral("UPDATE uebungen SET vTabelle = 2 WHERE uebungID = ?"), {uebung});
    const int sektion = insert(QStringLiteral("sektion"), {{"description", "Aarau"}, {"ligaID", 1}});
    const struct {
        double result;
        const char* paid;
    } cases[] = {
        {89.5, "10.50 / 10.50"}, {88.5, "10.50 / 10.50"}, {90, "20.00 / 20.00"}, {89, "10.50 / 10.50"},
        {79.5, "- / -"},         {100.5, "20.00 / 20.00"}, {75.5, "- / -"},      {69.5, "2.00 / 2.00"},
        {101, "- / -"},
    };
    std::vector<int> users;
    for (const auto& c : cases)
        users.push_back(shooter(QStringLiteral("T"), sektion, uebung, c.result));
    competition(1, uebung, 2, 2, false);
    evaluate(1);
    for (size_t i = 0; i < users.size(); ++i)
        EXPECT_EQ(paid(1, users[i]), QString::fromLatin1(cases[i].paid)) << cases[i].result;
}

// The scoring system delivers tenths: ten shots 9.9, 8.4, 8.1, 8.9, 9.3, 8.1, 9.0, 9.9, 9.6 and 8.8
// make 90.0 (added one by one 89.99999999999999). They are ranked 90, with the crown (limit 90) as
// with ten 9s, and paid Fr. 20 from the 90-100 row in the competition and at the range alike.
TEST_F(PrizesAsRanked, TenDecimalShotsThatMakeNinetyAreNinetyEverywhere)
{
    const int uebung = exercise();
    conn->executeScript(QStringLiteral(
        "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES"
        " (2, 'Points', 0, -1, 0, 0);"
        "INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis, mann, frau, anzahl) VALUES"
        " (2, 80, 89, 1, 10, 0, 0, 0), (2, 90, 100, 1, 20, 0, 0, 0);"));
    conn->execute(QStringLiteral("UPDATE uebungen SET vTabelle = 2 WHERE uebungID = ?"), {uebung});
    conn->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES"
                                 " (?, 1, 3, 90, 85, 95)"),
                  {prog});
    const int sektion = insert(QStringLiteral("sektion"), {{"description", "Aarau"}, {"ligaID", 1}});
    const struct {
        const char* what;
        std::initializer_list<double> shots;
    } cases[] = {
        {"ten 9s", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"ten decimal shots", {9.9, 8.4, 8.1, 8.9, 9.3, 8.1, 9.0, 9.9, 9.6, 8.8}},
    };
    std::vector<int> users;
    for (const auto& k : cases) {
        const int id = insert(QStringLiteral("schuetzen"), {{"namen", k.what}, {"vorname", "X"}, {"sektionID", sektion},
                                                            {"gewehrID", enginetest::kFusil}, {"alterskatid", 3},
                                                            {"mann", -1}, {"geb", QDate(1980, 5, 17)}});
        shots(id, uebung, sub, enginetest::kFusil, k.shots, {{"beide", 0}, {"kranz", -1}, {"karte", -1}});
        users.push_back(id);
    }
    competition(1, uebung, 2, 2, false);
    evaluate(1);
    for (size_t i = 0; i < users.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::optional<db::Row> r = conn->queryOne(
            QStringLiteral("SELECT resultat, kranz, karte FROM resultat_bschiessen WHERE subWettID = 1 AND userID = ?"),
            {users[i]});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->at(0).toDouble(), 90.0);
        EXPECT_TRUE(r->at(1).toBool()) << "crown";
        EXPECT_TRUE(r->at(2).toBool()) << "card";
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT resultat FROM rangierung_bschiessen WHERE subWettID = 1 AND UserID = ?"),
                               {users[i]}).toDouble(),
                  90.0);
        EXPECT_EQ(paid(1, users[i]).toStdString(), "20.00 / 20.00");
    }
}

// A programme that awards by course type: a "Cours 2" shooter (limit 95) with 90 is paid the
// special-card cash neither in the competition nor at the range, though his weapon's category has
// the limit 80; with 95 he is paid in both. A programme by weapon category takes 80.
TEST_F(PrizesAsRanked, TheSpecialCardCashTakesTheLimitTheRankingTakes)
{
    conn->executeScript(QStringLiteral(
        "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES"
        " (3, 'Carte spéciale', 0, 0, 0, -1);"
        "INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis, mann, frau, anzahl) VALUES"
        " (3, 0, 0, 0, 20, 0, 0, 0);"));
    for (const bool byType : {true, false}) {
        SCOPED_TRACE(byType ? "by course type" : "by weapon category");
        const int uebung = exercise({{"auszeich", byType ? -1 : 0}});
        conn->execute(QStringLiteral("UPDATE uebungen SET vTabelle = 3 WHERE uebungID = ?"), {uebung});
        // Category 9 is "Cours 2", category 1 the Fusil standard's.
        conn->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES"
                                     " (?1, 1, 3, 85, 80, 80), (?1, 9, 3, 85, 80, 95)"),
                      {prog});
        const int sektion = insert(QStringLiteral("sektion"), {{"description", "Aarau"}, {"ligaID", 1}});
        const int ninety = shooter(QStringLiteral("Cours"), sektion, uebung, 90, QStringLiteral("Cours 2"));
        const int ninetyFive = shooter(QStringLiteral("Cours"), sektion, uebung, 95, QStringLiteral("Cours 2"));
        const int wettkampf = byType ? 1 : 2;
        competition(wettkampf, uebung, 2, 3, false);
        evaluate(wettkampf);
        EXPECT_EQ(paid(wettkampf, ninety), byType ? QStringLiteral("- / -") : QStringLiteral("20.00 / 20.00"));
        EXPECT_EQ(paid(wettkampf, ninetyFive), QStringLiteral("20.00 / 20.00"));
        conn->execute(QStringLiteral("UPDATE uebungen SET mfach = 0 WHERE uebungID = ?"), {uebung});
    }
}

// A profile that does not evaluate crowns sets no special card in the ranking; the cash goes by
// the one judgement all the same: he who wished and reached the special card (limit 90) is paid it
// neither in the competition nor at the range, he who reached it without the wish in both; a
// result of 0 reaches nothing, even against a limit of 0.
TEST_F(PrizesAsRanked, TheSpecialCardCashIsJudgedWhateverTheProfileEvaluates)
{
    conn->executeScript(QStringLiteral(
        "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES"
        " (3, 'Carte spéciale', 0, 0, 0, -1);"
        "INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis, mann, frau, anzahl) VALUES"
        " (3, 0, 0, 0, 7.5, 0, 0, 0);"));
    for (const bool crowns : {false, true}) {
        SCOPED_TRACE(crowns ? "crowns evaluated" : "crowns not evaluated");
        const int uebung = exercise();
        conn->execute(QStringLiteral("UPDATE uebungen SET vTabelle = 3 WHERE uebungID = ?"), {uebung});
        conn->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES"
                                     " (?, 1, 3, 85, 80, 90)"),
                      {prog});
        const int sektion = insert(QStringLiteral("sektion"), {{"description", "Aarau"}, {"ligaID", 1}});
        const int wished = shooter(QStringLiteral("Wished"), sektion, uebung, 92, QString(), true);
        const int plain = shooter(QStringLiteral("Plain"), sektion, uebung, 92);
        const int below = shooter(QStringLiteral("Below"), sektion, uebung, 89);
        const int wettkampf = crowns ? 2 : 1;
        competition(wettkampf, uebung, 2, 3, false, crowns);
        evaluate(wettkampf);
        EXPECT_EQ(paid(wettkampf, wished), QStringLiteral("- / -"));
        EXPECT_EQ(paid(wettkampf, plain), QStringLiteral("7.50 / 7.50"));
        EXPECT_EQ(paid(wettkampf, below), QStringLiteral("- / -"));
        conn->execute(QStringLiteral("UPDATE uebungen SET mfach = 0 WHERE uebungID = ?"), {uebung});
    }
    // A limit of 0 and a result of 0.
    const int uebung = exercise();
    conn->execute(QStringLiteral("UPDATE uebungen SET vTabelle = 3 WHERE uebungID = ?"), {uebung});
    conn->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES"
                                 " (?, 1, 3, 0, 0, 0)"),
                  {prog});
    const int sektion = insert(QStringLiteral("sektion"), {{"description", "Baden"}, {"ligaID", 1}});
    const int zero = shooter(QStringLiteral("Zero"), sektion, uebung, 0);
    const int one = shooter(QStringLiteral("One"), sektion, uebung, 1);
    competition(3, uebung, 2, 3, false, false);
    evaluate(3);
    EXPECT_EQ(paid(3, zero), QStringLiteral("- / -"));
    EXPECT_EQ(paid(3, one), QStringLiteral("7.50 / 7.50"));
}

// A result under a weapon that is gone is left out of the ranking, and so of the receipt: 85 with the
// Fusil standard is paid Fr. 5 at the range; 70 with it and 85 with a weapon deleted since, nothing.
// The festival names that sheet and pays nothing until it is put under a weapon.
TEST_F(PrizesAsRanked, AResultWhoseWeaponIsGoneIsPaidNowhere)
{
    conn->executeScript(QStringLiteral(
        "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES"
        " (4, 'Age', 0, 0, -1, 0);"
        "INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis, mann, frau, anzahl) VALUES"
        " (4, 80, 89, 3, 5, -1, -1, 0);"));
    const int uebung = exercise();
    conn->execute(QStringLiteral("UPDATE uebungen SET vTabelle = 4 WHERE uebungID = ?"), {uebung});
    const int sektion = insert(QStringLiteral("sektion"), {{"description", "Aarau"}, {"ligaID", 1}});
    const int kept = shooter(QStringLiteral("Kept"), sektion, uebung, 85);
    const int gone = shooter(QStringLiteral("Gone"), sektion, uebung, 70);
    shots(gone, uebung, sub, enginetest::kFass57, {85}, {{"beide", 0}});
    conn->execute(QStringLiteral("DELETE FROM gewehr WHERE gewehrID = ?"), {enginetest::kFass57});
    competition(1, uebung, 2, 4, false);
    evaluateLeavingOut(1, QStringLiteral("Feuille de stand non évaluée: tireur Gone X, section Aarau, exercice Passe: son"
                                         " arme (n° %1) n'existe plus!")
                              .arg(enginetest::kFass57));
    EXPECT_EQ(paid(1, kept), QStringLiteral("- / 5.00"));
    EXPECT_EQ(paid(1, gone), QStringLiteral("- / -"));
}

} // namespace evaluation::competition
