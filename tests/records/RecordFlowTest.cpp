#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "records/ProgrammeCommands.h"
#include "records/clsProgramm.h"
#include "records/clsWertung.h"

#include <QLineEdit>
#include <QPushButton>

// The record-class flow when the database does not cooperate: another station holds the write
// lock, changes other columns of the same row, or deletes the row meanwhile.
namespace {

const QString kBusy = QStringLiteral("La base de données est occupée par une autre station. Veuillez réessayer dans un instant.");
const QString kGone = QStringLiteral("Cet enregistrement n'existe plus: une autre station l'a supprimé.");

class RecordFlowTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        // The wait for another station's lock, short for the test.
        gConnection->setBusyTimeout(50);
        other = db::Connection::open(gDBPath);
        other->setBusyTimeout(50);
    }
    void TearDown() override
    {
        other.reset();
        RecordsTest::TearDown();
    }
    qint64 programmeId() const
    {
        return gConnection->scalar(QStringLiteral("SELECT min(progID) FROM programme")).toInt();
    }
    // Loads the programme tree and selects the programme's node.
    void selectProgramme()
    {
        LoadProgramme();
        select(window->treProgramm,
               mainwindow::findNode(window->treProgramm, mainwindow::nodeKey(mainwindow::keys::Prog, programmeId())));
    }
    std::shared_ptr<db::Connection> other;
};

} // namespace

TEST_F(RecordFlowTest, ABusyDatabaseLeavesTheEditAsItWasAndTheRetryUpdatesTheSameRow)
{
    LoadWertung();
    const qint64 rowsBefore = count(QStringLiteral("wertung"));
    const QString id = rows(QStringLiteral("SELECT wertungID FROM wertung")).value(0);
    onDialog<frmWertung>([&](frmWertung& f) {
        f.txtField[0]->setText(QStringLiteral("Cible B4 neuve"));
        other->executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
        // Twice while the lock is held: refused each time, and the dialog stays as it was.
        for (int attempt = 0; attempt < 2; ++attempt) {
            f.cmdAnwenden->click();
            EXPECT_FALSE(f.closed());
            EXPECT_NE(gclsWertung, nullptr);
            EXPECT_FALSE(gclsWertung->isNewRecord());
            EXPECT_EQ(f.txtField[0]->text(), QStringLiteral("Cible B4 neuve"));
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de valeur - [Cible B4]"));
        }
        other->executeScript(QStringLiteral("ROLLBACK"));
        f.cmdAnwenden->click();
        EXPECT_TRUE(f.closed());
    });
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    mnuWertungEdit_Click();
    // The database's own text follows on a second line.
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_TRUE(ui.messageTexts()[0].startsWith(kBusy + QStringLiteral("\r\n"))) << ui.messageTexts()[0].toStdString();
    EXPECT_EQ(ui.messageTexts()[1], ui.messageTexts()[0]);
    EXPECT_EQ(count(QStringLiteral("wertung")), rowsBefore);
    EXPECT_EQ(rows(QStringLiteral("SELECT wertungID, description FROM wertung")), QStringList{id + "|Cible B4 neuve"});
    EXPECT_EQ(window->lstwertung->topLevelItemCount(), 1);
    EXPECT_EQ(window->lstwertung->topLevelItem(0)->text(0), QStringLiteral("Cible B4 neuve"));
}

TEST_F(RecordFlowTest, ABusyDatabaseOnANewRecordInsertsOnceOnTheRetry)
{
    LoadWertung();
    const qint64 rowsBefore = count(QStringLiteral("wertung"));
    onDialog<frmWertung>([&](frmWertung& f) {
        for (int i = 0; i < 4; ++i)
            f.txtField[i]->setText(QStringList{"Cible A10", "A", "10", "9"}[i]);
        other->executeScript(QStringLiteral("BEGIN EXCLUSIVE"));
        f.cmdAnwenden->click();
        EXPECT_FALSE(f.closed());
        EXPECT_TRUE(gclsWertung->isNewRecord());
        other->executeScript(QStringLiteral("ROLLBACK"));
        f.cmdAnwenden->click();
        EXPECT_TRUE(f.closed());
    });
    ui.answer(ui::Answer::OK);
    mnuWertungAdd_Click();
    EXPECT_EQ(count(QStringLiteral("wertung")), rowsBefore + 1);
    EXPECT_EQ(count(QStringLiteral("wertung WHERE description = 'Cible A10'")), 1);
    EXPECT_EQ(window->lstwertung->topLevelItemCount(), 2);
}

// Two stations edit one programme. The later save keeps the other station's change to a field its
// person left as shown; a field both changed is not overwritten in silence: the person sees both
// values and keeps his, takes the other station's, or goes back to his dialog with nothing saved.
TEST_F(RecordFlowTest, TwoStationsEditingOneRowMergeTheirFieldsAndAskForACommonOne)
{
    const qint64 prog = programmeId();
    selectProgramme();
    const QStringList before = rows(QStringLiteral("SELECT description, probe FROM programme WHERE progID = %1").arg(prog));
    ASSERT_EQ(before.size(), 1);
    const struct {
        ui::Answer answer;
        bool closes;
        const char* stored;
    } cases[] = {
        {ui::Answer::Yes, true, "Programme A|7|2025-06-07 08:09:10"},
        {ui::Answer::No, true, "B|7|2024-01-02 03:04:05"},
        {ui::Answer::Cancel, false, "B|7|2024-01-02 03:04:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        other->execute(QStringLiteral("UPDATE programme SET Description = ?, probe = ? WHERE progID = ?"),
                       {before[0].section(u'|', 0, 0), before[0].section(u'|', 1), prog});
        ui.clear();
        ui.answer(c.answer);
        onDialog<frmProgramm>([&](frmProgramm& f) {
            // Station B saves first: the trial shots, and a description of its own.
            other->execute(QStringLiteral("UPDATE programme SET probe = 7, Description = 'B', Edit = '2024-01-02 03:04:05'"
                                          " WHERE progID = ?"),
                           {prog});
            // Station A changes only the description, then saves.
            f.txtDescription->setText(QStringLiteral("Programme A"));
            f.cmdUebernehmen->click();
            EXPECT_EQ(f.closed(), c.closes);
            if (!f.closed()) {
                // Back in the dialog as the person left it.
                EXPECT_EQ(f.txtDescription->text(), QStringLiteral("Programme A"));
                f.cmdVerwerfen->click();
            }
        });
        mnuProgEdit_Click();
        const std::vector<ui::UiCall> boxes = ui.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Cet enregistrement a été modifié sur un autre poste pendant que vous le"
                                                " traitiez.\r\n\r\nDescriptif du programme: « B » sur l'autre poste,"
                                                " « Programme A » ici\r\n\r\nOui: enregistrer vos valeurs.\r\nNon: garder"
                                                " celles de l'autre poste.\r\nAnnuler: revenir au dialogue sans rien"
                                                " enregistrer."));
        EXPECT_EQ(boxes[0].buttons, ui::Buttons::YesNoCancel);
        EXPECT_EQ(boxes[0].defaultButton, ui::Answer::Cancel);
        EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(rows(QStringLiteral("SELECT description, probe, Edit FROM programme WHERE progID = %1").arg(prog)),
                  QStringList{QString::fromUtf8(c.stored)});
    }

    // The other way round: A changes only the trial shots while B changes the description. Nothing
    // is asked.
    ui.clear();
    onDialog<frmProgramm>([&](frmProgramm& f) {
        other->execute(QStringLiteral("UPDATE programme SET Description = 'Programme B' WHERE progID = ?"), {prog});
        f.txtProbe->setText(QStringLiteral("3"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuProgEdit_Click();
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT description, probe FROM programme WHERE progID = %1").arg(prog)),
              QStringList{"Programme B|3"});
}

// The other station saves again while the person reads the question: his save takes that change
// too, and writes his own value over the field he chose to keep.
TEST_F(RecordFlowTest, AChangeMadeWhileThePersonChoosesIsTakenIntoTheSaveToo)
{
    const qint64 prog = programmeId();
    selectProgramme();
    ui.answer(ui::Answer::Yes);
    ui.whileNextMessage([&] { other->execute(QStringLiteral("UPDATE programme SET probe = 9 WHERE progID = ?"), {prog}); });
    onDialog<frmProgramm>([&](frmProgramm& f) {
        other->execute(QStringLiteral("UPDATE programme SET Description = 'B' WHERE progID = ?"), {prog});
        f.txtDescription->setText(QStringLiteral("Programme A"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuProgEdit_Click();
    EXPECT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT description, probe FROM programme WHERE progID = %1").arg(prog)),
              QStringList{"Programme A|9"});
}

TEST_F(RecordFlowTest, AChangeToARowAnotherStationDeletedIsToldInFrenchAndTheListDropsIt)
{
    LoadWertung();
    other->execute(QStringLiteral("INSERT INTO wertung (Description, Scheibe, Wertung, figur) VALUES ('Cible C', 'C', 5, 0)"));
    LoadWertung();
    ASSERT_EQ(window->lstwertung->topLevelItemCount(), 2);
    const qint64 id = other->scalar(QStringLiteral("SELECT max(wertungID) FROM wertung")).toInt();
    select(window->lstwertung, mainwindow::findItemByTag(window->lstwertung, id));
    const qint64 rowsBefore = count(QStringLiteral("wertung"));
    onDialog<frmWertung>([&](frmWertung& f) {
        other->execute(QStringLiteral("DELETE FROM wertung WHERE wertungID = ?"), {id});
        f.txtField[0]->setText(QStringLiteral("Cible C neuve"));
        f.cmdAnwenden->click();
        // Nothing is left to save: the dialog goes.
        EXPECT_TRUE(f.closed());
    });
    ui.answer(ui::Answer::OK);
    mnuWertungEdit_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{kGone});
    EXPECT_EQ(count(QStringLiteral("wertung")), rowsBefore - 1);
    EXPECT_EQ(count(QStringLiteral("wertung WHERE description IN ('Cible C', 'Cible C neuve')")), 0);
    EXPECT_EQ(window->lstwertung->topLevelItemCount(), 1);
    EXPECT_EQ(mainwindow::findItemByTag(window->lstwertung, id), nullptr);
}

TEST_F(RecordFlowTest, EditingANodeWhoseRowIsGoneOpensNoDialogAndDropsTheNode)
{
    const qint64 prog = programmeId();
    selectProgramme();
    other->execute(QStringLiteral("DELETE FROM programme WHERE progID = ?"), {prog});
    const qint64 rowsBefore = count(QStringLiteral("programme"));
    ui.answer(ui::Answer::OK);
    mnuProgEdit_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{kGone});
    EXPECT_EQ(count(QStringLiteral("programme")), rowsBefore);
    EXPECT_EQ(mainwindow::findNode(window->treProgramm, mainwindow::nodeKey(mainwindow::keys::Prog, prog)), nullptr);
    EXPECT_EQ(gclsProgramm, nullptr);
}
