/*
 * Drives the evaluation profile dialog frmAuswertung through the main window's Add and Edit
 * handlers and checks both what the user sees and what ends up in the database. A test first hands
 * onDialog a script, queues the answers to expected message boxes with ui.answer, and only then
 * calls the menu handler; the script runs while the dialog is open and ends it through
 * cmdUebernehmen or cmdVerwerfen. Tests that edit a row they inserted themselves call reload() and
 * selectNode() first, because Edit works on the selected tree node. Outcomes are read back with
 * SQL, from the recorded message texts and from the tree.
 */
#include "AuswertungFixture.h"

#include "evaluation/Counting.h"
#include "mainwindow/ImageLists.h"
#include "records/AuswertungTables.h"
#include "records/clsAuswertung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

void chooseType(frmAuswertung& f, int code)
{
    // The report type is selected by its stored code and not by its position in the list. A code
    // that is not in the list gives -1 from findData, which clears the selection instead of
    // failing here.
    f.cboReport->setCurrentIndex(f.cboReport->findData(code));
}

void chooseText(QComboBox* c, const QString& text)
{
    // findText matches the whole text, case-sensitively, and returns -1 for a missing entry, which
    // leaves the box with no selection. The caller has to check currentIndex() if the entry must
    // exist.
    c->setCurrentIndex(c->findText(text));
}

// Expected word for word by the two cases in RulesAsATable that leave the description empty, so it
// has to stay identical to the text the dialog shows.
const QString kNoProfileDescription = QStringLiteral("Descriptif pas saisi!");

} // namespace

// After the columns type 1 enables, choosing a type leaves each control enabled or not as listed
// ("." where the type keeps the state of type 1, which enables it).
TEST_F(AuswertungTest, EnablingByReportType)
{
    // The complete set that is checked for each type. A name that is here but not in a type's list
    // below is asserted to be disabled, not skipped, so a control added here must also be entered
    // under the types that enable it.
    const QStringList controls = {"cboStreich", "txtpro",       "cboStellen",   "cboDivisor", "txtAbbrechen",
                                  "chkStatistik", "chkDetail",  "chkRang",      "chkNull",    "chkSumme",
                                  "chkWohnort",   "chkTyp",     "chkTiefschuss", "cboSchuetzen", "chkweiblich",
                                  QString::fromUtf8("chkMännlich"), "cboTyp", "cboAlter", "cboAlterUnd", "cboSektion",
                                  "cboKategorie", "cboPlatz",   "txtKanton",    "txtBezirk",  "txtAmt"};
    // Written out per type from the dialog's table: on = enabled after the type is chosen.
    const std::map<int, QStringList> on = {
        {0, {"cboStellen", "txtAbbrechen", "chkDetail"}},
        {1, {"cboStreich", "txtpro", "cboStellen", "cboDivisor", "txtAbbrechen", "chkStatistik", "chkDetail", "chkRang",
             "chkNull", "chkWohnort", "chkTyp", "cboSchuetzen", "chkweiblich", QString::fromUtf8("chkMännlich"), "cboTyp",
             "cboAlter", "cboAlterUnd", "cboSektion", "cboKategorie", "cboPlatz", "txtKanton", "txtBezirk", "txtAmt"}},
        {2, {"cboStellen", "txtAbbrechen", "chkStatistik", "chkRang", "chkNull", "chkWohnort", "chkTyp", "chkTiefschuss",
             "cboSchuetzen", "chkweiblich", QString::fromUtf8("chkMännlich"), "cboTyp", "cboAlter", "cboAlterUnd",
             "cboSektion", "cboKategorie", "cboPlatz", "txtKanton", "txtBezirk", "txtAmt"}},
        {3, {"chkStatistik", "chkDetail", "cboSchuetzen", "cboTyp", "cboPlatz", "txtKanton", "txtBezirk", "txtAmt"}},
        {4, {"cboStreich", "txtpro", "cboStellen", "cboDivisor", "txtAbbrechen", "chkDetail", "chkTyp"}},
        {5, {}},
        {6, {"cboStreich", "txtpro", "cboStellen", "cboDivisor", "txtAbbrechen", "chkDetail", "chkRang", "chkNull",
             "chkSumme", "chkWohnort", "chkTyp", "cboSchuetzen", "chkweiblich", QString::fromUtf8("chkMännlich"), "cboTyp",
             "cboAlter", "cboAlterUnd", "cboSektion", "cboKategorie", "cboPlatz", "txtKanton", "txtBezirk", "txtAmt"}},
        {7, {"cboStellen", "txtAbbrechen", "chkStatistik", "chkDetail", "chkRang", "chkNull", "cboSchuetzen",
             "chkweiblich", QString::fromUtf8("chkMännlich"), "cboTyp", "cboAlter", "cboAlterUnd", "cboSektion",
             "cboKategorie", "cboPlatz", "txtKanton", "txtBezirk", "txtAmt"}},
        {8, {"cboStreich", "txtpro", "cboStellen", "cboDivisor", "txtAbbrechen", "chkStatistik", "chkRang", "chkNull",
             "chkSumme", "cboSchuetzen", "chkweiblich", QString::fromUtf8("chkMännlich"), "cboTyp", "cboAlter",
             "cboAlterUnd", "cboSektion", "cboKategorie", "cboPlatz", "txtKanton", "txtBezirk", "txtAmt"}},
    };
    onDialog<frmAuswertung>([&](frmAuswertung& f) {
        for (const auto& [type, enabled] : on) {
            SCOPED_TRACE(type);
            // Going back to type 1 gives each round the same starting point; otherwise a type that
            // leaves a control alone would show the state left by the type before it. In the round
            // for type 1 the second chooseType selects the same index again, which a QComboBox
            // does not signal, so that round checks the state set up here.
            chooseType(f, 1);
            // A real first age category, so that the second one is usable where the type allows.
            f.cboAlter->setCurrentIndex(1);
            chooseType(f, type);
            for (const QString& name : controls)
                EXPECT_EQ(f.control(name)->isEnabled(), enabled.contains(name)) << name.toStdString();
        }
        f.cmdVerwerfen->click();
    });
    mnuAuswertungAdd_Click();
}

// A new profile opens on "Rapport FST": every control of the table disabled, with its presets.
TEST_F(AuswertungTest, ANewProfileOpensOnRapportFst)
{
    onDialog<frmAuswertung>([&](frmAuswertung& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Profil d'évaluation - [Défaut]"));
        EXPECT_EQ(f.cboReport->currentText(), QStringLiteral("Rapport FST"));
        // One entry for each of the codes 0 to 8 used in the table of EnablingByReportType;
        // "Rapport FST" is code 5, the one with an empty list there.
        EXPECT_EQ(f.cboReport->count(), 9);
        for (const QString& name : records::reportRuleControls())
            EXPECT_FALSE(f.control(name)->isEnabled()) << name.toStdString();
        // Checked on its own because its state depends on the first age box as well as on the
        // report type.
        EXPECT_FALSE(f.cboAlterUnd->isEnabled());
        EXPECT_TRUE(f.txtdescription->isEnabled());
        EXPECT_EQ(f.txtAbbrechen->text(), QStringLiteral("99999"));
        EXPECT_EQ(f.cboStreich->currentText(), QStringLiteral("0"));
        EXPECT_EQ(f.txtpro->text(), QStringLiteral("0"));
        EXPECT_EQ(f.cboSchuetzen->currentText(), QStringLiteral("(Tous les tireurs)"));
        EXPECT_EQ(f.cboPlatz->currentText(), QStringLiteral("(Toutes les places de tir)"));
        f.cmdVerwerfen->click();
    });
    mnuAuswertungAdd_Click();
}

// Presets by type; values the user entered stay where a type leaves a control enabled; the age
// and sex rules.
TEST_F(AuswertungTest, PresetsAgeAndSexRules)
{
    onDialog<frmAuswertung>([&](frmAuswertung& f) {
        // Type 2 enables both the canton and chkTiefschuss, so both can be given a value here.
        // Type 1 then keeps the canton enabled but disables chkTiefschuss, which shows the two
        // outcomes side by side.
        chooseType(f, 2);
        f.txtKanton->setText(QStringLiteral("VD"));
        f.chkTiefschuss->setChecked(true);
        chooseType(f, 1);
        EXPECT_EQ(f.txtKanton->text(), QStringLiteral("VD"));
        // Disabled, not unticked.
        EXPECT_FALSE(f.chkTiefschuss->isEnabled());
        EXPECT_TRUE(f.chkTiefschuss->isChecked());
        // Type 0 disables the canton and also empties it. The return to type 2 enables the field
        // again but does not bring "VD" back, so the value is lost for good once such a type has
        // been chosen.
        chooseType(f, 0);
        EXPECT_EQ(f.txtKanton->text(), QString());
        EXPECT_FALSE(f.txtKanton->isEnabled());
        chooseType(f, 2);
        EXPECT_TRUE(f.txtKanton->isEnabled());
        EXPECT_EQ(f.txtKanton->text(), QString());

        // The second age box is usable only while the first holds a real category. Moving the
        // first from 2 to 1 keeps the second at 3, but moving it to 0 resets the second to 0 and
        // disables it.
        f.cboAlter->setCurrentIndex(2);
        EXPECT_TRUE(f.cboAlterUnd->isEnabled());
        f.cboAlterUnd->setCurrentIndex(3);
        f.cboAlter->setCurrentIndex(1);
        EXPECT_EQ(f.cboAlterUnd->currentIndex(), 3);
        f.cboAlter->setCurrentIndex(0);
        EXPECT_EQ(f.cboAlterUnd->currentIndex(), 0);
        EXPECT_FALSE(f.cboAlterUnd->isEnabled());
        // The first age box is set to a real category again so that the reset by type 3 can be
        // seen. Type 3 uses neither age box, so both must fall back to index 0.
        f.cboAlter->setCurrentIndex(2);
        chooseType(f, 3);
        EXPECT_EQ(f.cboAlter->currentIndex(), 0);
        EXPECT_EQ(f.cboAlterUnd->currentIndex(), 0);
        EXPECT_FALSE(f.cboAlterUnd->isEnabled());

        // The two sex boxes exclude each other: ticking one clears the other, in both directions.
        // Unticking one does not tick the other, so both may be off at the same time.
        chooseType(f, 1);
        f.chkMaennlich->setChecked(true);
        f.chkweiblich->setChecked(true);
        EXPECT_FALSE(f.chkMaennlich->isChecked());
        f.chkMaennlich->setChecked(true);
        EXPECT_FALSE(f.chkweiblich->isChecked());
        f.chkMaennlich->setChecked(false);
        EXPECT_FALSE(f.chkweiblich->isChecked());
        f.cmdVerwerfen->click();
    });
    mnuAuswertungAdd_Click();
}

// The rules in their order, each alone, several in one box after one beep.
TEST_F(AuswertungTest, RulesAsATable)
{
    // The name only labels a failure, fill makes the entries in the open dialog, and messages
    // holds the expected lines in the order of the rules. An empty list means that the profile
    // must be saved and the dialog must close.
    struct Case {
        const char* name;
        std::function<void(frmAuswertung&)> fill;
        QStringList messages;
    };
    // The smallest input that passes with type 1. The cases below start from it and then change
    // what they test, so a message can be traced to that change. The type is chosen before the
    // fields are filled because choosing a type can reset fields.
    const auto valid = [](frmAuswertung& f) {
        chooseType(f, 1);
        f.txtdescription->setText(QStringLiteral("Profil"));
    };
    const Case cases[] = {
        {"valid", valid, {}},
        {"untouched", [](frmAuswertung&) {}, {kNoProfileDescription}},
        {"percentage", [&](frmAuswertung& f) { valid(f); f.txtpro->setText(QStringLiteral("x")); },
         {QString::fromUtf8("Pourcentage pas numérique!")}},
        {"dropped", [&](frmAuswertung& f) { valid(f); f.cboStreich->setEditText(QString()); },
         {QString::fromUtf8("Résultats tracés pas numériques!")}},
        {"shooter kind", [&](frmAuswertung& f) { valid(f); f.cboSchuetzen->setCurrentIndex(-1); },
         {QString::fromUtf8("Sélectionner le type de tireur!")}},
        {"divisor of type 4",
         [&](frmAuswertung& f) { valid(f); chooseType(f, 4); f.cboDivisor->setCurrentIndex(3); },
         {QStringLiteral("Diviseur invalide!")}},
        {"same divisor of type 1", [&](frmAuswertung& f) { valid(f); f.cboDivisor->setCurrentIndex(4); }, {}},
        {"decimals", [&](frmAuswertung& f) { valid(f); f.cboStellen->setEditText(QString()); },
         {QString::fromUtf8("Nombre de postes non numériques!")}},
        {"place", [&](frmAuswertung& f) { valid(f); f.cboPlatz->setCurrentIndex(-1); },
         {QStringLiteral("Place de tir pas saisie!")}},
        {"sector without canton", [&](frmAuswertung& f) { valid(f); f.txtAmt->setText(QStringLiteral("3")); },
         {QString::fromUtf8("Evaluation par secteur: Secteur et canton doivent être remplis oucanton rempli et office vide!")}},
        {"region without canton", [&](frmAuswertung& f) { valid(f); f.txtBezirk->setText(QStringLiteral("2")); },
         {QString::fromUtf8("Evaluation par région: Région et canton doivent être remplis oucanton rempli et office vide!")}},
        {"sector and region",
         [&](frmAuswertung& f) {
             // With no canton, sector 3 and region 2 each break their own rule, and having both
             // breaks a third one. The expected box therefore holds three lines.
             valid(f);
             f.txtAmt->setText(QStringLiteral("3"));
             f.txtBezirk->setText(QStringLiteral("2"));
         },
         {QString::fromUtf8("Evaluation par secteur: Secteur et canton doivent être remplis oucanton rempli et office vide!"),
          QString::fromUtf8("Evaluation par région: Région et canton doivent être remplis oucanton rempli et office vide!"),
          QString::fromUtf8("Sélectionnez le région ou le secteur!")}},
        {"canton with sector", [&](frmAuswertung& f) {
             // The counterpart of "sector without canton": the same sector 3 is accepted as soon
             // as a canton stands beside it.
             valid(f);
             f.txtKanton->setText(QStringLiteral("VD"));
             f.txtAmt->setText(QStringLiteral("3"));
         }, {}},
        {"ranking stop", [&](frmAuswertung& f) { valid(f); f.txtAbbrechen->setText(QStringLiteral("beaucoup")); },
         {QString::fromUtf8("Interrompre le classement après...doit être numérique!")}},
        {"many at once",
         [](frmAuswertung& f) {
             // This case does not call valid, so the description stays empty. The decimals are
             // spoiled before the percentage, yet the percentage is reported first: the lines
             // follow the order of the rules and not the order of entry.
             chooseType(f, 1);
             f.cboStellen->setEditText(QString());
             f.txtpro->setText(QStringLiteral("x"));
         },
         {kNoProfileDescription, QString::fromUtf8("Pourcentage pas numérique!"),
          QString::fromUtf8("Nombre de postes non numériques!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts and beeps add up in ui, so they are cleared to make the checks below count only
        // this case.
        ui.clear();
        // Read anew in each round because the accepted cases leave their row behind. Several of
        // them save the same description "Profil", so a repeated description is not refused.
        const qint64 before = count(QStringLiteral("auswertung"));
        onDialog<frmAuswertung>([&](frmAuswertung& f) {
            c.fill(f);
            f.cmdUebernehmen->click();
            // A refused save must leave the dialog open. The script then has to discard it itself,
            // or the menu handler would not get back to the checks after it.
            EXPECT_EQ(f.closed(), c.messages.isEmpty());
            if (!f.closed())
                f.cmdVerwerfen->click();
        });
        if (!c.messages.isEmpty())
            ui.answer(ui::Answer::OK);
        mnuAuswertungAdd_Click();
        // However many rules are broken, exactly one box is expected, with its lines joined by
        // boxText. An accepted case expects no box and no beep.
        EXPECT_EQ(ui.messageTexts(), c.messages.isEmpty() ? QStringList() : QStringList{boxText(c.messages)});
        EXPECT_EQ(ui.beeps(), c.messages.isEmpty() ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("auswertung")), before + (c.messages.isEmpty() ? 1 : 0));
    }
}

// Rules 5 and 13 read the stored profile's exercises; a new profile skips them.
TEST_F(AuswertungTest, StoredProfileRulesOnItsExercises)
{
    // A stored profile of type 1 with two different exercises attached, which is what the rules on
    // exercises need in order to apply. The rows are written behind the window's back, so reload()
    // has to come before the node can be selected.
    const qint64 multi = addProfile(QStringLiteral("Multi"), 1);
    attach(multi, 1);
    const qint64 other = addExercise(QStringLiteral("Autre tir"));
    attach(multi, other);
    reload();
    struct Case {
        int type;
        QString message;
    };
    // Type 6 has to stay last. The refused types leave the stored type at 1, so each of them is
    // tried as a change from 1; type 6 is saved and would change the starting point for whatever
    // follows it. An empty message marks this accepted case.
    const Case cases[] = {
        {2, QString::fromUtf8("Pour ce type de rapport, 1 seul programme de tir peut être évalué!")},
        {0, QString::fromUtf8("Pour ce type de rapport, 1 seul programme de tir peut être évalué!")},
        {8, QString::fromUtf8("Le type de rapports ne pas modifier possible. Documents différents existant!")},
        {6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ui.clear();
        selectNode(mainwindow::keys::Ausw, multi);
        onDialog<frmAuswertung>([&](frmAuswertung& f) {
            EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Profil d'évaluation - [Multi]"));
            chooseType(f, c.type);
            f.cmdUebernehmen->click();
            if (!f.closed())
                f.cmdVerwerfen->click();
        });
        ui.answer(ui::Answer::OK);
        mnuAuswertungEdit_Click();
        // value(0) gives an empty string when no box appeared, so the comparison fails cleanly
        // instead of reading past the list. The accepted type 6 also shows a box, namely the
        // warning that the ranking definition was reduced.
        EXPECT_EQ(ui.messageTexts().value(0),
                  c.message.isEmpty() ? QString::fromUtf8("Attention, la définition du classement a été réduite!")
                                      : boxText({c.message}));
    }
    // Only the last case may have written: had a refused type been stored and type 6 not, the row
    // would show 2, 0 or 8.
    EXPECT_EQ(rows(QStringLiteral("SELECT report FROM auswertung WHERE auswID = %1").arg(multi)), QStringList{"6"});
}

// A new profile saved with its defaults and a description.
TEST_F(AuswertungTest, DefaultsOfANewProfile)
{
    onDialog<frmAuswertung>([](frmAuswertung& f) {
        f.txtdescription->setText(QStringLiteral("Nouveau"));
        f.cmdUebernehmen->click();
    });
    mnuAuswertungAdd_Click();
    // The IS NULL columns yield 1, so an untouched section, sector, canton and region must be
    // stored as Null and not as empty text. The first value, 5, is the code of "Rapport FST". The
    // last column is compared with a literal time, so the test depends on the save seeing a fixed
    // clock.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT report, streich, pro, stellen, divisor, kat, sektionID IS NULL, alterID, alteridUnd, abbrechen, "
                  "schuetzen, styp, splatzausw, amt IS NULL, kanton IS NULL, bezirk IS NULL, kehren, nullwert, statistik, "
                  "detail, showsum, wohnort, weiblich, maennlich, schtyp, tiefschuss, Edit FROM auswertung "
                  "WHERE description = 'Nouveau'")),
              QStringList{QString::fromUtf8("5|0|0|0|0|0|1|0|0|99999|(Tous les tireurs)|(Pas défini)|"
                                            "(Toutes les places de tir)|1|1|1|0|0|0|0|0|0|0|0|0|0|2025-06-07 08:09:10")});
    const qint64 id = gConnection->scalar(QStringLiteral("SELECT auswID FROM auswertung WHERE description = 'Nouveau'")).toInt();
    // After the save the new profile must be the selected node, keyed by "Ausw" and its new ID,
    // without a reload() by the test.
    QTreeWidgetItem* n = mainwindow::selectedItem(tree());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(mainwindow::itemKey(n), QStringLiteral("Ausw%1").arg(id));
    EXPECT_EQ(n->text(0), QStringLiteral("Nouveau"));
    EXPECT_EQ(n->data(0, mainwindow::ImageRole).toInt(), 33);
    // The global pointer to the dialog must be cleared once the menu handler returns.
    EXPECT_EQ(gclsAuswertung, nullptr);
}

// Type 1 to 6: told first, the rules gone, the fields reset, the picture of type 6; a failing
// write changes nothing and keeps the dialog.
TEST_F(AuswertungTest, ChangedTypeDropsRulesAndResetsFields)
{
    const qint64 p = addProfile(QStringLiteral("Colonnes"), 1);
    // The exercise is attached with field 3, so that the reset to 0 can be told apart from a value
    // that was never set. The rangprofil row below plays the same part for the ranking rules.
    const qint64 s = attach(p, 1, 3);
    gConnection->execute(QStringLiteral("INSERT INTO rangprofil (auswID, typ1) VALUES (?, 'Meilleur tir')"), {p});
    reload();
    selectNode(mainwindow::keys::Ausw, p);
    const QString rangRows = QStringLiteral("SELECT count(*) FROM rangprofil WHERE auswID = %1").arg(p);
    const QString feld = QStringLiteral("SELECT feldID FROM subauswertung WHERE subID = %1").arg(s);

    // Makes SQLite refuse each update of auswertung with a recognisable text. Changes to
    // rangprofil and subauswertung are not blocked, so finding them unchanged after the failure
    // shows that the save does not leave half of its work behind. A TEMP trigger belongs to the
    // connection that creates it, so it has to be created on the one the dialog saves through.
    gConnection->execute(QStringLiteral(
        "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON auswertung BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
    onDialog<frmAuswertung>([&](frmAuswertung& f) {
        chooseType(f, 6);
        f.cmdUebernehmen->click();
        EXPECT_FALSE(f.closed());
        EXPECT_EQ(rows(rangRows), QStringList{"1"});
        EXPECT_EQ(rows(feld), QStringList{"3"});
        EXPECT_EQ(rows(QStringLiteral("SELECT report FROM auswertung WHERE auswID = %1").arg(p)), QStringList{"1"});
        // Dropped while the dialog is still open, so the second click repeats the same save with
        // the same entries and must now go through.
        gConnection->execute(QStringLiteral("DROP TRIGGER refuse"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    // The answers are queued in the order the boxes appear: the first click brings the warning and
    // then the failure, the second click only the warning. Hence three texts are expected below.
    ui.answer(ui::Answer::OK); // the warning
    ui.answer(ui::Answer::OK); // the failure
    ui.answer(ui::Answer::OK); // the warning again
    mnuAuswertungEdit_Click();
    const QStringList texts = ui.messageTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QString::fromUtf8("Attention, la définition du classement a été réduite!"));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("disque plein")));
    EXPECT_EQ(rows(rangRows), QStringList{"0"});
    EXPECT_EQ(rows(feld), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT report FROM auswertung WHERE auswID = %1").arg(p)), QStringList{"6"});
    EXPECT_EQ(node(mainwindow::keys::Ausw, p)->data(0, mainwindow::ImageRole).toInt(), 12);
    EXPECT_EQ(currentAuswID, 0);
}

// A row with Null texts and codes opens; Exit compares equal and writes nothing.
TEST_F(AuswertungTest, ARowWithNullsOpensAndExitWritesNothing)
{
    // Only the description is given, so the other columns take whatever the table supplies by
    // default. max(auswID) then finds this newest row.
    gConnection->execute(QStringLiteral("INSERT INTO auswertung (description) VALUES ('Vide')"));
    const qint64 p = gConnection->scalar(QStringLiteral("SELECT max(auswID) FROM auswertung")).toInt();
    reload();
    selectNode(mainwindow::keys::Ausw, p);
    const QStringList before = rows(QStringLiteral("SELECT * FROM auswertung"));
    onDialog<frmAuswertung>([&](frmAuswertung& f) {
        EXPECT_EQ(f.txtdescription->text(), QStringLiteral("Vide"));
        EXPECT_EQ(f.cboSchuetzen->currentIndex(), -1);
        EXPECT_EQ(f.txtAbbrechen->text(), QString());
        EXPECT_FALSE(f.chkRang->isChecked());
        // No shooter kind is selected, which RulesAsATable shows to be refused on a new profile.
        // Here the dialog closes without a message, so the comparison with the stored row has to
        // come before the rules; otherwise such a row could not be left by this button.
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuAuswertungEdit_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM auswertung")), before);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// The weapon-category entries and their stored codes, read back by the engine's filter.
TEST_F(AuswertungTest, WeaponCategoryCodes)
{
    // Both "Cours 0" entries are expected to lead to category 7, so that row must already exist in
    // the test data: an UPDATE that matches nothing would raise no error. Category 999 is added to
    // test the upper end of the codes.
    gConnection->execute(QStringLiteral("UPDATE kategorie SET schtyp = 0 WHERE KategorieID = 7"));
    gConnection->execute(QStringLiteral("INSERT INTO kategorie (KategorieID, kategorie, schtyp) VALUES (999, 'Neuf', 0)"));
    // The cases pin down the stored numbers: 1007 is 1000 + 7 and 1999 is 1000 + 999 for "only
    // this category", while 8 is 7 + 1 for "all but this category". The dialog that writes the
    // code and the engine that reads it must agree on this.
    const struct {
        QString entry;
        int stored;
        evaluation::CategoryFilter::Mode mode;
    } cases[] = {
        {QStringLiteral("Catégorie Cours 0"), 1007, evaluation::CategoryFilter::Only},
        {QStringLiteral("<> Catégorie Cours 0"), 8, evaluation::CategoryFilter::AllBut},
        {QStringLiteral("Catégorie Neuf"), 1999, evaluation::CategoryFilter::Only},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        onDialog<frmAuswertung>([&](frmAuswertung& f) {
            // For category 999 only the plain entry is offered; the excluding one must be missing
            // from the list.
            EXPECT_EQ(f.cboKategorie->findText(QStringLiteral("<> Catégorie Neuf")), -1);
            EXPECT_EQ(f.cboKategorie->itemText(0), QStringLiteral("(Pas défini)"));
            // A new profile opens with the category box disabled. Type 2 enables it and has to be
            // chosen before the category is set.
            chooseType(f, 2);
            // The entry also serves as description, which gives each case a row the query below
            // can find.
            f.txtdescription->setText(c.entry);
            chooseText(f.cboKategorie, c.entry);
            // ASSERT_GE leaves only this script and not the whole test. If the entry is missing,
            // the save is not reached and the checks after the menu call still run.
            ASSERT_GE(f.cboKategorie->currentIndex(), 0);
            f.cmdUebernehmen->click();
        });
        mnuAuswertungAdd_Click();
        const int kat = int(gConnection->scalar(QStringLiteral("SELECT kat FROM auswertung WHERE description = ?"), {c.entry}).toInt());
        EXPECT_EQ(kat, c.stored);
        const evaluation::CategoryFilter filter = evaluation::categoryFilter(kat);
        EXPECT_EQ(filter.mode, c.mode);
        EXPECT_EQ(filter.kategorieID, kat == 1999 ? 999 : 7);
    }
}

// An unchanged stored profile writes nothing and is not checked; Cancel discards a change.
TEST_F(AuswertungTest, UnchangedWritesNothingAndCancelDiscards)
{
    // Selected once for the three edits below, which rely on the selection staying on profile 1
    // after a dialog closes.
    selectNode(mainwindow::keys::Ausw, 1);
    // The whole row is compared, including the Edit time, so even a save that wrote the same
    // values back with a new time would be noticed.
    const QStringList before = rows(QStringLiteral("SELECT * FROM auswertung"));
    onDialog<frmAuswertung>([](frmAuswertung& f) {
        EXPECT_EQ(f.cboReport->currentText(), QStringLiteral("Classement individuel"));
        EXPECT_EQ(f.txtAbbrechen->text(), QStringLiteral("99999"));
        f.cmdUebernehmen->click();
    });
    mnuAuswertungEdit_Click();
    onDialog<frmAuswertung>([](frmAuswertung& f) {
        // An empty description would break a rule on saving. Discarding must not run the rules, so
        // no message may appear.
        f.txtdescription->setText(QString());
        f.cmdVerwerfen->click();
    });
    mnuAuswertungEdit_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM auswertung")), before);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // A changed description retitles the node.
    onDialog<frmAuswertung>([](frmAuswertung& f) {
        f.txtdescription->setText(QStringLiteral("Renommé"));
        f.cmdUebernehmen->click();
    });
    mnuAuswertungEdit_Click();
    EXPECT_EQ(node(mainwindow::keys::Ausw, 1)->text(0), QString::fromUtf8("Renommé"));
}
