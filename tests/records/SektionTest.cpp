/*
 * Runs the commands that add, edit and delete sections and checks the table, the registrations,
 * the list items and the message texts after each. SetUp leaves two sections, so the tests address
 * them by position: Aarau is item 0 and Basel is item 1. For adding and editing, a handler given
 * to onDialog drives frmSektionEdit while the command has it open. Answers to message boxes are
 * queued before the command that raises them. Deleting has no such dialog and works on the items
 * selected in the list.
 */
#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "records/SectionCommands.h"
#include "records/SectionState.h"
#include "records/clsSektion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each of these texts ends in its own line break, so a box with several complaints is simply their
// concatenation.
const QString kNoPrimary = QStringLiteral("Pas de catégorie primaire choisi!\r\n");
const QString kNoSecondary = QStringLiteral("Pas de catégorie secondaire choisi!\r\n");
const QString kNoClub = QStringLiteral("Veuillez entrer le numéro de section selon FST!\r\n");
const QString kClubTaken = QStringLiteral("Ce numéro de section est déjà attribué!\r\n");
const QString kAverage = QStringLiteral("La moyenne des participants doit être numérique!\r\n");
const QString kNoSectionName = QStringLiteral("Veuillez entrer une section!\r\n");

class SektionTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        // A second exercise, so that a new section gets two registration rows.
        gConnection->execute(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description) VALUES (2, 1, 'Zweite')"));
        // A set flag is stored as -1: Basel has it in ak and ssv, Aarau in neither. The club
        // numbers 1001 and 1002 are the ones the duplicate cases run into.
        gConnection->execute(QStringLiteral(
            "INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID, ak, durchschnitt, ssv) VALUES "
            "(10, 'Aarau', '1001', 1, 5, 0, 12, 0), (11, 'Basel', '1002', 2, 5, -1, 20, -1)"));
        // The rows were written by SQL and not by the commands, so the list has to be loaded to
        // show them.
        LoadSektionen();
    }
    // An unknown text gives -1 and clears the choice, so a misspelt category shows up later as a
    // missing one and not as an error here.
    static void choose(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text)); }
    // With the default arguments the entries meet the rules as long as the club number is free, so
    // a case can break a single rule at a time.
    static void fill(frmSektionEdit& f, const QString& name, const QString& club, bool categories = true,
                     const QString& average = QStringLiteral("0"))
    {
        f.txtDescription->setText(name);
        f.txtVerein->setText(club);
        if (categories) {
            choose(f.cboLiga, QStringLiteral("3ème catégorie"));
            choose(f.cboSekundar, QStringLiteral("5ère catégorie non définie"));
        }
        f.txtDurch->setText(average);
    }
    QTreeWidget* list() const { return window->lstSektion; }
};

} // namespace

// The rules of a closing: the lines of the one box, in their order; no beep; the dialog stays.
TEST_F(SektionTest, RulesGiveTheirLinesInOneBoxWithoutBeep)
{
    struct Case {
        const char* name;
        bool existing; // edit Aarau instead of a new section
        std::function<void(frmSektionEdit&)> fill;
        QString box; // "" = saved
    };
    // The expected lines follow the order name, primary category, secondary category, club number.
    // The first two cases expect no line about the average, because a new dialog already shows 0
    // there. For the average, both letters and an empty field count as not numeric.
    const Case cases[] = {
        {"name only", false, [](frmSektionEdit& f) { f.txtDescription->setText(QStringLiteral("Chur")); },
         kNoPrimary + kNoSecondary + kNoClub},
        {"everything empty but a category", false,
         [](frmSektionEdit& f) { choose(f.cboLiga, QStringLiteral("1ère catégorie")); },
         kNoSectionName + kNoSecondary + kNoClub},
        {"club of another section", false, [](frmSektionEdit& f) { fill(f, QStringLiteral("Chur"), QStringLiteral("1002")); },
         kClubTaken},
        {"club of another section, on edit", true, [](frmSektionEdit& f) { f.txtVerein->setText(QStringLiteral("1002")); },
         kClubTaken},
        {"average abc", false, [](frmSektionEdit& f) { fill(f, QStringLiteral("Chur"), QStringLiteral("9"), true, "abc"); },
         kAverage},
        {"average empty", false, [](frmSektionEdit& f) { fill(f, QStringLiteral("Chur"), QStringLiteral("9"), true, ""); },
         kAverage},
        {"own club number kept", true, [](frmSektionEdit& f) { f.txtDescription->setText(QStringLiteral("Aarau-Stadt")); },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // The edit cases act on the selected item, so Aarau is selected again in each round.
        select(list(), list()->topLevelItem(0));
        bool closed = false;
        onDialog<frmSektionEdit>([&](frmSektionEdit& f) {
            c.fill(f);
            f.cmdUebernehmen->click();
            // Read before the discard below, which ends the dialog too and would hide that the
            // entries were refused.
            closed = f.closed();
            if (!closed)
                f.cmdVerwerfen->click();
        });
        // A refusal raises a box that needs an answer. The saving case must raise none, so nothing
        // is queued for it.
        if (!c.box.isEmpty())
            ui.answer(ui::Answer::OK);
        if (c.existing)
            mnuExtSektionEdit_Click();
        else
            mnuExtSektionAdd_Click();
        EXPECT_EQ(closed, c.box.isEmpty());
        EXPECT_EQ(ui.messageTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(ui.beeps(), 0);
        // The command must leave no section object behind, whether the dialog saved or was
        // discarded.
        EXPECT_EQ(gclsSektion, nullptr);
    }
    // Only the last case saves: Aarau gets its new name and keeps 1001, which must not count as
    // taken by the section itself. None of the refused cases has left a Chur.
    EXPECT_EQ(rows(QStringLiteral("SELECT description FROM sektion ORDER BY sektionID")),
              (QStringList{"Aarau-Stadt", "Basel"}));
}

TEST_F(SektionTest, ANewSectionGetsItsRegistrationsAndItsItemLastSelected)
{
    onDialog<frmSektionEdit>([](frmSektionEdit& f) {
        // The checks on a fresh dialog come before fill, which overwrites the average.
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Section  - [Défaut]"));
        EXPECT_EQ(f.txtDurch->text(), QStringLiteral("0"));
        fill(f, QStringLiteral("Chur"), QStringLiteral("2001"));
        f.chkAusser->setChecked(true);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuExtSektionAdd_Click();
    const qint64 id = gConnection->scalar(QStringLiteral("SELECT sektionID FROM sektion WHERE description = 'Chur'")).toInt();
    // SetUp's highest id is 11, so a new row must lie above it. The test stops here otherwise,
    // since the queries below depend on the id.
    ASSERT_GT(id, 11);
    // One row for each of the two exercises, both still without a count.
    EXPECT_EQ(rows(QStringLiteral("SELECT uebungID, anzahl FROM meldungen WHERE sektionID = %1 ORDER BY uebungID").arg(id)),
              (QStringList{"1|NULL", "2|NULL"}));
    // The categories are stored by their ids 3 and 5, and the ticked box as -1. The Edit stamp is
    // compared with a fixed value, so the test depends on the time being pinned.
    EXPECT_EQ(rows(QStringLiteral("SELECT verein, ligaID, ligaSekID, ak, durchschnitt, Edit FROM sektion WHERE sektionID = %1")
                       .arg(id)),
              QStringList{"2001|3|5|-1|0|2025-06-07 08:09:10"});
    // Stops on a wrong count, because topLevelItem(2) would then be null and reading its texts
    // would crash.
    ASSERT_EQ(list()->topLevelItemCount(), 3);
    QTreeWidgetItem* item = list()->topLevelItem(2);
    EXPECT_EQ(mainwindow::selectedItem(list()), item);
    EXPECT_EQ(mainwindow::itemTag(item), id);
    EXPECT_EQ((QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}),
              (QStringList{"Chur", "3", "2001", "Oui"}));
    // The section filter offers it at once.
    EXPECT_GE(window->cboSektion->findText(QStringLiteral("Chur")), 0);
}

TEST_F(SektionTest, UntouchedAndUnchangedDialogsWriteNothingAndCancelAddsNoItem)
{
    // Whole rows are kept, so a rewritten Edit stamp would count as a change as well.
    const QStringList before = rows(QStringLiteral("SELECT * FROM sektion"));
    // Applying a new dialog in which nothing was entered must not create an empty section.
    onDialog<frmSektionEdit>([](frmSektionEdit& f) { f.cmdUebernehmen->click(); });
    mnuExtSektionAdd_Click();
    // Basel shoots hors concours; showing and leaving it changes nothing.
    select(list(), list()->topLevelItem(1));
    onDialog<frmSektionEdit>([](frmSektionEdit& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Section - [Basel]"));
        EXPECT_TRUE(f.chkAusser->isChecked());
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuExtSektionEdit_Click();
    // These entries are complete and valid, so only the discard keeps Chur out of the table.
    onDialog<frmSektionEdit>([](frmSektionEdit& f) {
        fill(f, QStringLiteral("Chur"), QStringLiteral("2001"));
        f.cmdVerwerfen->click();
    });
    mnuExtSektionAdd_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM sektion")), before);
    EXPECT_EQ(list()->topLevelItemCount(), 2);
    // A section added by mistake would also have brought registration rows with it.
    EXPECT_EQ(count(QStringLiteral("meldungen")), 0);
}

TEST_F(SektionTest, FederationSectionKeepsItsDataLockedTypingIsCleaned)
{
    // Basel has ssv -1, which locks the club number, both categories and the average. The name and
    // the hors concours box stay open.
    select(list(), list()->topLevelItem(1));
    onDialog<frmSektionEdit>([](frmSektionEdit& f) {
        EXPECT_TRUE(f.txtDescription->isEnabled());
        EXPECT_TRUE(f.chkAusser->isEnabled());
        EXPECT_FALSE(f.txtVerein->isEnabled());
        EXPECT_FALSE(f.cboLiga->isEnabled());
        EXPECT_FALSE(f.cboSekundar->isEnabled());
        EXPECT_FALSE(f.txtDurch->isEnabled());
        // The double click frees the club number, while the primary category stays locked.
        f.Form_DblClick();
        EXPECT_TRUE(f.txtVerein->isEnabled());
        EXPECT_FALSE(f.cboLiga->isEnabled());
        // Quotes and wildcards never reach the name.
        f.txtDescription->clear();
        // keyClicks sends key events as real typing does, which setText would not. The four
        // characters ", %, * and ? drop out and Basel remains.
        QTest::keyClicks(f.txtDescription, QStringLiteral("Ba\"s%e*l?"));
        EXPECT_EQ(f.txtDescription->text(), QStringLiteral("Basel"));
        f.txtVerein->setText(QStringLiteral("  1003 "));
        // setText moves no focus, so the handler that trims the number is called directly.
        f.txtVerein_LostFocus();
        EXPECT_EQ(f.txtVerein->text(), QStringLiteral("1003"));
        f.cmdUebernehmen->click();
    });
    mnuExtSektionEdit_Click();
    // The new club number is stored, and unlocking the field has not cleared the ssv flag.
    EXPECT_EQ(rows(QStringLiteral("SELECT verein, ssv FROM sektion WHERE sektionID = 11")), QStringList{"1003|-1"});
    // The refreshed item words the flag as the list's loader does.
    EXPECT_EQ(list()->topLevelItem(1)->text(2), QStringLiteral("1003"));
    EXPECT_EQ(list()->topLevelItem(1)->text(3), QStringLiteral("Oui"));
}

// One section collects all three refusals in one box; another selected one is refused while it has
// shooters (without a section their results would be in no ranking), and goes with its
// registrations once it has none.
TEST_F(SektionTest, DeleteRefusesLinkedSectionsAndDeletesTheOthers)
{
    gConnection->execute(QStringLiteral("INSERT INTO meldungen (uebungID, sektionID, anzahl) VALUES (1, 10, 3), (1, 11, 4)"));
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, sektionID) VALUES (1, 'Muster', 10), "
                                        "(2, 'Keller', 11)"));
    // Shooter 1 of Aarau gets a result and a group, shooter 2 of Basel gets neither, so the two
    // sections are refused for different reasons.
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID) VALUES (1, 1)"));
    gConnection->execute(QStringLiteral("INSERT INTO gruppendefinition (userid, gruppenid) VALUES (1, 1)"));
    gConnection->execute(QStringLiteral("INSERT INTO auswertung (description, sektionID) VALUES ('Aarau', 10)"));
    list()->topLevelItem(0)->setSelected(true);
    list()->topLevelItem(1)->setSelected(true);
    ui.answer(ui::Answer::OK);
    mnuExtSektionDel_Click();
    const QString refused = QStringLiteral("Aarau: Ne peut pas être supprimé!\r\n");
    const QString withShooters = QStringLiteral("Basel: Ne peut pas être supprimé!\r\nEn liaison avec des tireurs!\r\n");
    // Each reason repeats the line with the section name. Aarau has shooters too, but the text
    // about shooters alone is missing because the results and groups already name them. The
    // profile text comes last and has no line break.
    EXPECT_EQ(ui.messageTexts(), (QStringList{refused + "En liaison avec les tireurs et les résultats!\r\n" + refused
                                                  + "En liaison avec tireurs et groupes!\r\n" + refused
                                                  + "En liaison avec profils d'évaluation!",
                                              withShooters}));
    EXPECT_EQ(ui.beeps(), 0);
    EXPECT_EQ(count(QStringLiteral("sektion")), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT UserID, sektionID FROM schuetzen ORDER BY UserID")), (QStringList{"1|10", "2|11"}));

    // Moving shooter 2 to Aarau takes away the only link that held Basel. Its registration is no
    // obstacle.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET sektionID = 10 WHERE UserID = 2"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    // Both sections are selected again, to show that the refusal of Aarau does not keep Basel from
    // being deleted.
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        list()->topLevelItem(i)->setSelected(true);
    mnuExtSektionDel_Click();
    EXPECT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT sektionID FROM sektion")), QStringList{"10"});
    // The registration of Basel is gone with its section, and that of Aarau is untouched.
    EXPECT_EQ(rows(QStringLiteral("SELECT sektionID FROM meldungen")), QStringList{"10"});
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), QStringLiteral("Aarau"));
}

TEST_F(SektionTest, EachLinkAloneRefusesWithItsText)
{
    struct Case {
        const char* name;
        QString setup;
        QString text;
    };
    const QString refused = QStringLiteral("Basel: Ne peut pas être supprimé!\r\n");
    // Ends in a semicolon so that a second INSERT can follow it in the same script.
    const QString shooter = QStringLiteral("INSERT INTO schuetzen (UserID, namen, sektionID) VALUES (2, 'Keller', 11);");
    // A result or a group replaces the plain text about shooters, so each case expects exactly one
    // reason. The profile case adds no shooter, which shows that a profile is enough on its own.
    const Case cases[] = {
        {"results", shooter + "INSERT INTO punkte (userID, uebungID) VALUES (2, 1)",
         refused + "En liaison avec les tireurs et les résultats!\r\n"},
        {"groups", shooter + "INSERT INTO gruppendefinition (userid, gruppenid) VALUES (2, 1)",
         refused + "En liaison avec tireurs et groupes!\r\n"},
        {"shooters without results", shooter, refused + "En liaison avec des tireurs!\r\n"},
        {"profile", QStringLiteral("INSERT INTO auswertung (description, sektionID) VALUES ('B', 11)"),
         refused + "En liaison avec profils d'évaluation!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // Empties the link tables first, so that a link from the case before cannot add its line
        // to the box.
        gConnection->executeScript(QStringLiteral("DELETE FROM punkte; DELETE FROM gruppendefinition; DELETE FROM auswertung;"
                                                  "DELETE FROM schuetzen;")
                                   + c.setup);
        select(list(), list()->topLevelItem(1));
        ui.answer(ui::Answer::OK);
        mnuExtSektionDel_Click();
        EXPECT_EQ(ui.messageTexts(), QStringList{c.text});
        EXPECT_EQ(count(QStringLiteral("sektion")), 2);
    }
}
