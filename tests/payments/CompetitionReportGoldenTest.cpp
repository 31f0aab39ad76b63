// The whole competition report of a fixture festival evaluated by the command, byte for byte:
// windows-1252, CR LF after every line, the organiser's settings, the program folder's logo.
#include "../evaluation/EngineFixture.h"
#include "ReportWriters.h"

#include "app/SettingsKeys.h"
#include "evaluation/competition/CompetitionState.h"
#include "payments/CompetitionEvaluation.h"
#include "platform/settings/Settings.h"
#include "reports/ReportSettings.h"
#include "reports/WriteWettkampfbericht.h"

#include <QDate>
#include <QDir>
#include <QFile>

using payments::RunEnd;

namespace {

using testenv::U;

// The festival "Fête de tir 2024" (multiple distinctions from 2), two exercises of two programmes,
// six shooters of two sections with two weapons of two ammunitions:
//   Cible Art (2 trial shots and 5 shots; crown 44, card 40, special card 46)
//     Aebi 48 (Fass 90, crown and special card wished), Müller & <Fils> 46 (Fass 57/03, crown),
//     Brunner 43 (Fass 57/03, crown or card), Caduff 41 (Fass 90, card), Dubach 37 (Fass 57/03,
//     crown), Egli 32 (Fass 90, card);
//   Cible Militaire (1 trial shot and 4 shots; crown 35, card 32, special card 37)
//     Aebi 38 (crown and special card wished), Müller 37 (card), Caduff 30 (card), Egli 28.
// Three evaluations:
//   10 "Art - rangs" (order 1): factor 100 %, half the ranked guaranteed, ranks 40/25/15 and
//      10 for the ranks after, stake 12.00, sponsors 20.00, the ammunition deducted, awards
//      counted, ranking to the 5th rank;
//   20 "Art - points" (order 3): minimum 50 %, points per weapon in three ranges, stake by age
//      (Elite 10.00, Veterans 8.00), sponsors 5.00, the rest passed to 10, ranking unlimited;
//   30 "Militaire - carte" (order 2): minimum 40 %, special card table (10.00), stake 5.00,
//      awards counted, no ranking.
class CompetitionReportGolden : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        base = testenv::freshDir(QStringLiteral("base"));
        settings::set(setting::Ablageverzeichnis, base);
        settings::set(setting::Lizenznehmer, QStringLiteral("Tir <Vantrel> & Co"));
        settings::set(setting::Adresse, QStringLiteral("Rue du Stand 5"));
        settings::set(setting::Ort, U("1173 Féchy"));
        ui.setNow(QDateTime(QDate(2024, 6, 1), QTime(10, 30)));
        reportsDir = base + QStringLiteral("/Vantrel Ablage/Reports");

        db::Transaction tx(*conn);
        const int target = insert(QStringLiteral("wertung"), {{"description", "A10"}, {"wertung", 10}});
        const int art = insert(QStringLiteral("programme"), {{"description", "Art"}, {"probe", 2}});
        const int artSub = insert(QStringLiteral("subprogramme"), {{"progID", art}, {"res", 0}, {"detail", -1},
                                                                   {"wertungID", target}, {"schuesse", 5},
                                                                   {"auswerten_alle", -1}});
        const int militaire = insert(QStringLiteral("programme"), {{"description", "Militaire"}, {"probe", 1}});
        const int militaireSub = insert(QStringLiteral("subprogramme"), {{"progID", militaire}, {"res", 0}, {"detail", -1},
                                                                         {"wertungID", target}, {"schuesse", 4},
                                                                         {"auswerten_alle", -1}});
        const int cibleArt = insert(QStringLiteral("uebungen"), {{"progID", art}, {"description", "Cible Art"},
                                                                 {"Datum", QDate(2024, 5, 12)}, {"aktiv", -1}});
        const int cibleMilitaire = insert(QStringLiteral("uebungen"), {{"progID", militaire}, {"description", "Cible Militaire"},
                                                                       {"Datum", QDate(2024, 5, 13)}, {"aktiv", -1}});
        // Award limits of both weapon categories (D: Fass 57/03, E: Fass 90) and both age
        // categories (3 Elite, 4 Veterans).
        for (int kategorie : {4, 5})
            for (int alter : {3, 4}) {
                insert(QStringLiteral("kranz"), {{"progID", art}, {"kategorieID", kategorie}, {"alterID", alter},
                                                 {"kranz", 44}, {"karte", 40}, {"akarte", 46}});
                insert(QStringLiteral("kranz"), {{"progID", militaire}, {"kategorieID", kategorie}, {"alterID", alter},
                                                 {"kranz", 35}, {"karte", 32}, {"akarte", 37}});
            }
        const int aarau = insert(QStringLiteral("sektion"), {{"description", "Aarau"}, {"ligaID", 1}});
        const int baden = insert(QStringLiteral("sektion"), {{"description", "Baden"}, {"ligaID", 1}});

        constexpr int fass57 = 3; // GP 11
        constexpr int fass90 = 6; // GP 90
        struct Wish {
            int kranz = 0, karte = 0, beide = 0;
        };
        const Wish crown{-1, 0, 0}, card{0, -1, 0}, crownOrCard{-1, -1, 0}, crownAndSpecial{-1, 0, -1}, none{};
        const struct {
            const char* namen;
            const char* vorname;
            int section;
            int weapon;
            int alter;
            QDate born;
            bool b;
            std::initializer_list<double> art;
            Wish artWish;
            std::initializer_list<double> militaire;
            Wish militaireWish;
        } shooters[] = {
            {"Aebi", "Anna", aarau, fass90, 3, QDate(1985, 3, 2), true, {10, 10, 10, 9, 9}, crownAndSpecial,
             {10, 10, 9, 9}, crownAndSpecial},
            {"Müller & <Fils>", "Jean", baden, fass57, 4, QDate(1958, 11, 30), false, {10, 9, 9, 9, 9}, crown,
             {9, 9, 10, 9}, card},
            {"Brunner", "Beat", aarau, fass57, 3, QDate(1990, 7, 14), false, {9, 9, 9, 8, 8}, crownOrCard, {}, none},
            {"Caduff", "Carla", baden, fass90, 3, QDate(1979, 1, 8), false, {9, 8, 8, 8, 8}, card, {8, 8, 7, 7}, card},
            {"Dubach", "Dora", aarau, fass57, 4, QDate(1961, 9, 21), false, {8, 8, 7, 7, 7}, crown, {}, none},
            {"Egli", "Erich", baden, fass90, 3, QDate(2001, 4, 5), false, {7, 7, 6, 6, 6}, card, {7, 7, 7, 7}, none},
        };
        for (const auto& s : shooters) {
            const int id = insert(QStringLiteral("schuetzen"),
                                  {{"namen", U(s.namen)}, {"vorname", s.vorname}, {"sektionID", s.section},
                                   {"gewehrID", s.weapon}, {"alterskatid", s.alter}, {"mann", -1}, {"geb", s.born},
                                   {"b", s.b ? -1 : 0}, {"ssv", s.b ? -1 : 0}});
            shots(id, cibleArt, artSub, s.weapon, s.art,
                  {{"kranz", s.artWish.kranz}, {"karte", s.artWish.karte}, {"beide", s.artWish.beide}});
            if (s.militaire.size() > 0)
                shots(id, cibleMilitaire, militaireSub, s.weapon, s.militaire,
                      {{"kranz", s.militaireWish.kranz}, {"karte", s.militaireWish.karte},
                       {"beide", s.militaireWish.beide}});
        }
        const int ranks = profileOver(U("Art - rangs"), cibleArt);
        const int points = profileOver(U("Art - points"), cibleArt);
        const int special = profileOver(U("Militaire - carte"), cibleMilitaire);

        for (const char* sql : {
                 "INSERT INTO wettkampf (wettkampfID, description, AuszeichnungMehrfach) VALUES (1, 'Fête de tir 2024', 2)",
                 "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Passe Art', 12), (2, 'Passe points', 10), "
                 "(3, 'Carte spéciale', 5)",
                 "INSERT INTO doppelgeld (doppelid, alterid, betrag) VALUES (2, 3, 10), (2, 4, 8)",
                 "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES "
                 "(1, 'Rangs', 0, 0, 0, 0), (2, 'Points par arme', 0, -1, 0, 0), (3, 'Carte spéciale', 0, 0, 0, -1)",
                 "INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld, apply) VALUES "
                 "(1, 0, 1, 40, 0), (1, 0, 2, 25, 0), (1, 0, 3, 15, 0), (1, 0, 4, 10, -1)",
                 "INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis) VALUES "
                 "(2, 45, 50, 3, 8), (2, 40, 44, 3, 5), (2, 35, 39, 3, 3), "
                 "(2, 45, 50, 6, 7), (2, 40, 44, 6, 4), (2, 35, 39, 6, 2), (3, 0, 0, 0, 10)",
             })
            conn->execute(U(sql));
        //                 id  profile  table stake factor proanw prorang prodoppel sponsor ammo link order limit plot sum count
        evaluationRow({10, ranks, 1, 1, true, 100, 50, 0, 20, true, 0, 1, 5, true, true, true});
        evaluationRow({20, points, 2, 2, false, 0, 0, 50, 5, false, 10, 3, 99999, true, true, false});
        evaluationRow({30, special, 3, 3, false, 0, 0, 40, 0, false, 0, 2, 99999, false, true, true});
        tx.commit();
    }

    int profileOver(const QString& name, int exercise)
    {
        const int id = profile({{"description", name}, {"report", 2}, {"abbrechen", 99999}});
        insert(QStringLiteral("subauswertung"), {{"auswID", id}, {"uebungID", exercise}, {"gewehr", -1}, {"auswkranz", -1},
                                                 {"namesumme", "Default"}});
        return id;
    }
    struct EvaluationRow {
        int id, ausw, table, stake;
        bool factor;
        double proanw, prorang, prodoppel, sponsor;
        bool ammunition;
        int wettlink;
        double reihe, rangliste;
        bool plotten, abrplot, zaehlen;
    };
    void evaluationRow(const EvaluationRow& e)
    {
        conn->execute(QStringLiteral("INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, anwendf, "
                                     "proanw, prorang, prodoppel, sponsor, munition, wettlink, reihe, rangliste, plotten, "
                                     "abrplot, zaehlen) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {e.id, e.ausw, e.table, e.stake, e.factor ? -1 : 0, e.proanw, e.prorang, e.prodoppel, e.sponsor,
                       e.ammunition ? -1 : 0, e.wettlink, e.reihe, e.rangliste, e.plotten ? -1 : 0, e.abrplot ? -1 : 0,
                       e.zaehlen ? -1 : 0});
    }

    TestCompetitionHost runHost;
    TestReportWriters writers;
    QString base;
    QString reportsDir;
};

} // namespace

TEST_F(CompetitionReportGolden, TheReportOfTheEvaluatedFestivalMatchesItsGoldenFile)
{
    writers.useReport([](db::Connection& c, evaluation::AuswertungContext& x, evaluation::Protocol&,
                         qint64 id) { reports::WriteWettkampfbericht(c, x, id); });
    // The program folder of the default logo, the same on every machine.
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    const RunEnd end = payments::EvaluateCompetition(*conn, ctx, runHost, 1);
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_EQ(end, RunEnd::Done) << ui.messageTexts().join(u'|').toStdString() << runHost.lines.join(u'|').toStdString();
    EXPECT_EQ(runHost.lines, QStringList{U("+ Evaluation terminée avec succès!")});
    const QString name = U("Fêtedetir2024.html");
    ASSERT_EQ(QDir(reportsDir).entryList(QDir::Files), QStringList{name});

    testenv::expectGoldenFile(QDir(reportsDir).filePath(name), QStringLiteral("payments/golden/") + name);
}
