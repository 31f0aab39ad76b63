// The ranking lists with passage columns (report type 7) and with programme columns (report type 8):
// byte for byte on the festival, their widths, the runs of passage kinds, the result with its value
// before translation, and each value under its own column head.
#include "RankingFestival.h"

#include "reports/ReportFormat.h"
#include "reports/WriteRanglistePassen.h"
#include "reports/WriteRanglisteSummen.h"

namespace {

TEST(PassageLayout, WidthsFollowThePassagesAndGroups)
{
    const struct {
        int passages, groups;
        int width, columns;             // type 7
        int sWidth, inner, rule, span;  // type 8
    } cases[] = {
        {6, 2, 680, 13, 870, 450, 17, 9},
        {0, 0, 410, 7, 470, 150, 9, 3},
        {1, 1, 455, 8, 570, 200, 11, 4},
        // Beyond 16 bits the widths stay right.
        {800, 10, 36410, 807, 40970, 40150, 819, 803},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passages);
        const reports::PassenLayout p = reports::passenLayout(c.passages);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.columns, c.columns);
        const reports::SummenLayout s = reports::summenLayout(c.passages, c.groups);
        EXPECT_EQ(s.width, c.sWidth);
        EXPECT_EQ(s.innerWidth, c.inner);
        EXPECT_EQ(s.ruleSpan, c.rule);
        EXPECT_EQ(s.innerSpan, c.span);
    }
}

TEST(PassageRuns, ConsecutivePassagesOfOneKindMakeARun)
{
    using reports::Passage;
    const struct {
        std::vector<Passage> passages;
        QStringList kinds;
        std::vector<std::vector<int>> subIDs;
    } cases[] = {
        {{{1, "P1 Probe"}, {2, "P2 Serie"}, {3, "P3 Serie"}, {4, "P4 Probe"}},
         {"Probe", "Serie", "Probe"},
         {{1}, {2, 3}, {4}}},
        {{{7, "abc"}}, {""}, {{7}}},
        {{{1, "P1 serie"}, {2, "P2 Serie"}}, {"serie", "Serie"}, {{1}, {2}}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kinds.join(u',').toStdString());
        const std::vector<reports::PassageRun> runs = reports::passageRuns(c.passages);
        QStringList kinds;
        std::vector<std::vector<int>> ids;
        for (const auto& r : runs) {
            kinds << r.kind;
            ids.push_back(r.subIDs);
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(ids, c.subIDs);
    }
}

TEST(ResultWithOldwert, TheValueBeforeTranslationFollowsOnlyWhenThereIsOne)
{
    const struct {
        db::Value resultat, oldwert;
        const char* format;
        const char* text;
    } cases[] = {
        {97, 0, "0.0", "97.0"},
        {97, 95, "0.0", "97.0 / 95"},
        {97, db::Value(), "0.0", "97.0"},
        {88.5, 44.25, "0", "89 / 44.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports::ResultWithOldwert(c.resultat, c.oldwert, QString::fromLatin1(c.format)),
                  QString::fromUtf8(c.text));
}

const QString kPasses = QStringLiteral("Passes2024.html");
const QString kProgrammes = QStringLiteral("Programmes2024.html");

class PassageList : public RankingFestivalTest {
protected:
    // The passage cells and the total of Brunner's line of the passage programme in the programme
    // list, as their values.
    QStringList brunnersPassageLine()
    {
        const QStringList brunner = block(kProgrammes, QStringLiteral(">Brunner Beat<"), QStringLiteral("</table></td>"));
        const qsizetype line =
            brunner.indexOf(QStringLiteral("<td width=\"60\" class=\"Normal\">Passes &amp; &lt;Cie&gt;</td>"));
        EXPECT_GE(line, 0) << brunner.join(u'\n').toStdString();
        const QString cell = QStringLiteral("<td width=\"50\" class=\"Normal\"><div align=\"center\">");
        QStringList values;
        for (const QString& l : brunner.mid(line + 2, 7))
            values << (l.startsWith(cell) ? l.mid(cell.size()).section(u'<', 0, 0) : l);
        return values;
    }
};

TEST_F(PassageList, MatchesItsGoldenFile)
{
    expectGolden(QStringLiteral("Ausw6"), kPasses, kPasses);
}

TEST_F(PassageList, EachPassageValueStandsUnderItsOwnHead)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw6")));
    // Brunner has no points in P3: four passage cells all the same, the third empty.
    const QStringList row = block(kPasses, QStringLiteral(">Brunner Beat<"), QStringLiteral("</tr>"));
    ASSERT_EQ(row.size(), 11) << row.join(u'\n').toStdString();
    const QString cell = QStringLiteral("<td class=\"Normal\" width=\"45\"><div align=\"center\">%1</div></td>");
    EXPECT_EQ(row.mid(3, 4), (QStringList{cell.arg(16), cell.arg(24), cell.arg(QString()), cell.arg(17)}));
    // Carla's value before translation stands on her first result row only.
    EXPECT_TRUE(reportLines(kPasses).contains(
        QStringLiteral("<td class=\"NormalFett\" width=\"50\"><div align=\"right\">88.0 / 70</div></td>")));
}

// P2 counts its best two shots: the passage cells, the best three of a kind and the programme
// columns show what counts, as the result beside them does.
TEST_F(PassageList, ABestShotsPassageShowsTheShotsThatCount)
{
    exec(QStringLiteral("UPDATE subprogramme SET auswerten_alle = 0, kriterum_Schuss = 2 WHERE subID = 4"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw6")));
    const QString cell = QStringLiteral("<td class=\"Normal\" width=\"45\"><div align=\"center\">%1</div></td>");
    const QStringList row = block(kPasses, QStringLiteral(">Brunner Beat<"), QStringLiteral("</tr>"));
    ASSERT_EQ(row.size(), 11) << row.join(u'\n').toStdString();
    EXPECT_EQ(row.mid(3, 6), (QStringList{cell.arg(16), cell.arg(16), cell.arg(QString()), cell.arg(17),
                                          QStringLiteral("<td class=\"Normal\" width=\"30\"><div align=\"center\">"
                                                         "</div></td>"),
                                          QStringLiteral("<td class=\"NormalFett\" width=\"50\"><div align=\"right\">"
                                                         "49.0</div></td>")}));
    // Serie: P2's best two and P3.
    const QStringList serie = block(kPasses, QStringLiteral(">Serie</td></tr>"), QStringLiteral("</table>"));
    QStringList best;
    for (qsizetype i = 1; i < serie.size() && !serie[i].contains(QStringLiteral("height=\"25\"")); ++i)
        if (serie[i].startsWith(QStringLiteral("<td width=\"130\">")) || serie[i].startsWith(QStringLiteral("<td width=\"45\"")))
            best << serie[i];
    const QString name = QStringLiteral("<td width=\"130\">%1</td>");
    const QString points = QStringLiteral("<td width=\"45\" class=\"NormalFett\"><div align=\"center\">%1</div></td>");
    EXPECT_EQ(best, (QStringList{name.arg(QStringLiteral("Aebi Anna")), points.arg(47),
                                 name.arg(QStringLiteral("Müller &amp; &lt;Fils&gt; Jean")), points.arg(45),
                                 name.arg(QStringLiteral("Caduff-Rüegsegger Ca...")), points.arg(44)}))
        << serie.join(u'\n').toStdString();

    exec(QStringLiteral("UPDATE auswertung SET showsum = 0 WHERE auswID = 7"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw7")));
    EXPECT_EQ(brunnersPassageLine(), (QStringList{"", "", "16", "16", "0", "17", "49"}));
}

TEST_F(PassageList, AShortPassageDescriptionStopsTheDetailedListBeforeAnyFile)
{
    exec(QStringLiteral("UPDATE subprogramme SET description = 'ab' WHERE subID = 5"));
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(evaluate(QStringLiteral("Ausw6")));
    const std::vector<ui::UiCall> boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, reports::kShortPassageMessage);
    EXPECT_EQ(boxes[0].icon, ui::Icon::Information);
    EXPECT_TRUE(files(reportsDir()).isEmpty());
    EXPECT_TRUE(protocol().isEmpty());

    // Without the detailed block the short description is only a head.
    exec(QStringLiteral("UPDATE auswertung SET detail = 0 WHERE auswID = 6"));
    ui.clear();
    EXPECT_TRUE(evaluate(QStringLiteral("Ausw6")));
    EXPECT_EQ(files(reportsDir()), QStringList{kPasses});
}

TEST_F(PassageList, TheProgrammeListMatchesItsGoldenFile)
{
    expectGolden(QStringLiteral("Ausw7"), kProgrammes, kProgrammes);
}

TEST_F(PassageList, EachSummaryValueStandsUnderItsOwnHead)
{
    // Carla's only result of the group "Section" is dropped; Brunner lacks P3.
    exec(QStringLiteral("UPDATE auswertung SET showsum = 0 WHERE auswID = 7"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw7")));
    const QStringList lines = reportLines(kProgrammes);
    const QString right = QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"right\">%1</div></td>");
    auto summary = [&](const char* name) {
        const qsizetype at = lines.indexOf(QStringLiteral("<td class=\"Normal\" width=\"100\">") + QString::fromUtf8(name)
                                           + QStringLiteral("</td>"));
        EXPECT_GE(at, 0) << name;
        const qsizetype end = lines.indexOf(QStringLiteral("</table></td>"), at);
        return lines.mid(end + 1, 3);
    };
    EXPECT_EQ(summary("Caduff-Rüegsegger Ca..."), (QStringList{right.arg(QString()), right.arg(136), right.arg(136)}));
    // Aebi keeps both results: 46 under "Section", 89 under the other group.
    EXPECT_EQ(summary("Aebi Anna"), (QStringList{right.arg(46), right.arg(89), right.arg(135)}));
    // Brunner's line of the passage programme: 0 under P3, nothing under the other programmes.
    EXPECT_EQ(brunnersPassageLine(), (QStringList{"", "", "16", "24", "0", "17", "57"}));
}

} // namespace
