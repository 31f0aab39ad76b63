// The day lists: the days of a profile, the marking of a day, the day-list window, the day list by
// ranking and the day list by section.
#include "EvaluateFixture.h"

#include "mainwindow/FlexGrid.h"
#include "platform/browser/ReportPane.h"
#include "mainwindow/ReportCommands.h"
#include "reports/DaySelection.h"
#include "reports/WriteTageslisteSektionen.h"
#include "reports/WriteTageslisteStatistik.h"
#include "reports/frmTagesliste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace {

using reports::DayEntry;

class DayLists : public EvaluateTest {
protected:
    // Sets the time on the shooter's existing shot rows of one exercise. It inserts nothing, so a
    // shooter without rows there stays without a stamp.
    void stamp(int user, int uebung, const char* when)
    {
        gConnection->execute(QStringLiteral("UPDATE punkte SET edit = ? WHERE userID = ? AND uebungID = ?"),
                             {QString::fromLatin1(when), user, uebung});
    }
    // Builds an entry the way daysOfProfile() gives it, with the text and the date of the same
    // day.
    static DayEntry day(int y, int m, int d)
    {
        const QDate date(y, m, d);
        return {date.toString(QStringLiteral("dd.MM.yyyy")), date};
    }
    // The shooters whose ranking row carries run key 1200, which is how a day's selection is
    // marked. They are sorted by number so that the result can be compared with a fixed list.
    QStringList marked() const
    {
        QStringList out;
        for (const db::Row& r : gConnection->query(
                 QStringLiteral("SELECT UserID FROM rangierung WHERE zufall = 1200 ORDER BY UserID")))
            out << r.at(0).toString();
        return out;
    }
    // A file that cannot be opened gives an empty array, the same as an empty file. Callers that
    // need the file to exist have to check for that, as expectGolden() does.
    QByteArray bytesOf(const QString& name) const
    {
        QFile f(QDir(reportsDir()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The assertion leaves only this helper; the calling test goes on after it.
    void expectGolden(const QString& name, const QString& goldenName)
    {
        const QByteArray bytes = bytesOf(name);
        ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
        testenv::expectGolden(bytes, QStringLiteral("reports/golden/") + goldenName);
    }
    // The window on a profile node, evaluated.
    std::unique_ptr<frmTagesliste> evaluatedWindow(const QString& key)
    {
        // The node is selected before the window is made, because the window takes its profile
        // from the selection. The evaluation handler is then called directly, so the returned
        // window is in the state after a run, or after a refused one.
        select(key);
        auto f = std::make_unique<frmTagesliste>(window());
        f->cmdAuswerten_Click();
        return f;
    }
    // The text must match one entry exactly, in the form dd.MM.yyyy, or "(Tous)" for all days.
    void chooseDay(frmTagesliste& f, const QString& text)
    {
        const auto found = f.lstDatum->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        f.lstDatum->setCurrentItem(found.first());
    }
};

// Entries are sorted by their text, so 02.01.2025 stands before 15.12.2024 although it is the
// later day. The two stamps of 2 January make one entry, and the stamp outside the profile's
// exercises makes none: two days and "(Tous)" are three entries.
TEST_F(DayLists, DaysInTextOrderEachKeepingItsDate)
{
    stamp(1, 1, "2024-12-15 18:30:00");
    stamp(2, 1, "2025-01-02 08:00:00");
    stamp(3, 1, "2025-01-02 17:45:10");
    stamp(4, 2, "2023-07-01 09:00:00"); // an exercise outside profile 2
    const std::vector<DayEntry> days = reports::daysOfProfile(*gConnection, 2);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_TRUE(days[0].all());
    EXPECT_EQ(days[0].text, QStringLiteral("(Tous)"));
    EXPECT_EQ(days[1].text, QStringLiteral("02.01.2025"));
    EXPECT_EQ(days[1].date, QDate(2025, 1, 2));
    EXPECT_EQ(days[2].text, QStringLiteral("15.12.2024"));
    EXPECT_EQ(days[2].date, QDate(2024, 12, 15));

    // Without stamps only "(Tous)".
    exec(QStringLiteral("UPDATE punkte SET edit = NULL"));
    const std::vector<DayEntry> none = reports::daysOfProfile(*gConnection, 2);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].all());
}

// One rule for every list: a shooter's rows of an exercise of the profile are of the day when he
// has a result row stamped that day in that exercise or in the exercise the profile merges into it.
TEST_F(DayLists, MarkingADay)
{
    // The five shooters each stand for one case: 1 has a stamp in exercise 1, 2 only in the merged
    // exercise 2, 3 only in exercise 7, 4 on another day, and 5 has a row without a stamp. Shooter
    // 2's 23:59:59 and shooter 4's 00:00:00 also test both ends of a day.
    exec(QStringLiteral(
        "DELETE FROM rangierung; DELETE FROM resultat_auswertung;"
        "INSERT INTO rangierung (zufall, UserID) VALUES (1200, 1), (1200, 2), (1200, 3), (1200, 4), (1200, 5);"
        "INSERT INTO resultat_auswertung (zufall, uebungID, userID) VALUES (1200, 1, 1), (1200, 1, 2), (1200, 1, 3),"
        " (1200, 1, 4), (1200, 1, 5), (1200, 2, 1), (1200, 2, 2);"
        "UPDATE subauswertung SET mUebungID = 2 WHERE auswID = 2;" // profile 2: exercise 1, merging exercise 2
        "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, edit) VALUES"
        " (3, 7, 1, 4, 1, 9, '2025-04-03 09:00:00'), (5, 1, 1, 1, 1, 9, NULL),"
        " (2, 2, 2, 3, 1, 9, '2025-04-03 23:59:59');")); // user 3: another programme; user 2: exercise 2
    stamp(1, 1, "2025-04-03 10:00:00");
    stamp(4, 1, "2025-03-04 00:00:00"); // 4 March, not 3 April
    // The result rows with the run key, as "shooter:exercise". marked() looks at shooters only and
    // could not tell which of a shooter's exercises was taken.
    const auto rowsMarked = [] {
        QStringList out;
        for (const db::Row& r : gConnection->query(QStringLiteral(
                 "SELECT userID || ':' || uebungID FROM resultat_auswertung WHERE zufall = 1200 ORDER BY userID, uebungID")))
            out << r.at(0).toString();
        return out;
    };
    // Profile 2 has exercise 1 with exercise 2 merged into it, so shooter 2's stamp in exercise 2
    // selects his row 2:1. Profile 1 does not merge, and there the same stamp selects 2:2. Without
    // a day every row is taken, even shooter 5's unstamped one.
    const struct {
        DayEntry day;
        int auswID;
        QStringList marked, rows;
    } cases[] = {
        {DayEntry{}, 2, {"1", "2", "3", "4", "5"}, {"1:1", "1:2", "2:1", "2:2", "3:1", "4:1", "5:1"}},
        {day(2025, 4, 3), 2, {"1", "2"}, {"1:1", "2:1"}}, // user 2's merged result is his exercise 1's
        {day(2025, 4, 3), 1, {"1", "2"}, {"1:1", "2:2"}},
        {day(2025, 3, 4), 2, {"4"}, {"4:1"}},
        {day(2025, 4, 4), 1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.text.toStdString() + " profile " + std::to_string(c.auswID));
        // With false as the last argument only the ranking rows are marked. Their marks are not
        // reset between the cases, so the call must also clear those of the day before: after the
        // case with 1 and 2 only 4 may remain.
        reports::markDay(*gConnection, c.day, c.auswID, false);
        EXPECT_EQ(marked(), c.marked);
        // The rows stay as the run left them, for the section averages of the day list by section.
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM resultat_auswertung WHERE zufall <> 1200")), 0);
        // The same selection as an SQL condition on the alias ra, with its values. For all days
        // the condition is empty, so the WHERE must be left out with it.
        const reports::DayRows rows = reports::dayRows(c.day, c.auswID, QStringLiteral("ra"));
        QStringList selected;
        for (const db::Row& r : gConnection->query(
                 QStringLiteral("SELECT ra.userID || ':' || ra.uebungID FROM resultat_auswertung ra")
                     + (rows.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + rows.sql)
                     + QStringLiteral(" ORDER BY ra.userID, ra.uebungID"),
                 rows.values))
            selected << r.at(0).toString();
        EXPECT_EQ(selected, c.rows);
        // With true the result rows are marked as well, and they must be the very rows that the
        // condition from dayRows() selects.
        reports::markDay(*gConnection, c.day, c.auswID, true);
        EXPECT_EQ(rowsMarked(), c.rows);
        // A ranking row that is not of the day gets 1, so 1 and 1200 are the only values allowed
        // here.
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung WHERE zufall NOT IN (1, 1200)")), 0);
        // The call with true has changed the run keys of the result rows. The next case needs them
        // as a run leaves them, or its check for untouched rows would fail.
        exec(QStringLiteral("UPDATE resultat_auswertung SET zufall = 1200"));
    }
}

// The three lists of one day take the same results: those shot that day in the profile's
// exercises. Müller shot its exercise the day before and another programme that day.
TEST_F(DayLists, EveryListTakesTheResultsShotThatDay)
{
    // Shooter 1 is Müller, whose stamp of 13 May is in exercise 2, outside profile 2. Shooter 2 is
    // Aebi, with exercise 1 on 13 May. For that day every list must show Aebi alone.
    stamp(1, 1, "2024-05-12 10:00:00");
    stamp(1, 2, "2024-05-13 09:00:00");
    stamp(2, 1, "2024-05-13 10:00:00");
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    const reports::DayListChoice choice{day(2024, 5, 13), true};
    const QString aebi = QStringLiteral("<td class=\"Normal\">Aebi Anna</td>");
    const QString mueller = QStringLiteral("<td class=\"Normal\">Müller &amp; &lt;Fils&gt; Jean</td>");

    // An empty text from EmptyReports() means success. The folder is cleared before each list
    // because the evaluation, the ranking and the statistics all use the same file name: a writer
    // that did nothing could otherwise pass on an older file.
    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    reports::WriteTagesliste(*gConnection, window().auswContext, choice);
    const QStringList ranking = reportLines(QStringLiteral("TirdesectionMüller2024.html"));
    EXPECT_TRUE(ranking.contains(aebi));
    EXPECT_FALSE(ranking.contains(mueller));

    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    ASSERT_TRUE(reports::WriteTageslisteSektionen(*gConnection, window().auswContext, choice));
    const QStringList section = reportLines(QStringLiteral("1SociétédetirMüller&Fils1.html"));
    EXPECT_TRUE(section.contains(aebi));
    EXPECT_FALSE(section.contains(mueller));

    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    ASSERT_TRUE(reports::WriteTageslisteStatistik(*gConnection, window().auswContext, choice));
    const QStringList statistics = reportLines(QStringLiteral("TirdesectionMüller2024.html"));
    const qsizetype total = statistics.indexOf(QStringLiteral("<td width=\"250\" class=\"Normal\">Total de tireurs</td>"));
    // Stops on a missing label, since a position of -1 would make the next line read the first
    // line of the page instead.
    ASSERT_GE(total, 0);
    EXPECT_EQ(statistics.value(total + 1), QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"NormalFett\">1</div></td>"));
}

TEST_F(DayLists, WriterChoiceAndSortBoxes)
{
    using W = reports::DayListWriter;
    // The first argument says whether the profile is a statistics profile, the second whether the
    // list is grouped by section. Together they choose one of four writers.
    EXPECT_EQ(reports::chooseDayListWriter(false, false), W::Ranking);
    EXPECT_EQ(reports::chooseDayListWriter(false, true), W::Sections);
    EXPECT_EQ(reports::chooseDayListWriter(true, false), W::Statistics);
    EXPECT_EQ(reports::chooseDayListWriter(true, true), W::SectionStatistics);

    select(QStringLiteral("Ausw2"));
    frmTagesliste f(window());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Listes de jour"));
    // click() does nothing on a disabled button, and a box inside a disabled group is disabled
    // too, so the group has to be enabled before the clicks below.
    f.fraOptionen->setEnabled(true); // as after an evaluation
    EXPECT_TRUE(f.chkRang->isChecked());
    EXPECT_FALSE(f.chkAlpha->isChecked());
    // Clicks in turn (a = Tri alpha, r = Tri grade) and the boxes afterwards.
    const struct {
        const char* clicks;
        bool alpha, rang;
    } cases[] = {{"a", true, false}, {"ar", false, true}, {"r", false, false}, {"rr", false, true}, {"aa", false, false}};
    // The boxes exclude each other, but both may be off. From the opening state, "a" turns name
    // order on and rank order off, and "aa" then turns name order off without bringing rank order
    // back.
    for (const auto& c : cases) {
        // Every case starts from the state in which the window opens, whatever the clicks of the
        // case before have left.
        f.chkAlpha->setChecked(false);
        f.chkRang->setChecked(true);
        // Each character of the text is one click, up to the closing zero of the string.
        for (const char* k = c.clicks; *k; ++k)
            (*k == 'a' ? f.chkAlpha : f.chkRang)->click();
        EXPECT_EQ(f.chkAlpha->isChecked(), c.alpha) << c.clicks;
        EXPECT_EQ(f.chkRang->isChecked(), c.rang) << c.clicks;
    }
}

TEST_F(DayLists, WindowStatesAtLoad)
{
    stamp(1, 1, "2024-05-12 10:00:00");
    // A profile without exercises.
    exec(QStringLiteral("INSERT INTO auswertung (auswID, description, report) VALUES (3, 'Vide', 2)"));
    // The tree is loaded again so that the new profile has a node that select() can find.
    LadenListen();
    select(QStringLiteral("Ausw3"));
    // The message comes up while the window is being constructed, so its answer has to be waiting
    // before that.
    ui.answer(ui::Answer::OK);
    {
        frmTagesliste f(window());
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Programme de tire ne définit!")});
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
        EXPECT_FALSE(f.cmdAuswerten->isEnabled());
    }
    // A ranking profile: the days, only Évaluer and Cancel usable.
    select(QStringLiteral("Suba3"));
    {
        frmTagesliste f(window());
        // The selected node is an exercise below a profile, not the profile itself; the window
        // still resolves it to profile 2.
        EXPECT_EQ(f.auswID(), 2);
        // "(Tous)" and the one stamped day. The first of them is selected at the start, so a list
        // made without choosing a day covers all days.
        ASSERT_EQ(f.lstDatum->count(), 2);
        EXPECT_EQ(f.lstDatum->currentRow(), 0);
        EXPECT_EQ(f.lstDatum->item(1)->text(), QStringLiteral("12.05.2024"));
        EXPECT_TRUE(f.cmdAuswerten->isEnabled());
        EXPECT_FALSE(f.cmdListe->isEnabled());
        EXPECT_FALSE(f.cmdDrucken->isEnabled());
        EXPECT_FALSE(f.fraDatum->isEnabled());
        // Asks whether the box itself is enabled, leaving aside the group around it, which is
        // still disabled before an evaluation. isEnabled() would be false here and could not tell
        // a ranking profile from a statistics profile.
        EXPECT_TRUE(f.chkAlpha->isEnabledTo(f.fraOptionen));
        EXPECT_TRUE(f.chkRang->isEnabledTo(f.fraOptionen));
    }
    // A statistics profile: both sort boxes disabled.
    exec(QStringLiteral("UPDATE auswertung SET statistik = -1 WHERE auswID = 2"));
    {
        // The same node as before. The flag is read when the window is constructed, so the change
        // in the database needs a new window to take effect.
        frmTagesliste f(window());
        EXPECT_TRUE(f.bStatistik);
        EXPECT_FALSE(f.chkAlpha->isEnabledTo(f.fraOptionen));
        EXPECT_FALSE(f.chkRang->isEnabledTo(f.fraOptionen));
        // Grouping by section stays available, as it chooses between the two statistics writers.
        EXPECT_TRUE(f.chkGruppiert->isEnabledTo(f.fraOptionen));
    }
}

TEST_F(DayLists, ARefusedEvaluationLeavesListAndPrintDisabled)
{
    // Striking five results is more than the evaluation accepts for this profile, so it refuses
    // with a message and makes no run.
    exec(QStringLiteral("UPDATE auswertung SET streich = 5 WHERE auswID = 2"));
    ui.answer(ui::Answer::OK);
    auto f = evaluatedWindow(QStringLiteral("Ausw2"));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("Le nombre de résultats tracés")));
    EXPECT_FALSE(f->cmdListe->isEnabled());
    EXPECT_FALSE(f->cmdDrucken->isEnabled());
    // Evaluating stays possible after a refusal, so the user can correct the profile and try again
    // in the same window, as the second half of the test does.
    EXPECT_TRUE(f->cmdAuswerten->isEnabled());
    // This flag is global, so it must be off again on the refused path too; left on, it would
    // reach evaluations that do not come from this window.
    EXPECT_FALSE(fromTagesliste);

    // A run that is made enables them, and fromTagesliste is off again.
    exec(QStringLiteral("UPDATE auswertung SET streich = 0 WHERE auswID = 2"));
    f->cmdAuswerten_Click();
    EXPECT_TRUE(f->cmdListe->isEnabled());
    EXPECT_TRUE(f->cmdDrucken->isEnabled());
    // After a successful run the buttons change places: list and print become usable, and
    // evaluating is switched off for this window.
    EXPECT_FALSE(f->cmdAuswerten->isEnabled());
    EXPECT_TRUE(f->fraDatum->isEnabled());
    EXPECT_TRUE(f->fraOptionen->isEnabled());
    EXPECT_FALSE(fromTagesliste);
}

TEST_F(DayLists, TheDayListByRankingMatchesItsGoldenFile)
{
    stamp(1, 1, "2024-05-12 10:00:00");
    stamp(2, 1, "2024-05-13 10:00:00");
    // A fixed program directory for the time the pages are written, so that the comparison with
    // the golden file does not depend on where the test runs.
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    auto f = evaluatedWindow(QStringLiteral("Ausw2"));
    ASSERT_TRUE(f->cmdListe->isEnabled()) << ui.messageTexts().join(u'|').toStdString();
    chooseDay(*f, QStringLiteral("12.05.2024"));
    f->cmdListe_Click();
    qunsetenv("VANTREL_PROGRAM_DIR");
    const QString name = QStringLiteral("TirdesectionMüller2024.html");
    // Only the day list may be left in the folder. The evaluation had written its own list under
    // the same name, so the name alone does not prove the change; the golden file does.
    ASSERT_EQ(files(reportsDir()), QStringList{name});
    expectGolden(name, QStringLiteral("Tagesliste-TirdesectionMüller2024.html"));
    EXPECT_EQ(window().flexMenue->row(), 8);
    EXPECT_EQ(window().cbobrowse->currentText(), QDir(reportsDir()).filePath(name));
    // The evaluation's own list went into Archiv; the marks stay.
    EXPECT_TRUE(files(archivDir()).contains(name));
    // Shooter 1 alone has a stamp on 12 May. His mark is still there after the list has been
    // written.
    EXPECT_EQ(marked(), QStringList{QStringLiteral("1")});
}

TEST_F(DayLists, NameOrderLeavesTheFirstColumnEmptyAndASecondListArchivesTheFirst)
{
    auto f = evaluatedWindow(QStringLiteral("Ausw2"));
    ASSERT_TRUE(f->cmdListe->isEnabled());
    const QString name = QStringLiteral("TirdesectionMüller2024.html");
    f->cmdListe_Click(); // "(Tous)", rank order
    // Kept in memory because the next list replaces the file under the same name.
    const QByteArray first = bytesOf(name);
    // A real click, since it also switches rank order off, as the test of the sort boxes shows.
    f->chkAlpha->click();
    f->cmdListe_Click();
    const QStringList lines = reportLines(name);
    // Names in order, the first column empty in the heading and in every row.
    const qsizetype aebi = lines.indexOf(QStringLiteral("<td class=\"Normal\">Aebi Anna</td>"));
    const qsizetype mueller = lines.indexOf(QStringLiteral("<td class=\"Normal\">Müller &amp; &lt;Fils&gt; Jean</td>"));
    ASSERT_GE(aebi, 0);
    ASSERT_GE(mueller, 0);
    EXPECT_LT(aebi, mueller);
    // The line before the name is the rank cell. It must be present and blank, so that the columns
    // after it stay where they are in rank order.
    EXPECT_EQ(lines.at(aebi - 1), QStringLiteral("<td class=\"Normal\" width=\"40\">&nbsp;</td>"));
    EXPECT_EQ(lines.at(mueller - 1), QStringLiteral("<td class=\"Normal\" width=\"40\">&nbsp;</td>"));
    EXPECT_FALSE(lines.contains(QStringLiteral("<td class=\"Normal\" width=\"40\">Rang</td>")));
    // The first list is now in Archiv.
    QFile archived(QDir(archivDir()).filePath(name));
    ASSERT_TRUE(archived.open(QIODevice::ReadOnly));
    // Archiv already held the evaluation's list under this name. Equal bytes show that the first
    // day list took its place there.
    EXPECT_TRUE(archived.readAll() == first);
}

TEST_F(DayLists, AFailingArchiveStepWritesNoList)
{
    auto f = evaluatedWindow(QStringLiteral("Ausw2"));
    ASSERT_TRUE(f->cmdListe->isEnabled());
    const QString name = QStringLiteral("TirdesectionMüller2024.html");
    // The list written by the evaluation, which has to survive the failed attempt.
    const QByteArray before = bytesOf(name);
    // Archiv cannot be made: a file stands in its place.
    QDir(archivDir()).removeRecursively();
    // Opening the file for writing creates it at the path of the directory, so the directory
    // cannot be made again.
    QFile blocker(archivDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Marking a day writes 1 or 1200, so a 7 in every row is proof afterwards that no marking took
    // place. The archive step must therefore come before the marking, not only before the writing.
    exec(QStringLiteral("UPDATE rangierung SET zufall = 7"));
    ui.answer(ui::Answer::OK);
    // In name order the page would differ from the evaluation's list, so the byte comparison below
    // would notice if it had been written.
    f->chkAlpha->click();
    f->cmdListe_Click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(files(reportsDir()), QStringList{name});
    EXPECT_TRUE(bytesOf(name) == before);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung WHERE zufall <> 7")), 0);
}

TEST_F(DayLists, TheDayListBySectionMatchesItsGoldenFile)
{
    stamp(1, 2, "2024-05-12 10:00:00"); // another exercise of the profile than the first: its result is listed
    stamp(4, 1, "2024-05-12 11:00:00");
    stamp(3, 1, "2024-05-13 11:00:00");
    // Set before the window evaluates and removed only once the section pages are written, so both
    // steps see the same directory.
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    auto f = evaluatedWindow(QStringLiteral("Ausw1"));
    ASSERT_TRUE(f->cmdListe->isEnabled()) << ui.messageTexts().join(u'|').toStdString();
    chooseDay(*f, QStringLiteral("12.05.2024"));
    // Grouping selects the writer that makes one file per section, because the profile is not a
    // statistics profile.
    f->chkGruppiert->setChecked(true);
    f->cmdListe_Click();
    qunsetenv("VANTREL_PROGRAM_DIR");
    EXPECT_EQ(files(reportsDir()), (QStringList{QStringLiteral("1SociétédetirMüller&Fils1.html"),
                                                QStringLiteral("2TireursduLac2.html")}));
    expectGolden(QStringLiteral("2TireursduLac2.html"), QStringLiteral("Tagesliste-2TireursduLac2.html"));
    // Only the day's shooters of the first section: Müller, not Aebi.
    const QStringList first = reportLines(QStringLiteral("1SociétédetirMüller&Fils1.html"));
    EXPECT_TRUE(first.contains(QStringLiteral("<td class=\"Normal\">Müller &amp; &lt;Fils&gt; Jean</td>")));
    EXPECT_FALSE(first.contains(QStringLiteral("<td class=\"Normal\">Aebi Anna</td>")));
    // After several files the browse box shows the one written last, here that of the second
    // section.
    EXPECT_EQ(window().cbobrowse->currentText(), QDir(reportsDir()).filePath(QStringLiteral("2TireursduLac2.html")));
}

TEST_F(DayLists, TheDayListBySectionWithoutAnySectionWritesNothing)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    // Removes the evaluation's own files, so that anything in the folder afterwards would come
    // from the day list.
    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    // No result was shot on this day, so no section has a marked shooter. The writer then returns
    // false without a message, and the report pane shows a blank page.
    EXPECT_FALSE(reports::WriteTageslisteSektionen(*gConnection, window().auswContext, {day(2030, 1, 1), true}));
    EXPECT_TRUE(files(reportsDir()).isEmpty());
    EXPECT_EQ(mainwindow::reportPane(window())->address(), QStringLiteral("about:blank"));
}

} // namespace

namespace {

// Adds nothing to DayLists; it gives the statistics tests a suite name of their own with the same
// helpers.
class DayStatistics : public DayLists {
};

TEST_F(DayStatistics, RefusalsWriteNoFileAndMarkNothing)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    // A 7 in every ranking row makes any marking visible, because markDay() writes only 1 or 1200.
    exec(QStringLiteral("UPDATE rangierung SET zufall = 7"));
    // A profile without exercises.
    exec(QStringLiteral("DELETE FROM subauswertung WHERE auswID = 1"));
    ui.answer(ui::Answer::OK);
    // The work rows still exist here, so the missing exercises alone cause this refusal.
    EXPECT_FALSE(reports::WriteTageslisteStatistik(*gConnection, window().auswContext, {day(2024, 5, 12), true}));
    // No work rows.
    exec(QStringLiteral("DELETE FROM resultat_auswertung"));
    ui.answer(ui::Answer::OK);
    // The exercises are still missing as well, yet the message is about the results: the work rows
    // are checked before the exercises.
    EXPECT_FALSE(reports::WriteTageslisteStatistik(*gConnection, window().auswContext, {day(2024, 5, 12), true}));
    // Only the last two messages are compared, since the list may also hold messages from the
    // evaluation.
    EXPECT_EQ(ui.messageTexts().mid(ui.messageTexts().size() - 2),
              (QStringList{QStringLiteral("Pas de programme attaché!"), QStringLiteral("Keine Resultate vorhanden!")}));
    EXPECT_TRUE(files(reportsDir()).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung WHERE zufall <> 7")), 0);
}

TEST_F(DayStatistics, TheDayStatisticsPageMatchesItsGoldenFile)
{
    // This has to be set before the window is opened, as the window reads the flag when it is
    // constructed.
    exec(QStringLiteral("UPDATE auswertung SET statistik = -1 WHERE auswID = 1"));
    stamp(1, 1, "2024-05-12 10:00:00");
    stamp(2, 1, "2024-05-12 11:00:00");
    stamp(4, 2, "2024-05-12 11:30:00");
    // The only stamp on another day; shooter 3 must not appear in the figures for 12 May.
    stamp(3, 1, "2024-05-13 09:00:00");
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    auto f = evaluatedWindow(QStringLiteral("Ausw1"));
    ASSERT_TRUE(f->cmdListe->isEnabled()) << ui.messageTexts().join(u'|').toStdString();
    chooseDay(*f, QStringLiteral("12.05.2024"));
    // The section box is left unticked, so the statistics profile gives one page for the whole
    // profile.
    f->cmdListe_Click();
    qunsetenv("VANTREL_PROGRAM_DIR");
    const QString name = QStringLiteral("Classementgénéral2024.html");
    ASSERT_EQ(files(reportsDir()), QStringList{name}) << ui.messageTexts().join(u'|').toStdString();
    expectGolden(name, QStringLiteral("Tagesstatistik-Classementgénéral2024.html"));
    const QStringList lines = reportLines(name);
    EXPECT_TRUE(lines.contains(QStringLiteral("<td colspan=\"8\" bgcolor=\"#EFEDED\"></td>")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("spéciales")));
}

TEST_F(DayStatistics, ADayWithoutResultsGivesAPageOfZeros)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    // Unlike the pages per section, the page of the whole profile is written even when nobody shot
    // that day.
    ASSERT_TRUE(reports::WriteTageslisteStatistik(*gConnection, window().auswContext, {day(2030, 1, 1), true}));
    const QStringList lines = reportLines(QStringLiteral("Classementgénéral2024.html"));
    const QString page = lines.join(u'\n');
    // No distinctions of no results: the quota must print as 0.00 and not fail on the division.
    // The two lines differ only in the capital letter and are separate quotas on the page.
    EXPECT_TRUE(page.contains(QStringLiteral(" Quote de Distinction: (0.00%)")));
    EXPECT_TRUE(page.contains(QStringLiteral(" Quote de distinction: (0.00%)")));
    // Without marked rows there is no category to list, so not even a heading with zeros may
    // appear.
    EXPECT_FALSE(page.contains(QStringLiteral("<td width=\"350\">Catégorie ")));
    EXPECT_EQ(lines.count(QStringLiteral("<div align=\"right\" class=\"NormalFett\">0</div>")), 2);
}

} // namespace

namespace {

TEST_F(DayStatistics, OnePagePerSectionWithMarkedRowsTheLastShown)
{
    exec(QStringLiteral("UPDATE auswertung SET statistik = -1 WHERE auswID = 1"));
    stamp(1, 1, "2024-05-12 10:00:00");
    // Shooter 4 brings in the second section with exercise 2, shooter 1 the first one. Shooter 3
    // belongs to the next day and must not add to the second section's page.
    stamp(4, 2, "2024-05-12 11:30:00");
    stamp(3, 1, "2024-05-13 09:00:00");
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    auto f = evaluatedWindow(QStringLiteral("Ausw1"));
    ASSERT_TRUE(f->cmdListe->isEnabled()) << ui.messageTexts().join(u'|').toStdString();
    chooseDay(*f, QStringLiteral("12.05.2024"));
    // A statistics profile with this box ticked takes the fourth writer, with one page per section
    // and "Stat" in the file name.
    f->chkGruppiert->setChecked(true);
    f->cmdListe_Click();
    qunsetenv("VANTREL_PROGRAM_DIR");
    const QString last = QStringLiteral("2TireursduLacStat2.html");
    ASSERT_EQ(files(reportsDir()), (QStringList{QStringLiteral("1SociétédetirMüller&FilsStat1.html"), last}))
        << ui.messageTexts().join(u'|').toStdString();
    expectGolden(last, QStringLiteral("Tagesstatistik-2TireursduLacStat2.html"));
    EXPECT_EQ(window().cbobrowse->currentText(), QDir(reportsDir()).filePath(last));
    const QString page = reportLines(last).join(u'\n');
    // The label is matched letter for letter as the page prints it.
    EXPECT_TRUE(page.contains(QStringLiteral("Total des munisions untilisées")));
    EXPECT_FALSE(page.contains(QStringLiteral(" Quote de Distinction: ")));
}

TEST_F(DayStatistics, ADayWithoutMarkedSectionsWritesNoPage)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    EXPECT_FALSE(
        reports::WriteTageslisteSektionsstatistik(*gConnection, window().auswContext, {day(2030, 1, 1), true}));
    EXPECT_TRUE(files(reportsDir()).isEmpty());
    // The one entry comes from the evaluation; a refused day list adds none.
    EXPECT_EQ(window().cbobrowse->count(), 1);
    EXPECT_EQ(mainwindow::reportPane(window())->address(), QStringLiteral("about:blank"));
}

} // namespace

namespace {

// Cartridges of the marked rows: per row every passage's shots (the result shots of a result
// passage), the trial shots once per row, none for a programme without them.
TEST_F(DayStatistics, CartridgesOfTheDaysRows)
{
    // The new passage is a result passage with 6 in schuesse and 8 in resschuesse. The two differ
    // so that the total shows which of them was counted.
    exec(QStringLiteral("INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, resschuesse,"
                        " auswerten_alle) VALUES (3, 1, 'Résultat', -1, 0, 1, 6, 8, 0);"
                        "UPDATE programme SET probe = 2 WHERE progID = 1;"
                        "UPDATE programme SET probe = NULL WHERE progID = 2"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    // The stamps may follow the evaluation, because the day is looked up in the shot rows when the
    // list is written.
    stamp(1, 1, "2024-05-12 10:00:00"); // 5 + 8 shots and 2 trial shots
    stamp(3, 2, "2024-05-12 12:00:00"); // 5 shots, no trial shots
    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    ASSERT_TRUE(reports::WriteTageslisteStatistik(*gConnection, window().auswContext, {day(2024, 5, 12), true}));
    const QStringList lines = reportLines(QStringLiteral("Classementgénéral2024.html"));
    // Gives the line after a label, where its total stands. A missing label, or one on the last
    // line, gives an empty text, so the comparison fails instead of reading past the end.
    auto totalAfter = [&lines](const QString& label) {
        const qsizetype at = lines.indexOf(QStringLiteral("<td valign=\"top\" width=\"250\" class=\"Normal\">") + label
                                           + QStringLiteral("</td>"));
        return at < 0 || at + 1 >= lines.size() ? QString() : lines.at(at + 1);
    };
    const QString cell = QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"NormalFett\">%1</div></td>");
    // 5 + 8 shots of the first row and 5 of the second make 18. Counting 6 for the result passage
    // would give 16.
    EXPECT_EQ(totalAfter(QStringLiteral("Total munitions utilisées par programme de tir")), cell.arg(18));
    // The two trial shots count once for the row, not once for each of its two passages, which
    // would give 4. The programme with NULL adds nothing.
    EXPECT_EQ(totalAfter(QStringLiteral("Total munitions utilisées pour coups d'essai")), cell.arg(2));
}

} // namespace

namespace {

TEST_F(DayStatistics, PerSectionRefusalsAndASectionWithoutLeague)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    // The second section's league row is missing: only the first gets a page.
    exec(QStringLiteral("UPDATE sektion SET ligaID = 99 WHERE sektionID = 2"));
    ASSERT_TRUE(reports::WriteTageslisteSektionsstatistik(*gConnection, window().auswContext, {DayEntry{}, true}));
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("1SociétédetirMüller&FilsStat1.html")});

    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    // The marker value 7 again, this time with the work rows deleted, so that the refusal can be
    // shown to happen before any marking.
    exec(QStringLiteral("UPDATE rangierung SET zufall = 7; DELETE FROM resultat_auswertung"));
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(reports::WriteTageslisteSektionsstatistik(*gConnection, window().auswContext, {DayEntry{}, true}));
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("Pas de résultats existant!"));
    EXPECT_TRUE(files(reportsDir()).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung WHERE zufall <> 7")), 0);
}

} // namespace

namespace {

// Limits 85 for one age category and 83 for two in category D, none in category A, results at
// 85, 84.5, 83 and 82.9 points with a crown each: the levels 85 and 83 (84.5 in 83's level), and the
// crown of 82.9 in category A on a row of its own, in no level.
TEST_F(DayStatistics, LevelsOfTheDayMatchTheirGoldenFile)
{
    // Weapon 4 is set both as the shooters' own weapon and, below, on the shot rows of shooters 1
    // and 2, so that the evaluation places their results in the category that has the limits.
    exec(QStringLiteral("DELETE FROM kranz WHERE progID = 1;"
                        "INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte) VALUES"
                        " (1, 4, 2, 85, 84), (1, 4, 3, 83, 80), (1, 4, 4, 83, 80);"
                        "UPDATE schuetzen SET gewehrID = 4 WHERE UserID IN (1, 2, 3, 4)"));
    exec(QStringLiteral("UPDATE punkte SET gewehrID = 4 WHERE uebungID = 1 AND userID IN (1, 2)"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    // This must follow the evaluation, which fills the work table and would overwrite it. Points
    // and weighed points get the same value, so it does not matter for a level which of them is
    // read.
    exec(QStringLiteral("UPDATE resultat_auswertung SET kranz = -1, karte = -1,"
                        " resultat = CASE userID WHEN 1 THEN 85 WHEN 2 THEN 84.5 WHEN 3 THEN 83 ELSE 82.9 END,"
                        " resultatber = CASE userID WHEN 1 THEN 85 WHEN 2 THEN 84.5 WHEN 3 THEN 83 ELSE 82.9 END"
                        " WHERE uebungID = 1"));
    ASSERT_TRUE(reports::EmptyReports().isEmpty());
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    const bool written =
        reports::WriteTageslisteStatistik(*gConnection, window().auswContext, {DayEntry{}, true});
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_TRUE(written);
    expectGolden(QStringLiteral("Classementgénéral2024.html"), QStringLiteral("Tagesstatistik-Niveaux.html"));
    // Seven results of four shooters over the two exercises: "Total de tireurs" counts the four.
    const QStringList lines = reportLines(QStringLiteral("Classementgénéral2024.html"));
    QStringList totals;
    // The loop stops one line early because it reads the line after each label. Counted from the
    // end, the third piece between ">" signs is the number with its closing tag, "4</div", and the
    // cut at "<" leaves "4".
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].endsWith(QStringLiteral(">Total de tireurs</td>")))
            totals << lines[i + 1].section(u'>', -3, -3).section(u'<', 0, 0);
    EXPECT_EQ(totals, (QStringList{"4", "4"}));
    // The weapon lines above that total count shooters too, each once on the line of a weapon he
    // shot with: the one who shot with two weapons stands on two lines (the seven results gave 2, 2, 3).
    QStringList weapons;
    // Each weapon takes four lines: from the position i, the name is at i + 2 and the count at i +
    // 3. The walk ends at the total's label. If the table is missing, i starts at -1 and the loop
    // does not run.
    for (qsizetype i = lines.indexOf(QStringLiteral("<table width=\"300\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"));
         i > 0 && i + 2 < lines.size() && !lines[i + 2].endsWith(QStringLiteral(">Total de tireurs</td>")); i += 4)
        weapons << lines[i + 2].section(u'>', 1, 1).section(u'<', 0, 0) + QLatin1Char(' ')
                       + lines[i + 3].section(u'>', -3, -3).section(u'<', 0, 0);
    // The counts add up to 5 for four shooters, because one of them stands on the lines of two
    // weapons.
    EXPECT_EQ(weapons, (QStringList{"Fusil libre 1", "Fusil standard 1", "Mousqueton 3"}));
}

} // namespace
