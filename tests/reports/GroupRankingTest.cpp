// The group ranking by field (report type 0) through the Evaluate command: its checks before
// the run, and the list byte for byte in the detailed and the summary layout.
#include "EvaluateFixture.h"

namespace {

// Groups on the festival: fields of both exercises whose names mix them ("Champ A" of the art
// target, "Champ B" and "Champ C" of the section exercise), a shooter "D'Alessandro", a group
// "Les <As> & Co" from two sections, two equal groups, four groups in one field against a limit
// of three, and a field without a prescribed size. Two type-0 profiles over both exercises:
// detailed (one decimal) and summary.
const char* kFieldGroups = R"sql(
INSERT INTO schuetzen (UserID, namen, vorname, geb, Ort, typ, gewehrID, sektionID, alterskatid, b, ssv, mann) VALUES
    (5, 'D''Alessandro', 'Luca', '1992-04-21 00:00:00', 'Nyon', 'Typ B', 1, 2, 3, 0, 0, -1);
INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, tiefschuss, kranz, karte) VALUES
    (5, 1, 1, 1, 1, 10, 9, 0, 0), (5, 1, 1, 1, 2, 9, 9, 0, 0), (5, 1, 1, 1, 3, 9, 9, 0, 0),
    (5, 1, 1, 1, 4, 9, 9, 0, 0), (5, 1, 1, 1, 5, 8, 9, 0, 0);
INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES
    (1, 1, 'Champ B', 2), (2, 2, 'Champ A', NULL), (3, 1, 'Champ C', 1);
INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES
    (1, 1, 'Les <As> & Co'), (2, 1, 'Égaux un'), (3, 1, 'Égaux deux'), (4, 1, 'Queue'),
    (5, 2, 'Sans nombre'), (6, 3, 'L''Isolé');
INSERT INTO gruppendefinition (gruppenid, userid) VALUES
    (1, 1), (1, 3), (2, 1), (2, 4), (3, 4), (3, 1), (4, 3), (4, 2), (5, 4), (5, 1), (6, 5);
INSERT INTO auswertung (auswID, description, report, schuetzen, streich, pro, stellen, divisor, kat, styp, splatzausw,
                        alterID, alteridUnd, abbrechen, detail, nullwert, schtyp) VALUES
    (3, 'Groupes détaillés 2024', 0, '(Tous les tireurs)', 0, 0, 1, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 3, -1, 0, 0),
    (4, 'Groupes résumé 2024', 0, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 3, 0, 0, -1);
INSERT INTO subauswertung (subID, auswID, uebungID, namesumme, auswkranz, gewehr, auswsektion, feldid) VALUES
    (4, 3, 1, 'Default', 0, 0, 0, 0), (5, 3, 2, 'Default', 0, 0, 0, 0), (6, 3, 1, 'Default', 0, 0, 0, 0),
    (7, 4, 1, 'Default', 0, 0, 0, 0), (8, 4, 2, 'Default', 0, 0, 0, 0);
INSERT INTO rangprofil (auswID, typ1, parent1, typ2, parent2) VALUES
    (3, 'Meilleurs résultats individuels', 1, 'Meilleur coup de bas', 1),
    (4, 'Meilleurs résultats individuels', 1, 'Meilleur coup de bas', 1);
)sql";

class GroupRankingTest : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QString::fromUtf8(kFieldGroups));
        LadenListen();
    }
};

class GroupGolden : public GroupRankingTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(GroupGolden, TheListMatchesItsGoldenFile)
{
    const auto [key, file] = GetParam();
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    const bool done = evaluate(QString::fromLatin1(key));
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_TRUE(done) << ui.messageTexts().join(u'|').toStdString() << protocol().join(u'|').toStdString();
    EXPECT_EQ(protocol(), QStringList{kSuccess});
    ASSERT_EQ(files(reportsDir()), QStringList{QString::fromUtf8(file)});

    testenv::expectGoldenFile(QDir(reportsDir()).filePath(QString::fromUtf8(file)), QStringLiteral("reports/golden/") + QString::fromUtf8(file));
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupGolden,
                         ::testing::Values(std::make_pair("Ausw3", "Groupesdétaillés2024.html"),
                                           std::make_pair("Ausw4", "Groupesrésumé2024.html")),
                         [](const auto& info) { return info.index == 0 ? "Detailed" : "Summary"; });

// A check line stops the command before the run: the work tables and the groups stay as they
// were, no list, no success line; the closing archive still runs.
TEST_F(GroupRankingTest, CheckLinesStopBeforeTheRun)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    exec(QStringLiteral("UPDATE gruppen SET resultatgrp = 7, stringsort1 = 'avant'"));
    const QString work = QStringLiteral("SELECT * FROM resultat_auswertung ORDER BY rowid");
    const QStringList before = testenv::queryRows(gDBPath, work);
    const QStringList rankingBefore = testenv::queryRows(gDBPath, QStringLiteral("SELECT * FROM rangierung ORDER BY rowid"));
    ASSERT_FALSE(before.isEmpty());
    exec(QStringLiteral("DELETE FROM gruppendefinition WHERE gruppenid = 4 AND userid = 3"));

    ui.clear();
    EXPECT_FALSE(evaluate(QStringLiteral("Ausw3")));
    // The profile names the section exercise twice: its line comes twice.
    const QString line = QStringLiteral("Programme de tir Tir de section: Groupe Queue n'a pas assez de tireurs!");
    EXPECT_EQ(protocol(), (QStringList{line, line}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(testenv::queryRows(gDBPath, work), before);
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT * FROM rangierung ORDER BY rowid")), rankingBefore);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM gruppen WHERE resultatgrp = 7 AND stringsort1 = 'avant'")), 6);
    // No new report: the previous one stays in Reports.
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("TirdesectionMüller2024.html")});
    EXPECT_EQ(files(archivDir()), QStringList{QStringLiteral("TirdesectionMüller2024.html")});
}

// Members without a result in their field's exercise bring one message box; the list is written
// and the run ends with its success line.
TEST_F(GroupRankingTest, MissingResultsAreToldAndTheListIsWritten)
{
    exec(QStringLiteral("UPDATE gruppendefinition SET userid = 2 WHERE gruppenid = 5 AND userid = 1"));
    ui.answer(ui::Answer::OK);
    EXPECT_TRUE(evaluate(QStringLiteral("Ausw4")));
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("Le classement n'est pas complet car dans certains groupes tous les tireurs n'ont "
                                         "pas tiré!\r\nLe classement sera tout de même établi!")});
    EXPECT_EQ(protocol(), QStringList{kSuccess});
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("Groupesrésumé2024.html")});
    EXPECT_GT(count(QStringLiteral("SELECT Count(*) FROM gruppen WHERE resultatgrp > 0")), 0);
}

// The first exercise row of the profile names one field: only that field is listed.
TEST_F(GroupRankingTest, TheFirstExerciseRowsFieldAlone)
{
    exec(QStringLiteral("UPDATE subauswertung SET feldid = 3 WHERE subID = 7"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw4")));
    const QStringList lines = reportLines(QStringLiteral("Groupesrésumé2024.html"));
    EXPECT_EQ(lines.filter(QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;")),
              QStringList{QStringLiteral("<td colspan=\"9\" class=\"Normal10\">Tir de section 12.05.2024&nbsp;&nbsp;&nbsp;"
                                         "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;Champ C</td>")});
}

// A section name spelt two ways in one group is one name, as the database groups names: the group
// of members 1 and 3 shows it once, in one of its spellings.
TEST_F(GroupRankingTest, ASectionNameSpeltTwoWaysIsListedOnce)
{
    exec(QStringLiteral("INSERT INTO sektion (sektionID, description, verein) VALUES (3, 'Tireurs du lac', '01VD0003');"
                        " UPDATE schuetzen SET sektionID = 3 WHERE UserID = 1;"
                        " UPDATE schuetzen SET sektionID = 2 WHERE UserID = 3"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw4")));
    const QStringList lines = reportLines(QStringLiteral("Groupesrésumé2024.html"));
    const QString cell = QStringLiteral("<td colspan=\"3\" class=\"Normal\" width=\"260\">");
    const QStringList once = {cell + QStringLiteral("Tireurs du Lac</td>"), cell + QStringLiteral("Tireurs du lac</td>")};
    EXPECT_TRUE(lines.contains(once[0]) || lines.contains(once[1])) << lines.filter(cell).join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("Tireurs du Lac, Tireurs du lac")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("Tireurs du lac, Tireurs du Lac")).isEmpty());
}

} // namespace

namespace {

// With the statistics flag the group checks still come first, then the run and the statistics.
TEST_F(GroupRankingTest, StatisticsAfterTheChecks)
{
    exec(QStringLiteral("UPDATE auswertung SET statistik = -1 WHERE auswID = 4"));
    EXPECT_TRUE(evaluate(QStringLiteral("Ausw4")));
    EXPECT_EQ(protocol(), QStringList{kSuccess});
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("Groupesrésumé2024.html")});

    exec(QStringLiteral("DELETE FROM gruppendefinition WHERE gruppenid = 6"));
    ui.clear();
    EXPECT_FALSE(evaluate(QStringLiteral("Ausw4")));
    EXPECT_EQ(protocol(), QStringList{QStringLiteral("Programme de tir Tir de section: Groupe L'Isolé n'a pas assez de "
                                                     "tireurs!")});
    // No new report: the previous one stays in Reports.
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("Groupesrésumé2024.html")});
}

} // namespace
