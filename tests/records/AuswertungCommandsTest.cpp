#include "AuswertungFixture.h"

#include "mainwindow/StatusBar.h"
#include "mainwindow/TreeHandling.h"
#include "mainwindow/CommandState.h"
#include "records/RecordsCommands.h"
#include "records/clsAuswertung.h"
#include "records/clsSubAuswertung.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace {

class AuswertungCommandsTest : public AuswertungTest {
protected:
    void SetUp() override
    {
        AuswertungTest::SetUp();
        registerRecordsCommands(*window);
        MenuStateAuswertung();
    }
    bool enabled(const char* name) const { return window->action(QString::fromLatin1(name))->isEnabled(); }
    QString statusText() const { return window->stamirel->panel(QStringLiteral("ausw"))->text(); }
    qint64 rowsOf(const QString& table, qint64 auswID) const
    {
        return gConnection->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE auswID = ?").arg(table), {auswID}).toInt();
    }
};

} // namespace

// A profile a competition evaluates stays; No keeps it; Yes removes it with its exercises, rules
// and node; once the tree is empty only "Add" is left.
TEST_F(AuswertungCommandsTest, DeletingProfiles)
{
    gConnection->execute(QStringLiteral("INSERT INTO subwettkampf (auswID) VALUES (1)"));
    selectNode(mainwindow::keys::Ausw, 1);
    ui.answer(ui::Answer::OK);
    mnuAuswertungDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QString::fromUtf8("Impossible de supprimer. Relié au tableau d'évaluation de concours!")});
    EXPECT_EQ(rowsOf(QStringLiteral("auswertung"), 1), 1);
    EXPECT_NE(node(mainwindow::keys::Ausw, 1), nullptr);

    gConnection->execute(QStringLiteral("DELETE FROM subwettkampf"));
    ui.clear();
    ui.answer(ui::Answer::No);
    mnuAuswertungDel_Click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QString::fromUtf8("Supprimer profil d'évaluation y. c. évaluations Sub?"));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Question);
    EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ui.messages()[0].defaultButton, ui::Answer::Yes);
    EXPECT_EQ(rowsOf(QStringLiteral("auswertung"), 1), 1);

    ui.answer(ui::Answer::Yes);
    mnuAuswertungDel_Click();
    for (const char* table : {"auswertung", "subauswertung", "rangprofil"})
        EXPECT_EQ(rowsOf(QString::fromLatin1(table), 1), 0) << table;
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(statusText(), QString::fromUtf8("(Pas de profil d'évaluation)"));
    EXPECT_TRUE(enabled("mnuAuswertungAdd"));
    for (const char* name : {"mnuAuswertungEdit", "mnuAuswertungDel", "mnuAuswertungAddAus", "mnuAuswertungRang"})
        EXPECT_FALSE(enabled(name)) << name;
    // A reload meets no orphaned exercise.
    EXPECT_NO_THROW(reload());
    EXPECT_EQ(tree()->topLevelItemCount(), 0);

    // With an empty tree, a new exercise only shows the page.
    mnuAuswertungAddAus_Click();
    EXPECT_EQ(gclsSubAuswertung, nullptr);
}

// An exercise node goes at once, without a question, also when a competition uses its profile.
TEST_F(AuswertungCommandsTest, AnExerciseNodeGoesWithoutAQuestion)
{
    gConnection->execute(QStringLiteral("INSERT INTO subwettkampf (auswID) VALUES (1)"));
    selectNode(mainwindow::keys::Suba, 1);
    mnuAuswertungDel_Click();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(rowsOf(QStringLiteral("subauswertung"), 1), 0);
    EXPECT_EQ(node(mainwindow::keys::Suba, 1), nullptr);
    EXPECT_NE(node(mainwindow::keys::Ausw, 1), nullptr);
}

// Edit and the double click on an exercise node open the exercise; on a profile the profile.
TEST_F(AuswertungCommandsTest, EditOpensTheDialogOfTheSelectedNode)
{
    selectNode(mainwindow::keys::Suba, 1);
    onDialog<frmSubAuswertung>([](frmSubAuswertung& f) {
        EXPECT_EQ(f.cboUebung->currentData().toLongLong(), 1);
        f.cmdVerwerfen->click();
    });
    mnuAuswertungEdit_Click();
    onDialog<frmSubAuswertung>([](frmSubAuswertung& f) { f.cmdVerwerfen->click(); });
    TreeDblClick(*window, QStringLiteral("treAuswertung"));
    selectNode(mainwindow::keys::Ausw, 1);
    onDialog<frmAuswertung>([](frmAuswertung& f) { f.cmdVerwerfen->click(); });
    mnuAuswertungEdit_Click();
    // The tool-bar buttons run the same commands once they are connected.
    for (const char* item : {"mnuAuswertungEdit", "mnuAuswertungAdd", "mnuAuswertungAddAus", "mnuAuswertungDel",
                             "mnuAuswertungRang"})
        EXPECT_TRUE(enabled(item)) << item;
    EXPECT_EQ(gclsAuswertung, nullptr);
    EXPECT_EQ(gclsSubAuswertung, nullptr);
}
