/*
 * Drives the card print options dialog and the reader of one stored card row. The dialog shows
 * four rows of card type, printer and margin, filled from the settings when it is built and
 * written back when it closes, so a test puts its settings in place before the constructor and
 * reads them again after the close. Two tests leave that path: one feeds readCardSettings
 * directly, the other looks at the pixels of the picture.
 */
#include "platform/settings/Settings.h"
#include "platform/ui/Twips.h"
#include "printing/KartenSettings.h"
#include "printing/frmPrintKranz.h"
#include "support/PdfTools.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace printing {

namespace {

// The tests expect the base fixture to offer two printers, "Bureau" as the default and
// "Etiquettes".
class PrintKranz : public testenv::PrinterTest {};

} // namespace

TEST_F(PrintKranz, NothingStoredShowsTypeOneTheDefaultPrinterAndZeroAndApplyStoresAll)
{
    frmPrintKranz w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Option pression de carte"));
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(w.cboKartentyp[size_t(i)]->count(), 10);
        EXPECT_EQ(w.cboKartentyp[size_t(i)]->currentText(), QStringLiteral("Tir en campagne / obligatoire (2004)"));
        EXPECT_EQ(w.cboPrinter[size_t(i)]->count(), 2);
        EXPECT_EQ(w.cboPrinter[size_t(i)]->currentText(), QStringLiteral("Bureau"));
        EXPECT_EQ(w.txtRand[size_t(i)]->text(), QStringLiteral("0"));
    }
    EXPECT_EQ(w.cboKartentyp[0]->itemText(9), QStringLiteral("Carte de prime Romande"));
    EXPECT_EQ(w.cboKartentyp[0]->itemData(9).toInt(), 10);
    EXPECT_EQ(w.cmdExit->geometry(), ui::twipsToPixels(QRectF(4890, 3600, 1000, 375)));
    // Row 3 gets another type and row 1 another printer, so the loop below shows that each row
    // writes to its own key. The type is stored as the entry's number and not its index: index 2
    // gives "3", just as index 9 carries 10.
    w.cboKartentyp[3]->setCurrentIndex(2);
    w.cboPrinter[1]->setCurrentIndex(1);
    w.cmdExit->click();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(settings::get(key::Kartentyp[size_t(i)]), i == 3 ? QStringLiteral("3") : QStringLiteral("1"));
        EXPECT_EQ(settings::get(key::Kartendrucker[size_t(i)]), i == 1 ? QStringLiteral("Etiquettes") : QStringLiteral("Bureau"));
        EXPECT_EQ(settings::get(key::SeitenrandKarte[size_t(i)]), QStringLiteral("0"));
    }
}

TEST_F(PrintKranz, StoredValuesThatNoLongerFitLeaveTheirListsEmptyAndTheirSettingsUnchanged)
{
    // Not one of the two printers, so the list stays without a selection and the stored name
    // survives the close.
    settings::set(key::Kartendrucker[0], QStringLiteral("Ancienne"));
    settings::set(key::Kartendrucker[2], QStringLiteral("etiquettes")); // case counts
    settings::set(key::Kartendrucker[3], QStringLiteral("Etiquettes"));
    // "0" is a number without an entry and leaves the list unselected, while "x" below is no
    // number and falls back to the first entry, which the close then stores as "1".
    settings::set(key::Kartentyp[0], QStringLiteral("0"));
    settings::set(key::Kartentyp[1], QStringLiteral("7"));
    settings::set(key::Kartentyp[2], QStringLiteral("x"));
    settings::set(key::SeitenrandKarte[1], QStringLiteral("12"));
    settings::set(key::SeitenrandKarte[2], QStringLiteral("abc"));
    frmPrintKranz w;
    EXPECT_EQ(w.cboPrinter[0]->currentIndex(), -1);
    EXPECT_EQ(w.cboPrinter[2]->currentIndex(), -1);
    EXPECT_EQ(w.cboPrinter[3]->currentText(), QStringLiteral("Etiquettes"));
    EXPECT_EQ(w.cboKartentyp[0]->currentIndex(), -1);
    EXPECT_EQ(w.cboKartentyp[1]->currentData().toInt(), 7);
    EXPECT_EQ(w.cboKartentyp[2]->currentIndex(), 0) << "not a number: the first entry";
    EXPECT_EQ(w.txtRand[1]->text(), QStringLiteral("12"));
    EXPECT_EQ(w.txtRand[2]->text(), QStringLiteral("0"));
    // Row 3 had no margin stored and showed 0; once emptied, it must leave its key unwritten.
    w.txtRand[3]->clear();
    w.close(); // the close box stores as "&Appliquer" does
    EXPECT_EQ(settings::get(key::Kartendrucker[0]), QStringLiteral("Ancienne"));
    EXPECT_EQ(settings::get(key::Kartendrucker[2]), QStringLiteral("etiquettes"));
    EXPECT_EQ(settings::get(key::Kartentyp[0]), QStringLiteral("0"));
    EXPECT_EQ(settings::get(key::Kartentyp[2]), QStringLiteral("1"));
    EXPECT_EQ(settings::get(key::SeitenrandKarte[2]), QStringLiteral("0"));
    EXPECT_EQ(settings::get(key::SeitenrandKarte[3]), QString()) << "an empty box writes nothing";
}

TEST_F(PrintKranz, MarginBoxesTakeDigitsAndBackspaceOnly)
{
    frmPrintKranz w;
    QLineEdit* box = w.txtRand[2];
    // The box opens with "0". Selecting the text lets the first digit replace it; otherwise the
    // keys would give "012".
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1-,2a"));
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    box->setText(QStringLiteral("1,5")); // pasted: stored only when it reads as a number
    w.close();
    // setText goes past the key filter, so the check on closing is what keeps "1,5" out. The key
    // was unset before and stays so.
    EXPECT_EQ(settings::get(key::SeitenrandKarte[2]), QString());
}

TEST_F(PrintKranz, TheTripleOfACardKindIsCheckedInOnePlace)
{
    struct Case {
        const char* typ;
        const char* rand;
        bool usable;
        int kartenTyp, margin;
    } cases[] = {{"3", "12", true, 3, 12}, {"10", "0", true, 10, 0}, {"", "0", false, 0, 0}, {"1", "", false, 0, 0},
                 {"1", "x", false, 0, 0},  {"1", "40000", false, 0, 0}, {"2.5", "0", true, 2, 0},
                 // No layout of that number: such a card would print nothing.
                 {"0", "0", false, 0, 0},  {"11", "0", false, 0, 0}, {"-3", "0", false, 0, 0}};
    for (const Case& k : cases) {
        settings::set(key::Kartentyp[CardTriple], QString::fromLatin1(k.typ));
        settings::set(key::SeitenrandKarte[CardTriple], QString::fromLatin1(k.rand));
        settings::set(key::Kartendrucker[CardTriple], QStringLiteral("Etiquettes"));
        // Type and margin must both be readable and in range: "40000" is refused as a margin
        // though it is a number, and "2.5" is taken as type 2. The zeros in the refused cases are
        // not compared.
        const auto got = readCardSettings(CardTriple);
        ASSERT_EQ(got.has_value(), k.usable) << k.typ << " / " << k.rand;
        if (got) {
            EXPECT_EQ(got->kartenTyp, k.kartenTyp);
            EXPECT_EQ(got->rand, k.margin);
            EXPECT_EQ(got->drucker, QStringLiteral("Etiquettes"));
        }
    }
}

// Beside the margin boxes a picture shows what the margin measures: an arrow over the words
// "Seitenrand links" in blue, upright, and a grey rule at its right edge.
TEST_F(PrintKranz, ThePictureBesideTheMarginsIsDrawn)
{
    frmPrintKranz w;
    ASSERT_TRUE(w.Image1);
    EXPECT_EQ(w.Image1->geometry(), ui::twipsToPixels(QRectF(4980, 210, 375, 1395)));
    const QImage image = w.Image1->grab().toImage();
    // blueTop starts at the height and blueBottom at 0, so a picture without blue gives a negative
    // span and fails.
    int blue = 0, greyRule = 0, blueTop = image.height(), blueBottom = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100) {
                ++blue;
                blueTop = std::min(blueTop, y);
                blueBottom = std::max(blueBottom, y);
            }
            // Equal channels between 101 and 159 count as grey. Three columns are searched, but
            // the total need only reach one pixel for each row, so a rule one pixel wide is
            // enough.
            if (x >= image.width() - 3 && c.red() == c.green() && c.green() == c.blue() && c.red() > 100 && c.red() < 160)
                ++greyRule;
        }
    EXPECT_GT(blue, 30) << "the words are drawn in blue";
    EXPECT_GT(blueBottom - blueTop, image.height() / 2) << "written upwards along the picture";
    EXPECT_GE(greyRule, image.height()) << "a grey rule along the right edge";
}

} // namespace printing
