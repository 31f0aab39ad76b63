// A shooter with results under two weapons in one exercise: the distinction window, the control list
// and the receipt at the range judge, print and pay each weapon's result as the ranking does, with
// the limits row of its weapon's category, and name each result's weapon.
#include "PrintoutsFixture.h"

#include "entry/Auszahlung.h"
#include "entry/Kontrollliste.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace entry {

namespace {

// Shooter 1 (age category 2) shoots "Tir 300 m" (exercise 10, open to multiple entry, prize table
// 1 by weapon) twice 45: the six shots of passage 11 with one weapon, the total of passage 12 with
// another, every row with the crown and the card wished. One of the two weapons' categories has
// crown 45 and card 40 and its prize row pays Fr. 10.00 from 40 points; the other's asks for 50 and
// 48 and pays from 50.
struct Scenario {
    const char* name;
    qint64 first, second; // the weapons in the order shot
    qint64 earning;       // the weapon whose limits 45 reaches
    const char* results;  // as the distinction window and the card show them
};

const Scenario kScenarios[] = {
    // The example: Fass 57/03 (3) first, then Fusil standard (1), which earns.
    {"example", 3, 1, 1, "45 (Fass 57/03)  45 (Fusil standard)  *"},
    // Its mirror: Fusil standard first, Fass 57/03 second and earning.
    {"mirror", 1, 3, 3, "45 (Fusil standard)  45 (Fass 57/03)  *"},
};

class TwoWeapons : public PrintoutTest {
protected:
    void SetUp() override
    {
        PrintoutTest::SetUp();
        gConnection->executeScript(QStringLiteral(
            "INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (10, 3);"
            "INSERT INTO bargaben (bargabenID, description, punktweise, akarte, katweise) VALUES (1, 'Arme', -1, 0, 0);"
            "UPDATE uebungen SET vTabelle = 1 WHERE uebungID = 10;"));
    }
    // The rows, limits and prize rows of a scenario.
    static void shoot(const Scenario& s)
    {
        const qint64 other = s.earning == 1 ? 3 : 1;
        const qint64 category[] = {0, 1, 0, 4}; // Fusil standard 1, Fass 57/03 4
        gConnection->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte)"
                                            " VALUES (1, ?, 2, 45, 40, 100), (1, ?, 2, 50, 48, 100)"),
                             {category[s.earning], category[other]});
        gConnection->execute(QStringLiteral("INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis, mann, frau)"
                                            " VALUES (1, 40, 100, ?, 10, 0, 0), (1, 50, 100, ?, 20, 0, 0)"),
                             {s.earning, other});
        auto row = [](qint64 sub, qint64 weapon, double points) {
            gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz,"
                                                " karte) VALUES (1, 10, ?, ?, 1, ?, -1, -1)"),
                                 {sub, weapon, points});
        };
        for (const double shot : {10, 10, 10, 5, 5, 5})
            row(11, s.first, shot);
        row(12, s.second, 45);
    }
    static QString yesNo(bool b) { return b ? QStringLiteral(" Oui") : QStringLiteral(" Non"); }
    static QString weaponName(qint64 id)
    {
        return gConnection->scalar(QStringLiteral("SELECT description FROM gewehr WHERE gewehrID = ?"), {id}).toString();
    }
};

} // namespace

TEST_F(TwoWeapons, EachWeaponsResultIsJudgedPrintedAndPaidAsTheRankingJudgesIt)
{
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        gConnection->executeScript(QStringLiteral("DELETE FROM punkte; DELETE FROM kranz; DELETE FROM subpunktweise;"));
        shoot(s);
        const qint64 other = s.earning == 1 ? 3 : 1;

        // "&Distinction": one crown and one card, both results shown with their weapons.
        auto w = openWindow();
        QString results, ticked;
        ui.onModal([&](QDialog& d) {
            results = d.findChild<QLineEdit*>(QStringLiteral("txtResultat"))->text();
            for (auto* box : d.findChildren<QCheckBox*>())
                if (box->isChecked())
                    ticked += box->text() + u';';
            return int(QDialog::Rejected);
        });
        w->cmdKarte->click();
        EXPECT_EQ(results, QString::fromUtf8(s.results));
        EXPECT_EQ(ticked, QStringLiteral("Couronne simple (1);Carte simple (1);"));

        // The control list: a row for each weapon, named, with crown and card of its own.
        const ControlList list = readControlList(*gConnection);
        KranzKarteCheck check(*gConnection, list);
        QStringList rows;
        for (const db::Row& r : list.rows) {
            const KranzKarteCheck::Result awards = check.check(r.value(u"uebungID").toInt(), r.value(u"userID").toInt(),
                                                                r.value(u"gewehrID").toInt());
            rows << r.value(u"uebungen.description").toString() + u' ' + numberText(r.value(u"Summe von punkte")) + u' '
                        + r.value(u"gewehr.description").toString() + yesNo(awards.kranz) + yesNo(awards.karte);
        }
        const QString earned = QStringLiteral("Tir 300 m 45 ") + weaponName(s.earning) + QStringLiteral(" Oui Oui");
        const QString refused = QStringLiteral("Tir 300 m 45 ") + weaponName(other) + QStringLiteral(" Non Non");
        EXPECT_EQ(rows, s.first == s.earning ? QStringList({earned, refused}) : QStringList({refused, earned}));

        // The receipt: the earning result by its weapon's prize row; the other reaches none.
        const std::vector<Payout> paid = shooterPayouts(*gConnection, 1);
        ASSERT_EQ(paid.size(), 1u);
        EXPECT_EQ(paid[0].waffe, weaponName(s.earning));
        EXPECT_EQ(paid[0].punkte, 45);
        EXPECT_EQ(paid[0].cents, 1000);
    }
}

// The printed list shows the weapon under the exercise of each of the two rows.
TEST_F(TwoWeapons, ThePrintedListNamesEachRowsWeapon)
{
    shoot(kScenarios[0]);
    auto w = openWindow();
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    ui.answer(ui::Answer::No);
    w->cmdKontrolle->click();
    ASSERT_EQ(printers->jobs().size(), 1u);
    const auto words = testenv::pdfWords(printers->jobs()[0].pdfPath);
    const QString text = testenv::pdfPageText(words, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Tir 300 m Fass 57/03 45 Non Non"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Tir 300 m Fusil standard 45 Oui Oui"))) << text.toStdString();
    const testenv::PdfWord* exercise = testenv::findWord(words, QStringLiteral("Tir"), 1);
    const testenv::PdfWord* weapon = testenv::findWord(words, QStringLiteral("57/03"), 1);
    ASSERT_TRUE(exercise && weapon);
    EXPECT_GT(weapon->top, exercise->top + 150) << "under the exercise";
    EXPECT_LT(weapon->top, exercise->top + 500) << "within its row";
}

} // namespace entry
