/*
 * Runs the commands that edit point translation, compulsory results, strength classes, domain
 * entries and registrations, and checks what they store, show and refuse. A test selects a tree
 * node or list row, registers a handler for the dialog, queues the message box answers and only
 * then calls the command, because dialogs and boxes appear during that call. Afterwards it
 * compares SQL rows, node texts and recorded boxes. The recording grows until it is cleared, so an
 * expected list covers everything since the last clear. Fixtures insert their rows before running
 * the loaders, so that the trees hold nodes for them.
 */
#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "mainwindow/TreeHandling.h"
#include "mainwindow/TreeKeys.h"
#include "records/ExerciseCommands.h"
#include "records/SectionCommands.h"
#include "records/SectionState.h"
#include "records/clsDurchschnitt.h"
#include "records/clsFaktor.h"
#include "records/clsMinPflicht.h"
#include "records/clsProfilPflicht.h"
#include "records/clsSK.h"
#include "records/clsSKSpez.h"
#include "records/clsSubDurchschnitt.h"
#include "records/frmMeldeliste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Shared base of the table fixtures below. It finds nodes by key and drives a dialog through its
// Exit path, so a derived fixture adds just its rows, its loaders and its tree.
class ClassTablesTest : public RecordsTest {
protected:
    void SetUp() override
    {
        // The derived SetUp bodies use gConnection and window as soon as this one returns, so they
        // have to call it before their own inserts.
        RecordsTest::SetUp();
        open();
    }
    static QTreeWidgetItem* node(QTreeWidget* tree, const QString& prefix, qint64 id)
    {
        // The key joins a kind prefix with the row's id, so the lookup doesn't depend on position
        // or wording. A missing node comes back as nullptr, which the delete tests rely on.
        return mainwindow::findNode(tree, mainwindow::nodeKey(prefix, id));
    }
    static QStringList childTexts(QTreeWidgetItem* n)
    {
        // Takes the direct children in display order, so a comparison also fails when the nodes
        // are right but sorted otherwise.
        QStringList texts;
        for (int i = 0; i < n->childCount(); ++i)
            texts << n->child(i)->text(0);
        return texts;
    }
    // Runs a command whose dialog is filled, closed with Exit and, when it stays open, cancelled.
    // Returns whether the Exit closed it.
    template <typename Dialog>
    bool exitWith(void (*command)(), std::function<void(Dialog&)> fill, int boxes = 0)
    {
        // Starts as false, so a true result also proves that the dialog opened and its handler
        // ran.
        bool closed = false;
        onDialog<Dialog>([&](Dialog& f) {
            fill(f);
            f.close();
            closed = f.closed();
            // A refused Exit leaves the modal dialog running; without the Cancel, command() below
            // would not return.
            if (!closed)
                f.cmdCancel_Click();
        });
        // The answers have to be queued before the command starts, since a refused Exit shows its
        // box in the middle of it.
        for (int i = 0; i < boxes; ++i)
            ui.answer(ui::Answer::OK);
        command();
        return closed;
    }
};

} // namespace

// ---- point translation --------------------------------------------------------------------------

class FaktorTest : public ClassTablesTest {
protected:
    // Profile 1 gets entry 5 (10 becomes 20) and profile 2 stays empty, so a duplicate within one
    // profile can be told from the same points in another. Profiles load before entries because
    // the entry nodes hang below the profile nodes.
    void SetUp() override
    {
        ClassTablesTest::SetUp();
        gConnection->execute(QStringLiteral("INSERT INTO faktorprofil (faktorID, description) VALUES (1, 'A'), (2, 'B')"));
        gConnection->execute(QStringLiteral("INSERT INTO SubFaktor (subfaktorID, faktorID, alt, neu) VALUES (5, 1, 10, 20)"));
        LoadFaktorProfil();
        LoadSubFaktor();
    }
    QTreeWidget* tree() const { return window->treFaktor; }
};

// The cases build on each other: the fourth stores 10/30 in profile 2, the fifth changes entry 5
// from 10/20 to 10/25, and the other four write nothing. The rows and nodes checked after the loop
// are the sum of these steps.
TEST_F(FaktorTest, EntryRulesAsATable)
{
    struct Case {
        const char* name;
        // Read only for a new entry; a case with existing set edits entry 5, whatever stands here.
        qint64 selectProfile;
        bool existing;
        QString alt, neu;
        QString box; // "" = closes
    };
    const QString dup = QStringLiteral("Ancienne valeur de point déjà présente!\r\n");
    // Two empty fields count differently by origin: a stored entry gets two complaints, an
    // untouched new one closes silently. The duplicate test leaves out the entry being edited, so
    // entry 5 may keep its 10.
    const Case cases[] = {
        {"abc and empty: two lines, no duplicate test", 1, false, "abc", "",
         "L'ancienne valeur de point doit être numérique!\r\nNouvelle valeur de point pas saisie!\r\n"},
        {"both emptied on a stored entry", 1, true, "", "",
         "Ancienne valeur de point pas saisie!\r\nNouvelle valeur de point pas saisie!\r\n"},
        {"old points 10 again in the profile", 1, false, "10", "30", dup},
        {"old points 10 in another profile", 2, false, "10", "30", {}},
        {"own old points kept", 1, true, "10", "25", {}},
        {"untouched new entry", 1, false, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, boxes and beeps of the previous case would count against the current one.
        ui.clear();
        select(tree(), c.existing ? node(tree(), mainwindow::keys::Fasu, 5) : node(tree(), mainwindow::keys::Fapr, c.selectProfile));
        const bool closed = exitWith<frmSubFaktor>(
            c.existing ? mnuExtFaktorEdit_Click : mnuExtFaktorAddUm_Click,
            [&](frmSubFaktor& f) {
                f.txtAlt->setText(c.alt);
                f.txtNeu->setText(c.neu);
            },
            c.box.isEmpty() ? 0 : 1);
        // An expected box means refusal: the dialog stays open, there is one beep, and several
        // complaints arrive as lines of a single box.
        EXPECT_EQ(closed, c.box.isEmpty());
        EXPECT_EQ(ui.messageTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(ui.beeps(), c.box.isEmpty() ? 0 : 1);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT faktorID, alt, neu FROM SubFaktor ORDER BY subfaktorID")),
              (QStringList{"1|10|25", "2|10|30"}));
    // The editor words its nodes differently from the loader.
    EXPECT_EQ(childTexts(node(tree(), mainwindow::keys::Fapr, 1)), QStringList{"Valeur ancienne: 10 - Valeur nouvelle: 25"});
    EXPECT_EQ(childTexts(node(tree(), mainwindow::keys::Fapr, 2)), QStringList{"Valeur ancienne: 10 - Valeur nouvelle: 30"});
}

TEST_F(FaktorTest, NewEntryJoinsTheProfileOfASelectedEntryAndProfilesNeedAName)
{
    select(tree(), node(tree(), mainwindow::keys::Fasu, 5));
    EXPECT_TRUE(exitWith<frmSubFaktor>(mnuExtFaktorAddUm_Click, [](frmSubFaktor& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Entrée réalisation - [Défaut]"));
        f.txtAlt->setText(QStringLiteral("9"));
        f.txtNeu->setText(QStringLiteral("18"));
    }));
    // The command selects the node it adds. Its parent shows that the new entry joined the profile
    // of entry 5 and wasn't placed below the selected entry.
    QTreeWidgetItem* added = mainwindow::selectedItem(tree());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent(), node(tree(), mainwindow::keys::Fapr, 1));
    EXPECT_EQ(rows(QStringLiteral("SELECT faktorID FROM SubFaktor WHERE alt = 9")), QStringList{"1"});

    // An untouched new profile closes and writes nothing.
    EXPECT_TRUE(exitWith<frmFaktor>(mnuExtFaktorAdd_Click, [](frmFaktor&) {}));
    EXPECT_EQ(count(QStringLiteral("faktorprofil")), 2);
    // A second profile may bear an existing name.
    EXPECT_TRUE(exitWith<frmFaktor>(mnuExtFaktorAdd_Click, [](frmFaktor& f) { f.txtDescription->setText(QStringLiteral("A")); }));
    EXPECT_EQ(count(QStringLiteral("faktorprofil WHERE description = 'A'")), 2);
    select(tree(), node(tree(), mainwindow::keys::Fapr, 2));
    // Profile B loses its name here. The list checked next holds this one box, which also shows
    // that the earlier adds in this test ran without one.
    EXPECT_FALSE(exitWith<frmFaktor>(mnuExtFaktorEdit_Click, [](frmFaktor& f) { f.txtDescription->clear(); }, 1));
    EXPECT_EQ(ui.messageTexts(), QStringList{"Profil de réalisation pas saisi!\r\n"});
}

// A profile named in subauswertung is refused outright; a free one is deleted after a question,
// together with its entries and their nodes.
TEST_F(FaktorTest, DeletesAskForProfilesOnlyAndTakeTheEntries)
{
    // This link puts profile 2 in use, so its deletion ends with a notice to be closed with OK
    // instead of a question.
    gConnection->execute(QStringLiteral("INSERT INTO subauswertung (auswID, faktorid) VALUES (1, 2)"));
    select(tree(), node(tree(), mainwindow::keys::Fapr, 2));
    ui.answer(ui::Answer::OK);
    mnuExtFaktorDel_Click();
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"Impossible de supprimer le tableau de traduction. En liaison avec le tableau Evaluation Sub!"});
    select(tree(), node(tree(), mainwindow::keys::Fapr, 1));
    ui.clear();
    // No comes first, on the same selected node: entry 5 has to survive it, and the Yes that
    // follows then proves that the answer decides.
    ui.answer(ui::Answer::No);
    mnuExtFaktorDel_Click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Supprimer le profil de traduction y. c. la définition?"));
    EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ui.messages()[0].defaultButton, ui::Answer::No);
    EXPECT_EQ(count(QStringLiteral("SubFaktor")), 1);
    ui.answer(ui::Answer::Yes);
    mnuExtFaktorDel_Click();
    EXPECT_EQ(count(QStringLiteral("SubFaktor")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT faktorID FROM faktorprofil")), QStringList{"2"});
    EXPECT_EQ(node(tree(), mainwindow::keys::Fapr, 1), nullptr);
    EXPECT_EQ(node(tree(), mainwindow::keys::Fasu, 5), nullptr);
}

// ---- compulsory results -------------------------------------------------------------------------

class PflichtTest : public ClassTablesTest {
protected:
    // Profile 9 starts without rules, so the rules counted for it are the ones a test added
    // itself. The profiles supplied by the base fixture, such as 1 with its four rules, stay out
    // of those counts.
    void SetUp() override
    {
        ClassTablesTest::SetUp();
        gConnection->execute(QStringLiteral("INSERT INTO profilPflicht (pflichtid, description, art) VALUES (9, 'Neu', 1)"));
        reload();
    }
    void reload()
    {
        // Profiles before rules, because a rule's node is attached to the node of its profile.
        LoadProfilPflicht();
        LoadSettingPflicht();
    }
    QTreeWidget* tree() const { return window->trePflicht; }
    // Looked up on each call instead of being stored, so it gives nullptr once the profile is
    // deleted rather than a stale pointer.
    QTreeWidgetItem* profile9() const { return node(tree(), mainwindow::keys::Prof, 9); }
    // A rule of profile 9 typed into a new-rule dialog; true when the dialog closed.
    bool addRule(bool range, bool sport, const QStringList& fields, int boxes = 0)
    {
        select(tree(), profile9());
        return exitWith<frmSubDurchschnitt>(
            mnuPflichtDefAdd_Click,
            [&](frmSubDurchschnitt& f) {
                // The box is set before the texts because switching it can empty fields:
                // RuleValidationAsATable sees field 0 go blank when it is unticked.
                f.chkBereich->setChecked(range);
                f.chkFlag->setChecked(sport);
                // txtField holds the domain's three fields at 0 to 2 and the gradation's at 3 to
                // 5. With range off, {"11", "2", "1"} therefore lands in 3, 4 and 5.
                const int first = range ? 0 : 3;
                for (int i = 0; i < 3; ++i)
                    f.txtField[first + i]->setText(fields.value(i));
            },
            boxes);
    }
    QStringList rules() const
    {
        // A set flag reads as -1. A domain rule fills start, ende and anzahl and leaves the last
        // three columns NULL. Sorting by settingID keeps a refused edit comparable with the rows
        // read before it.
        return rows(QStringLiteral("SELECT bereich, flag, start, ende, anzahl, startschritt, schritt, zusatz FROM settingPflicht "
                                   "WHERE pflichtid = 9 ORDER BY settingID"));
    }
};

TEST_F(PflichtTest, NewDomainRuleIsStoredWithItsNode)
{
    EXPECT_TRUE(addRule(true, true, {"1", "10", "2"}));
    EXPECT_EQ(rules(), QStringList{"-1|-1|1|10|2|NULL|NULL|NULL"});
    QTreeWidgetItem* added = mainwindow::selectedItem(tree());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent(), profile9());
    EXPECT_EQ(added->text(0), QStringLiteral("Armes de sport : domaine -> 1 / 10 / 2"));
    // The gradation starts at 11, one past the domain's end. A start of 10 would still meet the
    // domain 1 to 10 and be refused.
    EXPECT_TRUE(addRule(false, true, {"11", "2", "1"}));
    EXPECT_EQ(mainwindow::selectedItem(tree())->text(0), QStringLiteral("Armes de sport : graduation -> 11 / 2 / 1"));
}

// Overlaps are found before anything is written: a new rule is not added, an edited one stays.
TEST_F(PflichtTest, IntersectingRulesAreNeverWritten)
{
    const QString refusedNew = QStringLiteral("ATTENTION Iintersection!\r\nDéfinition supprimés!");
    // Both bounds belong to a range: 1 to 10 and 11 to 20 may stand side by side, while the third
    // attempt, 10 to 20, shares 10 with the first and the rest with the second.
    ASSERT_TRUE(addRule(true, true, {"1", "10", "2"}));
    EXPECT_TRUE(addRule(true, true, {"11", "20", "3"}));
    // The dialog closes; the user sees the one box.
    EXPECT_TRUE(addRule(true, true, {"10", "20", "3"}, 1));
    // The Exit counted as closed although nothing was stored. An intersection ends the dialog,
    // whereas a field error keeps it open.
    EXPECT_EQ(ui.messageTexts(), QStringList{refusedNew});
    EXPECT_EQ(rules().size(), 2);
    EXPECT_EQ(profile9()->childCount(), 2);
    // 5 to 8 lies inside 1 to 10 but belongs to the other weapon side, so it is accepted: rules
    // are compared within one side.
    EXPECT_TRUE(addRule(true, false, {"5", "8", "1"}));
    ui.clear();
    // The start of a gradation counts like a bound: 20 still lies in 11 to 20 and is refused, 21
    // is free and passes.
    EXPECT_TRUE(addRule(false, true, {"20", "2", "1"}, 1));
    EXPECT_EQ(ui.messageTexts(), QStringList{refusedNew});
    EXPECT_TRUE(addRule(false, true, {"21", "2", "1"}));
    EXPECT_EQ(rules().size(), 4);

    // Editing the rule 11 to 20 so that it reaches the gradation start: refused, kept as stored.
    const QStringList before = rules();
    const qint64 id = gConnection->scalar(QStringLiteral("SELECT settingID FROM settingPflicht WHERE pflichtid = 9 AND start = 11"))
                          .toInt();
    select(tree(), node(tree(), mainwindow::keys::Defi, id));
    ui.clear();
    // Field 1 is the upper bound. 11 to 21 now meets the gradation at 21, and the box speaks of a
    // definition not changed, where a new rule gets the text about a removed one.
    EXPECT_TRUE(exitWith<frmSubDurchschnitt>(
        mnuPflichtEdit_Click, [](frmSubDurchschnitt& f) { f.txtField[1]->setText(QStringLiteral("21")); }, 1));
    EXPECT_EQ(ui.messageTexts(), QStringList{"ATTENTION Iintersection!\r\nDéfinition pas modifiée!"});
    // The whole rows are compared in id order, so this would also fail if the rule had been
    // deleted and stored again under a new id, since it would move to the end.
    EXPECT_EQ(rules(), before);
    EXPECT_NE(node(tree(), mainwindow::keys::Defi, id), nullptr);
}

TEST_F(PflichtTest, RuleValidationAsATable)
{
    // These two rules prepare the clashes: the sport gradation for the last case of the table, the
    // ordnance domain rule for the edit after the loop.
    ASSERT_TRUE(addRule(false, true, {"1", "2", "1"}));
    ASSERT_TRUE(addRule(true, false, {"1", "4", "1"}));
    const QString second = QStringLiteral("Il existe déjà un profil de gradation!\r\n");
    struct Case {
        const char* name;
        bool range, sport;
        QStringList fields;
        QString box;
    };
    // Field errors come before the intersection test: 0 to 5 would also meet the sport gradation
    // at 1, yet the box names the bounds. A letter and an empty field in the gradation share one
    // line.
    const Case cases[] = {
        {"letter in a domain field", true, true, {"1", "x", "2"},
         "Les champs du domaine des participants doit être numériques!\r\n"},
        {"from 0", true, true, {"0", "5", "2"}, "De à doit être >0. de à doit doit être >!\r\n"},
        {"to below from", true, true, {"6", "5", "2"}, "De à doit être >0. de à doit doit être >!\r\n"},
        {"gradation letters", false, false, {"a", "", "1"}, "Les champs de la gradation doivent être numériques!\r\n"},
        {"gradation from 0", false, false, {"0", "2", "1"}, "La gradation initiale doit être >0!\r\n"},
        {"second sport gradation", false, true, {"30", "2", "1"}, second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // The refused dialog is cancelled by exitWith and nothing is stored, so the next case
        // meets the same two rules.
        EXPECT_FALSE(addRule(c.range, c.sport, c.fields, 1));
        EXPECT_EQ(ui.messageTexts(), QStringList{c.box});
        EXPECT_EQ(ui.beeps(), 1);
    }
    // Switching the ordnance domain rule into a second gradation of its kind is refused too.
    ASSERT_TRUE(addRule(false, false, {"10", "2", "1"}));
    // The domain cases of the table were refused, so a single rule of profile 9 has bereich set
    // and the query finds just that one.
    const qint64 domainID = gConnection->scalar(QStringLiteral("SELECT settingID FROM settingPflicht WHERE pflichtid = 9 AND "
                                                               "bereich <> 0")).toInt();
    select(tree(), node(tree(), mainwindow::keys::Defi, domainID));
    ui.clear();
    // The ordnance side already has a gradation from 10, so even the distant start 40 is refused:
    // a side holds one gradation at most, whatever its start.
    EXPECT_FALSE(exitWith<frmSubDurchschnitt>(
        mnuPflichtEdit_Click,
        [](frmSubDurchschnitt& f) {
            // Unticking empties and disables the domain group, so the old bounds don't remain
            // beside the new gradation.
            f.chkBereich->setChecked(false);
            EXPECT_EQ(f.txtField[0]->text(), QString());
            EXPECT_FALSE(f.fraBereich->isEnabled());
            f.txtField[3]->setText(QStringLiteral("40"));
            f.txtField[4]->setText(QStringLiteral("2"));
            f.txtField[5]->setText(QStringLiteral("1"));
        },
        1));
    EXPECT_EQ(ui.messageTexts(), QStringList{second});
    // The sport gradation, the ordnance domain rule and the ordnance gradation are left; the
    // refused edit neither added nor removed a row.
    EXPECT_EQ(rules().size(), 3);
}

TEST_F(PflichtTest, ProfilesDefaultProfileAndDeletes)
{
    // A new profile of the 2008 method.
    EXPECT_TRUE(exitWith<frmEditPflicht>(mnuPflichtAdd_Click, [](frmEditPflicht& f) {
        // A new profile starts on this entry. The choice of index 2 made below is stored as art 3,
        // so the combo index isn't the stored value.
        EXPECT_EQ(f.cboArt->currentText(), QStringLiteral("2007"));
        f.txtDescription->setText(QStringLiteral("Eigenes"));
        f.cboArt->setCurrentIndex(2);
    }));
    EXPECT_EQ(rows(QStringLiteral("SELECT art, Edit FROM profilPflicht WHERE description = 'Eigenes'")),
              QStringList{"3|2025-06-07 08:09:10"});
    EXPECT_EQ(mainwindow::selectedItem(tree())->text(0), QStringLiteral("Eigenes"));
    EXPECT_EQ(mainwindow::selectedItem(tree())->parent(), nullptr);

    // The default profile: shown read-only, from a rule too; no rule added or deleted.
    const QStringList before = rows(QStringLiteral("SELECT * FROM profilPflicht WHERE pflichtid = 1"));
    // A rule is selected, yet the command opens the profile dialog. For a rule of profile 9 the
    // same command opens the rule dialog.
    select(tree(), node(tree(), mainwindow::keys::Prof, 1)->child(0));
    EXPECT_TRUE(exitWith<frmEditPflicht>(mnuPflichtEdit_Click, [](frmEditPflicht& f) {
        EXPECT_FALSE(f.txtDescription->isEnabled());
        EXPECT_FALSE(f.cboArt->isEnabled());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil du résultat obligatoire - [Concours des sociétés Règl. 2003]"));
    }));
    // The full row is compared, so even a new Edit stamp would show that the Exit had written
    // something.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM profilPflicht WHERE pflichtid = 1")), before);
    ui.answer(ui::Answer::OK);
    // Add and delete both stop at the same notice on this profile, before a dialog or a question.
    // The count of four shows that its rules are intact.
    mnuPflichtDefAdd_Click();
    ui.answer(ui::Answer::OK);
    mnuPflichtDel_Click();
    EXPECT_EQ(ui.messageTexts(), (QStringList{kNotOnThisProfile, kNotOnThisProfile}));
    EXPECT_EQ(count(QStringLiteral("settingPflicht WHERE pflichtid = 1")), 4);

    // A profile a programme assigns: beep, refusal, no question.
    ui.clear();
    select(tree(), node(tree(), mainwindow::keys::Prof, 3));
    ui.answer(ui::Answer::OK);
    mnuPflichtDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Suppression impossible. Liaison avec le tableau documents!"});
    EXPECT_EQ(ui.beeps(), 1);

    // Profile 9 with a rule: No keeps it, Yes takes it with its rule and nodes; a rule goes unasked.
    ASSERT_TRUE(addRule(true, true, {"1", "10", "2"}));
    ASSERT_TRUE(addRule(true, true, {"11", "12", "2"}));
    // child(1) is the rule 11 to 12, added second. No answer is queued because no question may
    // come; the rule 1 to 10 has to remain.
    select(tree(), profile9()->child(1));
    ui.clear();
    mnuPflichtDel_Click();
    EXPECT_EQ(ui.messages().size(), 0u);
    EXPECT_EQ(rules().size(), 1);
    select(tree(), profile9());
    ui.answer(ui::Answer::No);
    mnuPflichtDel_Click();
    EXPECT_EQ(rules().size(), 1);
    // The profile is still selected after the No, so the command can simply run again with the
    // other answer.
    ui.answer(ui::Answer::Yes);
    mnuPflichtDel_Click();
    EXPECT_EQ(rules().size(), 0);
    EXPECT_EQ(count(QStringLiteral("profilPflicht WHERE pflichtid = 9")), 0);
    EXPECT_EQ(profile9(), nullptr);
}

// Covers three commands that change one existing row: the profile assigned to a link, the minimum
// of a category and its weapon side. They update the row and, for the first two, the list item in
// place; at the end they meet rows that are gone.
TEST_F(PflichtTest, AssignmentMinimumAndWeaponSide)
{
    LadenListen();
    QTreeWidget* links = window->lstPflicht;
    // Row 1 is used next; with fewer than two rows topLevelItem(1) would give nullptr.
    ASSERT_GT(links->topLevelItemCount(), 1);
    QTreeWidgetItem* item = links->topLevelItem(1);
    select(links, item);
    const qint64 linkID = mainwindow::itemTag(item);
    const QStringList before = rows(QStringLiteral("SELECT linkID, pflichtid FROM linkPflicht ORDER BY linkID"));
    // Cancels after a real choice, since the changed combo alone must not write. The second run
    // makes the same choice and differs only in the button.
    onDialog<frmSetPflicht>([](frmSetPflicht& f) {
        f.cboProfil->setCurrentIndex(f.cboProfil->findText(QStringLiteral("Neu")));
        f.cmdCancel->click();
    });
    mnuSetPflicht_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT linkID, pflichtid FROM linkPflicht ORDER BY linkID")), before);
    onDialog<frmSetPflicht>([](frmSetPflicht& f) {
        f.cboProfil->setCurrentIndex(f.cboProfil->findText(QStringLiteral("Neu")));
        f.cmdSet->click();
    });
    mnuSetPflicht_Click();
    EXPECT_EQ(item->text(1), QStringLiteral("Neu"));
    // Only the selected link points to profile 9, and the unchanged total shows that it was
    // updated, not joined by an additional row.
    EXPECT_EQ(rows(QStringLiteral("SELECT linkID FROM linkPflicht WHERE pflichtid = 9")), QStringList{QString::number(linkID)});
    EXPECT_EQ(count(QStringLiteral("linkPflicht")), before.size());

    // The minimum of one category.
    QTreeWidgetItem* min = window->lstLiga->topLevelItem(0);
    select(window->lstLiga, min);
    const qint64 minID = mainwindow::itemTag(min);
    // 0 is refused and 3 then passes, so the minimum has to be positive. last() picks this box
    // from a recording that isn't cleared earlier in the test.
    EXPECT_FALSE(exitWith<frmMinPflicht>(mnuMin_Click, [](frmMinPflicht& f) { f.txtAnzahl->setText("0"); }, 1));
    EXPECT_EQ(ui.messageTexts().last(),
              QStringLiteral("Le nombre doit figurer dans le domaine positif\r\n et doit être plus grand que 0!\r\n"));
    EXPECT_TRUE(exitWith<frmMinPflicht>(mnuMin_Click, [](frmMinPflicht& f) { f.txtAnzahl->setText("3"); }));
    EXPECT_EQ(rows(QStringLiteral("SELECT anzahl, Edit FROM minpflicht WHERE minID = %1").arg(minID)),
              QStringList{"3|2025-06-07 08:09:10"});
    EXPECT_EQ(min->text(1), QStringLiteral("3"));

    // The weapon side of one category of the programme (the last, not yet on the sport side).
    QTreeWidgetItem* programme = node(window->treProgramm, mainwindow::keys::Prog, 1);
    QTreeWidgetItem* kate = nullptr;
    // Without a break the last category wins. An earlier one may already be on the sport side, and
    // then the dialog would not open with its box unticked as expected below.
    for (int i = 0; i < programme->childCount(); ++i)
        if (mainwindow::nodeKind(programme->child(i)) == mainwindow::keys::Kate)
            kate = programme->child(i);
    ASSERT_NE(kate, nullptr);
    select(window->treProgramm, kate);
    const QString kateID = QString::number(mainwindow::itemTag(kate));
    EXPECT_TRUE(exitWith<frmDurchschnitt>(mnuDurchBea_Click, [&](frmDurchschnitt& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("[") + kate->text(0) + QStringLiteral("]"));
        EXPECT_FALSE(f.chkZwingend->isChecked());
        f.chkZwingend->setChecked(true);
    }));
    EXPECT_EQ(rows(QStringLiteral("SELECT zwingend, Edit FROM durch WHERE durchID = ") + kateID),
              QStringList{"-1|2025-06-07 08:09:10"});
    // One category was on the sport side before; with the one just changed there are two.
    EXPECT_EQ(count(QStringLiteral("durch WHERE zwingend <> 0")), 2);

    // Rows deleted meanwhile open nothing.
    gConnection->execute(QStringLiteral("DELETE FROM durch"));
    gConnection->execute(QStringLiteral("DELETE FROM minpflicht"));
    ui.clear();
    // The items are still selected and carry the ids of deleted rows. Both commands have to notice
    // this and show a notice where they would otherwise open a dialog.
    ui.answer(ui::Answer::OK);
    mnuDurchBea_Click();
    ui.answer(ui::Answer::OK);
    mnuMin_Click();
    EXPECT_EQ(ui.messageTexts(), (QStringList{kEntryGone, kEntryGone}));
    // Counts can't be negative, so a sum of 0 means that both tables stayed empty and neither
    // command wrote its row back.
    EXPECT_EQ(count(QStringLiteral("durch")) + count(QStringLiteral("minpflicht")), 0);
}

// ---- strength classes and domains ---------------------------------------------------------------

class SKTest : public ClassTablesTest {
protected:
    // Profile 2 starts without classes and isn't used by a programme, so it can be filled and
    // deleted freely. In both trees the profiles load before the definitions that hang below them.
    void SetUp() override
    {
        ClassTablesTest::SetUp();
        gConnection->execute(QStringLiteral("INSERT INTO skprofil (skprofilID, description, basis) VALUES (2, 'Zwei', 50)"));
        LoadSKProfil();
        LoadSKDef();
        LoadSpezProfil();
        LoadSpezDef();
    }
    QTreeWidget* tree() const { return window->treSK; }
    bool addClass(qint64 profile, const QStringList& texts, int boxes = 0)
    {
        select(tree(), node(tree(), mainwindow::keys::Skpr, profile));
        return exitWith<frmSubSK>(
            mnuExtSkDefAdd_Click,
            [&](frmSubSK& f) {
                // Types into the combo instead of picking from its list, so a case can enter a
                // number whether or not it is offered, or leave the field empty.
                f.cboKlasse->setEditText(texts.value(0));
                f.txtVon->setText(texts.value(1));
                f.txtBis->setText(texts.value(2));
                f.txtAbstufung->setText(texts.value(3));
                f.txtMin->setText(texts.value(4));
            },
            boxes);
    }
};

// Accepted cases pile up in profile 2, which ends with the classes 2, 7 and 9; the refused ones
// leave no row and no node.
TEST_F(SKTest, ClassRulesAsATable)
{
    struct Case {
        const char* name;
        qint64 profile;
        QStringList texts;
        QString box;
    };
    // 10 to 10 passes and 10 to 9 doesn't, so the bounds may be equal. Class 2 is taken only
    // within its own profile. The last case fails in five fields and gets five lines in one box,
    // in field order.
    const Case cases[] = {
        {"class 2 again in the profile", 1, {"2", "0", "5", "4", "1"}, "Cette classe est déjà présente!\r\n"},
        {"class 2 in another profile", 2, {"2", "0", "5", "4", "1"}, {}},
        {"class 7", 2, {"7", "6", "9", "4", "1"}, {}},
        {"10 to 9", 2, {"8", "10", "9", "4", "1"}, "À participant doit être >-= de participant!\r\n"},
        {"10 to 10", 2, {"9", "10", "10", "4", "1"}, {}},
        {"empty class and letters", 2, {"", "a", "", "", "x"},
         "Ne pas saisir cette classe!\r\nDe participant doit être numérique!\r\nÀ participant pas saisi!\r\n"
         "Exécutioon pas saisie!\r\nMinimum de résultats obligatoires doit être numérique!\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        EXPECT_EQ(addClass(c.profile, c.texts, c.box.isEmpty() ? 0 : 1), c.box.isEmpty());
        EXPECT_EQ(ui.messageTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT sk, von, bis FROM skdef WHERE skprofilID = 2 ORDER BY skdefID")),
              (QStringList{"2|0|5", "7|6|9", "9|10|10"}));
    EXPECT_EQ(childTexts(node(tree(), mainwindow::keys::Skpr, 2)), (QStringList{"Classe 2", "Classe 7", "Classe 9"}));
    // A stored class keeps its own number.
    select(tree(), node(tree(), mainwindow::keys::Skpr, 1)->child(0));
    // Class 1 is already stored under its number. If the duplicate test didn't leave out the row
    // being edited, this Exit would be refused.
    EXPECT_TRUE(exitWith<frmSubSK>(mnuExtSKedit_Click, [](frmSubSK& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Définition - [Tir en campagne Règl. 2005\\Classe 1]"));
        f.txtMin->setText(QStringLiteral("13"));
    }));
}

TEST_F(SKTest, DomainChoiceProfileRulesAndNewDomainProfileFromTheClassEditor)
{
    // A ticked domain box needs a profile; unticking clears the choice.
    select(tree(), node(tree(), mainwindow::keys::Skpr, 2));
    ui.answer(ui::Answer::OK);
    onDialog<frmSubSK>([](frmSubSK& f) {
        f.cboKlasse->setEditText(QStringLiteral("3"));
        f.txtVon->setText("0");
        f.txtBis->setText("5");
        f.txtAbstufung->setText("4");
        f.txtMin->setText("1");
        EXPECT_FALSE(f.fraSpez->isEnabled());
        f.chkSpez->setChecked(true);
        // The other fields are valid at this point, so the one box can only be about the missing
        // domain profile.
        f.cmdUebernehmen->click();
        EXPECT_FALSE(f.closed());
        EXPECT_TRUE(f.fraSpez->isEnabled());
        f.cboSpez->setCurrentIndex(0);
        f.chkSpez->setChecked(false);
        EXPECT_EQ(f.cboSpez->currentIndex(), -1);
        EXPECT_FALSE(f.fraSpez->isEnabled());
        f.cmdVerwerfen->click();
    });
    mnuExtSkDefAdd_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Sélectionner le profil de domaine!\r\n"});

    select(tree(), node(tree(), mainwindow::keys::Skpr, 2));
    // Taken before the domain dialog is opened twice; the count at the end may rise by one only,
    // as the first opening is cancelled.
    const int spezNodes = mainwindow::itemCount(window->treSKSpez);
    onDialog<frmSubSK>([this](frmSubSK& f) {
        f.chkSpez->setChecked(true);
        f.cboSpez->setCurrentIndex(0);
        // The inner handler is registered inside the outer one, before the click that opens the
        // second dialog. Cancelling keeps the choice as it was; applying adds the new profile to
        // the combo and selects it.
        onDialog<frmSKSpez>([](frmSKSpez& s) { s.cmdVerwerfen->click(); });
        f.cmdSpez->click();
        EXPECT_EQ(f.cboSpez->currentText(), QStringLiteral("Tir en campagne Règl. 2005 classe 4"));
        onDialog<frmSKSpez>([](frmSKSpez& s) {
            s.txtDescription->setText(QStringLiteral("Domaine neu"));
            s.cmdUebernehmen->click();
        });
        f.cmdSpez->click();
        EXPECT_EQ(f.cboSpez->currentText(), QStringLiteral("Domaine neu"));
        f.cboKlasse->setEditText(QStringLiteral("3"));
        f.txtVon->setText("0");
        f.txtBis->setText("5");
        f.txtAbstufung->setText("4");
        f.txtMin->setText("1");
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuExtSkDefAdd_Click();
    EXPECT_EQ(mainwindow::itemCount(window->treSKSpez), spezNodes + 1);
    // The join follows the stored spezID to its description, which proves that the class points to
    // the new domain profile. There is one row because the first class dialog was cancelled.
    EXPECT_EQ(rows(QStringLiteral("SELECT skdef.spez, spezprofil.description FROM skdef INNER JOIN spezprofil ON skdef.spezID = "
                                  "spezprofil.spezprofilID WHERE skdef.skprofilID = 2")),
              QStringList{"-1|Domaine neu"});

    // Profiles need a description and a numeric base.
    ui.clear();
    // An empty base and a base of letters are refused with different texts, while an untouched new
    // profile closes without a box.
    EXPECT_FALSE(exitWith<frmSK>(mnuExtSkAdd_Click, [](frmSK& f) { f.txtBeschrieb->setText("P"); }, 1));
    EXPECT_FALSE(exitWith<frmSK>(mnuExtSkAdd_Click, [](frmSK& f) {
        f.txtBeschrieb->setText("P");
        f.txtBasis->setText("abc");
    }, 1));
    EXPECT_TRUE(exitWith<frmSK>(mnuExtSkAdd_Click, [](frmSK&) {}));
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{"Valeur de bas pas saisie!\r\n", "La valeur de base doit être numérique!\r\n"}));
}

TEST_F(SKTest, DeletesAreRefusedWhileNamed)
{
    // Profile 1 is the programme's; the domain profile 1 is its class 4's.
    select(tree(), node(tree(), mainwindow::keys::Skpr, 1));
    ui.answer(ui::Answer::OK);
    mnuExtSkDel_Click();
    select(window->treSKSpez, node(window->treSKSpez, mainwindow::keys::Bepr, 1));
    ui.answer(ui::Answer::OK);
    mnuExtSpezDel_Click();
    EXPECT_EQ(ui.messageTexts(), (QStringList{"En liaison avec tableau de documents. Supression impossible!",
                                              "En liaison avec tableau classes de force. Suppression impossible!"}));
    // Neither refusal beeps, unlike the one for a compulsory profile in use.
    EXPECT_EQ(ui.beeps(), 0);
    // Profile 2 after a beep and the question; its classes go with it.
    ASSERT_TRUE(addClass(2, {"1", "0", "5", "4", "1"}));
    select(tree(), node(tree(), mainwindow::keys::Skpr, 2));
    ui.clear();
    ui.answer(ui::Answer::Yes);
    mnuExtSkDel_Click();
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Supprimer classe de force y. c. définition?"});
    EXPECT_EQ(count(QStringLiteral("skdef WHERE skprofilID = 2")) + count(QStringLiteral("skprofil WHERE skprofilID = 2")), 0);
    EXPECT_EQ(node(tree(), mainwindow::keys::Skpr, 2), nullptr);
}

TEST_F(SKTest, DomainEntries)
{
    QTreeWidget* spez = window->treSKSpez;
    QTreeWidgetItem* profile = node(spez, mainwindow::keys::Bepr, 1);
    // The selected node may be the profile or one of its entries; either way the new entry has to
    // land in that profile.
    auto addEntry = [&](QTreeWidgetItem* selected, const QString& teilnehmer, const QString& min, int boxes) {
        select(spez, selected);
        return exitWith<frmSKSubSpez>(
            mnuExtSpezDefAdd_Click,
            [&](frmSKSubSpez& f) {
                EXPECT_EQ(f.windowTitle(), QStringLiteral("Définition  - [Défaut]"));
                f.txtTeilnehmer->setText(teilnehmer);
                f.txtMin->setText(min);
            },
            boxes);
    };
    EXPECT_TRUE(addEntry(profile->child(0), "12", "6", 0));
    EXPECT_EQ(mainwindow::selectedItem(spez)->text(0), QStringLiteral("Participant 12"));
    EXPECT_EQ(mainwindow::selectedItem(spez)->parent(), profile);
    // 12 is now taken in this profile, and another minimum doesn't make it a different entry.
    EXPECT_FALSE(addEntry(profile, "12", "7", 1));
    EXPECT_FALSE(addEntry(profile, "abc", "", 1));
    EXPECT_EQ(ui.messageTexts(), (QStringList{"Ce nombre de participants est déjà présent!\r\n",
                                              "Le nombre de participants doit être numérique!\r\nMinimum de résultats "
                                              "obligatoires pas saisi!\r\n"}));
    // After a reload the loader's plural wording.
    window->treSKSpez->clear();
    // clear() deleted the items, so the pointer in profile is no longer valid and the node is
    // looked up anew below.
    LoadSpezProfil();
    LoadSpezDef();
    // Nine entries precede it, so the entry for 12 is child 9. Right after the add the same entry
    // read "Participant 12".
    EXPECT_EQ(node(spez, mainwindow::keys::Bepr, 1)->child(9)->text(0), QStringLiteral("Participants 12"));
    // An entry goes without a question.
    select(spez, node(spez, mainwindow::keys::Bepr, 1)->child(9));
    ui.clear();
    mnuExtSpezDel_Click();
    EXPECT_EQ(ui.messages().size(), 0u);
    EXPECT_EQ(count(QStringLiteral("spezdef WHERE teilnehmer = 12")), 0);
}

// ---- registrations ------------------------------------------------------------------------------

TEST_F(ClassTablesTest, RegistrationsAreListedSortedAndSet)
{
    gConnection->execute(QStringLiteral("INSERT INTO sektion (sektionID, description, ligaID) VALUES (1, 'Aarau', 1), "
                                        "(2, 'Basel', 1), (3, 'Chur', 1)"));
    // Registration 4 names section 99, which isn't in sektion, so four rows are stored but three
    // are listed.
    gConnection->execute(QStringLiteral("INSERT INTO meldungen (meldeID, uebungID, sektionID, anzahl) VALUES "
                                        "(1, 1, 1, 9), (2, 1, 2, 10), (3, 1, 3, 2), (4, 1, 99, 5)"));
    LoadUebungen(mainwindow::exerciseQuery(QString()));
    select(window->lstUebung, window->lstUebung->topLevelItem(0));
    // This handler spans the whole life of the list window. The dialogs opened by a double click
    // are registered inside it, one before each click.
    onDialog<frmMeldeliste>([this](frmMeldeliste& list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Inscriptions [Tir en campagne 300 m]"));
        ASSERT_EQ(list.lstMeldungen->topLevelItemCount(), 3);
        // After the second click the column ascends as text: "10", "2", "9". By number it would be
        // 2, 9, 10.
        list.lstMeldungen_ColumnClick(1);
        list.lstMeldungen_ColumnClick(1);
        QStringList counts;
        for (int i = 0; i < 3; ++i)
            counts << list.lstMeldungen->topLevelItem(i)->text(1);
        EXPECT_EQ(counts, (QStringList{"10", "2", "9"}));
        select(list.lstMeldungen, list.lstMeldungen->topLevelItem(2)); // Aarau, 9
        // The sign is judged before the whole number: "-0.4" gets the negative text, "2.5" the
        // numeric one. An empty field counts as not numeric.
        for (const char* refused : {"abc", "", "-1", "2.5", "-0.4"}) {
            SCOPED_TRACE(refused);
            onDialog<frmMeldungen>([&](frmMeldungen& f) {
                f.txtMeldung->setText(QString::fromUtf8(refused));
                f.cmdSetzen->click();
                EXPECT_EQ(f.result(), 0);
                f.cmdCancel->click();
            });
            ui.answer(ui::Answer::OK);
            list.lstMeldungen_DblClick();
        }
        // The 9 still in the field shows that none of the five refused values was kept. 0 is the
        // lowest number allowed.
        onDialog<frmMeldungen>([](frmMeldungen& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Inscriptions [Aarau]"));
            EXPECT_EQ(f.txtMeldung->text(), QStringLiteral("9"));
            f.txtMeldung->setText(QStringLiteral("0"));
            f.cmdSetzen->click();
        });
        list.lstMeldungen_DblClick();
        // The row keeps its place although "0" would sort first, so setting a number doesn't sort
        // the list again.
        EXPECT_EQ(list.lstMeldungen->topLevelItem(2)->text(1), QStringLiteral("0"));
        list.cmdExit->click();
    });
    // The exercise command shows the registrations window, which the records folder provides.
    mnuSchiessMeldung_Click();
    const QString numeric = QStringLiteral("Le nombre d'inscriptions doit être numérique!\r\n");
    const QString negative = QStringLiteral("Nombre d'inscriptions: secteur d'évaluation doit être >=0!\r\n");
    EXPECT_EQ(ui.messageTexts(), (QStringList{numeric, numeric, negative, numeric, negative}));
    // Registration 1 alone has changed; the unlisted registration 4 keeps its 5.
    EXPECT_EQ(rows(QStringLiteral("SELECT meldeID, anzahl FROM meldungen ORDER BY meldeID")),
              (QStringList{"1|0", "2|10", "3|2", "4|5"}));
}
