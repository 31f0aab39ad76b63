/*
 * Drives the frmSubAuswertung dialog through the menu commands that add and edit a row of
 * subauswertung, and checks what it enables, refuses and stores. A test puts profiles and
 * exercises in the database, selects a node in the tree and registers a handler with onDialog; the
 * command then opens the dialog and the handler works on it while the command is still running.
 * Handlers and message answers must therefore be in place before the command is called. The rows
 * written and the selected tree node show the result.
 */
#include "AuswertungFixture.h"

#include "platform/ui/Twips.h"
#include "records/clsSubAuswertung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

void chooseExercise(frmSubAuswertung& f, qint64 uebungID)
{
    // Looks the entry up by the id stored as its data, since the text also carries the date. An id
    // missing from the list gives -1, which leaves the box without a choice.
    f.cboUebung->setCurrentIndex(f.cboUebung->findData(QVariant(qlonglong(uebungID))));
}

using SubAuswertungTest = AuswertungTest;

} // namespace

// The field frame for the group rankings, the attachment frame for types 2, 3 and 5.
TEST_F(SubAuswertungTest, FramesByReportType)
{
    // Types 4, 5 and 8 show the three outcomes: 4 opens fraGruppen alone, 5 opens fraMerge alone,
    // 8 opens neither.
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        const qint64 p = addProfile(QStringLiteral("Type %1").arg(type), type);
        reload();
        selectNode(mainwindow::keys::Ausw, p);
        onDialog<frmSubAuswertung>([&](frmSubAuswertung& f) {
            EXPECT_EQ(f.fraGruppen->isEnabled(), type == 0 || type == 4);
            EXPECT_EQ(f.fraMerge->isEnabled(), type == 2 || type == 3 || type == 5);
            f.cmdVerwerfen->click();
        });
        mnuAuswertungAddAus_Click();
    }
}

// A new row's defaults and the dialog's rules between its boxes.
TEST_F(SubAuswertungTest, DefaultsAndBoxRules)
{
    const qint64 other = addExercise(QStringLiteral("Autre tir"));
    // Inserted in reverse order, so that Alpha before Zeta in the list further down comes from
    // sorting and not from the order of the rows.
    gConnection->execute(QStringLiteral("INSERT INTO feld (uebungid, Feldname) VALUES (1, 'Zeta'), (1, 'Alpha')"));
    gConnection->execute(QStringLiteral("INSERT INTO faktorprofil (description) VALUES ('Traduction')"));
    selectNode(mainwindow::keys::Ausw, 1);
    onDialog<frmSubAuswertung>([&](frmSubAuswertung& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Profil d'évaluation - [Défaut]"));
        EXPECT_EQ(f.cboUebung->currentIndex(), -1);
        // Without an exercise the box reads "(Alle)"; once one is chosen the list is refilled with
        // "(Toutes)" in front. The two texts tell the untouched list from the refilled one.
        EXPECT_EQ(f.cboFeld->currentText(), QStringLiteral("(Alle)"));
        EXPECT_EQ(f.txtSumme->text(), QStringLiteral("Default"));
        EXPECT_TRUE(f.Check2->isChecked());
        EXPECT_TRUE(f.Option1->isChecked());
        EXPECT_FALSE(f.Option1->isEnabled());
        EXPECT_TRUE(f.Option3->isChecked());
        EXPECT_EQ(f.cboMerge->currentText(), QStringLiteral("(Pas défini)"));
        EXPECT_EQ(f.cboMUebung->currentText(), QStringLiteral("(Pas défini)"));
        EXPECT_EQ(f.cboUebung->itemText(0), QStringLiteral("Autre tir (Date du tir: 04.05.2025)"));

        // The fields of the chosen exercise, "(Toutes)" first; another exercise resets them.
        chooseExercise(f, 1);
        QStringList fields;
        for (int i = 0; i < f.cboFeld->count(); ++i)
            fields << f.cboFeld->itemText(i);
        EXPECT_EQ(fields, (QStringList{"(Toutes)", "Alpha", "Zeta"}));
        // Index 2 is Zeta, so the return to "(Toutes)" after the change of exercise is a real
        // reset. The other exercise has no rows in feld, which leaves the fixed entry alone in the
        // list.
        f.cboFeld->setCurrentIndex(2);
        chooseExercise(f, other);
        EXPECT_EQ(f.cboFeld->count(), 1);
        EXPECT_EQ(f.cboFeld->currentText(), QStringLiteral("(Toutes)"));

        // Percentage.
        f.chkpro->setChecked(true);
        EXPECT_TRUE(f.txtpro->isEnabled());
        f.txtpro->setText(QStringLiteral("80"));
        f.chkpro->setChecked(false);
        EXPECT_EQ(f.txtpro->text(), QString());
        EXPECT_FALSE(f.txtpro->isEnabled());

        // Section average and the counting methods.
        EXPECT_FALSE(f.fraExtra->isEnabled());
        f.chkSektion->setChecked(true);
        EXPECT_TRUE(f.fraExtra->isEnabled() && f.fraExtraA->isEnabled() && f.fraExtraB->isEnabled());
        // Check2, ticked by default, gives way to Check1, which opens Option1 and Option2. Ticking
        // chkSK then displaces Check1 and locks Option1 again with its tick in place.
        f.Check1->setChecked(true);
        EXPECT_FALSE(f.Check2->isChecked());
        EXPECT_TRUE(f.Option1->isEnabled() && f.Option2->isEnabled());
        f.chkSK->setChecked(true);
        EXPECT_FALSE(f.Check1->isChecked());
        EXPECT_FALSE(f.Option1->isEnabled());
        EXPECT_TRUE(f.Option1->isChecked());

        // The attachment pair.
        f.cboMUebung->setCurrentIndex(1);
        // With both lists at 1, setting cboMerge to 0 takes cboMUebung to 0 too. Setting it to 1
        // again leaves cboMUebung at 0: clearing one side clears the other, but filling one does
        // not fill the other. The last steps show the clearing from the other side.
        f.cboMerge->setCurrentIndex(1);
        f.cboMerge->setCurrentIndex(0);
        EXPECT_EQ(f.cboMUebung->currentIndex(), 0);
        f.cboMerge->setCurrentIndex(1);
        EXPECT_EQ(f.cboMUebung->currentIndex(), 0);
        f.cboMUebung->setCurrentIndex(1);
        f.cboMUebung->setCurrentIndex(0);
        EXPECT_EQ(f.cboMerge->currentIndex(), 0);
        f.cmdVerwerfen->click();
    });
    mnuAuswertungAddAus_Click();
}

// "&Etendu" widens to 10395 twips centred on the main window, "Standard" returns.
TEST_F(SubAuswertungTest, WidthSwitchIsCentred)
{
    window->setGeometry(100, 80, 900, 600);
    onDialog<frmSubAuswertung>([&](frmSubAuswertung& f) {
        EXPECT_EQ(f.widthTwips(), frmSubAuswertung::kStandardWidth);
        // At the standard width fraUebung begins at or beyond the right edge, so it lies outside
        // the window, and widening is what brings it into view.
        EXPECT_FALSE(f.fraUebung->geometry().left() < f.width());
        f.cmdSektion->click();
        EXPECT_EQ(f.cmdSektion->text(), QStringLiteral("Standard"));
        EXPECT_EQ(f.widthTwips(), frmSubAuswertung::kExtendedWidth);
        EXPECT_GE(f.width(), f.fraUebung->geometry().right());
        const QRect main = window->frameGeometry();
        const int centre = main.x() + main.width() / 2;
        // At 96 dots per inch a pixel is 15 twips, so 10395 twips are 693 pixels. The tolerance of
        // 2 takes up the rounding of that conversion and of the halved integer widths.
        EXPECT_NEAR(f.x() + ui::twipsToPixels(frmSubAuswertung::kExtendedWidth) / 2, centre, 2);
        f.cmdSektion->click();
        EXPECT_EQ(f.cmdSektion->text(), QStringLiteral("&Etendu"));
        EXPECT_NEAR(f.x() + ui::twipsToPixels(frmSubAuswertung::kStandardWidth) / 2, centre, 2);
        f.cmdVerwerfen->click();
    });
    mnuAuswertungAddAus_Click();
}

// The rules in their order, each alone and several in one box.
TEST_F(SubAuswertungTest, RulesAsATable)
{
    // Three starting points: a type 2 profile without an exercise, and a type 8 and a type 1
    // profile that already hold exercise 1. Profile 1 comes with the fixture and serves as the
    // individual ranking that takes no second exercise.
    const qint64 single = addProfile(QStringLiteral("Individuel"), 2);
    const qint64 colonnes = addProfile(QStringLiteral("Colonnes"), 8);
    const qint64 other = addExercise(QStringLiteral("Autre tir"));
    const qint64 same = addExercise(QStringLiteral("Même programme"), 1);
    attach(colonnes, 1);
    const qint64 multi = addProfile(QStringLiteral("Multi"), 1);
    attach(multi, 1);
    gConnection->execute(QStringLiteral("INSERT INTO faktorprofil (description) VALUES ('Traduction')"));
    reload();
    const QString kNoExercise = QString::fromUtf8("Veuillez sélectionner un programme de tir!");
    const QString kNoField = QString::fromUtf8("Veuillez sélectionner un champ (regroupement)!");
    const QString kNoSum = QString::fromUtf8("Le total ne peut pas être vide!");
    struct Case {
        const char* name;
        qint64 profile;
        std::function<void(frmSubAuswertung&)> fill;
        QStringList messages;
    };
    // An untouched dialog closes without complaint even though no exercise is chosen; a single
    // tick in chkKranz is enough for the rules to apply and for the missing exercise to be
    // reported.
    const Case cases[] = {
        {"valid", single, [&](frmSubAuswertung& f) { chooseExercise(f, other); }, {}},
        {"no exercise", multi, [](frmSubAuswertung&) {}, {}},
        {"no exercise but a change", multi, [](frmSubAuswertung& f) { f.chkKranz->setChecked(true); }, {kNoExercise}},
        {"no field", multi, [&](frmSubAuswertung& f) { chooseExercise(f, other); f.cboFeld->setCurrentIndex(-1); }, {kNoField}},
        {"no sum name", multi, [&](frmSubAuswertung& f) { chooseExercise(f, other); f.txtSumme->clear(); }, {kNoSum}},
        {"percentage", multi,
         [&](frmSubAuswertung& f) {
             chooseExercise(f, other);
             f.chkpro->setChecked(true);
         },
         {QStringLiteral("Veuillez entrer le pourcentage de points!")}},
        {"same exercise", multi, [&](frmSubAuswertung& f) { chooseExercise(f, 1); },
         {QString::fromUtf8("Ce programme de tir est déjà disponible!")}},
        {"second of an individual ranking", 1, [&](frmSubAuswertung& f) { chooseExercise(f, other); },
         {QString::fromUtf8("Pour ce type de rapport, 1 seul programme de tir peut être inséré!")}},
        {"section average without counting", multi,
         [&](frmSubAuswertung& f) {
             chooseExercise(f, other);
             f.chkSektion->setChecked(true);
             // Check2 is ticked by default, so it has to be taken off to leave the section average
             // without a counting method.
             f.Check2->setChecked(false);
         },
         {QString::fromUtf8("Type pour la détermination de nombre de résultats obligatoires manque!")}},
        {"half an attachment", single,
         [&](frmSubAuswertung& f) {
             chooseExercise(f, other);
             f.cboMUebung->setCurrentIndex(1);
         },
         {QString::fromUtf8("Pour l'attachement d'un programme, le tableau et le profil de tir sont à définir!")}},
        {"whole attachment", single,
         [&](frmSubAuswertung& f) {
             chooseExercise(f, other);
             f.cboMUebung->setCurrentIndex(1);
             f.cboMerge->setCurrentIndex(1);
         },
         {}},
        {"another programme in type 8", colonnes, [&](frmSubAuswertung& f) { chooseExercise(f, other); },
         {QString::fromUtf8("Seulement des programmes avec un même Template peuvent être attachés à ce rapport!")}},
        {"the same programme in type 8", colonnes, [&](frmSubAuswertung& f) { chooseExercise(f, same); }, {}},
        {"several", 1,
         [&](frmSubAuswertung& f) {
             // The tick counts as a change, so the rules run. No exercise is chosen, the sum name
             // is empty and profile 1 takes no second exercise, which makes three lines in one
             // box.
             f.chkKranz->setChecked(true);
             f.txtSumme->clear();
         },
         {kNoExercise, kNoSum, QString::fromUtf8("Pour ce type de rapport, 1 seul programme de tir peut être inséré!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        selectNode(mainwindow::keys::Ausw, c.profile);
        const QStringList before = rows(QStringLiteral("SELECT * FROM subauswertung"));
        // The highest id before the save: whatever lies above it afterwards is the row this case
        // added.
        const qint64 lastSub = gConnection->scalar(QStringLiteral("SELECT max(subID) FROM subauswertung")).toInt();
        bool closed = false;
        onDialog<frmSubAuswertung>([&](frmSubAuswertung& f) {
            c.fill(f);
            f.cmdUebernehmen->click();
            // Read before the discard below, so that it tells whether the save was accepted. A
            // refused dialog stays open and has to be discarded for the command to come to its
            // end.
            closed = f.closed();
            if (!closed)
                f.cmdVerwerfen->click();
        });
        if (!c.messages.isEmpty())
            ui.answer(ui::Answer::OK);
        mnuAuswertungAddAus_Click();
        EXPECT_EQ(closed, c.messages.isEmpty());
        EXPECT_EQ(ui.messageTexts(), c.messages.isEmpty() ? QStringList() : QStringList{boxText(c.messages)});
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(rows(QStringLiteral("SELECT * FROM subauswertung")), before);
        }
        // Undo a saved row, so that the next case starts from the same rows.
        gConnection->execute(QStringLiteral("DELETE FROM subauswertung WHERE subID > ?"), {lastSub});
    }
}

// A new row: its node under the profile, selected; editing it keeps its exercise and retitles.
TEST_F(SubAuswertungTest, SaveNewThenEdit)
{
    const qint64 multi = addProfile(QStringLiteral("Multi"), 1);
    const qint64 other = addExercise(QStringLiteral("Autre tir"));
    reload();
    selectNode(mainwindow::keys::Ausw, multi);
    onDialog<frmSubAuswertung>([&](frmSubAuswertung& f) {
        chooseExercise(f, other);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuAuswertungAddAus_Click();
    const qint64 sub = gConnection->scalar(QStringLiteral("SELECT max(subID) FROM subauswertung")).toInt();
    // Switches are stored as -1 and 0: effektiv is -1 for Check2 and flagSport -1 for Option1,
    // both ticked by default. punkte is NULL because no percentage was set, and the 1 in its place
    // is SQLite's result for IS NULL. The exact time in Edit relies on a test clock with a fixed
    // time.
    EXPECT_EQ(rows(QStringLiteral("SELECT auswID, uebungID, feldID, faktorID, mUebungID, namesumme, punkte IS NULL, "
                                  "hoch, effektiv, gemeldet, flagSport, flagOrdonanz, divmin, divNull, Edit "
                                  "FROM subauswertung WHERE subID = %1").arg(sub)),
              QStringList{QStringLiteral("%1|%2|0|0|0|Default|1|0|-1|0|-1|0|-1|0|2025-06-07 08:09:10").arg(multi).arg(other)});
    QTreeWidgetItem* n = mainwindow::selectedItem(tree());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(mainwindow::itemKey(n), QStringLiteral("Suba%1").arg(sub));
    EXPECT_EQ(n->parent(), node(mainwindow::keys::Ausw, multi));
    EXPECT_EQ(n->text(0), QStringLiteral("Autre tir (Date du tir: 04.05.2025)"));

    // Edit: its own row is no repeat; the section average with a counting method is kept.
    onDialog<frmSubAuswertung>([&](frmSubAuswertung& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Profil d'évaluation - [Multi\\Autre tir (Date du tir: 04.05.2025)]"));
        EXPECT_EQ(f.cboUebung->currentData().toLongLong(), other);
        f.chkSektion->setChecked(true);
        // Check1 comes first because Option2 is locked until it is ticked.
        f.Check1->setChecked(true);
        f.Option2->setChecked(true);
        f.chkpro->setChecked(true);
        f.txtpro->setText(QStringLiteral("90"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuAuswertungEdit_Click();
    // Check1 and Option2 have turned the stored pairs round: gemeldet and flagOrdonanz are now -1,
    // effektiv and flagSport 0. The percentage puts 90 in punkte and -1 in hoch.
    EXPECT_EQ(rows(QStringLiteral("SELECT auswsektion, gemeldet, effektiv, flagSport, flagOrdonanz, hoch, punkte "
                                  "FROM subauswertung WHERE subID = %1").arg(sub)),
              QStringList{"-1|-1|0|0|-1|-1|90"});
    // Read back: the boxes follow the stored values.
    onDialog<frmSubAuswertung>([&](frmSubAuswertung& f) {
        EXPECT_TRUE(f.fraExtra->isEnabled());
        EXPECT_TRUE(f.Option2->isEnabled() && f.Option2->isChecked());
        EXPECT_EQ(f.txtpro->text(), QStringLiteral("90"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuAuswertungEdit_Click();
    // Nothing was cleared in between, so this covers the three dialogs of the test.
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}
