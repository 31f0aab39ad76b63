// The immediate payment: what the point-wise prize tables pay and the receipts.
#include "PrintoutsFixture.h"

#include "entry/Auszahlung.h"

#include <QPushButton>

namespace entry {

namespace {

// Prize tables: 1 points per weapon, 2 without special-card wish, 3 points per age category,
// 4 by rank (no point rows). Exercise 10 is of programme 1, whose special-card limit for Fass 90
// in age category 2 is 95.
class Auszahlung : public PrintoutTest {
protected:
    void SetUp() override
    {
        PrintoutTest::SetUp();
        gConnection->executeScript(QStringLiteral(
            "INSERT INTO bargaben (bargabenID, description, punktweise, akarte, katweise) VALUES"
            " (1, 'Arme', -1, 0, 0), (2, 'Sans carte', 0, -1, 0), (3, 'Age', 0, 0, 0), (4, 'Rang', 0, 0, -1);"
            "INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis, mann, frau) VALUES"
            " (1, 80, 89, 6, 10.5, 0, 0), (1, 90, 100, 6, 20, 0, 0), (1, 80, 100, 1, 99, 0, 0),"
            " (2, 0, 0, 0, 25, 0, 0),"
            " (3, 80, 89, 2, 5, -1, 0), (3, 80, 89, 2, 7, 0, -1), (3, 80, 89, 3, 99, -1, -1);"
            "INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES (1, 5, 2, 85, 80, 95),"
            " (3, 5, 2, 85, 80, 95);"
            "UPDATE schuetzen SET mann = -1, adresse = 'Rue 1', Ort = 'Sion', lizenzNo = '4711' WHERE UserID = 1;"));
    }
    static void table(qint64 exercise, qint64 bargaben)
    {
        gConnection->execute(QStringLiteral("UPDATE uebungen SET vTabelle = ? WHERE uebungID = ?"), {bargaben, exercise});
    }
    static QString paid(qint64 user)
    {
        QStringList out;
        for (const Payout& p : shooterPayouts(*gConnection, user))
            out << QStringLiteral("%1:%2:%3").arg(p.uebungID).arg(p.punkte).arg(centsText(p.cents));
        return out.join(u' ');
    }
};

} // namespace

TEST_F(Auszahlung, EachTableModePaysByItsRule)
{
    struct Case {
        qint64 table;
        double points;
        bool beide;
        bool mann;
        const char* paid;
    } cases[] = {
        {1, 80, false, true, "10:80:10.50"},  // lower end of the range
        {1, 89, false, true, "10:89:10.50"},  // upper end
        // Looked up unrounded, as the competition pays: 89.5, between the two ranges, is paid from
        // the lower one, and the receipt prints the result it is paid by, unrounded.
        {1, 89.5, false, true, "10:89.5:10.50"},
        {1, 89.95, false, true, "10:89.95:10.50"},
        {1, 88.5, false, true, "10:88.5:10.50"},
        {3, 89.5, false, true, "10:89.5:5.00"}, // the last range's last whole point: paid from it
        {1, 79, false, true, ""},
        {2, 95, false, true, "10:95:25.00"},  // the special-card limit reached
        {2, 94, false, true, ""},
        {2, 99, true, true, ""},              // the special card wished: not paid
        {3, 85, false, true, "10:85:5.00"},   // men's row
        {3, 85, false, false, "10:85:7.00"},  // women's row
        {4, 99, false, true, ""},             // by rank: nothing here
    };
    for (const Case& c : cases) {
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET mann = ? WHERE UserID = 1"), {c.mann ? -1 : 0});
        table(10, c.table);
        result(1, 10, c.points, false, false, c.beide);
        EXPECT_EQ(paid(1), QString::fromLatin1(c.paid)) << "table " << c.table << " points " << c.points;
    }
}

// The special-card cash goes by the wishes the ranking judges his result with, as the competition
// pays it: a special card wished on one of his rows is his wish, whichever row comes first.
TEST_F(Auszahlung, TheSpecialCardCashTakesTheWishesTheRankingJudgesWith)
{
    table(10, 2);
    result(1, 10, 50, true, false, false);
    result(1, 10, 49, false, false, true);
    EXPECT_EQ(paid(1), QString()) << "99 reaches the special card he wished: no cash instead";
}

TEST_F(Auszahlung, OnlyMultipleEntryExercisesWithATablePayAndEachWeaponsResultIsPaid)
{
    table(10, 1);
    table(40, 1); // not open to multiple entry
    result(1, 10, 85, false, false, false, false, 6);
    result(1, 10, 95, false, false, false, false, 1); // a second weapon in the same exercise
    result(1, 40, 85);
    EXPECT_EQ(paid(1), QStringLiteral("10:85:10.50 10:95:99.00")) << "each result by its weapon's row, as shot";
    table(10, 0);
    EXPECT_EQ(paid(1), QString());
}

// Two exercises pay: two receipts after two printer dialogs, then the total.
TEST_F(Auszahlung, TwoPrizesTwoReceiptsAndTheTotal)
{
    table(10, 1);
    table(30, 2);
    result(1, 10, 89.5);
    result(1, 30, 96);
    auto w = openWindow();
    ASSERT_TRUE(w->cmdSofort->isEnabled());
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    ui.answer(ui::Answer::OK);
    w->cmdSofort->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Ce sont Fr. 35.50 payé!"});
    ASSERT_EQ(printers->jobs().size(), 2u);
    EXPECT_EQ(printers->jobs()[0].title, QStringLiteral("Vantrel Paiement direct"));
    const QString pdf = testenv::keepPreview(printers->jobs()[0].pdfPath, QStringLiteral("rptAuszahlung"));
    const auto words = testenv::pdfWords(pdf);
    const QString text = testenv::pdfPageText(words, 1);
    for (const char* part : {"Paiement Libre de 03.05.2024", "Muster Hans", "Rue 1", "Sion", "Section: Aarau",
                             "License: 4711", "Points obtenus: 96", "Arme: Fass 90", "Fr. 25.00",
                             "Montant reçu le 01. mai 2024", "Signature du tireur:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    const testenv::PdfWord* amount = testenv::findWord(words, QStringLiteral("25.00"));
    const testenv::PdfWord* shooter = testenv::findWord(words, QStringLiteral("Muster"));
    ASSERT_TRUE(amount && shooter);
    EXPECT_GT(amount->left, shooter->left + 4000) << "the amount in the right column";
    EXPECT_GT(amount->bottom - amount->top, 350) << "in 28 points";
    // The result printed as it is paid by, beside its prize of 80 to 89 points.
    const QString second = testenv::pdfPageText(testenv::pdfWords(printers->jobs()[1].pdfPath), 1);
    EXPECT_TRUE(second.contains(QStringLiteral("Fr. 10.50")) && second.contains(QStringLiteral("Points obtenus: 89.5")))
        << second.toStdString();

    // Both dialogs cancelled: no receipt and no message; one printed: the total of both.
    ui.clear();
    ui.cancelPrintDialog();
    ui.cancelPrintDialog();
    w->cmdSofort->click();
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    ui.cancelPrintDialog();
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    ui.answer(ui::Answer::OK);
    w->cmdSofort->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Ce sont Fr. 35.50 payé!"});
    EXPECT_EQ(printers->jobs().size(), 3u);
}

TEST_F(Auszahlung, NothingToPayIsSaid)
{
    table(10, 4);
    result(1, 10, 99);
    auto w = openWindow();
    ui.answer(ui::Answer::OK);
    w->cmdSofort->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Pas de paiement atteint!"});
    EXPECT_TRUE(printers->jobs().empty());
}

} // namespace entry
