// The rankings of a competition report's evaluations: multi-column, group and section rankings.
#include "CompetitionFixture.h"

#include "evaluation/competition/CompetitionTables.h"
#include "reports/WettkampfGruppenrangliste.h"
#include "reports/WettkampfRangliste.h"
#include "reports/WettkampfSektionsrangliste.h"

namespace reports {

namespace {

TEST(CompetitionFormat, FactorsReadInPercent)
{
    const struct {
        double factor;
        const char* text;
    } cases[] = {{1, "100"}, {0.9, "90"}, {1.25, "125"}, {1.1, "110"}, {0.333, "33.3"}};
    for (const auto& c : cases)
        EXPECT_EQ(factorPercent(db::Value(c.factor)), QString::fromLatin1(c.text)) << c.factor;
}

TEST(CompetitionFormat, ResultsAreWrappedByTheirMarks)
{
    const struct {
        bool streich, sektionadd;
        const char* text;
    } cases[] = {{false, false, "45.0 CO"},
                 {true, false, "<strike>45.0 CO</strike>"},
                 {false, true, "<i>45.0 CO</i>"},
                 {true, true, "<strike><i>45.0 CO</i></strike>"}};
    for (const auto& c : cases)
        EXPECT_EQ(wrapResult(QStringLiteral("45.0 CO"), c.streich, c.sektionadd), QString::fromLatin1(c.text));
}

class CompetitionRankings : public CompetitionTest {
};

// Every ranking of the fixture in one report page: the multi-column ranking in both forms, the
// group ranking with members, and the section rankings by category and by strength class.
TEST_F(CompetitionRankings, TheRankingsMatchTheirGoldenFile)
{
    const QString path = page(QStringLiteral("Fête de tir 2024"), [&](ReportFile& file) {
        WriteWettkampfRangliste(*gConnection, ctx, 1, 1, file, 10, 10);
        exec(QStringLiteral("UPDATE auswertung SET detail = -1 WHERE auswID = 10"));
        WriteWettkampfRangliste(*gConnection, ctx, 1, 1, file, 10, 10);
        WriteWettkampfGruppenrangliste(*gConnection, ctx, 2, 1, file, 11, 10);
        WriteWettkampfSektionsrangliste(*gConnection, ctx, 3, 1, file, 12);
        WriteWettkampfSektionsrangliste(*gConnection, ctx, 4, 1, file, 13);
    });
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    expectGolden(path, QStringLiteral("Fêtedetir2024.html"));
}

TEST_F(CompetitionRankings, EveryShooterKeepsOneCellPerExerciseColumn)
{
    const QStringList rows = rowsOf([&](ReportFile& f) { WriteWettkampfRangliste(*gConnection, ctx, 1, 1, f, 10, 10); });
    // Anna Aebi shot only exercise 1: her two cells of exercise 2 stay empty, her result and
    // prize stay in their columns.
    const qsizetype at = rows.indexOf(QRegularExpression(QStringLiteral(".*Aebi Anna.*")));
    ASSERT_GE(at, 0);
    EXPECT_EQ(rows.mid(at + 4, 5),
              (QStringList{QStringLiteral("<td class=\"Normal\" bgcolor=\"#EFEDED\" align=\"center\">46.0 CS</td>"),
                           QStringLiteral("<td class=\"Normal\" bgcolor=\"#EFEDED\" align=\"center\"></td>"),
                           QStringLiteral("<td class=\"Normal\" bgcolor=\"#EFEDED\" align=\"center\"></td>"),
                           QStringLiteral("<td class=\"Normal\" bgcolor=\"#EFEDED\" align=\"center\">46.0</td>"),
                           QStringLiteral("<td class=\"Normal\" bgcolor=\"#EFEDED\" align=\"center\"><div align=\"right\"></div></td>")}));
    // The shooter ranked without results is listed with empty cells.
    const qsizetype last = rows.indexOf(QRegularExpression(QStringLiteral(".*Zbinden-Oberholze.*")));
    ASSERT_GE(last, 0);
    EXPECT_EQ(rows.at(last + 4), QStringLiteral("<td class=\"Normal\" bgcolor=\"#EFEDED\" align=\"center\"></td>"));
}

TEST_F(CompetitionRankings, TheRowLimitAndTheZeroOptionBoundTheShooters)
{
    const struct {
        int limit;
        bool nullwert;
        int shooters;
    } cases[] = {{0, false, 0}, {2, false, 2}, {10, false, 5}, {10, true, 4}, {-1, false, 0}};
    for (const auto& c : cases) {
        exec(QStringLiteral("UPDATE auswertung SET nullwert = %1 WHERE auswID = 10").arg(c.nullwert ? -1 : 0));
        const QStringList rows =
            rowsOf([&](ReportFile& f) { WriteWettkampfRangliste(*gConnection, ctx, 1, 1, f, 10, c.limit); });
        EXPECT_EQ(rows.filter(QStringLiteral("nowrap>")).size(), 2 * c.shooters) << c.limit << " " << c.nullwert;
        // Title, heads and closing stand whatever the limit.
        EXPECT_TRUE(rows.contains(QStringLiteral("<td colspan=\"10\">&nbsp;</td>")));
        EXPECT_EQ(ctx.auswNullwert, c.nullwert);
    }
}

// The rows are ordered in memory only for whole-number ranks; any other rank leaves the join and
// the order to the database, with the same rows.
TEST_F(CompetitionRankings, ARankNotAWholeNumberIsOrderedAsTheDatabaseOrdersIt)
{
    const auto ranks = [&] {
        QStringList out;
        const QRegularExpression cell(QStringLiteral("^<td class=\"Normal\" bgcolor=\"#[A-F]+\">(.*)&nbsp;&nbsp;&nbsp;</td>$"));
        for (const QString& row : rowsOf([&](ReportFile& f) { WriteWettkampfRangliste(*gConnection, ctx, 1, 1, f, 10, 10); }))
            if (const QRegularExpressionMatch m = cell.match(row); m.hasMatch())
                out << m.captured(1);
        return out;
    };
    EXPECT_EQ(ranks(), (QStringList{"1", "2", "3", "4", "5"}));
    exec(QStringLiteral("UPDATE rangierung_bschiessen SET rang = 1.5 WHERE UserID = 1 AND subWettID = 1"));
    EXPECT_EQ(ranks(), (QStringList{"1", "1.5", "2", "3", "5"}));
    exec(QStringLiteral("UPDATE rangierung_bschiessen SET rang = NULL WHERE UserID = 9 AND subWettID = 1"));
    EXPECT_EQ(ranks(), (QStringList{"", "1", "1.5", "2", "3"}));
}

TEST_F(CompetitionRankings, AnEvaluationWithoutResultsWritesNothing)
{
    exec(QStringLiteral("DELETE FROM resultat_bschiessen WHERE subWettID = 1"));
    EXPECT_TRUE(rowsOf([&](ReportFile& f) { WriteWettkampfRangliste(*gConnection, ctx, 1, 1, f, 10, 10); }).isEmpty());
    EXPECT_EQ(ctx.sFormat, QStringLiteral("0.0"));
}

TEST_F(CompetitionRankings, MembersGoByResultThenLowShot)
{
    const QStringList rows =
        rowsOf([&](ReportFile& f) { WriteWettkampfGruppenrangliste(*gConnection, ctx, 2, 1, f, 11, 10); });
    const QStringList names =
        rows.filter(QRegularExpression(QStringLiteral("^<td width=\"200\" class=\"Normal\">[^<]")));
    EXPECT_EQ(names, (QStringList{QStringLiteral("<td width=\"200\" class=\"Normal\">Aebi Anna</td>"),
                                  QStringLiteral("<td width=\"200\" class=\"Normal\">Müller &amp; &lt;Fils&gt; Jean</td>"),
                                  QStringLiteral("<td width=\"200\" class=\"Normal\">Brunner Beat</td>"),
                                  QStringLiteral("<td width=\"200\" class=\"Normal\">Caduff-Rüegsegger Carla-Maria</td>")}));
    // Without the detail option no member is listed.
    exec(QStringLiteral("UPDATE auswertung SET detail = 0 WHERE auswID = 11"));
    const QStringList plain =
        rowsOf([&](ReportFile& f) { WriteWettkampfGruppenrangliste(*gConnection, ctx, 2, 1, f, 11, 10); });
    EXPECT_EQ(plain.filter(QRegularExpression(QStringLiteral("^<td width=\"200\" class=\"Normal\">[^<]"))).size(), 2);
    EXPECT_TRUE(plain.filter(QStringLiteral("Aebi")).isEmpty());
}

// Over two exercises a member's line is a result the group counts: Müller's result of exercise 2,
// whose field holds him in "Le Lac", is that group's line and not one of "Les Aigles".
TEST_F(CompetitionRankings, MembersShowTheResultsTheirGroupCounts)
{
    exec(QStringLiteral(
        "INSERT INTO subauswertung (subID, auswID, uebungID, namesumme) VALUES (26, 11, 2, 'Default');"
        "INSERT INTO feld (feldID, uebungid, Feldname) VALUES (2, 2, 'Feld B');"
        "INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (3, 2, 'Le Lac');"
        "INSERT INTO gruppendefinition (gruppenid, userid) VALUES (3, 1);"
        "INSERT INTO resultat_bschiessen (zufall, uebungID, userID, gewehrID, resultat, resultatber, subWettID)"
        " VALUES (1200, 2, 1, 1, 44, 44, 2);"));
    const QStringList rows =
        rowsOf([&](ReportFile& f) { WriteWettkampfGruppenrangliste(*gConnection, ctx, 2, 1, f, 11, 10); });
    // A member's line: his result cell, then his name.
    const QRegularExpression name(QStringLiteral("^<td width=\"200\" class=\"Normal\">([^<]+)</td>$"));
    QStringList lines;
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (const QRegularExpressionMatch m = name.match(rows[i]); m.hasMatch())
            lines << m.captured(1) + u' ' + rows[i - 1].section(u'>', 2).section(u'<', 0, 0);
    EXPECT_EQ(lines, (QStringList{"Aebi Anna 45", "Müller &amp; &lt;Fils&gt; Jean 45", "Brunner Beat 41",
                                  "Caduff-Rüegsegger Carla-Maria 47", "Müller &amp; &lt;Fils&gt; Jean 44"}))
        << lines.join(u'|').toStdString();
}

TEST_F(CompetitionRankings, TheProfileOptionsComeFromTheLowestExerciseRow)
{
    // A second exercise row that does not evaluate the average, with the higher subID: the
    // ranking stands. With the lower subID the person is told and no block is written.
    exec(QStringLiteral("INSERT INTO subauswertung (subID, auswID, uebungID, namesumme, auswsektion) VALUES"
                        " (30, 12, 2, 'Default', 0)"));
    EXPECT_FALSE(rowsOf([&](ReportFile& f) { WriteWettkampfSektionsrangliste(*gConnection, ctx, 3, 1, f, 12); }).isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    exec(QStringLiteral("UPDATE subauswertung SET subID = 19 WHERE subID = 30"));
    ui.answer(ui::Answer::OK);
    EXPECT_TRUE(rowsOf([&](ReportFile& f) { WriteWettkampfSektionsrangliste(*gConnection, ctx, 3, 1, f, 12); }).isEmpty());
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("Pas d'évaluation! Bouton Evaluation de la moyenne de section pas activé!")});
}

TEST_F(CompetitionRankings, SectionsAreRankedByAverageWithTheirPrize)
{
    const QStringList rows =
        rowsOf([&](ReportFile& f) { WriteWettkampfSektionsrangliste(*gConnection, ctx, 3, 1, f, 12); });
    const QString cell = QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"center\">%1</div></td>");
    // The first block: Müller 1st, the section without registration or category 2nd with its
    // cells empty, the section at 0 last with " n.r." and no prize; the hors-concours one apart.
    const QStringList names =
        rows.filter(QRegularExpression(QStringLiteral("^<td class=\"Normal\" width=\"190\">(?!Section<)")));
    // The block of "Cible "Art"" (Müller alone) comes first, by the exercises' names.
    ASSERT_GE(names.size(), 5);
    EXPECT_EQ(names.mid(1, 4),
              (QStringList{QStringLiteral("<td class=\"Normal\" width=\"190\">Société de tir Müller &amp; Fils</td>"),
                           QStringLiteral("<td class=\"Normal\" width=\"190\">Nouveaux tireurs</td>"),
                           QStringLiteral("<td class=\"Normal\" width=\"190\">Tireurs du Lac</td>"),
                           QStringLiteral("<td class=\"Normal\" width=\"190\">Amis du tir</td>")}));
    const qsizetype lac = rows.indexOf(names.at(3));
    EXPECT_EQ(rows.at(lac + 8), cell.arg(QStringLiteral("0.000 n.r.")));
    EXPECT_EQ(rows.at(lac + 9), cell.arg(QStringLiteral("&nbsp;")));
    const qsizetype neu = rows.indexOf(names.at(2));
    EXPECT_EQ(rows.at(neu + 1), cell.arg(QString()));
    EXPECT_EQ(rows.at(neu + 2), cell.arg(QString()));
    EXPECT_EQ(rows.at(neu + 9), cell.arg(QStringLiteral("10.50")));
    EXPECT_TRUE(ctx.auswDetail);
}

// The competition ranks the sections over all its exercises, and each block shows that rank, the
// one the prize beside it was paid by: Müller's second exercise is the third result of all.
TEST_F(CompetitionRankings, EachSectionShowsTheRankItsPrizeWasPaidBy)
{
    exec(QStringLiteral("UPDATE sektionsrangliste_bschiessen SET rang = NULL"));
    evaluation::competition::RankWettkampfSektionen(*gConnection, 3);
    const QStringList rows =
        rowsOf([&](ReportFile& f) { WriteWettkampfSektionsrangliste(*gConnection, ctx, 3, 1, f, 12); });
    QStringList ranked;
    for (qsizetype i = 0; i + 2 < rows.size(); ++i)
        if (rows[i].startsWith(QLatin1String("<tr bgcolor=")))
            ranked << QString(rows[i + 1]).remove(QRegularExpression(QStringLiteral("<[^>]*>"))) + QLatin1Char(' ')
                          + QString(rows[i + 2]).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // "Cible "Art"" first, then "Tir de section", then the same by category.
    ASSERT_GE(ranked.size(), 4);
    EXPECT_EQ(ranked.mid(0, 4), (QStringList{"3 Société de tir Müller &amp; Fils", "1 Société de tir Müller &amp; Fils",
                                             "2 Nouveaux tireurs", "4 Tireurs du Lac"}));
}

} // namespace

} // namespace reports
