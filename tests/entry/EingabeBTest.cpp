// The unlimited stand-sheet window, and the save's behaviour when another station or the database
// gets in the way.
#include "EntryFixture.h"

#include "entry/frmEingabe.h"
#include "mainwindow/StandblattGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <functional>

namespace entry {

namespace {

// Fixture for the tests below. A test first fills punkte and chooses shooter and exercise with
// select(), then opens a window, types into its grid and compares the database with what the
// window was told to save.
class EingabeB : public EntryTest {
protected:
    // Defaults to the unlimited window; tests of the limited one name frmEingabe. The selection
    // must stand before the call, because both the guard and the sheet depend on it.
    template <typename Form = frmEingabeB>
    std::unique_ptr<Form> open()
    {
        // The guard is taken before the window is built. The flag must come back false, otherwise
        // the sheet would count as held elsewhere and the test would start from the wrong state.
        LockStandblatt();
        EXPECT_FALSE(gStandblattGesperrt);
        return std::make_unique<Form>(*window);
    }
    // Sends the text one key at a time to the given grid row, so "10" arrives as the codes 49 and
    // 48. A QChar(8) is the backspace key and empties a line holding a single digit. The first
    // digit typed into a filled line replaces its old value.
    static void type(SheetWindow& w, int row, const QString& keys)
    {
        w.setCurrentRow(row);
        for (QChar c : keys)
            w.grid_KeyPress(c.unicode());
    }
    // Stores n rows of shooter 1 in exercise 30, saved from grid rows 10, 20, ... (so they move up).
    void storeUnlimited(int n)
    {
        // Row i gets id 1000 + i, position 10 * (i + 1) and points i % 11, which stay within 0 to
        // 10. For i = 11 that is id 1011 at position 120 with 0 points.
        db::Transaction t(*gConnection);
        for (int i = 0; i < n; ++i)
            gConnection->execute(QStringLiteral("INSERT INTO punkte (punktID, userID, uebungID, subID, gewehrID, pos, punkte,"
                                                " kranz) VALUES (?, 1, 30, 31, 1, ?, ?, -1)"),
                                 {1000 + i, 10 * (i + 1), i % 11});
        t.commit();
    }
    QStringList ids() const { return rows(QStringLiteral("SELECT punktID FROM punkte ORDER BY punktID")); }
};

} // namespace

TEST_F(EingabeB, ANewSheetHas99LinesAndEnterOnTheLastGoesBackToTheFirst)
{
    select(1, 30);
    auto w = open();
    // Two heading rows, 99 shot lines and one closing row make 102. Shot n therefore sits in grid
    // row n + 1: the first in row 2, the 99th in row 100.
    ASSERT_EQ(w->rowCount(), 102);
    EXPECT_EQ(w->cellText(0, 0), QStringLiteral("Illimité"));
    EXPECT_EQ(w->cellText(1, 1), QStringLiteral("Libre"));
    EXPECT_EQ(w->cellText(2, 0), QStringLiteral("1. Coup"));
    EXPECT_EQ(w->cellText(100, 0), QStringLiteral("99. Coup"));
    EXPECT_EQ(w->cellText(100, 2), QStringLiteral("10"));
    EXPECT_EQ(w->cellText(101, 1), QStringLiteral("Fin du programme"));
    EXPECT_EQ(w->lblSchuetzeA->text(), QStringLiteral("Tireur: Muster Hans"));
    EXPECT_EQ(w->lblDatumA->text(), QStringLiteral("Date du tir: 03.05.2024"));
    // Enter is key code 13. From the last shot line it skips the closing row and both headings and
    // lands on row 2, with the grid scrolled so that heading row 1 is on top.
    w->setCurrentRow(100);
    w->grid_KeyPress(13);
    EXPECT_EQ(w->currentRow(), 2);
    EXPECT_EQ(w->topRow(), 1);
}

TEST_F(EingabeB, TheMinimumOfShotsAndOnlyFilledLinesAreWritten)
{
    // Three lines are below the minimum of five, so the first save must be refused and leave the
    // window open for more typing.
    select(1, 30);
    auto w = open();
    for (int row : {2, 3, 4})
        type(*w, row, QStringLiteral("9"));
    ui.answer(ui::Answer::OK);
    w->cmdUebernehmen_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Au min. 5 saisir les coups!\r\n"});
    EXPECT_FALSE(w->isClosed());
    type(*w, 5, QStringLiteral("10"));
    // Row 9 leaves rows 6 to 8 empty. The gap is no error: a new line is stored with its grid row
    // as pos, so this shot is expected at position 9.
    type(*w, 9, QStringLiteral("7"));
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    // Each entry reads subID, pos, points, weapon. Weapon 6 comes from the shooter, since the test
    // chooses none.
    EXPECT_EQ(sheet(1, 30), (QStringList{"31|2|9|6", "31|3|9|6", "31|4|9|6", "31|5|10|6", "31|9|7|6"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT kranz, karte, beide, tiefschuss, aFigur FROM punkte")),
              QStringList{"0|0|0|NULL|0"})
        << "the unlimited sheet writes no wishes";
    // A successful save also gives up the guard on the sheet.
    EXPECT_TRUE(guards().isEmpty());
}

TEST_F(EingabeB, StoredRowsMoveUpAnEmptiedLineIsDeletedAndTheOthersKeepTheirIds)
{
    // The positions 10 to 120 lie far apart, but the window fills its lines in that order from row
    // 2 on, so ids 1000 to 1011 appear in rows 2 to 13. Column 4 of the grid carries the id.
    storeUnlimited(12);
    select(1, 30);
    auto w = open();
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(w->cellText(2 + i, 4), QString::number(1000 + i));
    EXPECT_EQ(w->cellText(14, 1), QString());
    // Row 4 holds id 1002, the third stored row. Emptying it must delete exactly that record,
    // which is why the loop below leaves out i = 2.
    type(*w, 4, QString(QChar(8)));
    EXPECT_EQ(w->cellText(4, 1), QString());
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    QStringList expected;
    for (int i = 0; i < 12; ++i)
        if (i != 2)
            expected << QString::number(1000 + i);
    EXPECT_EQ(ids(), expected);
    // The last row was stored at position 120, was shown in grid row 13 and is saved back under
    // 13. The emptied row 4 leaves a gap in the stored positions until the sheet is opened again.
    EXPECT_EQ(rows(QStringLiteral("SELECT pos FROM punkte WHERE punktID = 1011")), QStringList{"13"});

    // Opened again, they fill lines 1 to 11 without a gap.
    auto again = open();
    // Id 1003 now moves up into row 4, and the eleven remaining shots end in row 12, so row 13 is
    // empty.
    EXPECT_EQ(again->cellText(4, 4), QStringLiteral("1003"));
    EXPECT_EQ(again->cellText(13, 1), QString());
    again->cmdVerwerfen_Click();
}

// "Libre" (at least 5 shots) stored with six 9s under Fass 90 (6), opened again with Fusil standard (1) chosen: its
// lines are shots of their own, so a line the person did not type or change keeps its weapon and
// only the lines he adds or corrects take the one chosen; choosing alone changes the sheet's weapon.
TEST_F(EingabeB, TheWeaponChosenGoesOnlyIntoTheLinesTyped)
{
    // Each case starts from the same six stored lines. The last one types nothing, and only then
    // does the new weapon reach the stored lines; emptying a line counts as typing, so the other
    // five keep weapon 6.
    const struct {
        const char* name;
        std::function<void(SheetWindow&)> act;
        const char* rows; // pos|points|weapon afterwards
    } cases[] = {
        {"two lines added", [](SheetWindow& w) { type(w, 8, "10"); type(w, 9, "10"); },
         "2|9|6 3|9|6 4|9|6 5|9|6 6|9|6 7|9|6 8|10|1 9|10|1"},
        {"a line corrected", [](SheetWindow& w) { type(w, 3, "8"); }, "2|9|6 3|8|1 4|9|6 5|9|6 6|9|6 7|9|6"},
        {"a line emptied", [](SheetWindow& w) { type(w, 7, QString(QChar(8))); }, "2|9|6 3|9|6 4|9|6 5|9|6 6|9|6"},
        {"the weapon alone", [](SheetWindow&) {}, "2|9|1 3|9|1 4|9|1 5|9|1 6|9|1 7|9|1"},
    };
    select(1, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        for (int pos = 2; pos <= 7; ++pos)
            gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                                " VALUES (1, 30, 31, 6, ?, 9)"),
                                 {pos});
        auto w = open();
        // The window must open with the weapon of the stored lines, or choosing 1 afterwards would
        // not be a change.
        ASSERT_EQ(w->cboGewehr->currentData().toLongLong(), 6);
        // The weapon is chosen before the keys are sent, so that the lines typed next take weapon
        // 1.
        w->cboGewehr->setCurrentIndex(w->cboGewehr->findData(1));
        c.act(*w);
        w->cmdUebernehmen_Click();
        ASSERT_TRUE(w->isClosed()) << ui.messageTexts().join(u'|').toStdString();
        // The rows are joined with blanks to match the table, for example "2|9|6 3|8|1" for an
        // untouched line followed by a corrected one.
        EXPECT_EQ(rows(QStringLiteral("SELECT pos, punkte, gewehrID FROM punkte ORDER BY pos")).join(u' '),
                  QString::fromLatin1(c.rows));
    }
}

// A sheet from a file whose weapon is gone (no paper can show it): each window shows no weapon and
// says why, refuses to save until one is chosen, and then puts the whole sheet under it, the line
// corrected and those left as they were, those under another weapon too.
TEST_F(EingabeB, ASheetWhoseWeaponIsGoneGoesUnderTheWeaponChosen)
{
    const QString kGone = QStringLiteral("L'arme de cette feuille de stand n'existe plus: choisir une arme!");
    // Weapon 99 stands for the one that is gone. Two cases mix in lines under the existing weapon
    // 6, to show that these change over as well once a weapon is chosen.
    const struct {
        const char* window;
        qint64 exercise;
        const char* stored; // subID, pos and weapon of each stored row, each worth 9 points
    } cases[] = {
        {"limited", 10, "11 2 99, 11 3 99, 11 4 99, 11 5 99, 11 6 99, 11 7 99, 12 9 99"},
        {"limited, a passage under Fass 90", 10, "11 2 99, 11 3 99, 11 4 99, 11 5 99, 11 6 99, 11 7 99, 12 9 6"},
        {"unlimited", 30, "31 2 99, 31 3 99, 31 4 99, 31 5 99, 31 6 99"},
        {"unlimited, lines under Fass 90", 30, "31 2 99, 31 3 99, 31 4 6, 31 5 99, 31 6 6"},
    };
    // Row 3 is a shot line in both windows and is stored in every case, so one correction serves
    // all four.
    const int corrected = 3; // the grid row corrected to 8
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        // "11 2 99" splits into subID 11, pos 2 and weapon 99. The statement binds the weapon
        // before the position, hence index 2 ahead of index 1.
        for (const QString& row : QString::fromLatin1(c.stored).split(QStringLiteral(", "))) {
            const QStringList subPosWeapon = row.split(u' ');
            gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz,"
                                                " tiefschuss) VALUES (1, ?, ?, ?, ?, 9, -1, 0)"),
                                 {c.exercise, subPosWeapon[0].toLongLong(), subPosWeapon[2].toLongLong(),
                                  subPosWeapon[1].toLongLong()});
        }
        select(1, c.exercise);
        // Both windows are handled through their common base, so the same steps run on either.
        std::unique_ptr<SheetWindow> w;
        if (c.exercise == 30)
            w = open<frmEingabeB>();
        else
            w = open<frmEingabe>();
        EXPECT_EQ(w->cboGewehr->currentIndex(), -1) << "not the shooter's own weapon 6";
        EXPECT_EQ(w->cboGewehr->placeholderText(), QStringLiteral("(L'arme de cette feuille n'existe plus)"));
        type(*w, corrected, QStringLiteral("8"));
        ui.answer(ui::Answer::OK);
        const QString stored = QStringLiteral("SELECT punktID, subID, pos, punkte, gewehrID FROM punkte ORDER BY punktID");
        // Taken after typing but before the save, so the comparison below shows that the refused
        // save wrote neither the correction nor a weapon.
        const QStringList before = rows(stored);
        w->cmdUebernehmen_Click();
        EXPECT_FALSE(w->isClosed());
        EXPECT_EQ(ui.messageTexts(), QStringList{kGone + QStringLiteral("\r\n")});
        EXPECT_EQ(rows(stored), before) << "nothing written";

        w->cboGewehr->setCurrentIndex(w->cboGewehr->findData(1));
        w->cmdUebernehmen_Click();
        ASSERT_TRUE(w->isClosed()) << ui.messageTexts().join(u'|').toStdString();
        // A single distinct value proves that the untouched lines and those under weapon 6 have
        // all moved to weapon 1.
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT gewehrID FROM punkte")), QStringList{"1"});
        EXPECT_EQ(rows(QStringLiteral("SELECT punkte FROM punkte WHERE pos = %1").arg(corrected)), QStringList{"8"});
        // The recorded messages outlive the window, and the next case expects to find exactly one.
        ui.clear();
    }
}

// The grid grows with the stored rows: two headings, 120 shots, one empty line and the closing row
// make 124. The last shot, id 1119, is in row 121 and the empty line in row 122.
TEST_F(EingabeB, MoreThan99StoredRowsAreAllShownWithOneEmptyLine)
{
    storeUnlimited(120);
    select(1, 30);
    auto w = open();
    ASSERT_EQ(w->rowCount(), 124);
    EXPECT_EQ(w->cellText(121, 4), QStringLiteral("1119"));
    EXPECT_EQ(w->cellText(122, 0), QStringLiteral("121. Coup"));
    EXPECT_EQ(w->cellText(122, 1), QString());
    EXPECT_EQ(w->cellText(123, 1), QStringLiteral("Fin du programme"));
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(ids().size(), 120) << "nothing of the sheet is lost";
}

TEST_F(EingabeB, AFailureMidSaveRollsEverythingBackAndKeepsTheSheetAndItsGuard)
{
    // The trigger lets the lines before position 7 through and fails there. In SQLite, ABORT
    // undoes only the failing statement and leaves the transaction open, so the earlier inserts
    // disappear only if the save rolls back itself.
    gConnection->execute(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON punkte WHEN NEW.pos = 7"
                                        " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    auto w = open<frmEingabe>();
    for (int row = 2; row <= 7; ++row)
        type(*w, row, QStringLiteral("9"));
    type(*w, 9, QStringLiteral("80"));
    w->chkKranz->setChecked(true);
    ui.answer(ui::Answer::OK);
    w->cmdUebernehmen_Click();
    EXPECT_FALSE(w->isClosed());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messageTexts().value(0).startsWith(QStringLiteral("La feuille de stand n'a pas pu être enregistrée!")));
    EXPECT_EQ(ui.messages().front().icon, ui::Icon::Critical);
    EXPECT_TRUE(sheet(1, 10).isEmpty());
    // The window is still open with unsaved points, so it must go on holding the guard.
    EXPECT_EQ(guards(), QStringList{"1|10"});
    EXPECT_EQ(w->cellText(7, 1), QStringLiteral("9"));

    gConnection->execute(QStringLiteral("DROP TRIGGER fail"));
    // The same window saves again without retyping: six shots in rows 2 to 7 and the value in row
    // 9 give seven records.
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(sheet(1, 10).size(), 7);
}

TEST_F(EingabeB, ASheetChangedByAnotherStationIsNotWrittenAndIsShownAgainOnlyWhenAskedFor)
{
    const QString conflict = QStringLiteral(
        "Réseau: la feuille de stand a été traitée par un autre client!\r\nL'enregistrement est interrompu!\r\n\r\n"
        "Afficher la feuille de stand enregistrée? Les points saisis ici seront abandonnés.");
    // A second connection to the same database file plays the other station. It writes directly
    // and takes no notice of the guard.
    auto other = db::Connection::open(gDBPath);

    // Shown new, stored elsewhere meanwhile: adding the lines would double the sheet.
    auto w = open<frmEingabe>();
    for (int row = 2; row <= 7; ++row)
        type(*w, row, QStringLiteral("9"));
    type(*w, 9, QStringLiteral("80"));
    w->chkKranz->setChecked(true);
    other->execute(QStringLiteral("INSERT INTO punkte (punktID, userID, uebungID, subID, gewehrID, pos, punkte)"
                                  " VALUES (500, 1, 10, 12, 1, 9, 77)"));
    ui.answer(ui::Answer::No);
    w->cmdUebernehmen_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{conflict});
    EXPECT_EQ(ui.messages().front().icon, ui::Icon::Critical);
    EXPECT_EQ(ui.messages().front().defaultButton, ui::Answer::No);
    EXPECT_TRUE(ui.messages().front().keyGuarded);
    EXPECT_FALSE(w->isClosed());
    // Only the other station's record is there; none of the seven typed lines was added beside it.
    EXPECT_EQ(sheet(1, 10), QStringList{"12|9|77|1"});
    EXPECT_EQ(guards(), QStringList{"1|10"});
    EXPECT_EQ(w->cellText(9, 1), QStringLiteral("80")) << "the typed sheet stays until the operator takes the stored one";

    // Yes does not force the save through. It drops the typed points and reloads the stored sheet,
    // so the database stays as it was and the window remains open.
    ui.answer(ui::Answer::Yes);
    w->cmdUebernehmen_Click();
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(sheet(1, 10), QStringList{"12|9|77|1"});
    EXPECT_EQ(w->cellText(9, 1), QStringLiteral("77")) << "the sheet is built again from the database";
    EXPECT_EQ(w->cellText(9, 4), QStringLiteral("500"));

    // A stored row gone meanwhile.
    for (int row = 2; row <= 7; ++row)
        type(*w, row, QStringLiteral("8"));
    // Now the window shows record 500 while the database has lost it, the reverse of the first
    // conflict. The save must not put the typed lines in its place.
    other->execute(QStringLiteral("DELETE FROM punkte WHERE punktID = 500"));
    ui.answer(ui::Answer::No);
    w->cmdUebernehmen_Click();
    // The messages were not cleared in between, so this refusal is the third one recorded.
    EXPECT_EQ(ui.messageTexts().size(), 3);
    EXPECT_FALSE(w->isClosed());
    EXPECT_TRUE(sheet(1, 10).isEmpty());
    EXPECT_EQ(guards(), QStringList{"1|10"});
    EXPECT_EQ(w->cellText(2, 1), QStringLiteral("8"));
    other.reset();
}

// Two stations correct the same stored sheet: the later save is refused, not written over the
// earlier one, whichever window each station uses.
TEST_F(EingabeB, AStoredSheetCorrectedElsewhereIsNotOverwritten)
{
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO punkte (punktID, userID, uebungID, subID, gewehrID, pos, punkte, kranz, tiefschuss, Edit) VALUES"
        " (100, 1, 10, 11, 1, 2, 9, -1, 0, '2024-05-01 10:00:00'), (101, 1, 10, 11, 1, 3, 9, -1, 0, '2024-05-01 10:00:00'),"
        " (102, 1, 10, 11, 1, 4, 9, -1, 0, '2024-05-01 10:00:00'), (103, 1, 10, 11, 1, 5, 9, -1, 0, '2024-05-01 10:00:00'),"
        " (104, 1, 10, 11, 1, 6, 9, -1, 0, '2024-05-01 10:00:00'), (105, 1, 10, 11, 1, 7, 9, -1, 0, '2024-05-01 10:00:00'),"
        " (106, 1, 10, 12, 1, 9, 80, -1, 0, '2024-05-01 10:00:00');"));
    auto other = db::Connection::open(gDBPath);
    // The three statements change a different column each and leave Edit as it is, so the conflict
    // has to show in the values themselves. Only the last touches the record whose line is typed;
    // the others change lines this window leaves alone.
    const struct {
        const char* what;
        const char* sql;
    } corrections[] = {
        {"the points of a line", "UPDATE punkte SET punkte = 10 WHERE punktID = 101"},
        {"the weapon", "UPDATE punkte SET gewehrID = 6 WHERE punktID = 106"},
        {"the low shot", "UPDATE punkte SET tiefschuss = 4 WHERE punktID = 100"},
    };
    // The corrections add up, as none is undone. Each pass opens a new window on the state the
    // previous one left.
    for (const auto& c : corrections) {
        SCOPED_TRACE(c.what);
        const QStringList before = rows(QStringLiteral("SELECT * FROM punkte ORDER BY punktID"));
        auto w = open<frmEingabe>();
        type(*w, 2, QStringLiteral("7"));
        other->execute(QString::fromLatin1(c.sql));
        const QStringList corrected = rows(QStringLiteral("SELECT * FROM punkte ORDER BY punktID"));
        // Makes sure the UPDATE really changed something; otherwise there would be no conflict to
        // detect.
        ASSERT_NE(before, corrected);
        ui.answer(ui::Answer::No);
        w->cmdUebernehmen_Click();
        EXPECT_FALSE(w->isClosed());
        EXPECT_EQ(ui.messageTexts().value(0).section(QLatin1Char('!'), 0, 0),
                  QStringLiteral("Réseau: la feuille de stand a été traitée par un autre client"));
        // All columns are compared, so the refused save must not have altered even one field of
        // the other station's version.
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM punkte ORDER BY punktID")), corrected);
        EXPECT_EQ(w->cellText(2, 1), QStringLiteral("7"));
        // Discards the typed 7, so that the next pass can take the guard and start from the stored
        // sheet.
        w->cmdVerwerfen_Click();
        ui.clear();
    }
    // Unchanged meanwhile: the correction is stored.
    auto w = open<frmEingabe>();
    // This window was opened after the last correction, so what it loaded still matches the
    // database and the 7 goes into the existing record 100.
    type(*w, 2, QStringLiteral("7"));
    w->cmdUebernehmen_Click();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(rows(QStringLiteral("SELECT punkte FROM punkte WHERE punktID = 100")), QStringList{"7"});
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QStringLiteral(" / ")).toStdString();
    other.reset();
}

} // namespace entry
