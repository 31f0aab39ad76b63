// The limited stand-sheet window: building the sheet, typing, saving, Cancel, Delete, "+" and "-".
#include "EntryFixture.h"

#include "entry/frmEingabe.h"
#include "mainwindow/StandblattGuard.h"
#include "mainwindow/StatusBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <unistd.h>

namespace entry {

namespace {

// Holds just the first sentence of the refusal. The message shown when a move meets a held sheet
// goes on after a line break with the station's name, so the test appends that part itself.
const QString kTaken = QStringLiteral("Cette feuille de stand est déjà ouverte dans le réseau!");

// Drives the window through its own handlers: select() in the fixture decides which sheet open()
// builds, type() sends keys, and a button or menu handler ends the sheet. The outcome is read back
// from the database file with sheet(), guards() and rows(), from the widgets, and from what the
// scripted person was shown. An answer to a message box is put in place before the call that
// raises the box. Row numbers count the grid's lines with titles included, and a saved row carries
// the same number as its pos.
class Eingabe : public EntryTest {
protected:
    // Takes the guard of the selected sheet and opens the window on it.
    std::unique_ptr<frmEingabe> open()
    {
        // No sheet is passed in: the guard goes to whatever shooter and exercise are selected, so
        // a test that wants another sheet calls select() before open().
        LockStandblatt();
        EXPECT_FALSE(gStandblattGesperrt);
        return std::make_unique<frmEingabe>(*window);
    }
    // Types keys into a row as a person does after clicking it.
    static void type(SheetWindow& w, int row, const QString& keys)
    {
        // Moving first makes the first digit replace the text already there: "7" typed over "94"
        // after a move gives "7", not "947".
        w.setCurrentRow(row);
        for (QChar c : keys)
            w.grid_KeyPress(c.unicode());
    }
    // Fills every line of the sheet of exercise 10 (rows 2 to 7 shots, row 9 the total).
    static void fillExercise10(frmEingabe& w, const QStringList& shots, const QString& total)
    {
        // Shot i lands in row 2 + i, so the sixth one fills row 7. value() gives an empty string
        // past the end of the list, so a shorter list would leave its last rows untyped instead of
        // failing.
        for (int i = 0; i < 6; ++i)
            type(w, 2 + i, shots.value(i));
        type(w, 9, total);
        // A sheet with no distinction option chosen is refused by the checks, so without this tick
        // a fully typed sheet would still not be saved.
        w.chkKranz->setChecked(true);
    }
    QStringList columnOf(int col, const SheetWindow& w) const
    {
        // Blank cells are kept in the list, so an index in it is also the row number in the grid.
        QStringList l;
        for (int r = 0; r < w.rowCount(); ++r)
            l << w.cellText(r, col);
        return l;
    }
};

} // namespace

// The expected layout follows from the fixture's programme 1: a heading, the title of passage A
// with its 6 shot lines, the title of passage B with its one total line, and the end row, 11 rows
// in all.
TEST_F(Eingabe, ANewSheetShowsEachPassageWithItsLinesAndTheShootersWeapon)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Récapitulation des résultats"));
    EXPECT_EQ(columnOf(0, *w), (QStringList{"Limité", "", "1. Coup", "2. Coup", "3. Coup", "4. Coup", "5. Coup",
                                            "6. Coup", "", "Résultat", ""}));
    EXPECT_EQ(columnOf(1, *w), (QStringList{"", "Passe A", "", "", "", "", "", "", "Passe B", "", "Fin du programme"}));
    EXPECT_EQ(columnOf(2, *w), (QStringList{"", "", "10", "10", "10", "10", "10", "10", "", "100", ""}));
    // Titles and the end row are grey, lines for points are not; with 6 shots in passage A the
    // second title falls on row 8 and the end on row 10.
    EXPECT_TRUE(w->isGrey(1) && w->isGrey(8) && w->isGrey(10) && !w->isGrey(2));
    EXPECT_EQ(w->faIndex(3, 1), 16);
    EXPECT_EQ(w->cboGewehr->count(), 2);
    // Both admitted weapons are offered, but the shooter's own, 6 for Muster Hans, is preselected
    // because nothing is stored for this sheet yet.
    EXPECT_EQ(w->cboGewehr->currentData().toLongLong(), 6);
    EXPECT_EQ(w->currentRow(), 2);
    EXPECT_EQ(w->lblSchuetzeA->text(), QStringLiteral("Muster Hans"));
    EXPECT_EQ(w->lblUebungA->text(), QStringLiteral("Tir 300 m"));
    EXPECT_EQ(gUserID, 1);
    EXPECT_TRUE(w->chkFigur->isEnabled()) << "passages of shots and a total: the flag is typed";
    EXPECT_EQ(w->txtTief->text(), QStringLiteral("0"));
}

TEST_F(Eingabe, DigitsAppendThenReplaceAndEnterWalksPastTitlesBackToTheFirstLine)
{
    auto w = open();
    w->grid_KeyPress('9');
    w->grid_KeyPress('5');
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("95"));
    // Code 8 is Backspace and 13 is Enter. The cell runs 9, 95, 9, 94: after Backspace the cell
    // stays in appending mode, unlike a cell just moved onto.
    w->grid_KeyPress(8);
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("9")) << "Backspace drops the last digit";
    w->grid_KeyPress('4');
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("94")) << "after Backspace the next digit appends";
    w->grid_KeyPress(13);
    EXPECT_EQ(w->currentRow(), 3);
    w->grid_KeyPress('8');
    EXPECT_EQ(w->cellText(3, 1), QStringLiteral("8"));
    type(*w, 2, QStringLiteral("7"));
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("7")) << "a digit in a cell moved onto replaces its text";
    w->grid_KeyPress(8);
    EXPECT_EQ(w->cellText(2, 1), QString()) << "Backspace on one digit empties the cell";
    // Row 2 was just emptied and adds nothing, so the 8 in row 3 is the whole total.
    EXPECT_EQ(w->lblPunkte->text(), QStringLiteral("Total des points: 8"));

    w->setCurrentRow(7);
    w->grid_KeyPress(13);
    EXPECT_EQ(w->currentRow(), 9) << "Enter skips the next passage's title";
    w->grid_KeyPress(13);
    EXPECT_EQ(w->currentRow(), 2) << "Enter on the last line goes back to the first";
    // Going back to the first line also scrolls the title of its passage, row 1, into view at the
    // top.
    EXPECT_EQ(w->topRow(), 1);
    w->setCurrentRow(8);
    EXPECT_EQ(w->currentRow(), 9) << "a title row is passed over";
    w->setCurrentRow(10);
    EXPECT_EQ(w->currentRow(), 2) << "the end row leads back to the first line";
}

TEST_F(Eingabe, ATenthDigitIsRefusedAloudAndTheNineTypedStay)
{
    auto w = open();
    ui.answer(ui::Answer::OK);
    // The first nine digits are taken and the closing 0 is the tenth, which is why the message
    // names that digit.
    type(*w, 9, QStringLiteral("1234567890"));
    EXPECT_EQ(w->cellText(9, 1), QStringLiteral("123456789"));
    EXPECT_EQ(ui.beeps(), 1);
    const std::vector<ui::UiCall> shown = ui.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Points en ligne Résultat (Passe B): au plus 9 chiffres. Le chiffre 0 n'a pas été pris!"));
    EXPECT_TRUE(shown[0].keyGuarded) << "keys typed on cannot dismiss it unread";
    EXPECT_EQ(w->lblPunkte->text(), QStringLiteral("Total des points: 123456789"));
    w->grid_KeyPress(8);
    w->grid_KeyPress('7');
    // Backspace leaves 12345678, eight digits, so the 7 fits as the ninth and no second message
    // appears.
    EXPECT_EQ(w->cellText(9, 1), QStringLiteral("123456787")) << "a digit taken back makes room again";
    EXPECT_EQ(ui.messages().size(), 1u);
}

// A letter, a blank or any other sign but "+" and "-" is no point: it changes nothing but a beep,
// with no box to swallow the digit typed next, which lands in the line.
TEST_F(Eingabe, AKeyThePointsDoNotTakeChangesNothingAndTheDigitAfterItIsTaken)
{
    // In each case one key is refused, hence the single beep expected below; "3.5" gives "35"
    // because the digit after the refused point is appended as usual. The bytes of the accented
    // letter stand in a literal of their own, since a 3 directly after the escape would be read as
    // another hex digit.
    const struct {
        const char* keys;
        const char* cell;
    } cases[] = {{"a3", "3"}, {"\xc3\xa9" "3", "3"}, {" 3", "3"}, {"*3", "3"}, {"3.5", "35"}, {"9,", "9"}};
    auto w = open();
    // The cases share one window and take a fresh row each, 2 to 7, which uses up the shot lines
    // of passage A. A seventh case would start on the title in row 8 and be moved on to row 9, out
    // of step with the counter.
    int row = 2;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.keys);
        ui.clear();
        type(*w, row, QString::fromUtf8(k.keys));
        EXPECT_EQ(w->cellText(row++, 1), QString::fromUtf8(k.cell));
        EXPECT_EQ(ui.beeps(), 1);
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_FALSE(w->isClosed());
        EXPECT_EQ(w->pendingMove(), PendingMove::None);
    }
}

// "+" and "-" save and move on; a sheet the checks refuse says its failures, one a line, as closing
// it says them, and the window stays on the same shooter.
TEST_F(Eingabe, AMoveRefusedByTheChecksGivesTheFailuresAsClosingDoes)
{
    auto w = open();
    type(*w, 2, QStringLiteral("9"));
    type(*w, 3, QStringLiteral("11"));
    // Failures come in row order with the missing option last. The 9 in row 2 passes, the 11 in
    // row 3 is above the maximum of 10, and rows 4 to 7 and 9 are blank.
    const QString failures = QStringLiteral("max. de points en ligne 2. Coup (Passe A) est avec 10 déterminé!\r\n"
                                            "Points en ligne 3. Coup (Passe A) non placé!\r\n"
                                            "Points en ligne 4. Coup (Passe A) non placé!\r\n"
                                            "Points en ligne 5. Coup (Passe A) non placé!\r\n"
                                            "Points en ligne 6. Coup (Passe A) non placé!\r\n"
                                            "Points en ligne Résultat (Passe B) non placé!\r\n"
                                            "Choisir au moins option d'évaluation de couronne!\r\n");
    // Zero stands for the button that closes the sheet, so the three ways out are held to the same
    // text. The window is kept between rounds, which also shows that a refusal leaves it ready for
    // another try.
    for (int key : {int('+'), int('-'), 0}) {
        SCOPED_TRACE(key);
        ui.clear();
        ui.answer(ui::Answer::OK);
        if (key)
            type(*w, 4, QString(QChar(key)));
        else
            w->cmdUebernehmen_Click();
        EXPECT_EQ(ui.messageTexts(), QStringList{failures});
        EXPECT_EQ(ui.beeps(), 1);
        EXPECT_FALSE(w->isClosed());
        EXPECT_EQ(gUserID, 1);
        EXPECT_EQ(w->cellText(2, 1), QStringLiteral("9"));
    }
}

TEST_F(Eingabe, ExitWritesOneRowPerLineAndReleasesTheGuardAndASecondExitRewritesTheSameRows)
{
    auto w = open();
    fillExercise10(*w, {"9", "10", "8", "7", "10", "9"}, QStringLiteral("85"));
    // The shots add up to 53, and the total of 85 in passage B brings the sum to 138.
    EXPECT_EQ(w->lblPunkte->text(), QStringLiteral("Total des points: 138"));
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    // Each entry is passage, pos, points and weapon. The pos jumps from 7 to 9 because the title
    // in row 8 is not stored.
    const QStringList saved{"11|2|9|6", "11|3|10|6", "11|4|8|6", "11|5|7|6", "11|6|10|6", "11|7|9|6", "12|9|85|6"};
    EXPECT_EQ(sheet(1, 10), saved);
    // DISTINCT folds the seven rows into one only if they agree, so a single result proves that
    // every row got the same flags and time stamp. A ticked box is stored as -1.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT kranz, karte, beide, tiefschuss, aFigur, Edit FROM punkte")),
              QStringList{"-1|0|0|0|0|" + kStamp});
    EXPECT_TRUE(guards().isEmpty());
    const QStringList ids = rows(QStringLiteral("SELECT punktID FROM punkte ORDER BY pos"));

    // Opened again, the stored lines come back with their ids; Exit writes the same values anew.
    auto again = open();
    EXPECT_EQ(again->cellText(2, 1), QStringLiteral("9"));
    // Column 4 carries the punktID of the stored row, which ties a line on the screen to the row
    // it came from.
    EXPECT_EQ(again->cellText(2, 4), ids.value(0));
    EXPECT_TRUE(again->chkKranz->isChecked());
    // The clock moves on by a minute so that the second save can be told from the first: the
    // values and ids stay equal, while Edit goes from 14:30:00 to 14:31:00.
    ui.setNow(kNow.addSecs(60));
    again->cmdUebernehmen_Click();
    EXPECT_TRUE(again->isClosed());
    EXPECT_EQ(sheet(1, 10), saved);
    EXPECT_EQ(rows(QStringLiteral("SELECT punktID FROM punkte ORDER BY pos")), ids);
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT Edit FROM punkte")), QStringList{"2024-05-01 14:31:00"});
    EXPECT_TRUE(guards().isEmpty());
}

TEST_F(Eingabe, FailedChecksShowOneBoxWithOneBeepAndKeepTheSheetAndItsGuard)
{
    auto w = open();
    type(*w, 3, QStringLiteral("11"));
    ui.answer(ui::Answer::OK);
    w->cmdUebernehmen_Click();
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"Points en ligne 1. Coup (Passe A) non placé!\r\n"
                          "max. de points en ligne 2. Coup (Passe A) est avec 10 déterminé!\r\n"
                          "Points en ligne 3. Coup (Passe A) non placé!\r\nPoints en ligne 4. Coup (Passe A) non placé!\r\n"
                          "Points en ligne 5. Coup (Passe A) non placé!\r\nPoints en ligne 6. Coup (Passe A) non placé!\r\n"
                          "Points en ligne Résultat (Passe B) non placé!\r\n"
                          "Choisir au moins option d'évaluation de couronne!\r\n"});
    EXPECT_EQ(w->cellText(3, 1), QStringLiteral("11"));
    EXPECT_TRUE(sheet(1, 10).isEmpty());
    // The guard stays because the window is still open on the sheet; releasing it here would let
    // another station open the same sheet.
    EXPECT_EQ(guards(), QStringList{"1|10"});
}

TEST_F(Eingabe, AStoredFirstPassageKeepsItsRowsAndTheNewSecondPassageIsAdded)
{
    // Only three rows are stored although the programme gives passage A 6 shots, and weapon 1
    // differs from the shooter's own 6, so the expectations below can tell stored values from
    // defaults.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO punkte (punktID, userID, uebungID, subID, gewehrID, pos, punkte, kranz, tiefschuss, splatz, printabloesung)"
        " VALUES (100, 1, 10, 11, 1, 2, 9, -1, 5, 'Aarau', -1), (101, 1, 10, 11, 1, 3, 8, -1, 5, 'Aarau', -1),"
        " (102, 1, 10, 11, 1, 4, 7, -1, 5, 'Aarau', -1);"));
    auto w = open();
    EXPECT_EQ(columnOf(0, *w), (QStringList{"Limité", "", "1. Coup", "2. Coup", "3. Coup", "", "Résultat", ""}))
        << "one line per stored row";
    EXPECT_EQ(w->cboGewehr->currentData().toLongLong(), 1) << "the stored weapon";
    EXPECT_EQ(w->txtTief->text(), QStringLiteral("5"));
    // With three shot lines the title of passage B moves up to row 5 and its total to row 6, which
    // is also the pos of the new row.
    type(*w, 6, QStringLiteral("90"));
    w->chkKranz->setChecked(true);
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    // The stored rows keep their ids and their splatz and printabloesung, which the window must
    // not lose when it writes them back. The added row takes the next id, 103, with neither value
    // carried over to it.
    EXPECT_EQ(rows(QStringLiteral("SELECT punktID, subID, pos, punkte, splatz, printabloesung FROM punkte ORDER BY pos")),
              (QStringList{"100|11|2|9|Aarau|-1", "101|11|3|8|Aarau|-1", "102|11|4|7|Aarau|-1", "103|12|6|90|NULL|0"}));
}

// A sheet stored with passage A under Fusil standard (1) and passage B under Fass 90 (6): saved as
// shown, each passage keeps its weapon; where the person only changes the weapon shown (the first
// stored row's), its rows take the new one.
TEST_F(Eingabe, ASaveKeepsEachStoredPassagesWeapon)
{
    const struct {
        qint64 chosen; // 0: the weapon as shown
        const char* weapons;
    } cases[] = {{0, "11|1/12|6"}, {6, "11|6/12|6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Both rounds start from the same rows, since the save of the first would otherwise be the
        // input of the second. The stored kranz of -1 comes back as a ticked box, so the checks
        // pass without a choice made here.
        gConnection->executeScript(QStringLiteral(
            "DELETE FROM punkte;"
            "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, tiefschuss) VALUES"
            " (1, 10, 11, 1, 2, 9, -1, 0), (1, 10, 11, 1, 3, 8, -1, 0), (1, 10, 12, 6, 5, 80, -1, 0);"));
        auto w = open();
        ASSERT_EQ(w->cboGewehr->currentData().toLongLong(), 1);
        // Picking 6 changes passage A from 1 to 6, while passage B already had 6; with 0 the box
        // is left alone and the two weapons must stay apart.
        if (c.chosen)
            w->cboGewehr->setCurrentIndex(w->cboGewehr->findData(c.chosen));
        w->cmdUebernehmen_Click();
        ASSERT_TRUE(w->isClosed()) << ui.messageTexts().join(u'|').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT subID, gewehrID FROM punkte ORDER BY subID")).join(u'/'),
                  QString::fromLatin1(c.weapons));
    }
}

TEST_F(Eingabe, WhenEveryPassageIsShotByShotTheFigureFlagIsComputed)
{
    // The fixture sets the figure value to 8, so a lowest shot of 8 sets the flag and a 7 clears
    // it. A shooter for each round gives each a sheet with nothing stored.
    for (const auto& [shooter, lowest, flag] : {std::tuple{1, "8", "-1"}, std::tuple{2, "7", "0"}}) {
        select(shooter, 20);
        auto w = open();
        EXPECT_FALSE(w->chkFigur->isEnabled());
        // Row 5 is left out because it is the title of the second passage: its two shots stand in
        // rows 6 and 7, after the three in rows 2 to 4.
        for (int row : {2, 3, 4, 6})
            type(*w, row, QStringLiteral("10"));
        type(*w, 7, QString::fromLatin1(lowest));
        w->chkKarte->setChecked(true);
        w->cmdUebernehmen_Click();
        EXPECT_TRUE(w->isClosed());
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT aFigur FROM punkte WHERE userID = %1").arg(shooter)),
                  QStringList{QString::fromLatin1(flag)})
            << lowest;
    }
}

TEST_F(Eingabe, FieldShootingWishesAreFixedAndTheDefaultsComeFromTheirTable)
{
    // The columns do not pair up as their names suggest: kok goes with chkBeide, ka with chkKranz
    // and kk with chkKarte. With ka at 0 it is chkKranz that stays unticked.
    gConnection->execute(QStringLiteral("UPDATE settingstandblatt SET kok = -1, ka = 0, kk = -1"));
    {
        auto w = open();
        EXPECT_TRUE(w->chkBeide->isChecked());
        EXPECT_TRUE(w->chkKarte->isChecked());
        EXPECT_FALSE(w->chkKranz->isChecked());
        EXPECT_TRUE(w->fraKranz->isEnabled());
        w->cmdVerwerfen_Click();
    }
    // The table still holds the values set above, so the different ticks in the next window can
    // come only from the template name.
    gDBTemplate = QStringLiteral("FS");
    auto w = open();
    EXPECT_FALSE(w->fraKranz->isEnabled());
    EXPECT_FALSE(w->chkBeide->isChecked());
    EXPECT_TRUE(w->chkKarte->isChecked());
    EXPECT_TRUE(w->chkKranz->isChecked());
}

TEST_F(Eingabe, DefaultWishesAreStoredAndAMissingRowIsMade)
{
    // With no row left an update alone would change nothing, so storing the defaults has to insert
    // one. Ticking chkKranz then shows up as -1 in ka, the middle column.
    gConnection->execute(QStringLiteral("DELETE FROM settingstandblatt"));
    auto w = open();
    w->chkKranz->setChecked(true);
    ui.answer(ui::Answer::OK);
    w->mnuStandDefault->trigger();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Option distinction désirée enregistrée comme valeur à défaut!"});
    EXPECT_EQ(rows(QStringLiteral("SELECT kok, ka, kk FROM settingstandblatt")), QStringList{"0|-1|0"});
}

TEST_F(Eingabe, CancelKeepsTheStoredRowsAndDeleteRemovesTheSheetBothReleaseTheGuard)
{
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz)"
                                        " VALUES (1, 10, 11, 6, 2, 9, -1)"));
    auto w = open();
    // Changes the text in the window only; the stored 9 must still be there after Cancel.
    type(*w, 2, QStringLiteral("3"));
    w->cmdVerwerfen_Click();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(sheet(1, 10), QStringList{"11|2|9|6"});
    EXPECT_TRUE(guards().isEmpty());

    auto d = open();
    ui.answer(ui::Answer::No);
    d->mnuDel_Click();
    EXPECT_FALSE(d->isClosed());
    // No is the default button, so a hasty Enter does not delete the sheet.
    EXPECT_EQ(ui.calls().back().defaultButton, ui::Answer::No);
    ui.answer(ui::Answer::Yes);
    d->mnuDel_Click();
    EXPECT_TRUE(d->isClosed());
    EXPECT_TRUE(sheet(1, 10).isEmpty());
    EXPECT_TRUE(guards().isEmpty());
}

TEST_F(Eingabe, PlusOnTheLastShooterSavesAndOpensTheFirstAndOntoAHeldSheetClosesAsCancel)
{
    // Shooter 2 is last in the list, so "+" has to wrap round to shooter 1.
    select(2, 10);
    auto w = open();
    fillExercise10(*w, {"9", "9", "9", "9", "9", "9"}, QStringLiteral("80"));
    w->grid_KeyPress('+');
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(sheet(2, 10).size(), 7);
    EXPECT_EQ(mainwindow::itemTag(mainwindow::selectedItem(window->lstSchuetzen)), 1);
    // The status bar names the shooter now chosen, as a click in the list would.
    EXPECT_EQ(window->stamirel->panel(QStringLiteral("user"))->text(), QStringLiteral("Muster Hans"));
    EXPECT_EQ(gUserID, 1);
    // The same window now serves another sheet, so its guard has to move along: the one for
    // shooter 2 is gone and the one for shooter 1 is held.
    EXPECT_EQ(guards(), QStringList{"1|10"});
    EXPECT_EQ(w->cellText(2, 1), QString()) << "the first shooter's new sheet";
    EXPECT_EQ(w->cboGewehr->currentData().toLongLong(), 6);
    EXPECT_EQ(w->lblSchuetzeA->text(), QStringLiteral("Muster Hans"));

    // The next sheet is open on another station.
    otherStationLive(QStringLiteral("Autre"));
    // Puts a guard for shooter 2 in the other station's name, so the move back from shooter 1
    // finds its target held.
    gConnection->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (2, 10, 'Autre')"));
    fillExercise10(*w, {"8", "8", "8", "8", "8", "8"}, QStringLiteral("70"));
    ui.answer(ui::Answer::OK);
    w->control_KeyPress('-');
    EXPECT_EQ(ui.messageTexts(), QStringList{kTaken + QStringLiteral("\r\nElle est ouverte sur la station Autre.")});
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(w->discarded());
    // The sheet being left is saved before the next one is tried, so its seven rows are stored
    // although the window then closes as discarded.
    EXPECT_EQ(sheet(1, 10).size(), 7);
    EXPECT_EQ(rows(QStringLiteral("SELECT userid, uebungid, station FROM checknetwork")), QStringList{"2|10|Autre"});
}

// Another station merged the shooter away or deleted the exercise while the sheet was typed: the save
// writes no row that nothing would show, says why and keeps the sheet; the window closes, releasing
// its guard, only when the person leaves the sheet.
TEST_F(Eingabe, ASheetWhoseShooterOrExerciseIsGoneIsNotSavedAndStaysUntilLeft)
{
    struct Case {
        const char* row; // the row that goes
        QString reason;
    };
    const Case cases[] = {{"schuetzen WHERE UserID = 1", kShooterGone}, {"uebungen WHERE uebungID = 10", kExerciseGone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString row = QString::fromLatin1(c.row);
        auto w = open();
        fillExercise10(*w, {"9", "10", "8", "7", "10", "9"}, QStringLiteral("85"));
        // Copies the row before deleting it, so that the end of the loop can put it back for the
        // next case. A temporary table belongs to the connection that made it, so copying and
        // restoring both go through gConnection.
        gConnection->execute(QStringLiteral("CREATE TEMP TABLE gone AS SELECT * FROM ") + row);
        gConnection->execute(QStringLiteral("DELETE FROM ") + row);
        ui.clear();
        // No means stay on the sheet: the typed points and the guard must both survive the failed
        // save. The Yes further down leaves it unsaved.
        ui.answer(ui::Answer::No);
        w->cmdUebernehmen_Click();
        EXPECT_FALSE(w->isClosed());
        EXPECT_EQ(ui.messageTexts(), QStringList{kSaveFailed + c.reason + QStringLiteral("\r\n\r\n") + kCloseUnsaved});
        EXPECT_EQ(w->cellText(2, 1), QStringLiteral("9"));
        EXPECT_TRUE(sheet(1, 10).isEmpty());
        EXPECT_EQ(guards(), QStringList{"1|10"});

        ui.answer(ui::Answer::Yes);
        w->cmdUebernehmen_Click();
        EXPECT_TRUE(w->isClosed());
        EXPECT_TRUE(sheet(1, 10).isEmpty());
        EXPECT_TRUE(guards().isEmpty());
        w.reset();
        // section() cuts the text at the first blank, so "schuetzen WHERE UserID = 1" yields the
        // table name schuetzen.
        gConnection->execute(QStringLiteral("INSERT INTO ") + row.section(u' ', 0, 0)
                             + QStringLiteral(" SELECT * FROM temp.gone"));
        gConnection->execute(QStringLiteral("DROP TABLE temp.gone"));
    }
}

TEST_F(Eingabe, AFailedSaveDropsThePendingMoveSoTheNextExitCloses)
{
    auto w = open();
    ui.answer(ui::Answer::OK);
    // The sheet is still blank, so the checks refuse the move. Were it still pending, the later
    // closeBox() would save and go on to shooter 2 instead of closing.
    w->grid_KeyPress('+');
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(w->pendingMove(), PendingMove::None);
    fillExercise10(*w, {"1", "2", "3", "4", "5", "6"}, QStringLiteral("7"));
    w->closeBox();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(mainwindow::itemTag(mainwindow::selectedItem(window->lstSchuetzen)), 1) << "no move to another shooter";
    EXPECT_EQ(sheet(1, 10).size(), 7);
}

// This station was suspended while another compacted the file: the sheet typed before is saved
// into the compacted file. When a file that is no compaction of it lies in its place, the message
// says what to do, nothing is written, and the window closes when the person leaves the sheet.
TEST_F(Eingabe, ASheetTypedBeforeAnotherStationsCompactionIsSavedIntoTheNewFile)
{
    auto w = open();
    fillExercise10(*w, {"9", "10", "8", "7", "10", "9"}, QStringLiteral("85"));
    db::compactDatabase(gDBPath, {QFileInfo(gDBPath).dir().filePath(QStringLiteral("compactsh.mdb")), {}, {}});
    // Makes sure the open connection really sees a different file in the database's place;
    // otherwise the save below would prove nothing about a replaced one.
    ASSERT_TRUE(gConnection->fileReplacedOnDisk());
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
    // sheet() reads through the path, not through gConnection, so the seven rows are found in the
    // compacted file itself.
    EXPECT_EQ(sheet(1, 10).size(), 7);
    EXPECT_TRUE(guards().isEmpty());

    select(2, 10);
    auto other = open();
    fillExercise10(*other, {"9", "10", "8", "7", "10", "9"}, QStringLiteral("85"));
    // The file the station has stays reachable under a name of its own.
    const QString kept = gDBPath + QStringLiteral(".kept");
    // A hard link is a second name for the same file, so it stays readable once the path gDBPath
    // leads to something else. Linking has to come before the replacement, or the new name would
    // point to the garbage.
    ASSERT_EQ(::link(QFile::encodeName(gDBPath).constData(), QFile::encodeName(kept).constData()), 0);
    replaceDatabaseByNoDatabase();
    ui.answer(ui::Answer::Yes);
    other->cmdUebernehmen_Click();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().front().contains(QStringLiteral(
        "Le fichier de la banque de données a été remplacé par un fichier qui n'est pas une banque de données: rien n'y"
        " est écrit tant que la banque de données n'est pas rouverte.")))
        << ui.messageTexts().front().toStdString();
    EXPECT_TRUE(other->isClosed());
    // Asked through the kept name, because the path gDBPath no longer leads to a database. The
    // count of 0 shows that the save did not quietly go to the old file either.
    EXPECT_EQ(testenv::queryRows(kept, QStringLiteral("SELECT count(*) FROM punkte WHERE userID = 2")), QStringList{"0"});
    // A read names the file in the database's place too.
    try {
        gConnection->scalar(QStringLiteral("SELECT count(*) FROM punkte"));
        // Reached only if the read returns, so a read that raises no error fails the test instead
        // of passing unnoticed.
        ADD_FAILURE() << "read from a file that is no database";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::kFileNoDatabase);
    }
}

} // namespace entry
