/*
 * Checks how printed cards are built and delivered, from pure functions up to finished PDFs.
 * Captions and layouts are first tested without a database or printer. The Cards fixture then
 * gives each test a fresh database, a fixed clock and a current shooter in the global gUserID, and
 * its tests send a request through PrintKarten and read the PDF words back against the layout's
 * coordinates. Cards of type 3 in a batch take another path: PrintKarten collects them in a
 * vector, printBatchKarten prints that vector as one report, and storeBatchKarten writes it to the
 * database.
 */
#include "app/AppState.h"
#include "mainwindow/MainState.h"
#include "printing/Karten.h"
#include "support/PdfTools.h"

#include <QDateTime>

namespace printing {
using testenv::PdfWord;

namespace {

// There are 20 twips to a point, so this allows 2 points. The same slack serves for right, top and
// bottom edges below.
constexpr double kCardTol = 40; // twips between a label's left edge and its printed word

// Builds a shooter row as cardCaptions reads it, without a database. A nullptr argument becomes a
// null db::Value, not an empty text, so missing data can be tested.
db::Row storedRow(const char* namen, const char* vorname, const char* geb, const char* ort, const char* sektion)
{
    // The names here and the values in the return statement are matched by position, so both lists
    // must keep the same order.
    auto names = std::make_shared<QStringList>(
        QStringList{QStringLiteral("namen"), QStringLiteral("vorname"), QStringLiteral("geb"), QStringLiteral("Ort"),
                    QStringLiteral("description")});
    auto v = [](const char* s) { return s ? db::Value(QString::fromUtf8(s)) : db::Value(); };
    return db::Row(names, {v(namen), v(vorname), v(geb), v(ort), v(sektion)});
}

// Builds a request whose person differs from the stored shooter: Schmid Urs, 1960, Vevey against
// Muster Hans, 1975, Aarau. A caption therefore shows whether it was taken from the request or
// from the database row. Batch flag, printer and margin stay at their defaults until a test sets
// them.
KartenRequest request(int type)
{
    KartenRequest r;
    r.kartenTyp = type;
    r.schuetze = QStringLiteral("Schmid Urs");
    r.jahrgang = QStringLiteral("1960");
    r.sektion = QStringLiteral("Vevey");
    r.distanz = QStringLiteral("300m");
    r.ausgabe = QStringLiteral("Centre");
    r.resultat = QStringLiteral("85");
    r.userId = 2;
    return r;
}

// Flattens the captions into one comparable string. std::map iterates in key order, so the
// expected strings must list their labels alphabetically; an empty map gives an empty string.
QString joined(const std::map<QString, QString>& captions)
{
    QStringList out;
    for (const auto& [label, text] : captions)
        out << label + QLatin1Char('=') + text;
    return out.join(u'|');
}

// Muster Hans (1, Aarau) is the current shooter; Zaugg (2, Brugg) has no first name, no birth
// date and no place.
class Cards : public testenv::PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        // PrintKarten is given no date, so the 05.03.2012 expected on printed and recorded cards
        // depends on this fixed clock.
        ui.setNow(QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
        conn = std::make_unique<db::Connection>(testenv::emptyDatabase());
        conn->execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (1, 'Aarau'), (2, 'Brugg')"));
        // The row of shooter 1 must match the storedRow values that the print test uses to work
        // out its expected captions.
        conn->execute(QStringLiteral(
            "INSERT INTO schuetzen (UserID, namen, vorname, geb, Ort, sektionID) VALUES"
            " (1, 'Muster', 'Hans', '1975-03-12 00:00:00', 'Sion', 1), (2, 'Zaugg', NULL, NULL, NULL, 2)"));
        // This global is set again before each test, which matters because one test changes it to
        // an unknown shooter.
        gUserID = 1;
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the connection goes before the base fixture
        // does.
        conn.reset();
        PrinterTest::TearDown();
    }
    // Queries by the database's path instead of through conn, so a test compares what was stored,
    // not what the code under test returned. Rows are joined with '/'; the columns within a row
    // come separated by '|'.
    QString column(const char* sql) { return testenv::queryRows(conn->path(), QString::fromUtf8(sql)).join(u'/'); }
    std::unique_ptr<db::Connection> conn;
};

} // namespace

// Types 1, 3, 4 and 9 take name and birth year from the stored row; the others use the request. A
// null first name leaves "Zaugg " with its trailing space, a null birth date an empty year and a
// null place a single space. Types 5 and 7 show the request's section under lblAusgabe, where 2, 6
// and 9 show its ausgabe. A type 3 batch card and the types 0 and 11 give no captions.
TEST(CardCaptions, TheTenCardTypes)
{
    const db::Row muster = storedRow("Muster", "Hans", "1975-03-12 00:00:00", "Sion", "Aarau");
    const db::Row zaugg = storedRow("Zaugg", nullptr, nullptr, nullptr, "Brugg");
    const QDate today(2012, 3, 5);
    struct Case {
        int type;
        bool batch;
        const db::Row* stored;
        // Supplied separately because the competition is neither in the request nor in the shooter
        // row; type 6 shows it, and an empty one still yields its label.
        const char* competition;
        const char* captions;
    } cases[] = {
        {1, false, &muster, "", "lblDatum=05.03.2012|lblDistanz=300m|lblJahrgang=1975|lblResultat=85|lblSchuetze=Muster Hans|lblSektion=Aarau"},
        {1, true, &muster, "", "lblDatum=05.03.2012|lblDistanz=300m|lblJahrgang=1975|lblResultat=85|lblSchuetze=Muster Hans|lblSektion=Aarau"},
        {2, false, &muster, "", "lblAusgabe=Centre|lblDatum=05. mars 2012|lblJahrgang=1960|lblSchuetze=Schmid Urs"},
        {3, false, &zaugg, "", "lblDatum=05.03.2012|lblDistanz=300m|lblJahrgang=|lblResultat=85|lblSchuetze=Zaugg |lblSektion=Brugg"},
        {3, true, &muster, "", ""},
        {4, false, &muster, "", "lblDatum=05.03.2012|lblDistanz=300m|lblJahrgang=1975|lblResultat=85|lblSchuetze=Muster Hans|lblSektion=Aarau"},
        {5, false, &muster, "", "lblAusgabe=Vevey|lblDatum=05.03.2012|lblJahrgang=1960|lblSchuetze=Schmid Urs"},
        {6, false, &muster, "Tir cantonal", "lblAnlass=Tir cantonal|lblAusgabe=Centre|lblDatum=05.03.2012|lblDistanz=300m|lblSchuetze=Schmid Urs|lblSektion=Vevey"},
        {6, false, &muster, "", "lblAnlass=|lblAusgabe=Centre|lblDatum=05.03.2012|lblDistanz=300m|lblSchuetze=Schmid Urs|lblSektion=Vevey"},
        {7, false, &muster, "", "lblAusgabe=Vevey|lblDatum=05.03.2012|lblJahrgang=1960|lblSchuetze=Schmid Urs"},
        {8, false, &muster, "", "lblDatum=05.03.2012|lblSchuetze=Schmid Urs|lblSektion=Vevey|lblTreffer=85"},
        {9, false, &muster, "", "lblAusgabe=Centre|lblDatum=05.03.2012|lblJahrgang=1975|lblSchuetze=Muster Hans|lblWohnort=Sion"},
        {9, false, &zaugg, "", "lblAusgabe=Centre|lblDatum=05.03.2012|lblJahrgang=|lblSchuetze=Zaugg |lblWohnort= "},
        {10, false, &muster, "", "lblDatum=05.03.2012|lblSchuetze=Schmid Urs"},
        {0, false, &muster, "", ""},
        {11, false, &muster, "", ""},
    };
    for (const Case& k : cases) {
        KartenRequest r = request(k.type);
        r.batch = k.batch;
        EXPECT_EQ(joined(cardCaptions(r, *k.stored, QString::fromUtf8(k.competition), today)), QString::fromUtf8(k.captions))
            << k.type << (k.batch ? " batch" : "");
    }
}

// Pins the geometry in twips, 1440 to the inch. The float comparisons are exact, which works
// because these values are whole numbers a float holds without rounding.
TEST(CardLayouts, EveryLayoutAsStored)
{
    struct Case {
        int type;
        const char* title;
        float width, height, marginLeft, marginRight;
        int labels;
    } cases[] = {{1, "Vantrel Imprimer la carte", 7380, 3345, 1440, 1440, 6},
                 {2, "Vantrel Imprimer la carte", 6975, 3240, 1440, 1440, 4},
                 {3, "Vantrel Imprimer la carte", 5790, 4575, 1440, 1440, 6},
                 {4, "Vantrel Kartendruck", 3345, 7380, 0, 0, 6},
                 {5, "Auszeichnung Vantrel", 6840, 3645, 1440, 1440, 4},
                 {6, "Auszeichnung Vantrel", 5190, 6555, 1440, 1440, 6},
                 {7, "Auszeichnung Vantrel", 8040, 2790, 1440, 1440, 4},
                 {8, "Auszeichnung Vantrel", 6675, 7800, 1440, 1440, 4},
                 {9, "Auszeichnung Vantrel", 8565, 4110, 1440, 1440, 5},
                 {10, "Auszeichnung Vantrel", 8115, 3630, 1440, 0, 2}};
    for (const Case& k : cases) {
        const auto r = makeCard(k.type);
        ASSERT_TRUE(r) << k.type;
        EXPECT_EQ(r->Title, QString::fromUtf8(k.title));
        EXPECT_EQ(r->ReportWidth, k.width) << k.type;
        EXPECT_EQ(r->Detail().Height, k.height) << k.type;
        EXPECT_EQ(r->PageMargins.MarginLeft, k.marginLeft) << k.type;
        EXPECT_EQ(r->PageMargins.MarginRight, k.marginRight) << k.type;
        EXPECT_EQ(int(r->Detail().controls().size()), k.labels) << k.type;
    }
    // Numbers on either side of 1 to 10 have no layout, and makeCard then returns a null pointer
    // that callers have to check.
    EXPECT_FALSE(makeCard(0));
    EXPECT_FALSE(makeCard(11));
    const auto sksg = makeCard(7);
    // cardCaptions still supplies a text for this label on type 7, so it is the layout's flag that
    // keeps it off the paper. The print test below relies on that.
    EXPECT_FALSE(sksg->control<reportengine::Label>(QStringLiteral("lblAusgabe")).Visible);
    const auto hoch = makeCard(4);
    // Type 4 has the dimensions of type 1 swapped, 3345 by 7380 instead of 7380 by 3345, and its
    // controls are turned to match.
    for (const auto& c : hoch->Detail().controls())
        EXPECT_TRUE(c->Turned) << c->Name.toStdString();
    const auto& treffer = makeCard(8)->control<reportengine::Label>(QStringLiteral("lblTreffer"));
    EXPECT_EQ(treffer.font.size, 14.5f);
    EXPECT_TRUE(treffer.font.bold);
    EXPECT_EQ(treffer.Alignment, reportengine::HAlign::Right);
}

// Every card on the printer named, every label moved right by the margin, from the page's edge.
TEST_F(Cards, EachCardPrintsOnItsPrinterMovedByTheMargin)
{
    for (int type = 1; type <= 10; ++type) {
        KartenRequest r = request(type);
        r.drucker = QStringLiteral("Etiquettes");
        // The margin is in millimetres: 5 mm comes to 283.5 twips, the offset added to label.Left
        // below.
        r.rand = 5;
        ASSERT_EQ(PrintKarten(*conn, r), CardOutcome::Printed) << type;
        ASSERT_EQ(printers->jobs().back().printerName, QStringLiteral("Etiquettes"));
        const QString pdf = testenv::keepPreview(lastPdf(), QString::fromLatin1(cardLayout(type)->name));
        const auto words = testenv::pdfWords(pdf);
        // A newly built report supplies the design coordinates, before any margin is applied, as
        // the reference for the printed positions.
        const auto report = makeCard(type);
        // Recomputes the expected texts from the same shooter and date that SetUp provides. The
        // competition is empty because this test leaves the wettkampf table without rows.
        const auto captions = cardCaptions(r, storedRow("Muster", "Hans", "1975-03-12 00:00:00", "Sion", "Aarau"),
                                           QString(), QDate(2012, 3, 5));
        for (const auto& [name, text] : captions) {
            const auto& label = report->control<reportengine::Label>(name);
            // The PDF is read back word by word, so a caption such as "Muster Hans" is located by
            // "Muster" alone.
            const QString first = text.section(u' ', 0, 0);
            const PdfWord* w = first.isEmpty() ? nullptr : testenv::findWord(words, first);
            // On type 7 the hidden lblAusgabe would print "Vevey". Its absence proves something
            // because no other caption of that card contains the word.
            if (!label.Visible) {
                EXPECT_EQ(w, nullptr) << type << " " << name.toStdString() << " is hidden";
                continue;
            }
            // Type 6 reaches this with its empty lblAnlass: there is no word to look for.
            if (first.isEmpty())
                continue;
            ASSERT_NE(w, nullptr) << type << " " << name.toStdString();
            // Counted from the edge of the paper. The layout's stored left margin, 1440 on most
            // types, is left out on purpose: the requested margin replaces it.
            const double left = label.Left + 283.5;
            if (label.Turned) {
                // Reads upwards: the word stands upright within the label's column, from its bottom.
                if (first.size() >= 4) {
                    // A short text like "85" need not be taller than wide once turned, so the
                    // shape is checked from four characters on, for instance "300m" or "1975".
                    EXPECT_GT(w->bottom - w->top, w->right - w->left) << type << " " << name.toStdString();
                }
                // Turned text starts at the bottom of its label, so the word's lower edge is the
                // one that can be predicted exactly.
                EXPECT_NEAR(w->bottom, label.Top + label.Height, kCardTol) << name.toStdString();
                EXPECT_GE(w->left, left - kCardTol) << name.toStdString();
                EXPECT_LE(w->right, left + label.Width + kCardTol) << name.toStdString();
            } else if (label.Alignment == reportengine::HAlign::Left) {
                EXPECT_NEAR(w->left, left, kCardTol) << type << " " << name.toStdString();
                EXPECT_GE(w->top, label.Top - kCardTol) << type << " " << name.toStdString();
            } else {
                // For other alignments the left edge varies with the length of the text, so the
                // right edge is compared.
                EXPECT_NEAR(w->right, left + label.Width, kCardTol) << type << " " << name.toStdString();
            }
        }
    }
    // One job for each of the ten types: a card must not be printed twice or split over several
    // jobs.
    EXPECT_EQ(printers->jobs().size(), 10u);
    EXPECT_EQ(printers->jobs().front().title, QStringLiteral("Vantrel Imprimer la carte"));
}

TEST_F(Cards, MarginZeroAndTypesOutsideTheRange)
{
    KartenRequest r = request(1);
    ASSERT_EQ(PrintKarten(*conn, r), CardOutcome::Printed);
    EXPECT_EQ(printers->jobs().back().printerName, QStringLiteral("Bureau")) << "no printer named: the default";
    const PdfWord* w = testenv::findWord(testenv::pdfWords(lastPdf()), QStringLiteral("300m"));
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->left, 1485, kCardTol) << "the stored left margin is not used";
    // Unknown types report Nothing instead of throwing, and the job count below stays at the 1
    // from the first print.
    for (int type : {0, 11, -3}) {
        r.kartenTyp = type;
        EXPECT_EQ(PrintKarten(*conn, r), CardOutcome::Nothing);
    }
    EXPECT_EQ(printers->jobs().size(), 1u);
    // One millimetre is 1440 / 25.4, about 56.7 twips: 12 × 56.7 = 680.4 and 5 × 56.7 = 283.5.
    EXPECT_FLOAT_EQ(cardMarginTwips(12), 680.4f);
    EXPECT_FLOAT_EQ(cardMarginTwips(5), 283.5f);
}

// A card's results print within its result box, smaller than its 16 or 14.5 points where they need
// it: a crown and a card of two exercises ("46  46  *") whole on layout 3, alone and in the run's
// joint printout; the results of two weapons ("45 (Fass 57/03)  45 (Fusil standard)  *") whole in
// the widest box, a narrower one what it can, ending in "...".
TEST_F(Cards, ALongResultStaysWithinItsBox)
{
    // The double spaces disappear when the PDF is split into words, so the expected texts below
    // are written with single ones.
    const QString twoWeapons = QStringLiteral("45 (Fass 57/03)  45 (Fusil standard)  *");
    const struct {
        int type;
        bool batch; // layout 3 in the joint printout of a batch run
        const char* label;
        QString result;
        const char* shown; // the box's words; "..." at the end: cut there
    } cases[] = {
        {3, false, "lblResultat", QStringLiteral("46  46  *"), "46 46 *"},
        {3, true, "Field2", QStringLiteral("46  46  *"), "46 46 *"},
        {1, false, "lblResultat", twoWeapons, "45 (Fass 57/03) 45 (Fusil standard) *"},
        {3, false, "lblResultat", twoWeapons, "..."},
        {3, true, "Field2", twoWeapons, "..."},
        {8, false, "lblTreffer", twoWeapons, "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2 %3").arg(c.type).arg(c.batch ? " batch" : "", c.result).toStdString());
        std::unique_ptr<reportengine::Report> card;
        // The joint printout can be tested without recording first, since printBatchKarten works
        // on the vector it is given. The braces fill BatchCard in member order: distance, result,
        // year, shooter, section, date, user id. The margin is passed as text here, not as a
        // number.
        if (c.batch) {
            ASSERT_TRUE(printBatchKarten({{QStringLiteral("300m"), c.result, QStringLiteral("1960"), QStringLiteral("Schmid Urs"),
                                           QStringLiteral("Vevey"), QStringLiteral("05.03.2012"), 2}},
                                         QStringLiteral("Bureau"), QStringLiteral("0")));
            // The joint report has a layout of its own, in which the result box is called Field2
            // instead of lblResultat.
            card = makeKarteBatchNeuFS();
        } else {
            KartenRequest r = request(c.type);
            r.resultat = c.result;
            ASSERT_EQ(PrintKarten(*conn, r), CardOutcome::Printed);
            card = makeCard(c.type);
        }
        const auto words = testenv::pdfWords(lastPdf());
        // Fetched as the base Control because only position and size are needed, whatever kind of
        // control the name belongs to.
        const reportengine::Control& box = card->control<reportengine::Control>(QString::fromLatin1(c.label));
        const double left = box.Left; // a margin of 0 mm: the page's left margin is 0
        const double top = box.Top + card->PageMargins.MarginTop;
        QStringList shown;
        // Collects the words lying wholly within the box, with 40 twips of slack above and at the
        // sides and 80 below. Text that runs past an edge is left out of shown and is caught by
        // the comparisons that follow.
        for (const PdfWord& w : words) {
            if (w.top < top - kCardTol || w.bottom > top + box.Height + 2 * kCardTol)
                continue;
            if (w.left < left - kCardTol || w.right > left + box.Width + kCardTol)
                continue;
            shown << w.text;
        }
        ASSERT_FALSE(shown.isEmpty());
        // The box must begin with the start of the result, "46" or "45", so any shortening happens
        // at the end.
        EXPECT_EQ(shown.first().toStdString(), c.result.left(2).toStdString());
        if (QLatin1String(c.shown) == QLatin1String("..."))
            EXPECT_TRUE(shown.last().endsWith(QStringLiteral("..."))) << shown.join(u' ').toStdString();
        else
            EXPECT_EQ(shown.join(u' ').toStdString(), c.shown);
        // The last parts of the text are the ones that would spill over. When they do not fit they
        // must be missing from the page, not printed beside the box.
        for (const PdfWord& w : words)
            EXPECT_FALSE((w.text.contains(QStringLiteral("standard")) || w.text == QStringLiteral("*")) && !shown.contains(w.text))
                << "out of the box: " << w.text.toStdString();
    }
}

// A batch card of layout 3 is recorded for its run's joint printout: nothing is written yet, the
// shooter is not marked; other types print at once.
TEST_F(Cards, BatchRecordsTypeThreeAndPrintsTheOthers)
{
    KartenRequest r = request(3);
    r.batch = true;
    // The quotation marks and apostrophes must come through unchanged, both in the recorded card
    // and in the database row written from it later.
    r.schuetze = QStringLiteral("Zaugg \"Zizi\" d'Arbon");
    r.sektion = QStringLiteral("L'Abbaye");
    EXPECT_THROW(PrintKarten(*conn, r), CardError) << "a batch card without its run";
    std::vector<BatchCard> recorded;
    ASSERT_EQ(PrintKarten(*conn, r, &recorded), CardOutcome::Recorded);
    EXPECT_TRUE(printers->jobs().empty());
    ASSERT_EQ(recorded.size(), 1u);
    const BatchCard& c = recorded.front();
    // A recorded card carries the request's values, such as 1960 and the name passed in, although
    // a single card of type 3 shows the stored shooter.
    EXPECT_EQ(QStringList({c.distanz, c.resultat, c.jahrgang, c.schuetze, c.verein, c.datum}).join(u'|'),
              QStringLiteral("300m|85|1960|Zaugg \"Zizi\" d'Arbon|L'Abbaye|05.03.2012"));
    EXPECT_EQ(c.userId, 2) << "the argument's shooter, not the current one";
    EXPECT_EQ(column("SELECT count(*) FROM batchkarte"), QStringLiteral("0"));
    // Each row reads as UserID:printkarte, so neither shooter is marked yet.
    EXPECT_EQ(column("SELECT UserID || ':' || printkarte FROM schuetzen ORDER BY UserID"), QStringLiteral("1:0/2:0"));

    r.kartenTyp = 1;
    // The batch flag alone does not cause recording: type 1 goes to the printer even with a vector
    // at hand, and the vector keeps its single entry.
    ASSERT_EQ(PrintKarten(*conn, r, &recorded), CardOutcome::Printed);
    EXPECT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(recorded.size(), 1u);

    // Once printed, the run's cards become the rows of the work table and their shooters are marked.
    conn->execute(QStringLiteral("INSERT INTO batchkarte (Schuetze) VALUES ('earlier run')"));
    // Storing replaces the table's contents: the row of the earlier run inserted above is gone,
    // and one row for the recorded card remains.
    storeBatchKarten(*conn, recorded);
    EXPECT_EQ(column("SELECT Distanz, Reusltat, Jahrgang, Schuetze, Verein, Datum FROM batchkarte"),
              QStringLiteral("300m|85|1960|Zaugg \"Zizi\" d'Arbon|L'Abbaye|05.03.2012"));
    // Marking follows the userId kept in the card, so shooter 2 changes to -1 while the current
    // shooter 1 stays at 0.
    EXPECT_EQ(column("SELECT UserID || ':' || printkarte FROM schuetzen ORDER BY UserID"), QStringLiteral("1:0/2:-1"));
}

TEST_F(Cards, MissingShooterRowIsToldAndNothingPrints)
{
    // No row has this id. The request still names the existing shooter 2, so the errors show that
    // the lookup goes by gUserID.
    gUserID = 99;
    // These are the types whose captions come from the stored row; they have to fail before a job
    // reaches the printer.
    for (int type : {1, 3, 4, 9}) {
        KartenRequest r = request(type);
        EXPECT_THROW(PrintKarten(*conn, r), CardError) << type;
    }
    EXPECT_TRUE(printers->jobs().empty());
    // Types that print their arguments need no shooter row.
    EXPECT_EQ(PrintKarten(*conn, request(10)), CardOutcome::Printed);
}

TEST_F(Cards, TheFirstCompetitionNamesTypeSix)
{
    // The competition with the lower id is inserted last, so "Tir cantonal" is chosen by its id
    // and not by the order of insertion.
    conn->execute(QStringLiteral("INSERT INTO wettkampf (wettkampfID, description) VALUES (5, 'Second'), (2, 'Tir cantonal')"));
    ASSERT_EQ(PrintKarten(*conn, request(6)), CardOutcome::Printed);
    const auto words = testenv::pdfWords(lastPdf());
    EXPECT_NE(testenv::findWord(words, QStringLiteral("cantonal")), nullptr);
    EXPECT_EQ(testenv::findWord(words, QStringLiteral("Second")), nullptr);
}

// The recorded cards of layout 3 in one report: ordered by section and shooter, moved by the margin.
TEST_F(Cards, BatchCardsPrintTogetherMovedByTheMargin)
{
    // The reply has to be ready beforehand, because the call with an empty list shows a message
    // box. That call returns false and creates no job.
    ui.answer(ui::Answer::OK);
    std::vector<BatchCard> recorded;
    EXPECT_FALSE(printBatchKarten(recorded, QStringLiteral("Etiquettes"), QStringLiteral("12")));
    ASSERT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Aucun tireur trouvé avec carte!")});
    EXPECT_TRUE(printers->jobs().empty());

    // Recorded in an order that is neither by section nor by shooter, so the sequence on paper
    // proves the sorting.
    const struct {
        const char* schuetze;
        const char* sektion;
    } cards[] = {{"Zaugg Eva", "Aarau"}, {"Bron Léa", "Brugg"}, {"Amrein Urs", "Aarau"}};
    for (const auto& c : cards) {
        KartenRequest r = request(3);
        r.batch = true;
        r.schuetze = QString::fromUtf8(c.schuetze);
        r.sektion = QString::fromUtf8(c.sektion);
        ASSERT_EQ(PrintKarten(*conn, r, &recorded), CardOutcome::Recorded);
    }
    // Rows another run left in the shared work table are none of these cards.
    conn->execute(QStringLiteral("INSERT INTO batchkarte (Schuetze, Verein) VALUES ('Autre Poste', 'Aarau')"));
    // The cards come from the vector, not from the work table. Read from there, "Autre Poste" of
    // Aarau would have printed between Amrein and Zaugg.
    ASSERT_TRUE(printBatchKarten(recorded, QStringLiteral("Etiquettes"), QStringLiteral("12")));
    EXPECT_EQ(printers->jobs().back().printerName, QStringLiteral("Etiquettes"));
    const QString pdf = testenv::keepPreview(lastPdf(), QStringLiteral("rptKarteBatchNeuFS"));
    const auto words = testenv::pdfWords(pdf);
    // One 8400-twip card after the other: Amrein, Zaugg (Aarau), then Bron (Brugg) on the next page.
    const char* order[] = {"Amrein", "Zaugg", "Bron"};
    for (int i = 0; i < 3; ++i) {
        const PdfWord* w = testenv::findWord(words, QString::fromLatin1(order[i]));
        ASSERT_NE(w, nullptr) << order[i];
        // Two cards fit on a page: indexes 0 and 1 give page 1, index 2 gives page 2.
        EXPECT_EQ(w->page, i / 2 + 1) << order[i];
        // The position starts again on each page: 3925 for Amrein, 8400 + 3925 = 12325 for Zaugg,
        // and 3925 again for Bron.
        EXPECT_NEAR(w->top, (i % 2) * 8400 + 3925, kCardTol) << order[i];
        // The 12 mm margin adds 680.4 twips to the field's own 1080, so the names start at 1760.4.
        EXPECT_NEAR(w->left, 1080 + 680.4, kCardTol) << order[i];
    }
    EXPECT_EQ(testenv::findWord(words, QStringLiteral("Poste")), nullptr);
    const PdfWord* date = testenv::findWord(words, QStringLiteral("05.03.2012"));
    ASSERT_NE(date, nullptr);
    // The date stands further right in the layout but moves by the same amount, 4600 + 680.4 =
    // 5280.4, so the margin shifts the card as a whole.
    EXPECT_NEAR(date->left, 4600 + 680.4, kCardTol);

    // A margin that is no number leaves the layout's own page margin.
    ASSERT_TRUE(printBatchKarten(recorded, QStringLiteral("Etiquettes"), QStringLiteral("x")));
    const PdfWord* w = testenv::findWord(testenv::pdfWords(lastPdf()), QStringLiteral("Amrein"));
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->left, 1080, kCardTol);
}

} // namespace printing
