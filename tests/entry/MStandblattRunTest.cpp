// Multiple entry as the operator uses it: one run at the keyboard through the shown window, a new
// shooter added from it, and the sheets its loader builds for uncommon programmes.
#include "EntryFixture.h"

#include "entry/frmFindUser.h"
#include "entry/frmMStandblatt.h"
#include "platform/widgets/QtUi.h"
#include "records/clsGewehr.h"
#include "records/clsUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace entry {

namespace {

// The Qt services with the clock of a guarded box moved by the test.
class ClockedQtUi : public ui::QtUi {
public:
    qint64 clockMs = 0;

protected:
    qint64 keyClockMs() override { return clockMs; }
};

class MStandblattRun : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        gSchiessjahr = 2024;
        // Exercises 10, 20 and 30 are entered in multiple entry; stand sheets carry the check digits.
        // Beispiel Anna (2) wishes crown and card and has barcode 42; Muster Hans (1) holds licence 0815.
        gConnection->executeScript(QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID IN (10, 20, 30);"
                                                  "UPDATE print SET verein = '1' WHERE kartentyp = 1010;"
                                                  "UPDATE schuetzen SET ka = -1, kk = -1, barcode = 42 WHERE UserID = 2;"
                                                  "UPDATE schuetzen SET lizenzNo = '0815' WHERE UserID = 1;"));
    }
    void TearDown() override
    {
        gSchiessjahr = 0;
        EntryTest::TearDown();
    }
    // Types into the widget that has the focus: "\r" is Enter, "\b" Backspace.
    static void keys(const QString& text)
    {
        for (QChar c : text) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << "no widget has the focus";
            if (c == QLatin1Char('\r'))
                QTest::keyClick(focus, Qt::Key_Return);
            else if (c == QLatin1Char('\b'))
                QTest::keyClick(focus, Qt::Key_Backspace);
            else
                QTest::keyClick(focus, c.toLatin1());
        }
    }
    static QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    // The rows of every stored sheet: user, exercise, passage, pos, points, weapon, stamp.
    QStringList allRows() const
    {
        return rows(QStringLiteral("SELECT userID, uebungID, subID, pos, punkte, gewehrID, Edit FROM punkte"
                                   " ORDER BY userID, uebungID, subID, pos"));
    }
};

} // namespace

TEST_F(MStandblattRun, AKeyboardRunThroughThreeSheetsStoresEachOnce)
{
    frmMStandblatt w(*window);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, testenv::kHangMs));
    ASSERT_EQ(gUserID, 1);
    ASSERT_EQ(w.currentExercise(), 20);

    // F9, the scanned stand-sheet number of Beispiel Anna, Enter: her sheet, the cursor in the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    ASSERT_EQ(QApplication::focusWidget(), w.txtBarcode);
    keys(QStringLiteral("1000004234\r"));
    EXPECT_EQ(gUserID, 2);
    EXPECT_EQ(w.lblNavigation->text(), QStringLiteral("Tireur 1 de 3"));
    EXPECT_TRUE(w.txtBarcode->text().isEmpty());
    ASSERT_EQ(QApplication::focusWidget(), w.grid);
    EXPECT_EQ(w.currentRow(), 2);

    // Her five shots; "7 5" makes 75, Backspace takes the 5 back; Enter walks past the title of the
    // second passage and from the last line back to the first.
    keys(QStringLiteral("75\b\r9\r8\r10\r6\r"));
    EXPECT_EQ(w.currentRow(), 2);
    const QStringList typed{w.cellText(2, 1), w.cellText(3, 1), w.cellText(4, 1), w.cellText(6, 1), w.cellText(7, 1)};
    EXPECT_EQ(typed, (QStringList{"7", "9", "8", "10", "6"}));
    EXPECT_EQ(w.lblPunkte->text(), QStringLiteral("Total des points: 40"));

    // Muster Hans by his licence (the apostrophe never reaches the box): her sheet is stored.
    w.txtLizenz->setFocus();
    keys(QStringLiteral("08'15"));
    EXPECT_EQ(w.txtLizenz->text(), QStringLiteral("0815"));
    keys(QStringLiteral("\r"));
    EXPECT_EQ(gUserID, 1);
    EXPECT_EQ(w.lblNavigation->text(), QStringLiteral("Tireur 2 de 3"));
    EXPECT_EQ(allRows(), (QStringList{"2|20|21|2|7|1|" + kStamp, "2|20|21|3|9|1|" + kStamp, "2|20|21|4|8|1|" + kStamp,
                                      "2|20|22|6|10|1|" + kStamp, "2|20|22|7|6|1|" + kStamp}));
    ASSERT_EQ(QApplication::focusWidget(), w.grid);
    keys(QStringLiteral("5\r5\r5\r5\r5\r"));
    // He has no standing wish: the crown, ticked with the space bar.
    w.chkKranz->setFocus();
    keys(QStringLiteral(" "));
    EXPECT_TRUE(w.chkKranz->isChecked());

    // "beis" and Enter in the name box, Enter in the search list: his sheet stored, hers shown.
    ui.onModal([](QDialog& d) {
        auto* list = dynamic_cast<frmFindUser*>(&d);
        EXPECT_NE(list, nullptr) << d.metaObject()->className();
        if (!list)
            return 0;
        d.show();
        list->lstSchuetzen->setFocus();
        EXPECT_EQ(list->lstSchuetzen->topLevelItemCount(), 1);
        QTest::keyClick(list->lstSchuetzen, Qt::Key_Return);
        EXPECT_TRUE(list->isClosed()) << "Enter takes the selected shooter";
        return int(d.result());
    });
    w.txtName->setFocus();
    keys(QStringLiteral("beis\r"));
    EXPECT_EQ(gUserID, 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*), sum(punkte), min(kranz) FROM punkte WHERE userID = 1")),
              QStringList{"5|25|-1"});
    EXPECT_EQ(w.cellText(6, 1), QStringLiteral("10"));

    // A correction on her stored sheet, then "next" (by the space bar on the button): it is stored
    // in place, keeping its stamp, and his stored sheet comes back.
    ui.setNow(kNow.addSecs(900));
    ASSERT_EQ(QApplication::focusWidget(), w.grid);
    keys(QStringLiteral("\r3"));
    EXPECT_EQ(w.cellText(3, 1), QStringLiteral("3"));
    w.cmdVorwaerts->setFocus();
    keys(QStringLiteral(" "));
    EXPECT_EQ(gUserID, 1);
    EXPECT_EQ(w.lblNavigation->text(), QStringLiteral("Tireur 2 de 3"));
    EXPECT_EQ(w.cellText(2, 1), QStringLiteral("5"));
    EXPECT_TRUE(w.chkKranz->isChecked());

    // "&Exit" by its access key: the unchanged sheet is saved once more and the window closes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    // An access key clicks its button after a short animation.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w.isClosed(); }, testenv::kHangMs));
    EXPECT_EQ(rows(QStringLiteral("SELECT userID, uebungID, count(*), count(DISTINCT pos), sum(punkte) FROM punkte"
                                  " GROUP BY userID, uebungID ORDER BY userID")),
              (QStringList{"1|20|5|5|25", "2|20|5|5|34"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT Edit FROM punkte")), QStringList{kStamp});
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(ui.unexpected().isEmpty()) << ui.unexpected().join(QStringLiteral(" / ")).toStdString();
}

// The access keys of the search labels put the cursor into their boxes.
TEST_F(MStandblattRun, LabelAccessKeysReachTheirBoxes)
{
    frmMStandblatt w(*window);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, testenv::kHangMs));
    w.txtLizenz->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.txtName) << focusName().toStdString();
    w.txtLizenz->setFocus();
    // The menu of the same access key does not take it: were it opened, it would have the focus
    // once pending events have run.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.txtBarcode) << focusName().toStdString();
}

TEST_F(MStandblattRun, ANewShooterSwitchesTheSectionFilterToAllSections)
{
    gConnection->execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (2, 'Brugg')"));
    frmMStandblatt w(*window);
    w.cboSektion->setCurrentIndex(w.cboSektion->findText(QStringLiteral("Aarau")));
    w.cboSektion_Click();
    ASSERT_EQ(gUserID, 2);

    // The editor left without saving: nothing changes.
    ui.onModal([](QDialog& d) {
        auto* f = dynamic_cast<frmUser*>(&d);
        EXPECT_NE(f, nullptr) << d.metaObject()->className();
        if (f)
            f->cmdVerwerfen->click();
        return 0;
    });
    w.cmdAddSchuetze_Click();
    EXPECT_EQ(w.cboSektion->currentText(), QStringLiteral("Aarau"));
    EXPECT_EQ(gUserID, 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM schuetzen")), QStringList{"3"});

    // A new shooter of Brugg: the filter shows every section and his sheet is open.
    ui.onModal([](QDialog& d) {
        auto* f = dynamic_cast<frmUser*>(&d);
        EXPECT_NE(f, nullptr) << d.metaObject()->className();
        if (!f)
            return 0;
        f->txtField[0]->setText(QStringLiteral("Neu"));
        f->txtField[1]->setText(QStringLiteral("Nina"));
        f->txtField[2]->setText(QStringLiteral("01.02.1990"));
        chooseById(f->cboSektion, 2);
        chooseById(f->cboGewehr, 1);
        f->cmdUebernehmen->click();
        EXPECT_TRUE(f->closed());
        return int(d.result());
    });
    w.cmdAddSchuetze_Click();
    const QStringList added = rows(QStringLiteral("SELECT UserID, sektionID FROM schuetzen WHERE namen = 'Neu'"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.front().section(QLatin1Char('|'), 1, 1), QStringLiteral("2"));
    EXPECT_EQ(w.cboSektion->currentIndex(), 0);
    EXPECT_EQ(w.cboSektion->currentText(), QStringLiteral("(Toutes les sections)"));
    EXPECT_EQ(QString::number(gUserID), added.front().section(QLatin1Char('|'), 0, 0));
    EXPECT_EQ(w.lblSchuetzeA->text(), QStringLiteral("Neu Nina"));
    EXPECT_EQ(w.lblSektion->text(), QStringLiteral("Brugg"));
    EXPECT_EQ(w.lblNavigation->text(), QStringLiteral("Tireur 3 de 4"));
    EXPECT_EQ(ui.pendingAnswers(), 0);
    EXPECT_TRUE(ui.unexpected().isEmpty()) << ui.unexpected().join(QStringLiteral(" / ")).toStdString();
}

TEST_F(MStandblattRun, StoredRowsOfTwoWeaponsAreShownInOrderAndKeepTheirWeapons)
{
    // Passage 22 holds two rows of two weapons, stored out of order; passage 21 nothing.
    gConnection->execute(QStringLiteral(
        "INSERT INTO punkte (punktID, userID, uebungID, subID, gewehrID, pos, punkte, beide, kranz, karte, tiefschuss, aFigur)"
        " VALUES (500, 1, 20, 22, 6, 7, 4, 0, 0, -1, 3, 0), (501, 1, 20, 22, 1, 6, 9, 0, 0, -1, 3, 0)"));
    frmMStandblatt w(*window);
    ASSERT_EQ(gUserID, 1);
    struct Row {
        const char* label;
        const char* points;
        const char* id;
    };
    const Row expected[] = {{"", "Figures 1", ""},  {"1. Coup", "", ""},    {"2. Coup", "", ""},
                            {"3. Coup", "", ""},    {"", "Figures 2", ""},  {"1. Coup", "9", "501"},
                            {"2. Coup", "4", "500"}, {"", "Fin de programme", ""}};
    ASSERT_EQ(w.rowCount(), 9);
    for (int r = 1; r < 9; ++r) {
        SCOPED_TRACE(r);
        const Row& e = expected[r - 1];
        EXPECT_EQ(w.cellText(r, 0), QString::fromUtf8(e.label));
        EXPECT_EQ(w.cellText(r, 1), QString::fromUtf8(e.points));
        EXPECT_EQ(w.cellText(r, 4), QString::fromUtf8(e.id));
    }
    // The weapon of the stored rows, the first shown, not his own weapon 6; the wishes and low shot
    // of the stored rows, not his standing ones, though the first passage is empty.
    EXPECT_EQ(w.cboGewehr->currentData().toLongLong(), 1);
    EXPECT_TRUE(w.chkKarte->isChecked() && !w.chkKranz->isChecked() && !w.chkBeide->isChecked());
    EXPECT_EQ(w.txtTief->text(), QStringLiteral("3"));
    EXPECT_EQ(w.lblPunkte->text(), QStringLiteral("Total des points: 13"));

    // Filled and saved: the stored rows keep their ids and their weapons, the new ones are added with
    // the weapon shown.
    for (int row : {2, 3, 4}) {
        w.setCurrentRow(row);
        w.grid_KeyPress('8');
    }
    w.cmdUebernehmen_Click();
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte WHERE userID = 1 AND uebungID = 20")), QStringList{"5"});
    EXPECT_EQ(rows(QStringLiteral("SELECT punktID, gewehrID FROM punkte WHERE punktID IN (500, 501) ORDER BY punktID")),
              (QStringList{"500|6", "501|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT gewehrID FROM punkte WHERE userID = 1 AND uebungID = 20 AND subID = 21")),
              QStringList{"1"});
}

TEST_F(MStandblattRun, APassageOfNoShotsShowsOnlyItsTitleAndTheCursorStartsOnRowTwo)
{
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO programme (progID, description, auszeich) VALUES (6, 'Vide', 0), (7, 'Rien', 0);"
        "INSERT INTO subprogramme (subID, progID, description, schuesse, res, detail, total, wertungID, unbegrenzt,"
        "                          auswerten_kriterien, kriterum_Schuss) VALUES"
        " (61, 6, 'Sans coups', 0, 0, -1, NULL, 1, 0, 0, NULL), (62, 6, 'Deux coups', 2, 0, -1, NULL, 1, 0, 0, NULL),"
        " (71, 7, 'Rien', 0, 0, -1, NULL, 1, 0, 0, NULL);"
        "INSERT INTO uebungen (uebungID, progID, description, Datum, verweigern, mfach) VALUES"
        " (60, 6, 'AA Vide', '2024-05-06 00:00:00', 0, -1), (70, 7, 'AB Rien', '2024-05-07 00:00:00', 0, -1);"
        "INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (60, 1), (60, 6), (70, 1), (70, 6);"));
    frmMStandblatt w(*window);
    ASSERT_EQ(w.currentExercise(), 60);
    const QStringList shown{w.cellText(1, 1), w.cellText(2, 1), w.cellText(3, 0), w.cellText(4, 0), w.cellText(5, 1)};
    EXPECT_EQ(shown, (QStringList{"Sans coups", "Deux coups", "1. Coup", "2. Coup", "Fin de programme"}));
    EXPECT_EQ(w.rowCount(), 6);
    EXPECT_EQ(w.currentRow(), 2) << "the title of the next passage";
    w.grid_KeyPress('7');
    EXPECT_EQ(w.cellText(2, 1), QStringLiteral("Deux coups")) << "a title takes no points";
    EXPECT_EQ(w.lblPunkte->text(), QStringLiteral("Total des points: 0"));

    // A programme of no shots at all: the end row follows its title, nothing is stored.
    w.lstUebungM->setCurrentItem(w.lstUebungM->topLevelItem(1));
    w.lstUebungM_Click();
    ASSERT_EQ(w.currentExercise(), 70);
    EXPECT_EQ(w.rowCount(), 3);
    EXPECT_EQ(w.cellText(2, 1), QStringLiteral("Fin de programme"));
    EXPECT_EQ(w.currentRow(), 2);
    w.cmdUebernehmen_Click();
    EXPECT_TRUE(w.isClosed());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte")), QStringList{"0"});
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QStringLiteral(" / ")).toStdString();
}

// A sheet refused while scanning: the scan is no move, the refusal cannot be dismissed by the next
// scan, the typed sheet stays and is stored once when it has been mended.
TEST_F(MStandblattRun, AScanOntoARefusedSheetMovesNowhereAndLosesNothing)
{
    const QString scan = QStringLiteral("1000004234");
    const QString refusal = QStringLiteral("Sélectionner au moins une option d'évaluation de désir de distinction!\r\n");
    frmMStandblatt w(*window);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, testenv::kHangMs));
    ASSERT_EQ(gUserID, 1);
    ASSERT_EQ(QApplication::focusWidget(), w.grid);
    // Muster Hans has no standing wish: his typed sheet is refused.
    keys(QStringLiteral("5\r5\r5\r5\r5\r"));
    const QStringList typed{w.cellText(2, 1), w.cellText(3, 1), w.cellText(4, 1), w.cellText(6, 1), w.cellText(7, 1)};
    ASSERT_EQ(typed, (QStringList{"5", "5", "5", "5", "5"}));

    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ui.answer(ui::Answer::OK);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        ASSERT_EQ(QApplication::focusWidget(), w.txtBarcode);
        keys(scan + QLatin1Char('\r'));
        EXPECT_EQ(ui.messageTexts().value(attempt - 1), refusal);
        EXPECT_TRUE(ui.messages().at(size_t(attempt - 1)).keyGuarded);
        EXPECT_EQ(gUserID, 1) << "the scan is no move";
        EXPECT_EQ(w.lblSchuetzeA->text(), QStringLiteral("Muster Hans"));
        EXPECT_EQ(w.txtBarcode->text(), scan) << "the scan is kept";
        EXPECT_EQ(w.txtBarcode->selectedText(), scan) << "a new scan replaces it";
        const QStringList still{w.cellText(2, 1), w.cellText(3, 1), w.cellText(4, 1), w.cellText(6, 1), w.cellText(7, 1)};
        EXPECT_EQ(still, typed);
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte")), QStringList{"0"});
    }

    // The next scan arrives while the refusal is on screen: with the real message box the scanner's
    // digits and Enter do not dismiss it; one Enter pressed on its own later does. The box judges the
    // keys by a clock the test moves, not by how fast this machine sends them: the scanner's keys
    // come 10 ms apart, a first scan 300 ms after the box showed, a second one a second later, and
    // the person's Enter 400 ms after that.
    ClockedQtUi real;
    ui::setUi(&real);
    bool openAfterScan = false;
    bool closedByEnter = false;
    auto box = [] { return QApplication::activeModalWidget(); };
    auto scanInto = [&](QWidget* target) {
        for (QChar c : scan) {
            real.clockMs += 10;
            QTest::keyClick(target, c.toLatin1());
        }
        real.clockMs += 10;
        QTest::keyClick(target, Qt::Key_Return);
    };
    // Looks for the box at every pass of the event loop, until it is up.
    QTimer whileBoxUp;
    QObject::connect(&whileBoxUp, &QTimer::timeout, [&] {
        QWidget* shown = qobject_cast<QMessageBox*>(box());
        if (!shown)
            return;
        whileBoxUp.stop();
        real.clockMs += 300;
        scanInto(shown);
        real.clockMs += 1000;
        openAfterScan = box() == shown;
        scanInto(shown);
        openAfterScan = openAfterScan && box() == shown;
        real.clockMs += 400;
        QTest::keyClick(shown, Qt::Key_Return);
        closedByEnter = box() != shown;
    });
    whileBoxUp.start(0);
    // A box the keys did not close is closed, so that the test ends.
    QTimer hang;
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, [&] {
        if (QWidget* left = box(); left && left != &w)
            left->close();
    });
    hang.start(testenv::kHangMs);
    w.txtBarcode->setFocus();
    QTest::keyClick(w.txtBarcode, Qt::Key_Return);
    whileBoxUp.stop();
    hang.stop();
    ui::setUi(&ui);
    EXPECT_TRUE(openAfterScan);
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(gUserID, 1);
    EXPECT_EQ(w.txtBarcode->text(), scan);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte")), QStringList{"0"});

    // Mended with the crown, F9 and Enter on the kept scan: his sheet is stored once, hers shown.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, testenv::kHangMs));
    w.chkKranz->setFocus();
    keys(QStringLiteral(" "));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    keys(QStringLiteral("\r"));
    EXPECT_EQ(gUserID, 2);
    EXPECT_TRUE(w.txtBarcode->text().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT userID, count(*), sum(punkte), min(kranz) FROM punkte GROUP BY userID")),
              QStringList{"1|5|25|-1"});
    EXPECT_EQ(ui.messageTexts().size(), 2);
    EXPECT_TRUE(ui.unexpected().isEmpty()) << ui.unexpected().join(QStringLiteral(" / ")).toStdString();
}

// A person who answers a refusal with Enter and types on types where the refusal points: into the
// wish boxes, the refused line or the low-shot box, never unseen into the barcode box.
TEST_F(MStandblattRun, AfterARefusalTheFocusIsWhereTheRefusalPoints)
{
    const struct {
        const char* what;
        const char* typed; // into the grid from its first line
        bool crown;
        const char* low;
        const char* focus; // the widget with the focus afterwards
        int row;           // its current line, for the grid
    } cases[] = {
        {"no wish", "5\r5\r5\r5\r5\r", false, "0", "chkBeide", -1},
        {"a line left empty", "5\r5\r5\r", true, "0", "flexbegrenzt", 6},
        {"a line above its maximum", "5\r50\r5\r5\r5\r", true, "0", "flexbegrenzt", 3},
        {"no low shot", "5\r5\r5\r5\r5\r", true, "", "txtTief", -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ui.clear();
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        frmMStandblatt w(*window);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w, testenv::kHangMs));
        ASSERT_EQ(gUserID, 1);
        keys(QString::fromLatin1(k.typed));
        w.chkKranz->setChecked(k.crown);
        w.txtTief->setText(QString::fromLatin1(k.low));

        ui.answer(ui::Answer::OK);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        keys(QStringLiteral("1000004234\r"));
        ASSERT_EQ(ui.messageTexts().size(), 1);
        EXPECT_EQ(gUserID, 1);
        EXPECT_EQ(focusName(), QString::fromLatin1(k.focus));
        if (k.row >= 0) {
            EXPECT_EQ(w.currentRow(), k.row);
            // What is typed next goes into that line, in place of what it held.
            keys(QStringLiteral("7"));
            EXPECT_EQ(w.cellText(k.row, 1), QStringLiteral("7"));
        }
        EXPECT_EQ(w.txtBarcode->text(), QStringLiteral("1000004234")) << "the scan is kept for Enter";
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte")), QStringList{"0"});
    }
    EXPECT_TRUE(ui.unexpected().isEmpty()) << ui.unexpected().join(QStringLiteral(" / ")).toStdString();
}

// Another process holds the database: Enter in each lookup box says it is busy, the window and the
// typed sheet stay, and once the database is free the same Enter goes on. Whether the lookup or the
// save of the sheet found the database busy, the sheet was not saved, and the box says so first.
TEST_F(MStandblattRun, EnterInTheLookupBoxesUnderABusyDatabaseKeepsTheSheet)
{
    const QString busy = QStringLiteral("La feuille de stand n'a pas pu être enregistrée!\r\n"
                                        "La base de données est occupée par une autre station. Veuillez réessayer dans un instant.");
    gConnection->setBusyTimeout(100);
    frmMStandblatt w(*window);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, testenv::kHangMs));
    ASSERT_EQ(gUserID, 1);
    keys(QStringLiteral("5\r5\r5\r5\r5\r"));
    w.chkKranz->setChecked(true);

    const struct {
        const char* lock;
        QLineEdit* box;
        const char* typed;
    } cases[] = {
        {"BEGIN EXCLUSIVE", w.txtBarcode, "1000004234"}, // the lookup finds it busy
        {"BEGIN EXCLUSIVE", w.txtLizenz, "0815"},
        {"BEGIN EXCLUSIVE", w.txtName, "beis"},
        {"BEGIN IMMEDIATE", w.txtBarcode, "1000004234"}, // the save finds it busy
    };
    auto other = db::Connection::open(gDBPath);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lock) + " " + c.box->objectName().toStdString());
        ui.clear();
        other->execute(QString::fromLatin1(c.lock));
        ui.answer(ui::Answer::OK);
        c.box->clear();
        c.box->setFocus();
        keys(QString::fromLatin1(c.typed) + QLatin1Char('\r'));
        other->execute(QStringLiteral("ROLLBACK"));
        ASSERT_EQ(ui.messageTexts().size(), 1);
        EXPECT_TRUE(ui.messageTexts().front().startsWith(busy))
            << ui.messageTexts().front().toStdString();
        EXPECT_TRUE(ui.messages().front().keyGuarded);
        EXPECT_EQ(gUserID, 1);
        EXPECT_EQ(w.cellText(2, 1), QStringLiteral("5"));
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.typed)) << "kept for another Enter";
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM punkte")), QStringList{"0"});
    }

    // The database free again: the same Enter in the barcode box stores his sheet and shows hers.
    ui.clear();
    w.txtBarcode->setFocus();
    keys(QStringLiteral("\r"));
    EXPECT_EQ(gUserID, 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT userID, count(*), sum(punkte) FROM punkte GROUP BY userID")), QStringList{"1|5|25"});
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QStringLiteral(" / ")).toStdString();
    other.reset();
}

} // namespace entry
