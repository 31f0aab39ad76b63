/*
 * Exercises two tool windows that change the type of shooters: frmHelfer sets a course for the
 * selected shooter, and frmUserZuruck resets shooters by type or by age category. The tests open
 * them with their show functions or from the tool bar, fetch the open window through openHelfer
 * and openUserZuruck, click its buttons and read the types back from the table. The placement of a
 * tool is checked as pure arithmetic without a window.
 */
#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "mainwindow/ToolBars.h"
#include "records/frmHelfer.h"
#include "services/ShooterTypes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

class ShooterToolsTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        // Three shooters: Typ A in category 1, Cours 0 in category 2, Typ B in category 2.
        gConnection->execute(QStringLiteral("UPDATE sektion SET ligaID = (SELECT min(ligaID) FROM liga)"));
        // Shooters 2 and 3 share category 2 but differ in type, so a reset by type and one by
        // category reach different shooters.
        gConnection->execute(QStringLiteral(
            "INSERT INTO schuetzen (UserID, namen, vorname, geb, typ, alterskatid, sektionID, gewehrID) VALUES "
            "(1, 'Un', 'A', '1990-01-01 00:00:00', 'Typ A', 1, (SELECT min(sektionID) FROM sektion), (SELECT min(gewehrID) FROM gewehr)), "
            "(2, 'Deux', 'B', '1990-01-01 00:00:00', 'Cours 0', 2, (SELECT min(sektionID) FROM sektion), (SELECT min(gewehrID) FROM gewehr)), "
            "(3, 'Trois', 'C', '1990-01-01 00:00:00', 'Typ B', 2, (SELECT min(sektionID) FROM sektion), (SELECT min(gewehrID) FROM gewehr))"));
        LadenListen();
    }
    void TearDown() override
    {
        // The tests leave the tools open, so they are deleted before the fixture is taken down.
        // With no tool open the function gives null, and deleting null does nothing.
        delete openHelfer();
        delete openUserZuruck();
        RecordsTest::TearDown();
    }
    // Sorted by user id, so the position in the result tells the shooter.
    QStringList types() const { return rows(QStringLiteral("SELECT typ FROM schuetzen ORDER BY UserID")); }
};

} // namespace

TEST_F(ShooterToolsTest, TheCourseToolTicksOneBoxAndSetsTheSelectedShooter)
{
    showHelfer();
    frmHelfer* tool = openHelfer();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(tool->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(tool->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(tool->isModal());
    EXPECT_TRUE(tool->chkKurs[0]->isChecked());
    // Ticking 1 must clear 0, and ticking 3 must clear 1, so that one course remains.
    tool->chkKurs[1]->setChecked(true);
    tool->chkKurs[3]->setChecked(true);
    QStringList ticked;
    for (QCheckBox* c : tool->chkKurs)
        if (c->isChecked())
            ticked << c->text();
    EXPECT_EQ(ticked, QStringList{"Cours 3"});

    QTreeWidgetItem* third = mainwindow::findItemByTag(window->lstSchuetzen, 3);
    ASSERT_NE(third, nullptr);
    select(window->lstSchuetzen, third);
    tool->chkKurs[2]->setChecked(true);
    tool->cmdSet->click();
    // Only the selected shooter 3 changes, from Typ B to Cours 2.
    EXPECT_EQ(types(), (QStringList{"Typ A", "Cours 0", "Cours 2"}));
    // None ticked: nothing happens.
    tool->chkKurs[2]->setChecked(false);
    select(window->lstSchuetzen, mainwindow::findItemByTag(window->lstSchuetzen, 1));
    tool->cmdSet->click();
    EXPECT_EQ(types(), (QStringList{"Typ A", "Cours 0", "Cours 2"}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(ShooterToolsTest, TheResetBarResetsByTypeAndByAgeCategoryAfterItsQuestion)
{
    showUserZuruck();
    frmUserZuruck* bar = openUserZuruck();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->cboOptionX->currentText(), QStringLiteral("Cours 0"));
    EXPECT_EQ(bar->cboOptionX->count(), 12);
    ASSERT_GT(bar->cboAlterX->count(), 0);

    // No keeps everything.
    ui.answer(ui::Answer::No);
    bar->cmdSet->click();
    EXPECT_EQ(types(), (QStringList{"Typ A", "Cours 0", "Typ B"}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, shootertypes::kResetQuestion);
    // With No as the default button, a hurried Enter resets nobody.
    EXPECT_EQ(ui.messages()[0].defaultButton, ui::Answer::No);

    ui.answer(ui::Answer::Yes);
    bar->cmdSet->click();
    // Only shooter 2 had the chosen type Cours 0, and the reset turns it into Typ A.
    EXPECT_EQ(types(), (QStringList{"Typ A", "Typ A", "Typ B"}));

    // Category 2 to "Cours 0", whatever the type.
    bar->cboAlterX->setCurrentIndex(bar->cboAlterX->findData(QVariant(qlonglong(2))));
    ui.answer(ui::Answer::Yes);
    bar->cmdSetK->click();
    EXPECT_EQ(types(), (QStringList{"Typ A", "Cours 0", "Cours 0"}));

    // Coming back to the bar: "Cours 0" again.
    bar->cboOptionX->setCurrentIndex(2);
    // Called directly, so the test does not depend on real window activation.
    bar->Form_Activate();
    EXPECT_EQ(bar->cboOptionX->currentText(), QStringLiteral("Cours 0"));

    // Nothing chosen is told.
    bar->cboOptionX->setCurrentIndex(-1);
    bar->cboAlterX->clear();
    ui.clear();
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    bar->cmdSet->click();
    bar->cmdSetK->click();
    EXPECT_EQ(ui.messageTexts(), (QStringList{shootertypes::kChooseType, shootertypes::kChooseCategory}));
}

TEST_F(ShooterToolsTest, PlacementAsATable)
{
    struct Case {
        QRectF frame;
        double listTop;
        QSizeF tool;
        shootertypes::ToolPlace place;
    };
    // The last argument of the call, 15, is the number of twips per pixel. First case: x = (15000
    // - 1125 - 105) / 15 = 918, and y = (300 + 860) / 15 = 77.33, which becomes 77. The second
    // adds the frame's own origin: x = (1500 + 12000 - 8235 - 105) / 15 = 344. The third gives x =
    // 1237.5 / 15 = 82.5, which becomes 82.
    const Case cases[] = {
        // Right edge of the frame less the tool and 105 twips; 860 twips below the list's top.
        {{0, 0, 15000, 9000}, 300, {1125, 1995}, {918, 77, 75, 133}},
        {{1500, 600, 12000, 9000}, 0, {8235, 420}, {344, 97, 549, 28}},
        // Half a pixel rounds to even.
        {{0, 0, 1342.5, 1000}, 0, {0, 0}, {82, 57, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shootertypes::toolPlacement(c.frame, c.listTop, c.tool, 15), c.place) << c.frame.width();
}

TEST_F(ShooterToolsTest, TheSpecialToolsOpenTheToolsOnlyWithADatabase)
{
    ASSERT_NE(window->toolBars, nullptr);
    window->toolBars->ButtonMenuClick(window->toolBars->specialTool(QStringLiteral("sTypInter")));
    window->toolBars->ButtonMenuClick(window->toolBars->specialTool(QStringLiteral("sTypEdit")));
    EXPECT_NE(openHelfer(), nullptr);
    EXPECT_NE(openUserZuruck(), nullptr);
    // The open tool is deleted first, so that null after the next click shows that none was
    // opened.
    delete openHelfer();
    // An empty path means that no database is open.
    gDBPath.clear();
    ui.answer(ui::Answer::OK);
    window->toolBars->ButtonMenuClick(window->toolBars->specialTool(QStringLiteral("sTypInter")));
    EXPECT_EQ(openHelfer(), nullptr);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Pas de base de données ouvert!"});
}
