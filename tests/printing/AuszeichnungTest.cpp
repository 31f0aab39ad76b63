// The distinctions dialog of one shooter and the two printing buttons of the multiple-entry window.
#include "entry/EntryFixture.h"

#include "entry/frmMStandblatt.h"
#include "platform/settings/Settings.h"
#include "printing/PrintingState.h"
#include "printing/StandblattDialog.h"
#include "printing/StandblattOptions.h"
#include "printing/frmAuszeichnung.h"
#include "reportengine/Report.h"
#include "support/PdfTools.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace printing {

namespace {

// Writes the six boxes as one string: crown, card and special card, the simple box before the
// multiple one. A simple crown with a multiple card reads "x..x..", and a failed comparison shows
// the whole set at once.
QString boxes(const DistinctionBoxes& b)
{
    QString s;
    for (bool on : {b.kranzEinfach, b.kranzDreifach, b.karteEinfach, b.karteDreifach, b.anEinfach, b.anDreifach})
        s += on ? QLatin1Char('x') : QLatin1Char('.');
    return s;
}

// The festival of results entry with printers: exercises 10 "Tir 300 m", 20 "Figures" and 30
// "Libre" are entered in multiple entry (the window lists 20 and 10 and opens on the empty sheet of
// 20); crown 85, card 80 and special card 95 in the programmes of 10 and 30 for Fass 90 and age
// category 2.
class Auszeichnung : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        printers = std::make_unique<reportengine::TestPrinters>(
            testenv::freshDir(QStringLiteral("print")), QStringList{QStringLiteral("Bureau"), QStringLiteral("Etiquettes")},
            QStringLiteral("Bureau"));
        // Only the bare pointer is handed over; the fixture keeps ownership, so TearDown has to
        // withdraw it before the member is destroyed.
        reportengine::setPrinters(printers.get());
        // Runs after EntryTest::SetUp, which has to provide gConnection. The stored distance "300
        // m" has a space, unlike the "300m" the dialog works out, so a test can tell whether the
        // stored text was replaced.
        gConnection->executeScript(QStringLiteral(
            "UPDATE uebungen SET mfach = -1 WHERE uebungID IN (10, 20, 30);"
            "INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES (1, 5, 2, 85, 80, 95),"
            " (3, 5, 2, 85, 80, 95);"
            "UPDATE schuetzen SET geb = '1975-03-12 00:00:00', adresse = 'Rue 1', Ort = 'Sion', lizenzNo = '4711'"
            " WHERE UserID = 1;"
            "UPDATE print SET verein = 'Centre', distanz = '300 m' WHERE kartentyp < 1000;"));
        // Both arrays follow the order of the card boxes: simple card, multiple card, simple
        // special card, multiple special card. A full run of cards therefore goes to Bureau,
        // Etiquettes, Etiquettes, Bureau.
        const char* types[4] = {"1", "2", "5", "10"};
        const char* printerNames[4] = {"Bureau", "Etiquettes", "Etiquettes", "Bureau"};
        for (int i = 0; i < 4; ++i) {
            settings::set(key::Kartentyp[size_t(i)], QString::fromLatin1(types[i]));
            settings::set(key::Kartendrucker[size_t(i)], QString::fromLatin1(printerNames[i]));
            settings::set(key::SeitenrandKarte[size_t(i)], QStringLiteral("0"));
        }
        // Tests that build frmAuszeichnung directly pass it no shooter; the dialog takes the one
        // in this global, both for marking the shooter and for the receipt.
        gUserID = 1;
    }
    void TearDown() override
    {
        reportengine::setPrinters(nullptr);
        EntryTest::TearDown();
    }
    // A result row of shooter 1 with the sheet's wishes (crown, card, special card) on Fass 90.
    static void result(qint64 exercise, double points, bool kranz, bool karte, bool beide = false, qint64 sub = 0)
    {
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte,"
                                            " beide, aFigur) VALUES (1, ?, ?, 6, 2, ?, ?, ?, ?, 0)"),
                             {exercise, sub, points, kranz, karte, beide});
    }
    // Gives the printer names in the order of the jobs. The list grows through the whole test, so
    // a later check also counts the jobs of earlier clicks.
    QStringList jobs() const
    {
        QStringList out;
        for (const auto& j : printers->jobs())
            out << j.printerName;
        return out;
    }
    // The mark as text: "-1" once the cards count as printed, "0" before.
    QString printkarte() const { return rows(QStringLiteral("SELECT printkarte FROM schuetzen WHERE UserID = 1")).join(u'/'); }
    std::unique_ptr<reportengine::TestPrinters> printers;
};

} // namespace

TEST(AuszeichnungState, CountsThresholdCaptionsAndResults)
{
    const struct {
        // A count above 0 ticks one box of its kind: the simple one below the threshold, the
        // multiple one from the threshold on. With threshold 3, a count of 2 ticks simple and 3
        // ticks multiple. A count of 0 ticks nothing, even where the threshold is 0 too.
        qint32 kranz, karte, akarte, threshold;
        const char* ticked;
        const char* captions;
    } cases[] = {
        {1, 2, 0, 3, "x.x...", "Couronne simple (1)|Carte simple (2)|Carte spécial simple"},
        {3, 4, 0, 3, ".x.x..", "Couronne simple (3)|Carte simple (4)|Carte spécial simple"},
        {0, 0, 2, 2, ".....x", "Couronne simple|Carte simple|Carte spécial simple (2)"},
        {1, 0, 0, 0, ".x....", "Couronne simple (1)|Carte simple|Carte spécial simple"}, // 0 ticks nothing
        {0, 1, 1, 1, "...x.x", "Couronne simple|Carte simple (1)|Carte spécial simple (1)"},
    };
    for (const auto& c : cases) {
        const AuszeichnungState s = auszeichnungState(c.kranz, c.karte, c.akarte, c.threshold, QStringLiteral("85  "), false);
        EXPECT_EQ(boxes(s.ticked), QString::fromLatin1(c.ticked)) << c.kranz << c.karte << c.akarte << "/" << c.threshold;
        // The count is put into the simple caption even when the multiple box is the one ticked: 3
        // crowns at threshold 3 still read "Couronne simple (3)". A count of 0 leaves the caption
        // bare.
        EXPECT_EQ(QStringList(s.simpleCaptions.begin(), s.simpleCaptions.end()).join(u'|'), QString::fromUtf8(c.captions));
        EXPECT_EQ(boxes(s.enabled), QStringLiteral("......"));
    }
    // The star needs a crown and a card together: 1 and 1 give it, 2 crowns without a card or 1
    // card without a crown do not.
    EXPECT_EQ(auszeichnungState(1, 1, 0, 3, QStringLiteral("85  92  "), false).resultat, QStringLiteral("85  92  *"));
    EXPECT_EQ(auszeichnungState(2, 0, 0, 3, QStringLiteral("85  92  "), false).resultat, QStringLiteral("85  92  "));
    EXPECT_EQ(auszeichnungState(0, 1, 0, 3, QStringLiteral("85  "), false).resultat, QStringLiteral("85  "));
    // Printed before: the ticked card boxes are enabled, crown boxes never.
    EXPECT_EQ(boxes(auszeichnungState(1, 1, 3, 3, {}, true).enabled), QStringLiteral("..x..x"));
}

// "&Distinction": every multiple-entry exercise counts; the dialog shows what was reached.
TEST_F(Auszeichnung, DistinctionCountsEveryMultipleEntryExercise)
{
    // 85 points meet the crown limit of 85 exactly and pass the card limit of 80, so both wishes
    // count. The 92 points below would earn a crown too, but that sheet wishes a card only: one
    // crown and two cards in all.
    result(10, 85, true, true, false, 12);
    result(30, 92, false, true, false, 31);
    auto w = std::make_unique<entry::frmMStandblatt>(*window);
    ASSERT_TRUE(w->cmdKarte->isEnabled());
    bool shown = false;
    // The handler has to be in place before the click, since the dialog runs inside it. The flag
    // shown proves that the handler, with its checks, was reached at all.
    ui.onModal([&](QDialog& d) {
        shown = true;
        auto& dlg = dynamic_cast<frmAuszeichnung&>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Distinctions obtenues"));
        EXPECT_TRUE(dlg.chkKranzEinfach->isChecked());
        EXPECT_TRUE(dlg.chkKarteeinfach->isChecked());
        EXPECT_FALSE(dlg.chkKartedreifach->isChecked() || dlg.chkAneinfach->isChecked());
        EXPECT_FALSE(dlg.chkKarteeinfach->isEnabled()) << "not printed before";
        EXPECT_EQ(dlg.chkKarteeinfach->text(), QStringLiteral("Carte simple (2)"));
        EXPECT_EQ(dlg.chkKranzEinfach->text(), QStringLiteral("Couronne simple (1)"));
        EXPECT_EQ(dlg.txtSchuetze->text(), QStringLiteral("Muster Hans"));
        EXPECT_EQ(dlg.txtJahrgang->text(), QStringLiteral("1975"));
        EXPECT_EQ(dlg.txtResultat->text(), QStringLiteral("92  85  *")) << "Libre comes before Tir 300 m";
        EXPECT_EQ(dlg.txtDistanz->text(), QStringLiteral("300m"));
        EXPECT_EQ(dlg.txtAusgabe->text(), QStringLiteral("Centre"));
        dlg.cmdCancel->click();
        return dlg.result();
    });
    w->cmdKarte->click();
    EXPECT_TRUE(shown);
    // The distance worked out for this shooter has replaced the stored "300 m" although the dialog
    // was cancelled: the texts are saved on closing, whichever button closes it.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT distanz FROM print WHERE kartentyp < 1000")), QStringList{"300m"});
    EXPECT_EQ(printkarte(), QStringLiteral("0")) << "Cancel marks nothing";

    // Printed before: the ticked card box is enabled, the crown box is not.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET printkarte = -1 WHERE UserID = 1"));
    ui.onModal([&](QDialog& d) {
        auto& dlg = dynamic_cast<frmAuszeichnung&>(d);
        EXPECT_TRUE(dlg.chkKarteeinfach->isEnabled());
        EXPECT_FALSE(dlg.chkKranzEinfach->isEnabled());
        return int(QDialog::Rejected);
    });
    // The same window is clicked again, so the mark set by SQL just now has to be read afresh for
    // each dialog.
    w->cmdKarte->click();
}

// Each card says the distance its own exercises name, or none: never the one of the card before
// (the stored "300 m", then Muster's "300m"). Beispiel shot only exercises that name none, or two.
TEST_F(Auszeichnung, ACardPrintsTheDistanceOfItsOwnExercisesOrNone)
{
    result(10, 85, true, true, false, 12);
    const char* const descriptions[] = {"Tir historique 2026", "300 m und 50 m"};
    for (const char* description : descriptions) {
        SCOPED_TRACE(description);
        // Jobs of the first round stay in the list, so this round's two cards are found at before
        // and before + 1.
        const size_t before = printers->jobs().size();
        gConnection->execute(QStringLiteral("UPDATE uebungen SET description = ? WHERE uebungID = 30"),
                             {QString::fromUtf8(description)});
        // Takes away the row that the previous round inserted, so that shooter 2 has one result in
        // each round.
        gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE userID = 2"));
        // Written out here because result() serves shooter 1 alone. 90 points with a wish for the
        // card pass the limit of 80, which gives shooter 2 one simple card and no crown.
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte,"
                                            " beide, aFigur) VALUES (2, 30, 31, 6, 1, 90, 0, -1, 0, 0)"));
        // Printing in the previous round marked both shooters. Without this reset the second round
        // would be asked about a reprint, for which no answer is waiting.
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET printkarte = 0"));
        auto w = std::make_unique<entry::frmMStandblatt>(*window);
        QStringList shown;
        // The order matters: Muster's dialog stores "300m" on closing, and Beispiel's opens right
        // after it, when a distance left over from the card before would show.
        for (const char* shooter : {"1", "2"}) {
            w->txtUserID->setText(QString::fromLatin1(shooter));
            w->cmdSuchen_Click();
            ui.onModal([&](QDialog& d) {
                auto& dlg = dynamic_cast<frmAuszeichnung&>(d);
                shown << dlg.txtSchuetze->text() + QLatin1Char('|') + dlg.txtDistanz->text();
                dlg.cmdDrucken->click();
                return dlg.result();
            });
            w->cmdKarte->click();
        }
        EXPECT_EQ(shown, (QStringList{"Muster Hans|300m", "Beispiel Anna|"}));
        // Stops the test here if a card is missing, since the next lines index the job list.
        ASSERT_EQ(printers->jobs().size(), before + 2);
        const QString first = testenv::pdfPageText(testenv::pdfWords(printers->jobs()[before].pdfPath), 1);
        const QString second = testenv::pdfPageText(testenv::pdfWords(printers->jobs()[before + 1].pdfPath), 1);
        EXPECT_TRUE(first.contains(QStringLiteral("Muster")) && first.contains(QStringLiteral("300m"))) << first.toStdString();
        EXPECT_TRUE(second.contains(QStringLiteral("Beispiel"))) << second.toStdString();
        EXPECT_FALSE(second.contains(QStringLiteral("300"))) << second.toStdString();
        // Beispiel's dialog closed last with an empty field, and that empty text has overwritten
        // Muster's "300m" in the table.
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT distanz FROM print WHERE kartentyp < 1000")), QStringList{""});
    }
}

TEST_F(Auszeichnung, NothingEarnedOrARefusedSaveShowsNoDialog)
{
    // 70 points lie below both the crown limit of 85 and the card limit of 80, so the wishes on
    // the sheet earn nothing. The result text lists the 70 all the same.
    result(10, 70, true, true, false, 12);
    auto w = std::make_unique<entry::frmMStandblatt>(*window);
    ui.answer(ui::Answer::OK);
    w->cmdKarte->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Aucune distinction obtenue!"});
    EXPECT_EQ(gAuszeichnungResultat, QStringLiteral("70  "));

    // A sheet that fails its checks is not saved, and nothing is counted.
    ui.clear();
    w->setCurrentRow(2);
    for (QChar c : QStringLiteral("11"))
        w->grid_KeyPress(c.unicode());
    ui.answer(ui::Answer::OK);
    w->cmdKarte->click();
    EXPECT_FALSE(w->bSaveOK);
    // The messages were cleared before this second click, so the one counted here is its own. As
    // its text differs from the one for no distinction, it was the check of the sheet that spoke.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messageTexts().value(0), QStringLiteral("Aucune distinction obtenue!"));
    EXPECT_EQ(gAuszeichnungResultat, QString()) << "reset, then stopped before counting";
}

// "&Imprimer feuille de stand": the single-sheet dialog, told it comes from multiple entry.
TEST_F(Auszeichnung, StandSheetButtonOpensTheSingleSheetDialog)
{
    auto w = std::make_unique<entry::frmMStandblatt>(*window);
    // Set to the opposite first, so that finding false inside the dialog shows that the button's
    // handler changed it.
    gStandblattAusMenue = true;
    QString opened;
    ui.onModal([&](QDialog& d) {
        opened = d.objectName();
        EXPECT_FALSE(gStandblattAusMenue);
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(w->cmdEtikette->isEnabled());
    w->cmdEtikette->click();
    EXPECT_EQ(opened, QStringLiteral("frmStandblattEinzel"));
}

// "&Imprimer": the ticked cards in their fixed order, each a job on its kind's printer.
TEST_F(Auszeichnung, PrintsTheTickedCardsInOrderAndMarksTheShooter)
{
    // Counts 3 and 1 at threshold 3 tick the multiple crown and the simple card. The three boxes
    // set below complete all four cards, so the run covers each kind once.
    AuszeichnungState s = auszeichnungState(3, 1, 0, 3, QStringLiteral("85  "), false);
    s.ticked.anEinfach = true;
    s.ticked.anDreifach = true;
    s.ticked.karteDreifach = true;
    s.schuetze = QStringLiteral("Muster Hans");
    frmAuszeichnung dlg;
    dlg.apply(s);
    dlg.cmdDrucken->click();
    // Four jobs for five ticked boxes: the crown has no card to print.
    EXPECT_EQ(jobs(), (QStringList{"Bureau", "Etiquettes", "Etiquettes", "Bureau"}));
    EXPECT_EQ(printkarte(), QStringLiteral("-1"));
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // Only a crown: no card, marked all the same, closed.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET printkarte = 0"));
    frmAuszeichnung crown;
    crown.apply(auszeichnungState(1, 0, 0, 3, QStringLiteral("85  "), false));
    crown.show();
    crown.cmdDrucken->click();
    // Still the four jobs of the first dialog; the crown added none.
    EXPECT_EQ(printers->jobs().size(), 4u);
    EXPECT_EQ(printkarte(), QStringLiteral("-1"));
    EXPECT_FALSE(crown.isVisible());
}

TEST_F(Auszeichnung, AReprintIsAskedFirstAndAFailedCardLeavesTheShooterUnmarked)
{
    frmAuszeichnung dlg;
    // Shown without exec, so that the clicks below return to the test and isVisible can tell
    // whether the dialog closed itself.
    dlg.show();
    // One card and one special card, both below the threshold of 3, tick two simple boxes. The
    // last argument says they were printed before, which is what brings up the question.
    dlg.apply(auszeichnungState(0, 1, 1, 3, QStringLiteral("85  "), true));
    ui.answer(ui::Answer::No);
    dlg.cmdDrucken->click();
    EXPECT_TRUE(printers->jobs().empty());
    EXPECT_EQ(printkarte(), QStringLiteral("0"));
    EXPECT_TRUE(dlg.isVisible()) << "No keeps the dialog open";
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("La carte a déjà été imprimée. Imprimer voulez-vous de nouveau?"));

    // The simple card's settings fail: told, the special card is printed, the shooter unmarked.
    ui.clear();
    // The card type is no longer a number, so this one card fails while the special card keeps its
    // own valid settings.
    settings::set(key::Kartentyp[CardSimple], QStringLiteral("x"));
    // Answers are used up in order: Yes to the reprint question, then OK to the message about the
    // settings.
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    dlg.cmdDrucken->click();
    EXPECT_EQ(ui.messageTexts().value(1), QStringLiteral("Veuillez réexaminer des réglages!"));
    EXPECT_EQ(jobs(), QStringList{"Etiquettes"});
    // One card did come out, but the mark needs all ticked cards to succeed.
    EXPECT_EQ(printkarte(), QStringLiteral("0"));
}

TEST_F(Auszeichnung, WithoutASpecialCardPrinterTheSettingsComeFirst)
{
    // Only the simple card is ticked below, and its printer is set. The missing special card
    // printer brings up the settings all the same, so the check does not depend on which cards are
    // wanted.
    settings::set(key::Kartendrucker[CardSpecial], QString());
    frmAuszeichnung dlg;
    dlg.apply(auszeichnungState(0, 1, 0, 3, QStringLiteral("85  "), false));
    ui.answer(ui::Answer::OK);
    QString opened;
    ui.onModal([&](QDialog& d) {
        opened = d.objectName();
        EXPECT_TRUE(printers->jobs().empty()) << "before any card";
        // The handler accepts without filling in a printer. Printing then goes on, and the simple
        // card comes out on Bureau.
        return int(QDialog::Accepted);
    });
    dlg.cmdDrucken->click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Veuillez réexaminer des réglages!"});
    EXPECT_EQ(opened, QStringLiteral("frmPrintKranz"));
    EXPECT_EQ(jobs(), QStringList{"Bureau"});
}

// "&Justificatif": the shooter, the distinctions in box order with their counts, the date, within
// the page margins.
TEST_F(Auszeichnung, TheReceiptListsTheDistinctionsInBoxOrder)
{
    AuszeichnungState s = auszeichnungState(3, 2, 0, 3, QStringLiteral("85  "), false);
    frmAuszeichnung dlg;
    dlg.apply(s);
    // Etiquettes is not the default printer, so the job's printer name shows that the choice in
    // the dialog was followed.
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    dlg.cmdBeleg->click();
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(printers->jobs()[0].printerName, QStringLiteral("Etiquettes"));
    EXPECT_EQ(printers->jobs()[0].title, QStringLiteral("Vantrel Justificatif distinction"));
    const QString pdf = testenv::keepPreview(printers->jobs()[0].pdfPath, QStringLiteral("rptBeleg"));
    const QString text = testenv::pdfPageText(testenv::pdfWords(pdf), 1);
    // Three crowns at threshold 3 appear as "Couronne multiple", while the two cards stay below it
    // and appear as "Carte simple (2)".
    for (const char* part : {"Muster Hans", "Rue 1", "Sion", "Section: Aarau", "Licence No.: 4711", "Couronne multiple",
                             "Carte simple (2)", "Distinction reçu le 01. mai 2024", "Signature du tireur:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    const auto words = testenv::pdfWords(pdf);
    const testenv::PdfWord* crown = testenv::findWord(words, QStringLiteral("Couronne"));
    // Looked up by its count, since "(2)" belongs to the card line; the crown line is found by its
    // first word.
    const testenv::PdfWord* card = testenv::findWord(words, QStringLiteral("(2)"));
    ASSERT_TRUE(crown && card);
    EXPECT_LT(crown->top, card->top) << "one line a distinction, in box order";
    EXPECT_FALSE(text.contains(QStringLiteral("85"))) << "no results on the receipt";
    EXPECT_TRUE(dlg.chkKranzDreifach->isChecked());
    // The page margins of the other printouts: the layout's corner (0, 0) lies at the margins,
    // nothing at the paper's edge.
    const testenv::PdfWord* title = testenv::findWord(words, QStringLiteral("Remise"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->left, reportengine::kPageMargins.MarginLeft, 60);
    EXPECT_GE(title->top, reportengine::kPageMargins.MarginTop - 20);
    for (const testenv::PdfWord& w : words) {
        EXPECT_GE(w.left, reportengine::kPageMargins.MarginLeft - 20) << w.text.toStdString();
        EXPECT_LE(w.right, reportengine::kA4.width() - reportengine::kPageMargins.MarginRight) << w.text.toStdString();
    }

    // A cancelled printer dialog prints nothing; a shooter not found gets a message.
    ui.cancelPrintDialog();
    dlg.cmdBeleg->click();
    gUserID = 99;
    ui.answer(ui::Answer::OK);
    dlg.cmdBeleg->click();
    EXPECT_EQ(printers->jobs().size(), 1u);
    // The cancelled dialog was silent; the single message comes from shooter 99, who is not in the
    // table.
    EXPECT_EQ(ui.messages().size(), 1u);
}

// The two texts are stored whenever the dialog closes, with an apostrophe; no text row shows empty boxes.
TEST_F(Auszeichnung, TheCardTextsAreStoredOnClosing)
{
    {
        frmAuszeichnung dlg;
        // The apostrophe would end a quoted SQL text early if the value were pasted into the
        // statement as it is.
        dlg.txtAusgabe->setText(QStringLiteral("d'Ouchy"));
        dlg.txtDistanz->setText(QStringLiteral("50 m"));
        dlg.close();
    }
    // DISTINCT gives a single row only when all card types below 1000 hold the same pair, so this
    // also checks that both texts went to each of them.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT verein, distanz FROM print WHERE kartentyp < 1000")),
              QStringList{"d'Ouchy|50 m"});
    gConnection->execute(QStringLiteral("DELETE FROM print WHERE kartentyp < 1000"));
    // Never shown: the texts are read while the dialog is constructed, and without a row both
    // fields stay empty.
    frmAuszeichnung empty;
    EXPECT_EQ(empty.txtAusgabe->text(), QString());
    EXPECT_EQ(empty.txtDistanz->text(), QString());
}

} // namespace printing
