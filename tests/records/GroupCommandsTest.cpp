/*
 * Runs the menu commands of the group tree against the fixture's small structure: fields with
 * weapons, and groups with members. A test selects a node by its key, queues the answers to the
 * expected boxes, calls the command and then compares messages, table rows and tree nodes. The
 * selected node decides what a command acts on, so selection comes first, and MenuStateGruppen has
 * to run after it where the state of the menu is checked. The search is also tested as a plain
 * function on a list of texts.
 */
#include "GroupsFixture.h"

#include <QAction>
#include <QLineEdit>

namespace {

using ui::Answer;

const QString kNotEditable = QStringLiteral(
    "Ne peut pas être traité!\r\nFeuilles de stand disponibles pour tireurs,\r\nfaisant partie d'un groupe et qui\r\nont tiré avec ce genre d'arme!");
// Differs from the text above only in the verb, so the test of a weapon in use can tell the
// refused edit from the refused deletion.
const QString kNotDeletable = QStringLiteral(
    "Ne peut pas être supprimé!\r\nFeuilles de stand disponibles pour tireurs,\r\nfaisant partie d'un groupe et qui\r\nont tiré avec ce genre d'arme!");

TEST_F(GroupsTest, EveryGroupCommandIsConnected)
{
    for (const char* name : {"mnuGruppeEdit", "mnuGruppeFeldAdd", "mnuGruppeWaffeAdd", "mnuGruppeGrpAdd", "mnuGruppeSchuetzeAdd",
                             "mnuGruppeMove", "mnuGruppeCopy", "mnuGruppeStand", "mnuGruppeDel", "mnuGruppeSearch"})
        EXPECT_TRUE(window->hasCommand(QString::fromLatin1(name))) << name;
    // With a member selected the state rules switch results entry on.
    selectNode(QStringLiteral("SubG401"));
    MenuStateGruppen();
    EXPECT_TRUE(window->action(QStringLiteral("mnuGruppeStand"))->isEnabled());
    EXPECT_TRUE(window->action(QStringLiteral("mnuGruppeMove"))->isEnabled());
}

TEST_F(GroupsTest, AFieldNamedByAProfileIsNotDeletedAndNoKeepsIt)
{
    const QStringList before = structure();
    // A row in subauswertung that names field 201 is what makes the field undeletable. Field 202
    // is not named anywhere there, so for it the question is asked, and the answer No has to stop
    // the deletion.
    gConnection->execute(QStringLiteral("INSERT INTO subauswertung (auswID, uebungID, feldid) VALUES (1, 101, 201)"));
    selectNode(QStringLiteral("Feld201"));
    ui.answer(Answer::OK);
    mnuGruppeDel_Click();
    selectNode(QStringLiteral("Feld202"));
    ui.answer(Answer::No);
    mnuGruppeDel_Click();
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{QStringLiteral("Ne peut pas être supprimé. Le champ est nécessaire dans le profil d'évaluation!"),
                           QStringLiteral("La structure du champ sera entièrement supprimée!\r\nSupprimer quand-même?")}));
    EXPECT_EQ(structure(), before);
    EXPECT_NE(node(QStringLiteral("Feld201")), nullptr);
    EXPECT_NE(node(QStringLiteral("Feld202")), nullptr);
}

// Deletion has to reach down the structure: field 202 takes its weapon, its group and that group's
// member along, and group 301 takes its members. What remains is field 201 with its own weapon,
// since deleting a group must not touch the field above it.
TEST_F(GroupsTest, DeletingAFieldOrAGroupLeavesNoOrphans)
{
    selectNode(QStringLiteral("Feld202"));
    ui.answer(Answer::Yes);
    mnuGruppeDel_Click();
    selectNode(QStringLiteral("Grup301"));
    ui.answer(Answer::Yes);
    mnuGruppeDel_Click();
    EXPECT_EQ(structure(), (QStringList{"F|201|101|Feld A|3|0", "W|501|201|901|NULL|NULL"}));
    EXPECT_EQ(node(QStringLiteral("Feld202")), nullptr);
    EXPECT_EQ(node(QStringLiteral("SubG401")), nullptr);
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{QStringLiteral("La structure du champ sera entièrement supprimée!\r\nSupprimer quand-même?"),
                           QStringLiteral("Le groupe entier sera supprimé!\r\nSupprimer quand-même?")}));
}

TEST_F(GroupsTest, SettlingTheStructureRemovesOnlyEmptyGroups)
{
    // Groups 303 and 304 are empty and lie in the shown exercise 101, in two different fields.
    // Group 310 is just as empty but belongs to exercise 102, so it has to survive.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (303, 201, 'Leer', 'BE'), (304, 202, 'Auch leer', 'ZH');"
        "INSERT INTO feld (feldID, uebungid, Feldname, anzahl, alterid) VALUES (210, 102, 'Anderswo', 3, 0);"
        "INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (310, 210, 'Fremd leer', 'BE');"));
    // The rows were written past the tree, so it is loaded again before the command works on it.
    LoadGruppen(101);
    selectNode(QStringLiteral("Prof"));
    MenuStateGruppen();
    // On the root node the delete command changes its caption and its meaning: it settles the
    // structure instead of removing the selected node.
    EXPECT_EQ(window->action(QStringLiteral("mnuGruppeDel"))->text(), QStringLiteral("&Structure de groupe régler"));
    ui.answer(Answer::Yes);
    mnuGruppeDel_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT gruppenid FROM gruppen ORDER BY gruppenid")), (QStringList{"301", "302", "310"}));
    // Fields stay even when they have lost their groups; 201, 202 and 210 are all still there.
    EXPECT_EQ(count(QStringLiteral("feld")), 3);
    EXPECT_EQ(count(QStringLiteral("felddefinition")), 2);
    EXPECT_EQ(node(QStringLiteral("Grup303")), nullptr);
    EXPECT_EQ(mainwindow::itemKey(mainwindow::selectedItem(window->treGruppen)), QStringLiteral("Prof"));
}

TEST_F(GroupsTest, AWeaponInUseCanBeNeitherEditedNorDeleted)
{
    // Member 601 of "Bern" shot with the field's weapon in the field's exercise.
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, gewehrID) VALUES (601, 101, 901)"));
    selectNode(QStringLiteral("SubF501"));
    // One answer is queued before each of the two commands, as each shows its own box.
    ui.answer(Answer::OK);
    mnuGruppeEdit_Click();
    ui.answer(Answer::OK);
    mnuGruppeDel_Click();
    EXPECT_EQ(ui.messageTexts(), (QStringList{kNotEditable, kNotDeletable}));
    EXPECT_EQ(count(QStringLiteral("felddefinition")), 2);
    EXPECT_NE(node(QStringLiteral("SubF501")), nullptr);

    // The result gone, the weapon goes without a question.
    ui.clear();
    gConnection->execute(QStringLiteral("DELETE FROM punkte"));
    // The weapon's node is still selected after the refusals, so the same command can simply be
    // called again. It must now delete without asking, unlike the deletion of a field or a group.
    mnuGruppeDel_Click();
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT felddefid FROM felddefinition")), QStringList{"502"});
    EXPECT_EQ(node(QStringLiteral("SubF501")), nullptr);
}

// The search begins behind the selected index, wraps at the end of the list and tries the selected
// one last. With 4 selected, "Feld" is looked for at 5, 6, 7 and 0 before it is found at 1. The
// result is the index found, or -1.
TEST(GroupSearch, WrapsAroundWithTheSelectedNodeLast)
{
    const QStringList texts{"Regroupement", "Feld A", "Feld B", "Fass 90", "Bern", "Thun", "Muster Hans", "Meier Anna"};
    struct Case {
        int selected;
        const char* term;
        int found;
    };
    const Case cases[] = {
        {7, "e", 0},          // the last node selected: the search begins at the root
        {4, "Feld", 1},       // after the groups and members it comes back to the fields
        {4, "bern", 4},       // only the selected node holds it: found again after a full cycle
        {0, "THUN", 5},       // capitals find small letters
        {3, "regroup", 0},    // the root like any other node
        {1, "Féld", -1},      // accents stay apart
        {1, "xyz", -1},
        {-1, "Feld", 1},      // nothing selected: from the first
    };
    // The terms are read as UTF-8 because of the accent in "Féld"; as Latin-1 the letter would
    // become two wrong characters and the case would prove nothing.
    for (const Case& c : cases)
        EXPECT_EQ(groups::searchNodes(texts, c.selected, QString::fromUtf8(c.term)), c.found) << c.selected << " " << c.term;
}

TEST_F(GroupsTest, SearchWalksTheNodesInTheOrderTheyWereAdded)
{
    // Loaded order: root, fields, weapons, groups, members (by name: Keller, Meier, Muster).
    window->txtSearchGruppe->setText(QStringLiteral("e"));
    // "Bern" holds an "e" itself, but the search starts behind the selected node and goes on to
    // the members.
    selectNode(QStringLiteral("Grup301"));
    QStringList found;
    // Each hit becomes the selected node and so the start of the next search. The fourth step
    // passes the last member and arrives at the root.
    for (int i = 0; i < 4; ++i) {
        mnuGruppeSearch_Click();
        found << mainwindow::itemKey(mainwindow::selectedItem(window->treGruppen));
    }
    EXPECT_EQ(found, (QStringList{"SubG403", "SubG402", "SubG401", "Prof"}));

    window->txtSearchGruppe->setText(QStringLiteral("Zürich"));
    ui.answer(Answer::OK);
    mnuGruppeSearch_Click();
    // An empty term gets a message of its own, different from a term that no node contains.
    window->txtSearchGruppe->clear();
    ui.answer(Answer::OK);
    mnuGruppeSearch_Click();
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("Pas d'élément trouvé!"), QStringLiteral("Entrer la notion de recherche!")}));
}

TEST_F(GroupsTest, ResultsEntryRefusalsTakeNoStandSheetGuard)
{
    struct Case {
        const char* setup;
        const char* message;
    };
    // Each setup spoils one condition for entering results: the age category of member 601, or the
    // exercise's permission to take entries.
    const Case cases[] = {
        {"UPDATE schuetzen SET alterskatid = 0 WHERE UserID = 601",
         "Saisie de résultat pas possible, puisque les contacteurs aucune catégorie d'âges n'a. Année de naissance examiner!"},
        {"UPDATE uebungen SET verweigern = -1 WHERE uebungID = 101", "Aucune saisie n'est possible dans ce programme de tir!"},
    };
    for (const Case& c : cases) {
        ui.clear();
        // Puts both conditions right before one is spoiled, so the second case does not fail for
        // the reason of the first.
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET alterskatid = 801 WHERE UserID = 601"));
        gConnection->execute(QStringLiteral("UPDATE uebungen SET verweigern = 0"));
        gConnection->execute(QString::fromLatin1(c.setup));
        selectNode(QStringLiteral("SubG401"));
        ui.answer(Answer::OK);
        mnuGruppeStand_Click();
        EXPECT_EQ(ui.messageTexts(), QStringList{QString::fromUtf8(c.message)});
        // A refused entry must leave no row in checknetwork and the group entry flag switched off,
        // or later commands would find an entry still under way.
        EXPECT_EQ(count(QStringLiteral("checknetwork")), 0);
        EXPECT_FALSE(gEingabeGruppe);
    }
}

} // namespace
