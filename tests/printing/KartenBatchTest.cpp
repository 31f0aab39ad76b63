// The batch of award cards: its dialog, its run over the shooters and its joint printout.
#include "CommandWiring.h"
#include "app/AppState.h"
#include "entry/EntryState.h"
#include "evaluation/competition/AwardThreshold.h"
#include "mainwindow/FlexGrid.h"
#include "mainwindow/MainState.h"
#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "platform/settings/Settings.h"
#include "printing/KartenBatch.h"
#include "printing/frmPrintKartenBatch.h"
#include "support/PdfTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace printing {

namespace {

// Three multiple-entry exercises of one programme of one total passage (crown 85, card 80, special card 95 for Fass 90
// in age category 2) and one ordinary exercise. Sections: 1 Aarau, 2 Brugg.
// Shooters: 1 Muster Hans (Aarau), 2 Beispiel Anna (Brugg), 3 Ohne Kat (Aarau, no age category),
// 4 Zaugg Urs (Brugg, no results), 5 Dupont Marc (Brugg).
const char* const kFixture = R"(
INSERT INTO programme (progID, description, auszeich) VALUES (1, 'Feld', 0);
INSERT INTO subprogramme (subID, progID, description, res, detail, total) VALUES (1, 1, 'Total', -1, 0, 100);
INSERT INTO uebungen (uebungID, progID, description, Datum, mfach) VALUES
    (10, 1, 'Tir 300 m', '2024-05-01 00:00:00', -1), (20, 1, 'Tir 50 m', '2024-05-02 00:00:00', -1),
    (30, 1, 'Tir 25 m', '2024-05-03 00:00:00', -1), (40, 1, 'Ordinaire', '2024-05-04 00:00:00', 0);
INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES (1, 5, 2, 85, 80, 95);
INSERT INTO sektion (sektionID, description) VALUES (1, 'Aarau'), (2, 'Brugg');
INSERT INTO schuetzen (UserID, namen, vorname, geb, gewehrID, alterskatid, sektionID) VALUES
    (1, 'Muster', 'Hans', '1975-03-12 00:00:00', 6, 2, 1), (2, 'Beispiel', 'Anna', '1980-01-02 00:00:00', 6, 2, 2),
    (3, 'Ohne', 'Kat', '1990-07-08 00:00:00', 6, 0, 1), (4, 'Zaugg', 'Urs', NULL, 6, 2, 2),
    (5, 'Dupont', 'Marc', '1966-11-30 00:00:00', 6, 2, 2);
)";

// A protocol list and evaluation page of their own, for runs without the main window.
class TestHost : public evaluation::RunHost {
public:
    void clearProtocol() override { lines.clear(); }
    void addProtocolLine(const QString& line) override { lines << line; }
    void showEvaluationPage() override { ++evaluationShown; }
    int profileNodeCount() const override { return 0; }
    void setHourglass() override {}
    QStringList lines;
    int evaluationShown = 0;
};

class KartenBatch : public testenv::PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        ui.setNow(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
        gDBPath = testenv::emptyDatabase();
        gConnection = db::Connection::open(gDBPath);
        gConnection->executeScript(QString::fromUtf8(kFixture));
        for (int kind = 0; kind < 4; ++kind)
            settings(CardKind(kind), "1", "Bureau", "0");
    }
    void TearDown() override
    {
        gConnection.reset();
        PrinterTest::TearDown();
    }
    static void settings(CardKind kind, const char* typ, const char* drucker, const char* rand)
    {
        settings::set(key::Kartentyp[size_t(kind)], QString::fromUtf8(typ));
        settings::set(key::Kartendrucker[size_t(kind)], QString::fromUtf8(drucker));
        settings::set(key::SeitenrandKarte[size_t(kind)], QString::fromUtf8(rand));
    }
    // One result row with the sheet's wishes (crown, card, special card) on Fass 90.
    static void result(qint64 user, qint64 exercise, double points, bool kranz, bool karte, bool beide = false)
    {
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz,"
                                            " karte, beide, aFigur) VALUES (?, ?, 1, 6, 1, ?, ?, ?, ?, 0)"),
                             {user, exercise, points, kranz, karte, beide});
    }
    QString column(const char* sql) const
    {
        return testenv::queryRows(gDBPath, QString::fromUtf8(sql)).join(u'/');
    }
    BatchOutcome run(const BatchChoice& choice, TestHost& host, std::vector<BatchShooterShown>* shown = nullptr)
    {
        BatchTexts texts{QStringLiteral("Centre"), QStringLiteral("300 m")};
        return runKartenBatch(*gConnection, choice, texts, host, [shown](const BatchShooterShown& s) {
            if (shown)
                shown->push_back(s);
        });
    }
    QStringList jobPrinters() const
    {
        QStringList out;
        for (const auto& j : printers->jobs())
            out << j.printerName;
        return out;
    }
};

} // namespace

TEST(DistinctionBoxes, CountsAgainstTheThreshold)
{
    const struct {
        qint32 kranz, karte, akarte, threshold;
        DistinctionBoxes boxes;
    } cases[] = {
        {1, 2, 0, 3, {true, false, true, false, false, false}},
        {3, 4, 2, 3, {false, true, false, true, true, false}},
        {0, 0, 5, 3, {false, false, false, false, false, true}},
        {1, 1, 1, 1, {false, true, false, true, false, true}},
        {0, 1, 0, 0, {false, false, false, true, false, false}}, // a count of 0 ticks nothing
        {2, 0, 0, -1, {false, true, false, false, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(distinctionBoxes(c.kranz, c.karte, c.akarte, c.threshold), c.boxes)
            << c.kranz << c.karte << c.akarte << " threshold " << c.threshold;
    EXPECT_EQ(cardResultText(QStringLiteral("85  92  "), 1, 1), QStringLiteral("85  92  *"));
    EXPECT_EQ(cardResultText(QStringLiteral("85  "), 1, 0), QStringLiteral("85  "));
    EXPECT_EQ(cardResultText(QStringLiteral("85  "), 0, 2), QStringLiteral("85  "));
}

// The cards (no competition) take the first competition's threshold; a competition's report takes
// its own, and the first one's where its own is missing.
TEST_F(KartenBatch, TheThresholdIsTheReportedCompetitionsElseTheFirstOnesElseThree)
{
    using evaluation::competition::multipleAwardThreshold;
    EXPECT_EQ(multipleAwardThreshold(*gConnection), 3) << "no competition";
    EXPECT_EQ(multipleAwardThreshold(*gConnection, 7), 3) << "no competition";
    gConnection->execute(QStringLiteral("INSERT INTO wettkampf (wettkampfID, description, AuszeichnungMehrfach)"
                                        " VALUES (7, 'Second', 5), (2, 'First', NULL), (9, 'Third', NULL)"));
    EXPECT_EQ(multipleAwardThreshold(*gConnection), 3) << "the first one's value is missing";
    EXPECT_EQ(multipleAwardThreshold(*gConnection, 7), 5);
    gConnection->execute(QStringLiteral("UPDATE wettkampf SET AuszeichnungMehrfach = 2 WHERE wettkampfID = 2"));
    const struct {
        std::optional<qint64> competition;
        qint32 threshold;
    } cases[] = {{std::nullopt, 2}, {2, 2}, {7, 5}, {9, 2}, {42, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(multipleAwardThreshold(*gConnection, c.competition), c.threshold)
            << (c.competition ? *c.competition : -1);
}

// A reaches a simple card, B later only a crown: one card; B's boxes show his crown alone.
TEST_F(KartenBatch, OnlyShootersWithTheChosenCardGetOne)
{
    result(1, 10, 82, false, true);
    result(2, 10, 86, true, false);
    result(5, 40, 99, true, true); // an ordinary exercise is not judged
    TestHost host;
    std::vector<BatchShooterShown> shown;
    const BatchOutcome o = run({CardSimple, 0, true}, host, &shown);
    EXPECT_EQ(o.cards, 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].schuetze, QStringLiteral("Muster Hans"));
    EXPECT_EQ(shown[0].jahrgang, QStringLiteral("1975"));
    EXPECT_EQ(shown[0].resultat, QStringLiteral("82  "));
    EXPECT_EQ(shown[1].boxes, (DistinctionBoxes{true, false, false, false, false, false}));
    EXPECT_EQ(jobPrinters(), QStringList{QStringLiteral("Bureau")});
    const auto words = testenv::pdfWords(lastPdf());
    EXPECT_TRUE(testenv::findWord(words, QStringLiteral("Muster")));
    EXPECT_TRUE(testenv::findWord(words, QStringLiteral("300m"))) << "the exercise gives the distance";
    EXPECT_EQ(column("SELECT UserID, printkarte, geschossen FROM schuetzen ORDER BY UserID"),
              QStringLiteral("1|-1|-1/2|0|-1/3|0|0/4|0|0/5|0|-1"));
    EXPECT_EQ(gUserID, 5) << "left at the last shooter handled (Dupont has results, none judged)";
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// A shooter with 45 under each of two weapons in one exercise, Fass 57/03 (category 4) first, then
// Fusil standard (category 1), and its mirror: the card goes with the result whose weapon's limits
// (crown 45, card 40) 45 reaches, whichever was shot first, and shows both results with their weapons.
TEST_F(KartenBatch, EachWeaponsResultIsJudgedByItsOwnLimits)
{
    const struct {
        qint64 first, second, earning;
        const char* resultat;
    } cases[] = {{3, 1, 1, "45 (Fass 57/03)  45 (Fusil standard)  *"},
                 {1, 3, 3, "45 (Fusil standard)  45 (Fass 57/03)  *"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        gConnection->executeScript(QStringLiteral("DELETE FROM punkte; DELETE FROM kranz; UPDATE schuetzen SET printkarte = 0;"));
        const qint64 category[] = {0, 1, 0, 4};
        gConnection->execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte)"
                                            " VALUES (1, ?, 2, 45, 40, 100), (1, ?, 2, 50, 48, 100)"),
                             {category[c.earning], category[c.earning == 1 ? 3 : 1]});
        for (const qint64 weapon : {c.first, c.second})
            gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz,"
                                                " karte) VALUES (1, 10, 1, ?, 1, 45, -1, -1)"),
                                 {weapon});
        TestHost host;
        std::vector<BatchShooterShown> shown;
        EXPECT_EQ(run({CardSimple, 0, true}, host, &shown).cards, 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].resultat, QString::fromUtf8(c.resultat));
        EXPECT_EQ(shown[0].boxes, (DistinctionBoxes{true, false, true, false, false, false})) << "a crown and a card";
    }
}

// Threshold 3: two cards are a simple distinction, three a multiple one.
TEST_F(KartenBatch, SimpleAndMultipleCardsByTheThreshold)
{
    for (qint64 ex : {10, 20})
        result(1, ex, 81, false, true);
    for (qint64 ex : {10, 20, 30})
        result(2, ex, 86, true, true);
    settings(CardTriple, "1", "Etiquettes", "0");
    struct Case {
        CardKind kind;
        const char* printed;
    } cases[] = {{CardTriple, "1|0/2|-1"}, {CardSimple, "1|-1/2|0"}};
    for (const Case& c : cases) {
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET printkarte = 0"));
        TestHost host;
        std::vector<BatchShooterShown> shown;
        EXPECT_EQ(run({c.kind, 0, true}, host, &shown).cards, 1) << c.kind;
        EXPECT_EQ(column("SELECT UserID, printkarte FROM schuetzen WHERE UserID IN (1, 2) ORDER BY UserID"),
                  QString::fromUtf8(c.printed));
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].boxes, (DistinctionBoxes{false, true, false, true, false, false}));
        EXPECT_EQ(shown[1].resultat, QStringLiteral("86  86  86  *")) << "a card and a crown";
    }
    EXPECT_EQ(jobPrinters(), (QStringList{QStringLiteral("Etiquettes"), QStringLiteral("Bureau")}));
}

// "Cartes non imprimées" leaves printed shooters out; a section narrows the selection.
TEST_F(KartenBatch, PrintedShootersAndOtherSectionsAreLeftOut)
{
    result(1, 10, 82, false, true);
    result(2, 10, 82, false, true);
    result(5, 10, 82, false, true);
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET printkarte = -1 WHERE UserID = 2"));
    struct Case {
        bool nurNichtGedruckte;
        qint64 sektion;
        const char* handled;
    } cases[] = {{true, 0, "Muster Hans|Dupont Marc"},
                 {false, 0, "Muster Hans|Beispiel Anna|Dupont Marc"},
                 {false, 2, "Beispiel Anna|Dupont Marc"},
                 {true, 2, "Dupont Marc"}};
    for (const Case& c : cases) {
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET printkarte = (UserID = 2) * -1"));
        TestHost host;
        std::vector<BatchShooterShown> shown;
        run({CardSimple, c.sektion, c.nurNichtGedruckte}, host, &shown);
        QStringList handled;
        for (const auto& s : shown)
            handled << s.schuetze;
        EXPECT_EQ(handled.join(u'|'), QString::fromUtf8(c.handled)) << c.nurNichtGedruckte << " " << c.sektion;
    }
}

// Wrong settings are refused before anything is written; a card that fails ends the run, the
// shooters before keeping their cards and marks.
TEST_F(KartenBatch, RefusedSettingsChangeNothingAndAFailingCardEndsTheRun)
{
    result(1, 10, 82, false, true);
    result(2, 10, 82, false, true);
    result(5, 10, 82, false, true);
    gConnection->execute(QStringLiteral("INSERT INTO batchkarte (Schuetze) VALUES ('earlier run')"));
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET geschossen = -1 WHERE UserID = 4"));
    for (const char* typ : {"", "x"}) {
        settings(CardSimple, typ, "Bureau", "0");
        ui.answer(ui::Answer::OK);
        TestHost host;
        EXPECT_FALSE(run({CardSimple, 0, true}, host).started);
        EXPECT_EQ(ui.messageTexts().value(0), QStringLiteral("Veuillez réexaminer des réglages!")) << typ;
        ui.clear();
    }
    settings(CardSimple, "1", "Bureau", "m");
    ui.answer(ui::Answer::OK);
    TestHost host;
    EXPECT_FALSE(run({CardSimple, 0, true}, host).started) << "a margin that is no number";
    ui.clear();
    EXPECT_EQ(column("SELECT Schuetze FROM batchkarte"), QStringLiteral("earlier run"));
    EXPECT_EQ(column("SELECT UserID FROM schuetzen WHERE geschossen <> 0"), QStringLiteral("4"));
    EXPECT_TRUE(printers->jobs().empty());

    settings(CardSimple, "1", "Bureau", "0");
    ui.answer(ui::Answer::OK);
    BatchTexts texts{QStringLiteral("Centre"), QStringLiteral("300 m")};
    int handled = 0;
    const BatchOutcome o = runKartenBatch(*gConnection, {CardSimple, 0, true}, texts, host, [&](const BatchShooterShown&) {
        if (++handled == 2)
            printers->setNames({}, QString()); // the printers are gone before the second card
    });
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.cards, 1);
    EXPECT_EQ(handled, 2) << "the run ends at the failing card";
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(column("SELECT UserID, printkarte FROM schuetzen WHERE UserID IN (1, 2, 5) ORDER BY UserID"),
              QStringLiteral("1|-1/2|0/5|0"));
}

// Card type 3: the cards are collected and printed in one report at the end, ordered by section
// and shooter, moved by the margin.
TEST_F(KartenBatch, CardTypeThreeIsPrintedJointlyAtTheEnd)
{
    result(5, 10, 82, false, true);
    result(2, 20, 86, true, true);
    result(1, 10, 90, false, true);
    settings(CardSimple, "3", "Etiquettes", "12");
    TestHost host;
    const BatchOutcome o = run({CardSimple, 0, true}, host);
    EXPECT_EQ(o.cards, 3);
    EXPECT_EQ(column("SELECT Verein, Schuetze, Distanz, Reusltat, Jahrgang, Datum FROM batchkarte ORDER BY Schuetze"),
              QStringLiteral("Brugg|Beispiel Anna|50m|86  *|1980|05.03.2012/Brugg|Dupont Marc|300m|82  |1966|05.03.2012/"
                             "Aarau|Muster Hans|300m|90  |1975|05.03.2012"));
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(printers->jobs().front().printerName, QStringLiteral("Etiquettes"));
    const auto words = testenv::pdfWords(lastPdf());
    // Two cards of 8400 twips a page.
    ASSERT_EQ(testenv::pdfPageCount(words), 2);
    const testenv::PdfWord* name = testenv::findWord(words, QStringLiteral("Muster"), 1);
    const testenv::PdfWord* second = testenv::findWord(words, QStringLiteral("Beispiel"), 1);
    ASSERT_TRUE(name && second);
    EXPECT_NEAR(second->top - name->top, 8400, 40);
    EXPECT_TRUE(testenv::findWord(words, QStringLiteral("Dupont"), 2));
    EXPECT_NEAR(name->left, 1080 + 680.4, 40) << "12 mm move the fields 680.4 twips, page margin 0";
    EXPECT_EQ(column("SELECT Sum(printkarte) FROM schuetzen"), QStringLiteral("-3"));

    // Nobody reaches a card: the joint printout says so.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET printkarte = 0"));
    gConnection->execute(QStringLiteral("UPDATE punkte SET karte = 0"));
    ui.answer(ui::Answer::OK);
    run({CardSimple, 0, true}, host);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Aucun tireur trouvé avec carte!")});
    EXPECT_EQ(column("SELECT Count(*) FROM batchkarte"), QStringLiteral("0"));
    EXPECT_EQ(printers->jobs().size(), 1u);
}

// The joint printout fails (the printer is gone): no shooter is marked, and the next run of the
// unprinted cards finds them all. A card type without a layout is refused before anything is done.
TEST_F(KartenBatch, CardsOfAFailedPrintoutStayUnprinted)
{
    result(5, 10, 82, false, true);
    result(2, 20, 86, true, true);
    result(1, 10, 90, false, true);
    TestHost host;
    for (const char* typ : {"11", "0"}) {
        settings(CardSimple, typ, "Etiquettes", "0");
        ui.answer(ui::Answer::OK);
        EXPECT_FALSE(run({CardSimple, 0, true}, host).started) << typ;
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Veuillez réexaminer des réglages!")}) << typ;
        ui.clear();
    }
    EXPECT_EQ(column("SELECT Sum(printkarte) FROM schuetzen"), QStringLiteral("0"));

    settings(CardSimple, "3", "Etiquettes", "0");
    printers->setNames({QStringLiteral("Bureau")}, QStringLiteral("Bureau"));
    ui.answer(ui::Answer::OK);
    BatchOutcome o = run({CardSimple, 0, true}, host);
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("L'imprimante \"Etiquettes\" n'est pas installée.")});
    EXPECT_TRUE(printers->jobs().empty());
    EXPECT_EQ(column("SELECT Sum(printkarte) FROM schuetzen"), QStringLiteral("0"));
    EXPECT_EQ(column("SELECT Count(*) FROM batchkarte"), QStringLiteral("0"));

    // The printer is back: the unprinted cards are all there.
    ui.clear();
    printers->setNames({QStringLiteral("Etiquettes")}, QStringLiteral("Etiquettes"));
    o = run({CardSimple, 0, true}, host);
    EXPECT_FALSE(o.failed);
    EXPECT_EQ(o.cards, 3);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(column("SELECT UserID FROM schuetzen WHERE printkarte <> 0 ORDER BY UserID"), QStringLiteral("1/2/5"));
}

// Two stations run the batch of layout 3 at once: the other station's run empties the shared work
// table and records its own card meanwhile. This run prints its three cards and no other, and marks
// its three shooters only.
TEST_F(KartenBatch, EachBatchRunPrintsAndMarksItsOwnCards)
{
    result(5, 10, 82, false, true);
    result(2, 20, 86, true, true);
    result(1, 10, 90, false, true);
    settings(CardSimple, "3", "Etiquettes", "0");
    const auto other = db::Connection::open(gDBPath);
    TestHost host;
    BatchTexts texts{QStringLiteral("Centre"), QStringLiteral("300 m")};
    int handled = 0;
    const BatchOutcome o = runKartenBatch(*gConnection, {CardSimple, 0, true}, texts, host, [&](const BatchShooterShown&) {
        if (++handled == 2) {
            other->execute(QStringLiteral("DELETE FROM batchkarte"));
            other->execute(QStringLiteral("INSERT INTO batchkarte (Verein, Schuetze, Distanz, Reusltat, Jahrgang, Datum)"
                                          " VALUES ('Aarau', 'Ohne Kat', '300m', '99', '1990', '05.03.2012')"));
        }
    });
    EXPECT_EQ(o.cards, 3);
    ASSERT_EQ(printers->jobs().size(), 1u);
    const auto words = testenv::pdfWords(lastPdf());
    for (const char* name : {"Muster", "Beispiel", "Dupont"})
        EXPECT_NE(testenv::findWord(words, QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(testenv::findWord(words, QStringLiteral("Ohne")), nullptr);
    EXPECT_EQ(column("SELECT UserID FROM schuetzen WHERE printkarte <> 0 ORDER BY UserID"), QStringLiteral("1/2/5"));
    EXPECT_EQ(column("SELECT Schuetze FROM batchkarte ORDER BY Schuetze"), QStringLiteral("Beispiel Anna/Dupont Marc/Muster Hans"));
}

// The dialog from the File menu: shooters without age category are listed in the main window,
// which then shows its "Evaluation" page; the texts are stored on closing.
TEST_F(KartenBatch, TheMenuCommandRunsTheDialog)
{
    result(1, 10, 82, false, true);
    result(3, 10, 99, true, true);
    frmmirel w;
    registerAllCommands(w);
    ui.answer(ui::Answer::OK);
    QString opened;
    ui.onModal([&](QDialog& d) {
        opened = d.objectName();
        auto& dlg = dynamic_cast<frmPrintKartenBatch&>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Des cartes impriment entier"));
        EXPECT_EQ(dlg.txtDistanz->text(), QString());
        EXPECT_EQ(dlg.txtAusgabe->text(), QString());
        EXPECT_TRUE(dlg.chkNichtGedruckte->isChecked());
        EXPECT_TRUE(dlg.optKartestandard->isChecked() && dlg.optEinfach->isChecked());
        EXPECT_FALSE(dlg.chkKarteeinfach->isEnabled());
        EXPECT_FALSE(dlg.txtSchuetze->isEnabled());
        EXPECT_EQ(dlg.cboSektion->count(), 3);
        EXPECT_EQ(dlg.cboSektion->itemText(0), QStringLiteral("(Pas défini)"));
        EXPECT_EQ(dlg.cboSektion->itemText(1), QStringLiteral("Aarau"));
        EXPECT_EQ(dlg.cboSektion->itemData(2).toInt(), 2);
        dlg.txtAusgabe->setText(QStringLiteral("d'Ouchy"));
        dlg.cmdDrucken->click();
        EXPECT_EQ(dlg.lastOutcome().cards, 1);
        EXPECT_EQ(dlg.txtSchuetze->text(), QStringLiteral("Muster Hans"));
        EXPECT_TRUE(dlg.chkKarteeinfach->isChecked());
        return dlg.result();
    });
    ASSERT_TRUE(w.runCommand(QStringLiteral("mnuPrintKKBatch")));
    EXPECT_EQ(opened, QStringLiteral("frmPrintKartenBatch"));
    ASSERT_EQ(w.lstProtokoll->topLevelItemCount(), 1);
    EXPECT_EQ(w.lstProtokoll->topLevelItem(0)->text(0),
              QStringLiteral("Schütze Ohne Kat Geburtsdatum 08.07.1990 Sektion: Aarau, hat keine Alterkategorie!"));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Toutes les cartes ne pouvaient pas être réexaminées,"
                                                            " puisqu'aucune catégorie d'âges ne pouvait être assignée!")});
    EXPECT_EQ(w.flexMenue->row(), 5);
    EXPECT_EQ(column("SELECT UserID, printkarte FROM schuetzen WHERE UserID IN (1, 3) ORDER BY UserID"),
              QStringLiteral("1|-1/3|0"));
    EXPECT_EQ(column("SELECT DISTINCT distanz, verein FROM print WHERE kartentyp < 1000"), QStringLiteral("|d'Ouchy"));
    EXPECT_EQ(printers->jobs().size(), 1u);
}

// Each card of the run says the distance its shooter's own exercises name: Muster's "Tir 300 m"
// 300m. Where they name none, it says what the dialog's Distance box says for this run, "25 m":
// Beispiel's "Tir historique 2026" and Zaugg's "300 m und 50 m" (two, so none). Where they name
// different ones (Dupont's "Tir 300 m" and "Tir 50 m"), it says none. The box opens empty, not with
// the stored "300 m" or a card's, and the dialog says beside it which cards take it; printed one by
// one (layout 1) and jointly (layout 3).
TEST_F(KartenBatch, WhatTheDistanceBoxSaysIsWhatTheCardsWhoseExercisesNameNonePrint)
{
    gConnection->executeScript(QStringLiteral(
        "UPDATE uebungen SET description = 'Tir historique 2026' WHERE uebungID = 20;"
        "UPDATE uebungen SET description = '300 m und 50 m' WHERE uebungID = 30;"
        "INSERT INTO uebungen (uebungID, progID, description, Datum, mfach) VALUES (50, 1, 'Tir 50 m', '2024-05-05 00:00:00', -1);"
        "UPDATE print SET distanz = '300 m' WHERE kartentyp < 1000;"));
    result(1, 10, 90, false, true);
    result(2, 20, 86, false, true);
    result(5, 10, 82, false, true);
    result(5, 50, 84, false, true);
    result(4, 30, 88, false, true);
    const QString note = QStringLiteral("Distance saisie: pour les cartes dont aucun programme de tir ne nomme de distance"
                                        " (300 m und 50 m; Tir historique 2026). Les autres portent celle de leurs programmes,"
                                        " aucune s'ils en nomment plusieurs.");
    // A card's shooter and the distance it prints.
    auto card = [](const QString& text) {
        QString out;
        for (const char* name : {"Muster Hans", "Beispiel Anna", "Dupont Marc", "Zaugg Urs"})
            if (text.contains(QLatin1String(name)))
                out = QLatin1String(name);
        for (const char* distance : {"300m", "50m", "25 m"})
            if (text.contains(QLatin1String(distance)))
                return out + QLatin1Char('|') + QLatin1String(distance);
        return out + QStringLiteral("|-");
    };
    for (const char* typ : {"1", "3"}) {
        SCOPED_TRACE(typ);
        settings(CardSimple, typ, "Etiquettes", "0");
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET printkarte = 0"));
        const size_t before = printers->jobs().size();
        frmmirel w;
        registerAllCommands(w);
        ui.onModal([&](QDialog& d) {
            auto& dlg = dynamic_cast<frmPrintKartenBatch&>(d);
            EXPECT_EQ(dlg.txtDistanz->text(), QString());
            EXPECT_EQ(dlg.lblDistanzKarten->text(), note);
            dlg.txtDistanz->setText(QStringLiteral("25 m"));
            dlg.cmdDrucken->click();
            EXPECT_EQ(dlg.txtDistanz->text(), QStringLiteral("25 m"));
            return dlg.result();
        });
        ASSERT_TRUE(w.runCommand(QStringLiteral("mnuPrintKKBatch")));
        QStringList printed;
        for (size_t j = before; j < printers->jobs().size(); ++j) {
            const auto words = testenv::pdfWords(printers->jobs()[j].pdfPath);
            for (int page = 1; page <= testenv::pdfPageCount(words); ++page)
                printed << testenv::pdfPageText(words, page);
        }
        if (QLatin1String(typ) == QLatin1String("1")) {
            QStringList cards;
            for (const QString& text : printed)
                cards << card(text);
            EXPECT_EQ(cards.join(u'/').toStdString(), "Muster Hans|300m/Beispiel Anna|25 m/Zaugg Urs|25 m/Dupont Marc|-");
        } else {
            EXPECT_EQ(column("SELECT Schuetze, Distanz FROM batchkarte ORDER BY Schuetze").toStdString(),
                      "Beispiel Anna|25 m/Dupont Marc|/Muster Hans|300m/Zaugg Urs|25 m");
            const QString all = printed.join(u' ');
            EXPECT_EQ(all.count(QStringLiteral("25 m")), 2) << all.toStdString();
            EXPECT_EQ(all.count(QStringLiteral("300m")), 1) << all.toStdString();
            EXPECT_EQ(all.count(QStringLiteral("50m")), 0) << all.toStdString();
        }
        EXPECT_EQ(column("SELECT DISTINCT distanz FROM print WHERE kartentyp < 1000"), QStringLiteral("25 m"));
    }

    // Where every exercise names its distance, the note says that no card takes the box's.
    gConnection->execute(QStringLiteral("UPDATE uebungen SET description = 'Tir 25 m' WHERE uebungID IN (20, 30)"));
    TestHost host;
    frmPrintKartenBatch dlg(host);
    EXPECT_EQ(dlg.txtDistanz->text(), QString()) << "not the one stored at the last close";
    EXPECT_EQ(dlg.lblDistanzKarten->text(),
              QStringLiteral("Distance saisie: aucune carte ne la prend, chaque programme de tir nomme la sienne."));
}

// Field shooting: simple standard cards only. Cancel stores the texts too and runs nothing.
TEST_F(KartenBatch, FieldShootingAllowsSimpleStandardCardsOnly)
{
    gDBTemplate = QStringLiteral("FS");
    TestHost host;
    {
        frmPrintKartenBatch dlg(host);
        EXPECT_FALSE(dlg.optDreifach->isEnabled());
        EXPECT_FALSE(dlg.optSpezalkarte->isEnabled());
        EXPECT_TRUE(dlg.optEinfach->isEnabled());
        EXPECT_EQ(dlg.choice().kind, CardSimple);
        dlg.txtDistanz->setText(QStringLiteral("50 m"));
        dlg.cmdCancel->click();
    }
    EXPECT_EQ(column("SELECT DISTINCT distanz FROM print WHERE kartentyp < 1000"), QStringLiteral("50 m"));
    EXPECT_EQ(column("SELECT Sum(geschossen) FROM schuetzen"), QStringLiteral("0"));

    gDBTemplate = QStringLiteral("Gewehr");
    frmPrintKartenBatch dlg(host);
    EXPECT_TRUE(dlg.optDreifach->isEnabled() && dlg.optSpezalkarte->isEnabled());
    dlg.optSpezalkarte->setChecked(true);
    dlg.optDreifach->setChecked(true);
    dlg.cboSektion->setCurrentIndex(2);
    dlg.chkNichtGedruckte->setChecked(false);
    const BatchChoice c = dlg.choice();
    EXPECT_EQ(c.kind, CardSpecialTriple);
    EXPECT_EQ(c.sektionId, 2);
    EXPECT_FALSE(c.nurNichtGedruckte);
}

} // namespace printing
