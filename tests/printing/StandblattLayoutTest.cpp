/*
 * Prints every kind of range sheet to PDF and reads back words, places and barcodes, measured in
 * twips. The fixture fills a database with three shooters and their limits and registers the
 * layouts; run() then puts sheet type and margins into the shared options, starts runStandblatt
 * and returns the words of the new job. Blank and Rances sheets, and each batch, ask for a
 * printer, so a test queues an answer before run(); a single TEC sheet goes straight to its
 * printer. Two tests do without printing and call the prepare functions or ageCrosses directly.
 */
#include "mainwindow/MainState.h"
#include "platform/settings/Settings.h"
#include "printing/StandblattLayouts.h"
#include "printing/StandblattRun.h"
#include "printing/rptOriginal.h"
#include "printing/rptStandblatt.h"
#include "printing/rptStandblattRances.h"
#include "support/PdfTools.h"

#include <QDateTime>
#include <QRegularExpression>

namespace printing {
using testenv::PdfWord;

namespace {

// At 1440 twips to the inch this is about half a millimetre, far less than the 283.5 twips of the
// 5 mm margin, so a margin that is not applied still shows.
constexpr double kSheetTol = 30; // twips between a control's place and its printed word

// runStandblatt needs a host for its protocol and evaluation page. These tests look at the printed
// sheets and drop those calls.
class NoHost : public StandblattHost {
public:
    void clearProtocol() override {}
    void addProtocolLine(const QString&) override {}
    void showEvaluationPage() override {}
};

// Three shooters of section "Aarau" (1) and "Brugg" (2), all with the assault rifle 90 (weapon
// category 5), printed in the order Bron, Muster, Zaugg:
// - Bron Léa: adolescent ("AD"), type "Cours 1", two limit rows of her own category and one of
//   "Cours 1";
// - Muster Hans: complete, veteran ("V"), five limit rows, licence and barcode 123456;
// - Zaugg: no first name, no birth date, senior veteran ("SV"), three limit rows.
class StandblattLayouts : public testenv::PrinterTest {
protected:
    // The order counts: the base fixture comes first, and the options and the rows must be in
    // place before a test calls run().
    void SetUp() override
    {
        PrinterTest::SetUp();
        // A global that two tests switch off, so it is set again for each test.
        gPrintBarcode = true;
        // The TEC sheets print the current year. The fixed clock makes it 2012, a word the tests
        // can search for.
        ui.setNow(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
        registerStandblattLayouts();
        conn = std::make_unique<db::Connection>(testenv::emptyDatabase());
        auto& c = *conn;
        c.execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (1, 'Aarau'), (2, 'Brugg')"));
        // Each of the five programmes gets one exercise of the same number, so "Tir 3" on a sheet
        // stands for programme 3.
        for (int p = 1; p <= 5; ++p) {
            c.execute(QStringLiteral("INSERT INTO programme (progID, description) VALUES (?, ?)"), {p, QStringLiteral("P%1").arg(p)});
            c.execute(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description, mfach) VALUES (?, ?, ?, -1)"),
                      {p, p, QStringLiteral("Tir %1").arg(p)});
        }
        c.execute(QStringLiteral("INSERT INTO programme (progID, description) VALUES (6, 'Cours')"));
        c.execute(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description, mfach) VALUES (6, 6, 'Tir cours', -1)"));
        // kategorieID, alterID, programmes
        const struct {
            int kategorie;
            int alter;
            int fromProg, toProg;
        } limits[] = {{5, 1, 1, 2}, {8, 1, 6, 6}, {5, 4, 1, 5}, {5, 5, 1, 3}};
        // The limits are derived from the programme number: card 70 + p, crown 80 + p. Programme 1
        // therefore prints as 71/81 and programme 4 as 74/84, which lets a test tell from the
        // words which rows were printed.
        for (const auto& l : limits)
            for (int p = l.fromProg; p <= l.toProg; ++p)
                c.execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte) VALUES (?, ?, ?, ?, ?)"),
                          {p, l.kategorie, l.alter, 80 + p, 70 + p});
        // The three barcodes differ on purpose: 123456, a short 42, and "X1", which is not a
        // number. Zaugg's NULL columns and the zero flags of Zaugg and Bron let the tests check
        // that such boxes stay blank.
        c.execute(QStringLiteral(
            "INSERT INTO schuetzen (UserID, namen, vorname, geb, adresse, Ort, sektionID, gewehrID, alterskatid, typ,"
            " lizenzNo, barcode, AHVA, AHVB, AHVC, AHVD, grade, einteilung, pflichtig25m, beitragop25m, beitragop50m,"
            " pflichtig300m, beitragop300m, beitragfs300m, kk, ka) VALUES"
            " (1, 'Muster', 'Hans', '1975-03-12 00:00:00', 'Rue Haute 4', 'Sion', 1, 6, 4, 'Typ A', '123456', 123456,"
            "  '756', '1234', '5678', '97', 'Sgt', 'Cp fus 1', -1, -1, -1, -1, 0, -1, -1, 0),"
            " (2, 'Zaugg', NULL, NULL, NULL, 'Brig', 2, 6, 5, 'Typ A', '777', 'X1',"
            "  NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0),"
            " (3, 'Bron', 'Léa', '1998-06-01 00:00:00', NULL, 'Sion', 1, 6, 1, 'Cours 1', '4242', 42,"
            "  NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0)"));
        options.title = QStringLiteral("Tir d'ouverture");
        options.fusszeile = true;
    }
    void TearDown() override
    {
        // The layouts are registered outside the fixture, so all six are taken out again, or they
        // would stay in place for tests that follow. The loop relies on the sheet types running
        // without a gap from Blank297 to Rances.
        for (int t = Blank297; t <= Rances; ++t)
            setSheetLayout(t, {});
        conn.reset();
        // A printer name left in the settings would decide where a later single TEC sheet prints.
        for (const QString& k : key::Standblattdrucker)
            settings::set(k, QString());
        PrinterTest::TearDown();
    }

    // One run: a single shooter (id > 0) or the batch of everyone; the words printed.
    std::vector<PdfWord> run(int sheetType, int userId, const QString& left = QStringLiteral("0"),
                             const QString& top = QStringLiteral("0"))
    {
        // Only type and margins are replaced. Title, ticked lines, page note and check digits stay
        // as the test last set them, also from one run to the next.
        options.sheetType = sheetType;
        options.randLinks = left;
        options.randOben = top;
        ShooterFilter filter;
        filter.single = userId > 0;
        filter.userId = userId;
        // lastPdf() would still give the sheet of an earlier run when this one is cancelled or
        // finds no shooter. Comparing the number of jobs before and after turns such a run into an
        // empty list.
        const size_t before = printers->jobs().size();
        outcome = runStandblatt(*conn, options, filter, host);
        if (printers->jobs().size() == before)
            return {};
        return testenv::pdfWords(lastPdf());
    }
    static std::vector<const PdfWord*> all(const std::vector<PdfWord>& words, const QString& text, int page = 1)
    {
        // The result keeps the order of the words and points into the caller's list. That list
        // must outlive it, so a temporary from run() must not be passed in directly.
        std::vector<const PdfWord*> out;
        for (const PdfWord& w : words)
            if (w.text == text && w.page == page)
                out.push_back(&w);
        return out;
    }
    // Whether a word with that text lies at a place of a page.
    static bool printedAt(const std::vector<PdfWord>& words, const QString& text, double left, double top, int page = 1)
    {
        // Both edges must lie within the tolerance, so the right word in the wrong box does not
        // count.
        for (const PdfWord& w : words)
            if (w.page == page && w.text == text && std::abs(w.left - left) < kSheetTol && std::abs(w.top - top) < kSheetTol)
                return true;
        return false;
    }
    // The barcode read from a box of the printed page (twips from the paper corner).
    QStringList barcodeIn(int page, QRectF twips)
    {
        // The page is rendered at 300 dots per inch, so a twip is 300/1440 of a pixel: a box 1701
        // twips wide becomes about 354 pixels.
        const double k = 300.0 / 1440.0;
        // Forty pixels are added on each side, about 192 twips, so that a code moved by the
        // tolerance is still whole and has white around it for the decoder.
        const QRect px = QRectF(twips.left() * k, twips.top() * k, twips.width() * k, twips.height() * k)
                             .adjusted(-40, -40, 40, 40)
                             .toRect();
        // Reads the last PDF, so it must be called before the next run(). A place outside the page
        // and a box without a code both give an empty list.
        const QImage area = testenv::pdfPageArea(lastPdf(), page, 300, px);
        if (area.isNull())
            return {};
        return testenv::decodeBarcodes(area);
    }

    std::unique_ptr<db::Connection> conn;
    // Shared by all runs of a test; a loop that changes a field must set it in each round.
    StandblattOptions options;
    NoHost host;
    RunOutcome outcome = RunOutcome::NothingPrinted;
};

// A printed word at a place, within kSheetTol.
#define EXPECT_AT(word, atLeft, atTop)                                                                                 \
    do {                                                                                                               \
        const PdfWord* w_ = (word);                                                                                    \
        ASSERT_NE(w_, nullptr);                                                                                        \
        EXPECT_NEAR(w_->left, (atLeft), kSheetTol) << w_->text.toStdString();                                               \
        EXPECT_NEAR(w_->top, (atTop), kSheetTol) << w_->text.toStdString();                                                 \
    } while (0)

// ------------------------------------------------------------------ geometry of every layout

// What a run makes of a layout before it prints: the left margin moves the listed controls and
// widens the report (blank and TEC sheets) or is the page's (Rances); the batch band of the TEC
// sheets. Each run starts from the design values.
TEST_F(StandblattLayouts, MarginsMoveTheControlsWidenTheReportAndSetTheBand)
{
    using Prepare = std::unique_ptr<reportengine::Report> (*)(StandblattJob&);
    // lefts and tops name single controls with the place they must have after the margins are
    // applied; controls that are not listed are not checked.
    struct Case {
        int type;
        bool batch;
        const char* left;
        const char* top;
        double width, marginLeft, marginTop, band;
        std::vector<std::pair<const char*, double>> lefts;
        std::vector<std::pair<const char*, double>> tops;
    };
    // Margins are whole millimetres of 56.7 twips: 10 gives 567 and 5 gives 283.5. The 25 m sheet
    // thus grows from 8220 to 8787 and its Field1 moves from 3475 to 4042. A half goes to the even
    // number: "2.5" counts as 2 (113.4) and "3.5" as 4 (226.8). The long blank sheet puts its
    // lower controls 4925 twips further down than the short one, for instance 14950 against 10025,
    // while Field1 stays at 135.
    const Case cases[] = {
        {Tec25, false, "10", "5", 8787, 0, 283.5, 5100,
         {{"Field1", 4042}, {"Barcode1", 1867}, {"txtA", 8217}, {"Field9", 2735}, {"Field4", 5853}, {"dataSchuetzen", 283}},
         {{"Field1", 600}}},
        {Tec25, true, "0", "0", 8220, 0, 0, 12000, {{"Field1", 3475}}, {}},
        {Tec50, false, "10", "5", 8787, 0, 283.5, 5220,
         {{"Field1", 4142}, {"Field24", 3292}, {"txtJJ", 8342}, {"Field9", 6970}, {"Field10", 7775}}, {}},
        {Tec300, false, "10", "5", 4812, 0, 283.5, 10725,
         {{"Field12", 592}, {"Barcode1", 2268}, {"Field11", 4317}, {"Field8", 567}, {"dataSchuetzen", 810}},
         {{"Barcode1", 4677}}},
        {Tec300, true, "2.5", "3.5", 4358.4, 0, 226.8, 12000, {{"Field12", 138.4}}, {}},
        {Blank297, false, "2", "10", 4388.4, 0, 567, 15800,
         {{"Field1", 338.4}, {"Field2", 2408.4}, {"subProgramm", 255.4}, {"Barcode3", 2522.4}, {"Label1", 396.4}},
         {{"Field1", 135}, {"CheckBox1", 14950}, {"Barcode1", 15200}, {"Label1", 15625}, {"subProgramm", 14700}}},
        {Blank202, true, "0", "0", 4275, 0, 0, 10875, {{"CheckBox3", 2409}},
         {{"CheckBox4", 10025}, {"Barcode3", 10275}, {"Label1", 10700}, {"subProgramm", 9775}}},
        {Rances, false, "10", "5", 10260, 567, 283.5, 11055, {{"txtTitel", 2551}, {"txtStich4", 315}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.batch);
        options.sheetType = c.type;
        options.randLinks = QString::fromLatin1(c.left);
        options.randOben = QString::fromLatin1(c.top);
        ShooterFilter filter;
        filter.single = !c.batch;
        filter.userId = 1;
        StandblattJob job{*conn, options, filter, {}};
        // Relies on the order of the sheet types: the two blank sheets come first, Rances last,
        // and the TEC sheets between them. A new type must fit this order or be named here.
        const Prepare prepare = c.type <= Blank202 ? prepareBlankSheet : c.type == Rances ? prepareRancesSheet : prepareTecSheet;
        // Twice: the second run starts from the design values again.
        for (int round = 0; round < 2; ++round) {
            // Were the shift added to values kept from the first round, the first case would come
            // out at 9354 twips in the second round in place of 8787.
            const auto report = prepare(job);
            EXPECT_NEAR(report->ReportWidth, c.width, 0.01);
            EXPECT_NEAR(report->PageMargins.MarginLeft, c.marginLeft, 0.01);
            EXPECT_NEAR(report->PageMargins.MarginTop, c.marginTop, 0.01);
            EXPECT_NEAR(report->Detail().Height, c.band, 0.01);
            for (const auto& [name, left] : c.lefts)
                EXPECT_NEAR(report->find(QString::fromLatin1(name))->Left, left, 0.01) << name;
            for (const auto& [name, top] : c.tops)
                EXPECT_NEAR(report->find(QString::fromLatin1(name))->Top, top, 0.01) << name;
        }
    }
}

// ------------------------------------------------------------------ blank two-part sheet

TEST_F(StandblattLayouts, BlankSheetBothLengthsAtTheirPlacesWithAndWithoutMargins)
{
    // shift and marginTop are the two margins in twips, 56.7 for each millimetre. lengthen is how
    // much lower the foot of the 297 sheet lies than that of the 202 sheet.
    struct Case {
        int type;
        const char* left;
        const char* top;
        double shift, marginTop, lengthen;
    };
    const Case cases[] = {{Blank202, "0", "0", 0, 0, 0},
                          {Blank297, "0", "0", 0, 0, 4925},
                          {Blank297, "10", "5", 567, 283.5, 4925},
                          {Blank202, "2", "10", 113.4, 567, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.left);
        // One answer for one run. Each pass of the loop prints once and so uses up one.
        ui.answerPrintDialog(QStringLiteral("Bureau"));
        const auto words = run(c.type, 1, QString::fromLatin1(c.left), QString::fromLatin1(c.top));
        ASSERT_EQ(testenv::pdfPageCount(words), 1);
        EXPECT_EQ(printers->jobs().back().title, QStringLiteral("Vantrel Imprimer feuilles de stand"));
        // The shooter's text on both halves, from the top of the band whatever the length.
        const auto tir = all(words, QStringLiteral("Tir"));
        // The title "Tir d'ouverture" begins with the same word as the exercises. The first two
        // hits are the titles of the two halves, the later ones the limit rows.
        ASSERT_GE(tir.size(), 2u);
        EXPECT_AT(tir[0], 225 + c.shift, 135 + c.marginTop);
        const auto name = all(words, QStringLiteral("Muster"));
        ASSERT_EQ(name.size(), 2u);
        EXPECT_NEAR(name[1]->left, 2295 + c.shift, kSheetTol);
        EXPECT_AT(testenv::findWord(words, QStringLiteral("Le")), 283 + c.shift, 10700 + c.lengthen + c.marginTop);
        const auto carte = all(words, QStringLiteral("Carte"));
        ASSERT_EQ(carte.size(), 2u);
        EXPECT_NEAR(carte[0]->top, 10025 + c.lengthen + c.marginTop, kSheetTol);
        // The word stands to the right of its box, whose left edge is at 283 on one half and 2409
        // on the other. Its exact place depends on the font, so only the side is checked.
        EXPECT_GT(carte[0]->left, 283 + c.shift);
        EXPECT_GT(carte[1]->left, 2409 + c.shift);
        // Five limit rows grow the list upwards from its bottom edge, 400 twips each.
        const double listTop = 9917 + c.lengthen - 142 - 5 * 400 + c.marginTop;
        // Worked out for the short sheet without margins, the list begins at 9917 - 142 - 2000 =
        // 7775; on the long one it is 12700.
        const auto rows = all(words, QStringLiteral("Tir"));
        // Title on both halves, then "Tir 1" .. "Tir 5" in both columns.
        EXPECT_EQ(rows.size(), 2u + 10u);
        // Words come in reading order, so after the two titles hits 2 and 3 are the first limit
        // row in the left and the right column. Both start at the same height.
        EXPECT_AT(rows[2], 142 + 135 + c.shift, listTop);
        EXPECT_AT(rows[3], 142 + 2205 + c.shift, listTop);
        EXPECT_EQ(barcodeIn(1, QRectF(283 + c.shift, 10275 + c.lengthen + c.marginTop, 1701, 425)),
                  QStringList{QStringLiteral("123456")});
        EXPECT_EQ(barcodeIn(1, QRectF(2409 + c.shift, 10275 + c.lengthen + c.marginTop, 1701, 425)),
                  QStringList{QStringLiteral("123456")});
        if (c.shift == 0)
            testenv::keepPreview(lastPdf(), c.type == Blank297 ? QStringLiteral("rptStandblatt")
                                                               : QStringLiteral("rptStandblatt-202"));
    }
}

// Each sheet gets the room of its own limit rows: Bron's three (two of her category and the
// "Cours 1" row of her type) lift the list 1200 twips, Muster's five 2000, Zaugg's three 1200.
TEST_F(StandblattLayouts, BlankSheetEachShooterGetsTheRoomOfHisOwnLimitRows)
{
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    const auto words = run(Blank297, 0);
    ASSERT_EQ(testenv::pdfPageCount(words), 3);
    EXPECT_EQ(printers->jobs().back().printerName, QStringLiteral("Etiquettes"));
    // In print order: Bron, Muster, Zaugg.
    const int counts[] = {3, 5, 3};
    for (int page = 1; page <= 3; ++page) {
        // Every limit row prints once in each column, and two hits are titles. Bron's page
        // therefore has 2 + 2 * 3 = 8 times "Tir", Muster's 12.
        const auto texts = all(words, QStringLiteral("Tir"), page);
        // The row that comes from Bron's type "Cours 1". It must not show up on the pages of the
        // two shooters of "Typ A".
        const auto cours = all(words, QStringLiteral("cours"), page);
        EXPECT_EQ(int(texts.size()) - 2, 2 * counts[page - 1]) << page;
        EXPECT_EQ(cours.size(), page == 1 ? 2u : 0u) << page;
        // The topmost limit row.
        double top = 1e9;
        // Starts at 2 to pass over the titles, which lie far above the list and would win the
        // minimum.
        for (size_t i = 2; i < texts.size(); ++i)
            top = std::min(top, texts[i]->top);
        // With three rows the list starts at 14842 - 142 - 1200 = 13500, with five at 12700. A
        // height carried over from the shooter before would miss by 800 twips.
        EXPECT_NEAR(top, 14842 - 142 - 400 * counts[page - 1], kSheetTol) << page;
        // Nothing of the list reaches the boxes.
        for (const PdfWord& w : words)
            if (w.page == page && w.top > top - kSheetTol && w.top < 14950 - kSheetTol) {
                // The check boxes begin at 14950. The list is tied to its bottom edge, so more
                // rows must push its top up and not its end down into the boxes.
                EXPECT_LT(w.bottom, 14950 + 5) << w.text.toStdString() << page;
            }
    }
}

TEST_F(StandblattLayouts, BlankSheetOptionsPageNoteAndCheckDigits)
{
    struct Case {
        bool fusszeile;
        bool checksumme;
        bool barcodes;
        int user;
        QStringList code;
    };
    // With check digits the code has ten places: a 1, the number padded to seven digits, and two
    // digits more. 123456 becomes 1 0123456 41 and 42 becomes 1 0000042 34. "X1" is not a number
    // and gives ten zeros. Without the option the stored number is printed as it is, and with
    // barcodes switched off there is none, whatever the check-digit option says.
    const Case cases[] = {
        {true, true, true, 1, {QStringLiteral("1012345641")}},
        {true, true, true, 3, {QStringLiteral("1000004234")}},
        {true, true, true, 2, {QStringLiteral("0000000000")}},
        {false, false, true, 1, {QStringLiteral("123456")}},
        {true, true, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // All three are set in every round, since the options and the global keep their values
        // from the case before.
        options.fusszeile = c.fusszeile;
        options.checksumme = c.checksumme;
        gPrintBarcode = c.barcodes;
        ui.answerPrintDialog(QStringLiteral("Bureau"));
        const auto words = run(Blank202, c.user);
        ASSERT_EQ(testenv::pdfPageCount(words), 1);
        EXPECT_EQ(barcodeIn(1, QRectF(283, 10275, 1701, 425)), c.code);
        EXPECT_EQ(testenv::findWord(words, QStringLiteral("Carte")) != nullptr, c.fusszeile);
        // The page note covers the limit list too: without it just the two title words remain.
        EXPECT_EQ(all(words, QStringLiteral("Tir")).size() > 2, c.fusszeile);
    }
}

TEST_F(StandblattLayouts, CancelledPrinterDialogPrintsNothingAndSaysNothing)
{
    for (int type : {Blank297, Rances, Tec25}) {
        // The runs are batches (user 0) because a single TEC sheet opens no printer dialog that
        // could be cancelled.
        ui.cancelPrintDialog();
        EXPECT_TRUE(run(type, 0).empty()) << type;
        EXPECT_EQ(outcome, RunOutcome::NothingPrinted);
    }
    EXPECT_TRUE(printers->jobs().empty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(StandblattLayouts, NoShooterIsToldBeforeAnyPrinterDialog)
{
    // With this age category shooter 1 drops out of the selection, although his row is still in
    // the table.
    conn->execute(QStringLiteral("UPDATE schuetzen SET alterskatid = 9 WHERE UserID = 1"));
    for (int type = Blank297; type <= Rances; ++type) {
        // The answer is for the message. No printer dialog is answered in this test, which is how
        // it shows that the check for shooters comes first.
        ui.answer(ui::Answer::OK);
        EXPECT_TRUE(run(type, 1).empty()) << type;
    }
    // One message for each of the six sheet types.
    EXPECT_EQ(ui.messageTexts(), QStringList(6, QStringLiteral("Pas trouvé de tireurs pour impression!")));
    EXPECT_TRUE(printers->jobs().empty());
}

TEST_F(StandblattLayouts, TheSameRunTwiceGivesTheSameWordsAtTheSamePlaces)
{
    for (int type : {Blank297, Tec25, Tec300, Rances}) {
        // Two batches follow, and each asks for its printer.
        ui.answerPrintDialog(QStringLiteral("Bureau"));
        ui.answerPrintDialog(QStringLiteral("Bureau"));
        const auto first = run(type, 0, QStringLiteral("10"), QStringLiteral("5"));
        const auto second = run(type, 0, QStringLiteral("10"), QStringLiteral("5"));
        // Two empty lists would also be equal, so the comparison below needs this to mean
        // anything.
        ASSERT_FALSE(first.empty()) << type;
        ASSERT_EQ(first.size(), second.size()) << type;
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].text, second[i].text) << type;
            // One twip, much closer than the usual tolerance, so that a small shift added by each
            // run is noticed. A margin applied twice would move the words by 567 twips.
            EXPECT_NEAR(first[i].left, second[i].left, 1) << type;
            EXPECT_NEAR(first[i].top, second[i].top, 1) << type;
        }
    }
}

// Long names of every kind on every sheet: each text stays within its box, so nothing printed
// overlaps anything else printed, and the limits under a long exercise name stay readable.
TEST_F(StandblattLayouts, LongNamesPrintNothingOverAnythingElse)
{
    auto& c = *conn;
    // Texts longer than their boxes in each place that takes a name: exercise, section, weapon,
    // and the shooter's name, rank, unit and address. Programmes 1 and 2 are the ones renamed,
    // since both appear in Muster's list.
    c.execute(QStringLiteral("UPDATE uebungen SET description = 'Programme obligatoire 25 m' WHERE uebungID = 1"));
    c.execute(
        QStringLiteral("UPDATE uebungen SET description = 'Tir en campagne, programme fédéral' WHERE uebungID = 2"));
    c.execute(QStringLiteral("UPDATE sektion SET description = 'Société de tir des sous-officiers de Lausanne-Ville et"
                             " environs' WHERE sektionID = 1"));
    c.execute(QStringLiteral(
        "UPDATE gewehr SET description = 'Fusil d''assaut 90 avec lunette de visée' WHERE gewehrID = 6"));
    c.execute(QStringLiteral("UPDATE schuetzen SET namen = 'Schwarzenbach-Oberholzer', vorname = 'Jean-Christophe',"
                             " grade = 'Capitaine', einteilung = 'Bat car 1, compagnie d''état-major',"
                             " adresse = 'Chemin des Grands-Champs 122b', Ort = 'Lausanne-Ouchy' WHERE UserID = 1"));
    // Two words print over each other where their boxes overlap by more than a hair.
    const auto overprinted = [](const std::vector<PdfWord>& words) {
        QStringList pairs;
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size(); ++j) {
                const PdfWord& a = words[i];
                const PdfWord& b = words[j];
                // The overlap in one direction is the smaller right edge less the larger left
                // edge, and it is negative when the words stand apart. Edges at 400 and 385
                // overlap by 15 and count; 400 and 395 do not. Both directions must overlap, so
                // neighbours on one line or in one column are left alone.
                if (a.page == b.page && std::min(a.right, b.right) - std::max(a.left, b.left) > 10
                    && std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 10)
                    pairs << a.text + QStringLiteral(" | ") + b.text;
            }
        // The pairs are returned as text so that a failure names the words that collide.
        return pairs;
    };
    // Card and crown limit of programme 1, with or without spaces around the slash. Its exercise
    // now has a long name, which must not push the limits out of the box.
    const QRegularExpression limits(QStringLiteral("71\\s*/\\s*81"));
    const std::pair<int, const char*> sheets[]
        = {{Blank297, "rptStandblatt-long"}, {Blank202, nullptr},
           {Tec25, "rptOriginalFS-long"},    {Tec50, "rptOriginal50m-long"},
           {Tec300, "rptOriginal300m-long"}, {Rances, "rptStandblattRances-long"}};
    for (const auto& [type, preview] : sheets) {
        SCOPED_TRACE(type);
        // A single TEC sheet does not ask for a printer, so an answer queued for it would stay
        // unused and be left for the next sheet.
        if (type <= Blank202 || type == Rances)
            ui.answerPrintDialog(QStringLiteral("Bureau"));
        const auto words = run(type, 1);
        ASSERT_EQ(testenv::pdfPageCount(words), 1);
        EXPECT_EQ(overprinted(words), QStringList());
        // The limits are looked for on the blank and Rances sheets; the TEC sheets are checked for
        // overlaps alone.
        if (type <= Blank202 || type == Rances) {
            EXPECT_TRUE(limits.match(testenv::pdfPageText(words, 1)).hasMatch())
                << testenv::pdfPageText(words, 1).toStdString();
        }
        if (preview)
            testenv::keepPreview(lastPdf(), QString::fromLatin1(preview));
    }
}

// ------------------------------------------------------------------ printed TEC sheets

// Muster's values in the boxes of each TEC sheet (design places); the left margin moves them
// right, the top margin down.
struct Placed {
    // For a text of several words this is the first one, as "Cp" for "Cp fus 1", because the PDF
    // is read word by word.
    const char* text;
    double left, top;
};

TEST_F(StandblattLayouts, TecSheetsPrintEveryFieldAtItsPlace)
{
    const std::vector<Placed> sheet25 = {
        {"Sgt", 2625, 600},   {"756.1234.5678.97", 3475, 600}, {"1975", 7190, 600}, {"Cp", 2625, 980},
        {"Muster", 2625, 1335}, {"Rue", 2625, 1685},            {"Sion", 2625, 2035},
        {"Aarau", 650, 2700}, {"X", 7650, 2685} /* V */,       {"X", 5150, 3725} /* PO */,
        {"X", 7650, 4070} /* duty */};
    const std::vector<Placed> sheet50 = {
        {"Sgt", 2725, 500},   {"756.1234.5678.97", 3575, 500}, {"1975", 7290, 500}, {"Cp", 2725, 880},
        {"Muster", 2725, 1235}, {"Rue", 2725, 1585},            {"Sion", 2725, 1935}, {"Aarau", 750, 2600},
        {"X", 7775, 2585},    {"X", 5125, 3680}};
    const std::vector<Placed> sheet300 = {
        {"Aarau", 25, 250},   {"Sgt", 1370, 600}, {"756.1234.5678.97", 1950, 600}, {"Muster", 1370, 880},
        {"1975", 3750, 880},  {"Hans", 1370, 1180}, {"Cp", 1370, 1480},            {"Rue", 1370, 1750},
        {"Sion", 1370, 2030}, {"X", 2150, 9850} /* TEC */, {"X", 0, 10200} /* duty */};
    const std::pair<int, const std::vector<Placed>*> sheets[] = {{Tec25, &sheet25}, {Tec50, &sheet50}, {Tec300, &sheet300}};
    const std::tuple<const char*, const char*, double, double> margins[] = {{"0", "0", 0, 0}, {"10", "5", 567, 283.5}};
    for (const auto& [type, placed] : sheets)
        for (const auto& [left, top, dx, dy] : margins) {
            SCOPED_TRACE(type);
            SCOPED_TRACE(left);
            const auto words = run(type, 1, QString::fromLatin1(left), QString::fromLatin1(top));
            // Counts the crosses in the table so that the page as a whole can be compared: an "X"
            // in a wrong box would otherwise go unseen next to the right ones.
            int crosses = 0;
            for (const Placed& p : *placed) {
                // An entry with a negative left would be counted but not looked for at a place;
                // the three tables above have none.
                if (p.left >= 0) {
                    EXPECT_TRUE(printedAt(words, QString::fromUtf8(p.text), p.left + dx, p.top + dy)) << p.text;
                }
                crosses += QLatin1String(p.text) == QLatin1String("X");
            }
            // Nothing else is crossed, and the hidden fields print nothing.
            EXPECT_EQ(int(all(words, QStringLiteral("X")).size()), crosses);
            // The surname has one box on each sheet, so a second hit would mean that a field meant
            // to stay hidden was printed.
            EXPECT_EQ(all(words, QStringLiteral("Muster")).size(), 1u);
        }
}

// The templates' elite "E" is crossed in the elite box, as the sheet's own "A" is.
TEST(StandblattAgeCrosses, ExactCodeOneBoxEveryBoxWritten)
{
    // The number is the box that gets the cross: 0 for "A" and "E", then "V", "SV", "J" and "AD".
    // The code must match in full and in case, so "a", "JJ" and an empty code cross nothing, which
    // -1 stands for.
    const std::pair<const char*, int> cases[] = {{"A", 0}, {"E", 0}, {"V", 1}, {"SV", 2}, {"J", 3}, {"AD", 4},
                                                 {"a", -1}, {"e", -1}, {"JJ", -1}, {"EE", -1}, {"", -1}};
    for (const auto& [kurz, box] : cases) {
        const auto crosses = ageCrosses(QString::fromLatin1(kurz));
        // All five boxes are compared, the blank ones too: each must be given an empty text, or
        // the cross of the shooter before could stay in it.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(crosses[size_t(i)], i == box ? QStringLiteral("X") : QString()) << kurz << i;
    }
}

// The expected places on one sheet, without margins. The year is given by both edges of its box
// because it is centred, and a crossTop of -1 marks the sheet that has no veteran cross.
struct TecCase {
    int type;
    const char* left;
    const char* top;
    double shift, marginTop;
    // Places of the printed values (design, before the shift).
    double ahvLeft, ahvTop, nameLeft, nameTop, yearLeft, yearRight, yearTop, crossTop;
    // On the 300 m sheet the code stands upright, so this box is higher than it is wide.
    QRectF barcode;
};

TEST_F(StandblattLayouts, TecSheetsFillTheirBoxes)
{
    const TecCase cases[] = {
        {Tec25, "0", "0", 0, 0, 3475, 600, 2625, 1335, 4550, 5400, 2325, 2685, QRectF(1300, 3500, 1701, 426)},
        {Tec25, "10", "5", 567, 283.5, 3475, 600, 2625, 1335, 4550, 5400, 2325, 2685, QRectF(1300, 3500, 1701, 426)},
        {Tec50, "10", "5", 567, 283.5, 3575, 500, 2725, 1235, 4600, 5450, 2255, 2585, QRectF(1400, 3400, 1701, 425)},
        {Tec300, "10", "5", 567, 283.5, 1950, 600, 1370, 880, 2150, 2780, 250, -1, QRectF(1701, 4677, 425, 2126)},
    };
    for (const TecCase& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.left);
        // Shooter 1 alone. No printer answer is queued in this loop, so a dialog would show up as
        // a failure.
        const auto words = run(c.type, 1, QString::fromLatin1(c.left), QString::fromLatin1(c.top));
        ASSERT_EQ(testenv::pdfPageCount(words), 1);
        // Single run: no printer dialog, the default printer when none is stored.
        EXPECT_EQ(printers->jobs().back().printerName, QStringLiteral("Bureau"));
        EXPECT_AT(testenv::findWord(words, QStringLiteral("756.1234.5678.97")), c.ahvLeft + c.shift, c.ahvTop + c.marginTop);
        // The surname prints once: on the 300 m sheet in its own box, else in the name line.
        ASSERT_EQ(all(words, QStringLiteral("Muster")).size(), 1u);
        EXPECT_AT(testenv::findWord(words, QStringLiteral("Muster")), c.nameLeft + c.shift, c.nameTop + c.marginTop);
        const PdfWord* year = testenv::findWord(words, QStringLiteral("2012"));
        ASSERT_NE(year, nullptr);
        // Compares the middle of the word with the middle of the box: on the 25 m sheet (4550 +
        // 5400) / 2 = 4975, plus the margin. The left edge would depend on the width of the
        // digits.
        EXPECT_NEAR((year->left + year->right) / 2, (c.yearLeft + c.yearRight) / 2 + c.shift, kSheetTol);
        EXPECT_NEAR(year->top, c.yearTop + c.marginTop, kSheetTol);
        EXPECT_NE(testenv::findWord(words, QStringLiteral("1975")), nullptr);
        const auto crosses = all(words, QStringLiteral("X"));
        if (c.crossTop > 0) {
            // "V" and the 25 m or 50 m PO mark; the 25 m sheet also prints the duty mark.
            ASSERT_EQ(crosses.size(), c.type == Tec25 ? 3u : 2u);
            bool veteran = false;
            // The order of the crosses is not relied on: it is enough that one of them lies at the
            // height of the "V" box.
            for (const PdfWord* x : crosses)
                veteran |= std::abs(x->top - (c.crossTop + c.marginTop)) < kSheetTol;
            EXPECT_TRUE(veteran);
        } else {
            // 300 m: duty and TEC marks, not PO.
            ASSERT_EQ(crosses.size(), 2u);
            // Sorted by height, so the upper one is the TEC mark at 9850 and the lower the duty
            // mark at 10200.
            const double a = std::min(crosses[0]->top, crosses[1]->top);
            const double b = std::max(crosses[0]->top, crosses[1]->top);
            EXPECT_NEAR(a, 9850 + c.marginTop, kSheetTol);
            EXPECT_NEAR(b, 10200 + c.marginTop, kSheetTol);
        }
        QRectF box = c.barcode.translated(c.shift, c.marginTop);
        EXPECT_EQ(barcodeIn(1, box), QStringList{QStringLiteral("123456")});
    }
    // The last job is still the 300 m sheet, the final case of the loop. The other two sheets are
    // printed again as batches to get their previews, and their words are not looked at.
    testenv::keepPreview(lastPdf(), QStringLiteral("rptOriginal300m"));
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    run(Tec25, 0);
    testenv::keepPreview(lastPdf(), QStringLiteral("rptOriginalFS"));
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    run(Tec50, 0);
    testenv::keepPreview(lastPdf(), QStringLiteral("rptOriginal50m"));
}

TEST_F(StandblattLayouts, TecNameLineAgeCrossesAndMissingValues)
{
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    const auto words = run(Tec25, 0);
    ASSERT_EQ(testenv::pdfPageCount(words), 3);
    // Bron, adolescent: the cross in the "AD" box only.
    const auto bron = all(words, QStringLiteral("X"), 1);
    // Bron's flags are all 0, so no duty or PO mark joins the cross for the age.
    ASSERT_EQ(bron.size(), 1u);
    EXPECT_AT(bron[0], 7650, 3715);
    // Zaugg: no first name, no birth date, a cross in "SV" only.
    EXPECT_AT(testenv::findWord(words, QStringLiteral("Zaugg"), 3), 2625, 1335);
    for (const PdfWord& w : words)
        if (w.page == 3) {
            // A year of birth would be a four-character word beginning with "19". Zaugg has no
            // birth date, so his box must stay blank and must not repeat the 1975 of Muster's page
            // before it.
            EXPECT_FALSE(w.text.size() == 4 && w.text.startsWith(QLatin1String("19"))) << w.text.toStdString();
        }
    const auto zaugg = all(words, QStringLiteral("X"), 3);
    ASSERT_EQ(zaugg.size(), 1u);
    // The "SV" box lies at 3025 and Bron's "AD" box at 3715 in the same column, so the height
    // alone tells the two apart.
    EXPECT_AT(zaugg[0], 7650, 3025);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(all(words, QStringLiteral("2012"), page).size(), 1u) << page;

    // Muster in the template's elite category "E": his cross in the elite box on both sheets.
    conn->execute(QStringLiteral("UPDATE schuetzen SET alterskatid = (SELECT alterID FROM altersstufen WHERE kurz = 'E') "
                                 "WHERE UserID = 1"));
    // Left and top of the elite box on the 25 m and the 50 m sheet, both printed without margins.
    for (const auto& [type, left, top] : {std::tuple{Tec25, 7650, 2325}, std::tuple{Tec50, 7775, 2225}}) {
        SCOPED_TRACE(type);
        const auto elite = run(type, 1);
        bool crossed = false;
        // Muster's sheet has other crosses as well, for duty and PO, so one cross at the right
        // place is what counts.
        for (const PdfWord* x : all(elite, QStringLiteral("X")))
            crossed |= std::abs(x->left - left) < kSheetTol && std::abs(x->top - top) < kSheetTol;
        EXPECT_TRUE(crossed);
    }
}

TEST_F(StandblattLayouts, TecPrinterStoredDefaultBatchDialogAndCheckDigits)
{
    // Entry 1 is the printer of the 50 m sheet. A single sheet goes there without a dialog.
    settings::set(key::Standblattdrucker[1], QStringLiteral("Etiquettes"));
    run(Tec50, 1);
    EXPECT_EQ(printers->jobs().back().printerName, QStringLiteral("Etiquettes"));
    // A stored printer that is gone is told, and the sheet prints on the default printer.
    settings::set(key::Standblattdrucker[1], QStringLiteral("Parti"));
    // This answers the message about the printer that was not found; the run then goes on by
    // itself.
    ui.answer(ui::Answer::OK);
    run(Tec50, 1);
    EXPECT_EQ(printers->jobs().back().printerName, QStringLiteral("Bureau"));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("L'impression a été interrompue. Renchérissement d'imprimeur!")});
    // Taken out again, so that the gone printer plays no part in the rest of the test.
    settings::set(key::Standblattdrucker[1], QString());

    // Batch: the printer dialog, and one form of 12000 twips for each shooter.
    options.checksumme = true;
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    const auto words = run(Tec300, 0);
    EXPECT_EQ(printers->jobs().back().printerName, QStringLiteral("Etiquettes"));
    // One page for each shooter. On the 300 m sheet the band is 10725 twips for a single sheet and
    // 12000 in a batch.
    ASSERT_EQ(testenv::pdfPageCount(words), 3);
    EXPECT_AT(testenv::findWord(words, QStringLiteral("Muster"), 2), 1370, 880);
    // The barcode follows the check-digit option, so that results entry reads it back.
    EXPECT_EQ(barcodeIn(2, QRectF(1701, 4677, 425, 2126)), QStringList{QStringLiteral("1012345641")});
    gPrintBarcode = false;
    // Check digits are still switched on here, and yet no code may be printed: the global switch
    // for barcodes comes first.
    run(Tec300, 1);
    EXPECT_EQ(barcodeIn(1, QRectF(1701, 4677, 425, 2126)), QStringList());
}

// ------------------------------------------------------------------ Rances sheet

TEST_F(StandblattLayouts, RancesOnePagePerShooterWithBothHalvesAndPassageBoxes)
{
    // The code of both halves is read at the end of the test and must carry the check digits.
    options.checksumme = true;
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    const auto words = run(Rances, 0, QStringLiteral("10"), QStringLiteral("5"));
    ASSERT_EQ(testenv::pdfPageCount(words), 3);
    // Bron two passages, Muster five (the first four print), Zaugg three (after Muster's four).
    const int boxes[] = {2, 4, 3};
    // The pages follow the surnames, so this order belongs to boxes above; the two lists must be
    // changed together.
    const char* names[] = {"Bron", "Muster", "Zaugg"};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const auto name = all(words, QString::fromLatin1(names[page - 1]), page);
        // The lower half repeats the upper one 7370 twips further down: 1559 becomes 8929 for the
        // name.
        ASSERT_EQ(name.size(), 2u);
        EXPECT_AT(name[0], 2551 + 567, 1559 + 283.5);
        EXPECT_AT(name[1], 2551 + 567, 8929 + 283.5);
        // Each filled box: the exercise, then card and crown limit; both halves alike.
        for (int k = 1; k <= 4; ++k) {
            const auto limit = all(words, QStringLiteral("%1/%2").arg(70 + k).arg(80 + k), page);
            // A box without a passage must be blank on both halves. Zaugg's page follows Muster's,
            // so a fourth box that is not cleared would show 74/84 there.
            EXPECT_EQ(limit.size(), k <= boxes[page - 1] ? 2u : 0u) << k;
        }
        // Counted by its second word, since "Tir" also stands in the names of the exercises.
        const auto title = all(words, QStringLiteral("d'ouverture"), page);
        EXPECT_EQ(title.size(), 2u);
    }
    // Every field of both halves of Muster's page, moved by both page margins.
    const Placed halves[] = {{"Aarau", 2551, 1276}, {"Grp:", 2551, 1843}, {"Lic.", 8250, 1276}, {"1975", 8250, 1559},
                             {"Fass", 8250, 1843},  {"Aarau", 2551, 8646}, {"Grp:", 2551, 9213}, {"Lic.", 8250, 8646},
                             {"1975", 8250, 8929},  {"Fass", 8250, 9213}};
    for (const Placed& p : halves)
        EXPECT_TRUE(printedAt(words, QString::fromLatin1(p.text), p.left + 567, p.top + 283.5, 2)) << p.text << p.top;
    // Box 4 is the leftmost of its row.
    const auto fourth = all(words, QStringLiteral("74/84"), 2);
    ASSERT_EQ(fourth.size(), 2u);
    // The left edge of the text must lie within the first box of the row. Box 1 at this place
    // would mean that the row was filled the other way round.
    EXPECT_LT(fourth[0]->left, 2680 + 567);
    // The page margins move the codes as they move the words. Here the left margin belongs to the
    // page, while on the other sheets it is added to each control.
    EXPECT_EQ(barcodeIn(2, QRectF(5150 + 567, 1843 + 283.5, 2835, 566)), QStringList{QStringLiteral("1012345641")});
    EXPECT_EQ(barcodeIn(2, QRectF(5150 + 567, 9213 + 283.5, 2835, 567)), QStringList{QStringLiteral("1012345641")});
    testenv::keepPreview(lastPdf(), QStringLiteral("rptStandblattRances"));
}

TEST_F(StandblattLayouts, RancesClearedLinesPageNoteOffAndCentredTitle)
{
    // The last of the six lines, the section, stays on. Name, licence and the rest must vanish
    // from both halves.
    options.druck = {false, false, false, false, false, true};
    options.fusszeile = false;
    // The line break splits the title into two lines, each centred by itself.
    options.title = QStringLiteral("Tir\r\nde Rances");
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    const auto words = run(Rances, 1);
    ASSERT_EQ(testenv::pdfPageCount(words), 1);
    EXPECT_EQ(testenv::findWord(words, QStringLiteral("Muster")), nullptr);
    EXPECT_EQ(testenv::findWord(words, QStringLiteral("Lic.")), nullptr);
    // The passage boxes belong to the page note, so with it off the limits are gone too.
    EXPECT_EQ(testenv::findWord(words, QStringLiteral("71/81")), nullptr);
    EXPECT_EQ(all(words, QStringLiteral("Aarau")).size(), 2u);
    // Two centred lines in the 1000-twip box of the upper half.
    const PdfWord* tir = testenv::findWord(words, QStringLiteral("Tir"));
    // With the limits gone the title is the one place left where "Tir" can come from, so the first
    // hit is the right word.
    const PdfWord* rances = testenv::findWord(words, QStringLiteral("Rances"));
    ASSERT_NE(tir, nullptr);
    ASSERT_NE(rances, nullptr);
    // Half of the title box's width, 3800 twips, to the right of its left edge at 2551.
    EXPECT_NEAR((tir->left + tir->right) / 2, 2551 + 3800, kSheetTol);
    EXPECT_GT(rances->top, tir->top + 100);
    // The box reaches from 250 to 1250. The first line must begin inside it and the second, taken
    // as 200 twips high, must end inside it, so both lines fit without being cut.
    EXPECT_GT(tir->top, 250);
    EXPECT_LT(rances->top + 200, 1250);
}

} // namespace

} // namespace printing
