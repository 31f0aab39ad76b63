// The multiple-entry window: opening, moving between shooters, the save and its refusals, the
// lookups, deleting a sheet and closing.
#include "EntryFixture.h"

#include "entry/SheetCommands.h"
#include "entry/frmEingabe.h"
#include "entry/frmFindUser.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/SpecialTools.h"
#include "mainwindow/StandblattGuard.h"
#include "records/ExerciseCommands.h"
#include "services/ExerciseService.h"
#include "services/Shooters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>

namespace entry {

namespace {

class MStandblatt : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        // Exercises 10 and 20 are entered in multiple entry; shooter 2 wishes crown and card.
        gConnection->executeScript(QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID IN (10, 20, 30);"
                                                  "UPDATE schuetzen SET ka = -1, kk = -1, lizenzNo = '4711', barcode = 42"
                                                  " WHERE UserID = 2;"));
    }
    std::unique_ptr<frmMStandblatt> open() { return std::make_unique<frmMStandblatt>(*window); }
    static void type(SheetWindow& w, int row, const QString& keys)
    {
        w.setCurrentRow(row);
        for (QChar c : keys)
            w.grid_KeyPress(c.unicode());
    }
    // Exercise 20: rows 2 to 4 and 6 to 7 are its five shots.
    static void fillFigures(frmMStandblatt& w, const QString& points)
    {
        for (int row : {2, 3, 4, 6, 7})
            type(w, row, points);
    }
};

} // namespace

TEST_F(MStandblatt, OpensOnTheMainWindowsShooterAndTheFirstExerciseOfItsList)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Saisie multiple de résultats"));
    ASSERT_EQ(w->lstUebungM->topLevelItemCount(), 2) << "the unlimited exercise is not listed";
    EXPECT_EQ(w->lstUebungM->topLevelItem(0)->text(0), QStringLiteral("Figures"));
    EXPECT_EQ(w->lstUebungM->topLevelItem(0)->text(1), QStringLiteral("02.05.2024"));
    EXPECT_EQ(w->currentExercise(), 20);
    EXPECT_EQ(gUserID, 1);
    EXPECT_FALSE(w->bKeinBlatt);
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 2 de 3"));
    EXPECT_EQ(w->cboSektion->itemText(0), QStringLiteral("(Toutes les sections)"));
    EXPECT_EQ(w->lblSchuetzeA->text(), QStringLiteral("Muster Hans"));
    EXPECT_EQ(w->lblSektion->text(), QStringLiteral("Aarau"));
    EXPECT_EQ(w->cellText(8, 1), QStringLiteral("Fin de programme"));
    EXPECT_EQ(w->cboGewehr->currentData().toLongLong(), 6);
    EXPECT_FALSE(w->chkFigur->isEnabled());
    EXPECT_TRUE(w->cmdKarte->isEnabled()) << "printing connects it once a sheet is shown";
    w->grid_KeyPress('+');
    EXPECT_FALSE(w->isClosed()) << "\"+\" moves nowhere here";
    EXPECT_EQ(gUserID, 1);
    EXPECT_TRUE(ui.messages().empty());
}

// "-3" typed into a line: the sign changes nothing but a beep (it moves nowhere here) and the digit
// typed next is taken; no box opens that would take it.
TEST_F(MStandblatt, ASignTypedIntoALineChangesNothingAndTheDigitAfterItIsTaken)
{
    auto w = open();
    const struct {
        int row;
        const char *keys, *cell;
        int beeps;
    } cases[] = {{2, "-3", "3", 1}, {3, "3-", "3", 1}, {4, "x3", "3", 1}, {6, "+-3", "3", 2}, {7, "1 0", "10", 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.keys);
        ui.clear();
        type(*w, k.row, QString::fromLatin1(k.keys));
        EXPECT_EQ(w->cellText(k.row, 1), QString::fromLatin1(k.cell));
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_EQ(ui.beeps(), k.beeps);
    }
    EXPECT_EQ(w->lblPunkte->text(), QStringLiteral("Total des points: 22"));
}

TEST_F(MStandblatt, MovingOnSavesEachSheetOnceAndAnEmptyNewSheetSavesNothing)
{
    auto w = open();
    fillFigures(*w, QStringLiteral("9"));
    w->chkKranz->setChecked(true);
    ui.answer(ui::Answer::OK);
    w->cmdVorwaerts_Click(); // Ohne Kat, without age category
    EXPECT_EQ(sheet(1, 20).size(), 5);
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT Edit, aFigur FROM punkte")), QStringList{kStamp + "|-1"});
    EXPECT_EQ(ui.messageTexts(), QStringList{"Saisie de résultat pas possible, puisque les contacteurs aucune catégorie"
                                             " d'âges n'a. Examiner date de naissance!"});
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 3 de 3"));
    EXPECT_FALSE(w->grid->isEnabled());

    w->cmdFirst_Click(); // Beispiel Anna: her standing wishes
    EXPECT_EQ(gUserID, 2);
    EXPECT_TRUE(w->chkKranz->isChecked() && w->chkKarte->isChecked() && !w->chkBeide->isChecked());
    ui.answer(ui::Answer::OK);
    w->cmdLast_Click();
    EXPECT_EQ(gUserID, 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte")), QStringList{"5"});

    // Back on the stored sheet: corrected, it keeps its first stamp.
    w->txtUserID->setText(QStringLiteral("1"));
    w->cmdSuchen_Click();
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("9"));
    ui.setNow(kNow.addSecs(600));
    type(*w, 2, QStringLiteral("10"));
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(rows(QStringLiteral("SELECT pos, punkte, Edit FROM punkte WHERE pos = 2")), QStringList{"2|10|" + kStamp});
    EXPECT_EQ(sheet(1, 20).size(), 5);
}

// Shooter 1 (his own weapon Fass 90, 6) has passage "Figures 1" of exercise 20 stored with a
// borrowed Fusil standard (1). The sheet shows the stored rows' weapon, and a save gives the weapon
// chosen only to what the person typed or chose: stored rows keep theirs.
TEST_F(MStandblatt, StoredRowsKeepTheirWeaponsUnlessThePersonChangesThem)
{
    const struct {
        const char* name;
        const char* secondPassage; // its stored weapon, "" for none stored
        std::function<void(frmMStandblatt&)> act;
        const char* weapons; // of the rows of passages 21 and 22 afterwards
    } cases[] = {
        {"the empty passage typed", "", [](frmMStandblatt& w) { type(w, 6, "9"); type(w, 7, "9"); }, "21|1/22|1"},
        {"the empty passage typed with his own weapon chosen", "",
         [](frmMStandblatt& w) {
             w.cboGewehr->setCurrentIndex(w.cboGewehr->findData(6));
             type(w, 6, "9");
             type(w, 7, "9");
         },
         "21|1/22|6"},
        {"a sheet of two weapons printed", "6",
         [this](frmMStandblatt& w) {
             ui.answer(ui::Answer::OK); // "Aucune distinction obtenue!"
             w.cmdKarte->click();
         },
         "21|1/22|6"},
        {"a sheet of two weapons with a wish changed", "6", [](frmMStandblatt& w) { w.chkBeide->setChecked(true); },
         "21|1/22|6"},
        {"a shot corrected in the other weapon's passage", "6", [](frmMStandblatt& w) { type(w, 6, "8"); }, "21|1/22|6"},
        {"the weapon alone changed", "1",
         [](frmMStandblatt& w) { w.cboGewehr->setCurrentIndex(w.cboGewehr->findData(6)); }, "21|6/22|6"},
    };
    // His standing wish, which an empty passage shows: the crown.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET ka = -1 WHERE UserID = 1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        for (int pos : {2, 3, 4})
            gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz,"
                                                " tiefschuss) VALUES (1, 20, 21, 1, ?, 9, -1, 0)"),
                                 {pos});
        if (*c.secondPassage)
            for (int pos : {6, 7})
                gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte,"
                                                    " kranz, tiefschuss) VALUES (1, 20, 22, ?, ?, 9, -1, 0)"),
                                     {QString::fromLatin1(c.secondPassage).toLongLong(), pos});
        ui.clear();
        auto w = open();
        ASSERT_EQ(w->cboGewehr->currentData().toLongLong(), 1) << "the weapon of the stored rows, not his own";
        c.act(*w);
        ui.answer(ui::Answer::OK); // the next shooter has no age category
        w->cmdVorwaerts_Click();
        EXPECT_EQ(gUserID, 3) << ui.messageTexts().join(u'|').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT subID, gewehrID FROM punkte ORDER BY subID")).join(u'/'),
                  QString::fromLatin1(c.weapons));
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte")), QStringList{"5"});
    }
}

// A sheet whose weapon is gone shows none and says why; left as shown it stays as stored, corrected
// it is refused until a weapon is chosen, which then takes the whole sheet.
TEST_F(MStandblatt, ASheetWhoseWeaponIsGoneGoesUnderTheWeaponChosen)
{
    for (int pos : {2, 3, 4, 6, 7})
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz,"
                                            " tiefschuss) VALUES (1, 20, ?, 99, ?, 9, -1, 0)"),
                             {pos < 5 ? 21 : 22, pos});
    auto w = open();
    EXPECT_EQ(w->cboGewehr->currentIndex(), -1) << "neither the first weapon listed nor his own";
    EXPECT_EQ(w->cboGewehr->placeholderText(), QStringLiteral("(L'arme de cette feuille n'existe plus)"));
    w->SaveStandblatt();
    EXPECT_TRUE(w->bSaveOK) << "left as shown";
    type(*w, 3, QStringLiteral("8"));
    ui.answer(ui::Answer::OK);
    w->SaveStandblatt();
    EXPECT_FALSE(w->bSaveOK);
    EXPECT_EQ(ui.messageTexts(), QStringList{"L'arme de cette feuille de stand n'existe plus: choisir une arme!\r\n"});
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT gewehrID FROM punkte")), QStringList{"99"});
    w->cboGewehr->setCurrentIndex(w->cboGewehr->findData(1));
    w->SaveStandblatt();
    EXPECT_TRUE(w->bSaveOK) << ui.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT gewehrID FROM punkte")), QStringList{"1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT punkte FROM punkte WHERE pos = 3")), QStringList{"8"});
    EXPECT_EQ(w->cboGewehr->placeholderText(), QString());
    EXPECT_TRUE(w->lblGewehre->isHidden()) << "the sheet lies under the weapon shown";
}

// What the stored rows of a sheet lie under, as both windows say it before a weapon is chosen:
// nothing where one weapon that exists holds them all.
TEST_F(MStandblatt, BothWindowsSayWhatTheStoredRowsLieUnder)
{
    const QString whole = QStringLiteral(" L'arme choisie vaudra pour toute la feuille.");
    const struct {
        const char* name;
        qint64 exercise;
        const char* rows; // subID pos weapon of each row ("-" no weapon)
        QString said;
    } cases[] = {
        {"nothing stored", 10, "", {}},
        {"one weapon", 10, "11 2 6, 11 3 6, 12 9 6", {}},
        {"one weapon gone", 10, "11 2 99, 12 9 99",
         QStringLiteral("Feuille enregistrée sous une arme qui n'existe plus (n° 99).") + whole},
        {"no weapon at all", 10, "11 2 -, 12 9 -", QStringLiteral("Feuille enregistrée sous une arme qui n'existe plus.") + whole},
        {"a passage under a weapon gone", 10, "11 2 99, 11 3 99, 12 9 6",
         QStringLiteral("Feuille enregistrée sous plusieurs armes: Passe A: une arme qui n'existe plus (n° 99); Passe B: Fass 90.")
             + whole},
        {"two weapons gone", 10, "11 2 98, 12 9 99",
         QStringLiteral("Feuille enregistrée sous plusieurs armes: Passe A: une arme qui n'existe plus (n° 98); Passe B: une"
                        " arme qui n'existe plus (n° 99).")
             + whole},
        {"two weapons", 10, "11 2 1, 12 9 6",
         QStringLiteral("Feuille enregistrée sous plusieurs armes: Passe A: Fusil standard; Passe B: Fass 90.")},
        {"lines of one passage under two", 30, "31 2 6, 31 3 1, 31 4 6",
         QStringLiteral("Feuille enregistrée sous plusieurs armes: Libre: Fass 90, Fusil standard.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        // Another shooter's rows, and his other exercise's, are not his sheet's.
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                            " VALUES (2, ?, 11, 97, 2, 9), (1, 20, 21, 97, 2, 9)"),
                             {c.exercise});
        for (const QString& row : QString::fromLatin1(c.rows).split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            const QStringList f = row.split(u' ');
            gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                                " VALUES (1, ?, ?, ?, ?, 9)"),
                                 {c.exercise, f[0].toLongLong(), f[2] == QLatin1String("-") ? db::Value() : db::Value(f[2].toLongLong()),
                                  f[1].toLongLong()});
        }
        EXPECT_EQ(loadSheet(*gConnection, c.exercise, 1, c.exercise == 30, {1, 6}).heldWeapons, c.said);
        EXPECT_EQ(loadMultipleSheet(*gConnection, c.exercise, 1, {1, 6}).heldWeapons, c.said);
    }
}

// Both windows show the weapon of a sheet's stored rows, also where its first passage is empty.
TEST_F(MStandblatt, BothWindowsShowTheStoredRowsWeapon)
{
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                        " VALUES (1, 10, 12, 1, 8, 80)"));
    EXPECT_EQ(loadSheet(*gConnection, 10, 1, false, {1, 6}).weapon, 1);
    EXPECT_EQ(loadMultipleSheet(*gConnection, 10, 1, {1, 6}).weapon, 1);
    EXPECT_EQ(loadSheet(*gConnection, 10, 1, false, {6}).weapon, 6) << "a weapon not listed: his own";
    EXPECT_EQ(loadMultipleSheet(*gConnection, 20, 1, {1, 6}).weapon, 6) << "nothing stored: his own";
}

// Passage "Figures 1" of exercise 20 stored with crown and card wished and a low shot of 4, as an
// imported first series leaves it; "Figures 2" empty, or stored with the crown alone. His standing
// wishes and the default wishes say otherwise. Both windows show the wishes of the stored rows (the
// first passage's, which the ranking judges with); what the person types takes them, a passage he
// does not touch keeps its own, and a box he changes goes into every row.
TEST_F(MStandblatt, BothWindowsShowAndKeepTheWishesOfTheStoredRows)
{
    const struct {
        const char* name;
        bool multiple;
        const char* standing; // "ka, kk, ak" of shooter 1
        bool secondStored;    // "Figures 2" stored with the crown alone
        bool untickCard;
        const char* rows; // subID|beide|kranz|karte|tiefschuss afterwards
    } cases[] = {
        {"multiple entry, the second passage typed", true, "-1, 0, 0", false, false, "21|0|-1|-1|4/22|0|-1|-1|4"},
        {"multiple entry without standing wishes", true, "0, 0, 0", false, false, "21|0|-1|-1|4/22|0|-1|-1|4"},
        {"single entry, the second passage typed", false, "-1, 0, 0", false, false, "21|0|-1|-1|4/22|0|-1|-1|4"},
        {"multiple entry, the card unticked", true, "-1, 0, 0", false, true, "21|0|-1|0|4/22|0|-1|0|4"},
        {"single entry, the card unticked", false, "-1, 0, 0", false, true, "21|0|-1|0|4/22|0|-1|0|4"},
        {"multiple entry, the first passage corrected", true, "-1, 0, 0", true, false, "21|0|-1|-1|4/22|0|-1|0|4"},
        {"single entry, the first passage corrected", false, "-1, 0, 0", true, false, "21|0|-1|-1|4/22|0|-1|0|4"},
    };
    gConnection->execute(QStringLiteral("UPDATE settingstandblatt SET kok = -1, ka = 0, kk = 0"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gConnection->executeScript(
            QStringLiteral("DELETE FROM punkte; DELETE FROM checknetwork;"
                           "UPDATE schuetzen SET (ka, kk, ak) = (%1) WHERE UserID = 1;"
                           "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte, tiefschuss)"
                           " VALUES (1, 20, 21, 6, 2, 9, -1, -1, 4), (1, 20, 21, 6, 3, 9, -1, -1, 4),"
                           " (1, 20, 21, 6, 4, 9, -1, -1, 4);")
                .arg(QString::fromLatin1(c.standing)));
        if (c.secondStored)
            gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz,"
                                                " karte, tiefschuss) VALUES (1, 20, 22, 6, 6, 9, -1, 0, 4),"
                                                " (1, 20, 22, 6, 7, 9, -1, 0, 4)"));
        ui.clear();
        select(1, 20);
        std::unique_ptr<frmMStandblatt> multiple;
        std::unique_ptr<frmEingabe> single;
        if (c.multiple) {
            multiple = open();
        } else {
            LockStandblatt();
            ASSERT_FALSE(gStandblattGesperrt);
            single = std::make_unique<frmEingabe>(*window);
        }
        SheetWindow& w = multiple ? static_cast<SheetWindow&>(*multiple) : *single;
        QCheckBox* beide = multiple ? multiple->chkBeide : single->chkBeide;
        QCheckBox* kranz = multiple ? multiple->chkKranz : single->chkKranz;
        QCheckBox* karte = multiple ? multiple->chkKarte : single->chkKarte;
        EXPECT_TRUE(kranz->isChecked() && karte->isChecked() && !beide->isChecked());
        EXPECT_EQ((multiple ? multiple->txtTief : single->txtTief)->text(), QStringLiteral("4"));
        if (c.secondStored) {
            type(w, 2, QStringLiteral("8"));
        } else {
            type(w, 6, QStringLiteral("9"));
            type(w, 7, QStringLiteral("9"));
        }
        if (c.untickCard)
            karte->setChecked(false);
        w.cmdUebernehmen_Click();
        ASSERT_TRUE(w.isClosed()) << ui.messageTexts().join(u'|').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT subID, beide, kranz, karte, tiefschuss FROM punkte"
                                      " ORDER BY subID, karte")).join(u'/'),
                  QString::fromLatin1(c.rows));
    }
}

// A stored sheet its rules refuse (the first passage stored, as an import leaves it, the second
// empty) is left as stored when the person changed nothing; changed, every move is refused, and
// closing asks whether to close without saving it.
TEST_F(MStandblatt, AStoredSheetItsRulesRefuseCanBeLeft)
{
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET ka = -1 WHERE UserID = 1"));
    for (int pos : {2, 3, 4})
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz,"
                                            " tiefschuss, Edit) VALUES (1, 20, 21, 6, ?, 9, -1, 0, '2024-04-01 10:00:00')"),
                             {pos});
    const QStringList stored = rows(QStringLiteral("SELECT * FROM punkte ORDER BY punktID"));
    auto w = open();
    ASSERT_EQ(gUserID, 1);
    ui.answer(ui::Answer::OK); // the next shooter has no age category
    w->cmdVorwaerts_Click();
    EXPECT_EQ(gUserID, 3) << "left unchanged, not saved";
    EXPECT_TRUE(ui.messageTexts().filter(QStringLiteral("pas placé")).isEmpty()) << ui.messageTexts().join(u'|').toStdString();
    ui.clear();
    w->txtUserID->setText(QStringLiteral("1"));
    w->cmdSuchen_Click();
    ASSERT_EQ(gUserID, 1);
    ui.clear();
    w->closeBox();
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM punkte ORDER BY punktID")), stored);

    const QString refusal = QStringLiteral("Points en ligne 1. Coup (Figures 2) pas placé!\r\n"
                                           "Points en ligne 2. Coup (Figures 2) pas placé!");
    auto changed = open();
    type(*changed, 2, QStringLiteral("8"));
    ui.answer(ui::Answer::OK);
    changed->cmdVorwaerts_Click();
    EXPECT_EQ(gUserID, 1) << "a changed sheet is refused";
    EXPECT_EQ(ui.messageTexts(), QStringList{refusal + QStringLiteral("\r\n")}) << ui.messageTexts().join(u'|').toStdString();
    ui.clear();
    ui.answer(ui::Answer::No);
    changed->closeBox();
    EXPECT_FALSE(changed->isClosed());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, refusal + QStringLiteral("\r\n\r\n") + kCloseUnsaved);
    EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(changed->cellText(2, 1), QStringLiteral("8")) << "kept for the person to mend";
    ui.answer(ui::Answer::Yes);
    changed->cmdUebernehmen_Click();
    EXPECT_TRUE(changed->isClosed());
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM punkte ORDER BY punktID")), stored);

    // A lookup that finds the database busy is told as its own failure: the unchanged sheet had
    // nothing to save.
    auto shown = open();
    auto other = db::Connection::open(gDBPath);
    gConnection->setBusyTimeout(100);
    other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    shown->txtLizenz->setText(QStringLiteral("4711"));
    emit shown->txtLizenz->returnPressed();
    other->execute(QStringLiteral("ROLLBACK"));
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_FALSE(ui.messageTexts().front().startsWith(kSaveFailed)) << ui.messageTexts().front().toStdString();
    EXPECT_EQ(gUserID, 1);
}

TEST_F(MStandblatt, ARefusedSaveKeepsTheSheetAndTheExercise)
{
    auto w = open();
    type(*w, 2, QStringLiteral("11"));
    w->chkKranz->setChecked(false);
    w->chkKarte->setChecked(false);
    w->chkBeide->setChecked(false);
    ui.answer(ui::Answer::OK);
    w->lstUebungM->setCurrentItem(w->lstUebungM->topLevelItem(1));
    w->lstUebungM_Click();
    EXPECT_FALSE(w->bSaveOK);
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"nombre de points max. en ligne 1. Coup (Figures 1) est avec 10 déterminé!\r\n"
                          "Points en ligne 2. Coup (Figures 1) pas placé!\r\nPoints en ligne 3. Coup (Figures 1) pas placé!\r\n"
                          "Points en ligne 1. Coup (Figures 2) pas placé!\r\nPoints en ligne 2. Coup (Figures 2) pas placé!\r\n"
                          "Sélectionner au moins une option d'évaluation de désir de distinction!\r\n"});
    EXPECT_EQ(w->currentExercise(), 20);
    EXPECT_EQ(w->lstUebungM->currentItem(), w->lstUebungM->topLevelItem(0)) << "the click is undone";
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("11"));
    EXPECT_TRUE(sheet(1, 20).isEmpty());
    ui.answer(ui::Answer::OK);
    w->closeBox();
    EXPECT_FALSE(w->isClosed());
}

TEST_F(MStandblatt, LicenceAndBarcodeOpenTheirShootersSheet)
{
    gConnection->execute(QStringLiteral("UPDATE print SET verein = '1' WHERE kartentyp = 1010"));
    auto w = open();
    w->txtBarcode->setText(QStringLiteral("1000004234"));
    w->txtBarcode_Enter();
    EXPECT_EQ(gUserID, 2);
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 1 de 3"));
    EXPECT_TRUE(w->txtBarcode->text().isEmpty());

    ui.answer(ui::Answer::OK);
    w->txtBarcode->setText(QStringLiteral("1000004200"));
    w->txtBarcode_Enter();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Le secteur de validité code de bar ne réalise pas!"});
    EXPECT_EQ(gUserID, 2);

    w->txtLizenz->setText(QStringLiteral("4711"));
    w->txtLizenz_Enter();
    EXPECT_EQ(gUserID, 2);
    ui.onModal([](QDialog& d) {
        auto* list = dynamic_cast<frmFindUser*>(&d);
        EXPECT_NE(list, nullptr) << d.metaObject()->className();
        if (list)
            list->cmdWeiter_Click();
        return 1;
    });
    w->txtName->setText(QStringLiteral("mus"));
    w->txtName_Enter();
    EXPECT_TRUE(w->txtName->text().isEmpty());
    EXPECT_EQ(gUserID, 1);
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 2 de 3"));
}

TEST_F(MStandblatt, ASheetStoredElsewhereMeanwhileIsRefusedAndShownOnlyWhenAskedFor)
{
    const QString conflict = kConflictMessage + QStringLiteral("\r\n\r\n") + kShowStoredSheet;
    auto other = db::Connection::open(gDBPath);
    auto w = open();
    ASSERT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 2 de 3"));
    fillFigures(*w, QStringLiteral("8"));
    w->chkKranz->setChecked(true);
    other->execute(QStringLiteral("INSERT INTO punkte (punktID, userID, uebungID, subID, gewehrID, pos, punkte)"
                                  " VALUES (700, 1, 20, 21, 6, 2, 5)"));
    ui.answer(ui::Answer::No);
    // While the refusal is read, the position is still the sheet's.
    QString shownWhileTold;
    ui.whileNextMessage([&] { shownWhileTold = w->lblNavigation->text(); });
    w->cmdVorwaerts_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{conflict});
    EXPECT_TRUE(ui.messages().front().keyGuarded);
    EXPECT_FALSE(w->bSaveOK) << "the move does not happen";
    EXPECT_EQ(gUserID, 1);
    EXPECT_EQ(shownWhileTold, QStringLiteral("Tireur 2 de 3"));
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 2 de 3"));
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("8"));
    EXPECT_EQ(sheet(1, 20), QStringList{"21|2|5|6"});

    // Asked again, the operator takes the stored sheet: the other station's entries appear.
    ui.answer(ui::Answer::Yes);
    w->cmdVorwaerts_Click();
    EXPECT_FALSE(w->bSaveOK);
    ASSERT_EQ(gUserID, 1);
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("5"));
    EXPECT_EQ(w->cellText(2, 4), QStringLiteral("700"));
    EXPECT_EQ(sheet(1, 20), QStringList{"21|2|5|6"});

    // A stored row deleted meanwhile: nothing written, the typed sheet stays.
    for (int row : {2, 4, 5})
        type(*w, row, QStringLiteral("7"));
    w->chkKranz->setChecked(true);
    other->execute(QStringLiteral("DELETE FROM punkte WHERE punktID = 700"));
    ui.answer(ui::Answer::No);
    w->cmdVorwaerts_Click();
    EXPECT_FALSE(w->bSaveOK);
    EXPECT_EQ(gUserID, 1);
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("7"));
    EXPECT_TRUE(sheet(1, 20).isEmpty());
    other.reset();
}

// A shooter merged away on another station meanwhile: nothing is written under him, the typed sheet
// and the shooter stay shown, and the window closes only when the person leaves the sheet.
TEST_F(MStandblatt, ASheetWhoseShooterIsGoneIsNotSavedAndTheMoveDoesNotHappen)
{
    auto other = db::Connection::open(gDBPath);
    auto w = open();
    fillFigures(*w, QStringLiteral("8"));
    w->chkKranz->setChecked(true);
    other->execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID = 1"));
    ui.answer(ui::Answer::OK);
    w->cmdVorwaerts_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{kSaveFailed + kShooterGone});
    EXPECT_FALSE(w->bSaveOK);
    EXPECT_EQ(gUserID, 1);
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("8"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte WHERE userID = 1")), QStringList{"0"});

    ui.answer(ui::Answer::Yes);
    w->closeBox();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte WHERE userID = 1")), QStringList{"0"});
    other.reset();
}

// Single-sheet entry (F4) and multiple entry on the same stored sheet: neither writes over the
// other's correction unseen.
TEST_F(MStandblatt, ACorrectionStoredBySingleSheetEntryIsNotOverwrittenAndTheReverse)
{
    select(1, 20);
    auto w = open();
    fillFigures(*w, QStringLiteral("8"));
    w->chkKranz->setChecked(true);
    w->cmdSuchen_Click();
    ASSERT_TRUE(w->bSaveOK);
    ASSERT_EQ(w->cellText(2, 4).isEmpty(), false);
    const QStringList stored = sheet(1, 20);

    // F4 corrects the first shot while multiple entry shows the sheet.
    {
        LockStandblatt();
        ASSERT_FALSE(gStandblattGesperrt);
        frmEingabe single(*window);
        ASSERT_EQ(single.cellText(2, 1), QStringLiteral("8"));
        type(single, 2, QStringLiteral("9"));
        single.cmdUebernehmen_Click();
        ASSERT_TRUE(single.isClosed());
    }
    const QStringList corrected = sheet(1, 20);
    ASSERT_NE(corrected, stored);
    type(*w, 3, QStringLiteral("2"));
    ui.answer(ui::Answer::No);
    w->cmdVorwaerts_Click();
    EXPECT_FALSE(w->bSaveOK);
    EXPECT_EQ(sheet(1, 20), corrected);
    EXPECT_EQ(w->cellText(3, 1), QStringLiteral("2"));
    ui.answer(ui::Answer::Yes);
    w->cmdSuchen_Click();
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("9")) << "reloaded on request";

    // Multiple entry stores a correction while F4 shows the sheet.
    LockStandblatt();
    ASSERT_FALSE(gStandblattGesperrt);
    frmEingabe single(*window);
    type(*w, 4, QStringLiteral("3"));
    w->cmdSuchen_Click();
    ASSERT_TRUE(w->bSaveOK);
    const QStringList fromMultiple = sheet(1, 20);
    type(single, 6, QStringLiteral("1"));
    ui.answer(ui::Answer::No);
    single.cmdUebernehmen_Click();
    EXPECT_FALSE(single.isClosed());
    EXPECT_EQ(sheet(1, 20), fromMultiple);
    EXPECT_EQ(single.cellText(6, 1), QStringLiteral("1"));
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

TEST_F(MStandblatt, DeletingTheSheetShowsItNewAndTheNextSaveAddsNewRows)
{
    auto w = open();
    fillFigures(*w, QStringLiteral("9"));
    w->chkKranz->setChecked(true);
    w->cmdSuchen_Click();
    const QStringList before = rows(QStringLiteral("SELECT punktID FROM punkte ORDER BY punktID"));
    ASSERT_EQ(before.size(), 5);
    ui.answer(ui::Answer::No);
    w->mnuDelete_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT punktID FROM punkte ORDER BY punktID")), before);
    ui.answer(ui::Answer::Yes);
    w->mnuDelete_Click();
    EXPECT_TRUE(sheet(1, 20).isEmpty());
    EXPECT_EQ(w->cellText(2, 1), QString());
    EXPECT_EQ(w->cellText(2, 4), QString());
    fillFigures(*w, QStringLiteral("7"));
    w->chkKranz->setChecked(true);
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte WHERE punktID > %1").arg(before.last())), QStringList{"5"});
}

TEST_F(MStandblatt, F2OpensTheWindow)
{
    ui.onModal([](QDialog& d) {
        auto* w = dynamic_cast<frmMStandblatt*>(&d);
        EXPECT_NE(w, nullptr) << d.metaObject()->className();
        if (w)
            w->cmdUebernehmen_Click();
        return 0;
    });
    EXPECT_TRUE(window->runCommand(QStringLiteral("mnuDatMStandblatt")));
    EXPECT_EQ(ui.calls().back().kind, QStringLiteral("execModal"));
}

TEST_F(MStandblatt, WeaponWishesAndBarcodePrintingAreStoredAtOnce)
{
    auto w = open();
    gConnection->executeScript(QStringLiteral("CREATE TEMP TABLE writes (n INTEGER); INSERT INTO writes VALUES (0);"
                                              "CREATE TEMP TRIGGER counted AFTER UPDATE ON schuetzen"
                                              " BEGIN UPDATE writes SET n = n + 1; END;"));
    auto writes = [] { return gConnection->scalar(QStringLiteral("SELECT n FROM writes")).toInt(); };

    // The weapon he already has writes nothing; another one becomes his, also in the main list.
    w->cboGewehr->setCurrentIndex(w->cboGewehr->findData(QVariant(qlonglong(6))));
    w->cboGewehr_Validate();
    EXPECT_EQ(writes(), 0);
    w->cboGewehr->setCurrentIndex(w->cboGewehr->findData(QVariant(qlonglong(1))));
    w->cboGewehr_Validate();
    EXPECT_EQ(rows(QStringLiteral("SELECT gewehrID FROM schuetzen WHERE UserID = 1")), QStringList{"1"});
    EXPECT_EQ(mainwindow::findItemByTag(window->lstSchuetzen, 1)->text(3), QStringLiteral("Fusil standard"));

    // A click on a wish box stores the three boxes as his standing wishes.
    w->chkBeide->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT ka, kk, ak FROM schuetzen WHERE UserID = 1")), QStringList{"0|0|-1"});

    // A load that changes the boxes writes them once: Beispiel Anna's own wishes are crown and card.
    const qint64 before = writes();
    w->cmdFirst_Click();
    EXPECT_EQ(writes(), before + 1);

    EXPECT_FALSE(w->mnuPrintBarcode->isChecked());
    w->mnuPrintBarcode_Click();
    EXPECT_TRUE(gPrintBarcode);
    EXPECT_EQ(rows(QStringLiteral("SELECT printbarcode FROM version")), QStringList{"-1"});
}

TEST_F(MStandblatt, NavigationKeepsItsEndsAndTheSectionChangeOpensOnlyOnceASheetWasShown)
{
    gConnection->execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (2, 'Brugg')"));
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET sektionID = 2 WHERE UserID = 3"));
    auto w = open();
    ASSERT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 2 de 3"));
    w->cmdFirst_Click();
    w->cmdZurueck_Click();
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 1 de 3")) << "previous on the first stays";
    EXPECT_EQ(gUserID, 2);
    ui.answer(ui::Answer::OK); // shooter 3 has no age category
    w->cmdLast_Click();
    ui.answer(ui::Answer::OK);
    w->cmdVorwaerts_Click();
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 3 de 3")) << "next on the last stays";
    EXPECT_EQ(gUserID, 3);

    // Brugg: its first (and only) shooter is opened.
    w->cboSektion->setCurrentIndex(w->cboSektion->findText(QStringLiteral("Brugg")));
    ui.answer(ui::Answer::OK);
    w->cboSektion_Click();
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 1 de 1"));
    EXPECT_EQ(gUserID, 3);
}

TEST_F(MStandblatt, BeforeAnySheetTheSectionChangeOpensNothing)
{
    // The main window's shooter has no section: no sheet is shown at opening.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET sektionID = 99 WHERE UserID = 1"));
    ui.answer(ui::Answer::OK);
    auto w = open();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Tireur pas trouvé!"});
    EXPECT_TRUE(w->bKeinBlatt);
    EXPECT_EQ(gUserID, 0);
    w->cboSektion_Click();
    EXPECT_TRUE(w->bKeinBlatt);
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 1 de 2"));
    w->cmdFirst_Click();
    EXPECT_FALSE(w->bKeinBlatt);
    EXPECT_EQ(gUserID, 2);
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte")), QStringList{"0"});
}

// Multiple entry holds the guard row of the sheet it shows, as the single-sheet window does: while
// station B shows a shooter's sheet there, station A's licence merge and delete of the exercise are
// refused with the open-sheet message. The guard follows the sheet shown and goes with the window; a
// sheet open on another station is not shown, and the move to it is refused, naming that station.
TEST_F(MStandblatt, TheSheetShownIsHeldAgainstOtherStationsMergesAndDeletes)
{
    const auto cleanUp = qScopeGuard([] { qunsetenv("VANTREL_STATION"); });
    otherStationLive(QStringLiteral("A"));
    otherStationLive(QStringLiteral("B"));
    // Shooter 3 shares shooter 1's licence; neither has a result, so the merge would take 3 into 1.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET lizenzNo = '999999' WHERE UserID IN (1, 3)"));
    qputenv("VANTREL_STATION", "B");
    auto w = open();
    ASSERT_EQ(gUserID, 1);
    EXPECT_EQ(guards(), QStringList{"1|20"});

    // A has shooter 3's sheet open: ">" (Ohne Kat comes after Muster Hans) stays on Muster Hans.
    gConnection->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (3, 20, 'A')"));
    ui.answer(ui::Answer::OK);
    w->cmdVorwaerts_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Cette feuille de stand est déjà ouverte dans le réseau!\r\n"
                                             "Elle est ouverte sur la station A."});
    EXPECT_EQ(gUserID, 1);
    EXPECT_EQ(w->lblSchuetzeA->text(), QStringLiteral("Muster Hans"));
    EXPECT_EQ(w->lblNavigation->text(), QStringLiteral("Tireur 2 de 3"));
    EXPECT_EQ(guards(), (QStringList{"1|20", "3|20"}));
    gConnection->execute(QStringLiteral("DELETE FROM checknetwork WHERE station = 'A'"));
    ui.clear();

    // Station A, meanwhile.
    qputenv("VANTREL_STATION", "A");
    ui.answer(ui::Answer::Yes);
    MergeByLicence();
    ASSERT_GE(window->lstProtokoll->topLevelItemCount(), 1);
    EXPECT_TRUE(window->lstProtokoll->topLevelItem(0)->text(0).endsWith(shooters::kSheetOpen))
        << window->lstProtokoll->topLevelItem(0)->text(0).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM schuetzen WHERE UserID IN (1, 3)")), QStringList{"2"});
    select(1, 20);
    ui.answer(ui::Answer::OK);
    mnuUebungDel_Click();
    EXPECT_EQ(ui.messageTexts().back(), exercise::deleteRefusalMessage(exercise::DeleteRefusal::SheetOpen));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM uebungen WHERE uebungID = 20")), QStringList{"1"});
    ui.clear();

    qputenv("VANTREL_STATION", "B");
    w->cmdZurueck_Click();
    EXPECT_EQ(gUserID, 2);
    EXPECT_EQ(guards(), QStringList{"2|20"});
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(guards().isEmpty());
    EXPECT_TRUE(gHeldSheets.empty());
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
}

// Another file put in the database's place is not followed: closing says that the database must be
// opened again, and the window closes when the person leaves the sheet instead of refusing every
// save.
TEST_F(MStandblatt, AFileReplacedByAnotherStationLetsTheWindowCloseWithItsMessage)
{
    auto w = open();
    fillFigures(*w, QStringLiteral("9"));
    w->chkKranz->setChecked(true);
    replaceDatabaseByNoDatabase();
    ui.answer(ui::Answer::Yes);
    w->closeBox();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().front().contains(QStringLiteral(
        "Le fichier de la banque de données a été remplacé par un fichier qui n'est pas une banque de données: rien n'y"
        " est écrit tant que la banque de données n'est pas rouverte.")))
        << ui.messageTexts().front().toStdString();
    EXPECT_TRUE(w->isClosed());
}

} // namespace entry
