// The two ranking lists on the festival: what they list, in which cells, and their corner cases.
#include "EvaluateFixture.h"

#include "reports/ReportFormat.h"
#include <gmock/gmock.h>
#include "evaluation/EvaluationRun.h"
#include "reports/WriteEinzelrangliste.h"
#include "reports/WriteRangliste.h"

namespace reports {

namespace {

// The file names follow the list titles without blanks and slashes: "Tir de section / Müller 2024"
// gives TirdesectionMüller2024.html.
const QString kMulti = QStringLiteral("Classementgénéral2024.html");
const QString kSingle = QStringLiteral("TirdesectionMüller2024.html");

// The table rows of a list: the lines from "<tr>" (or "<tr bgcolor=…>") to "</tr>", each row as
// its cell lines.
std::vector<QStringList> rows(const QStringList& lines)
{
    std::vector<QStringList> out;
    // Points at the row being filled, or is null between rows. It points into the vector, whose
    // growth can move the elements, so it is set anew right after each emplace_back.
    QStringList* row = nullptr;
    for (const QString& l : lines) {
        if (l == QLatin1String("<tr>") || l.startsWith(QLatin1String("<tr bgcolor"))) {
            out.emplace_back();
            row = &out.back();
        } else if (l == QLatin1String("</tr>")) {
            // Cells after the end of a row belong to no row and are skipped until the next one
            // opens.
            row = nullptr;
        } else if (row && l.startsWith(QLatin1String("<td"))) {
            *row << l;
        }
    }
    return out;
}

// The rows of shooters: those whose first cell is a rank cell.
std::vector<QStringList> shooterRows(const QStringList& lines, const QString& rankCell)
{
    std::vector<QStringList> out;
    for (const QStringList& r : rows(lines))
        if (!r.isEmpty() && r.first().startsWith(rankCell))
            out.push_back(r);
    return out;
}

// Tests of the list over several exercises. They run the evaluation once, change the work tables
// or the context by hand, and then let the writer alone produce the page again. The detail option
// is off for all of them, and the expected cells are those of that layout.
class Multi : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QStringLiteral("UPDATE auswertung SET detail = 0 WHERE auswID = 1"));
    }
    std::vector<QStringList> blocks()
    {
        // The searched text stops right after the width, so rank cells match whatever attributes
        // follow it, such as the row's background.
        return shooterRows(reportLines(kMulti), QStringLiteral("<td class=\"Normal\" width=\"40\""));
    }
    void rewrite()
    {
        // Only the writer runs, over the tables as the test left them. A failed ASSERT in this
        // helper leaves the helper, not the calling test, which goes on with the page it finds.
        ASSERT_TRUE(WriteRangliste(*gConnection, w->auswContext));
    }
};

TEST_F(Multi, OneCellPerColumnHeadEmptyWhereThereIsNoResult)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    // Anna's result in the first exercise goes: her second exercise stays in its own column.
    exec(QStringLiteral("DELETE FROM resultat_auswertung WHERE userID = 2 AND uebungID = 1"));
    rewrite();
    // The blocks come in rank order and the tests address them by position: Carla 0, Anna 1,
    // Müller 2, Beat 3.
    const std::vector<QStringList> b = blocks();
    ASSERT_EQ(b.size(), 4u);
    for (const QStringList& r : b)
        EXPECT_EQ(r.size(), 11) << r.join(u'\n').toStdString(); // 5 leading + 2 exercises + 4 totals
    const QStringList& anna = b[1];
    EXPECT_TRUE(anna[1].contains(QStringLiteral(">Aebi Anna ")));
    // Cells 0 to 4 lead the row, so 5 and 6 are the two exercises. The missing result leaves an
    // empty cell 5; without it the struck 0.0 of the second exercise would slide under the wrong
    // heading.
    EXPECT_EQ(anna[5], QStringLiteral("<td align=\"center\" bgcolor=\"#FFFFFF\" class=\"Normal\"></td>"));
    EXPECT_EQ(anna[6], QStringLiteral("<td align=\"center\" bgcolor=\"#FFFFFF\" class=\"Normal\"><strike>0.0</strike></td>"));
}

TEST_F(Multi, AResultShowsWithoutARegistrationsRowOfTheSection)
{
    // Beat's section has no registrations row for the second exercise.
    ASSERT_EQ(count(QStringLiteral("SELECT Count(*) FROM meldungen WHERE sektionID = 2 AND uebungID = 2")), 0);
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    const std::vector<QStringList> b = blocks();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_TRUE(b[3][1].contains(QStringLiteral(">Brunner Beat ")));
    // Cell 6 is the second exercise, the one without a registrations row: its result must appear
    // all the same.
    EXPECT_EQ(b[3][6], QStringLiteral("<td align=\"center\" bgcolor=\"#FFFFFF\" class=\"Normal\">41.0 CO CA</td>"));
}

TEST_F(Multi, TwoWeaponsInOneExerciseShareTheirColumn)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    // Copies Carla's row of the second exercise under weapon 1, with result 30 and no crown, so
    // that she has two results for one column.
    exec(QStringLiteral("INSERT INTO resultat_auswertung (zufall, uebungID, userID, gewehrID, resultat, resultatber, faktorP,"
                        " progewehr, kategorie, streich, sektionadd, kranz) SELECT zufall, uebungID, userID, 1, 30, 30,"
                        " faktorP, 100, 'A', 0, -1, 0 FROM resultat_auswertung WHERE userID = 4 AND uebungID = 2"));
    rewrite();
    const QStringList carla = blocks().at(0);
    // Still 5 + 2 + 4 cells: the second weapon adds no column.
    ASSERT_EQ(carla.size(), 11);
    // Both results share the cell, separated by a line break; the added one stands in italics and
    // without award marks.
    EXPECT_EQ(carla[6], QStringLiteral("<td align=\"center\" bgcolor=\"#EFEDED\" class=\"Normal\">48.0 CO CA<br><i>30.0</i></td>"));
}

TEST_F(Multi, NoResultRowsGiveTheMessageAndAnEmptyPage)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    exec(QStringLiteral("DELETE FROM resultat_auswertung"));
    // The message box needs an answer ready before the writer is called.
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(WriteRangliste(*gConnection, w->auswContext));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas de données pour évaluation!")});
    // The evaluation above had written a full page under this name, so size 0 shows that none of
    // the old content is left.
    EXPECT_EQ(QFileInfo(QDir(reportsDir()).filePath(kMulti)).size(), 0);
}

TEST_F(Multi, ShootersListedByLimitAndZeroSuppression)
{
    // Brunner's ranking result becomes 0.
    const struct {
        // The limit counts listed shooters: 100 lets all four through, 3 cuts the last, and 0
        // lists nobody rather than everybody. Zero suppression drops Brunner, who ranks fourth, so
        // together with limit 3 it changes nothing more.
        int abbrechen;
        bool nullwert;
        QStringList ranks;
    } cases[] = {
        {100, false, {"1", "2", "3", "4"}},
        {3, false, {"1", "2", "3"}},
        {0, false, {}},
        {100, true, {"1", "2", "3"}},
        {3, true, {"1", "2", "3"}},
    };
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    // Only the result changes, the stored rank stays, so Brunner remains last and the ranks of the
    // others do not move.
    exec(QStringLiteral("UPDATE rangierung SET resultat = 0 WHERE UserID = 3"));
    for (const auto& c : cases) {
        // Limit and zero suppression are set in the context handed to the writer; the profile row
        // in the database stays as it is.
        w->auswContext.auswAbbrechen = c.abbrechen;
        w->auswContext.auswNullwert = c.nullwert;
        rewrite();
        QStringList ranks;
        // Takes the bare rank out of the cell: everything after the first closing bracket, up to
        // the first ampersand, where the escaped blanks begin.
        for (const QStringList& r : blocks())
            ranks << r[0].section(u'>', 1).section(u'&', 0, 0);
        EXPECT_EQ(ranks, c.ranks) << c.abbrechen << " " << c.nullwert;
    }
}

TEST_F(Multi, TheProfileFlagsChooseTheThirdColumn)
{
    // The flags are stored as 0 and -1. The first swaps the section for the town, the second puts
    // the course in front of either. With the course in front, the section name of 28 characters
    // is cut to its first 26 plus three dots; alone it stands in full.
    const struct {
        int wohnort, schtyp;
        const char* heading;
        const char* third; // Müller's cell
    } cases[] = {
        {0, 0, "Rang / Tireur / Section / année de naissance / catégorie d'âge", "Société de tir Müller &amp; Fils"},
        {-1, 0, "Rang / Tireur / Localité / année de naissance / catégorie d'âge", "Féchy"},
        {-1, -1, "Rang / Tireur / Cours / Wohnort / année de naissance / catégorie d'âge",
         "Typ A&nbsp;&nbsp;&nbsp;&nbsp;Féchy"},
        {0, -1, "Rang / Tireur / Cours / Section / année de naissance / catégorie d'âge",
         "Typ A&nbsp;&nbsp;&nbsp;&nbsp;Société de tir Müller &amp; Fi..."},
    };
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    for (const auto& c : cases) {
        // The flags go into the profile row after the evaluation and take effect on the rewrite,
        // so the writer reads them itself and needs no new run.
        exec(QStringLiteral("UPDATE auswertung SET wohnort = %1, schtyp = %2 WHERE auswID = 1").arg(c.wohnort).arg(c.schtyp));
        rewrite();
        const QStringList lines = reportLines(kMulti);
        EXPECT_TRUE(lines.contains(QStringLiteral("<td class=\"Normal\" colspan=\"5\" valign=\"bottom\">")
                                   + QString::fromUtf8(c.heading) + QStringLiteral("</td>")))
            << c.heading;
        // Müller ranks third, hence position 2. Rows alternate, and this list starts with the grey
        // background, so the third row is grey again.
        EXPECT_EQ(blocks().at(2)[2], QStringLiteral("<td class=\"Normal\" width=\"200\" bgcolor=\"#EFEDED\" nowrap>")
                                         + QString::fromUtf8(c.third) + QStringLiteral(" </td>"));
    }
}

// Tests of the list over one exercise, with the same pattern: evaluate once, change tables or
// context, write again. Profile 2 is bound to a section, so tests that need all four shooters
// first set its section to NULL.
class Single : public EvaluateTest {
protected:
    // The rows of shooters: those with a background of their own.
    std::vector<QStringList> listRows()
    {
        std::vector<QStringList> out;
        bool in = false;
        for (const QString& l : reportLines(kSingle)) {
            // A background of its own marks a shooter's row here; plain rows, such as those of the
            // section average, are left out.
            if (l.startsWith(QLatin1String("<tr bgcolor"))) {
                out.emplace_back();
                in = true;
            } else if (l == QLatin1String("</tr>")) {
                in = false;
            } else if (in) {
                // Keeps each line of the row, in order, so a test can take the name as element 1
                // and the last column as the last element.
                out.back() << l;
            }
        }
        return out;
    }
    void rewrite() { WriteEinzelrangliste(*gConnection, w->auswContext); }
    QString lineStarting(const QString& start)
    {
        // Returns the first line that begins this way. Without a match the string is empty, and
        // the tests use that to check that a block is absent.
        for (const QString& l : reportLines(kSingle))
            if (l.startsWith(start))
                return l;
        return {};
    }
};

TEST_F(Single, RowsAlternateFromWhiteAndCountAgainstTheLimit)
{
    // Without a section the profile covers all sections, which brings all four shooters into the
    // list.
    exec(QStringLiteral("UPDATE auswertung SET sektionID = NULL WHERE auswID = 2"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    QStringList colours;
    for (const QString& l : reportLines(kSingle))
        if (l.startsWith(QLatin1String("<tr bgcolor")))
            colours << l;
    EXPECT_EQ(colours, (QStringList{QStringLiteral("<tr bgcolor=\"#FFFFFF\">"), QStringLiteral("<tr bgcolor=\"#EFEDED\">"),
                                    QStringLiteral("<tr bgcolor=\"#FFFFFF\">"), QStringLiteral("<tr bgcolor=\"#EFEDED\">")}));
    // All sections: "(Tous)", no kind caption and no section-average block.
    EXPECT_EQ(lineStarting(QStringLiteral("<td class=\"Normal10\" valign=\"bottom\"")),
              QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\">&nbsp;&nbsp; Tir de section / Müller "
                             "2024 &nbsp;&nbsp;&nbsp;<br>Section(s): (Tous) &nbsp;&nbsp;&nbsp;</td>"));
    EXPECT_TRUE(lineStarting(QStringLiteral("<td colspan=\"8\" class=\"Normal10\">Moyenne de section")).isEmpty());

    // The context still holds what the evaluation loaded, so changing the limit here affects the
    // rewrite only.
    w->auswContext.auswAbbrechen = 3;
    rewrite();
    EXPECT_EQ(listRows().size(), 3u);
    w->auswContext.auswAbbrechen = 0;
    rewrite();
    EXPECT_EQ(listRows().size(), 0u);
}

TEST_F(Single, LastColumnShowsLowShotsOrTheBMark)
{
    exec(QStringLiteral("UPDATE auswertung SET sektionID = NULL WHERE auswID = 2"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    // Without the option: "B" only for Brunner, who has both flags; Aebi has only ssv.
    QStringList last;
    for (const QStringList& r : listRows())
        last << r.last();
    const QString empty = QStringLiteral("<td class=\"Normal\" width=\"10\"><div align=\"left\"></div></td>");
    const QString b = QStringLiteral("<td class=\"Normal\" width=\"10\"><div align=\"left\">B</div></td>");
    // Brunner stands last in this list, hence the single mark at the end; Aebi's one flag is not
    // enough for it.
    EXPECT_EQ(last, (QStringList{empty, empty, empty, b}));

    // Switches the low-shot option on and sets all low shots of Carla, who ranks first, to 0.
    exec(QStringLiteral("UPDATE auswertung SET tiefschuss = -1 WHERE auswID = 2;"
                        " UPDATE punkte SET tiefschuss = 0 WHERE userID = 4"));
    rewrite();
    last.clear();
    for (const QStringList& r : listRows())
        last << r.last();
    const QString seven = QStringLiteral("<td class=\"Normal\" width=\"10\"><div align=\"left\">7</div></td>");
    // A low shot of 0 leaves the cell empty instead of printing a zero. Brunner now shows 7: with
    // the option on, the low shot takes the place of the mark.
    EXPECT_EQ(last, (QStringList{empty, seven, seven, seven}));
    // The option also adds the heading of the column.
    EXPECT_FALSE(lineStarting(QStringLiteral("<td class=\"Normal\" width=\"10\"><div align=\"right\"> T</div></td>")).isEmpty());
}

TEST_F(Single, ShootersOfEqualRankKeepTheirOrderUpToTheLimit)
{
    exec(QStringLiteral("UPDATE auswertung SET sektionID = NULL WHERE auswID = 2"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    // Brunner ranks first; the other three share the second rank and stay in the order of their
    // result rows (Müller, Aebi, Caduff-Rüegsegger), also where the limit cuts between them.
    exec(QStringLiteral("UPDATE rangierung SET rang = CASE WHEN UserID = 3 THEN 1 ELSE 2 END"));
    const QStringList order = {QStringLiteral("Brunner Beat"), QStringLiteral("Müller &amp; &lt;Fils&gt; Jean"),
                               QStringLiteral("Aebi Anna"), QStringLiteral("Caduff-Rüegsegger Carla-Maria")};
    // Limits 3 and 2 cut inside the shared rank. The limit counts rows, not ranks: with 2 the list
    // holds Brunner and Müller, although Aebi has the same rank as Müller.
    for (const int limit : {100, 4, 3, 2, 1, 0}) {
        w->auswContext.auswAbbrechen = limit;
        rewrite();
        QStringList names;
        // The name lies between the first closing and the next opening bracket. Brackets inside a
        // name are escaped in the page, so Müller's name is not cut short.
        for (const QStringList& r : listRows())
            names << r[1].section(u'>', 1).section(u'<', 0, 0);
        // mid() returns what there is: all four names for 100, an empty list for 0.
        EXPECT_EQ(names, order.mid(0, limit)) << limit;
    }
}

TEST_F(Single, AShooterWithoutAgeCategoryOrWeaponRowIsNotListed)
{
    exec(QStringLiteral("UPDATE auswertung SET sektionID = NULL WHERE auswID = 2"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    // Carla is left with an age category of 0, and Brunner drops out through the deleted weapon
    // row. Both still have their ranking rows; the list leaves them out because the related row is
    // not found.
    exec(QStringLiteral("UPDATE schuetzen SET alterskatid = 0 WHERE UserID = 4; DELETE FROM gewehr WHERE gewehrID = 4"));
    rewrite();
    QStringList names;
    for (const QStringList& r : listRows())
        names << r[1];
    EXPECT_EQ(names, (QStringList{QStringLiteral("<td class=\"Normal\">Aebi Anna</td>"),
                                  QStringLiteral("<td class=\"Normal\">Müller &amp; &lt;Fils&gt; Jean</td>")}));
}

TEST_F(Single, TheSectionAverageBlockNeedsTheSectionsRegistrations)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    EXPECT_FALSE(lineStarting(QStringLiteral("<td colspan=\"8\" class=\"Normal10\">Moyenne de section 1ère catégorie")).isEmpty());
    // Takes away the registrations of the profile's own section and exercise. Both the average
    // block and the caption about section categories must go with them.
    exec(QStringLiteral("DELETE FROM meldungen WHERE sektionID = 1 AND uebungID = 1"));
    rewrite();
    EXPECT_TRUE(lineStarting(QStringLiteral("<td colspan=\"8\" class=\"Normal10\">Moyenne de section")).isEmpty());
    EXPECT_FALSE(lineStarting(QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\">")).contains(
        QStringLiteral("Evaluation catégories de sections")));
}

TEST_F(Single, ACategoryMissingFromTheLeaguesShowsAllSections)
{
    // 77 is a category that the leagues do not hold.
    exec(QStringLiteral("UPDATE sektion SET ligaID = 77 WHERE sektionID = 1"));
    // The section average has no rules for the category and says so; the list is written all the
    // same.
    EXPECT_FALSE(evaluate(QStringLiteral("Ausw2")));
    // The message stands alone: no success line follows, in line with the false result, even
    // though the list was written.
    EXPECT_EQ(protocol(), QStringList{QStringLiteral("Pas de classe de force dans le document Tir de section défini!")});
    ASSERT_EQ(files(reportsDir()), QStringList{kSingle});
    // Only the end of the line is compared: the profile is bound to a section, yet the heading
    // shows all of them.
    EXPECT_THAT(lineStarting(QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\">")).toStdString(),
                ::testing::EndsWith("<br>Section(s): (Tous) &nbsp;&nbsp;&nbsp;</td>"));
    // The average block is still there, but nothing stands between its caption and the blank that
    // follows the category.
    EXPECT_TRUE(lineStarting(QStringLiteral("<td colspan=\"8\" class=\"Normal10\">Moyenne de section &nbsp;")).size() > 0);
}

TEST_F(Single, CalculationLine)
{
    // Two links to rule 1 name it once. Links to rules 3 and 1 come out as 2003, 2008, so the
    // order is not that of the links. With strength classes the name no longer comes from the
    // linked rules, and it appears once for each of the two links, without merging.
    const struct {
        const char* setup;
        bool strengthClasses;
        const char* line;
    } cases[] = {
        {"", false, "Calcul"},
        {"INSERT INTO linkPflicht (progID, ligaID, pflichtid) VALUES (1, 1, 1), (1, 2, 1)", false,
         "Calcul: Concours des sociétés Règl. 2003"},
        {"INSERT INTO linkPflicht (progID, ligaID, pflichtid) VALUES (1, 1, 3), (1, 2, 1)", false,
         "Calcul: Concours des sociétés Règl. 2003, Concours des sociétés Règl. 2008"},
        {"INSERT INTO profilPflicht (pflichtid, description) VALUES (9, ''); "
         "INSERT INTO linkPflicht (progID, ligaID, pflichtid) VALUES (1, 1, 9)",
         false, "Calcul: "},
        {"UPDATE programme SET SKID = 1 WHERE progID = 1; "
         "INSERT INTO linkPflicht (progID, ligaID, pflichtid) VALUES (1, 1, 3), (1, 2, 1)",
         true, "Calcul: Tir en campagne Règl. 2005, Tir en campagne Règl. 2005"},
    };
    for (const auto& c : cases) {
        // Each case runs inside a transaction that is rolled back, so it starts from the
        // festival's data and leaves no links or changed programme to the next.
        exec(QStringLiteral("BEGIN; DELETE FROM linkPflicht;") + QString::fromUtf8(c.setup));
        EXPECT_EQ(calculationLine(*gConnection, 2, c.strengthClasses), QString::fromUtf8(c.line)) << c.setup;
        exec(QStringLiteral("ROLLBACK"));
    }
}

TEST_F(Single, TheResultBeforeTranslationComesFromTheFirstResultRow)
{
    // Work rows of their own (shooter, exercise, value before the copy) over these result rows:
    // Jean's rows all hold 44 (the festival's), Anna's none, Beat's only his third, Carla's first 38
    // and the others 39; Anna has no result row in the second exercise.
    exec(QStringLiteral("UPDATE punkte SET oldwert = 30 WHERE userID = 3 AND uebungID = 1 AND pos = 3;"
                        " UPDATE punkte SET oldwert = CASE pos WHEN 1 THEN 38 ELSE 39 END WHERE userID = 4 AND uebungID = 1;"
                        " DELETE FROM resultat_auswertung;"
                        " INSERT INTO resultat_auswertung (userID, uebungID, oldwert) VALUES"
                        " (1, 1, NULL), (1, 2, 12), (2, 1, 12), (2, 2, 7), (3, 1, NULL), (3, 2, NULL), (4, 1, 39)"));
    // Three outcomes follow. Without result rows the work row keeps its value, as Anna's 7. With
    // result rows the first one decides, even when it holds nothing: Anna's 12 becomes NULL, and
    // Beat's 30 in the third row is not looked for. Otherwise its value is copied: 38 for Carla,
    // not the 39 of the later rows.
    CopyOldwert(*gConnection);
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT userID, uebungID, oldwert FROM resultat_auswertung"
                                                         " ORDER BY userID, uebungID")),
              (QStringList{QStringLiteral("1|1|44"), QStringLiteral("1|2|NULL"), QStringLiteral("2|1|NULL"),
                           QStringLiteral("2|2|7"), QStringLiteral("3|1|NULL"), QStringLiteral("3|2|NULL"),
                           QStringLiteral("4|1|38")}));
}

TEST_F(Single, ARunThatFoundNoValueBeforeTranslationCopiesTheSame)
{
    // The run tells which exercises hold no value before translation in any result row; where
    // every work row is of such an exercise the result rows are not searched, and the copy is the
    // same. Exercise 2 holds none here; exercise 1 holds Jean's 44.
    const QString setup = QStringLiteral(
        "UPDATE punkte SET oldwert = NULL WHERE uebungID = 2;"
        " DELETE FROM resultat_auswertung;"
        " INSERT INTO resultat_auswertung (userID, uebungID, oldwert) VALUES %1");
    // In the first case all work rows belong to the free exercise 2, so the search can be left
    // out. In the second, exercise 1 is among them and Jean's 44 still has to be found. Leaving
    // out the search must not leave out the copy: Jean's 12 in exercise 2 has to become NULL,
    // while Anna's 7 stays.
    const struct {
        const char* rows;
        // One entry per work row, in the same order, as the run would hand them over.
        std::vector<int> exercises; // of the run's rows
        std::set<int> free;
    } cases[] = {
        {"(1, 2, 12), (2, 2, 7), (3, 2, NULL), (4, 2, 39)", {2, 2, 2, 2}, {2}},
        {"(1, 1, NULL), (1, 2, 12), (2, 2, 7), (4, 1, 39)", {1, 2, 2, 1}, {2}},
    };
    const QString query = QStringLiteral("SELECT userID, uebungID, oldwert FROM resultat_auswertung ORDER BY rowid");
    for (const auto& c : cases) {
        const QString sql = setup.arg(QString::fromUtf8(c.rows));
        exec(QStringLiteral("BEGIN; ") + sql);
        CopyOldwert(*gConnection);
        const std::vector<db::Row> searched = gConnection->query(query);
        // The rows were read before this rollback; undoing the first copy lets the second start
        // from the same work rows.
        exec(QStringLiteral("ROLLBACK"));

        std::vector<evaluation::ResultRow> results;
        for (int e : c.exercises) {
            evaluation::ResultRow r;
            r.uebungID = e;
            results.push_back(r);
        }
        // The run holds only pointers to the rows and the set, so both must outlive the copy. Of
        // each row just the exercise is filled in.
        evaluation::RunRows run;
        run.results = &results;
        run.oldwertFree = &c.free;
        exec(QStringLiteral("BEGIN; ") + sql);
        CopyOldwert(*gConnection, &run);
        const std::vector<db::Row> told = gConnection->query(query);
        exec(QStringLiteral("ROLLBACK"));

        // Stops here on a difference in length, since the loop below indexes both results by the
        // same row number.
        ASSERT_EQ(told.size(), searched.size()) << c.rows;
        for (size_t i = 0; i < told.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(told[i].at(k).toString(), searched[i].at(k).toString()) << c.rows << " row " << i;
    }
}

TEST_F(Single, TheSectionAverageRowWritesItsFigures)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    const struct {
        const char* figures;
        QStringList values;
    } cases[] = {
        {"sektion = 85.3333, anzschuetzen = 9, anzmin = 4, anzPflicht = 6, sumPflicht = 512.25, sumNoPflicht = 80,"
         " proNoPflicht = 12.5",
         {"12", "9", "4", "6", "512.250", "80.000", "12.5 %", "85.333"}},
        {"sektion = 0, anzschuetzen = 0, anzmin = 0, anzPflicht = 0, sumPflicht = 0, sumNoPflicht = 0,"
         " proNoPflicht = 0",
         {"12", "0", "0", "0", "0.000", "0.000", "0 %", "0.000 n.r."}},
    };
    for (const auto& c : cases) {
        // The figures are put straight into the exercise row, from which the writer takes them, so
        // no average has to be calculated. The leading 12 is not among them and stays the same in
        // both cases.
        exec(QStringLiteral("UPDATE uebungen SET %1 WHERE uebungID = 1").arg(QString::fromUtf8(c.figures)));
        rewrite();
        const std::vector<QStringList> all = rows(reportLines(kSingle));
        // The figures stand in the last table row of the page.
        const QStringList& values = all.back();
        QStringList got;
        // Each figure sits inside two nested elements, so the text starts after the second closing
        // bracket and ends at the next opening one.
        for (const QString& v : values)
            got << v.section(u'>', 2).section(u'<', 0, 0);
        // Sums and the average get three decimals, 512.25 becoming 512.250 and 85.3333 becoming
        // 85.333, while the percentage is printed without padding. An average of 0 carries the
        // addition "n.r.".
        EXPECT_EQ(got, c.values) << c.figures;
        EXPECT_TRUE(values.last().startsWith(QStringLiteral("<td class=\"Normal\"><div align=\"center\" class=\"NormalFett\">")));
    }
}

} // namespace

} // namespace reports
