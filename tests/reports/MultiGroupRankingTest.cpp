// The group ranking over several programmes (report type 4) through the Evaluate command: its
// checks before the run, the reset of the groups, the widths, and the list byte for byte in the
// detailed and the summary layout.
#include "EvaluateFixture.h"

#include "evaluation/groups/GroupRanking.h"
#include "reports/WriteMultiGruppenrangliste.h"

namespace {

const QString kBox = QStringLiteral("Le classement n'est pas complet car dans certains groupes tous les tireurs n'ont "
                                    "pas tiré!\r\nLe classement sera tout de même établi!");

// Groups over both exercises of the festival: "D'Artagnan" with other members in each exercise
// and two sections in the first, "Les <As> & Co" (spelt in capitals in the second exercise) with a
// member who shot with two weapons and members of 22 and 23 characters, "Solo" only in the
// second exercise and "Vide" without any result. Profiles of type 4 over both exercises, one
// result dropped, half of it counting, divided by 2: detailed with the weapon, detailed with the
// shooter's type, and the summary.
const char* kMultiGroups = R"sql(
INSERT INTO schuetzen (UserID, namen, vorname, geb, Ort, typ, gewehrID, sektionID, alterskatid, b, ssv, mann) VALUES
    (5, 'Sans', 'Résultat', '1990-01-01 00:00:00', 'Nyon', 'Typ B', 1, 2, 3, 0, 0, -1),
    (6, 'Rochat-Vuilleumier', 'Léa', '1991-02-02 00:00:00', 'Nyon', 'Typ C', 1, 1, 3, 0, 0, 0),
    (7, 'Rochat-Vuilleumier', 'Lena', '1993-03-03 00:00:00', 'Nyon', 'Typ A', 1, 2, 3, 0, 0, 0),
    (8, 'Sans', 'Tir', '1990-01-01 00:00:00', 'Nyon', 'Typ B', 1, 2, 3, 0, 0, -1);
INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, tiefschuss, kranz, karte) VALUES
    (6, 1, 1, 1, 1, 10, 8, 0, 0), (6, 1, 1, 1, 2, 10, 8, 0, 0), (6, 1, 1, 1, 3, 9, 8, 0, 0),
    (6, 1, 1, 1, 4, 9, 8, 0, 0), (6, 1, 1, 1, 5, 9, 8, 0, 0),
    (6, 1, 1, 2, 6, 8, 8, 0, 0), (6, 1, 1, 2, 7, 8, 8, 0, 0), (6, 1, 1, 2, 8, 8, 8, 0, 0),
    (6, 1, 1, 2, 9, 8, 8, 0, 0), (6, 1, 1, 2, 10, 8, 8, 0, 0),
    (7, 2, 2, 1, 1, 10, 6, 0, 0), (7, 2, 2, 1, 2, 10, 6, 0, 0), (7, 2, 2, 1, 3, 10, 6, 0, 0),
    (7, 2, 2, 1, 4, 9, 6, 0, 0), (7, 2, 2, 1, 5, 6, 6, 0, 0);
INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES (1, 1, 'Champ 1', 2), (2, 2, 'Champ 2', 1);
INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES
    (1, 1, 'D''Artagnan'), (2, 1, 'Les <As> & Co'), (3, 1, 'Vide'),
    (4, 2, 'D''Artagnan'), (5, 2, 'LES <AS> & CO'), (6, 2, 'Solo');
INSERT INTO gruppendefinition (gruppenid, userid) VALUES
    (1, 1), (1, 3), (2, 2), (2, 6), (3, 5), (3, 8), (4, 4), (5, 7), (6, 1);
INSERT INTO auswertung (auswID, description, report, schuetzen, streich, pro, stellen, divisor, kat, styp, splatzausw,
                        alterID, alteridUnd, abbrechen, detail, nullwert, schtyp) VALUES
    (3, 'Groupes 2024 détail', 4, '(Tous les tireurs)', 1, 50, 1, 1, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, -1, 0, 0),
    (4, 'Groupes 2024 cours', 4, '(Tous les tireurs)', 1, 50, 1, 1, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, -1, 0, -1),
    (5, 'Groupes 2024 résumé', 4, '(Tous les tireurs)', 1, 50, 0, 1, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, 0, 0, 0);
INSERT INTO subauswertung (subID, auswID, uebungID, namesumme, auswkranz, gewehr, auswsektion) VALUES
    (4, 3, 1, 'Default', 0, -1, 0), (5, 3, 2, 'Default', 0, -1, 0),
    (6, 4, 1, 'Default', 0, -1, 0), (7, 4, 2, 'Default', 0, -1, 0),
    (8, 5, 1, 'Default', 0, -1, 0), (9, 5, 2, 'Default', 0, -1, 0);
INSERT INTO rangprofil (auswID, typ1, typ2, parent2, strukturgrp2) VALUES
    (3, 'Meilleurs résultats de groupe', 'Meilleur coup de bas', 1, 1),
    (4, 'Meilleurs résultats de groupe', 'Meilleur coup de bas', 1, 1),
    (5, 'Meilleurs résultats de groupe', 'Meilleur coup de bas', 1, 1);
)sql";

class MultiGroupRankingTest : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QString::fromUtf8(kMultiGroups));
        LadenListen();
    }
};

class MultiGroupGolden : public MultiGroupRankingTest,
                         public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(MultiGroupGolden, TheListMatchesItsGoldenFile)
{
    const auto [key, file] = GetParam();
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    ui.answer(ui::Answer::OK); // "Vide" has not shot
    const bool done = evaluate(QString::fromLatin1(key));
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_TRUE(done) << ui.messageTexts().join(u'|').toStdString() << protocol().join(u'|').toStdString();
    EXPECT_EQ(ui.messageTexts(), QStringList{kBox});
    EXPECT_EQ(protocol(), QStringList{kSuccess});
    ASSERT_EQ(files(reportsDir()), QStringList{QString::fromUtf8(file)});

    testenv::expectGoldenFile(QDir(reportsDir()).filePath(QString::fromUtf8(file)), QStringLiteral("reports/golden/") + QString::fromUtf8(file));
}

INSTANTIATE_TEST_SUITE_P(Groups, MultiGroupGolden,
                         ::testing::Values(std::make_pair("Ausw3", "Groupes2024détail.html"),
                                           std::make_pair("Ausw4", "Groupes2024cours.html"),
                                           std::make_pair("Ausw5", "Groupes2024résumé.html")),
                         [](const auto& info) {
                             return info.index == 0 ? "Detailed" : info.index == 1 ? "DetailedWithTypes" : "Summary";
                         });

TEST(MultiGroupWidths, ByTheNumberOfExercises)
{
    const struct {
        int exercises, table, title, rule;
    } cases[] = {{10, 3180, 21, 23}, {2, 980, 5, 7}, {0, 430, 1, 3}};
    for (const auto& c : cases) {
        const reports::GroupColumnWidths w = reports::groupColumnWidths(c.exercises);
        EXPECT_EQ(w.table, c.table) << c.exercises;
        EXPECT_EQ(w.titleColspan, c.title) << c.exercises;
        EXPECT_EQ(w.ruleColspan, c.rule) << c.exercises;
    }
}

// An exercise with two fields stops the command before the run: the work tables stay as they
// were, no list, no success line.
TEST_F(MultiGroupRankingTest, MoreThanOneFieldStopsBeforeTheRun)
{
    ui.answer(ui::Answer::OK);
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw5")));
    const QString work = QStringLiteral("SELECT (SELECT group_concat(gruppenname || '=' || resultat, ';') FROM gruppenrang),"
                                        " (SELECT Count(*) FROM gruppen_ausgewertet),"
                                        " (SELECT Sum(resultatber) FROM resultat_auswertung)");
    const QStringList before = testenv::queryRows(gDBPath, work);
    exec(QStringLiteral("INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES (3, 2, 'Champ 3', 1);"
                        " UPDATE punkte SET punkte = 0 WHERE userID = 1;"
                        " UPDATE gruppen SET resultatgrp = 5"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    const QStringList reportsBefore = files(reportsDir());
    ASSERT_FALSE(reportsBefore.isEmpty());
    EXPECT_FALSE(evaluate(QStringLiteral("Ausw5")));
    EXPECT_EQ(protocol(), QStringList{QStringLiteral("Programme de tir Cible \"Art\": a plus d'un champ!")});
    EXPECT_EQ(testenv::queryRows(gDBPath, work), before);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM gruppen WHERE resultatgrp = 5")), 6);
    // No new report: the previous one stays in Reports.
    EXPECT_EQ(files(reportsDir()), reportsBefore);
}

// Every group of the database loses its results and keys before the run, also groups of other
// exercises.
TEST_F(MultiGroupRankingTest, TheResetClearsEveryGroup)
{
    exec(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description, aktiv) VALUES (3, 1, 'Autre', -1);"
                        " INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES (9, 3, 'Ailleurs', 1);"
                        " INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (9, 9, 'Ailleurs');"
                        " UPDATE gruppen SET resultatgrp = 5, sort1 = 1, sort2 = 2, sort3 = 3, sort4 = 4,"
                        " stringsort1 = 'a', stringsort2 = 'b', stringsort3 = 'c', stringsort4 = 'd'"));
    ui.answer(ui::Answer::OK);
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw5")));
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT DISTINCT resultatgrp, sort1, sort2, sort3, sort4,"
                                                         " stringsort1, stringsort2, stringsort3, stringsort4 FROM gruppen")),
              QStringList{QStringLiteral("0|0|0|0|0|0|0|0|0")});
    // "Vide" was ranked and left out; "D'Artagnan" ranks and shows.
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT gruppenname FROM gruppenrang ORDER BY rang")).size(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM gruppenrang WHERE gruppenname = 'D''Artagnan'")), 1);
    EXPECT_FALSE(reportLines(QStringLiteral("Groupes2024résumé.html"))
                     .filter(QStringLiteral("<td class=\"Normal\">D'Artagnan</td>"))
                     .isEmpty());
}

// The ranking takes the results, the counted shots and the low shots the command's run hands
// over: its tables are those the ranking makes from the tables read back, for criteria that read
// the counted shots by exercise and passage, the first results of the run and the low shots.
TEST_F(MultiGroupRankingTest, TheRunsRowsRankAsTheTablesDo)
{
    const struct {
        const char* rule;
        const char* group; // D'Artagnan's row of gruppenrang: the keys found values
    } cases[] = {
        {"'Meilleurs résultats individuels', 1, NULL, 1, 'Meilleur résultat individuel', 2, 2, 2,"
         " 'Meilleurs résultats individuels de Evaluation', NULL, NULL, NULL, 'Meilleur résultat de groupe', 1, NULL, 1",
         "r|D'Artagnan|134|86|48|55|2|2|48|4|86|000450041||0004800450041|"},
        {"'Meilleurs coups de bas', 1, NULL, 1, 'Meilleur coup de bas de tireur féminin', 2, NULL, 2,"
         " 'Somme de tous les meilleurs coups de bas', 1, NULL, 1, 'Meilleur coup de bas de tireur masculin', 1, NULL, NULL",
         "r|D'Artagnan|134|86|48|55|2|2|7|14|0|0007007|||"},
    };
    const QString tables = QStringLiteral(
        "SELECT 'r', gruppenname, total, subTotal, streichTotal, resultat, rang, sort2, sort3, sort4, sort5, stringsort2,"
        " stringsort3, stringsort4, stringsort5 FROM gruppenrang UNION ALL"
        " SELECT 'a', uebungID, gruppenname, resultatber, streich, rowid, 0, 0, 0, 0, 0, 0, 0, 0, 0 FROM gruppen_ausgewertet");
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM rangprofil;"
                            " INSERT INTO rangprofil (auswID, typ1, parent1, subID1, strukturgrp1, typ2, parent2, subID2,"
                            " strukturgrp2, typ3, parent3, subID3, strukturgrp3, typ4, parent4, subID4, strukturgrp4)"
                            " VALUES (3, ")
             + QString::fromUtf8(c.rule) + QLatin1Char(')'));
        ui.clear();
        ui.answer(ui::Answer::OK); // "Vide" has not shot
        ASSERT_TRUE(evaluate(QStringLiteral("Ausw3"))) << c.rule;
        const QStringList fromRun = testenv::queryRows(gDBPath, tables);
        EXPECT_EQ(fromRun.filter(QStringLiteral("D'Artagnan")).value(0), QString::fromUtf8(c.group)) << c.rule;
        evaluation::CreateGruppenrang(*gConnection, 3, window().auswContext);
        EXPECT_EQ(testenv::queryRows(gDBPath, tables), fromRun) << c.rule;
    }
}

} // namespace

// Members equal in result follow in people's order of names, and a group's sections are listed in
// that order too: accented initials stand with their base letter.
TEST_F(MultiGroupRankingTest, EqualMembersAndSectionsFollowPeoplesOrder)
{
    exec(QStringLiteral("UPDATE schuetzen SET namen = 'Égger' WHERE UserID = 3;"
                        " UPDATE sektion SET description = 'Âge d''or' WHERE sektionID = 2;"
                        " UPDATE punkte SET punkte = 9 WHERE userID = 3 AND uebungID = 1"));
    ui.answer(ui::Answer::OK); // "Vide" has not shot
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw3")));
    const QStringList lines = reportLines(QStringLiteral("Groupes2024détail.html"));
    const qsizetype group = lines.indexOf(QStringLiteral("<td width=\"150\" class=\"NormalFett\">D'Artagnan</td>"));
    ASSERT_GE(group, 0);
    EXPECT_EQ(lines.value(group + 4), QStringLiteral("<td class=\"NormalFett\" width=\"45\">90.0</td>"));
    EXPECT_EQ(lines.value(group + 5),
              QStringLiteral("<td colspan=\"2\" class=\"NormalFett\">Âge d'or, Société de tir Müller &amp; Fils</td>"));
    EXPECT_EQ(lines.value(group + 9), QStringLiteral("<td width=\"140\" class=\"Normal\">Égger Beat</td>"));
    EXPECT_EQ(lines.value(group + 14), QStringLiteral("<td width=\"140\" class=\"Normal\">Müller &amp; &lt;Fils&gt; Jean</td>"));
}
