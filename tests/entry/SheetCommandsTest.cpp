// F4 and F2 from the main window.
#include "EntryFixture.h"

#include "entry/SheetCommands.h"
#include "entry/frmEingabe.h"

#include <QAction>
#include <QCheckBox>

namespace entry {

namespace {

// Runs the two sheet commands of the main window, F4 through runCommand() and F2 by calling its
// handler, and checks what opens, what is refused and what is left behind. An opened sheet is held
// by a guard row in checknetwork, listed by guards() as "shooter|exercise", and it must be gone
// after saving, discarding or a refusal. Answers and modal hooks are set before the command,
// because the command returns only when its dialogs are done.
class SheetCommands : public EntryTest {
protected:
    // Runs F4 and expects one refusal with this text, and no guard left.
    void expectRefusal(const QString& text)
    {
        // Clearing first drops the messages of earlier refusals, so the comparison below sees this
        // one alone.
        ui.clear();
        ui.answer(ui::Answer::OK);
        // The command reports true for a refusal too: it was found and run.
        EXPECT_TRUE(window->runCommand(QStringLiteral("mnuStandblatt")));
        EXPECT_EQ(ui.messageTexts(), QStringList{text});
        EXPECT_TRUE(guards().isEmpty()) << text.toStdString();
    }
};

} // namespace

TEST_F(SheetCommands, F4OpensTheSheetOfTheSelectionAndItsSaveReachesTheDatabase)
{
    ASSERT_TRUE(window->hasCommand(QStringLiteral("mnuStandblatt")));
    ui.onModal([this](QDialog& d) {
        auto* w = dynamic_cast<frmEingabe*>(&d);
        EXPECT_NE(w, nullptr) << d.metaObject()->className();
        if (!w)
            return 0;
        EXPECT_EQ(guards(), QStringList{"1|10"}) << "the guard is taken before the window opens";
        // Six shots of 7 make 42, and row 9 adds 60, which gives the 7 stored rows and the sum of
        // 102 checked below.
        for (int row = 2; row <= 7; ++row) {
            w->setCurrentRow(row);
            w->grid_KeyPress('7');
        }
        w->setCurrentRow(9);
        // Two key presses in the same row make one entry, 60.
        w->grid_KeyPress('6');
        w->grid_KeyPress('0');
        // A limited sheet is refused without a wish, so one is ticked before saving.
        w->chkKarte->setChecked(true);
        w->cmdUebernehmen_Click();
        EXPECT_TRUE(w->isClosed());
        return int(d.result());
    });
    EXPECT_TRUE(window->runCommand(QStringLiteral("mnuStandblatt")));
    EXPECT_EQ(sheet(1, 10).size(), 7);
    EXPECT_EQ(rows(QStringLiteral("SELECT sum(punkte) FROM punkte")), QStringList{"102"});
    EXPECT_TRUE(guards().isEmpty());
}

TEST_F(SheetCommands, TheUnlimitedProgrammeOpensTheUnlimitedForm)
{
    select(2, 30);
    ui.onModal([](QDialog& d) {
        // The cast to frmEingabeB is the real check: the limited form would give null here.
        auto* w = dynamic_cast<frmEingabeB*>(&d);
        EXPECT_NE(w, nullptr) << d.metaObject()->className();
        if (w)
            w->cmdVerwerfen_Click();
        return 0;
    });
    window->runCommand(QStringLiteral("mnuStandblatt"));
    // Discarding has to release the guard just as saving does.
    EXPECT_TRUE(guards().isEmpty());
}

TEST_F(SheetCommands, F4RefusalsLeaveNoGuard)
{
    // Shooter 3 is put into the window's list so that he can be selected.
    addItem(window->lstSchuetzen, QStringLiteral("Ohne Kat"), 3);
    select(3, 10);
    expectRefusal(QStringLiteral("Saisie de résultat pas possible, puisque les contacteurs aucune catégorie d'âges n'a."
                                 " Examiner date de naissance!"));
    select(1, 40);
    expectRefusal(QStringLiteral("Aucune saisie n'est possible dans ce programme de tir!"));
    select(1, 50);
    expectRefusal(QStringLiteral("Le profil de programme n'a pas de profil de valeur!\r\n"));

    // Field shooting: one exercise per shooter, the one he has results in.
    gDBTemplate = QStringLiteral("FS");
    // A result in exercise 20 blocks exercise 10 for the same shooter while the template is "FS".
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, pos, punkte) VALUES (1, 20, 21, 2, 9)"));
    select(1, 10);
    expectRefusal(QStringLiteral("Le programme Figures a déjà tiré de tireur!!"));

    // Held on another station: its guard stays, no second one.
    gDBTemplate.clear();
    otherStationLive(QStringLiteral("Autre"));
    gConnection->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (1, 10, 'Autre')"));
    // expectRefusal() does not fit here: it demands that no guard is left, but the other station's
    // must stay.
    ui.clear();
    ui.answer(ui::Answer::OK);
    window->runCommand(QStringLiteral("mnuStandblatt"));
    EXPECT_EQ(ui.messageTexts(), QStringList{"Cette feuille de stand est déjà ouverte dans le réseau!\r\n"
                                             "Elle est ouverte sur la station Autre."});
    // One entry, not two: the refused station neither adds its own guard nor removes the foreign
    // one.
    EXPECT_EQ(guards(), QStringList{"1|10"});

    window->lstUebung->clear();
    // The foreign guard is deleted first, or the empty-guard check in expectRefusal() would fail.
    gConnection->execute(QStringLiteral("DELETE FROM checknetwork"));
    expectRefusal(QStringLiteral("Pas de programme de tir disponible!"));
}

TEST_F(SheetCommands, FieldShootingAllowsTheExerciseTheShooterHasResultsIn)
{
    gDBTemplate = QStringLiteral("FS");
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, pos, punkte) VALUES (1, 20, 21, 2, 9)"));
    select(1, 20);
    ui.onModal([](QDialog& d) {
        // The cast goes to SheetWindow because it does not matter here which form opens.
        if (auto* w = dynamic_cast<SheetWindow*>(&d))
            w->cmdVerwerfen_Click();
        return 0;
    });
    window->runCommand(QStringLiteral("mnuStandblatt"));
    // The hook passes silently if its cast fails, so this line proves that the refusal gave way to
    // a window.
    EXPECT_EQ(ui.calls().back().kind, QStringLiteral("execModal"));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(SheetCommands, F2RefusesWithoutAnExerciseForMultipleEntry)
{
    int shown = 0;
    // Counts the calls in place of opening the window, so the handler's decision is tested alone.
    const auto show = [&shown] { ++shown; };
    ui.answer(ui::Answer::OK);
    mnuDatMStandblatt_Click(*window, show);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Veuillez sélectionner d'abord les programmes de tir!"});
    EXPECT_EQ(shown, 0);

    // Marked, but unlimited or refusing entry: still none.
    gConnection->execute(QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID IN (30, 40)"));
    ui.answer(ui::Answer::OK);
    mnuDatMStandblatt_Click(*window, show);
    EXPECT_EQ(shown, 0);

    // Exercises 30 and 40 stay marked; adding the limited exercise 10 is what lets the command
    // through.
    gConnection->execute(QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID = 10"));
    mnuDatMStandblatt_Click(*window, show);
    EXPECT_EQ(shown, 1);
    // Still the two messages from the refusals above; the successful call adds none.
    EXPECT_EQ(ui.messageTexts().size(), 2);
    EXPECT_TRUE(window->hasCommand(QStringLiteral("mnuDatMStandblatt"))) << "connected with its window";
}

} // namespace entry
