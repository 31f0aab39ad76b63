/*
 * Checks the dialogs that print range sheets, one for a single shooter and one for a batch, on a
 * database with two sections and a set of stored options. Which state a dialog opens in depends on
 * globals such as gConnection, gDBTemplate and gStandblattAusMenue, so the tests set these before
 * they build it. What a dialog stores is read back from the table print and from the settings. The
 * last test reaches the dialogs through the main window's menu commands.
 */
#include "CommandWiring.h"
#include "app/AppState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "mainwindow/MainState.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "printing/PrintingState.h"
#include "printing/StandblattDialog.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace printing {

namespace {

// Gives each test its own database and stored options that can be told from the design values: a
// title, every second line ticked, and the Rances sheet, whose index is 5.
class StandblattDialogs : public testenv::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        gConnection = std::make_shared<db::Connection>(testenv::emptyDatabase());
        gConnection->execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (1, 'Aarau'), (2, 'Brugg')"));
        StandblattOptions stored;
        stored.title = QStringLiteral("Tir cantonal");
        stored.druck = {true, false, true, false, true, false};
        stored.sheetType = Rances;
        stored.fusszeile = true;
        savePrintOptions(*gConnection, stored);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the global connection goes before the base fixture is
        // taken down.
        gConnection.reset();
        UiTest::TearDown();
    }
    QString stored(int kartentyp)
    {
        // Queries by file path and not through gConnection, so it shows what has reached the
        // database. With no such row the result is an empty string.
        const auto rows = testenv::queryRows(gConnection->path(),
                                             QStringLiteral("SELECT verein FROM print WHERE kartentyp = %1").arg(kartentyp));
        return rows.value(0);
    }
};

TEST_F(StandblattDialogs, FromMultipleEntryOfAFieldShootingDatabaseTheDistanceChoosesTheSheet)
{
    gDBTemplate = QStringLiteral("FS");
    // Entry 2 belongs to the 300 m sheet; the loop expects its 14 in the locked left margin box.
    settings::set(key::StandblattRand[2], QStringLiteral("14"));
    struct Case {
        const char* entry;
        int type;
        bool compact;
    };
    // The distance stands in the description as a number of its own: a year beside it does not hide it.
    const Case cases[] = {{"Tir 300 m", Tec300, true},
                          {"Tir 50m", Tec50, true},
                          {"2012 300", Tec300, true},
                          {"Tir en campagne 25 m 2026", Tec25, true},
                          {"Tir 10 m", Blank297, false}};
    for (const Case& c : cases) {
        frmStandblattEinzel w({false, QString::fromUtf8(c.entry)});
        EXPECT_EQ(w.cboStandblatt->currentIndex(), c.type) << c.entry;
        // The dialog is not shown here, so isVisible would be false in every case; isHidden tells
        // whether the frame itself was hidden.
        EXPECT_EQ(w.fraOption->isHidden(), c.compact) << c.entry;
        EXPECT_EQ(w.windowHeightTwips(), c.compact ? 2800 : 7110) << c.entry;
        // The stored options are not loaded: the design title stays.
        EXPECT_EQ(w.options().title, StandblattOptions{}.title) << c.entry;
        // On this sheet the user cannot change the margins: the left one comes from the settings,
        // the top one shows 0.
        if (c.type == Tec300) {
            EXPECT_FALSE(w.txtRand->isEnabled());
            EXPECT_FALSE(w.txtRandO->isEnabled());
            EXPECT_EQ(w.txtRand->text(), QStringLiteral("14"));
            EXPECT_EQ(w.txtRandO->text(), QStringLiteral("0"));
        }
    }
}

TEST_F(StandblattDialogs, EmptyExerciseListSelectsNoSheetAndARunPrintsNothingAndCloses)
{
    gDBTemplate = QStringLiteral("FS");
    gUserID = 1;
    frmStandblattEinzel w({true, QString()});
    EXPECT_EQ(w.cboStandblatt->currentIndex(), -1);
    w.show();
    w.cmdDrucken_Click();
    EXPECT_EQ(w.lastOutcome(), RunOutcome::NothingPrinted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // The run stores the list index even when nothing is selected, so the 5 from SetUp is replaced
    // by -1.
    EXPECT_EQ(stored(1008), QStringLiteral("-1"));
}

TEST_F(StandblattDialogs, FromTheMenuTheStoredOptionsAreLoadedAndCancelStoresWhatIsShown)
{
    gDBTemplate = QStringLiteral("FS");
    // This flag makes the dialog load the stored options; without it the design title would stay,
    // as the test of multiple entry shows.
    gStandblattAusMenue = true;
    settings::set(key::SeitenrandStandblatt, QStringLiteral("3"));
    frmStandblattEinzel w;
    EXPECT_EQ(w.cboStandblatt->currentIndex(), int(Rances));
    EXPECT_EQ(w.options().title, QStringLiteral("Tir cantonal"));
    EXPECT_TRUE(w.chkFusszeile->isChecked());
    EXPECT_FALSE(w.chkDruck[LineLicence]->isChecked());
    EXPECT_EQ(w.txtRand->text(), QStringLiteral("3"));
    // The preview follows the ticked lines.
    EXPECT_EQ(w.txtVorschau->toPlainText().remove(QLatin1Char('\r')),
              QStringLiteral("Modèle Jean\n1958    A\n\nFusil d'assaut 90"));
    EXPECT_EQ(w.txtVorschauC->toPlainText(), w.txtVorschau->toPlainText());
    w.chkDruck[LineLicence]->setChecked(true);
    w.txtRand->setText(QStringLiteral("8"));
    // Not a number, so the top margin is not written and its key stays empty, while the 8 in the
    // left box is stored.
    w.txtRandO->setText(QStringLiteral("x"));
    w.cmdCancel_Click();
    // Row 1003 holds the licence line just ticked, row 1008 the sheet index. Cancel writes both.
    EXPECT_EQ(stored(1003), QStringLiteral("1"));
    EXPECT_EQ(stored(1008), QStringLiteral("5"));
    EXPECT_EQ(settings::get(key::SeitenrandStandblatt), QStringLiteral("8"));
    EXPECT_EQ(settings::get(key::SeitenrandStandblattOben), QString());
}

TEST_F(StandblattDialogs, MarginBoxesTakeDigitsAndBackspaceOnly)
{
    frmStandblattEinzel w;
    w.txtRand->setText(QString());
    QTest::keyClicks(w.txtRand, QStringLiteral("1a,-2"));
    EXPECT_EQ(w.txtRand->text(), QStringLiteral("12"));
    QTest::keyClick(w.txtRand, Qt::Key_Backspace);
    EXPECT_EQ(w.txtRand->text(), QStringLiteral("1"));
}

TEST_F(StandblattDialogs, BatchDialogFiltersAndTecTypesShrinkTheWindow)
{
    gDBTemplate = QStringLiteral("FS");
    frmPrintStandblaetter w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imprimer feuilles de stand"));
    // The entry for all sections comes first, then Aarau and Brugg; index 2 below is therefore
    // section 2.
    EXPECT_EQ(w.cboSektion->count(), 3);
    EXPECT_EQ(w.cboSektion->itemText(0), QStringLiteral("(Toutes les sections)"));
    // The stored type is loaded; the margin boxes are disabled from the start in field shooting.
    EXPECT_EQ(w.cboStandblatt->currentIndex(), int(Rances));
    EXPECT_FALSE(w.txtRand->isEnabled());
    EXPECT_EQ(w.windowHeightTwips(), 7860);
    w.cboStandblatt->setCurrentIndex(Tec50);
    EXPECT_EQ(w.windowHeightTwips(), 3500);
    EXPECT_TRUE(w.Frame2->isHidden());
    w.cboSektion->setCurrentIndex(2);
    w.cboTyp->setCurrentIndex(1);
    w.chkJung->setChecked(true);
    const ShooterFilter f = w.filter();
    EXPECT_FALSE(f.single);
    EXPECT_EQ(f.sektionId, 2);
    EXPECT_EQ(f.typ, QStringLiteral("Typ A"));
    EXPECT_TRUE(f.jung);
    EXPECT_FALSE(f.lizenz);
}

// Controls at their places in twips (15 to a pixel), within their frames; the buttons follow the
// sheet type, and the single-shooter dialog lies 750 twips shorter than the batch dialog.
TEST_F(StandblattDialogs, ControlsStandAtTheirPlacesInTwips)
{
    auto px = [](double left, double top, double width, double height) {
        return ui::twipsToPixels(QRectF(left, top, width, height));
    };
    frmPrintStandblaetter batch;
    EXPECT_EQ(batch.cboSektion->geometry(), px(1920, 660, 4065, 315));
    EXPECT_EQ(batch.cboSektion->parentWidget()->objectName(), QStringLiteral("fraAuswahl"));
    EXPECT_EQ(batch.txtRandO->geometry(), px(5400, 660, 585, 315));
    EXPECT_EQ(batch.txtTitel->geometry(), px(150, 540, 1515, 1275));
    EXPECT_EQ(batch.Frame2->geometry(), px(2010, 2700, 4125, 4275));
    EXPECT_EQ(batch.cmdDrucken->geometry(), px(5070, 7050, 1065, 375));
    // windowHeightTwips counts 375 twips more than the widget's own height: 7860 becomes 7485
    // here, and 3500 becomes 3125 for a TEC sheet.
    EXPECT_EQ(batch.size(), ui::twipsToPixels(6195, 7485));
    EXPECT_FALSE(batch.txtVorschau->isEnabled());
    batch.cboStandblatt->setCurrentIndex(Tec25);
    EXPECT_EQ(batch.cmdDrucken->geometry(), px(5070, 2700, 1065, 375));
    EXPECT_EQ(batch.height(), ui::twipsToPixels(3500 - 375));
    // Going back to a blank sheet must also bring the buttons back down, from 2700 to 7050.
    batch.cboStandblatt->setCurrentIndex(Blank202);
    EXPECT_EQ(batch.cmdCancel->geometry(), px(3990, 7050, 1035, 375));

    gStandblattAusMenue = true;
    frmStandblattEinzel single;
    EXPECT_EQ(single.cboUebung->geometry(), px(1920, 300, 4065, 315));
    EXPECT_EQ(single.cboStandblatt->parentWidget()->geometry(), px(60, 810, 6075, 1065));
    // 7050 in the batch dialog less the 750 twips gives 6300.
    EXPECT_EQ(single.cmdCancel->geometry(), px(3990, 6300, 1035, 375));
    EXPECT_EQ(single.width(), ui::twipsToPixels(6225.0));
    single.cboStandblatt->setCurrentIndex(Tec300);
    EXPECT_EQ(single.cmdSteuerung->geometry(), px(60, 2000, 3800, 375));
    EXPECT_EQ(single.height(), ui::twipsToPixels(2800 - 375));
}

// The shooter menu opens the dialog for the selected shooter; the File menu the batch dialog.
TEST_F(StandblattDialogs, MenuCommandsOpenTheDialogs)
{
    frmmirel w;
    registerAllCommands(w);
    auto* item = new QTreeWidgetItem(w.lstSchuetzen, {QStringLiteral("Muster")});
    // The tag carries the shooter's ID; the command must put this 42 into gUserID before the
    // dialog opens.
    mainwindow::setItemTag(item, 42);
    w.lstSchuetzen->setCurrentItem(item);
    item->setSelected(true);
    QString opened;
    // Runs while the dialog is open, so it sees the globals as the dialog finds them. Returning
    // Rejected ends it without a print run.
    ui.onModal([&](QDialog& d) {
        opened = d.objectName();
        EXPECT_EQ(gUserID, 42);
        EXPECT_TRUE(gStandblattAusMenue);
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(w.runCommand(QStringLiteral("mnuUserStandblatt")));
    EXPECT_EQ(opened, QStringLiteral("frmStandblattEinzel"));
    ui.onModal([&](QDialog& d) {
        opened = d.objectName();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(w.runCommand(QStringLiteral("mnuDatPrintStand")));
    EXPECT_EQ(opened, QStringLiteral("frmPrintStandblätter"));
}

} // namespace

} // namespace printing
