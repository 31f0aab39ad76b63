#include "EngineFixture.h"

#include "evaluation/SectionAverage.h"

namespace enginetest {
using db::Value;

namespace {

constexpr int kLeague = 1;
constexpr int kSecondLeague = 2;

// Two sections shooting one exercise of the programme "Tir de section" (10 % of the results that
// do not count enter the average). Weapons of category A count as sport weapons, E as ordnance
// weapons, D has no rule for the programme. Adolescents (category 1) have no compulsory results.
//
//   Les Carabiniers (league 1, secondary league 2, participant average 12.5, 9 registered):
//     x1 sport 95, x2 sport 90, x3 ordnance 88, x4 ordnance 80, x5 ordnance 71,
//     x6 sport 60 (adolescent), x7 category D 99
//   Les Mousquetaires (league 1, participant average 3): y1 ordnance 85, y2 ordnance 75, y3 sport 0
//
// Compulsory-results profiles: "2003" sport 1-3 participants give 2, from 4 every 2 one more;
// ordnance 1-2 give 1, from 3 every 3 one more. "2007" and "2008" one more for every 2
// participants of either kind. Minimum 3 for league 1. Strength classes on 60 % of the average:
// class 3 from 0 to 9 (gradation 2, minimum 2, participants table: 2 participants give 1),
// class 2 from 10 to 49 (gradation 4, minimum 3), class 1 from 50 (gradation 4, minimum 5).
class SectionFixture : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        db::Transaction tx(*conn); // one write for the whole fixture
        const int target = insert(QStringLiteral("wertung"), {{"description", "A100"}, {"wertung", 100}});
        const int skprofil = insert(QStringLiteral("skprofil"), {{"description", "Classes"}, {"basis", 60}});
        const int spez = insert(QStringLiteral("spezprofil"), {{"description", "Classe 3"}});
        insert(QStringLiteral("spezdef"), {{"spezprofilID", spez}, {"teilnehmer", 2}, {"minimal", 1}});
        insert(QStringLiteral("skdef"), {{"skprofilID", skprofil}, {"sk", 3}, {"von", 0}, {"bis", 9}, {"abstufung", 2},
                                         {"minimal", 2}, {"spez", -1}, {"spezID", spez}});
        insert(QStringLiteral("skdef"), {{"skprofilID", skprofil}, {"sk", 2}, {"von", 10}, {"bis", 49},
                                         {"abstufung", 4}, {"minimal", 3}});
        insert(QStringLiteral("skdef"), {{"skprofilID", skprofil}, {"sk", 1}, {"von", 50}, {"bis", 99999},
                                         {"abstufung", 4}, {"minimal", 5}});
        prog = insert(QStringLiteral("programme"),
                      {{"description", "Tir de section"}, {"nopflicht", 10}, {"SKID", skprofil}});
        const int sub = insert(QStringLiteral("subprogramme"), {{"progID", prog}, {"res", 0}, {"detail", -1},
                                                                {"wertungID", target}, {"schuesse", 1},
                                                                {"auswerten_alle", -1}});
        ex = insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", "Concours"}, {"aktiv", -1}});
        const int sportWeapon = insert(QStringLiteral("gewehr"), {{"description", "Sport"}, {"kategorieID", 1}});
        const int ordnanceWeapon = insert(QStringLiteral("gewehr"), {{"description", "Fass"}, {"kategorieID", 5}});
        const int otherWeapon = insert(QStringLiteral("gewehr"), {{"description", "Autre"}, {"kategorieID", 3}});
        insert(QStringLiteral("durch"), {{"progID", prog}, {"kategorieID", 1}, {"zwingend", -1}});
        insert(QStringLiteral("durch"), {{"progID", prog}, {"kategorieID", 5}, {"zwingend", 0}});
        conn->execute(QStringLiteral("UPDATE altersstufen SET pflicht = CASE alterID WHEN 1 THEN 0 ELSE -1 END"));

        x = insert(QStringLiteral("sektion"), {{"description", "Les Carabiniers"}, {"ligaID", kLeague},
                                               {"ligaSekID", kSecondLeague}, {"durchschnitt", 12.5}});
        y = insert(QStringLiteral("sektion"),
                   {{"description", "Les Mousquetaires"}, {"ligaID", kLeague}, {"durchschnitt", 3}});
        insert(QStringLiteral("meldungen"), {{"sektionID", x}, {"uebungID", ex}, {"anzahl", 9}});
        const struct {
            int sektion;
            int weapon;
            int alter;
            double value;
        } entries[] = {
            {x, sportWeapon, 3, 95},    {x, sportWeapon, 3, 90},    {x, ordnanceWeapon, 3, 88},
            {x, ordnanceWeapon, 3, 80}, {x, ordnanceWeapon, 4, 71}, {x, sportWeapon, 1, 60},
            {x, otherWeapon, 3, 99},    {y, ordnanceWeapon, 3, 85}, {y, ordnanceWeapon, 3, 75},
            {y, sportWeapon, 3, 0},
        };
        for (const auto& e : entries) {
            const int id = insert(QStringLiteral("schuetzen"), {{"namen", "Tireur"}, {"vorname", "T"},
                                                                {"sektionID", e.sektion}, {"gewehrID", e.weapon},
                                                                {"alterskatid", e.alter}});
            shots(id, ex, sub, e.weapon, {e.value});
            (e.sektion == x ? xs : ys).push_back(id);
        }

        auto pflichtProfil = [this](int art, std::initializer_list<std::tuple<int, Value, Value, Value, Value, Value, int>> rules) {
            const int id = insert(QStringLiteral("profilPflicht"), {{"description", "Profil"}, {"art", art}});
            for (const auto& [bereich, start, ende, anzahl, startschritt, schritt, flag] : rules)
                insert(QStringLiteral("settingPflicht"),
                       {{"pflichtid", id}, {"bereich", bereich}, {"start", start}, {"ende", ende}, {"anzahl", anzahl},
                        {"startschritt", startschritt}, {"schritt", schritt}, {"zusatz", bereich ? Value() : Value(1)},
                        {"flag", flag}});
            return id;
        };
        const Value none;
        p2003 = pflichtProfil(1, {{-1, 1, 3, 2, none, none, -1},
                            {0, none, none, none, 4, 2, -1},
                            {-1, 1, 2, 1, none, none, 0},
                            {0, none, none, none, 3, 3, 0}});
        p2007 = pflichtProfil(2, {{0, none, none, none, 1, 2, -1}, {0, none, none, none, 1, 2, 0}});
        p2008 = pflichtProfil(3, {{0, none, none, none, 1, 2, -1}, {0, none, none, none, 1, 2, 0}});
        for (int league : {kLeague, kSecondLeague})
            insert(QStringLiteral("minpflicht"), {{"progID", prog}, {"ligaID", league}, {"anzahl", 3}});

        ausw = profile();
        insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex}, {"auswsektion", -1}});
        tx.commit();
    }

    void link(int pflichtid, int league = kLeague)
    {
        insert(QStringLiteral("linkPflicht"), {{"progID", prog}, {"ligaID", league}, {"pflichtid", pflichtid}});
    }

    // The section average of one section after the run, as the per-section callers ask for it.
    void average(int sektion, bool sKlasse, bool bSekundaer = false, bool auswerten = true)
    {
        ctx.auswSektion = sektion;
        evaluation::SectionAverageCall call;
        call.Auswerten = auswerten;
        call.uebungID = ex;
        call.sKlasse = sKlasse;
        call.bSekundaer = bSekundaer;
        evaluation::CreateSektionsdurchschnitt(*conn, ctx, host, call);
    }

    struct Figures {
        double sektion;
        int anzschuetzen, anzPflicht;
        double sumPflicht;
        int anzmin;
        double sumNoPflicht, proNoPflicht;
        int sk;
        const char* sorta;
    };
    void expectFigures(const Figures& f)
    {
        const auto r = conn->queryOne(QStringLiteral("SELECT sektion, anzschuetzen, anzPflicht, sumPflicht, anzmin,"
                                                     " sumNoPflicht, proNoPflicht, sk, sorta FROM uebungen"
                                                     " WHERE uebungID = ?"),
                                      {ex});
        ASSERT_TRUE(r);
        EXPECT_DOUBLE_EQ(r->at(0).toDouble(), f.sektion);
        EXPECT_EQ(r->at(1).toInt(), f.anzschuetzen);
        EXPECT_EQ(r->at(2).toInt(), f.anzPflicht);
        EXPECT_DOUBLE_EQ(r->at(3).toDouble(), f.sumPflicht);
        EXPECT_EQ(r->at(4).toInt(), f.anzmin);
        EXPECT_DOUBLE_EQ(r->at(5).toDouble(), f.sumNoPflicht);
        EXPECT_DOUBLE_EQ(r->at(6).toDouble(), f.proNoPflicht);
        EXPECT_EQ(r->at(7).toInt(), f.sk);
        // The sort text as it stands, its leading zeros and every digit kept.
        EXPECT_FALSE(r->at(8).isNull() || r->at(8).isNumber());
        EXPECT_EQ(r->at(8).toString(), QString::fromLatin1(f.sorta));
    }
    // The shooters whose result counts, by their place in the fixture's list.
    std::vector<int> marked(const std::vector<int>& shooters)
    {
        std::vector<int> out;
        for (size_t i = 0; i < shooters.size(); ++i)
            if (conn->scalar(QStringLiteral("SELECT sektionadd FROM resultat_auswertung WHERE userID = ?"),
                             {shooters[i]}).toBool())
                out.push_back(int(i) + 1);
        return out;
    }

    int prog = 0, ex = 0, x = 0, y = 0, ausw = 0, p2003 = 0, p2007 = 0, p2008 = 0;
    std::vector<int> xs, ys;
};

} // namespace

TEST_F(SectionFixture, Method2003)
{
    link(p2003);
    ASSERT_TRUE(run(ausw));
    // S 3, O 3 and 3 registered without a result as ordnance: O 6 gives 1 x Fix(4 / 3) + 1 = 2,
    // S 3 gives 2; N 4 >= 3: (131 / 100 x 10 + 353) / 4.
    average(x, false);
    expectFigures({366.1 / 4, 6, 4, 353, 3, 131, 10, 0, "009500900088008000710060"});
    EXPECT_EQ(marked(xs), (std::vector<int>{1, 2, 3, 4}));
    // O 2 gives 1: N 1 and P 2 below the minimum 3, so 0; all three results count.
    average(y, false);
    expectFigures({0, 2, 3, 160, 3, 0, 10, 0, "008500750000"});
    EXPECT_EQ(marked(ys), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(host.lines.isEmpty()) << host.lines.join(u'\n').toStdString();
}

TEST_F(SectionFixture, Method2007)
{
    link(p2007);
    ASSERT_TRUE(run(ausw));
    // S 2 (the adolescent does not count), O 3, P 7: N = Fix(1.5 + 1) = 2, M 3;
    // 273 / 3 + 211 / (7 - 3) / 100 x 10 = 96.275.
    average(x, false);
    expectFigures({96.275, 7, 3, 273, 3, 211, 10, 0, "0007"});
    EXPECT_EQ(marked(xs), (std::vector<int>{1, 2, 3}));
    average(y, false);
    expectFigures({0, 2, 3, 160, 3, 0, 10, 0, "0002"});
}

TEST_F(SectionFixture, Method2008)
{
    link(p2008);
    ASSERT_TRUE(run(ausw));
    // (211 / 100 x 10 + 273) / 3 = 98.0333…, rounded to four decimals and cut to three.
    average(x, false);
    expectFigures({98.033, 7, 3, 273, 3, 211, 10, 0, "0007"});
    average(y, false);
    expectFigures({0, 2, 3, 160, 3, 0, 10, 0, "0002"});
}

TEST_F(SectionFixture, StrengthClass)
{
    link(p2003); // the formula of the method: W / M
    ASSERT_TRUE(run(ausw));
    // Average 12.5 gives 12, class 2: 7.2 gives 7, Fix((12 - 7) / 4) = 1, N 8; all 6 count.
    average(x, true);
    expectFigures({60.5, 7, 8, 484, 3, 0, 10, 2, "009500900088008000710060"});
    EXPECT_EQ(marked(xs), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Average 3, class 3: 1.8 gives 2, Fix((3 - 2) / 2) = 0, minimum 1 for 2 participants; 160 / 2.
    average(y, true);
    expectFigures({80, 2, 2, 160, 1, 0, 10, 3, "008500750000"});
    EXPECT_EQ(marked(ys), (std::vector<int>{1, 2}));
    EXPECT_TRUE(host.lines.isEmpty()) << host.lines.join(u'\n').toStdString();
}

TEST_F(SectionFixture, SecondaryLeagueChoosesTheProfile)
{
    link(p2003);
    link(p2007, kSecondLeague);
    ASSERT_TRUE(run(ausw));
    average(x, false, true);
    expectFigures({96.275, 7, 3, 273, 3, 211, 10, 0, "0007"});
}

// A section whose computation stops never shows the figures of the section before it.
TEST_F(SectionFixture, EverySectionStartsFromZero)
{
    link(p2003);
    ASSERT_TRUE(run(ausw));
    average(x, true);
    conn->execute(QStringLiteral("UPDATE sektion SET durchschnitt = NULL WHERE sektionID = ?"), {y});
    average(y, true);
    expectFigures({0, 0, 0, 0, 0, 0, 0, 0, ""});
    EXPECT_EQ(host.lines, QStringList{QStringLiteral("La section Les Mousquetaires n'a pas de moyenne de participants: "
                                                     "pas de classe de force!")});
    EXPECT_TRUE(marked(ys).empty());

    // Without Auswerten only the seven figures are zeroed; sk and sorta stay.
    average(x, true);
    average(x, true, false, false);
    expectFigures({0, 0, 0, 0, 0, 0, 0, 2, "009500900088008000710060"});
}

// A profile restricted to a section computes the section's average within the run.
TEST_F(SectionFixture, RunComputesTheAverageOfItsSection)
{
    link(p2003);
    conn->execute(QStringLiteral("UPDATE auswertung SET sektionID = ?"), {x});
    ASSERT_TRUE(run(ausw));
    expectFigures({366.1 / 4, 6, 4, 353, 3, 131, 10, 0, "009500900088008000710060"});
    EXPECT_EQ(marked(xs), (std::vector<int>{1, 2, 3, 4}));

    // A grouped evaluation leaves it to its callers: the figures stay as they were.
    conn->execute(QStringLiteral("UPDATE uebungen SET sektion = 1"));
    evaluation::EvaluationRun grouped(*conn, ctx, host);
    ASSERT_TRUE(grouped.run(ausw, 2, true));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT sektion FROM uebungen")).toDouble(), 1);
}

} // namespace enginetest
