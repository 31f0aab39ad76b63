/*
 * Builds small reports in code, prints them without a real printer, and measures what comes out in
 * the resulting PDF. Most tests take a one-section report from the fixture, add controls, print
 * it, and compare the words read back with margin plus control position, in twips. Barcodes, ticks
 * and filled shapes leave no words to measure, so those tests render the page to an image and look
 * at the pixels. The later tests follow the job instead: which printer it names, what the dialog
 * shows, and which file it becomes. Recorded jobs and dialog calls are shared by all prints within
 * one test.
 */
#include "reportengine/Barcode.h"
#include "reportengine/Printers.h"
#include "reportengine/Report.h"
#include "support/PdfTools.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>

namespace reportengine {
using testenv::PdfWord;

namespace {

// 20 twips are one point, which leaves room for rounding and for the small gap between a box's
// edge and its first letter.
constexpr double kEngineTol = 20; // twips

// Names and values pair up by position, so both lists need the same order and length. Each call
// makes its own shared name list, which the row keeps alive.
db::Row row(const QStringList& names, std::vector<db::Value> values)
{
    return db::Row(std::make_shared<const QStringList>(names), std::move(values));
}

// The base fixture supplies the printers, the scripted dialogs and the path of the last PDF. A
// test changes the report that plain() returns, hands it to print(), and picks single words out of
// the result with word().
class ReportEngine : public testenv::PrinterTest {
protected:
    // A report with margins 1000 left, 700 top, no header or footer.
    static std::unique_ptr<Report> plain(float detailHeight)
    {
        auto r = std::make_unique<Report>(QStringLiteral("Essai"));
        r->ReportWidth = 9000;
        // The left margin differs from the top one, so a mix-up of horizontal and vertical offsets
        // shows in the measured positions.
        r->PageMargins = {1000, 700, 700, 700};
        r->addSection(Section::Kind::Detail, QStringLiteral("Detail"), detailHeight);
        return r;
    }
    // Prints without a dialog and reads back the last job only. After two prints, the words of the
    // first are no longer in the result.
    std::vector<PdfWord> print(Report& r)
    {
        r.PrintOut(false);
        return testenv::pdfWords(lastPdf());
    }
    // Page 0 searches all pages. A missing word is recorded as a failure, but the test goes on
    // with an empty word, so a null pointer is never followed. The result points into the given
    // vector, which must outlive it.
    static const PdfWord& word(const std::vector<PdfWord>& words, const QString& text, int page = 0)
    {
        // Static, because the function returns a reference to it.
        static const PdfWord none{};
        const PdfWord* w = testenv::findWord(words, text, page);
        EXPECT_NE(w, nullptr) << "word not printed: " << text.toStdString();
        return w ? *w : none;
    }
};

// Expected positions are the page margin plus the control's own offset: a label at 500, 300 is
// looked for at 1500, 1000.
TEST_F(ReportEngine, ControlsPrintAtTheirPlaceWithThePageMargins)
{
    auto r = plain(3000);
    Section& d = r->Detail();
    d.addLabel(QStringLiteral("Label1"), QStringLiteral("Gauche"), 500, 300, 2000, 270);
    // The box runs from 3000 to 6000, so right-aligned text must end at 6000 whatever its width.
    // The centred label below has the same box and its middle at 4500.
    d.addLabel(QStringLiteral("Label2"), QStringLiteral("Droite"), 3000, 300, 3000, 270).Alignment = HAlign::Right;
    d.addLabel(QStringLiteral("Label3"), QStringLiteral("Milieu"), 3000, 900, 3000, 270).Alignment = HAlign::Center;
    // No column is bound here, so the text set by code is what prints.
    d.addField(QStringLiteral("Field1"), QString(), 200, 1500, 3000, 270).Text = QStringLiteral("Champ");
    auto& box = d.add<CheckBox>(QStringLiteral("Check1"), 4000, 1500, 1500, 200);
    box.Caption = QStringLiteral("Carte");
    box.font = {QStringLiteral("Tahoma"), 7};
    auto& hidden = d.addLabel(QStringLiteral("Label4"), QStringLiteral("Invisible"), 500, 2000, 2000, 270);
    hidden.Visible = false;
    auto& bottom = d.addLabel(QStringLiteral("Label5"), QStringLiteral("Bas"), 6000, 1800, 1000, 900);
    // The box reaches from 1800 to 2700, and the text is measured by its lower edge against 2700.
    bottom.VerticalAlignment = VAlign::Bottom;

    const auto words = print(*r);
    testenv::keepPreview(lastPdf(), QStringLiteral("engine-controls"));
    const double x0 = 1000, y0 = 700;
    const PdfWord& left = word(words, QStringLiteral("Gauche"));
    EXPECT_NEAR(left.left, x0 + 500, kEngineTol);
    EXPECT_NEAR(left.top, y0 + 300, kEngineTol);
    EXPECT_NEAR(word(words, QStringLiteral("Droite")).right, x0 + 6000, kEngineTol);
    const PdfWord& mid = word(words, QStringLiteral("Milieu"));
    EXPECT_NEAR((mid.left + mid.right) / 2, x0 + 4500, kEngineTol);
    EXPECT_NEAR(mid.top, y0 + 900, kEngineTol);
    const PdfWord& field = word(words, QStringLiteral("Champ"));
    EXPECT_NEAR(field.left, x0 + 200, kEngineTol);
    EXPECT_NEAR(field.top, y0 + 1500, kEngineTol);
    // The caption follows the box within the control; 7 pt text.
    const PdfWord& caption = word(words, QStringLiteral("Carte"));
    // The gap of 100 to 300 twips is the room the drawn box takes before its caption.
    EXPECT_GT(caption.left, x0 + 4000 + 100);
    EXPECT_LT(caption.left, x0 + 4000 + 300);
    // 7 pt are 140 twips, and 1.16 times that is about 162. Text left at 10 pt would measure about
    // 232 and fail.
    EXPECT_NEAR(caption.bottom - caption.top, 7 * 20 * 1.16, 25);
    EXPECT_EQ(testenv::findWord(words, QStringLiteral("Invisible")), nullptr);
    // The lower edge of a word depends on the font's descent, hence ten twips more leeway than
    // elsewhere.
    EXPECT_NEAR(word(words, QStringLiteral("Bas")).bottom, y0 + 1800 + 900, kEngineTol + 10);
    EXPECT_EQ(testenv::pdfPageCount(words), 1);
}

// A text kept within its box: as given where the box holds its lines, smaller where it needs more
// lines, and cut with "..." where even the smallest size needs more; never below the box. A text
// printed as given begins its second line within a box of one line and prints it below the box.
TEST_F(ReportEngine, TextKeptWithinItsBoxShrinksAndIsCutWithDots)
{
    struct Case {
        const char* what;
        const char* text;
        float height;
        float shrinkTo;
        const char* last; // the last word printed; "..." where only its end is known
        bool smaller;     // printed below its own size of 10 pt
    };
    // At about 232 twips a line, a box of 560 holds two lines of 10 pt and a box of 270 holds one.
    // The same text therefore keeps its size in the first box and has to shrink in the second.
    const Case cases[] = {
        {"fits", "Tir de Rances", 270, 7, "Rances", false},
        {"two lines in a box of two", "Programme obligatoire 25 m", 560, 7, "m", false},
        {"smaller on one line", "Programme obligatoire 25 m", 270, 7, "m", true},
        {"cut at the smallest size", "Programme obligatoire 25 m, tir fédéral en campagne", 270, 7, "...", true},
        {"a label cut likewise", "Programme obligatoire 25 m, tir fédéral en campagne", 270, 7, "...", true},
        {"as given", "Programme obligatoire 25 m", 270, 0, "m", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = plain(2000);
        // A label and a field are both handled as Control from here on, since font and ShrinkTo
        // belong to both. The wording of the case name decides which one is built, so renaming a
        // case can change what it tests.
        Control* control = nullptr;
        if (QLatin1String(c.what).startsWith(QLatin1String("a label")))
            control
                = &r->Detail().addLabel(QStringLiteral("Label1"), QString::fromUtf8(c.text), 500, 300, 2000, c.height);
        else
            control = &r->Detail().addField(QStringLiteral("Field1"), QString(), 500, 300, 2000, c.height);
        // The cast gives null for a label, which already received its text when it was added.
        if (auto* f = dynamic_cast<TextField*>(control))
            f->Text = QString::fromUtf8(c.text);
        control->font.size = 10;
        // A ShrinkTo of 0 switches the fitting off, and the text then prints in its own size even
        // where it leaves the box.
        control->ShrinkTo = c.shrinkTo;
        const auto words = print(*r);
        ASSERT_FALSE(words.empty());
        // Front and back stand for the first and last printed word, so this relies on the words
        // coming in reading order.
        const PdfWord& first = words.front();
        const PdfWord& last = words.back();
        const QString expected = QString::fromUtf8(c.last);
        // More than three characters are required, so the dots must hang on remaining text and not
        // stand alone.
        if (expected == QLatin1String("..."))
            EXPECT_TRUE(last.text.endsWith(expected) && last.text.size() > 3) << last.text.toStdString();
        else
            EXPECT_EQ(last.text, expected);
        // 10 pt measures about 232 twips from ascent to descent.
        EXPECT_EQ(first.bottom - first.top < 210, c.smaller) << first.bottom - first.top;
        // The box of 270 ends at 700 + 300 + 270 = 1270. Fitted text may pass that by 5 twips at
        // most, while the unfitted second line must end beyond 1370.
        if (c.shrinkTo > 0)
            EXPECT_LE(last.bottom, 700 + 300 + c.height + 5);
        else
            EXPECT_GT(last.bottom, 700 + 300 + c.height + 100);
    }
}

// A text fitted line by line keeps each of its lines one printed line: a line wider than the box
// alone prints smaller, down to the smallest size, and is cut with "..." below it; the others keep
// their size. Lines that need more height than the box print smaller together; where even the
// smallest size does not hold them, the last line held ends in "...". Never below the box.
TEST_F(ReportEngine, TextFittedLineByLineKeepsEachLineOnALineOfItsOwn)
{
    const QString longLine = QStringLiteral("Société de tir des Mousquetaires");
    const QString tooLong = QStringLiteral("Société de tir des Mousquetaires de Saint-Légier-La Chiésaz et environs");
    // Ten lines, each closed by a break. The break after L10 must not count as an eleventh line.
    const QString ten = QStringLiteral("L1\rL2\rL3\rL4\rL5\rL6\rL7\rL8\rL9\rL10\r");
    struct Case {
        const char* what;
        QString text;
        float height;
        int lines;          // printed lines
        const char* last;   // the first word of the last printed line; "..." where it is cut
        int smallerLines;   // lines printed below the own size of 10 pt
    };
    // Ten lines of 10 pt need about 2320 twips. In a box of 1500 each may take 150, a little under
    // 6.5 pt, so all ten print smaller. In a box of 700 even 6 pt, about 139 a line, leaves room
    // for five. The blank line in the second case takes height but prints no word, so three lines
    // are counted there.
    const Case cases[] = {
        {"lines that fit", QStringLiteral("Aarau\rMuster Hans\r"), 600, 2, "Muster", 0},
        {"one line wider than the box", longLine + QStringLiteral("\rMuster Hans\r\r12.03.1975"), 1000, 3, "12.03.1975", 1},
        {"one line too wide even at the smallest size", tooLong + QStringLiteral("\r12.03.1975"), 600, 2, "12.03.1975", 1},
        {"more lines than the box holds in the own size", ten, 1500, 10, "L10", 10},
        {"more lines than the smallest size holds", ten, 700, 5, "...", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = plain(2500);
        TextField& f = r->Detail().addField(QStringLiteral("Field1"), QString(), 500, 300, 2000, c.height);
        f.Text = c.text;
        f.font.size = 10;
        f.ShrinkTo = 6;
        // Without this flag a line wider than the box would wrap; with it, only that line becomes
        // smaller.
        f.FitEachLine = true;
        const auto words = print(*r);
        ASSERT_FALSE(words.empty());
        // The printed lines, each by its first word.
        std::vector<const PdfWord*> lines;
        // A word opens a new line when its top lies below the bottom of the current line's first
        // word, less 20 twips because neighbouring lines may touch. Words on the same line start
        // far above that limit.
        for (const PdfWord& w : words)
            if (lines.empty() || w.top > lines.back()->bottom - 20)
                lines.push_back(&w);
        ASSERT_EQ(int(lines.size()), c.lines);
        const QString last = QString::fromUtf8(c.last);
        // The dots end the last word of the cut line, while the plain cases compare the first word
        // of the last line.
        if (last == QLatin1String("..."))
            EXPECT_TRUE(words.back().text.endsWith(last)) << words.back().text.toStdString();
        else
            EXPECT_EQ(lines.back()->text.toStdString(), c.last);
        int smaller = 0;
        for (const PdfWord* w : lines)
            smaller += w->bottom - w->top < 210 ? 1 : 0; // 10 pt measures about 232 twips
        EXPECT_EQ(smaller, c.smallerLines);
        // Each word is checked against the box, not just the last one, because a line that was not
        // made smaller would stick out on the right, past 1000 + 500 + 2000 = 3500.
        for (const PdfWord& w : words) {
            EXPECT_LE(w.bottom, 700 + 300 + c.height + 5) << w.text.toStdString();
            EXPECT_LE(w.right, 1000 + 500 + 2000 + 5) << w.text.toStdString();
        }
    }
}

TEST_F(ReportEngine, TurnedLabelReadsUpwardsFromTheBottomOfItsBox)
{
    auto r = plain(4000);
    // The box is 360 wide and 3510 high, so text that is not turned could not meet the size checks
    // below.
    Label& l = r->Detail().addLabel(QStringLiteral("Label1"), QStringLiteral("Tourné"), 1485, 60, 360, 3510);
    l.Turned = true;
    const auto words = print(*r);
    const PdfWord& w = word(words, QStringLiteral("Tourné"));
    // Upright words: narrow and tall, the first letter at the box's bottom.
    EXPECT_LT(w.right - w.left, 300);
    EXPECT_GT(w.bottom - w.top, 500);
    // Text reading upwards begins at the lower edge, so the word's bottom is compared with 700 +
    // 60 + 3510 = 4270.
    EXPECT_NEAR(w.bottom, 700 + 60 + 3510, kEngineTol);
    EXPECT_GE(w.left, 1000 + 1485 - kEngineTol);
    EXPECT_LE(w.right, 1000 + 1485 + 360 + kEngineTol);
}

TEST_F(ReportEngine, FormatSeesBoundValuesAndKeepsWhatCodeSet)
{
    auto r = plain(600);
    Section& d = r->Detail();
    auto& data = d.add<DataControl>(QStringLiteral("data"), 0, 0, 480, 480);
    // The column is called "namen" in the rows: bound names are matched without regard to case.
    d.addField(QStringLiteral("Field1"), QStringLiteral("NAMEN"), 0, 0, 2000, 270);
    // No row has this column. The field stays empty and printing goes on without an error.
    d.addField(QStringLiteral("Field2"), QStringLiteral("fehlt"), 2000, 0, 2000, 270);
    // The dot is part of the column's name; the row holds a value under the whole text.
    d.addField(QStringLiteral("Field3"), QStringLiteral("sektion.description"), 4000, 0, 2000, 270);
    d.addField(QStringLiteral("Field4"), QStringLiteral("geb"), 6000, 0, 1000, 270).OutputFormat =
        [](const db::Value& v) { return v.toDateTime().toString(QStringLiteral("yyyy")); };
    Label& note = d.addLabel(QStringLiteral("Label1"), QString(), 0, 300, 4000, 270);
    TextField& field2 = r->control<TextField>(QStringLiteral("Field2"));
    data.setRows({row({QStringLiteral("namen"), QStringLiteral("sektion.description"), QStringLiteral("geb")},
                      {QStringLiteral("Muster"), QStringLiteral("Aarau"), QDate(1982, 5, 1)}),
                  row({QStringLiteral("namen"), QStringLiteral("sektion.description"), QStringLiteral("geb")},
                      {QStringLiteral("Meier"), QStringLiteral("Brugg"), QDate(1990, 1, 2)})});
    QStringList seen;
    int n = 0;
    // Runs once for each row, when the bound values are already in the controls and the recordset
    // stands on the same row. It holds references to locals of this test, so the report must not
    // be printed after they are gone.
    d.Format = [&] {
        seen << r->control<TextField>(QStringLiteral("Field1")).Text + QLatin1Char('/')
                + data.recordset().Fields(QStringLiteral("Namen")).toString() + QLatin1Char('/') + field2.Text;
        // Set on the first row only: it stays on the second.
        if (n++ == 0)
            note.Caption = QStringLiteral("Note");
    };
    const auto words = print(*r);
    // Exactly two entries also prove that Format was not called a second time for a row. The empty
    // end of each entry is the unmatched Field2.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Muster/Muster/"), QStringLiteral("Meier/Meier/")}));
    EXPECT_NE(testenv::findWord(words, QStringLiteral("Aarau")), nullptr);
    EXPECT_NE(testenv::findWord(words, QStringLiteral("1990")), nullptr);
    int notes = 0;
    for (const PdfWord& w : words)
        notes += w.text == QLatin1String("Note");
    // The caption was set on the first row alone. Two printed notes show that the engine does not
    // reset unbound controls between rows.
    EXPECT_EQ(notes, 2);
    // The detail band is 600 high, so the second row lies exactly that much lower.
    EXPECT_NEAR(word(words, QStringLiteral("Meier")).top - word(words, QStringLiteral("Muster")).top, 600, kEngineTol);
}

// Nothing is printed: the state follows directly from setRows. Reading a column of an empty
// recordset gives a null value and no error.
TEST_F(ReportEngine, EmptySourceIsAtBeginAndEnd)
{
    auto r = plain(600);
    auto& data = r->Detail().add<DataControl>(QStringLiteral("data"), 0, 0, 480, 480);
    data.setRows({});
    EXPECT_TRUE(data.recordset().isBOF());
    EXPECT_TRUE(data.recordset().isEOF());
    EXPECT_TRUE(data.recordset().Fields(QStringLiteral("x")).isNull());
}

TEST_F(ReportEngine, BandThatNoLongerFitsStartsANewPageWithHeaderAndFooter)
{
    auto r = plain(4000);
    r->addSection(Section::Kind::PageHeader, QStringLiteral("PageHeader"), 500)
        .addLabel(QStringLiteral("H"), QStringLiteral("Kopf"), 0, 0, 2000, 270);
    Section& footer = r->addSection(Section::Kind::PageFooter, QStringLiteral("PageFooter"), 400);
    Label& page = footer.addLabel(QStringLiteral("F"), QString(), 0, 0, 2000, 270);
    // The page number is known only while printing, so the caption is set anew each time the
    // footer is formatted.
    footer.Format = [&] { page.Caption = QStringLiteral("Seite%1").arg(r->CurrentPage); };
    auto& data = r->Detail().add<DataControl>(QStringLiteral("data"), 0, 0, 480, 480);
    r->Detail().addField(QStringLiteral("Field1"), QStringLiteral("n"), 0, 0, 2000, 270);
    std::vector<db::Row> rows;
    for (int i = 1; i <= 4; ++i)
        rows.push_back(row({QStringLiteral("n")}, {QStringLiteral("Zeile%1").arg(i)}));
    data.setRows(rows);
    // A4 16838 - 700 - 700 - 500 - 400 = 14538: three bands of 4000 fit, the fourth goes over.
    const auto words = print(*r);
    EXPECT_EQ(testenv::pdfPageCount(words), 2);
    EXPECT_EQ(word(words, QStringLiteral("Zeile3")).page, 1);
    const PdfWord& fourth = word(words, QStringLiteral("Zeile4"));
    EXPECT_EQ(fourth.page, 2);
    // The fourth band begins right under the page header of the second page, at 700 + 500 = 1200.
    EXPECT_NEAR(fourth.top, 700 + 500, kEngineTol);
    EXPECT_NE(testenv::findWord(words, QStringLiteral("Kopf"), 2), nullptr);
    // The footer keeps its place above the bottom margin, at 16838 - 700 - 400 = 15738, however
    // far the bands reach.
    EXPECT_NEAR(word(words, QStringLiteral("Seite1"), 1).top, 16838 - 700 - 400, kEngineTol);
    EXPECT_NE(testenv::findWord(words, QStringLiteral("Seite2"), 2), nullptr);
}

// A page offers 16838 - 1400 = 15438 twips and the band needs 20000. It is not carried over to a
// second page: the label at 700 + 19000 = 19700 lies beyond the paper and is lost.
TEST_F(ReportEngine, BandTallerThanAPagePrintsAloneCutAtThePaperEdge)
{
    auto r = plain(20000);
    r->Detail().addLabel(QStringLiteral("A"), QStringLiteral("Oben"), 0, 0, 2000, 270);
    r->Detail().addLabel(QStringLiteral("B"), QStringLiteral("Unten"), 0, 19000, 2000, 270);
    const auto words = print(*r);
    EXPECT_EQ(testenv::pdfPageCount(words), 1);
    EXPECT_NE(testenv::findWord(words, QStringLiteral("Oben")), nullptr);
    EXPECT_EQ(testenv::findWord(words, QStringLiteral("Unten")), nullptr);
}

TEST_F(ReportEngine, ColumnsFillAcrossThenDown)
{
    // The band height is also the distance between two rows of columns.
    auto r = plain(2103);
    r->ReportWidth = 11900;
    r->PageMargins = {0, 0, 0, 0};
    r->Columns = 3;
    auto& data = r->Detail().add<DataControl>(QStringLiteral("data"), 0, 0, 480, 480);
    r->Detail().addField(QStringLiteral("Field1"), QStringLiteral("sPrint"), 405, 225, 3330, 1845);
    std::vector<db::Row> rows;
    for (int i = 1; i <= 5; ++i)
        rows.push_back(row({QStringLiteral("sPrint")}, {QStringLiteral("Etikette%1").arg(i)}));
    data.setRows(rows);
    const auto words = print(*r);
    // The report width is divided evenly, about 3967 twips a column. The fourth entry returns to
    // the first column, one band lower at 2103 + 225 = 2328.
    const double column = 11900.0 / 3;
    const double expected[5][2] = {{405, 225}, {column + 405, 225}, {2 * column + 405, 225},
                                   {405, 2103 + 225}, {column + 405, 2103 + 225}};
    for (int i = 0; i < 5; ++i) {
        const PdfWord& w = word(words, QStringLiteral("Etikette%1").arg(i + 1));
        EXPECT_NEAR(w.left, expected[i][0], kEngineTol) << i;
        EXPECT_NEAR(w.top, expected[i][1], kEngineTol) << i;
    }
}

TEST_F(ReportEngine, SubReportStacksItsRowsFromItsTop)
{
    auto r = plain(3000);
    // The control is only 142 high while its two rows need 900. Both are expected in full, so the
    // height given here does not cut the list.
    SubReport& sub = r->Detail().add<SubReport>(QStringLiteral("sub"), 142, 1000, 4110, 142);
    // The control owns the inner report, which brings its own detail section and data.
    sub.Report = std::make_unique<Report>(QStringLiteral("Liste"));
    Section& d = sub.Report->addSection(Section::Kind::Detail, QStringLiteral("Detail"), 450);
    auto& data = d.add<DataControl>(QStringLiteral("data"), 0, 0, 480, 480);
    d.addField(QStringLiteral("Field1"), QStringLiteral("description"), 135, 0, 1935, 225);
    d.addField(QStringLiteral("Field2"), QStringLiteral("Karte"), 135, 225, 360, 225).Alignment = HAlign::Right;
    data.setRows({row({QStringLiteral("description"), QStringLiteral("karte")}, {QStringLiteral("Eins"), 40}),
                  row({QStringLiteral("description"), QStringLiteral("karte")}, {QStringLiteral("Zwei"), 42})});
    const auto words = print(*r);
    const PdfWord& first = word(words, QStringLiteral("Eins"));
    // Offsets add up from the outside in: page margin 1000, control 142, field 135. The inner
    // report adds no margins of its own.
    EXPECT_NEAR(first.left, 1000 + 142 + 135, kEngineTol);
    EXPECT_NEAR(first.top, 700 + 1000, kEngineTol);
    EXPECT_NEAR(word(words, QStringLiteral("Zwei")).top, 700 + 1000 + 450, kEngineTol);
    EXPECT_NEAR(word(words, QStringLiteral("42")).right, 1000 + 142 + 135 + 360, kEngineTol);
    EXPECT_NEAR(word(words, QStringLiteral("42")).top, 700 + 1000 + 450 + 225, kEngineTol);
}

TEST_F(ReportEngine, GrowingTextSplitsAtLineBoundariesAcrossPages)
{
    auto r = plain(255);
    // The field starts with room for one line, and the 120 lines of text must make both it and its
    // band grow.
    TextField& f = r->Detail().addField(QStringLiteral("Field1"), QString(), 0, 0, 9000, 225);
    f.CanGrow = true;
    f.font.size = 8;
    QString text;
    for (int i = 1; i <= 120; ++i)
        text += QStringLiteral("Ligne%1").arg(i) + (i % 3 == 0 ? QStringLiteral("\r\n") : i % 3 == 1 ? QStringLiteral("\r") : QStringLiteral("\n"));
    f.Text = text;
    const auto words = print(*r);
    EXPECT_EQ(testenv::pdfPageCount(words), 2);
    int page = 1;
    double previousTop = 0;
    for (int i = 1; i <= 120; ++i) {
        const PdfWord& w = word(words, QStringLiteral("Ligne%1").arg(i));
        // A page change may only lead to the next page, and its first line must start at the top
        // margin. Within a page each line has to lie lower than the one before.
        if (w.page != page) {
            EXPECT_EQ(w.page, page + 1) << i;
            EXPECT_NEAR(w.top, 700, kEngineTol) << i;
            page = w.page;
        } else if (i > 1) {
            EXPECT_GT(w.top, previousTop) << i;
        }
        // A line that does not fit above the bottom margin moves as a whole, so no line may end
        // below 16138.
        EXPECT_LE(w.bottom, 16838 - 700 + 5) << i;
        previousTop = w.top;
    }
}

// The same value is printed both lying and upright, as the upright form has its own box and its
// own place for the digits.
struct BarcodeCase {
    const char* value;
    bool upright;
};

TEST_F(ReportEngine, BarcodesReadBack)
{
    // The value of seven digits is odd in length, so it cannot be made of digit pairs alone as the
    // two even ones can.
    const BarcodeCase cases[] = {{"1012345641", false}, {"1234567", false}, {"121929", false},
                                 {"1012345641", true},  {"1234567", true},  {"121929", true}};
    for (const BarcodeCase& c : cases) {
        auto r = plain(3000);
        Barcode& b = c.upright ? r->Detail().add<Barcode>(QStringLiteral("Barcode1"), 1701, 200, 425, 2126)
                               : r->Detail().add<Barcode>(QStringLiteral("Barcode1"), 283, 200, 1701, 425);
        b.Caption = QString::fromLatin1(c.value);
        b.font.size = 8;
        r->PrintOut(false);
        if (QLatin1String(c.value) == QLatin1String("1012345641"))
            testenv::keepPreview(lastPdf(), c.upright ? QStringLiteral("engine-barcode-upright")
                                                      : QStringLiteral("engine-barcode"));
        // 300 dpi, not the 100 used for fills and ticks, so that the narrow bars stay apart in the
        // image.
        const auto pages = testenv::pdfPages(lastPdf(), 300);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(testenv::decodeBarcodes(pages[0]), QStringList{QString::fromLatin1(c.value)})
            << c.value << (c.upright ? " upright" : "");
        // The digits are printed below (beside, when upright) the bars.
        const auto words = testenv::pdfWords(lastPdf());
        EXPECT_NE(testenv::findWord(words, QString::fromLatin1(c.value)), nullptr) << c.value;
    }
}

TEST_F(ReportEngine, CheckBoxShowsItsBoundFlag)
{
    auto r = plain(600);
    auto& data = r->Detail().add<DataControl>(QStringLiteral("data"), 0, 0, 480, 480);
    // The column in the rows is written "kk"; the match ignores case here too.
    r->Detail().add<CheckBox>(QStringLiteral("Check1"), 0, 0, 992, 200).DataField = QStringLiteral("KK");
    data.setRows({row({QStringLiteral("kk")}, {true}), row({QStringLiteral("kk")}, {false})});
    r->PrintOut(false);
    const auto pages = testenv::pdfPages(lastPdf(), 100);
    ASSERT_EQ(pages.size(), 1u);
    // Dark pixels inside each box (the tick), frame excluded: 100 dpi is 14.4 twips a pixel.
    auto inside = [&](double top) {
        // For the first row this covers pixels 71 to 76 across and 51 to 55 down, 30 in all. The
        // second box lies one band of 600 lower.
        int dark = 0;
        for (int y = int((700 + top + 40) / 14.4); y < int((700 + top + 120) / 14.4); ++y)
            for (int x = int((1000 + 30) / 14.4); x < int((1000 + 120) / 14.4); ++x)
                dark += qGray(pages[0].pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(inside(0), 0);
    EXPECT_EQ(inside(600), 0);
}

// A shape fills its box in its colour; a label added after it prints on top.
TEST_F(ReportEngine, ShapeIsABandBehindTheControlsAfterIt)
{
    auto r = plain(1000);
    auto& band = r->Detail().add<Shape>(QStringLiteral("Shape1"), 0, 0, 5000, 405);
    // All three colour parts are equal, so the expected grey is 224 in whatever order they are
    // read.
    band.BackColor = 0xE0E0E0;
    r->Detail().addLabel(QStringLiteral("Label1"), QStringLiteral("Protocole"), 60, 60, 3000, 300).font.bold = true;
    const auto words = print(*r);
    // Called for its check alone: it fails the test when the label was not printed.
    word(words, QStringLiteral("Protocole"));
    const auto pages = testenv::pdfPages(lastPdf(), 100);
    ASSERT_EQ(pages.size(), 1u);
    // 100 dpi is 14.4 twips a pixel; the page's margins are 1000 left and 700 top.
    auto at = [&](double x, double y) { return pages[0].pixel(int((1000 + x) / 14.4), int((700 + y) / 14.4)); };
    // The first point lies inside the band but right of the label's box, the second below the band
    // and the third to its right. The last two must stay white.
    EXPECT_EQ(qGray(at(4500, 200)), 224);
    EXPECT_EQ(qGray(at(4500, 600)), 255);
    EXPECT_EQ(qGray(at(5500, 200)), 255);
    // Counts pixels darker than 100 in steps of one pixel. The band's own grey of 224 never
    // counts, so dark pixels mean the text was drawn over the fill and not hidden under it.
    int dark = 0;
    for (double x = 60; x < 1500; x += 14.4)
        for (double y = 80; y < 340; y += 14.4)
            dark += qGray(at(x, y)) < 100;
    EXPECT_GT(dark, 10);
}

TEST_F(ReportEngine, PrinterNotInstalledIsAnErrorAndPrintsNothing)
{
    auto r = plain(600);
    r->Detail().addLabel(QStringLiteral("A"), QStringLiteral("x"), 0, 0, 100, 100);
    r->OutputPrinter.PrinterName = QStringLiteral("Inconnue");
    // The message is compared too, so a plain EXPECT_THROW would not do. The empty job list
    // afterwards shows that the printer is checked before a job is started.
    try {
        r->PrintOut(false);
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("L'imprimante \"Inconnue\" n'est pas installée."));
    }
    EXPECT_TRUE(printers->jobs().empty());
}

TEST_F(ReportEngine, NoPrinterAtAllIsAnError)
{
    // Takes away the printers as well as the default one, so the report's empty printer name has
    // nothing to fall back on.
    printers->setNames({}, QString());
    auto r = plain(600);
    EXPECT_THROW(r->PrintOut(false), EngineError);
    EXPECT_TRUE(printers->jobs().empty());
}

TEST_F(ReportEngine, EmptyNameIsTheDefaultPrinterAndTheJobCarriesTheTitle)
{
    // No printer is named on the report, which leaves the choice to the default.
    auto r = plain(600);
    r->Title = QStringLiteral("Vantrel Liste d'information");
    r->PrintOut(false);
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(printers->jobs()[0].printerName, QStringLiteral("Bureau"));
    EXPECT_EQ(printers->jobs()[0].title, QStringLiteral("Vantrel Liste d'information"));
    EXPECT_EQ(printers->defaultName(), QStringLiteral("Bureau"));
}

TEST_F(ReportEngine, PrinterDialogChoosesThePrinterOrCancels)
{
    auto r = plain(600);
    // The answer has to be set before PrintOut, because the dialog is answered during that call. A
    // cancelled dialog makes PrintOut return false and leaves no job.
    ui.cancelPrintDialog();
    EXPECT_FALSE(r->PrintOut(true));
    EXPECT_TRUE(printers->jobs().empty());
    ui.answerPrintDialog(QStringLiteral("Etiquettes"));
    EXPECT_TRUE(r->PrintOut(true));
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(printers->jobs()[0].printerName, QStringLiteral("Etiquettes"));
    // The dialog showed the default printer first.
    EXPECT_EQ(ui.calls().front().kind, QStringLiteral("printDialog"));
    // The first recorded call is the cancelled dialog, before any other printer was chosen.
    EXPECT_EQ(ui.calls().front().text, QStringLiteral("Bureau"));
}

// Without a printer a person still sees every printout: each job lands as a PDF in the folder.
TEST_F(ReportEngine, PrintDirTakesEveryJobOfTheQtPrinters)
{
    const QString dir = testenv::freshDir(QStringLiteral("printdir"));
    qputenv("VANTREL_PRINT_DIR", dir.toUtf8());
    QtPrinters qt;
    // The engine now uses a local object, so the fixture's printers must be set again before this
    // function ends.
    setPrinters(&qt);
    auto r = plain(600);
    r->Title = QStringLiteral("Vantrel Liste d'information");
    r->Detail().addLabel(QStringLiteral("A"), QStringLiteral("Imprimé"), 0, 0, 2000, 270);
    r->PrintOut(false);
    r->PrintOut(false);
    // The variable belongs to the whole process and would otherwise reach later tests.
    qunsetenv("VANTREL_PRINT_DIR");
    setPrinters(printers.get());
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    // Both jobs carry the same title, so two files show that the second did not overwrite the
    // first.
    ASSERT_EQ(files.size(), 2);
    // The apostrophe of the title becomes an underscore in the file name.
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("Vantrel Liste d_information - "))) << files[0].toStdString();
    EXPECT_NE(testenv::findWord(testenv::pdfWords(QDir(dir).filePath(files[1])), QStringLiteral("Imprimé")), nullptr);
}

// Job files are named after the job in its own letters; only what a file name cannot hold goes.
TEST_F(ReportEngine, JobFilesKeepTheLettersOfTheJobName)
{
    const struct {
        const char* title;
        const char* printer;
        const char* file;
    } cases[] = {
        {"Imprimer étiquettes", "PDF", "Imprimer étiquettes - PDF.pdf"},
        {"Vantrel Liste de contrôle", "Bureau", "Vantrel Liste de contrôle - Bureau.pdf"},
        {"Zürich Schützenfest", "Drucker Büro", "Zürich Schützenfest - Drucker Büro.pdf"},
        // The same letter written as e and an accent on it.
        {"Liste de contro\xcc\x82le", "PDF", "Liste de contrôle - PDF.pdf"},
        {"Rapport 1/2: \"final\"", "PDF", "Rapport 1_2_ _final_ - PDF.pdf"},
        {"", "", "job - job.pdf"},
    };
    // Each forbidden character is replaced by one underscore, so 1/2: turns into 1_2_. An empty
    // title or printer name is replaced by "job", and accents written as separate characters are
    // joined with their letter.
    for (const auto& c : cases) {
        JobDef def;
        def.title = QString::fromUtf8(c.title);
        def.printerName = QString::fromUtf8(c.printer);
        const QString file = printers->newJobFile(def);
        EXPECT_EQ(QFileInfo(file).fileName(), QString::fromUtf8(c.file)) << c.title;
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(printers->jobFolder()).absoluteFilePath());
    }
    // A name that is taken gets a number, and so does the next.
    auto r = plain(600);
    r->Title = QStringLiteral("Imprimer étiquettes");
    r->OutputPrinter.PrinterName = QStringLiteral("Etiquettes");
    r->PrintOut(false);
    r->PrintOut(false);
    const QStringList files = QDir(printers->jobFolder()).entryList({QStringLiteral("Imprimer*.pdf")}, QDir::Files, QDir::Name);
    // The numbered file comes first because the list is sorted by name and a space sorts before a
    // dot.
    EXPECT_EQ(files, (QStringList{QStringLiteral("Imprimer étiquettes - Etiquettes (2).pdf"),
                                  QStringLiteral("Imprimer étiquettes - Etiquettes.pdf")}));
}

// Where jobs become files, the printer dialog shows the file the job then really gets, and no
// file of its own is asked for.
TEST_F(ReportEngine, PrinterDialogShowsTheFileTheJobGets)
{
    auto r = plain(600);
    r->Title = QStringLiteral("Vantrel Justificatif distinction");
    r->Detail().addLabel(QStringLiteral("A"), QStringLiteral("Reçu"), 0, 0, 2000, 270);
    // The second round repeats the title and printer, so the plain name is taken and the dialog
    // must already show the numbered one.
    for (int n = 1; n <= 2; ++n) {
        ui.answerPrintDialog(QStringLiteral("Etiquettes"));
        ASSERT_TRUE(r->PrintOut(true));
        const ui::UiCall& shown = ui.calls().back();
        ASSERT_EQ(shown.kind, QStringLiteral("printDialog"));
        // The path shown before printing must be the very path the job was written to, not just a
        // similar name.
        EXPECT_EQ(shown.file, printers->jobs().back().pdfPath) << n;
        EXPECT_EQ(QFileInfo(shown.file).fileName(),
                  n == 1 ? QStringLiteral("Vantrel Justificatif distinction - Etiquettes.pdf")
                         : QStringLiteral("Vantrel Justificatif distinction - Etiquettes (2).pdf"));
        EXPECT_NE(testenv::findWord(testenv::pdfWords(shown.file), QStringLiteral("Reçu")), nullptr);
    }
}

TEST(ReportEnginePrinters, DefaultPrinterIsOneOfThePrintersOrNone)
{
    // Asks the machine's real printers, so the result varies. An empty name is valid where no
    // default is set.
    const QString name = reportengine::DefaultPrinterName();
    EXPECT_TRUE(name.isEmpty() || QPrinterInfo::availablePrinterNames().contains(name)) << name.toStdString();
}

TEST(ReportEngineCode128, EncodesWithStartCheckAndStop)
{
    Code128 code;
    // Asserted, because the module count below means something only after a successful encoding.
    ASSERT_TRUE(encodeCode128(QStringLiteral("121929"), code));
    // Start C, three digit pairs, check, stop: 11 + 3 * 11 + 11 + 13 modules.
    EXPECT_EQ(code.modules, 68);
    // Text that cannot be encoded, an empty one included, is reported by the return value and not
    // by an exception.
    EXPECT_FALSE(encodeCode128(QString(), code));
    EXPECT_FALSE(encodeCode128(QStringLiteral("é"), code));
}

} // namespace

} // namespace reportengine
