// The search list of multiple entry's name lookup.
#include "EntryFixture.h"

#include "entry/frmFindUser.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/MainState.h"
#include "records/ShooterState.h"
#include "records/clsGewehr.h"
#include "records/clsUser.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace entry {

namespace {

// Opens the list of found shooters the way a user does, by entering a name in the multiple entry
// window, and acts in it while it is modal. SetUp adds two shooters who share the surname of one
// already there, so a lookup of "Muster" has three hits. lookup() hands a test's steps to the
// modal hook and then triggers the search; the steps run inside that call, and the test goes on
// once the list has closed. Results are checked in the list, in gUserID, in the window's label and
// in the database.
class SearchList : public EntryTest {
protected:
    // Eva has each column filled and Zoe has NULLs, so the tests see both full and empty cells.
    // Zoe's membership row exists for the delete test.
    void SetUp() override
    {
        EntryTest::SetUp();
        gConnection->executeScript(QStringLiteral(
            "UPDATE uebungen SET mfach = -1 WHERE uebungID = 10;"
            "INSERT INTO sektion (sektionID, description) VALUES (2, 'Brugg');"
            "INSERT INTO schuetzen (UserID, namen, vorname, Ort, geb, lizenz, lizenzNo, sektionID, alterskatid) VALUES"
            " (8, 'Muster', 'Eva', 'Aarau', '1961-03-05 00:00:00', -1, '777', 2, 2),"
            " (9, 'Muster', 'Zoe', NULL, NULL, 0, NULL, 1, 2);"
            "INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (90, 1, 9);"));
        // The main window's list gets Zoe by hand, tagged with her UserID 9. Without this entry
        // the delete test's search for tag 9 would find nothing from the start and prove nothing.
        addItem(window->lstSchuetzen, QStringLiteral("Muster Zoe"), 9);
        w = std::make_unique<frmMStandblatt>(*window);
    }
    void TearDown() override
    {
        // The entry window was built on *window, so it goes before the base class tears down.
        w.reset();
        EntryTest::TearDown();
    }
    // Runs the name lookup for "Muster" and lets `drive` act in the search list.
    void lookup(std::function<void(frmFindUser&)> drive)
    {
        // The hook has to be in place before txtName_Enter() opens the list, because that call
        // returns only after the modal has ended.
        ui.onModal([drive](QDialog& d) {
            auto* list = dynamic_cast<frmFindUser*>(&d);
            // EXPECT with an if, not ASSERT: a fatal assertion returns without a value, which a
            // lambda returning int does not allow.
            EXPECT_NE(list, nullptr) << d.metaObject()->className();
            if (list)
                drive(*list);
            return int(d.result());
        });
        // The text is set on each lookup, since a cancelled one leaves the field empty.
        w->txtName->setText(QStringLiteral("Muster"));
        w->txtName_Enter();
    }
    std::unique_ptr<frmMStandblatt> w;
};

} // namespace

TEST_F(SearchList, ShowsTheHitsAndTakesTheChosenShooter)
{
    // Starting from shooter 1 makes the later 8 proof that the choice in the list changed the
    // current shooter.
    ASSERT_EQ(gUserID, 1);
    lookup([](frmFindUser& list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Tireurs trouvés"));
        // Fatal, because topLevelItem() gives null for a missing row and the lines below
        // dereference it.
        ASSERT_EQ(list.lstSchuetzen->topLevelItemCount(), 3);
        const QTreeWidgetItem* eva = list.lstSchuetzen->topLevelItem(0);
        EXPECT_EQ(eva->text(0), QStringLiteral("Muster Eva"));
        EXPECT_EQ(eva->text(1), QStringLiteral("Aarau"));
        EXPECT_EQ(eva->text(2), QStringLiteral("05.03.1961"));
        // The stored lizenz of -1 reads "Ja"; Zoe's 0 reads "Nein" in the edit test.
        EXPECT_EQ(eva->text(3), QStringLiteral("Ja"));
        EXPECT_EQ(eva->text(4), QStringLiteral("777"));
        EXPECT_EQ(eva->text(5), QStringLiteral("Brugg"));
        EXPECT_EQ(list.lstSchuetzen->topLevelItem(1)->text(0), QStringLiteral("Muster Hans"));
        list.close();
        EXPECT_FALSE(list.isClosed()) << "only its buttons close it";
        // The hits are in name order, Eva, Hans, Zoe, so row 0 is Eva with UserID 8.
        list.lstSchuetzen->setCurrentItem(list.lstSchuetzen->topLevelItem(0));
        list.cmdWeiter_Click();
    });
    EXPECT_EQ(gUserID, 8);
    // Five shooters are the two from SetUp and three that were there before.
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 2 de 5"));

    lookup([](frmFindUser& list) { list.cmdCancel_Click(); });
    EXPECT_EQ(gUserID, 8) << "cancel shows the current shooter again";
    EXPECT_TRUE(w->txtName->text().isEmpty());
}

TEST_F(SearchList, DeleteRefusesTheCurrentShooterAndOneWithResultsAndTakesMembershipsAlong)
{
    // One result is enough to make Eva undeletable; Zoe has none.
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, pos, punkte) VALUES (8, 20, 21, 2, 9)"));
    ASSERT_EQ(mainwindow::itemCount(window->treGruppen), 0) << "a tree without groups";
    // The answers are queued in the order of the questions: OK for each of the two refusals, then
    // Yes to the deletion of Zoe.
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::Yes);
    lookup([this](frmFindUser& list) {
        // The row numbers hold through all three attempts: the refusals remove nothing, and Zoe is
        // the last row.
        list.lstSchuetzen->setCurrentItem(list.lstSchuetzen->topLevelItem(1)); // Hans, shown
        list.cmdDelete_Click();
        list.lstSchuetzen->setCurrentItem(list.lstSchuetzen->topLevelItem(0)); // Eva, with results
        list.cmdDelete_Click();
        // Checked before Zoe's turn, so the count covers the two refusals: together they beep
        // once.
        EXPECT_EQ(ui.beeps(), 1);
        list.lstSchuetzen->setCurrentItem(list.lstSchuetzen->topLevelItem(2)); // Zoe
        list.cmdDelete_Click();
        EXPECT_EQ(list.lstSchuetzen->topLevelItemCount(), 2);
        // The entry window behind the list already counts one shooter less while the list is still
        // open.
        EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 1 von 4"));
        list.cmdCancel_Click();
    });
    EXPECT_EQ(ui.messageTexts(), (QStringList{"Aktueller Schütze kann nicht gelöscht werden!",
                                              "Suppression impossible.\r\nRésultats de tirs disponibles!",
                                              "Vraiment supprimer ces tireurs?"}));
    EXPECT_TRUE(rows(QStringLiteral("SELECT UserID FROM schuetzen WHERE UserID = 9")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM gruppendefinition WHERE userid = 9")).isEmpty())
        << "memberships go with the shooter";
    EXPECT_EQ(mainwindow::findItemByTag(window->lstSchuetzen, 9), nullptr);
    // Five minus Zoe: the two refused shooters are still stored.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM schuetzen")), QStringList{"4"});
}

TEST_F(SearchList, EditRewritesTheRowOnlyWhenTheEditorSaves)
{
    // A global that outlives the test, hence the return to 0 at its end.
    gSchiessjahr = 2024;
    // Fetches the item anew on each call, so the comparison also holds if an edit replaces the
    // item instead of changing its texts.
    auto zoeRow = [](frmFindUser& list) {
        QStringList texts;
        for (int c = 0; c < 6; ++c)
            texts << list.lstSchuetzen->topLevelItem(2)->text(c);
        return texts;
    };
    lookup([&](frmFindUser& list) {
        list.lstSchuetzen->setCurrentItem(list.lstSchuetzen->topLevelItem(2)); // Zoe
        const QStringList before = zoeRow(list);
        // NULL home, birth date and licence number show as empty texts, not as placeholders.
        EXPECT_EQ(before, (QStringList{"Muster Zoe", "", "", "Nein", "", "Aarau"}));

        // Left without saving: the row stays.
        ui.onModal([](QDialog& d) {
            auto* f = dynamic_cast<frmUser*>(&d);
            EXPECT_NE(f, nullptr) << d.metaObject()->className();
            if (f) {
                // Field 4 is the home, shown in column 1. The text typed here must not turn up in
                // the row after the editor is left.
                f->txtField[4]->setText(QStringLiteral("Nulle part"));
                f->cmdVerwerfen->click();
            }
            return 0;
        });
        // The editor opens as a second modal on top of the list, so its hook is set right before
        // the click.
        list.cmdEditSchuetze->click();
        EXPECT_EQ(zoeRow(list), before);

        // Saved with what the editor needs (birth date, weapon) and a new home and section.
        ui.onModal([](QDialog& d) {
            auto* f = dynamic_cast<frmUser*>(&d);
            EXPECT_NE(f, nullptr) << d.metaObject()->className();
            if (!f)
                return 0;
            EXPECT_TRUE(gEditAusSuche) << "the editor knows it was opened from the search list";
            // Typed as day.month.year; the database check at the end finds 1990-02-01, so day and
            // month are not swapped.
            f->txtField[2]->setText(QStringLiteral("01.02.1990"));
            f->txtField[4]->setText(QStringLiteral("Lenzburg"));
            chooseById(f->cboSektion, 2);
            chooseById(f->cboGewehr, 1);
            f->cmdUebernehmen->click();
            // The closed editor shows that the save was accepted.
            EXPECT_TRUE(f->closed());
            return int(d.result());
        });
        // The first edit came through the button, this one through the menu, so both ways into the
        // editor are covered.
        list.mnuEditUser_Click();
        EXPECT_FALSE(gEditAusSuche);
        // The editor gives her a produced licence number; the row shows what was stored.
        const QString licence = gConnection->scalar(QStringLiteral("SELECT lizenzNo FROM schuetzen WHERE UserID = 9")).toString();
        EXPECT_FALSE(licence.isEmpty());
        EXPECT_EQ(zoeRow(list), (QStringList{"Muster Zoe", "Lenzburg", "01.02.1990", "Nein", licence, "Brugg"}));
        EXPECT_EQ(list.lstSchuetzen->topLevelItemCount(), 3);
        // The rewritten row must keep its tag: it is what ties the row to UserID 9.
        EXPECT_EQ(mainwindow::itemTag(list.lstSchuetzen->topLevelItem(2)), 9);
        list.cmdCancel_Click();
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT Ort, geb, sektionID, gewehrID FROM schuetzen WHERE UserID = 9")),
              QStringList{"Lenzburg|1990-02-01 00:00:00|2|1"});
    // Editing shooter 9 must not make her the current one.
    EXPECT_EQ(gUserID, 1) << "cancel shows the current shooter again";
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QStringLiteral(" / ")).toStdString();
    gSchiessjahr = 0;
}

} // namespace entry
