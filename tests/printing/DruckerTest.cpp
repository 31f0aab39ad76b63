/*
 * Drives the printer settings dialog and reads back what it leaves in the settings store. The
 * three rows of controls share an index with the three entries of each settings key. A test may
 * first seed settings or the printer list, because the dialog picks both up while it is built; it
 * then edits controls, closes the dialog and compares the stored values with the messages shown.
 * Answers to expected message boxes are queued before the close that raises them.
 */
#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "printing/StandblattOptions.h"
#include "printing/frmDrucker.h"
#include "support/PdfTools.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace printing {

namespace {

class Drucker : public testenv::PrinterTest {};

TEST_F(Drucker, FirstOpeningShowsTheDefaultPrinterAndZeroAndClosingStoresAll)
{
    frmDrucker w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imprimeur"));
    // Nothing is stored yet, so the three rows fall back to the default printer and a margin of 0.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.cboDrucker[size_t(i)]->count(), 2);
        EXPECT_EQ(w.cboDrucker[size_t(i)]->currentText(), QStringLiteral("Bureau"));
        EXPECT_EQ(w.txtRand[size_t(i)]->text(), QStringLiteral("0"));
        EXPECT_EQ(w.txtRandOben[size_t(i)]->text(), QStringLiteral("0"));
    }
    // One printer and one margin are changed, in different rows, so the checks below cover changed
    // values as well as defaults that were never touched.
    w.cboDrucker[2]->setCurrentIndex(1);
    w.txtRandOben[1]->setText(QStringLiteral("-2.5"));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(settings::get(key::Standblattdrucker[0]), QStringLiteral("Bureau"));
    EXPECT_EQ(settings::get(key::Standblattdrucker[2]), QStringLiteral("Etiquettes"));
    EXPECT_EQ(settings::get(key::StandblattRand[2]), QStringLiteral("0"));
    EXPECT_EQ(settings::get(key::StandblattRandOben[1]), QStringLiteral("-2.5"));
}

TEST_F(Drucker, FailuresAreToldInTableOrderWhilePassingValuesAreStored)
{
    settings::set(key::Standblattdrucker[1], QStringLiteral("bureau")); // another case: not found
    settings::set(key::StandblattRand[0], QStringLiteral("5"));
    frmDrucker w;
    EXPECT_EQ(w.cboDrucker[1]->currentIndex(), -1);
    EXPECT_EQ(w.txtRand[0]->text(), QStringLiteral("5"));
    w.txtRand[0]->setText(QStringLiteral("12"));
    w.txtRand[2]->setText(QString());
    w.txtRandOben[0]->setText(QStringLiteral("1a"));
    // One answer for each of the three faulty entries: printer 1, side margin 2 and top margin 0.
    for (int i = 0; i < 3; ++i)
        ui.answer(ui::Answer::OK);
    // The close box runs the same tests as "&Exit".
    EXPECT_FALSE(w.close());
    // The indices run 1, 2, 0, so the order is by kind of setting (printers, side margins, top
    // margins) and not row by row.
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("Imprimeur feuille de stand 50m pas défini!!"),
                                              QStringLiteral("Marge latérale à g. feuille de stand 300m!"),
                                              QStringLiteral("Marge latérale en haut feuille de stand 25m!")}));
    EXPECT_EQ(settings::get(key::Standblattdrucker[0]), QStringLiteral("Bureau"));
    // A refused entry keeps its old setting, while the valid 12 beside it is stored although the
    // close failed.
    EXPECT_EQ(settings::get(key::Standblattdrucker[1]), QStringLiteral("bureau"));
    EXPECT_EQ(settings::get(key::StandblattRand[0]), QStringLiteral("12"));
    EXPECT_EQ(settings::get(key::StandblattRand[2]), QString());
    EXPECT_EQ(settings::get(key::StandblattRandOben[1]), QStringLiteral("0"));
    // Mended, chosen, closes.
    w.cboDrucker[1]->setCurrentIndex(0);
    w.txtRand[2]->setText(QStringLiteral("3"));
    w.txtRandOben[0]->setText(QStringLiteral("1"));
    // Forgets the three earlier messages; otherwise the emptiness check below would still see
    // them.
    ui.clear();
    w.cmdExit_Click();
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(Drucker, WithoutAnyPrinterItClosesAndStoresNoPrinter)
{
    printers->setNames({}, QString());
    frmDrucker w;
    EXPECT_EQ(w.cboDrucker[0]->count(), 0);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // The fallback text comes back just when the key has no value, so this tells an unset printer
    // from one stored as an empty string.
    EXPECT_EQ(settings::get(key::Standblattdrucker[0], QStringLiteral("nothing")), QStringLiteral("nothing"));
    EXPECT_EQ(settings::get(key::StandblattRand[1]), QStringLiteral("0"));
}

} // namespace

namespace {

// The controls at their places in twips within their frames; the row labels by their arrays.
TEST_F(Drucker, ControlsStandAtTheirPlacesInTwips)
{
    auto px = [](double left, double top, double width, double height) {
        return ui::twipsToPixels(QRectF(left, top, width, height));
    };
    frmDrucker w;
    EXPECT_EQ(w.size(), ui::twipsToPixels(13785, 2040));
    EXPECT_EQ(w.cboDrucker[1]->geometry(), px(2880, 600, 3675, 315));
    EXPECT_EQ(w.cboDrucker[1]->parentWidget()->objectName(), QStringLiteral("Frame1"));
    EXPECT_EQ(w.txtRandOben[2]->geometry(), px(2160, 960, 615, 315));
    EXPECT_EQ(w.txtRandOben[2]->parentWidget()->geometry(), px(10320, 120, 3375, 1395));
    EXPECT_EQ(w.cmdExit->geometry(), px(12720, 1560, 975, 375));
    EXPECT_TRUE(w.cmdExit->isDefault());
    const std::tuple<const char*, const char*, double> labels[] = {
        {"Label2(0)", "Imprimeur feuille de stand TEC 25m", 360},
        {"Label3(1)", "feuille de stand TEC 50m", 720},
        {"Label1(2)", "feuille de stand TEC 300m", 1080},
    };
    for (const auto& [name, text, top] : labels) {
        auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromLatin1(text));
        // Compares the corner alone; the size of a row label is left open.
        EXPECT_EQ(label->geometry().topLeft(), px(150, top, 0, 0).topLeft()) << name;
    }
}

} // namespace

} // namespace printing
