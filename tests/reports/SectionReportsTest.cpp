// The per-section reports of the grouped evaluation: one file per section with results, named from
// the club number, the section and a running number, byte for byte for one section.
#include "EvaluateFixture.h"

#include "mainwindow/ReportCommands.h"
#include "platform/browser/ReportPane.h"
#include "reports/GroupedEvaluation.h"
#include "reports/WriteSektionsberichte.h"

#include <QComboBox>

namespace {

TEST(SectionReportName, ClubNumberCharactersSectionStatisticsAndNumber)
{
    const struct {
        const char* verein;
        const char* description;
        int number;
        bool statistics;
        const char* name;
    } cases[] = {
        {"1.01.2.89.5", "Tir Sportif", 2, false, "89TirSportif2"},
        {"1.01.2.89.5", "Tir Sportif", 2, true, "89TirSportifStat2"},
        {"", "Aarau", 1, false, "Aarau1"},
        {"01VD0001", "Société de tir Müller & Fils", 7, false, "1SociétédetirMüller&Fils7"},
        {"01VD", "a.b/c", 3, false, "abc3"},
        {"0123456. 9", "x", 1, false, "x1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports::sectionReportBase(QString::fromUtf8(c.verein), QString::fromUtf8(c.description), c.number,
                                             c.statistics),
                  QString::fromUtf8(c.name));
}

class SectionReports : public EvaluateTest {
protected:
    bool grouped(const QString& key)
    {
        select(key);
        return reports::EvaluateGrouped(window());
    }
};

TEST_F(SectionReports, OneFilePerSectionByNameAndThePaneOnTheLast)
{
    // Three sections with results and empty club numbers, a fourth without a league row.
    exec(QStringLiteral(
        "UPDATE sektion SET description = 'Basel', verein = '' WHERE sektionID = 1;"
        "UPDATE sektion SET description = 'Aarau', verein = NULL WHERE sektionID = 2;"
        "INSERT INTO sektion (sektionID, description, verein, ligaID) VALUES (6, 'Chur', '', 1), (7, 'Ohne', '', 99);"
        "UPDATE schuetzen SET sektionID = 6 WHERE UserID = 4;"
        "INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, sektionID, alterskatid) VALUES"
        " (11, 'Zaugg', 'Zora', '1980-01-01 00:00:00', 1, 7, 3);"
        "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) VALUES (11, 1, 1, 1, 1, 9);"
        "UPDATE auswertung SET sektionID = NULL WHERE auswID = 2"));
    ASSERT_TRUE(grouped(QStringLiteral("Ausw2"))) << ui.messageTexts().join(u'|').toStdString()
                                                  << protocol().join(u'|').toStdString();
    EXPECT_EQ(files(reportsDir()),
              (QStringList{QStringLiteral("Aarau1.html"), QStringLiteral("Basel2.html"), QStringLiteral("Chur3.html")}));
    EXPECT_EQ(window().cbobrowse->currentText(), QDir(reportsDir()).filePath(QStringLiteral("Chur3.html")));
    // In Basel's list the positions count within the section, whatever the overall ranks.
    const QStringList basel = reportLines(QStringLiteral("Basel2.html"));
    EXPECT_TRUE(basel.contains(QStringLiteral("<td class=\"Normal\" width=\"40\">1</td>")));
    EXPECT_TRUE(basel.contains(QStringLiteral("<td class=\"Normal\" width=\"40\">2</td>")));
    EXPECT_FALSE(basel.contains(QStringLiteral("<td class=\"Normal\" width=\"40\">3</td>")));
}

TEST_F(SectionReports, NoSectionWithResultsWritesNothing)
{
    exec(QStringLiteral("UPDATE schuetzen SET sektionID = 99"));
    EXPECT_FALSE(grouped(QStringLiteral("Ausw2")));
    EXPECT_TRUE(files(reportsDir()).isEmpty());
}

TEST_F(SectionReports, TheSectionReportMatchesItsGoldenFile)
{
    // The low-shot column, one decimal, the value before translation and the average block.
    exec(QStringLiteral("UPDATE auswertung SET tiefschuss = -1, stellen = 1 WHERE auswID = 2;"
                        "UPDATE punkte SET tiefschuss = 0 WHERE userID = 2"));
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    const bool done = grouped(QStringLiteral("Ausw2"));
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_TRUE(done) << ui.messageTexts().join(u'|').toStdString() << protocol().join(u'|').toStdString();
    const QString name = QStringLiteral("1SociétédetirMüller&Fils1.html");
    ASSERT_EQ(files(reportsDir()), QStringList{name});
    testenv::expectGoldenFile(QDir(reportsDir()).filePath(name), QStringLiteral("reports/golden/Sektionsbericht.html"));
    // The section's average was computed for it and the low shots copied.
    EXPECT_GT(count(QStringLiteral("SELECT Count(*) FROM uebungen WHERE uebungID = 1 AND sektion > 0")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM resultat_auswertung WHERE tiefschuss = 7")), 1);
}

} // namespace
