// The statistics report's pieces: quotas, result bands, the participation block and the group
// count, on rows of the work table written by SQL.
#include "EvaluateFixture.h"

#include "evaluation/EvaluationState.h"
#include "reports/WriteStatistik.h"

namespace reports {

namespace {

TEST(StatisticsTables, Quota)
{
    const struct {
        qint64 k, n;
        const char* text;
    } cases[] = {{3, 10, "30.00"}, {0, 0, "0.00"}, {0, 7, "0.00"}, {2, 3, "66.67"}, {5, 0, "500.00"}, {4, 4, "100.00"},
                   {3, 8, "37.50"}, {1, 3, "33.33"}, {1, 32, "3.13"}};
    for (const auto& c : cases)
        EXPECT_EQ(quotaText(c.k, c.n), QString::fromLatin1(c.text)) << c.k << "/" << c.n;
}

// The band is the index of the first limit the result reaches, in the order of the list. With 85
// and 83, a result of 84.5 misses 85, reaches 83 and falls into band 1; 82.9 reaches neither and
// gives -1. A result equal to a limit belongs to that limit's band.
TEST(StatisticsTables, BandOfAResult)
{
    const std::vector<std::optional<double>> limits = {85, 83, std::nullopt};
    const struct {
        double result;
        int band;
    } cases[] = {{100, 0}, {85, 0}, {84.99, 1}, {84, 1}, {84.5, 1}, {83, 1}, {82.9, -1}, {0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(bandOf(c.result, limits), c.band) << c.result;
    // A missing limit makes no band and leaves the bound of the next one as it was.
    EXPECT_EQ(bandOf(84, {85, std::nullopt, 83}), 2);
    // With nothing but missing limits there is no band to fall into, however high the result. In
    // the check before this one the missing limit still takes up an index, which is why 83 is band
    // 2 there and not 1.
    EXPECT_EQ(bandOf(90, {std::nullopt}), -1);
}

// Age categories E, J and S only; participants written straight into the work table.
class Statistics : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        // Three age categories keep the expected "E=.. J=.. S=.." texts short, and the emptied
        // work table means that only rows written by participant() are counted.
        exec(QStringLiteral("DELETE FROM altersstufen;"
                            "INSERT INTO altersstufen (alterID, kurz) VALUES (1, 'E'), (2, 'J'), (3, 'S');"
                            "DELETE FROM resultat_auswertung;"));
        currentAuswID = 2; // the first exercise
        ctx.auswReport = 2;
    }
    // A shooter of the section with a result in the first exercise.
    void participant(int sektion, std::optional<int> alter, bool frau, double resultat = 40)
    {
        // The next free number, which is 1 on an empty table. Tests that delete all shooters first
        // can therefore name them by order of creation: three in section 1 are 1 to 3, twelve more
        // in section 2 are 4 to 15.
        const int id = int(gConnection->scalar(QStringLiteral("SELECT IfNull(Max(UserID), 0) + 1 FROM schuetzen")).toInt());
        gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, sektionID, alterskatid, frau)"
                                            " VALUES (?, 'T', ?, ?, ?)"),
                             {id, sektion, alter ? db::Value(*alter) : db::Value(), frau ? -1 : 0});
        // The row carries run key 1200 and weapon 1, and its points and weighed points are equal.
        // Tests that need them to differ change resultatber afterwards.
        gConnection->execute(QStringLiteral("INSERT INTO resultat_auswertung (zufall, uebungID, userID, gewehrID, resultat,"
                                            " resultatber) VALUES (1200, 1, ?, 1, ?, ?)"),
                             {id, resultat, resultat});
    }
    // Runs only the participation block and takes the lines from the report object itself, so no
    // file has to be read back. The scope is built from ctx on each call, so a test can change ctx
    // between two calls.
    QStringList participation()
    {
        ReportFile file(QStringLiteral("unused"));
        writeParticipation(file, *gConnection, statisticsScope(*gConnection, ctx));
        return file.content();
    }
    evaluation::AuswertungContext ctx;
};

// The total is 3 + 12 + 1 = 16: the shooter without an age category counts, the one with a result
// of 0 does not. The age categories add up to 15 only, and "Dames" stays at 2 because the third
// woman is the one without a result.
TEST_F(Statistics, AgeCategoriesAndWomenPerExerciseAndSection)
{
    exec(QStringLiteral("DELETE FROM schuetzen"));
    for (int i = 0; i < 3; ++i)
        participant(1, 1, i < 2);
    for (int i = 0; i < 12; ++i)
        participant(2, 3, false);
    participant(2, std::nullopt, false); // no age category: counts as a participant only
    participant(2, 2, true, 0);         // no result: no participant
    const QStringList lines = participation();
    const QString cell = QStringLiteral("<td colspan=\"2\"><div align=\"left\">");
    EXPECT_TRUE(lines.contains(cell + QStringLiteral("E=3 J=0 S=12 Dames=2</div></td>"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("<td width=\"50\"><div align=\"right\">16</div></td>")));
    // The sections by description, their sums over the age categories.
    const qsizetype first = lines.indexOf(QStringLiteral("<td width=\"250\">Société de tir Müller &amp; Fils</td>"));
    const qsizetype second = lines.indexOf(QStringLiteral("<td width=\"250\">Tireurs du Lac</td>"));
    // indexOf gives -1 for a missing line, so these two checks must stop the test before the lines
    // after each position are read. The second also fixes the order of the sections.
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    // In a section's row the participant count stands one line after the name and the age
    // categories three lines after it.
    EXPECT_EQ(lines[first + 1], QStringLiteral("<td width=\"50\"><div align=\"right\">3</div></td>"));
    EXPECT_EQ(lines[first + 3], cell + QStringLiteral("E=3 J=0 S=0 Dames=2</div></td>"));
    // 12 and not 13: a section's number is the sum over its age categories, so its shooter without
    // one is missing here, although the overall total of 16 includes him.
    EXPECT_EQ(lines[second + 1], QStringLiteral("<td width=\"50\"><div align=\"right\">12</div></td>"));
    EXPECT_EQ(lines[second + 3], cell + QStringLiteral("E=0 J=0 S=12 Dames=0</div></td>"));
    EXPECT_TRUE(lines.contains(QStringLiteral("<td width=\"80\">&nbsp;</td><td colspan=\"2\"><div align=\"left\""
                                              " class=\"NormalFett\">E=3 J=0 S=12 Dames=2</div></td>")));
}

TEST_F(Statistics, TheSectionFilterAndTheRowConditionNarrowEveryCount)
{
    exec(QStringLiteral("DELETE FROM schuetzen"));
    for (int i = 0; i < 3; ++i)
        participant(1, 1, i < 2);
    for (int i = 0; i < 12; ++i)
        participant(2, 3, false);
    // Shooters 1 and 2 are in section 1, 4 to 6 in section 2, so the crowns are 2 and 3. Shooter
    // 15, the last of section 2, gets another run key and drops out only where the case sets a row
    // condition: the quota then rises from 3 of 12 (25.00) to 3 of 11 (27.27).
    exec(QStringLiteral("UPDATE resultat_auswertung SET kranz = -1 WHERE userID IN (1, 2, 4, 5, 6);"
                        "UPDATE resultat_auswertung SET zufall = 1 WHERE userID = 15"));
    const QString cell = QStringLiteral("<td colspan=\"2\"><div align=\"left\">");
    const QString section1 = QStringLiteral("<td width=\"250\">Société de tir Müller &amp; Fils</td>");
    const QString section2 = QStringLiteral("<td width=\"250\">Tireurs du Lac</td>");
    const QString crowns = QStringLiteral("<td colspan=\"8\" class=\"NormalFett\" nowrap>Distinctions couronnes</td>");
    const struct {
        qint64 sektion;
        bool runKey; // only the rows of run key 1200
        const char* participants;
        const char* ages;
        const char* crowns;
        const char* quota;
    } cases[] = {
        {1, false, "3", "E=3 J=0 S=0 Dames=2", "2", "66.67"},
        {2, false, "12", "E=0 J=0 S=12 Dames=0", "3", "25.00"},
        {2, true, "11", "E=0 J=0 S=11 Dames=0", "3", "27.27"},
    };
    for (const auto& c : cases) {
        // A fresh scope per case, since the section and the row condition set below would
        // otherwise carry over into the next one.
        StatisticsScope scope = statisticsScope(*gConnection, ctx);
        scope.sektionID = c.sektion;
        if (c.runKey) {
            // The condition names the work table by the alias ra, and its placeholder is filled
            // from rowValues, so the two must be set together.
            scope.rowCondition = QStringLiteral("ra.zufall = ?");
            scope.rowValues = {1200};
        }
        // Read once for every section, as a writer of one file per section does, and for the
        // scope alone: the same lines.
        const StatisticsData all = loadStatisticsData(*gConnection, scope, true);
        ReportFile file(QStringLiteral("unused")), alone(QStringLiteral("unused"));
        writeDistinctions(file, scope, all);
        writeParticipation(file, *gConnection, scope, all);
        writeDistinctions(alone, *gConnection, scope);
        writeParticipation(alone, *gConnection, scope);
        const QStringList lines = file.content();
        // Data read for every section and then narrowed by the scope must give the same page as
        // data read for the one section. A count that forgets the section filter on the shared
        // data shows up here.
        EXPECT_EQ(lines, alone.content()) << c.sektion;
        const QString participants = QString::fromLatin1(c.participants);
        EXPECT_TRUE(lines.contains(cell + QString::fromLatin1(c.ages) + QStringLiteral("</div></td>"))) << c.sektion;
        // The section row is the file's section only; the totals and the weapons are its own.
        EXPECT_EQ(lines.contains(section1), c.sektion == 1);
        EXPECT_EQ(lines.contains(section2), c.sektion == 2);
        EXPECT_TRUE(lines.contains(QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"NormalFett\">")
                                   + participants + QStringLiteral("</div></td>")));
        EXPECT_TRUE(lines.contains(QStringLiteral("<td class=\"NormalFett\" width=\"50\"><div align=\"right\">")
                                   + participants + QStringLiteral("</div></td>")));
        const qsizetype at = lines.indexOf(crowns);
        ASSERT_GE(at, 0);
        EXPECT_EQ(lines[at + 2], QStringLiteral("<div align=\"right\" class=\"NormalFett\">")
                                     + QString::fromLatin1(c.crowns) + QStringLiteral("</div>"));
        // Exactly one quota line may carry the number; a second one would mean that the block was
        // written twice or for another section too.
        EXPECT_TRUE(lines.filter(QStringLiteral("Quote de Distinction: (") + QString::fromLatin1(c.quota)).size() == 1)
            << c.sektion << lines.join(u'\n').toStdString();
    }
}

// A distinction on a result the profile weighs to nothing (a weapon factor of 0) is handed out as any
// other: the total of distinctions counts it, and so does the quota, of the results by their points.
TEST_F(Statistics, ADistinctionOnAResultWeighedToNothingIsCountedAsTheListHandsItOut)
{
    exec(QStringLiteral("DELETE FROM schuetzen"));
    for (int i = 0; i < 3; ++i)
        participant(1, 1, false);
    // Shooter 2 keeps his 40 points and loses only the weighed ones. Both crowns and all three
    // results count, so the total is 2 and the quota 2 of 3, 66.67.
    exec(QStringLiteral("UPDATE resultat_auswertung SET kranz = -1 WHERE userID IN (1, 2);"
                        "UPDATE resultat_auswertung SET resultatber = 0 WHERE userID = 2"));
    ReportFile file(QStringLiteral("unused"));
    writeDistinctions(file, *gConnection, statisticsScope(*gConnection, ctx));
    const QStringList lines = file.content();
    const qsizetype at = lines.indexOf(QStringLiteral("<td colspan=\"8\" class=\"NormalFett\" nowrap>Distinctions couronnes</td>"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[at + 2], QStringLiteral("<div align=\"right\" class=\"NormalFett\">2</div>"));
    EXPECT_EQ(lines.filter(QStringLiteral("Quote de Distinction: (66.67")).size(), 1) << lines.join(u'\n').toStdString();
}

// Report type 0 counts the groups with a result above 0 on the fields of the profile's exercise: A
// and C, but not B with 0 or D on the other exercise's field. Type 4 counts the different names in
// gruppen_ausgewertet, where X stands twice: X, Y and Z. Types 1 and 3 print no group row.
TEST_F(Statistics, TheGroupRowByReportType)
{
    participant(1, 1, false);
    exec(QStringLiteral(
        "INSERT INTO feld (feldID, uebungid) VALUES (1, 1), (2, 2);"
        "INSERT INTO gruppen (feldid, gruppenname, resultatgrp) VALUES (1, 'A', 90), (1, 'B', 0), (1, 'C', 80), (2, 'D', 70);"
        "INSERT INTO gruppen_ausgewertet (uebungID, gruppenname) VALUES (1, 'X'), (2, 'X'), (1, 'Y'), (2, 'Z');"));
    const QString row = QStringLiteral("<td width=\"250\" class=\"Normal\">Total des groupes</td>");
    const struct {
        int report;
        const char* count; // empty: no group row
    } cases[] = {{0, "2"}, {4, "3"}, {1, ""}, {3, ""}};
    for (const auto& c : cases) {
        ctx.auswReport = c.report;
        const QStringList lines = participation();
        const qsizetype at = lines.indexOf(row);
        if (!*c.count) {
            EXPECT_EQ(at, -1) << c.report;
            continue;
        }
        ASSERT_GT(at, 0) << c.report;
        EXPECT_EQ(lines[at + 1], QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"Normal\">")
                                     + QString::fromLatin1(c.count) + QStringLiteral("</div></td>"))
            << c.report;
    }
}

// SetUp has emptied the work table, so the writer has to stop at its message. The answer is queued
// beforehand because the message appears during the call.
TEST_F(Statistics, NoResultRowsNoFile)
{
    ctx.auswDescription = QStringLiteral("Statistique");
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(WriteStatistik(*gConnection, ctx));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas de résultats disponibles!")});
    EXPECT_TRUE(files(reportsDir()).isEmpty());
}

} // namespace

} // namespace reports
