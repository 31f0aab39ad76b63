// A passage that counts only the best shots: the award check, the control list and the receipt at
// the range judge, print and pay the result as the ranking counts it, not the sum of every shot.
#include "PrintoutsFixture.h"

#include "entry/Auszahlung.h"
#include "entry/Auszeichnung.h"
#include "entry/Kontrollliste.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace entry {

namespace {

// Exercise 60 "Meilleurs 300 m" (programme 5), open to multiple entry: one passage 51 of ten shots
// whose best eight count; crown 75 and card 70 for Fass 90 (category 5) in age category 2; a prize
// table paying Fr. 10.00 from 75 to 100 points with Fass 90.
class BestOf : public PrintoutTest {
protected:
    void SetUp() override
    {
        PrintoutTest::SetUp();
        gConnection->executeScript(QStringLiteral(
            "INSERT INTO programme (progID, description, auszeich) VALUES (5, 'Meilleurs', 0);"
            "INSERT INTO subprogramme (subID, progID, description, schuesse, res, detail, wertungID, auswerten_alle,"
            " kriterum_Schuss) VALUES (51, 5, 'Passe', 10, 0, -1, 1, 0, 8);"
            "INSERT INTO uebungen (uebungID, progID, description, Datum, mfach, vTabelle) VALUES"
            " (60, 5, 'Meilleurs 300 m', '2024-05-06 00:00:00', -1, 1);"
            "INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES (5, 5, 2, 75, 70, 100);"
            "INSERT INTO bargaben (bargabenID, description, punktweise, akarte, katweise) VALUES (1, 'Arme', -1, 0, 0);"
            "INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis, mann, frau) VALUES"
            " (1, 75, 100, 6, 10, 0, 0);"));
    }
    // Ten shots of a shooter with the crown and the card wished.
    static void sheet(qint64 user, std::initializer_list<double> shots)
    {
        for (const double points : shots)
            gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz,"
                                                " karte) VALUES (?, 60, 51, 6, 1, ?, -1, -1)"),
                                 {user, points});
    }
    static QString listed()
    {
        QStringList out;
        for (const db::Row& r : readControlList(*gConnection).rows)
            out << r.value(u"namen").toString() + u':' + numberText(r.value(u"Summe von punkte"))
                       + (r.value(u"gewehr.description").isNull() ? QString() : u'/' + r.value(u"gewehr.description").toString());
        return out.join(u' ');
    }
};

} // namespace

TEST_F(BestOf, TheCountedShotsAreJudgedPrintedAndPaid)
{
    sheet(1, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});  // 90 in all, 72 counted
    sheet(2, {9, 9, 9, 9, 8, 8, 8, 8, 5, 5});  // 78 in all, 68 counted
    sheet(3, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}); // no age category: 80 counted

    const AwardCheck a = CheckAuszeichnung(*gConnection, 60, 1, true);
    ASSERT_EQ(a.results.size(), 1u);
    EXPECT_EQ(a.results[0].resultat, 72);
    EXPECT_EQ(a.results[0].awards, (evaluation::AwardFlags{false, true, false})) << "the card, not the crown";
    const AwardCheck b = CheckAuszeichnung(*gConnection, 60, 2, true);
    ASSERT_EQ(b.results.size(), 1u);
    EXPECT_EQ(b.results[0].resultat, 68);
    EXPECT_EQ(b.results[0].awards, (evaluation::AwardFlags{false, false, false}));
    EXPECT_EQ(gAuszeichnungResultat, QStringLiteral("72  68  "));
    EXPECT_EQ(gAnzKranz, 0);
    EXPECT_EQ(gAnzKarte, 1);

    EXPECT_EQ(listed(), QStringLiteral("Beispiel:68 Muster:72"));
    const ControlList list = readControlList(*gConnection);
    KranzKarteCheck withList(*gConnection, list);
    KranzKarteCheck alone(*gConnection);
    for (KranzKarteCheck* check : {&withList, &alone}) {
        EXPECT_FALSE(check->check(60, 1, 6).kranz);
        EXPECT_TRUE(check->check(60, 1, 6).karte);
        EXPECT_FALSE(check->check(60, 2, 6).karte);
    }
    // Once printed, a pair is judged on its own read, alike.
    gConnection->execute(QStringLiteral("UPDATE punkte SET printabloesung = -1"));
    KranzKarteCheck printed(*gConnection);
    EXPECT_FALSE(printed.check(60, 1, 6).kranz);
    EXPECT_TRUE(printed.check(60, 1, 6).karte);

    EXPECT_TRUE(shooterPayouts(*gConnection, 1).empty()) << "72 counted is below the table's 75";
    EXPECT_TRUE(shooterPayouts(*gConnection, 2).empty());
    const std::vector<Payout> paid = shooterPayouts(*gConnection, 3);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].punkte, 80);
    EXPECT_EQ(paid[0].cents, 1000);
}

// The list column counts the unprinted rows; a shooter's second weapon is a result of its own, on
// the list and in the award check alike, and in a programme that awards by course type the limits
// are those of the category named as his type.
TEST_F(BestOf, UnprintedRowsWeaponsAndCourseTypes)
{
    sheet(1, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    gConnection->execute(QStringLiteral("UPDATE punkte SET printabloesung = -1 WHERE pos = 1 AND punktID <= "
                                        "(SELECT Min(punktID) + 4 FROM punkte)"));
    EXPECT_EQ(listed(), QStringLiteral("Muster:45")) << "five unprinted shots, all counted";

    // Shooter 2 shoots eight 9s with Fass 90, then two 10s with Fusil standard (category 1): of the
    // best eight, two 10s count under Fusil standard and six 9s under Fass 90.
    sheet(2, {9, 9, 9, 9, 9, 9, 9, 9});
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte)"
                                        " VALUES (2, 60, 51, 1, 1, 10, -1, -1), (2, 60, 51, 1, 1, 10, -1, -1)"));
    const AwardCheck two = CheckAuszeichnung(*gConnection, 60, 2, true);
    ASSERT_EQ(two.results.size(), 2u);
    EXPECT_EQ(two.results[0].resultat, 54) << "in the order he shot them";
    EXPECT_EQ(two.results[1].resultat, 20);
    EXPECT_EQ(listed(), QStringLiteral("Beispiel:54/Fass 90 Beispiel:20/Fusil standard Muster:45"))
        << "the list: a row for each weapon, named";
    KranzKarteCheck check(*gConnection);
    EXPECT_FALSE(check.check(60, 2, 6).karte) << "54 with Fass 90 is below its card limit";
    EXPECT_FALSE(check.check(60, 2, 1).karte) << "Fusil standard's 20, without limits";

    // Shooter 1 is of course type "Cours 2" (category 9): crown 70 there.
    gConnection->execute(QStringLiteral("UPDATE programme SET auszeich = -1 WHERE progID = 5"));
    gConnection->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte)"
                                        " VALUES (5, 9, 2, 70, 60, 100)"));
    EXPECT_EQ(CheckAuszeichnung(*gConnection, 60, 1, true).results.at(0).awards,
              (evaluation::AwardFlags{true, true, false}));
    KranzKarteCheck byType(*gConnection);
    EXPECT_TRUE(byType.check(60, 1, 6).kranz);
    EXPECT_TRUE(byType.check(60, 1, 6).karte);
}

// The window's buttons judge and pay the same result: "&Distinction" shows the 72 counted with the
// card only, "&Paiement direct" pays nothing on it; once the passage counts every shot, the 90 of all
// ten earns the crown, the card and the prize, as before.
TEST_F(BestOf, TheWindowsButtonsJudgeAndPayTheCountedResult)
{
    sheet(1, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    auto w = openWindow();
    ASSERT_TRUE(w->cmdKarte->isEnabled() && w->cmdSofort->isEnabled());
    struct Shown {
        QString results, crown, card;
    };
    auto distinction = [&] {
        Shown shown;
        ui.onModal([&](QDialog& d) {
            shown.results = d.findChild<QLineEdit*>(QStringLiteral("txtResultat"))->text();
            for (auto* box : d.findChildren<QCheckBox*>())
                if (box->isChecked())
                    (box->objectName().startsWith(QStringLiteral("chkKranz")) ? shown.crown : shown.card) += box->text();
            return int(QDialog::Rejected);
        });
        w->cmdKarte->click();
        return shown;
    };
    const Shown counted = distinction();
    EXPECT_EQ(counted.results, QStringLiteral("72  "));
    EXPECT_EQ(counted.crown, QString());
    EXPECT_EQ(counted.card, QStringLiteral("Carte simple (1)"));
    ui.answer(ui::Answer::OK);
    w->cmdSofort->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Pas de paiement atteint!"});
    EXPECT_TRUE(printers->jobs().empty());

    ui.clear();
    gConnection->execute(QStringLiteral("UPDATE subprogramme SET kriterum_Schuss = NULL WHERE subID = 51"));
    const Shown all = distinction();
    EXPECT_EQ(all.results, QStringLiteral("90  *"));
    EXPECT_EQ(all.crown, QStringLiteral("Couronne simple (1)"));
    EXPECT_EQ(all.card, QStringLiteral("Carte simple (1)"));
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    ui.answer(ui::Answer::OK);
    w->cmdSofort->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Ce sont Fr. 10.00 payé!"});
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_TRUE(testenv::pdfPageText(testenv::pdfWords(printers->jobs()[0].pdfPath), 1)
                    .contains(QStringLiteral("Points obtenus: 90")));
}

} // namespace entry
