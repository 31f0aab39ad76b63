// The reports per section of a grouped competition evaluation.
#include "CompetitionFixture.h"

#include "mainwindow/ReportCommands.h"
#include "platform/browser/ReportPane.h"
#include "reports/WettkampfSektionsberichte.h"

namespace reports {

namespace {

// Runs the section reports against the seeded competition database and checks what comes out: the
// HTML file of each section, the protocol lines, the address in the report pane and the figures
// stored in the sektion table. Each test first changes rows or the context if it needs to, then
// calls write(), then reads the results back. Database changes have to come before write(),
// because the files hold what the tables said during that run.
class CompetitionSections : public CompetitionTest {
protected:
    bool write()
    {
        return WriteWettkampfSektionsberichte(*gConnection, ctx, protocol, 1);
    }
    QString fileText(const QString& name) const { return reportLines(name).join(u'\n'); }
    // The pane is read live from the main window, so ask for it only after write().
    QString paneAddress() { return mainwindow::reportPane(window())->address(); }

    // Collects the complaints of a run; an empty list means that no section was reported as
    // failing.
    RecordedProtocol protocol;
    // A file name is the sektionID followed by the section's name without its spaces; the accents
    // and the ampersand stay.
    const QString muller = QStringLiteral("1SociétédetirMüller&Fils.html");
    const QString lac = QStringLiteral("2TireursduLac.html");
};

TEST_F(CompetitionSections, EverySectionFileMatchesItsGoldenFile)
{
    // The program directory is pinned for this one run, so that the files compared with the golden
    // ones don't depend on the machine. It is unset before the first ASSERT, which would leave the
    // test early and let the value leak into later tests.
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    const bool written = write();
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_TRUE(written);
    EXPECT_TRUE(protocol.lines.isEmpty()) << protocol.lines.join(u'|').toStdString();
    ASSERT_EQ(files(reportsDir()), (QStringList{muller, lac}));
    expectGolden(QDir(reportsDir()).filePath(muller), QStringLiteral("Concours-Sektion1.html"));
    expectGolden(QDir(reportsDir()).filePath(lac), QStringLiteral("Concours-Sektion2.html"));
    // With two files written, the pane ends on the last one.
    EXPECT_EQ(paneAddress(), QDir(reportsDir()).filePath(lac));
}

TEST_F(CompetitionSections, AnExerciseInTwoEvaluationsHasTwoBlocksWithTheirOwnFigures)
{
    ASSERT_TRUE(write());
    const QStringList lines = reportLines(muller);
    // Exercise 1 in the multi-column and in the group evaluation: two blocks, two averages.
    EXPECT_EQ(lines.filter(QStringLiteral("Tir de section 12.05.2024 [")),
              (QStringList{QStringLiteral("<td colspan=\"11\" class=\"Normal10\">Tir de section 12.05.2024 [Concours multiple 2024]</td>"),
                           QStringLiteral("<td colspan=\"11\" class=\"Normal10\">Tir de section 12.05.2024 [Concours de groupes 2024]</td>")}));
    // The sums of the section's compulsory results: 45 + 46 in the one, 45 + 45 in the other.
    const QStringList sums = lines.filter(QStringLiteral("<td class=\"Normal\"><div align=\"center\">9"));
    EXPECT_EQ(sums, (QStringList{QStringLiteral("<td class=\"Normal\"><div align=\"center\">91.000</div></td>"),
                                 QStringLiteral("<td class=\"Normal\"><div align=\"center\">90.000</div></td>")}));
    // The group sums of each evaluation.
    EXPECT_EQ(lines.filter(QStringLiteral("Les Aigles (132.0)")).size(), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("Les Aigles (131)")).size(), 2);
}

TEST_F(CompetitionSections, PositionsStartAgainInEveryBlock)
{
    ASSERT_TRUE(write());
    const QStringList lines = reportLines(lac);
    const QString first = QStringLiteral("<td class=\"Normal\" width=\"30\">1</td>");
    const QString second = QStringLiteral("<td class=\"Normal\" width=\"30\">2</td>");
    // Three blocks give three cells with 1 and three with 2. Numbering that ran on through the
    // file would give 1 to 6, and each cell just once.
    EXPECT_EQ(lines.filter(first).size(), 3);
    EXPECT_EQ(lines.filter(second).size(), 3);
    // Carla ranked 2nd and Beat 1st in the multi-column evaluation; in the group evaluation
    // Carla is 1st and Beat 4th of the competition, 1 and 2 in the section.
    const qsizetype carla = lines.lastIndexOf(QRegularExpression(QStringLiteral(".*Caduff-Rüegsegge.*")));
    // lastIndexOf gives -1 when the name is missing, and 0 would leave no line before it for the
    // at() below. The pattern has to match the whole line, hence the wildcards on both sides. The
    // last match lies in the last block that names her.
    ASSERT_GT(carla, 0);
    EXPECT_EQ(lines.at(carla - 1), first);
}

TEST_F(CompetitionSections, StrengthClassesTakeTheBlocksCount)
{
    // A single class from 0 to 99999 keeps the choice of class independent of the exact average.
    exec(QStringLiteral("INSERT INTO skdef (skprofilID, sk, von, bis, abstufung, minimal) VALUES (9, 1, 0, 99999, 1, 1);"
                        "UPDATE subauswertung SET sk = -1 WHERE subID = 20;"
                        "UPDATE subauswertung SET auswsektion = 0 WHERE subID = 22;"
                        "DELETE FROM resultat_bschiessen WHERE userID = 2 AND subWettID = 1;"));
    ASSERT_TRUE(write());
    EXPECT_TRUE(protocol.lines.isEmpty()) << protocol.lines.join(u'|').toStdString();
    // Despite its name, durchschnitt holds the participant figure here. The two sections expect
    // different values, 1 and 2, so a figure carried over from one to the other would show.
    EXPECT_EQ(count(QStringLiteral("SELECT durchschnitt FROM sektion WHERE sektionID = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT durchschnitt FROM sektion WHERE sektionID = 2")), 2);
    // The first figure is the strength class.
    EXPECT_TRUE(reportLines(lac).contains(QStringLiteral("<td class=\"Normal\"><div align=\"center\">Classe de force</div></td>")));
}

TEST_F(CompetitionSections, AFailedAverageShowsZeroNeverTheLastSections)
{
    // In a field-shooting database the participant figure is not written: the section of the
    // lake has none and its average stops; the one of Müller, computed just before, must not
    // stand in its place.
    exec(QStringLiteral("INSERT INTO skdef (skprofilID, sk, von, bis, abstufung, minimal) VALUES (9, 1, 0, 99999, 1, 1);")
         + QStringLiteral("UPDATE subauswertung SET sk = -1 WHERE subID = 20;"
                          "UPDATE subauswertung SET auswsektion = 0 WHERE subID = 22;"
                          "UPDATE sektion SET durchschnitt = 5 WHERE sektionID = 1;"
                          "UPDATE sektion SET durchschnitt = NULL WHERE sektionID = 2;"));
    // From here on write() leaves durchschnitt as seeded, 5 for section 1 and NULL for section 2,
    // so only the second lacks its figure.
    ctx.fieldShooting = true;
    ASSERT_TRUE(write());
    // A failed average costs one protocol line but doesn't stop the run: write() still returns
    // true and both files exist.
    ASSERT_EQ(protocol.lines.size(), 1) << protocol.lines.join(u'|').toStdString();
    EXPECT_TRUE(protocol.lines.at(0).contains(QStringLiteral("Tireurs du Lac")));
    const QString averageCell = QStringLiteral("<td class=\"Normal\"><div align=\"center\" class=\"NormalFett\">");
    const QStringList own = reportLines(muller).filter(averageCell);
    ASSERT_EQ(own.size(), 1);
    // Müller's average must differ from zero, or the zero expected for the lake would not prove
    // that nothing was carried over.
    EXPECT_NE(own.at(0), averageCell + QStringLiteral("0.000 n.r.</div></td>"));
    EXPECT_EQ(reportLines(lac).filter(averageCell), QStringList{averageCell + QStringLiteral("0.000 n.r.</div></td>")});
    EXPECT_TRUE(reportLines(lac).contains(QStringLiteral("<td class=\"Normal\"><div align=\"center\">0.000</div></td>")));
    EXPECT_EQ(count(QStringLiteral("SELECT durchschnitt IS NULL FROM sektion WHERE sektionID = 2")), 1);
}

TEST_F(CompetitionSections, AFieldShootingDatabaseKeepsTheParticipantFigure)
{
    exec(QStringLiteral("UPDATE sektion SET durchschnitt = 17; UPDATE subauswertung SET sk = -1 WHERE subID = 20;"));
    ctx.fieldShooting = true;
    ASSERT_TRUE(write());
    // Comparing with the count of all rows shows that no section lost the 17, whatever number of
    // sections the fixture seeds.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM sektion WHERE durchschnitt = 17")),
              count(QStringLiteral("SELECT Count(*) FROM sektion")));
}

TEST_F(CompetitionSections, NoSectionWithACategoryWritesNoFileAndBlanksThePane)
{
    // No category has the number 99, so no section qualifies; write() then answers false and
    // leaves no empty file behind.
    exec(QStringLiteral("UPDATE sektion SET ligaID = 99"));
    EXPECT_FALSE(write());
    EXPECT_TRUE(files(reportsDir()).isEmpty());
    EXPECT_EQ(paneAddress(), browser::ReportPane::kBlank);
}

} // namespace

} // namespace reports
