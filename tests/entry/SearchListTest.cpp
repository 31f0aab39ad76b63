// The search list of multiple entry's name lookup.
#include "EntryFixture.h"

#include "entry/frmFindUser.h"
#include "entry/frmMStandblatt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace entry;

namespace {

class SearchList : public EntryTest {
protected:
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
        addItem(window->lstSchuetzen, QStringLiteral("Muster Zoe"), 9);
        w = std::make_unique<frmMStandblatt>(*window);
    }
    void TearDown() override
    {
        w.reset();
        EntryTest::TearDown();
    }
    // Runs the name lookup for "Muster" and lets `drive` act in the search list.
    void lookup(std::function<void(frmFindUser&)> drive)
    {
        ui.onModal([drive](QDialog& d) {
            auto* list = dynamic_cast<frmFindUser*>(&d);
            EXPECT_NE(list, nullptr) << d.metaObject()->className();
            if (list)
                drive(*list);
            return int(d.result());
        });
        w->txtName->setText(QStringLiteral("Muster"));
        w->txtName_Enter();
    }
    std::unique_ptr<frmMStandblatt> w;
};

} // namespace

TEST_F(SearchList, ShowsTheHitsAndTakesTheChosenShooter)
{
    ASSERT_EQ(gUserID, 1);
    lookup([](frmFindUser& list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Tireurs trouvés"));
        ASSERT_EQ(list.lstSchuetzen->topLevelItemCount(), 3);
        const QTreeWidgetItem* eva = list.lstSchuetzen->topLevelItem(0);
        EXPECT_EQ(eva->text(0), QStringLiteral("Muster Eva"));
        EXPECT_EQ(eva->text(1), QStringLiteral("Aarau"));
        EXPECT_EQ(eva->text(2), QStringLiteral("05.03.1961"));
        EXPECT_EQ(eva->text(3), QStringLiteral("Ja"));
        EXPECT_EQ(eva->text(4), QStringLiteral("777"));
        EXPECT_EQ(eva->text(5), QStringLiteral("Brugg"));
        EXPECT_EQ(list.lstSchuetzen->topLevelItem(1)->text(0), QStringLiteral("Muster Hans"));
        list.close();
        EXPECT_FALSE(list.isClosed()) << "only its buttons close it";
        list.lstSchuetzen->setCurrentItem(list.lstSchuetzen->topLevelItem(0));
        list.cmdWeiter_Click();
    });
    EXPECT_EQ(gUserID, 8);
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 2 de 5"));

    lookup([](frmFindUser& list) { list.cmdCancel_Click(); });
    EXPECT_EQ(gUserID, 8) << "cancel shows the current shooter again";
    EXPECT_TRUE(w->txtName->text().isEmpty());
}

TEST_F(SearchList, DeleteRefusesTheCurrentShooterAndOneWithResultsAndTakesMembershipsAlong)
{
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, pos, punkte) VALUES (8, 20, 21, 2, 9)"));
    ASSERT_EQ(mainwindow::itemCount(window->treGruppen), 0) << "a tree without groups";
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::Yes);
    lookup([this](frmFindUser& list) {
        list.lstSchuetzen->setCurrentItem(list.lstSchuetzen->topLevelItem(1)); // Hans, shown
        list.cmdDelete_Click();
        list.lstSchuetzen->setCurrentItem(list.lstSchuetzen->topLevelItem(0)); // Eva, with results
        list.cmdDelete_Click();
        EXPECT_EQ(ui.beeps(), 1);
        list.lstSchuetzen->setCurrentItem(list.lstSchuetzen->topLevelItem(2)); // Zoe
        list.cmdDelete_Click();
        EXPECT_EQ(list.lstSchuetzen->topLevelItemCount(), 2);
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
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM schuetzen")), QStringList{"4"});
}
