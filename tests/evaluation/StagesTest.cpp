#include "EngineFixture.h"

namespace enginetest {
using db::Value;

namespace {

struct Passage {
    bool alle = true;
    std::optional<int> count = std::nullopt;
    bool res = false;
};

// Small programmes, exercises, shooters and profiles for one stage at a time.
class StageTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        target = insert(QStringLiteral("wertung"), {{"description", "A10"}, {"wertung", 10}});
        sek = insert(QStringLiteral("sektion"), {{"description", "Société d'essai"}, {"verein", "01ZH0001"}});
    }

    // A programme and its passages; returns the programme, fills the passage ids.
    int programme(const char* name, const std::vector<Passage>& passages, std::vector<int>* ids = nullptr)
    {
        const int prog = insert(QStringLiteral("programme"), {{"description", name}});
        for (const Passage& p : passages) {
            const int id = insert(QStringLiteral("subprogramme"),
                                  {{"progID", prog}, {"res", p.res ? -1 : 0}, {"detail", p.res ? 0 : -1},
                                   {"wertungID", target}, {"schuesse", 5}, {"auswerten_alle", p.alle ? -1 : 0},
                                   {"kriterum_Schuss", p.count ? Value(*p.count) : Value()}});
            if (ids)
                ids->push_back(id);
        }
        return prog;
    }
    int exercise(int prog, const char* name, const Fields& extra = {})
    {
        return insert(QStringLiteral("uebungen"), merged({{"progID", prog}, {"description", name}, {"aktiv", -1}}, extra));
    }
    int shooter(const char* namen, const Fields& extra = {})
    {
        return insert(QStringLiteral("schuetzen"),
                      merged({{"namen", namen}, {"vorname", "Test"}, {"sektionID", sek}, {"gewehrID", kFusil},
                              {"alterskatid", 3}},
                             extra));
    }
    void sub(int ausw, int ex, const Fields& extra = {})
    {
        insert(QStringLiteral("subauswertung"), merged({{"auswID", ausw}, {"uebungID", ex}, {"namesumme", "Default"}}, extra));
    }
    double scalar(const QString& sql, const db::Params& p = {}) { return conn->scalar(sql, p).toDouble(); }
    int rang(int user) { return int(conn->scalar(QStringLiteral("SELECT rang FROM rangierung WHERE UserID = ?"), {user}).toInt()); }

    int target = 0;
    int sek = 0;
};

} // namespace

TEST_F(StageTest, CrownLimitZeroIsToldPerResultAndLeavesTheResult)
{
    std::vector<int> p;
    const int prog = programme("Programme zéro", {{}}, &p);
    const int ex = exercise(prog, "Ex");
    insert(QStringLiteral("kranz"), {{"progID", prog}, {"kategorieID", 1}, {"alterID", 3}, {"kranz", 0}, {"karte", 0}});
    const int a = shooter("Amrein");
    const int b = shooter("Bieri");
    shots(a, ex, p[0], kFusil, {9, 9});
    shots(b, ex, p[0], kFusil, {7});
    const int ausw = profile();
    sub(ausw, ex, {{"setkranz", -1}});
    ASSERT_TRUE(run(ausw));
    const QString line = QStringLiteral("Document Programme zéro a valeur=0 de définition de couronne!");
    EXPECT_EQ(host.lines, QStringList({line, line}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT resultatber FROM resultat_auswertung WHERE userID = ?"), {a}), 18);
    EXPECT_EQ(scalar(QStringLiteral("SELECT faktorkranz FROM resultat_auswertung WHERE userID = ?"), {b}), 1);
}

TEST_F(StageTest, ScaleWithoutProgrammeMaximumIsToldAndLeavesTheResult)
{
    // A result passage whose total is 0: the programme has no maximum to scale from.
    std::vector<int> p;
    const int prog = programme("Sans maximum", {{true, std::nullopt, true}}, &p);
    conn->execute(QStringLiteral("UPDATE subprogramme SET total = 0, schuesse = NULL WHERE subID = ?"), {p[0]});
    const int ex = exercise(prog, "Ex vide");
    const int a = shooter("Amrein");
    shots(a, ex, p[0], kFusil, {45});
    const int ausw = profile();
    sub(ausw, ex, {{"hoch", -1}, {"punkte", 100}});
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(host.lines, QStringList{QStringLiteral("Exercice Ex vide: le programme n'a pas de maximum ou le nombre de "
                                                     "points manque, le résultat n'est pas converti en pourcentage!")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT faktorP FROM resultat_auswertung")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT resultatber FROM resultat_auswertung")), 45);
}

TEST_F(StageTest, ForeignExerciseSwapsTheLowestShots)
{
    std::vector<int> own;
    const int prog = programme("Programme", {{true}}, &own);
    const int ex = exercise(prog, "Ex");
    std::vector<int> foreignPassages;
    const int foreignProg = programme("Étranger", {{true}}, &foreignPassages);
    const int foreign = exercise(foreignProg, "Ex étranger",
                                 {{"fremd", -1}, {"aktiv", 0}, {"fremdUebungID", ex}, {"fremdprogID", own[0]}});
    const int a = shooter("Amrein");
    const int b = shooter("Bieri");
    shots(a, ex, own[0], kFusil, {6, 8, 9, 10});
    shots(a, foreign, foreignPassages[0], kFass57, {10, 7});
    shots(b, foreign, foreignPassages[0], kFusil, {10, 10});
    const int ausw = profile();
    sub(ausw, ex);
    // b has no own shot in the exercise of the profile: he is not a shooter of the run.
    conn->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, punkte) VALUES (?, ?, ?, ?, 0)"),
                  {b, ex, 999, kFusil});
    ASSERT_TRUE(run(ausw));
    // 6 becomes the foreign 10; 8 stays against 7, which is used up.
    const auto counted = rows(QStringLiteral("SELECT punkte, gewehrID FROM punkte_ausgewertet WHERE userID = ?"
                                             " ORDER BY punkte"),
                              {a});
    ASSERT_EQ(counted.size(), 4u);
    EXPECT_EQ(counted[0].at(0).toDouble(), 8);
    EXPECT_EQ(counted[1].at(0).toDouble(), 9);
    EXPECT_EQ(counted[2].at(0).toDouble(), 10);
    EXPECT_EQ(counted[3].at(0).toDouble(), 10);
    for (const db::Row& r : counted)
        EXPECT_EQ(r.at(1).toInt(), kFusil); // the own row's weapon
    // Without own rows in the swap passage: one zero row, the foreign shots do not count.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM punkte_ausgewertet WHERE userID = ? AND subID = ?"),
                     {b, own[0]}),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT resultat FROM resultat_auswertung WHERE userID = ?"), {b}), 0);
    EXPECT_EQ(ctx.auswFremdUebungID, foreign);
    EXPECT_EQ(ctx.auswFremdProgID, own[0]);
    EXPECT_EQ(ctx.auswFremdSubID, foreignPassages[0]);
}

TEST_F(StageTest, MergedProgrammeIsCheckedAddedOnceAndTranslated)
{
    std::vector<int> p;
    std::vector<int> q;
    const int prog = programme("Principal", {{}}, &p);
    const int annexProg = programme("Annexe", {{}}, &q);
    const int ex = exercise(prog, "Principal");
    const int ex2 = exercise(prog, "Principal bis");
    const int annex = exercise(annexProg, "Annexe");
    const int table = insert(QStringLiteral("faktorprofil"), {{"description", "Traduction"}});
    insert(QStringLiteral("SubFaktor"), {{"faktorID", table}, {"alt", 87}, {"neu", 92}});

    const int both = shooter("Amrein", {{"vorname", "Anna"}});
    const int annexOnly = shooter("Bieri");
    const int untranslated = shooter("Conrad");
    shots(both, ex, p[0], kFusil, {80});
    shots(both, annex, q[0], kFusil, {50});
    shots(both, annex, q[0], kFass57, {37});
    shots(annexOnly, annex, q[0], kFusil, {40, 47});
    shots(untranslated, annex, q[0], kFusil, {85});

    const int ausw = profile();
    sub(ausw, ex, {{"mUebungID", annex}, {"faktorID", table}});
    sub(ausw, ex2, {{"mUebungID", annex}, {"faktorID", table}}); // the same annex a second time
    ASSERT_TRUE(run(ausw));

    // One line per weapon with which the shooter of both programmes shot the annex; the second
    // sub-profile adds nothing.
    const QString line = QStringLiteral("Classement incorrect!!!!!! Tireur Amrein Anna Section: Société d'essai a fermé "
                                        "les deux programmes!");
    EXPECT_EQ(host.lines, QStringList({line, line}));
    // 40 + 47 = 87 is translated to 92 and moves into the exercise with neutral factors.
    const auto moved = conn->queryOne(
        QStringLiteral("SELECT uebungID, resultat, resultatber, oldwert, faktorP, progewehr, kategorie, faktorkranz"
                       " FROM resultat_auswertung WHERE userID = ? AND oldwert IS NOT NULL"),
        {annexOnly});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->at(0).toInt(), ex);
    EXPECT_EQ(moved->at(1).toDouble(), 92);
    EXPECT_EQ(moved->at(2).toDouble(), 92);
    EXPECT_EQ(moved->at(3).toDouble(), 87);
    EXPECT_EQ(moved->at(4).toDouble(), 1);
    EXPECT_EQ(moved->at(5).toDouble(), 100);
    EXPECT_EQ(moved->at(6).toString(), QStringLiteral("A"));
    EXPECT_EQ(moved->at(7).toDouble(), 1);
    // Added once although two sub-profiles name the annex.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung WHERE oldwert IS NOT NULL")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung WHERE uebungID = ?"), {annex}), 3);
    // Without an entry the result stays under the annex and takes no part.
    EXPECT_EQ(scalar(QStringLiteral("SELECT resultat FROM resultat_auswertung WHERE userID = ? AND uebungID = ?"),
                     {untranslated, annex}),
              85);
    EXPECT_EQ(scalar(QStringLiteral("SELECT total FROM rangierung WHERE UserID = ?"), {annexOnly}), 92);
    EXPECT_EQ(scalar(QStringLiteral("SELECT total FROM rangierung WHERE UserID = ?"), {untranslated}), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT total FROM rangierung WHERE UserID = ?"), {both}), 80);
    // The annex shooters are marked as having shot.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM schuetzen WHERE geschossen <> 0")), 3);

    // Other report types ignore the annex.
    conn->execute(QStringLiteral("UPDATE auswertung SET report = 1 WHERE auswID = ?"), {ausw});
    ASSERT_TRUE(run(ausw));
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung WHERE uebungID = ?"), {annex}), 0);
}

// The merged exercise's rows count as its own programme counts them: of a passage counting its best
// two shots only those come along.
TEST_F(StageTest, MergedProgrammeCountsItsBestShots)
{
    std::vector<int> p;
    std::vector<int> q;
    const int ex = exercise(programme("Principal", {{}}, &p), "Principal");
    const int annex = exercise(programme("Annexe", {{false, 2}}, &q), "Annexe");
    const int table = insert(QStringLiteral("faktorprofil"), {{"description", "Traduction"}});
    insert(QStringLiteral("SubFaktor"), {{"faktorID", table}, {"alt", 87}, {"neu", 92}});
    const int a = shooter("Amrein");
    shots(a, annex, q[0], kFass57, {40, 10, 47});
    const int ausw = profile();
    sub(ausw, ex, {{"mUebungID", annex}, {"faktorID", table}});
    ASSERT_TRUE(run(ausw));
    const auto moved = conn->queryOne(
        QStringLiteral("SELECT uebungID, gewehrID, resultat, oldwert FROM resultat_auswertung WHERE userID = ?"), {a});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->at(0).toInt(), ex) << "87 of the best two shots is translated";
    EXPECT_EQ(moved->at(1).toInt(), kFass57);
    EXPECT_EQ(moved->at(2).toDouble(), 92);
    EXPECT_EQ(moved->at(3).toDouble(), 87);
}

TEST_F(StageTest, GroupFieldRemovesMembersOfOtherFieldsAndReversalRenumbers)
{
    std::vector<int> p;
    const int ex = exercise(programme("Groupes", {{}}, &p), "Groupes");
    const int own = insert(QStringLiteral("feld"), {{"uebungid", ex}, {"Feldname", "Champ A"}});
    const int other = insert(QStringLiteral("feld"), {{"uebungid", ex}, {"Feldname", "Champ B"}});
    const int groupA = insert(QStringLiteral("gruppen"), {{"feldid", own}, {"gruppenname", "Groupe A"}});
    const int groupB = insert(QStringLiteral("gruppen"), {{"feldid", other}, {"gruppenname", "Groupe B"}});
    const int a = shooter("Amrein");
    const int b = shooter("Bieri");
    const int c = shooter("Conrad");
    insert(QStringLiteral("gruppendefinition"), {{"gruppenid", groupA}, {"userid", a}});
    insert(QStringLiteral("gruppendefinition"), {{"gruppenid", groupB}, {"userid", b}});
    shots(a, ex, p[0], kFusil, {90});
    shots(b, ex, p[0], kFusil, {95});
    shots(c, ex, p[0], kFusil, {80});
    const int ausw = profile({{"report", 0}});
    sub(ausw, ex, {{"feldID", own}});
    ASSERT_TRUE(run(ausw, 0));
    // b ranked first before he left; the others keep their ranks with the gap.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM rangierung WHERE UserID = ?"), {b}), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung WHERE userID = ?"), {b}), 0);
    EXPECT_EQ(rang(a), 2);
    EXPECT_EQ(rang(c), 3);

    conn->execute(QStringLiteral("UPDATE auswertung SET kehren = -1 WHERE auswID = ?"), {ausw});
    ASSERT_TRUE(run(ausw, 0));
    EXPECT_EQ(rang(c), 1);
    EXPECT_EQ(rang(a), 2);

    // Without a field nobody is removed.
    conn->execute(QStringLiteral("UPDATE subauswertung SET feldID = 0"));
    ASSERT_TRUE(run(ausw, 0));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM rangierung")), 3);
}

TEST_F(StageTest, ReversalWithZeroValuesAndTiesByShooter)
{
    std::vector<int> p;
    const int ex = exercise(programme("Prog", {{}}, &p), "Ex");
    const int a = shooter("Amrein");
    const int b = shooter("Bieri");
    const int c = shooter("Conrad");
    const int d = shooter("Aa"); // first by name, equal to b in everything
    shots(a, ex, p[0], kFusil, {90});
    shots(b, ex, p[0], kFusil, {80});
    shots(c, ex, p[0], kFusil, {0});
    shots(d, ex, p[0], kFusil, {80});
    const int ausw = profile();
    sub(ausw, ex);
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(rang(a), 1);
    EXPECT_EQ(rang(b), 2); // the lower shooter id first
    EXPECT_EQ(rang(d), 3);
    EXPECT_EQ(rang(c), 4);

    conn->execute(QStringLiteral("UPDATE auswertung SET kehren = -1, nullwert = -1 WHERE auswID = ?"), {ausw});
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(rang(d), 1);
    EXPECT_EQ(rang(b), 2);
    EXPECT_EQ(rang(a), 3);
    EXPECT_EQ(rang(c), 4); // a result of 0 keeps its rank below the reversed ones

    conn->execute(QStringLiteral("UPDATE auswertung SET nullwert = 0 WHERE auswID = ?"), {ausw});
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(rang(c), 1);
    EXPECT_EQ(rang(a), 4);
}

TEST_F(StageTest, WeaponCategoryPassFillsMissingExercises)
{
    std::vector<int> p;
    const int prog = programme("Prog", {{}}, &p);
    const int ex1 = exercise(prog, "Un");
    const int ex2 = exercise(prog, "Deux");
    const int a = shooter("Amrein");
    // Shot at place A in the first exercise and at place B in the second.
    shots(a, ex1, p[0], kFusil, {9, 9}, {{"splatz", "A"}});
    shots(a, ex2, p[0], kFusil, {8}, {{"splatz", "B"}});
    const int ausw = profile({{"report", 1}, {"kat", 1001}, {"splatzausw", "A"}});
    sub(ausw, ex1);
    sub(ausw, ex2, {{"hoch", -1}, {"punkte", 25}});
    ASSERT_TRUE(run(ausw, 1));
    const auto filler = conn->queryOne(
        QStringLiteral("SELECT gewehrID, resultat, resultatber, faktorP, progewehr, kategorie, faktorkranz, zufall"
                       " FROM resultat_auswertung WHERE userID = ? AND uebungID = ?"),
        {a, ex2});
    ASSERT_TRUE(filler);
    EXPECT_EQ(filler->at(0).toInt(), kFusil); // the first weapon of category A
    EXPECT_TRUE(filler->at(1).isNull());
    EXPECT_TRUE(filler->at(2).isNull());
    EXPECT_EQ(filler->at(3).toDouble(), 0.5); // 25 points of a maximum of 5 x 10
    EXPECT_EQ(filler->at(4).toDouble(), 100); // the first weapon's factor in percent
    EXPECT_EQ(filler->at(5).toString(), QStringLiteral("A"));
    EXPECT_EQ(filler->at(6).toDouble(), 1);
    EXPECT_EQ(filler->at(7).toInt(), 1200);
    // The ranking of this report takes every shooter with result rows, whatever the place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT total FROM rangierung WHERE UserID = ?"), {a}), 18);
    // The place marks hold the last exercise's places.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT gruppenEt FROM schuetzen WHERE UserID = ?"), {a}).toString(),
              QStringLiteral("B"));
}

// A passage left empty (or a best-of passage not filled up) gives zero rows under the weapon the
// shooter shot the exercise with: one result per exercise, so that a drop takes a real result. Only
// rows of two weapons give two results.
TEST_F(StageTest, ZeroRowsTakeTheWeaponOfTheShootersOtherRows)
{
    std::vector<int> p;
    const int prog = programme("Prog", {{}, {false, 3}}, &p);
    const int e1 = exercise(prog, "Un");
    const int e2 = exercise(prog, "Deux");
    const int e3 = exercise(prog, "Trois");
    // The same results, with the registered weapon and with a borrowed one; each leaves the second
    // passage empty in the first exercise and shoots two of its three counted shots in the others.
    const int own = shooter("Amrein");
    const int borrowed = shooter("Bieri");
    for (const auto& [user, weapon] : {std::pair{own, kFusil}, std::pair{borrowed, kFass57}}) {
        shots(user, e1, p[0], weapon, {80});
        shots(user, e2, p[0], weapon, {75});
        shots(user, e2, p[1], weapon, {5, 5});
        shots(user, e3, p[0], weapon, {80});
        shots(user, e3, p[1], weapon, {5, 5});
    }
    // Rows of two weapons, the registered one not among them: two results, the zero rows with the
    // weapon of the first row.
    const int two = shooter("Conrad");
    shots(two, e1, p[0], kMousq, {40});
    shots(two, e1, p[0], kFass57, {41});
    const int ausw = profile({{"streich", 1}});
    sub(ausw, e1);
    sub(ausw, e2);
    sub(ausw, e3);
    ASSERT_TRUE(run(ausw));

    for (const int user : {own, borrowed}) {
        const auto results = rows(QStringLiteral("SELECT uebungID, gewehrID, resultat, streich FROM resultat_auswertung"
                                                 " WHERE userID = ? ORDER BY uebungID"),
                                  {user});
        ASSERT_EQ(results.size(), 3u) << user;
        for (const db::Row& r : results)
            EXPECT_EQ(r.at(1).toInt(), user == own ? kFusil : kFass57) << user;
        EXPECT_EQ(results[0].at(3).toInt(), -1) << "the 80 is dropped, not a 0";
        // 80, 85 and 90 with one result dropped.
        const auto r = conn->queryOne(QStringLiteral("SELECT total, subTotal FROM rangierung WHERE UserID = ?"), {user});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->at(0).toDouble(), 255) << user;
        EXPECT_EQ(r->at(1).toDouble(), 175) << user;
        EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM punkte_ausgewertet WHERE userID = ? AND gewehrID <> ?"),
                         {user, user == own ? kFusil : kFass57}),
                  0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT resultat FROM rangierung WHERE UserID = ?"), {borrowed}),
              scalar(QStringLiteral("SELECT resultat FROM rangierung WHERE UserID = ?"), {own}));

    const auto got = rows(QStringLiteral("SELECT gewehrID, resultat, kategorie FROM resultat_auswertung"
                                         " WHERE userID = ? AND uebungID = ? ORDER BY gewehrID"),
                          {two, e1});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].at(0).toInt(), kMousq);
    EXPECT_EQ(got[0].at(1).toDouble(), 40);
    EXPECT_EQ(got[1].at(0).toInt(), kFass57);
    EXPECT_EQ(got[1].at(1).toDouble(), 41);
    EXPECT_EQ(got[1].at(2).toString(), QStringLiteral("D"));
}

// A result under a weapon that is gone or has no category is none. Who shot only under such weapons,
// in the exercises or in the merged one (whatever its translation), is not ranked and leaves no row;
// who shot other results too is ranked on those alone, the one he cannot be weighed in counting as
// an exercise not shot; who shot a 0 under another weapon has a result.
TEST_F(StageTest, AResultTheRankingCannotWeighIsNone)
{
    std::vector<int> p;
    std::vector<int> q;
    const int prog = programme("Prog", {{}}, &p);
    const int e1 = exercise(prog, "Un");
    const int e2 = exercise(prog, "Deux");
    const int annex = exercise(programme("Annexe", {{}}, &q), "Annexe");
    const int table = insert(QStringLiteral("faktorprofil"), {{"description", "Traduction"}});
    insert(QStringLiteral("SubFaktor"), {{"faktorID", table}, {"alt", 87}, {"neu", 92}});
    const int gone = insert(QStringLiteral("gewehr"), {{"description", "Ancien"}, {"kategorieID", 1}, {"faktor", 100}});
    const int bare = insert(QStringLiteral("gewehr"), {{"description", "Sans catégorie"}, {"faktor", 100}});
    shots(shooter("Amrein"), e1, p[0], gone, {50});
    const int bieri = shooter("Bieri");
    shots(bieri, e1, p[0], bare, {50});
    shots(bieri, e2, p[0], kFusil, {40});
    shots(shooter("Conrad"), e2, p[0], kFusil, {40});
    shots(shooter("Dubois"), annex, q[0], gone, {87});
    const int egger = shooter("Egger");
    shots(egger, e1, p[0], kFusil, {0});
    shots(egger, e2, p[0], gone, {45});
    conn->execute(QStringLiteral("DELETE FROM gewehr WHERE gewehrID = ?"), {gone});
    const int ausw = profile({{"streich", 1}});
    sub(ausw, e1, {{"mUebungID", annex}, {"faktorID", table}});
    sub(ausw, e2);
    ASSERT_TRUE(run(ausw));

    const auto text = [this](const QString& sql) {
        QStringList out;
        for (const db::Row& r : rows(sql))
            out << QStringLiteral("%1 %2 %3").arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString());
        return out.join(u'\n').toStdString();
    };
    EXPECT_EQ(text(QStringLiteral("SELECT s.namen, r.total, r.resultat FROM rangierung r"
                                  " INNER JOIN schuetzen s ON s.UserID = r.UserID ORDER BY r.rang")),
              "Bieri 40 40\nConrad 40 40\nEgger 0 0");
    EXPECT_EQ(text(QStringLiteral("SELECT s.namen, u.description, ra.resultat FROM resultat_auswertung ra"
                                  " INNER JOIN schuetzen s ON s.UserID = ra.userID"
                                  " INNER JOIN uebungen u ON u.uebungID = ra.uebungID ORDER BY s.namen, u.uebungID")),
              "Bieri Deux 40\nConrad Un 0\nConrad Deux 40\nEgger Un 0");
}

TEST_F(StageTest, DroppedResultsAreMarkedInPlace)
{
    std::vector<int> p;
    const int prog = programme("Prog", {{}}, &p);
    const int e1 = exercise(prog, "Un");
    const int e2 = exercise(prog, "Deux");
    const int e3 = exercise(prog, "Trois");
    const int e4 = exercise(prog, "Quatre");
    const int a = shooter("Amrein");
    shots(a, e1, p[0], kFusil, {70});
    shots(a, e2, p[0], kFusil, {80});
    shots(a, e3, p[0], kFusil, {85});
    shots(a, e4, p[0], kFusil, {90});
    const int ausw = profile({{"streich", 2}, {"pro", 50}});
    sub(ausw, e1, {{"nokill", -1}});
    sub(ausw, e2);
    sub(ausw, e3);
    sub(ausw, e4);
    ASSERT_TRUE(run(ausw));
    const auto marks = rows(QStringLiteral("SELECT resultat, streich FROM resultat_auswertung ORDER BY resultat"));
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[0].at(1).toInt(), 0);  // 70: never dropped
    EXPECT_EQ(marks[1].at(1).toInt(), -1); // 80
    EXPECT_EQ(marks[2].at(1).toInt(), -1); // 85
    EXPECT_EQ(marks[3].at(1).toInt(), 0);  // 90
    const auto r = conn->queryOne(QStringLiteral("SELECT total, subTotal, streichTotal, resultat FROM rangierung"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->at(0).toDouble(), 325);
    EXPECT_EQ(r->at(1).toDouble(), 160);
    EXPECT_EQ(r->at(2).toDouble(), 165);
    EXPECT_EQ(r->at(3).toDouble(), 243); // 160 + 165 x 50 / 100 = 242.5, the half away from zero
}

TEST_F(StageTest, DivisorOfZeroIsToldAndDividesByOne)
{
    std::vector<int> p;
    const int ex = exercise(programme("Prog", {{}}, &p), "Ex");
    const int a = shooter("Amrein");
    shots(a, ex, p[0], kFusil, {70});
    // Mode 2 with one exercise and one dropped result: 1 - 1 = 0.
    const int ausw = profile({{"divisor", 2}, {"streich", 1}, {"pro", 50}});
    sub(ausw, ex);
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(ctx.auswDivisorWert, 0);
    EXPECT_EQ(host.lines,
              QStringList{QStringLiteral("Le diviseur du profil d'évaluation est 0: les résultats ne sont pas divisés!")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT resultat FROM rangierung")), 35);
}

TEST_F(StageTest, RankingRuleAppliesWithoutProtocolLines)
{
    std::vector<int> p;
    const int ex = exercise(programme("Prog", {{}}, &p), "Ex");
    const int a = shooter("Amrein");
    const int b = shooter("Bolt");
    shots(a, ex, p[0], kFusil, {8, 8});
    shots(b, ex, p[0], kFusil, {10, 6});
    const int ausw = profile();
    sub(ausw, ex);
    insert(QStringLiteral("rangprofil"), {{"auswID", ausw}, {"typ1", "(Pas défini)"}, {"typ2", "(Pas défini)"}});
    ASSERT_TRUE(run(ausw));
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_EQ(rang(a), 1);
    conn->execute(QStringLiteral("UPDATE rangprofil SET typ2 = 'Meilleur tir', parent2 = ?"), {ex});
    ASSERT_TRUE(run(ausw));
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_EQ(rang(b), 1);
}

TEST_F(StageTest, BestShotsPassageWithoutCountTakesEveryShot)
{
    std::vector<int> p;
    const int ex = exercise(programme("Prog", {{false, std::nullopt}}, &p), "Ex");
    const int a = shooter("Amrein");
    shots(a, ex, p[0], kFusil, {9, 8, 7});
    const int ausw = profile();
    sub(ausw, ex);
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(host.lines, QStringList{QStringLiteral("Passe %1 du document Prog sans nombre de coups à évaluer: tous "
                                                     "les coups comptent.")
                                          .arg(p[0])});
    EXPECT_EQ(scalar(QStringLiteral("SELECT resultat FROM resultat_auswertung")), 24);
}

TEST_F(StageTest, SectionFilterComesFromTheProfileForIndividualRankings)
{
    std::vector<int> p;
    const int ex = exercise(programme("Prog", {{}}, &p), "Ex");
    const int other = insert(QStringLiteral("sektion"), {{"description", "Autre"}, {"verein", "01BE0002"}});
    const int a = shooter("Amrein");
    const int b = shooter("Bieri", {{"sektionID", other}});
    shots(a, ex, p[0], kFusil, {70});
    shots(b, ex, p[0], kFusil, {80});
    const int ausw = profile({{"sektionID", other}});
    sub(ausw, ex);
    ASSERT_TRUE(run(ausw, 2));
    EXPECT_EQ(ctx.auswSektion, other);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM rangierung")), 1);
    EXPECT_EQ(rang(b), 1);
    // Report type 3 keeps the caller's section.
    ctx.auswSektion = -1;
    ASSERT_TRUE(run(ausw, 3));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM rangierung")), 2);
}

TEST_F(StageTest, MissingExerciseEndsTheRunWithAMessage)
{
    std::vector<int> p;
    const int ex = exercise(programme("Prog", {{}}, &p), "Ex");
    shots(shooter("Amrein"), ex, p[0], kFusil, {70});
    const int ausw = profile();
    sub(ausw, ex);
    ASSERT_TRUE(run(ausw));
    sub(ausw, 4711);
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(run(ausw));
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("L'évaluation n'a pas pu être effectuée, les tableaux restent inchangés: "
                                         "l'exercice 4711 du profil d'évaluation n'existe plus.")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM rangierung")), 1);
}

TEST_F(StageTest, AwardsByShooterTypeAndOnlyForPositiveResults)
{
    std::vector<int> p;
    const int prog = programme("Cours", {{}}, &p);
    conn->execute(QStringLiteral("UPDATE programme SET auszeich = -1 WHERE progID = ?"), {prog});
    const int ex = exercise(prog, "Cours");
    const int cours1 = 8; // the template's shooter-type category "Cours 1"
    insert(QStringLiteral("kranz"), {{"progID", prog}, {"kategorieID", cours1}, {"alterID", 3}, {"kranz", 60},
                                     {"karte", 50}, {"akarte", 99}});
    const int course = shooter("Amrein", {{"typ", "cours 1"}});
    const int other = shooter("Bieri", {{"typ", "Typ A"}});
    const int zero = shooter("Conrad", {{"typ", "Cours 1"}});
    const Fields wishes = {{"kranz", -1}, {"karte", -1}, {"aFigur", -1}};
    shots(course, ex, p[0], kFusil, {65}, {{"kranz", -1}, {"karte", -1}});
    shots(other, ex, p[0], kFusil, {65}, wishes);
    shots(zero, ex, p[0], kFusil, {0}, wishes);
    const int ausw = profile();
    sub(ausw, ex, {{"auswkranz", -1}});
    ASSERT_TRUE(run(ausw));
    auto flags = [this](int user) {
        const auto r = conn->queryOne(QStringLiteral("SELECT kranz, karte, akarte FROM resultat_auswertung WHERE userID = ?"),
                                      {user});
        return QStringLiteral("%1 %2 %3").arg(r->at(0).toInt()).arg(r->at(1).toInt()).arg(r->at(2).toInt());
    };
    EXPECT_EQ(flags(course), QStringLiteral("-1 -1 0")); // the type names the category, in any letter case
    EXPECT_EQ(flags(other), QStringLiteral("0 0 0"));    // no category of his type
    EXPECT_EQ(flags(zero), QStringLiteral("0 0 0"));     // a result of 0 is never judged, figures or not

    // Crown evaluation off: no flag at all.
    conn->execute(QStringLiteral("UPDATE subauswertung SET auswkranz = 0"));
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(flags(course), QStringLiteral("0 0 0"));
}

// Rows of the profile's exercises are read in one pass when they make up most of the shots, else
// exercise by exercise through their index; both give the same tables and shot flags, whatever
// order the rows were entered in. A few changed flags are written shooter by shooter.
TEST_F(StageTest, ReadingAheadOrByIndexGivesTheSameTablesAndFlags)
{
    std::vector<int> p;
    const int prog = programme("Prog", {{false, 2}, {}}, &p);
    const int ex = exercise(prog, "Un");
    const int ex2 = exercise(prog, "Deux");
    const int other = exercise(prog, "Hors profil");
    std::vector<int> users;
    for (int i = 0; i < 20; ++i)
        users.push_back(shooter(i % 2 ? "Amrein" : "Bieri", {{"vorname", QStringLiteral("T%1").arg(i)}}));
    // Entered last shooter first, passages and exercises mixed; the last shooter has no rows.
    for (int i = 18; i >= 0; --i) {
        const int u = users[size_t(i)];
        shots(u, ex, p[1], kFusil, {double(i % 5), 6});
        if (i % 3)
            shots(u, ex2, p[0], kFusil, {8, double(i % 10)});
        shots(u, ex, p[0], i % 4 ? kFusil : kFass57, {double(i % 7), 9, 7});
    }
    const int ausw = profile();
    sub(ausw, ex);
    sub(ausw, ex2);
    auto snapshot = [this] {
        QStringList out;
        for (const char* sql : {"SELECT * FROM punkte_ausgewertet ORDER BY rowid",
                                "SELECT * FROM resultat_auswertung ORDER BY rowid",
                                "SELECT * FROM rangierung ORDER BY rowid",
                                "SELECT UserID, geschossen FROM schuetzen ORDER BY UserID"})
            for (const db::Row& r : rows(QLatin1String(sql)))
                for (const Value& v : r.values())
                    out << v.toString();
        return out;
    };
    // Enough rows outside the profile that its exercises are read through their index.
    auto crowd = [&] {
        for (int k = 0; k < 300; ++k)
            shots(users[0], other, p[1], kFusil, {5});
    };
    auto uncrowd = [&] { conn->execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = ?"), {other}); };

    ASSERT_TRUE(run(ausw));
    const QStringList ahead = snapshot();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM schuetzen WHERE geschossen = -1")), 19);
    crowd();
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(snapshot(), ahead);

    // One shooter loses his rows, the one without rows gets some: two flags change.
    uncrowd();
    conn->execute(QStringLiteral("DELETE FROM punkte WHERE userID = ?"), {users[2]});
    shots(users[19], ex2, p[0], kFusil, {10, 10});
    ASSERT_TRUE(run(ausw));
    const QStringList changed = snapshot();
    EXPECT_EQ(scalar(QStringLiteral("SELECT geschossen FROM schuetzen WHERE UserID = ?"), {users[2]}), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT geschossen FROM schuetzen WHERE UserID = ?"), {users[19]}), -1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM schuetzen WHERE geschossen = -1")), 19);
    EXPECT_NE(changed, ahead);
    crowd();
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(snapshot(), changed);
}

// What the outputs count outside a run is what the run counts: the same counted rows and the same
// result per shooter and weapon, for all-rows, best-shots and swap passages, a borrowed weapon, an
// empty passage and decimal shots (added in the same order).
TEST_F(StageTest, OutputsCountAsTheRunCounts)
{
    std::vector<int> p;
    const int prog = programme("Prog", {{}, {false, 3}, {true, std::nullopt, true}}, &p);
    const int ex = exercise(prog, "Ex");
    std::vector<int> f;
    const int foreign = exercise(programme("Étranger", {{}}, &f), "Ex étranger",
                                 {{"fremd", -1}, {"aktiv", 0}, {"fremdUebungID", ex}, {"fremdprogID", p[0]}});
    const int a = shooter("Amrein");
    const int b = shooter("Bieri");
    const int c = shooter("Conrad");
    shots(a, ex, p[0], kFusil, {6, 8.1, 9.7});
    shots(a, ex, p[1], kFusil, {9.9, 10.1, 8.3, 9.4, 7.2});
    shots(a, ex, p[2], kFusil, {87.3});
    shots(a, foreign, f[0], kFusil, {10});
    shots(b, ex, p[1], kFass57, {10, 9}); // borrowed, two passages left empty
    shots(c, ex, p[0], kMousq, {5});
    shots(c, ex, p[2], kFass57, {70});
    const int ausw = profile();
    sub(ausw, ex);
    ASSERT_TRUE(run(ausw));

    const evaluation::ExerciseCount count(*conn, ex);
    std::vector<evaluation::WeaponResult> ran;
    for (const db::Row& r : rows(QStringLiteral("SELECT userID, gewehrID, resultat FROM resultat_auswertung"
                                                " ORDER BY userID, gewehrID")))
        ran.push_back({int(r.at(0).toInt()), int(r.at(1).toInt()), r.at(2).toDouble()});
    EXPECT_EQ(count.results(), ran);
    ASSERT_EQ(count.resultsOf(b).size(), 1u);
    EXPECT_EQ(count.resultsOf(b)[0].resultat, 19);
    QStringList counted;
    for (const db::Row& r : rows(QStringLiteral("SELECT userID, subID, gewehrID, punkte FROM punkte_ausgewertet"
                                                " ORDER BY rowid")))
        counted << r.at(0).toString() + u'/' + r.at(1).toString() + u'/' + r.at(2).toString() + u'/' + r.at(3).toString();
    QStringList outside;
    for (const evaluation::CountedRow& r : count.rows())
        outside << QStringLiteral("%1/%2/%3/%4").arg(r.userID).arg(r.subID).arg(r.gewehrID).arg(Value(r.punkte).toString());
    EXPECT_EQ(outside, counted);
    EXPECT_TRUE(count.entered(b, p[1]));
    EXPECT_FALSE(count.entered(b, p[0])) << "a zero row stands for the empty passage";
    EXPECT_EQ(count.firstRow(c, kFass57), qint64(rows(QStringLiteral("SELECT Min(punktID) FROM punkte WHERE userID = ?"
                                                                     " AND gewehrID = ?"), {c, kFass57})[0].at(0).toInt()));
    EXPECT_FALSE(count.firstRow(c, kFusil));

    // One shooter alone, and an exercise that does not exist.
    const std::vector<int> one{a};
    const evaluation::ExerciseCount alone(*conn, ex, &one);
    ASSERT_EQ(alone.results().size(), 1u);
    EXPECT_EQ(alone.results()[0], ran[0]);
    EXPECT_TRUE(evaluation::ExerciseCount(*conn, 9999).results().empty());
}

} // namespace enginetest
