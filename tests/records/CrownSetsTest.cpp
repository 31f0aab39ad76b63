/*
 * Saves a programme's crown limits as a named set in settingKranz, loads them back into kranz and
 * deletes sets, through the dialogs and partly through the crownsets functions. The commands take
 * the programme from the selected node of treProgramm, so a test that adds a programme has to
 * reload the lists and select it first. Dialog handlers and box answers are registered before the
 * command runs. The limits encode their category and age, which makes a value that landed in the
 * wrong row visible.
 */
#include "RecordsFixture.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "records/frmSaveKranz.h"
#include "services/CrownSets.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

namespace {

// Programme 1 with two weapon categories (1, 2) and four age categories (1 to 4): eight crown rows
// whose limits tell their place (kranz = 10 × kategorie + alter, karte one less, akarte 100 + that).
class CrownSetsTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        // The supplied crown rows and age 5 are removed first, so two categories times four ages
        // give exactly eight rows. Category 2 with age 3, for example, gets kranz 23, karte 22 and
        // akarte 123.
        gConnection->execute(QStringLiteral("DELETE FROM kranz"));
        gConnection->execute(QStringLiteral("DELETE FROM altersstufen WHERE alterID = 5"));
        gConnection->execute(QStringLiteral(
            "INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte, Edit) "
            "SELECT 1, k.KategorieID, a.alterID, 10 * k.KategorieID + a.alterID, 10 * k.KategorieID + a.alterID - 1, "
            "100 + 10 * k.KategorieID + a.alterID, '2024-01-02 03:04:05' FROM kategorie k CROSS JOIN altersstufen a "
            "WHERE k.KategorieID IN (1, 2) ORDER BY k.KategorieID, a.alterID"));
        LadenListen();
        selectProgramme(1);
    }
    void selectProgramme(qint64 progID)
    {
        select(window->treProgramm, mainwindow::findNode(window->treProgramm, mainwindow::nodeKey(mainwindow::keys::Prog, progID)));
    }
    QStringList limits(qint64 progID = 1) const
    {
        // Edit is part of the result, so comparing two readings also detects a changed stamp. The
        // order by kranzID keeps the rows comparable after an update.
        return rows(QStringLiteral("SELECT k.kategorieID, a.kurz, k.kranz, k.karte, k.akarte, k.Edit FROM kranz k "
                                   "INNER JOIN altersstufen a ON a.alterID = k.alterID WHERE k.progID = %1 ORDER BY k.kranzID")
                        .arg(progID));
    }
    // Saves the selected programme's limits through the dialog; whether it closed.
    bool saveAs(const QString& name)
    {
        bool closed = false;
        onDialog<frmSaveKranz>([&](frmSaveKranz& f) {
            f.txtName->setText(name);
            f.cmdSave->click();
            closed = f.result() == QDialog::Accepted;
            // A refused name leaves the modal dialog open, and without the Cancel the command
            // below would not return.
            if (!closed)
                f.cmdCancel->click();
        });
        mnuSave_Click();
        return closed;
    }
    // Loads a set through the dialog, after reading its list.
    bool load(const QString& name, QStringList* listed = nullptr)
    {
        bool closed = false;
        onDialog<frmLadeKranz>([&](frmLadeKranz& f) {
            QStringList names;
            for (int i = 0; i < f.cboKranz->count(); ++i)
                names << f.cboKranz->itemText(i);
            if (listed)
                *listed = names;
            // The list opens with nothing chosen. A name that isn't listed gives -1 from findText
            // and keeps it that way, which is how load() produces the missing choice.
            EXPECT_EQ(f.cboKranz->currentIndex(), -1);
            f.cboKranz->setCurrentIndex(f.cboKranz->findText(name));
            f.cmdLaden->click();
            closed = f.result() == QDialog::Accepted;
            if (!closed)
                f.cmdCancel->click();
        });
        mnuKranz_Click();
        return closed;
    }
};

} // namespace

TEST_F(CrownSetsTest, TwoWeaponCategoriesTimesFourAgesStoreEightRowsListedOnce)
{
    // A crown node selected: its programme is the grandparent's.
    QTreeWidgetItem* crown = nullptr;
    // Stops at the first crown node. It lies two levels below its programme, so the command has to
    // climb to find the programme's id.
    for (QTreeWidgetItemIterator it(window->treProgramm); *it && !crown; ++it)
        if (mainwindow::nodeKind(*it) == mainwindow::keys::Kran)
            crown = *it;
    ASSERT_NE(crown, nullptr);
    select(window->treProgramm, crown);
    EXPECT_TRUE(saveAs(QStringLiteral("Fête 2025")));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // The set also keeps the short name of the age and the stamp of the crown row, besides the
    // three limits.
    EXPECT_EQ(rows("SELECT namen, kategorieID, alterID, kurz, kranz, karte, akarte, edit FROM settingKranz "
                   "WHERE kategorieID = 2 AND alterID = 3"),
              QStringList{"Fête 2025|2|3|E|23|22|123|2024-01-02 03:04:05"});
    EXPECT_EQ(rows("SELECT count(*) FROM settingKranz WHERE namen = 'Fête 2025'"), QStringList{"8"});
    QStringList listed;
    EXPECT_TRUE(load(QStringLiteral("Fête 2025"), &listed));
    // The eight rows share one name, and the combo shows it once.
    EXPECT_EQ(listed, QStringList{"Fête 2025"});
}

TEST_F(CrownSetsTest, NamesAreRefusedWhenEmptyOrTakenInAnyCaseAndAnApostropheWorks)
{
    EXPECT_TRUE(saveAs(QStringLiteral("l'été")));
    // Full rows in storage order, so a refused save that replaced or added a row would show up in
    // the comparison inside the loop.
    const QStringList stored = rows(QStringLiteral("SELECT * FROM settingKranz ORDER BY rowid"));
    struct Case {
        QString name;
        QString message;
    };
    // É and é have to match as well as L and l; a comparison that folds ASCII letters alone would
    // let the second case through.
    const Case cases[] = {
        {QString(), crownsets::kEmptyName},
        {QStringLiteral("L'ÉTÉ"), crownsets::kNameTaken},
        {QStringLiteral("l'été"), crownsets::kNameTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ui.clear();
        ui.answer(ui::Answer::OK);
        EXPECT_FALSE(saveAs(c.name));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, c.message);
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM settingKranz ORDER BY rowid")), stored);
    }
    // A name of blanks is a name.
    ui.clear();
    EXPECT_TRUE(saveAs(QStringLiteral("  ")));
    EXPECT_EQ(crownsets::setNames(*gConnection), (QStringList{"  ", "l'été"}));
    // The apostrophe loads and deletes too.
    gConnection->execute(QStringLiteral("UPDATE kranz SET kranz = 0"));
    EXPECT_TRUE(load(QStringLiteral("l'été")));
    // The limits were zeroed, so the sum comes from the set: 11 + 12 + 13 + 14 + 21 + 22 + 23 + 24
    // = 140.
    EXPECT_EQ(rows("SELECT sum(kranz) FROM kranz"), QStringList{"140"});
    // deleteSet returns the number of rows removed, here the eight of this set; the set named with
    // blanks isn't counted.
    EXPECT_EQ(crownsets::deleteSet(*gConnection, QStringLiteral("l'été")), 8);
}

TEST_F(CrownSetsTest, AProgrammeWithoutRowsStoresNothing)
{
    gConnection->execute(QStringLiteral("INSERT INTO programme (progID, description) VALUES (2, 'Vide')"));
    LadenListen();
    selectProgramme(2);
    // The dialog closes as after a normal save, but with no crown rows to copy no set comes into
    // being.
    EXPECT_TRUE(saveAs(QStringLiteral("Rien")));
    EXPECT_EQ(count(QStringLiteral("settingKranz")), 0);
}

TEST_F(CrownSetsTest, SaveChangeLoadRestoresWithoutTouchingStampsOrAddingRows)
{
    const QStringList before = limits();
    ASSERT_TRUE(saveAs(QStringLiteral("Base")));
    // Changes the limits but not Edit, so equal readings afterwards mean that the limits came back
    // and loading set no new stamp.
    gConnection->execute(QStringLiteral("UPDATE kranz SET kranz = 1, karte = 1, akarte = 1"));
    EXPECT_TRUE(load(QStringLiteral("Base")));
    EXPECT_EQ(limits(), before);
    EXPECT_EQ(count(QStringLiteral("kranz")), 8);
}

TEST_F(CrownSetsTest, LoadingMatchesAgesByShortNameFirstRowOnlyAndPassesOverMissingOnes)
{
    ASSERT_TRUE(saveAs(QStringLiteral("Base")));
    // New age ids with the short names AD, J, E, and two categories named "V"; weapon category 2
    // is not in programme 3.
    gConnection->execute(QStringLiteral("INSERT INTO altersstufen (alterID, description, kurz) VALUES "
                                        "(11, 'x', 'J'), (12, 'y', 'V'), (13, 'z', 'V'), (14, 'w', 'AD'), (15, 'n', 'NEU')"));
    gConnection->execute(QStringLiteral("INSERT INTO programme (progID, description) VALUES (3, 'Autre')"));
    // Row 101 has the higher age id 13 but the lower kranzID of the two "V" rows, so the result
    // tells which of the two orders decides.
    gConnection->execute(QStringLiteral(
        "INSERT INTO kranz (kranzID, progID, kategorieID, alterID, kranz, karte, akarte) VALUES "
        "(101, 3, 1, 13, 0, 0, 0), (102, 3, 1, 12, 0, 0, 0), (103, 3, 1, 11, 0, 0, 0), (104, 3, 1, 14, 0, 0, 0), "
        "(105, 3, 1, 15, 0, 0, 0), (106, 3, 3, 11, 0, 0, 0)"));
    LadenListen();
    selectProgramme(3);
    EXPECT_TRUE(load(QStringLiteral("Base")));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // Category 1 of the set holds AD 11, J 12, E 13 and V 14. Rows 104, 103 and 101 take theirs by
    // short name; E finds no row and is passed over. "NEU" and category 3 aren't in the set, so
    // 105 and 106 stay at 0. Edit stays NULL although the set carries stamps.
    EXPECT_EQ(rows("SELECT kranzID, kranz, karte, akarte, Edit FROM kranz WHERE progID = 3 ORDER BY kranzID"),
              (QStringList{"101|14|13|114|NULL", // the first "V" row: lowest kranzID
                           "102|0|0|0|NULL", "103|12|11|112|NULL", "104|11|10|111|NULL",
                           "105|0|0|0|NULL", "106|0|0|0|NULL"}));
    // Programme 1 is left alone.
    EXPECT_EQ(rows("SELECT sum(kranz) FROM kranz WHERE progID = 1"), QStringList{"140"});
}

TEST_F(CrownSetsTest, DeleteRemovesTheWholeSetWithoutAQuestion)
{
    ASSERT_TRUE(saveAs(QStringLiteral("A")));
    ASSERT_TRUE(saveAs(QStringLiteral("B")));
    bool closed = false;
    onDialog<frmDelKranz>([&](frmDelKranz& f) {
        ASSERT_EQ(f.cboKranz->count(), 2);
        // Index 0 is "A". Of the sixteen stored rows the eight of "B" have to remain.
        f.cboKranz->setCurrentIndex(0);
        f.cmdLöschen->click();
        closed = f.result() == QDialog::Accepted;
    });
    mnuKranzDel_Click();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(crownsets::setNames(*gConnection), QStringList{"B"});
    EXPECT_EQ(count(QStringLiteral("settingKranz")), 8);
}

TEST_F(CrownSetsTest, TheDialogsTellWhatIsMissing)
{
    // Nothing chosen.
    ui.answer(ui::Answer::OK);
    onDialog<frmDelKranz>([&](frmDelKranz& f) {
        f.cmdLöschen->click();
        EXPECT_NE(f.result(), QDialog::Accepted);
        f.cmdCancel->click();
    });
    mnuKranzDel_Click();
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(load(QString()));
    // A tree with nodes, none selected; then no node at all.
    window->treProgramm->clearSelection();
    // An item can be current without being selected, so both are reset to leave the command no
    // node to work from.
    window->treProgramm->setCurrentItem(nullptr);
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(saveAs(QStringLiteral("X")));
    window->treProgramm->clear();
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(load(QStringLiteral("X")));
    // The first two boxes concern a missing choice in the dialogs, the last two a missing
    // programme, first with nodes but no selection, then with an empty tree.
    EXPECT_EQ(ui.messageTexts(), (QStringList{crownsets::kNoneToDelete, crownsets::kNoChoice, crownsets::kNoDocument,
                                             crownsets::kNoDocument}));
    EXPECT_EQ(count(QStringLiteral("settingKranz")), 0);
}

TEST_F(CrownSetsTest, TheMenuEntriesAndButtonsAreConnected)
{
    // Offered on a crown node.
    for (QTreeWidgetItemIterator it(window->treProgramm); *it; ++it)
        if (mainwindow::nodeKind(*it) == mainwindow::keys::Kran) {
            select(window->treProgramm, *it);
            break;
        }
    // The enabled state follows the selected node, so it is computed after the crown node is
    // selected.
    MenuStateProgramm();
    int opened = 0;
    // One handler for each of the three entries; it counts the dialog and rejects it, so nothing
    // is written.
    for (int i = 0; i < 3; ++i)
        ui.onModal([&](QDialog& d) {
            ++opened;
            d.reject();
            return int(QDialog::Rejected);
        });
    for (const char* name : {"mnuSave", "mnuKranz", "mnuKranzDel"}) {
        QAction* a = window->action(QString::fromUtf8(name));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled()) << name;
        // trigger() does nothing on a disabled action, so three opened dialogs show that the
        // entries are both enabled and connected.
        a->trigger();
    }
    EXPECT_EQ(opened, 3);
}
