// The simple multi-column list (report type 6) on the festival: byte for byte, and each value
// under its own column head where a section has no registration row for an exercise.
#include "EvaluateFixture.h"

namespace {

const QString kRankingFile = QStringLiteral("Classementgénéral2024.html");

class SimpleList : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QStringLiteral("UPDATE auswertung SET report = 6 WHERE auswID = 1"));
    }
    // The shooters' rows (one line each): the cell lines after the row's first line.
    std::map<QString, QStringList> shooterRows()
    {
        std::map<QString, QStringList> out;
        QStringList row;
        bool inRow = false;
        for (const QString& l : reportLines(kRankingFile)) {
            if (l == QLatin1String("<tr>")) {
                row.clear();
                inRow = true;
            } else if (l == QLatin1String("</tr>") && inRow) {
                if (row.size() > 1 && row[1].contains(QLatin1String("width=\"120\"")))
                    out[row[1]] = row;
                inRow = false;
            } else if (inRow) {
                row << l;
            }
        }
        return out;
    }
};

TEST_F(SimpleList, MatchesItsGoldenFile)
{
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    const bool done = evaluate(QStringLiteral("Ausw1"));
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_TRUE(done) << ui.messageTexts().join(u'|').toStdString();
    testenv::expectGoldenFile(QDir(reportsDir()).filePath(kRankingFile), QStringLiteral("reports/golden/Simple-Classementgénéral2024.html"));
}

TEST_F(SimpleList, EachValueStandsUnderItsOwnHead)
{
    // Section 2 has no registration row for the second exercise; section 1 loses both of its rows,
    // so its shooters have no result cell to show, yet keep their rank, name and result.
    exec(QStringLiteral("UPDATE auswertung SET detail = 0 WHERE auswID = 1; DELETE FROM meldungen WHERE sektionID = 1"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    const std::map<QString, QStringList> rows = shooterRows();
    QStringList names;
    for (const auto& r : rows)
        names << r.first;
    ASSERT_EQ(rows.size(), 4u) << names.join(u'\n').toStdString();
    for (const auto& [name, cells] : rows) {
        SCOPED_TRACE(name.toStdString());
        // Five leading cells, one per exercise, the result.
        ASSERT_EQ(cells.size(), 8);
        EXPECT_TRUE(cells[7].contains(QLatin1String("class=\"NormalFett\">4"))) << cells[7].toStdString();
    }
    auto row = [&rows](const char* name) {
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [name](const auto& r) { return r.first.contains(QLatin1String(name)); });
        return it == rows.end() ? QStringList() : it->second;
    };
    const QString empty = QStringLiteral("class=\"Normal\"></td>");
    const QStringList carla = row("Caduff");
    ASSERT_EQ(carla.size(), 8);
    EXPECT_TRUE(carla[5].endsWith(QLatin1String("<strike>47.0</strike></td>"))) << carla[5].toStdString();
    EXPECT_TRUE(carla[6].endsWith(empty)) << carla[6].toStdString();
    const QStringList anna = row("Aebi");
    ASSERT_EQ(anna.size(), 8);
    EXPECT_TRUE(anna[0].contains(QLatin1String(">2&nbsp;")));
    EXPECT_TRUE(anna[5].endsWith(empty));
    EXPECT_TRUE(anna[6].endsWith(empty));
}

} // namespace
