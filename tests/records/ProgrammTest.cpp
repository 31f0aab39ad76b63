/*
 * Tests adding, editing and deleting programmes and their passages through the menu commands, with
 * the dialog filled in by handlers. The commands act on the node selected in treProgramm, so the
 * fixture selects programme 1, and a programme just added becomes the selection for the next
 * command. Handlers and message box answers have to be in place before a command is called,
 * because both are used while it runs. The outcome is checked in the tables, in the tree and
 * section lists, and in the recorded messages and beeps.
 */
#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "records/ProgrammeCommands.h"
#include "records/clsProgramm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The question for a whole programme; a passage is asked about with a different text. The refusal
// in kInUse is the same for both.
const QString kAskDelete = QStringLiteral("Supprimer vraiment le profil de programme y. c. les programmes Sub?");
const QString kInUse = QStringLiteral("Suppression impossible!\r\nDes programmes de tir sont en liaison avec ce profil!");

class ProgrammTest : public RecordsTest {
protected:
    // Loads from parent to child: the categories hang under their programme and the crown limits
    // under their category. The lookup of Prog1 needs the filled tree, and a failed lookup ends
    // SetUp before any test body runs.
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        // The template's programme with its passages and categories, selected in its tree.
        LoadProgramme();
        LoadSubProgramme();
        LoadDurch(0);
        LoadKranz(0);
        prog1 = mainwindow::findNode(window->treProgramm, QStringLiteral("Prog1"));
        ASSERT_NE(prog1, nullptr);
        select(window->treProgramm, prog1);
    }

    // Adds a programme through the dialog; returns its id.
    qint64 addProgramme(const QString& name, bool shooterTypes)
    {
        onDialog<frmProgramm>([&](frmProgramm& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de document - [Défaut]"));
            // The shooter type box is open for a new programme and locked when editing, since it
            // decides which category and crown rows are seeded at creation.
            EXPECT_TRUE(f.chkSTyp->isEnabled());
            f.txtDescription->setText(name);
            f.txtpro->setText(QStringLiteral("50"));
            f.chkSTyp->setChecked(shooterTypes);
            f.cmdUebernehmen->click();
            EXPECT_TRUE(f.closed());
        });
        mnuProgAdd_Click();
        // Takes the highest progID as the new one. If the dialog had not saved, this would be the
        // id of an older programme, which is why the handler expects the dialog to be closed.
        return gConnection->scalar(QStringLiteral("SELECT max(progID) FROM programme")).toInt();
    }

    QTreeWidgetItem* prog1 = nullptr;
};

} // namespace

// The rows a new programme is created with, for each choice of its categories.
TEST_F(ProgrammTest, ANewProgrammeSeedsItsCategoryCrownAndSectionRows)
{
    struct Case {
        bool shooterTypes;
        QStringList categories;
    };
    // The box switches between two separate sets of categories, 1 to 6 without shooter types and 7
    // to 11 with them. It is also stored in auszeich, as 0 or -1.
    const Case cases[] = {
        {false, {"1", "2", "3", "4", "5", "6"}},
        {true, {"7", "8", "9", "10", "11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shooterTypes);
        const qint64 id = addProgramme(QStringLiteral("Programme %1").arg(c.shooterTypes), c.shooterTypes);
        const QString p = QString::number(id);
        EXPECT_EQ(rows("SELECT description, nopflicht, skID, probe, auszeich, Edit FROM programme WHERE progID = " + p),
                  QStringList{QStringLiteral("Programme %1|50|NULL|0|%2|").arg(c.shooterTypes).arg(c.shooterTypes ? -1 : 0)
                              + kStamp});
        EXPECT_EQ(rows("SELECT kategorieID FROM durch WHERE progID = " + p + " ORDER BY durchID"), c.categories);
        EXPECT_EQ(rows("SELECT DISTINCT zwingend, Edit FROM durch WHERE progID = " + p), QStringList{"0|" + kStamp});
        // The first four sections start with the number 1 and the fifth with 1000. Ordering by
        // minID checks the order of insertion as well as the values.
        EXPECT_EQ(rows("SELECT ligaID, anzahl, Edit FROM minpflicht WHERE progID = " + p + " ORDER BY minID"),
                  (QStringList{"1|1|" + kStamp, "2|1|" + kStamp, "3|1|" + kStamp, "4|1|" + kStamp, "5|1000|" + kStamp}));
        EXPECT_EQ(rows("SELECT ligaID, pflichtid, Edit FROM linkPflicht WHERE progID = " + p + " ORDER BY linkID"),
                  (QStringList{"1|3|" + kStamp, "2|3|" + kStamp, "3|3|" + kStamp, "4|3|" + kStamp, "5|3|" + kStamp}));
        // Builds the expected crown rows, one for each pair of category and age level with the
        // limits at 0: 6 x 5 = 30 rows without shooter types, 5 x 5 = 25 with them. The category
        // is the outer loop, matching the order by kranzID.
        QStringList crowns;
        for (const QString& k : c.categories)
            for (int a = 1; a <= 5; ++a)
                crowns << QStringLiteral("%1|%2|0|0|0|").arg(k).arg(a) + kStamp;
        EXPECT_EQ(rows("SELECT kategorieID, alterID, kranz, karte, akarte, Edit FROM kranz WHERE progID = " + p
                       + " ORDER BY kranzID"),
                  crowns);
        // The new node, selected, and the programme shown on page 4.
        QTreeWidgetItem* node = mainwindow::selectedItem(window->treProgramm);
        // Stops here if nothing is selected, because the checks below read the node directly.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(mainwindow::itemKey(node), "Prog" + p);
        EXPECT_EQ(mainwindow::itemTag(node), id);
        EXPECT_EQ(node->parent(), nullptr);
        EXPECT_EQ(gAktProgID, id);
        // Its categories with their crown limits under it, its section lists on the page.
        ASSERT_EQ(node->childCount(), c.categories.size());
        for (int i = 0; i < node->childCount(); ++i) {
            EXPECT_EQ(mainwindow::nodeKind(node->child(i)), QStringLiteral("Kate"));
            EXPECT_EQ(node->child(i)->childCount(), 5);
        }
        EXPECT_EQ(window->lstLiga->topLevelItemCount(), 5);
        EXPECT_EQ(window->lstPflicht->topLevelItemCount(), 5);
    }
}

TEST_F(ProgrammTest, RowCountsFollowTheCategoryAgeAndSectionTables)
{
    // The age level has to go before the programme is added, as the rows are seeded from the
    // tables at that moment. Four levels remain, so kranz gets 6 x 4 = 24 rows, while the other
    // three tables keep their counts.
    gConnection->execute(QStringLiteral("DELETE FROM altersstufen WHERE alterID = 5"));
    const QString p = QString::number(addProgramme(QStringLiteral("P"), false));
    for (const auto& [table, n] : std::vector<std::pair<QString, int>>{
             {"durch", 6}, {"minpflicht", 5}, {"linkPflicht", 5}, {"kranz", 24}})
        EXPECT_EQ(count(table + " WHERE progID = " + p), n) << table.toStdString();
}

TEST_F(ProgrammTest, WithoutTheCompulsoryResultsProfileSectionsLinkToProfileOne)
{
    // The compulsory results profile is recognised by its description, not by its id: record 3
    // still exists after the renaming, yet the sections fall back to profile 1.
    gConnection->execute(QStringLiteral("UPDATE profilPflicht SET description = 'autre' WHERE pflichtid = 3"));
    const QString p = QString::number(addProgramme(QStringLiteral("P"), false));
    EXPECT_EQ(rows("SELECT DISTINCT pflichtid FROM linkPflicht WHERE progID = " + p), QStringList{"1"});
}

TEST_F(ProgrammTest, AFailingSeedWritesNothingAndKeepsTheDialog)
{
    // RAISE(ABORT) undoes just the failing insert. Rows already written to the other tables
    // disappear only if the whole seeding runs as one unit, and that is what the counts below
    // prove.
    gConnection->execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON kranz BEGIN SELECT RAISE(ABORT, 'kranz refusé'); END"));
    const int nodes = window->treProgramm->topLevelItemCount();
    onDialog<frmProgramm>([&](frmProgramm& f) {
        f.txtDescription->setText(QStringLiteral("Neu"));
        f.txtpro->setText(QStringLiteral("0"));
        f.cmdUebernehmen->click();
        // The dialog stays open with its input, so the user can try again. The handler then
        // discards it to let the command end.
        EXPECT_FALSE(f.closed());
        EXPECT_EQ(f.txtDescription->text(), QStringLiteral("Neu"));
        f.cmdVerwerfen->click();
    });
    ui.answer(ui::Answer::OK);
    mnuProgAdd_Click();
    EXPECT_EQ(ui.messageTexts().value(0), QStringLiteral("kranz refusé"));
    // Programme 1 comes with the template, so a progID above 1 could only be left over from the
    // failed attempt.
    for (const char* table : {"programme", "durch", "minpflicht", "linkPflicht", "kranz"})
        EXPECT_EQ(count(QString::fromLatin1(table) + " WHERE progID > 1"), 0) << table;
    EXPECT_EQ(window->treProgramm->topLevelItemCount(), nodes);
}

TEST_F(ProgrammTest, EachRuleAsATableOfCases)
{
    const QString kRange = QStringLiteral("Le pourcentage doit se situer entre 0-100!");
    const QString kPercent = QStringLiteral("Entrer le pourcentage!");
    const QString kProbe = QStringLiteral("Le nombre de coups d'essai doit être numérique!");
    const QString kDescription = QStringLiteral("Veuillez entrer une description!");
    struct Case {
        QString description, percent, probe;
        QStringList boxes; // in order; the description has a box of its own
    };
    // The percentage may have decimals and includes both limits: 100 passes, 100.5 does not. Text
    // that is no number gets kPercent, a number out of range gets kRange. The trial shots must be
    // a whole number from 0 up that fits the integer range, so 2.5, -2 and 99999999999 all get
    // kProbe. An empty or blank description has its own box, shown first and without a closing
    // line break; the last case therefore gives two boxes, the second with two lines.
    const Case cases[] = {
        {"P", "0", "0", {}},
        {"P", "99", "5", {}},
        {"P", "100", "0", {}},
        {"P", "12.5", "0", {}},
        {"P", "101", "0", {kRange + "\r\n"}},
        {"P", "1000", "0", {kRange + "\r\n"}},
        {"P", "100.5", "0", {kRange + "\r\n"}},
        {"P", "-5", "0", {kRange + "\r\n"}},
        {"P", "-1", "0", {kRange + "\r\n"}},
        {"P", "", "0", {kPercent + "\r\n"}},
        {"P", "x", "0", {kPercent + "\r\n"}},
        {"P", "10", "", {kProbe + "\r\n"}},
        {"P", "10", "zwei", {kProbe + "\r\n"}},
        {"P", "10", "-2", {kProbe + "\r\n"}},
        {"P", "10", "2.5", {kProbe + "\r\n"}},
        {"P", "10", "99999999999", {kProbe + "\r\n"}},
        {"  ", "10", "0", {kDescription}},
        {"", "10", "0", {kDescription}},
        {"", "-5", "", {kDescription, kRange + "\r\n" + kProbe + "\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.description + "|" + c.percent + "|" + c.probe).toStdString());
        ui.clear();
        onDialog<frmProgramm>([&](frmProgramm& f) {
            f.txtDescription->setText(c.description);
            f.txtpro->setText(c.percent);
            f.txtProbe->setText(c.probe);
            f.cmdUebernehmen->click();
            EXPECT_EQ(f.closed(), c.boxes.isEmpty());
            if (!f.closed())
                f.cmdVerwerfen->click();
        });
        // One answer for each expected box, so the last case queues two.
        for (int i = 0; i < c.boxes.size(); ++i)
            ui.answer(ui::Answer::OK);
        // The four accepted cases each add a programme called "P", so a repeated description is no
        // error.
        mnuProgAdd_Click();
        EXPECT_EQ(ui.messageTexts(), c.boxes);
        EXPECT_EQ(ui.beeps(), c.boxes.size());
    }
}

// The share of optional results takes 0 to 100 whole: typed, stored and shown again as typed, so a
// section average counts 100 % where 100 was typed.
TEST_F(ProgrammTest, APercentageIsStoredAndShownAsTyped)
{
    // Two passes for each value: the first stores it, the second opens the dialog on the stored
    // value and leaves without a change. Any scaling between box and column would show in the box
    // or in the second read, for instance 100 coming back as 1.
    for (const char* percent : {"100", "12.5", "0"}) {
        SCOPED_TRACE(percent);
        onDialog<frmProgramm>([&](frmProgramm& f) {
            f.txtpro->setText(QString::fromLatin1(percent));
            f.cmdUebernehmen->click();
            EXPECT_TRUE(f.closed());
        });
        mnuProgEdit_Click();
        EXPECT_EQ(rows(QStringLiteral("SELECT nopflicht FROM programme WHERE progID = 1")), QStringList{percent});
        onDialog<frmProgramm>([&](frmProgramm& f) {
            EXPECT_EQ(f.txtpro->text(), QString::fromLatin1(percent));
            f.cmdUebernehmen->click();
        });
        mnuProgEdit_Click();
        EXPECT_EQ(rows(QStringLiteral("SELECT nopflicht FROM programme WHERE progID = 1")), QStringList{percent});
    }
}

TEST_F(ProgrammTest, TheStrengthClassChoiceStoresItsIdOrNull)
{
    // The profile must exist before the dialog opens to be in its list, which then has three
    // entries: the undefined choice and two profiles.
    gConnection->execute(QStringLiteral("INSERT INTO skprofil (skprofilID, description) VALUES (4, 'Autre profil')"));
    onDialog<frmProgramm>([](frmProgramm& f) {
        EXPECT_EQ(f.cboSK->currentText(), QStringLiteral("(Pas défini)"));
        EXPECT_EQ(f.cboSK->count(), 3);
        EXPECT_EQ(f.cboSK->itemText(1), QStringLiteral("Autre profil"));
        f.txtDescription->setText(QStringLiteral("Avec profil"));
        f.txtpro->setText(QStringLiteral("10"));
        // The entry is found by the id kept as its item data, not by its position: id 4 sits at
        // index 1.
        f.cboSK->setCurrentIndex(f.cboSK->findData(QVariant(qlonglong(4))));
        f.cmdUebernehmen->click();
    });
    mnuProgAdd_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT skID FROM programme WHERE description = 'Avec profil'")), QStringList{"4"});

    // Back to "(Pas défini)" on the same programme.
    onDialog<frmProgramm>([](frmProgramm& f) {
        EXPECT_FALSE(f.chkSTyp->isEnabled());
        EXPECT_EQ(f.cboSK->currentText(), QStringLiteral("Autre profil"));
        f.cboSK->setCurrentIndex(0);
        f.cmdUebernehmen->click();
    });
    // Adding the programme left its node selected, so this edits the new programme and not
    // programme 1.
    mnuProgEdit_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT skID FROM programme WHERE description = 'Avec profil'")), QStringList{"NULL"});
}

TEST_F(ProgrammTest, EditingRenamesTheNodeAndAnUnchangedExitWritesNothing)
{
    // Reads all columns, Edit included, so a save that merely renewed the time stamp would be
    // noticed.
    const QStringList before = rows(QStringLiteral("SELECT * FROM programme"));
    onDialog<frmProgramm>([](frmProgramm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de document - [Tir en campagne 300 m]"));
        EXPECT_FALSE(f.chkSTyp->isEnabled());
        f.cmdUebernehmen->click();
    });
    mnuProgEdit_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM programme")), before);

    onDialog<frmProgramm>([](frmProgramm& f) {
        f.txtDescription->setText(QStringLiteral("Campagne"));
        f.cmdUebernehmen->click();
    });
    mnuProgEdit_Click();
    // prog1 is the pointer taken in SetUp, so the existing node has to be renamed in place and not
    // replaced.
    EXPECT_EQ(prog1->text(0), QStringLiteral("Campagne"));
    EXPECT_EQ(rows(QStringLiteral("SELECT description, Edit FROM programme")), QStringList{"Campagne|" + kStamp});
    // No further rows for an existing programme.
    EXPECT_EQ(count(QStringLiteral("durch")), 6);
}

TEST_F(ProgrammTest, DeletingAProgrammeRemovesItsPassagesAndEveryRowItWasCreatedWith)
{
    const qint64 id = addProgramme(QStringLiteral("Zu löschen"), false);
    const QString p = QString::number(id);
    gConnection->execute("INSERT INTO subprogramme (progID, description, detail) VALUES (" + p + ", 'Passe', -1)");
    // Extra entries without a table row behind them. The list counts further down match the tables
    // only if both lists are filled again after the deletion.
    window->lstLiga->addTopLevelItem(new QTreeWidgetItem(QStringList{"x"}));
    window->lstPflicht->addTopLevelItem(new QTreeWidgetItem(QStringList{"y"}));
    // The answer No comes first and must leave the passage in place; the same command with Yes
    // then removes everything.
    ui.answer(ui::Answer::No);
    mnuProgDel_Click();
    EXPECT_EQ(count("subprogramme WHERE progID = " + p), 1);
    ui.answer(ui::Answer::Yes);
    mnuProgDel_Click();
    for (const char* table : {"programme", "subprogramme", "durch", "minpflicht", "linkPflicht", "kranz"})
        EXPECT_EQ(count(QString::fromLatin1(table) + " WHERE progID = " + p), 0) << table;
    EXPECT_EQ(mainwindow::findNode(window->treProgramm, "Prog" + p), nullptr);
    // The lists follow the programme the selection moved to.
    ASSERT_NE(gAktProgID, id);
    const QString now = QString::number(gAktProgID);
    EXPECT_EQ(window->lstPflicht->topLevelItemCount(), count("linkPflicht WHERE progID = " + now));
    EXPECT_EQ(window->lstLiga->topLevelItemCount(), count("minpflicht WHERE progID = " + now));
    // The other programme keeps its rows.
    EXPECT_EQ(count(QStringLiteral("subprogramme WHERE progID = 1")), 3);
    // Both runs asked, one answered No and one Yes, hence two messages and two beeps. The question
    // preselects No, so confirming without reading deletes nothing.
    const auto calls = ui.messages();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].text, kAskDelete);
    EXPECT_EQ(calls[1].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(calls[1].defaultButton, ui::Answer::No);
    EXPECT_EQ(ui.beeps(), 2);
}

TEST_F(ProgrammTest, AProgrammeOrPassageThatAnExerciseOrAResultUsesIsNotDeleted)
{
    const qint64 fresh = addProgramme(QStringLiteral("Mit Resultaten"), false);
    gConnection->execute(QStringLiteral("INSERT INTO subprogramme (subID, progID, description, detail) VALUES (50, %1, 'P', -1)")
                             .arg(fresh));
    // The result points to exercise 99 but to a passage of the new programme, so the programme is
    // in use through its results although no exercise is set up on it.
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (1, 99, 50, 5)"));
    QTreeWidgetItem* freshNode = mainwindow::findNode(window->treProgramm, "Prog" + QString::number(fresh));
    // The passage was inserted straight into the table, so its tree node has to be added by hand
    // before it can be selected.
    QTreeWidgetItem* passage = addNode(window->treProgramm, freshNode, QStringLiteral("Subp"), 50, QStringLiteral("P"));
    struct Case {
        QTreeWidgetItem* node;
        const char* what;
    };
    // Covers both kinds of use, by an exercise and by a result, for a programme node and for a
    // passage node.
    const Case cases[] = {
        {prog1, "programme with an exercise"},
        {prog1->child(0), "passage of a programme with an exercise"},
        {freshNode, "programme with results but no exercise"},
        {passage, "passage with results"},
    };
    const QStringList before = rows(QStringLiteral("SELECT progID, subID FROM subprogramme ORDER BY subID"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        select(window->treProgramm, c.node);
        ui.answer(ui::Answer::OK);
        mnuProgDel_Click();
        // The refusal is the only message: the use is checked before any question is asked, so one
        // OK is enough.
        EXPECT_EQ(ui.messageTexts(), QStringList{kInUse});
        EXPECT_NE(mainwindow::findNode(window->treProgramm, mainwindow::itemKey(c.node)), nullptr);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT progID, subID FROM subprogramme ORDER BY subID")), before);
    EXPECT_EQ(count(QStringLiteral("programme")), 2);
}

TEST_F(ProgrammTest, DeletingAPassageAsksAndRemovesItsRowAndNode)
{
    // A fresh programme is needed because programme 1 is used by an exercise, and its passages
    // would be refused.
    const qint64 fresh = addProgramme(QStringLiteral("Frei"), false);
    gConnection->execute(QStringLiteral("INSERT INTO subprogramme (subID, progID, description, detail) VALUES (60, %1, 'P', -1)")
                             .arg(fresh));
    QTreeWidgetItem* freshNode = mainwindow::findNode(window->treProgramm, "Prog" + QString::number(fresh));
    select(window->treProgramm, addNode(window->treProgramm, freshNode, QStringLiteral("Subp"), 60, QStringLiteral("P")));
    ui.answer(ui::Answer::Yes);
    mnuProgDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Voulez-vous vraiment supprimer le programme Sub?"});
    EXPECT_EQ(count(QStringLiteral("subprogramme WHERE subID = 60")), 0);
    EXPECT_EQ(mainwindow::findNode(window->treProgramm, QStringLiteral("Subp60")), nullptr);
    // Deleting the passage leaves its programme in place.
    EXPECT_EQ(count("programme WHERE progID = " + QString::number(fresh)), 1);
}

TEST_F(ProgrammTest, CommandsOnAWeaponCategoryNodeTouchNoPassage)
{
    // A "Kate" node carries a durch id, which no passage command may take for a passage id.
    QTreeWidgetItem* kate = mainwindow::findNode(window->treProgramm, QStringLiteral("Kate2"));
    ASSERT_NE(kate, nullptr);
    // Without exercises the in-use refusal no longer protects the passages, so a deletion aimed at
    // the wrong table would go through and show in the comparison.
    gConnection->execute(QStringLiteral("DELETE FROM uebungen"));
    select(window->treProgramm, kate);
    const QStringList before = rows(QStringLiteral("SELECT subID FROM subprogramme"));
    // No answer and no dialog handler are prepared: both commands are expected to do nothing here,
    // without a message.
    mnuProgDel_Click();
    mnuProgEdit_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT subID FROM subprogramme")), before);
    EXPECT_TRUE(ui.messages().empty());
}
