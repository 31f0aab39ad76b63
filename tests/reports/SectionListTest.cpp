// The section ranking list on rows of the section ranking table written by SQL: ranks, the
// hors-concours part, the cells' forms, the grouped blocks and the refused list.
#include "EvaluateFixture.h"

#include "evaluation/EvaluationState.h"
#include "reports/WriteSektionsrangliste.h"

#include <QRegularExpression>

namespace reports {

namespace {

// One exercise table of the list. A caption opens a Block and the rows below it belong to it until
// the next caption, so an exercise without rows leaves a Block with empty vectors.
struct Block {
    QString caption;
    std::vector<QStringList> ranked; // cell texts without tags
    std::vector<QStringList> horsConcours;
    QStringList rankedAverageCells; // the bold cell as written
};

// Only tags are removed; entities stay escaped, so expected texts have to spell out &amp;, &quot;
// and &nbsp;. A cell holding a div around "0.000 n.r." comes back as just that text.
QString text(const QString& cell)
{
    return QString(cell).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
}

// Scans line by line instead of parsing HTML: it relies on each caption cell, row tag and table
// cell starting its own line, and on the exact attributes compared below. A changed attribute in
// the report makes rows or whole blocks disappear here without an error.
std::vector<Block> blocks(const QStringList& lines)
{
    std::vector<Block> out;
    QStringList cells;
    bool ranked = false;
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("<td width=\"680\" colspan=\"11\" class=\"Normal10\">"))
            || l.startsWith(QLatin1String("<td colspan=\"11\" class=\"Normal10\" width=\"680\">"))) {
            out.push_back({text(l), {}, {}, {}});
        } else if (l.startsWith(QLatin1String("<tr"))) {
            cells.clear();
            // Remembered until the row closes, because only the opening tag tells a ranked row,
            // which has a background colour, from the others.
            ranked = l.startsWith(QLatin1String("<tr bgcolor"));
        } else if (l.startsWith(QLatin1String("<td"))) {
            cells << l;
        } else if (l == QLatin1String("</tr>")) {
            // A caption is never added to the cells, so its row closes with none and is skipped,
            // as is any row of another width or above the first caption. The next row tag clears
            // what was collected.
            if (cells.size() != 11 || out.empty())
                continue;
            QStringList texts;
            for (const QString& c : cells)
                texts << text(c);
            // The colour decides first, then a blank rank cell marks a hors-concours row. An
            // 11-cell row with neither, such as a heading, is dropped.
            if (ranked) {
                out.back().ranked.push_back(texts);
                out.back().rankedAverageCells << cells.last();
            } else if (cells.first() == QLatin1String("<td width=\"40\" class=\"Normal\">&nbsp;</td>")) {
                out.back().horsConcours.push_back(texts);
            }
            cells.clear();
        }
    }
    return out;
}

// Sections 1 and 2 of the festival and three more; the list of profile 2 (its first exercise row
// evaluates section averages).
class SectionList : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO sektion (sektionID, description, ligaID, ligaSekID, ak) VALUES"
            " (3, 'Société des Carabiniers de la Haute-Broye', 1, 2, 0),"
            " (4, 'Hors concours', 2, 2, -1), (5, 'Les Tireurs', 1, 2, 0);"
            "INSERT INTO meldungen (sektionID, uebungID, anzahl) VALUES (3, 1, 4), (4, 1, 3), (5, 1, 6);"));
        // Determines the file name that write() reads back: "Liste des sections" without its
        // spaces gives Listedessections.html.
        ctx.auswDescription = QStringLiteral("Liste des sections");
        currentAuswID = 2;
    }
    // Inserts one ranking row directly, so no shots are evaluated. The average goes into the
    // column sektion, while the section's id goes into sektionID. The fixed numbers only serve the
    // cell format checks, and flags are stored as -1 or 0.
    void row(int sektion, int uebung, double average, int anzschuetzen, const db::Value& sorta, bool ak = false, int sk = 1)
    {
        gConnection->execute(QStringLiteral("INSERT INTO sektionsrangliste (sektionID, uebungid, sektion, anzschuetzen,"
                                            " anzPflicht, sumPflicht, anzmin, sumNoPflicht, proNoPflicht, ak, sk, sorta)"
                                            " VALUES (?, ?, ?, ?, 2, 1234.5, 2, 17.25, 12.5, ?, ?, ?)"),
                             {sektion, uebung, average, anzschuetzen, ak ? -1 : 0, sk, sorta});
    }
    std::vector<Block> write()
    {

        // EXPECT instead of ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(WriteSektionsrangliste(*gConnection, ctx));
        return blocks(reportLines(QStringLiteral("Listedessections.html")));
    }
    static QStringList names(const std::vector<QStringList>& rows)
    {
        QStringList out;
        for (const QStringList& r : rows)
            out << r[0] + QLatin1Char(' ') + r[1];
        return out;
    }

    evaluation::AuswertungContext ctx;
};

TEST_F(SectionList, RanksByAverageThenKeysThenSectionWithTheHorsConcoursApart)
{
    row(2, 1, 0, 3, 0);           // ranked last, " n.r."
    row(5, 1, 91.5, 6, 10);       // equal to section 3 in average and key: by id
    row(3, 1, 91.5, 4, 10);
    row(1, 1, 95.25, 12, 0);
    row(4, 1, 92, 3, 0, true);    // hors concours
    // Although it isn't listed, this row is what brings the second exercise into the report; the
    // tests that write no row for it get no block for it.
    row(1, 2, 90, 0, 0);          // no shooters that count: not listed
    const std::vector<Block> b = write();
    // The exercises by description: the second exercise keeps its caption and heading without rows.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].caption, QStringLiteral("Cible &quot;Art&quot; 13.05.2024"));
    EXPECT_TRUE(b[0].ranked.empty());
    EXPECT_TRUE(b[0].horsConcours.empty());
    EXPECT_EQ(b[1].caption, QStringLiteral("Tir de section 12.05.2024"));
    // Sections 3 and 5 tie on 91.5 and key 10, so the lower id comes first. The 41-character name
    // of section 3 is cut to its first 35 characters plus three dots.
    EXPECT_EQ(names(b[1].ranked),
              (QStringList{QStringLiteral("1 Société de tir Müller &amp; Fils"),
                           QStringLiteral("2 Société des Carabiniers de la Haute..."), QStringLiteral("3 Les Tireurs"),
                           QStringLiteral("4 Tireurs du Lac")}));
    EXPECT_EQ(b[1].ranked[0], (QStringList{"1", "Société de tir Müller &amp; Fils", "1", "12", "12", "2", "2",
                                           "1234.500", "17.250", "12.5%", "95.250"}));
    EXPECT_EQ(b[1].rankedAverageCells[3],
              QStringLiteral("<td class=\"NormalFett\" width=\"50\"><div align=\"center\">0.000 n.r.</div></td>"));
    ASSERT_EQ(b[1].horsConcours.size(), 1u);
    // Its average of 92 would take second place among the ranked sections; instead it gets a blank
    // rank and the others count on without a gap.
    EXPECT_EQ(b[1].horsConcours[0], (QStringList{"&nbsp;", "Hors concours", "2", "3", "3", "2", "2", "1234.500",
                                                 "17.250", "12.5%", "92.000"}));
}

// Equal averages: the best results decide, compared as the text of four-digit results: 97 and 93
// before 96, 95 and 94, and a difference in the fifth result counts.
TEST_F(SectionList, EqualAveragesRankByTheBestResults)
{
    // Text comparison decides at the fourth character, 6 against 7, so the shorter key of section
    // 2 wins although section 1 has more results and the lower id.
    row(1, 1, 91.5, 6, QStringLiteral("009600950094"));
    row(2, 1, 91.5, 6, QStringLiteral("00970093"));
    row(3, 1, 90, 6, QStringLiteral("00990098009700960094"));
    // The first 16 characters equal those of section 3; only 0095 against 0094 differs. By id
    // alone the order would be the reverse.
    row(5, 1, 90, 6, QStringLiteral("00990098009700960095"));
    const std::vector<Block> b = write();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(names(b[0].ranked),
              (QStringList{QStringLiteral("1 Tireurs du Lac"), QStringLiteral("2 Société de tir Müller &amp; Fils"),
                           QStringLiteral("3 Les Tireurs"), QStringLiteral("4 Société des Carabiniers de la Haute...")}));
}

// Averages that print alike are equal: 87 + 166 x 20 % is 120.19999999999999 in a double and
// 86 + 171 x 20 % is 120.2; the best results decide, 87 before 86, whichever section that is.
TEST_F(SectionList, AveragesThatPrintAlikeRankByTheBestResults)
{
    const QString lac = QStringLiteral("Tireurs du Lac"), mueller = QStringLiteral("Société de tir Müller &amp; Fils");
    // Both assignments are needed: with only one, a ranking that fell back on the section id could
    // pass by chance.
    for (const bool lacFirst : {true, false}) {
        SCOPED_TRACE(lacFirst ? "the lake's 87 + 166" : "Müller's 87 + 166");
        // Both passes share one database, so the rows of the first would otherwise be ranked again
        // in the second.
        gConnection->execute(QStringLiteral("DELETE FROM sektionsrangliste"));
        row(lacFirst ? 2 : 1, 1, 166.0 / 100 * 20 + 87, 6, QStringLiteral("00870083"));
        row(lacFirst ? 1 : 2, 1, 171.0 / 100 * 20 + 86, 6, QStringLiteral("00860085"));
        const std::vector<Block> b = write();
        ASSERT_EQ(b.size(), 1u);
        ASSERT_EQ(b[0].ranked.size(), 2u);
        EXPECT_EQ(b[0].ranked[0][1], lacFirst ? lac : mueller);
        EXPECT_EQ(b[0].ranked[1][1], lacFirst ? mueller : lac);
        EXPECT_EQ(b[0].ranked[0][10], QStringLiteral("120.200"));
        EXPECT_EQ(b[0].ranked[1][10], QStringLiteral("120.200"));
    }
}

TEST_F(SectionList, AHorsConcoursSectionWithoutAverageShowsOnlyInStrengthClassGroups)
{
    // Switches the grouped part from section categories to strength classes; auswDetail below asks
    // for that part at all.
    exec(QStringLiteral("UPDATE subauswertung SET sk = -1 WHERE subID = 3"));
    ctx.auswDetail = true;
    row(1, 1, 95, 12, 0, false, 1);
    row(4, 1, 0, 3, 0, true, 2);
    const std::vector<Block> b = write();
    // The exercises, then per class (1, 2) every exercise again, empty ones included.
    QStringList captions;
    for (const Block& k : b)
        captions << k.caption;
    EXPECT_EQ(captions, (QStringList{"Tir de section 12.05.2024", "Groupés par classe de force 1: Tir de section 12.05.2024",
                                     "Groupés par classe de force 2: Tir de section 12.05.2024"}));
    // Section 4 has an average of 0, so the ungrouped list leaves it out, yet it appears below in
    // the block of its class 2.
    EXPECT_TRUE(b[0].horsConcours.empty());
    EXPECT_EQ(names(b[1].ranked), QStringList{QStringLiteral("1 Société de tir Müller &amp; Fils")});
    ASSERT_EQ(b[2].horsConcours.size(), 1u);
    EXPECT_EQ(b[2].horsConcours[0][3], QStringLiteral("2")); // the strength class under "Classe de force"
    EXPECT_EQ(b[2].horsConcours[0][10], QStringLiteral("0.000"));
}

TEST_F(SectionList, CategoryGroupsRepeatEveryExercise)
{
    ctx.auswDetail = true;
    row(1, 1, 95, 12, 0);
    // No shooters count here, but the row makes the second exercise appear, so its empty block can
    // be checked in the main list and in both category groups.
    row(1, 2, 0, 0, 0);
    row(2, 1, 90, 3, 0);
    const std::vector<Block> b = write();
    QStringList captions;
    for (const Block& k : b)
        captions << k.caption + QStringLiteral(" #") + QString::number(k.ranked.size());
    // The number after # is the count of ranked rows: the two sections share the main block of
    // "Tir de section", then each stands alone under its own category. Within each part the
    // exercises follow their descriptions, "Cible" before "Tir".
    EXPECT_EQ(captions,
              (QStringList{"Cible &quot;Art&quot; 13.05.2024 #0", "Tir de section 12.05.2024 #2",
                           "Groupés par 1ère catégorie: Cible &quot;Art&quot; 13.05.2024 #0",
                           "Groupés par 1ère catégorie: Tir de section 12.05.2024 #1",
                           "Groupés par 2ème catégorie: Cible &quot;Art&quot; 13.05.2024 #0",
                           "Groupés par 2ème catégorie: Tir de section 12.05.2024 #1"}));
}

TEST_F(SectionList, WithoutTheSectionAverageSwitchNoFileIsWritten)
{
    exec(QStringLiteral("UPDATE subauswertung SET auswsektion = 0 WHERE subID = 3"));
    row(1, 1, 95, 12, 0);
    // The answer has to be queued before the call, which shows a message while it runs.
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(WriteSektionsrangliste(*gConnection, ctx));
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("Pas d'évaluation! Bouton Evaluation de la moyenne de section pas activé!")});
    // The refusal must come before any output: a valid ranking row exists, so an empty folder
    // shows that the switch alone stopped the list.
    EXPECT_TRUE(files(reportsDir()).isEmpty());
}

} // namespace

} // namespace reports
