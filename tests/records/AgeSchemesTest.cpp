/*
 * Saves sets of age categories under a name and loads them back through the two dialogs, then
 * checks what the database, the lists and the messages show. The helpers saveAs and load register
 * a handler for the dialog and then run the menu command that opens it. Answers to message boxes
 * are queued before the call in the same way, because the commands are modal. The snapshots from
 * categories() and everything() are taken before and after an action and compared as text. A
 * refused or failed load has to leave the second one unchanged.
 */
#include "RecordsFixture.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "platform/db/StationList.h"
#include "records/frmSchemaAlter.h"
#include "services/AgeCategories.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

namespace {

class AgeSchemesTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        // Ages are counted for this year in the tests below: a birth in 1990 gives 35, one in 2007
        // gives 18.
        gSchiessjahr = 2025;
        LadenListen();
    }
    // Tells whether the save was accepted. A refused name leaves the dialog open, so the handler
    // then discards it to let the modal command return. The flag is taken before that, as
    // discarding must not count as a result.
    bool saveAs(const QString& name)
    {
        bool closed = false;
        onDialog<frmSchemaAlter>([&](frmSchemaAlter& f) {
            f.txtSchema->setText(name);
            f.cmdSave->click();
            closed = f.result() == QDialog::Accepted;
            if (!closed)
                f.cmdVerwerfen->click();
        });
        mnuExtAlterSet_Click();
        return closed;
    }
    // Chooses the scheme (none for an empty name) and presses "&Charger"; whether the dialog closed.
    bool load(const QString& name)
    {
        bool closed = false;
        onDialog<frmSchemaLoad>([&](frmSchemaLoad& f) {
            // findText also gives -1 for a name that is not in the list, so a misspelt name acts
            // like no choice at all.
            f.cboSchema->setCurrentIndex(name.isEmpty() ? -1 : f.cboSchema->findText(name));
            f.cmdLoad->click();
            closed = f.result() == QDialog::Accepted;
            if (!closed)
                f.cmdVerwerfen->click();
        });
        mnuExtAlterLoad_Click();
        return closed;
    }
    // Leaves out alterID on purpose: a load gives the categories new ids, so only their contents
    // and their order can be compared.
    QStringList categories() const
    {
        return rows(QStringLiteral("SELECT description, kurz, von, bis, sortierwert, sortiertyp, sortabsolut, pflicht, offen "
                                   "FROM altersstufen ORDER BY alterID"));
    }
    // Includes the ids, unlike categories(), so that categories replaced by equal ones under new
    // ids also show up as a change.
    QStringList everything() const
    {
        return rows(QStringLiteral("SELECT * FROM altersstufen ORDER BY alterID")) + rows(QStringLiteral("SELECT * FROM kranz ORDER BY kranzID"))
             + rows(QStringLiteral("SELECT UserID, alterskatid FROM schuetzen ORDER BY UserID"));
    }
};

} // namespace

TEST_F(AgeSchemesTest, SaveThenLoadGivesTheSameCategoriesWithZeroLimitsEverywhere)
{
    // One open flag, non-zero crown limits and a second programme make the later checks telling:
    // the flag must be dropped by the save, the limits must become zero, and the crown rows must
    // cover both programmes.
    gConnection->execute(QStringLiteral("UPDATE altersstufen SET offen = -1 WHERE alterID = 5"));
    gConnection->execute(QStringLiteral("UPDATE kranz SET kranz = 60, karte = 55, akarte = 70"));
    gConnection->execute(QStringLiteral("INSERT INTO programme (progID, description) VALUES (2, 'Sans limites')"));
    const QStringList saved = categories();
    ASSERT_TRUE(saveAs(QStringLiteral("Standard")));
    EXPECT_EQ(rows("SELECT count(*), sum(offen) FROM schemas WHERE schemaname = 'Standard'"), QStringList{"5|0"});

    // Other categories meanwhile, and a shooter of one of them.
    gConnection->execute(QStringLiteral("DELETE FROM altersstufen WHERE alterID > 1"));
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, geb, alterskatid) VALUES (1, 'N', '1990-02-02 00:00:00', 1)"));
    LadenListen();

    ui.answer(ui::Answer::OK);
    EXPECT_TRUE(load(QStringLiteral("Standard")));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, ages::kSchemeNotice);
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
    // Read while category 5 still had its open flag set. The replacement is aimed at pflicht and
    // offen, the last two columns of a row.
    QStringList expected = saved;
    // The open flag is not part of a scheme.
    expected.replaceInStrings(QStringLiteral("|-1|-1"), QStringLiteral("|-1|0"));
    EXPECT_EQ(categories(), expected);
    // 2 programmes × 11 `kategorie` rows × 5 categories, all zero.
    EXPECT_EQ(rows("SELECT count(*), sum(kranz), sum(karte), sum(akarte), count(DISTINCT progID || '-' || kategorieID || '-' || alterID) "
                   "FROM kranz"),
              QStringList{"110|0|0|0|110"});
    // The new categories have new ids, so a crown row left over from the old ones would be found
    // here.
    EXPECT_EQ(rows("SELECT count(*) FROM kranz WHERE alterID NOT IN (SELECT alterID FROM altersstufen)"), QStringList{"0"});
    // 35 in 2025: the new "Elite".
    EXPECT_EQ(rows("SELECT a.kurz FROM schuetzen s INNER JOIN altersstufen a ON a.alterID = s.alterskatid"), QStringList{"E"});

    // Shown again: the list, the crown nodes and the age caption.
    EXPECT_EQ(window->lstAlter->topLevelItemCount(), 5);
    int crownNodes = 0;
    for (QTreeWidgetItemIterator it(window->treProgramm); *it; ++it)
        if (mainwindow::nodeKind(*it) == mainwindow::keys::Kran)
            ++crownNodes;
    EXPECT_GT(crownNodes, 0);
    EXPECT_EQ(window->label(QStringLiteral("lblAlter"))->text(), QStringLiteral("Catégorie d'âge AD-J-SV-V-E"));
}

TEST_F(AgeSchemesTest, NamesAreRefusedWhenEmptyOrTakenAndBlanksAreAName)
{
    ASSERT_TRUE(saveAs(QStringLiteral("Modèle \"A\"")));
    const QStringList stored = rows(QStringLiteral("SELECT * FROM schemas ORDER BY rowid"));
    // The second name differs from the stored one only in case, including the accented letter.
    // SQLite's own NOCASE folds ASCII letters alone and would not see these two as equal.
    for (const auto& [name, message] : std::vector<std::pair<QString, QString>>{
             {QString(), ages::kSchemeEmptyName}, {QStringLiteral("MODÈLE \"a\""), ages::kSchemeNameTaken}}) {
        SCOPED_TRACE(name.toStdString());
        ui.clear();
        ui.answer(ui::Answer::OK);
        EXPECT_FALSE(saveAs(name));
        EXPECT_EQ(ui.messageTexts(), QStringList{message});
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM schemas ORDER BY rowid")), stored);
    }
    ui.clear();
    EXPECT_TRUE(saveAs(QStringLiteral("   ")));
    // The blank name comes first although it was saved last, so the list is not in the order of
    // saving.
    EXPECT_EQ(ages::schemeNames(*gConnection), (QStringList{"   ", "Modèle \"A\""}));
    // Without categories nothing is stored.
    gConnection->execute(QStringLiteral("DELETE FROM altersstufen"));
    // The dialog closes as after a normal save; only the unchanged count of two shows that no
    // scheme was written.
    EXPECT_TRUE(saveAs(QStringLiteral("Vide")));
    EXPECT_EQ(ages::schemeNames(*gConnection).size(), 2);
}

TEST_F(AgeSchemesTest, EachRefusalChangesNothing)
{
    ASSERT_TRUE(saveAs(QStringLiteral("S")));
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, geb, alterskatid) VALUES (1, 'N', '1990-02-02 00:00:00', 3)"));
    struct Case {
        QString setup;
        QString message;
    };
    // Each setup makes one other table refer to category 3. In the third case the id stands in
    // subpunktweise.gewehrID, below a bargaben row whose akatid is -1.
    const Case cases[] = {
        {"UPDATE auswertung SET alterid = 3", ages::kSchemeLinked},
        {"UPDATE auswertung SET alteridUnd = 3", ages::kSchemeLinked},
        {"INSERT INTO bargaben (bargabenID, akatid) VALUES (9, -1); INSERT INTO subpunktweise (bargabenID, gewehrID) VALUES (9, 3)",
         ages::kSchemeLinked},
        {"INSERT INTO feld (uebungid, Feldname, alterid) VALUES (1, 'F', 3)", ages::kSchemeLinked},
        // A double-stake amount would keep the id of a deleted category.
        {"INSERT INTO doppelgeld (doppelid, alterid, betrag) VALUES (1, 3, 5)", ages::kSchemeDoubleStake},
    };
    // One snapshot serves all cases, because neither the setups nor their undo statements touch
    // the three tables it reads.
    const QStringList before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup.toStdString());
        for (const QString& sql : c.setup.split(QStringLiteral("; ")))
            gConnection->execute(sql);
        ui.clear();
        ui.answer(ui::Answer::OK);
        // True although nothing is loaded: the dialog closes first and the refusal follows as a
        // message, whereas a refused save keeps its dialog open.
        EXPECT_TRUE(load(QStringLiteral("S")));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, c.message);
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(everything(), before);
        // The service refuses alone, too.
        EXPECT_NE(ages::loadScheme(*gConnection, QStringLiteral("S")), ages::SchemeLoadRefusal::None);
        EXPECT_EQ(everything(), before);
        // All links are cleared after every case, whichever one was set, so that the next refusal
        // can come from its own setup alone.
        for (const char* undo : {"UPDATE auswertung SET alterid = 0, alteridUnd = 0", "DELETE FROM bargaben",
                                 "DELETE FROM subpunktweise", "DELETE FROM feld", "DELETE FROM doppelgeld"})
            gConnection->execute(QString::fromUtf8(undo));
    }
}

TEST_F(AgeSchemesTest, NoSchemeChosenIsToldAndAFailureMidLoadChangesNothing)
{
    ui.answer(ui::Answer::OK);
    // Written out instead of calling load(), to look at the empty list and at the dialog still
    // being open after the click.
    onDialog<frmSchemaLoad>([&](frmSchemaLoad& f) {
        EXPECT_EQ(f.cboSchema->count(), 0);
        f.cmdLoad->click();
        EXPECT_NE(f.result(), QDialog::Accepted);
        f.cmdVerwerfen->click();
    });
    mnuExtAlterLoad_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{ages::kSchemeNoChoice});

    ASSERT_TRUE(saveAs(QStringLiteral("S")));
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, geb, alterskatid) VALUES (1, 'N', '1990-02-02 00:00:00', 3)"));
    // The crown rows are written after the categories were replaced.
    gConnection->execute(QStringLiteral("CREATE TEMP TRIGGER failing BEFORE INSERT ON kranz BEGIN SELECT RAISE(ABORT, 'Panne'); END"));
    // RAISE(ABORT) undoes just the failing insert and leaves the transaction open. The final
    // comparison therefore holds only if the load itself rolls back the categories it had already
    // replaced.
    const QStringList before = everything();
    ui.clear();
    // Two answers, for the notice and for the failure message that follows it.
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    EXPECT_TRUE(load(QStringLiteral("S")));
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_EQ(ui.messageTexts()[0], ages::kSchemeNotice);
    EXPECT_TRUE(ui.messageTexts()[1].contains(QStringLiteral("Panne")));
    EXPECT_EQ(everything(), before);
}

TEST_F(AgeSchemesTest, ShootersGetNewIdsAlsoWithASecondStationConnected)
{
    ASSERT_TRUE(saveAs(QStringLiteral("S")));
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, geb, alterskatid) VALUES (1, 'N', '2007-02-02 00:00:00', 2)"));
    db::Connection other(gDBPath);
    // Two other stations: the re-open's recount is skipped.
    db::StationList(other, [this] { return ui.now(); }).join({"PC2", 4242});
    db::StationList(other, [this] { return ui.now(); }).join({"PC3", 4343});
    ui.answer(ui::Answer::OK);
    EXPECT_TRUE(load(QStringLiteral("S")));
    // With the recount skipped, this category can only come from the load. The inner join would
    // give no row if the shooter still had the id of a deleted category.
    EXPECT_EQ(rows("SELECT a.kurz FROM schuetzen s INNER JOIN altersstufen a ON a.alterID = s.alterskatid"), QStringList{"J"});
    // The ids 1 to 5 are not used again, so an old reference cannot silently point to a different
    // new category.
    EXPECT_EQ(rows("SELECT count(*) FROM altersstufen WHERE alterID <= 5"), QStringList{"0"});
}

TEST_F(AgeSchemesTest, TheMenuEntriesAreConnected)
{
    MenuStateAlter();
    int opened = 0;
    // One handler per menu entry; each rejects its dialog at once, so no scheme is saved or
    // loaded.
    for (int i = 0; i < 2; ++i)
        ui.onModal([&](QDialog& d) {
            ++opened;
            d.reject();
            return int(QDialog::Rejected);
        });
    for (const char* name : {"mnuExtAlterSet", "mnuExtAlterLoad"}) {
        QAction* a = window->action(QString::fromUtf8(name));
        ASSERT_NE(a, nullptr);
        // Checked before the trigger, since triggering a disabled action does nothing and would
        // show up only as a missing dialog.
        EXPECT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    EXPECT_EQ(opened, 2);
}
