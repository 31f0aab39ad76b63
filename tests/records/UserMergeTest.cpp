/*
 * Exercises the window that lists shooters entered twice and merges them, against a database
 * filled row by row. Each test first writes shooters and, where needed, results, group memberships
 * or an open sheet. All but the last then hand withWindow() a function that drives the window
 * while it is open. What the window shows is compared inside that function; the tables, where a
 * test checks them, are read back after it has closed. Together the tests fix how duplicates are
 * grouped and ordered, what moves to the kept shooter, and which conflicts leave a shooter
 * unmerged.
 */
#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "mainwindow/ToolBars.h"
#include "records/frmUserMerge.h"
#include "services/ShooterDuplicates.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

// Shooters of section s1 unless said otherwise; results by exercise, memberships by group.
class UserMergeTest : public RecordsTest {
protected:
    // A group reaches its exercise only through its field: G1 and G2 lie in field 1 of exercise 1,
    // G3 in field 2 of exercise 2. The group conflict tested below depends on this layout.
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        gConnection->execute(QStringLiteral("DELETE FROM sektion"));
        gConnection->execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (1, 'Altdorf'), (2, 'Bern')"));
        gConnection->execute(QStringLiteral("INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 1, 'F1'), (2, 2, 'F2')"));
        gConnection->execute(QStringLiteral(
            "INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (1, 1, 'G1'), (2, 1, 'G2'), (3, 2, 'G3')"));
    }
    // A licence left out is a null QString and is stored as SQL NULL; an empty but non-null string
    // would be stored as text instead.
    void shooter(qint64 id, const QString& namen, const QString& vorname, const QString& geb, const QString& lizenz = {},
                 qint64 sektion = 1)
    {
        gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, geb, lizenzNo, sektionID) "
                                            "VALUES (?, ?, ?, ?, ?, ?)"),
                             {id, namen, vorname, geb, lizenz.isNull() ? db::Value() : db::Value(lizenz), sektion});
    }
    void result(qint64 user, qint64 uebung)
    {
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (?, ?, 1, 9)"),
                             {user, uebung});
    }
    void member(qint64 user, qint64 gruppe)
    {
        gConnection->execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (?, ?)"), {gruppe, user});
    }
    // Gives one "tag:group" text per row in display order, so "5:1" is shooter 5 in duplicate
    // group 1. Comparing the whole list checks order, grouping and absence at once.
    QStringList listed(const frmUserMerge& w) const
    {
        QStringList out;
        for (int i = 0; i < w.lstZiel->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = w.lstZiel->topLevelItem(i);
            out << QString::number(mainwindow::itemTag(it)) + ":" + it->text(7);
        }
        return out;
    }
    // Opens the window and runs `drive` on it.
    void withWindow(const std::function<void(frmUserMerge&)>& drive)
    {
        // The handler has to be registered before showUserMerge() opens the window. The reject()
        // after `drive` closes it again, so that the call below can return.
        onDialog<frmUserMerge>([&](frmUserMerge& w) {
            drive(w);
            w.reject();
        });
        showUserMerge();
    }
    // Replaces the current selection instead of adding to it, so a row the window selected itself
    // does not slip into the merge. A tag that is not listed is passed over silently.
    static void selectTags(frmUserMerge& w, std::initializer_list<qint64> tags)
    {
        w.lstZiel->clearSelection();
        for (int i = 0; i < w.lstZiel->topLevelItemCount(); ++i)
            for (qint64 t : tags)
                if (mainwindow::itemTag(w.lstZiel->topLevelItem(i)) == t)
                    w.lstZiel->topLevelItem(i)->setSelected(true);
    }
};

} // namespace

TEST_F(UserMergeTest, GroupsByNameFirstNameAndBirthYearKeepingTheEarliestBornFirst)
{
    shooter(1, "Muster", "Hans", "1980-06-01 00:00:00", "222222");
    shooter(2, "Muster", "Hans", "1980-02-01 00:00:00", "111111");
    shooter(3, "Muster", "Hans", "1981-02-01 00:00:00");      // another year
    shooter(4, "Arnold", "Eva", "1970-01-01 00:00:00", "5");
    shooter(5, "arnold", "eva", "1970-01-01 00:00:00");       // same day: no licence first
    shooter(6, "Zeller", "Max", "1990-01-01 00:00:00");
    shooter(7, "Zeller", "Max", "1990-05-05 00:00:00", {}, 99); // no section: counted, not listed
    shooter(8, "D'Avis", "Léa", "1985-01-01 00:00:00");
    shooter(9, "D'Avis", "Léa", "1985-03-03 00:00:00");
    withWindow([&](frmUserMerge& w) {
        // Groups are numbered in name order without regard to case, so "Arnold" and "arnold" share
        // number 1. Shooter 2 (February) comes before 1 (June). Shooter 3 is alone in his year and
        // is missing, while 6 is listed alone because the unlisted 7 still makes him a duplicate.
        EXPECT_EQ(listed(w), (QStringList{"5:1", "4:1", "8:2", "9:2", "2:3", "1:3", "6:4"}));
        EXPECT_EQ(w.lstZiel->topLevelItem(4)->text(4), QStringLiteral("01.02.1980"));
        EXPECT_EQ(w.lstZiel->topLevelItem(4)->text(6), QStringLiteral("Altdorf"));
        EXPECT_TRUE(w.mnuZusammen->isEnabled());
        EXPECT_EQ(w.lstZiel->selectedItems().size(), 1);
    });
}

TEST_F(UserMergeTest, AManualMergeMovesResultsAndMembershipsOrWritesTheConflictLine)
{
    shooter(1, "Muster", "Hans", "1980-01-01 00:00:00", "111");
    shooter(2, "Muster", "Hans", "1980-05-05 00:00:00", "222");
    shooter(3, "Muster", "Hans", "1980-07-07 00:00:00", "333");
    shooter(4, "Muster", "Hans", "1980-09-09 00:00:00", "444");
    result(1, 1);
    result(2, 1); // same exercise as the kept one
    result(3, 2);
    member(3, 3);
    member(1, 1);
    member(4, 2); // a group of the exercise of the kept one's group
    withWindow([&](frmUserMerge& w) {
        // Shooter 1 is born first and is kept. 2 clashes with his result in exercise 1, and 4 is
        // in G2, which shares exercise 1 with his G1. Only 3 can be merged: his result and his
        // group G3 both belong to exercise 2.
        selectTags(w, {1, 2, 3, 4});
        w.mnuZusammen->trigger();
        EXPECT_EQ(w.txtProtokoll->toPlainText(),
                  QStringLiteral("Licence-No.: 222 Muster Hans des résultats différents ont. Ne pas réunir possible!\n"
                                 "Licence-No.: 444 Muster Hans des groupes différents ont. Ne pas réunir possible!"));
        // Every selected item leaves the list once something was merged.
        EXPECT_EQ(w.lstZiel->topLevelItemCount(), 0);
    });
    EXPECT_EQ(rows("SELECT UserID FROM schuetzen ORDER BY UserID"), (QStringList{"1", "2", "4"}));
    EXPECT_EQ(rows("SELECT userID, uebungID FROM punkte ORDER BY punktID"), (QStringList{"1|1", "2|1", "1|2"}));
    // The first row was 3|3 and keeps its place under the order by row id, so a membership is
    // handed over in place and not deleted and written anew.
    EXPECT_EQ(rows("SELECT userid, gruppenid FROM gruppendefinition ORDER BY gruppendefid"),
              (QStringList{"1|3", "1|1", "4|2"}));
}

TEST_F(UserMergeTest, ASingleSelectionChangesNothingAndAnOpenSheetRefuses)
{
    shooter(1, "Muster", "Hans", "1980-01-01 00:00:00", "111");
    shooter(2, "Muster", "Hans", "1980-05-05 00:00:00", "222");
    // The row stands for a sheet of shooter 2 open on station PC2, which is enough to refuse
    // merging him.
    gConnection->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (2, 1, 'PC2')"));
    withWindow([&](frmUserMerge& w) {
        selectTags(w, {2});
        w.mnuZusammen->trigger();
        EXPECT_EQ(w.lstZiel->topLevelItemCount(), 2);
        selectTags(w, {1, 2});
        w.mnuZusammen->trigger();
        EXPECT_EQ(w.txtProtokoll->toPlainText(),
                  QStringLiteral("Licence-No.: 222 Muster Hans Cette feuille de stand est déjà ouverte dans le réseau!"));
        // Nothing was merged, so both rows stay, unlike the partly successful merge above, which
        // clears the refused ones too.
        EXPECT_EQ(w.lstZiel->topLevelItemCount(), 2);
    });
    EXPECT_EQ(count(QStringLiteral("schuetzen")), 2);
}

TEST_F(UserMergeTest, TheAutomaticMergeHandlesEveryGroupAndKeepsTheRefusedOnes)
{
    shooter(1, "A", "X", "1980-01-01 00:00:00");
    shooter(2, "A", "X", "1980-02-02 00:00:00");
    shooter(3, "B", "Y", "1970-01-01 00:00:00");
    shooter(4, "B", "Y", "1970-02-02 00:00:00");
    shooter(5, "B", "Y", "1970-03-03 00:00:00");
    // In group B, shooter 3 is kept. 4 has a result in the same exercise and is refused, while 5
    // has one in exercise 2 and is merged.
    result(3, 1);
    result(4, 1);
    result(5, 2);
    withWindow([&](frmUserMerge& w) {
        // The menu on the right mouse button offers the two merge commands.
        ui.onPopup([&](QMenu& m) {
            QStringList shown;
            for (QAction* a : m.actions())
                if (a->isVisible())
                    shown << a->text();
            EXPECT_EQ(shown, (QStringList{"Tireurs &réunir manuelle", "Tireurs réunir automatique"}));
            w.mnuAutomatisch->trigger();
            return w.mnuAutomatisch;
        });
        w.lstZiel_MouseUp(QPoint());
        // The exit entry is not among the texts the popup showed, yet it has to be visible once
        // the popup is done.
        EXPECT_TRUE(w.mnuBeenden->isVisible());
        // The two spaces after the colon are right: the shooter has no licence, so its place in
        // the line is empty.
        EXPECT_EQ(w.txtProtokoll->toPlainText(),
                  QStringLiteral("Licence-No.:  B Y des résultats différents ont. Ne pas réunir possible!"));
        // Group A is gone after its merge, so the remaining group B moves up from number 2 to 1.
        EXPECT_EQ(listed(w), (QStringList{"3:1", "4:1"}));
    });
    EXPECT_EQ(rows("SELECT UserID FROM schuetzen ORDER BY UserID"), (QStringList{"1", "3", "4"}));
    EXPECT_EQ(rows("SELECT userID FROM punkte ORDER BY punktID"), (QStringList{"3", "4", "3"}));
}

TEST_F(UserMergeTest, TheSpecialToolOpensTheWindow)
{
    shooter(1, "A", "X", "1980-01-01 00:00:00");
    // Counts the runs of the handler. Without it, a tool that opened nothing would skip the checks
    // inside and still pass them.
    int opened = 0;
    onDialog<frmUserMerge>([&](frmUserMerge& w) {
        ++opened;
        // A single shooter has no duplicate, so there is nothing to merge and the command is
        // disabled.
        EXPECT_FALSE(w.mnuZusammen->isEnabled());
        w.reject();
    });
    window->toolBars->ButtonMenuClick(window->toolBars->specialTool(QStringLiteral("sNamen")));
    EXPECT_EQ(opened, 1);
}
