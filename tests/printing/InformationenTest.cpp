/*
 * Exercises the printout of a list of text lines from the call down to the finished PDF, whose
 * words and positions are read back. Each case first sets the reply to the dialog or message it
 * expects, because that comes up inside the print call, and then compares the recorded jobs,
 * messages or page text. All but the last call printInformationen directly; the last gets there
 * through a column click in the main window.
 */
#include "CommandWiring.h"
#include "mainwindow/ListHandling.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "printing/rptInformationen.h"
#include "support/PdfTools.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

class Informationen : public testenv::PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        // A fixed clock makes the printed date predictable; the one-digit day, month and minute
        // also show the zero padding, as in 05.03.2012 14:07:09.
        ui.setNow(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
    }
    // Builds n numbered lines, counted from 1: stem "Avant" gives "Avant 1 Tireur ...". The stem
    // is filled in before the number, so it must hold no % placeholder of its own.
    static QStringList lines(int n, const QString& stem)
    {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << QStringLiteral("%1 %2 Tireur Muster Hans, ne peut être attribué").arg(stem).arg(i);
        return out;
    }
};

TEST_F(Informationen, LongListPrintsOnPagesWithHeaderDateAndPageNumber)
{
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    printing::printInformationen(lines(100, QStringLiteral("Ligne")));
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(printers->jobs()[0].title, QStringLiteral("Vantrel Liste d'information"));
    const QString pdf = testenv::keepPreview(lastPdf(), QStringLiteral("rptInformationen"));
    const auto words = testenv::pdfWords(pdf);
    // Stops the test on a wrong page count, as the loop below expects both pages to exist.
    ASSERT_EQ(testenv::pdfPageCount(words), 2);
    for (int page = 1; page <= 2; ++page) {
        const QString text = testenv::pdfPageText(words, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Liste d'information"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Protocole"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Date de pression: 05.03.2012 14:07:09"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << page;
        // The page number in the footer: 700 + 360 above the paper's bottom edge.
        const testenv::PdfWord* label = testenv::findWord(words, QStringLiteral("Page"), page);
        ASSERT_NE(label, nullptr);
        // Positions count down from the top of the sheet, 16838 twips high for A4, so the label is
        // expected at 15913, give or take 20.
        EXPECT_NEAR(label->top, 16838 - 700 - 360 + 135, 20);
        EXPECT_EQ((label + 1)->text, QString::number(page));
        // The date line ends at the right edge of the report: 1000 + 10125.
        const testenv::PdfWord* time = testenv::findWord(words, QStringLiteral("14:07:09"), page);
        ASSERT_NE(time, nullptr);
        EXPECT_NEAR(time->right, 11125, 20);
    }
    // Every line once, in order, page after page.
    int expected = 1;
    // Since expected grows with each hit, a lost, repeated or swapped line breaks the comparison;
    // after 100 lines it must stand at 101.
    for (const testenv::PdfWord& w : words)
        if (w.text == QLatin1String("Ligne")) {
            // The loop variable has to stay a reference: the number is the neighbouring element in
            // the vector, reached from this one's address.
            const testenv::PdfWord& number = *(&w + 1);
            EXPECT_EQ(number.text, QString::number(expected)) << expected;
            ++expected;
        }
    EXPECT_EQ(expected, 101);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Informationen, SecondPrintHoldsTheCurrentLinesOnly)
{
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    printing::printInformationen(lines(3, QStringLiteral("Avant")));
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    // A shorter list with another stem, so any line left over from the first print would show up
    // as "Avant".
    printing::printInformationen(lines(1, QStringLiteral("Apres")));
    ASSERT_EQ(printers->jobs().size(), 2u);
    const auto words = testenv::pdfWords(printers->jobs()[1].pdfPath);
    EXPECT_EQ(testenv::pdfPageCount(words), 1);
    const QString text = testenv::pdfPageText(words, 1);
    EXPECT_FALSE(text.contains(QStringLiteral("Avant")));
    EXPECT_TRUE(text.contains(QStringLiteral("Apres 1 Tireur")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1")));
}

TEST_F(Informationen, CancelPrintsNothingAndSaysNothing)
{
    ui.cancelPrintDialog();
    printing::printInformationen(lines(2, QStringLiteral("Ligne")));
    EXPECT_TRUE(printers->jobs().empty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Informationen, PrinterFailureIsToldAndTheHourglassGoes)
{
    // This name is not among the installed printers, so the print fails after the dialog was
    // accepted.
    ui.answerPrintDialog(QStringLiteral("Ailleurs"));
    ui.answer(ui::Answer::OK);
    printing::printInformationen(lines(2, QStringLiteral("Ligne")));
    EXPECT_TRUE(printers->jobs().empty());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("La liste d'information n'a pas pu être imprimée.\n"
                                                     "L'imprimante \"Ailleurs\" n'est pas installée."));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Informationen, EmptyListSaysSo)
{
    ui.answer(ui::Answer::OK);
    // Only a message reply is prepared, no printer choice: an empty list must end before any job.
    printing::printInformationen({});
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas d'entrées existant!")});
    EXPECT_TRUE(printers->jobs().empty());
}

// The protocol list's column header prints its lines through the registered printout.
TEST_F(Informationen, ColumnClickOfTheProtocolListPrintsIt)
{
    resetMainState();
    {
        // The inner block destroys the window before the main state is reset again.
        frmmirel w;
        registerAllCommands(w);
        // The tree widget given as parent owns the new items and shows them in the order they are
        // created.
        for (const char* line : {"Erste Zeile", "Zweite Zeile"})
            new QTreeWidgetItem(w.lstProtokoll, {QString::fromLatin1(line)});
        ui.answerPrintDialog(QString());
        ListColumnClick(w, QStringLiteral("lstProtokoll"), 1);
    }
    resetMainState();
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(printers->jobs()[0].printerName, QStringLiteral("Bureau"));
    const QString text = testenv::pdfPageText(testenv::pdfWords(lastPdf()), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Erste Zeile Zweite Zeile"))) << text.toStdString();
}

} // namespace
