/*
 * Covers moving a group to another field, copying a whole exercise's structure and copying one
 * field over another. Some tests go through the dialog frmGruppeMove or frmCopyGruppe, others call
 * the functions in `groups` directly, which give back their refusals as text. The common rule is
 * that a refused, declined or failed operation changes nothing, so a snapshot from structure() is
 * taken first and compared afterwards. Successful copies are checked for new ids and for a source
 * left as it was.
 */
#include "GroupsFixture.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using ui::Answer;

// The two blanks after "Tireur" belong to the expected text; the line names the member with his
// date of birth.
const QString kWeaponLine = QStringLiteral("Tireur  Muster Hans 02.01.1980 ne doit pas dans ce champ. Type d'arme dans la feuille de stand!");
const QString kTooBig = QStringLiteral("Ce groupe est trop grand pour ce champ!");
const QString kAge = QStringLiteral("On ne pas permet une partie celui contacteurs dans ce champ (catégorie d'âges).");

struct MoveCase {
    const char* name;
    const char* setup; // applied to the target field 202 (age 801, 2 shooters, weapon 902)
    // The order counts: weapon first, then size, then age. A problem that does not apply is left
    // out without changing the order of the others.
    QStringList problems;
};

TEST_F(GroupsTest, MoveProblemsComeInOrderAndARefusalChangesNothing)
{
    // "Bern": Muster (age 801, shot with 901 in another exercise) and Meier (age 802).
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, gewehrID) VALUES (601, 102, 901)"));
    // The setups build on one another and are not undone between cases. "Bern" has two members, so
    // one place is too few and two are enough; admitting weapon 901 then removes the weapon line,
    // and alterid 0 removes the age line, as it admits any age.
    const MoveCase cases[] = {
        {"all three", "UPDATE feld SET anzahl = 1 WHERE feldID = 202", {kWeaponLine, kTooBig, kAge}},
        {"weapon and age", "UPDATE feld SET anzahl = 2 WHERE feldID = 202", {kWeaponLine, kAge}},
        {"age only", "INSERT INTO felddefinition (feldid, gewehrid) VALUES (202, 901)", {kAge}},
        {"none", "UPDATE feld SET alterid = 0 WHERE feldID = 202", {}},
    };
    for (const MoveCase& c : cases) {
        if (*c.setup)
            gConnection->execute(QString::fromLatin1(c.setup));
        EXPECT_EQ(groups::moveProblems(*gConnection, 101, 301, 202), c.problems) << c.name;
    }
    // Takes the target back to the state of the first case, so that the dialog below meets all
    // three problems at once.
    gConnection->execute(QStringLiteral("UPDATE feld SET anzahl = 1, alterid = 801 WHERE feldID = 202"));
    gConnection->execute(QStringLiteral("DELETE FROM felddefinition WHERE feldid = 202 AND gewehrid = 901"));

    // Through the dialog: one message, nothing moved, the dialog closed.
    const QStringList before = structure();
    // A member's node is selected, not the group's: the command has to work out the group, and the
    // whole of it would be moved.
    selectNode(QStringLiteral("SubG402"));
    onDialog<frmGruppeMove>([&](frmGruppeMove& d) {
        // The group's own field 201 is not offered, which leaves field 202 as the single entry,
        // and nothing is chosen beforehand.
        ASSERT_EQ(d.cboFeld->count(), 1);
        EXPECT_EQ(d.cboFeld->currentIndex(), -1);
        d.cboFeld->setCurrentIndex(0);
        d.cmdVerschieben->click();
        // The dialog ends as accepted even though the move was refused; the reasons follow in the
        // message.
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    ui.answer(Answer::OK);
    mnuGruppeMove_Click();
    // A heading, an empty line and then the problems, each closed by "\r\n", the last one too.
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas possible de déplacer!\r\n\r\n") + kWeaponLine + "\r\n" + kTooBig
                                             + "\r\n" + kAge + "\r\n"});
    EXPECT_EQ(structure(), before);
}

TEST_F(GroupsTest, MoveWithoutAChosenFieldIsRefusedAndAMoveKeepsTheGroup)
{
    // Opens field 202 for the group: two places for two members, and no limit of age.
    gConnection->execute(QStringLiteral("UPDATE feld SET anzahl = 2, alterid = 0 WHERE feldID = 202"));
    selectNode(QStringLiteral("Grup301"));
    onDialog<frmGruppeMove>([&](frmGruppeMove& d) {
        // The first click must leave the dialog open, otherwise the choice and the second click
        // could not follow. One answer is queued for it, as the successful move shows no box.
        d.cmdVerschieben->click(); // no field chosen
        d.cboFeld->setCurrentIndex(0);
        d.cmdVerschieben->click();
    });
    ui.answer(Answer::OK);
    mnuGruppeMove_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Veuillez choisir un champ!")});
    // The group keeps its id 301 and changes only its field, which is why its member rows need no
    // change and still number three.
    EXPECT_EQ(rows(QStringLiteral("SELECT gruppenid, feldid, gruppenname, kanton FROM gruppen ORDER BY 1")),
              (QStringList{"301|202|Bern|BE", "302|202|Thun|BE"}));
    EXPECT_EQ(count(QStringLiteral("gruppendefinition")), 3);
    // The tree was loaded again: the group hangs under its new field.
    EXPECT_EQ(mainwindow::itemKey(node(QStringLiteral("Grup301"))->parent()), QStringLiteral("Feld202"));
}

TEST_F(GroupsTest, ExerciseModeCopiesWithNewIdsAndLeavesTheSourceAlone)
{
    const QStringList source = structure();
    // The exercise shown is the target and the one chosen in the dialog is the source, so the copy
    // goes from A into B.
    showExercise(exB);
    // The root node selects the exercise mode; a field node would open the same dialog in field
    // mode.
    selectNode(QStringLiteral("Prof"));
    onDialog<frmCopyGruppe>([&](frmCopyGruppe& d) {
        EXPECT_FALSE(d.fieldMode());
        // The target itself is not offered as a source, so of the two exercises one remains.
        ASSERT_EQ(d.cboUebung->count(), 1);
        EXPECT_EQ(d.cboUebung->itemText(0), QStringLiteral("Ex A 01.05.2025"));
        d.cmdKopieren->click();  // nothing chosen
        d.cboUebung->setCurrentIndex(0);
        d.cmdKopieren->click();
    });
    ui.answer(Answer::OK);
    mnuGruppeCopy_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Aucun programme de tir choisi!")});
    // The limits on the ids (202, 302, 403) are the highest ones of the fixture. A row found above
    // them must be new, and the joins show that the new rows point to one another and not to the
    // originals.
    EXPECT_EQ(rows(QStringLiteral("SELECT f.Feldname, f.anzahl, f.alterid, g.gruppenname, g.kanton, group_concat(d.userid) "
                                  "FROM feld f JOIN gruppen g ON g.feldid = f.feldID JOIN gruppendefinition d ON d.gruppenid = g.gruppenid "
                                  "WHERE f.uebungid = 102 AND f.feldID > 202 AND g.gruppenid > 302 AND d.gruppendefid > 403 "
                                  "GROUP BY g.gruppenid ORDER BY 1")),
              (QStringList{"Feld A|3|0|Bern|BE|601,602", "Feld B|2|801|Thun|BE|603"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM felddefinition w JOIN feld f ON f.feldID = w.feldid WHERE f.uebungid = 102 AND w.felddefid > 502")),
              QStringList{"2"});
    // Builds lines of the same form as structure(), limited to exercise 101 and the old ids, so
    // the copies stay out and the result has to equal the snapshot of the source.
    EXPECT_EQ(rows(QStringLiteral("SELECT 'F', feldID, uebungid, Feldname, anzahl, alterid FROM feld WHERE uebungid = 101 "
                                  "UNION ALL SELECT 'W', felddefid, feldid, gewehrid, NULL, NULL FROM felddefinition WHERE felddefid <= 502 "
                                  "UNION ALL SELECT 'G', gruppenid, feldid, gruppenname, kanton, NULL FROM gruppen WHERE gruppenid <= 302 "
                                  "UNION ALL SELECT 'M', gruppendefid, gruppenid, userid, NULL, NULL FROM gruppendefinition WHERE gruppendefid <= 403 ORDER BY 1, 2")),
              source);
    EXPECT_EQ(gAktUebungID, 102);
    EXPECT_EQ(window->treGruppen->topLevelItem(0)->childCount(), 2);

    // Now the exercise has fields: the root refuses a second copy.
    ui.clear();
    // No dialog callback is registered here: the refusal has to come from the command before any
    // dialog opens.
    selectNode(QStringLiteral("Prof"));
    ui.answer(Answer::OK);
    mnuGruppeCopy_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{groups::kTargetHasFields});
}

TEST_F(GroupsTest, FieldModeReplacesTheTargetAndNoChangesNothing)
{
    // The target gets a weapon, a group and a member of its own, so the test can see that the old
    // content is replaced and not merely added to.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO feld (feldID, uebungid, Feldname, anzahl, alterid) VALUES (220, 102, 'Ziel', 5, 802);"
        "INSERT INTO felddefinition (felddefid, feldid, gewehrid) VALUES (520, 220, 903);"
        "INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (320, 220, 'Alt', 'ZH');"
        "INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (420, 320, 604);"));
    showExercise(exB);
    const QStringList before = structure();
    // Runs one copy onto field 220. The source is picked by its text, made up of exercise and
    // field, and the given answer goes to the question whether to replace the target.
    auto copyFrom = [&](const QString& entry, Answer answer) {
        selectNode(QStringLiteral("Feld220"));
        onDialog<frmCopyGruppe>([&](frmCopyGruppe& d) {
            EXPECT_TRUE(d.fieldMode());
            d.cboUebung->setCurrentIndex(d.cboUebung->findText(entry));
            // findText gives -1 for an unknown entry. The assertion leaves only this callback,
            // before the click can start a copy without a source.
            ASSERT_GE(d.cboUebung->currentIndex(), 0) << entry.toStdString();
            d.cmdKopieren->click();
        });
        ui.answer(answer);
        mnuGruppeCopy_Click();
    };
    // No comes before Yes with otherwise equal input, so the answer alone decides whether field
    // 220 changes.
    copyFrom(QStringLiteral("Ex A/Feld A"), Answer::No);
    EXPECT_EQ(structure(), before);

    copyFrom(QStringLiteral("Ex A/Feld A"), Answer::Yes);
    // The field row is reused: id 220 and exercise 102 stay, while name, number and age limit come
    // from the source. References to the field by its id remain valid.
    EXPECT_EQ(rows(QStringLiteral("SELECT feldID, uebungid, Feldname, anzahl, alterid FROM feld WHERE feldID = 220")),
              QStringList{"220|102|Feld A|3|0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT gewehrid FROM felddefinition WHERE feldid = 220")), QStringList{"901"});
    EXPECT_EQ(rows(QStringLiteral("SELECT g.gruppenname, group_concat(d.userid) FROM gruppen g JOIN gruppendefinition d ON d.gruppenid = g.gruppenid "
                                  "WHERE g.feldid = 220 GROUP BY g.gruppenid")),
              QStringList{"Bern|601,602"});
    // The replaced group's member went with it.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM gruppendefinition WHERE gruppenid NOT IN (SELECT gruppenid FROM gruppen)")),
              QStringList{"0"});
    EXPECT_EQ(node(QStringLiteral("Feld220"))->text(0), QStringLiteral("Feld A"));
    // The source field keeps its rows and ids.
    for (const QString& row : before)
        if (row.startsWith(QStringLiteral("F|201|")) || row.startsWith(QStringLiteral("W|501|"))
            || row.startsWith(QStringLiteral("G|301|")) || row.startsWith(QStringLiteral("M|401|")) || row.startsWith(QStringLiteral("M|402|"))) {
            // Compared row by row, since the snapshot as a whole no longer matches once field 220
            // has been replaced.
            EXPECT_TRUE(structure().contains(row)) << row.toStdString();
        }
}

TEST_F(GroupsTest, FieldCopyClashesAreRefusedWithOneMessage)
{
    // Field 220 is an empty target and 221 a source in the other exercise. Member 604 is in group
    // 321 under the source and also in group 320 under field 222, beside the target, which makes
    // the clash.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO feld (feldID, uebungid, Feldname, anzahl, alterid) VALUES (220, 102, 'Ziel', 5, 0), (221, 101, 'Quelle', 5, 0),"
        "    (222, 102, 'Daneben', 5, 0);"
        "INSERT INTO felddefinition (feldid, gewehrid) VALUES (221, 901);"
        "INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (320, 222, 'Schon', 'ZH'), (321, 221, 'Neu', 'ZH');"
        "INSERT INTO gruppendefinition (gruppenid, userid) VALUES (320, 604), (321, 604);"));
    const QStringList before = structure();
    struct Case {
        qint64 source, target;
        QString message;
    };
    const Case cases[] = {
        {201, 201, groups::kCopyOntoItself},
        // a field of the same exercise: its group name is taken there
        {201, 202, QStringLiteral("Copie impossible: le groupe « Bern » existe déjà dans ce programme de tir!")},
        // the source's member is in a group of another field of the target's exercise
        {221, 220, QStringLiteral("Copie impossible: le tireur Zaugg Eva 08.07.1982 se trouve déjà dans un groupe de ce programme de tir!")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groups::copyField(*gConnection, c.source, c.target), c.message) << c.source << "->" << c.target;
    // One comparison after all three cases is enough: a write by any of them would still show
    // here.
    EXPECT_EQ(structure(), before);
}

// A copy or a move stores a group's name as the user reads it, without the blanks stored around
// it, and a field copy finds a clash of names whatever blanks stand around either of them.
TEST_F(GroupsTest, CopiesAndMovesTakeANameWithoutTheBlanksAroundIt)
{
    // The blanks are written straight into the table, before and behind the name, to stand for
    // rows that were stored untrimmed.
    gConnection->execute(QStringLiteral("UPDATE gruppen SET gruppenname = ' Bern  ' WHERE gruppenid = 301"));
    gConnection->execute(QStringLiteral("UPDATE gruppen SET gruppenname = 'Thun ' WHERE gruppenid = 302"));
    // An empty text is the sign of success; a refusal would give back its message.
    EXPECT_EQ(groups::copyExerciseGroups(*gConnection, 101, 102), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT g.gruppenname FROM gruppen g JOIN feld f ON f.feldID = g.feldid "
                                  "WHERE f.uebungid = 102 ORDER BY g.gruppenid")),
              (QStringList{"Bern", "Thun"}));

    // Exercise 102 now holds "Bern" from the copy above, while the source group is still stored as
    // " Bern  ". The clash is found only if the blanks are left out of the comparison.
    gConnection->execute(QStringLiteral("INSERT INTO feld (feldID, uebungid, Feldname, anzahl, alterid) VALUES (220, 102, 'Ziel', 5, 0)"));
    const QStringList before = structure();
    EXPECT_EQ(groups::copyField(*gConnection, 201, 220),
              QStringLiteral("Copie impossible: le groupe « Bern » existe déjà dans ce programme de tir!"));
    EXPECT_EQ(structure(), before);

    // An empty list means the move was made. "Thun " has to arrive in field 201 as "Thun", so a
    // move rewrites the name along with the field.
    EXPECT_EQ(groups::moveGroup(*gConnection, 101, 302, 201), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT feldid, gruppenname FROM gruppen WHERE gruppenid = 302")), QStringList{"201|Thun"});
}

TEST_F(GroupsTest, AFailureInTheMiddleOfACopyLeavesBothExercisesAsTheyWere)
{
    gConnection->execute(QStringLiteral("INSERT INTO feld (feldID, uebungid, Feldname, anzahl, alterid) VALUES (220, 102, 'Ziel', 5, 0)"));
    const QStringList before = structure();
    // The second member row written fails.
    gConnection->execute(QStringLiteral(
        "CREATE TEMP TRIGGER failing AFTER INSERT ON gruppendefinition WHEN NEW.userid = 602 BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    // The error has to reach the caller, and by then the rows already written for the first member
    // must have been rolled back.
    EXPECT_THROW(groups::copyField(*gConnection, 201, 220), db::DbError);
    EXPECT_EQ(structure(), before);
    // The copy of a whole exercise needs a target without fields, so the field goes first; this
    // changes the structure and calls for a new snapshot.
    gConnection->execute(QStringLiteral("DELETE FROM feld WHERE feldID = 220"));
    const QStringList withoutTarget = structure();
    // The temporary trigger lasts as long as the connection, so it also stops this copy at member
    // 602.
    EXPECT_THROW(groups::copyExerciseGroups(*gConnection, 101, 102), db::DbError);
    EXPECT_EQ(structure(), withoutTarget);
}

} // namespace
