// The competition rankings in the competition report, and the reports per section as the
// competition evaluation command reaches them.
#include "CompetitionFixture.h"

#include "mainwindow/ReportCommands.h"
#include "payments/CompetitionEvaluation.h"
#include "platform/browser/ReportPane.h"
#include "reports/WriteWettkampfbericht.h"

namespace {

class CompetitionDispatch : public CompetitionTest {
};

// Every evaluation with its ranking switched on gets the writer of its report type, in the order
// of the evaluations; the section ranking's message waits for nobody.
TEST_F(CompetitionDispatch, TheReportHoldsEveryRankingByItsType)
{
    exec(QStringLiteral("UPDATE subwettkampf SET reihe = 5 WHERE subwettID = 1"));
    reports::WriteWettkampfbericht(*gConnection, window().auswContext, 1);
    const QStringList lines = reportLines(QStringLiteral("Fêtedetir2024.html"));
    const QStringList titles = lines.filter(QRegularExpression(
        QStringLiteral("Concours multiple 2024 &nbsp;|&nbsp;Concours de groupes 2024</td>|Calcul: Concours|Calcul: Classes")));
    ASSERT_EQ(titles.size(), 5) << titles.join(u'\n').toStdString();
    EXPECT_TRUE(titles.at(0).endsWith(QStringLiteral("Concours de groupes 2024</td>")));
    EXPECT_TRUE(titles.at(1).contains(QStringLiteral("Calcul: Concours des sociétés")));
    EXPECT_TRUE(titles.at(3).contains(QStringLiteral("Calcul: Classes 2024")));
    EXPECT_TRUE(titles.at(4).contains(QStringLiteral("Concours multiple 2024 &nbsp;")));
    // The multi-column ranking's options stay in the evaluation context.
    EXPECT_EQ(window().auswContext.sFormat, QStringLiteral("0.0"));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // The report is chosen in the report list and the pane shows it.
    EXPECT_EQ(window().cbobrowse->currentText(), QDir(reportsDir()).filePath(QStringLiteral("Fêtedetir2024.html")));
    EXPECT_EQ(mainwindow::reportPane(window())->address(), QDir(reportsDir()).filePath(QStringLiteral("Fêtedetir2024.html")));
}

TEST_F(CompetitionDispatch, TheGroupedEvaluationWritesTheReportsPerSection)
{
    ASSERT_NE(payments::gCompetitionReports, nullptr);
    db::Transaction tx(*gConnection);
    RecordedProtocol protocol;
    payments::gCompetitionReports->writeSectionReports(*gConnection, window().auswContext, protocol, 1);
    tx.commit();
    EXPECT_EQ(files(reportsDir()),
              (QStringList{QStringLiteral("1SociétédetirMüller&Fils.html"), QStringLiteral("2TireursduLac.html")}));
    EXPECT_TRUE(protocol.lines.isEmpty());
    EXPECT_EQ(window().cbobrowse->currentText(), QDir(reportsDir()).filePath(QStringLiteral("2TireursduLac.html")));
}

} // namespace
