// The page settings of a report: gutter and mirror margins, paper and orientation, and the duplex,
// collation and bin a job hands its printer; the papers and sources the printers offer.
#include "reportengine/Printers.h"
#include "reportengine/Report.h"
#include "support/PdfTools.h"

#include <QPageSize>

namespace reportengine {
using testenv::PdfWord;

namespace {

constexpr double kPageTol = 20; // twips

class PageSettings : public testenv::PrinterTest {
protected:
    // Three pages: a page header "Kopf" and one detail row a page ("Zeile1" ...), margins 1000
    // left, 700 elsewhere.
    std::unique_ptr<Report> threePages()
    {
        auto r = std::make_unique<Report>(QStringLiteral("Seiten"));
        r->ReportWidth = 9000;
        r->PageMargins = {1000, 700, 700, 700};
        r->addSection(Section::Kind::PageHeader, QStringLiteral("PageHeader"), 300)
            .addLabel(QStringLiteral("H"), QStringLiteral("Kopf"), 0, 0, 2000, 270);
        Section& detail = r->addSection(Section::Kind::Detail, QStringLiteral("Detail"), 14000);
        detail.addField(QStringLiteral("Field1"), QStringLiteral("n"), 0, 0, 2000, 270);
        std::vector<db::Row> rows;
        const auto names = std::make_shared<const QStringList>(QStringList{QStringLiteral("n")});
        for (int i = 1; i <= 3; ++i)
            rows.emplace_back(names, std::vector<db::Value>{db::Value(QStringLiteral("Zeile%1").arg(i))});
        detail.add<DataControl>(QStringLiteral("data"), 0, 0, 0, 0).setRows(std::move(rows));
        return r;
    }
};

TEST_F(PageSettings, GutterMovesTheContentOnTheSideMirrorMarginsGiveIt)
{
    const struct {
        float gutter;
        bool mirror;
        double odd, even; // left edge of the content
    } cases[] = {
        {0, false, 1000, 1000},
        {0, true, 1000, 1000},
        {720, false, 1720, 1720},
        // Odd pages are bound on the left, even ones on the right: their text lies 720 apart.
        {720, true, 1720, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gutter " << c.gutter << " mirror " << c.mirror);
        auto r = threePages();
        r->PageSettings.Gutter = c.gutter;
        r->PageSettings.MirrorMargins = c.mirror;
        r->PrintOut(false);
        const auto words = testenv::pdfWords(lastPdf());
        ASSERT_EQ(testenv::pdfPageCount(words), 3);
        for (int page = 1; page <= 3; ++page) {
            const double expected = page % 2 ? c.odd : c.even;
            const PdfWord* row = testenv::findWord(words, QStringLiteral("Zeile%1").arg(page), page);
            const PdfWord* header = testenv::findWord(words, QStringLiteral("Kopf"), page);
            ASSERT_TRUE(row && header) << page;
            EXPECT_NEAR(row->left, expected, kPageTol) << page;
            EXPECT_NEAR(header->left, expected, kPageTol) << page;
        }
    }
}

TEST_F(PageSettings, LandscapePaperIsPrintedTurned)
{
    auto r = threePages();
    r->Detail().addLabel(QStringLiteral("Far"), QStringLiteral("Rechts"), 13000, 0, 2000, 270);
    r->Detail().Height = 9000;
    Section& footer = r->addSection(Section::Kind::PageFooter, QStringLiteral("PageFooter"), 400);
    footer.addLabel(QStringLiteral("F"), QStringLiteral("Fuss"), 0, 0, 2000, 270);
    r->setOrientation(kLandscape);
    r->PageSettings.Gutter = 720;
    r->PageSettings.MirrorMargins = true;
    EXPECT_EQ(r->Paper, QSizeF(16838, 11906));
    r->PrintOut(false);
    testenv::keepPreview(lastPdf(), QStringLiteral("engine-landscape-mirrored"));

    const TestPrinters::Job& job = printers->jobs().back();
    EXPECT_TRUE(job.landscape);
    EXPECT_EQ(job.paper, QSizeF(16838, 11906));
    const std::vector<QSizeF> pages = testenv::pdfPageSizes(lastPdf());
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NEAR(pages[0].width(), 16838, kPageTol);
    EXPECT_NEAR(pages[0].height(), 11906, kPageTol);
    const auto words = testenv::pdfWords(lastPdf());
    // Beyond the width of an upright page, and the footer at the bottom of the turned one.
    const PdfWord* far = testenv::findWord(words, QStringLiteral("Rechts"), 1);
    ASSERT_NE(far, nullptr);
    EXPECT_NEAR(far->left, 1000 + 720 + 13000, kPageTol);
    const PdfWord* foot = testenv::findWord(words, QStringLiteral("Fuss"), 1);
    ASSERT_NE(foot, nullptr);
    EXPECT_NEAR(foot->top, 11906 - 700 - 400, kPageTol);
}

TEST_F(PageSettings, PaperFollowsItsCodeAndTheOrientation)
{
    Report r(QStringLiteral("Papier"));
    EXPECT_EQ(r.PageSettings.PaperSize, kPaperA4);
    EXPECT_EQ(r.PageSettings.Orientation, kPortrait);
    EXPECT_EQ(r.printedPaper().size, kA4);
    EXPECT_FALSE(r.printedPaper().landscape);

    r.setPaperSize(1); // Letter
    EXPECT_EQ(r.Paper, QSizeF(12240, 15840));
    r.setOrientation(kLandscape);
    EXPECT_EQ(r.Paper, QSizeF(15840, 12240));
    r.setPaperSize(5); // Legal, turned as the report is
    EXPECT_EQ(r.Paper, QSizeF(20160, 12240));
    EXPECT_TRUE(r.printedPaper().landscape);
    EXPECT_EQ(r.printedPaper().size, QSizeF(20160, 12240));
    // The printer's orientation takes the paper upright, as portrait does.
    r.setOrientation(kPrinterDefault);
    EXPECT_EQ(r.Paper, QSizeF(12240, 20160));
    EXPECT_EQ(r.printedPaper().size, QSizeF(12240, 20160));
    // A size of its own keeps the paper as given.
    r.Paper = QSizeF(8000, 5000);
    r.setPaperSize(kPaperCustom);
    EXPECT_EQ(r.Paper, QSizeF(8000, 5000));
    EXPECT_EQ(r.printedPaper().size, QSizeF(8000, 5000));
}

TEST_F(PageSettings, PrinterPaperServesAReportOnThePrintersPaper)
{
    auto r = threePages();
    r->PageSettings.PaperSize = kPaperPrinterDefault;
    EXPECT_EQ(r->OutputPrinter.paper().code, kPaperA4);
    EXPECT_TRUE(r->OutputPrinter.setPaperSize(5));
    // Tabloid is not among the test printers' papers: the paper stays.
    EXPECT_FALSE(r->OutputPrinter.setPaperSize(3));
    EXPECT_EQ(r->OutputPrinter.paper().code, 5);
    EXPECT_EQ(r->OutputPrinter.paper().size, QSizeF(12240, 20160));
    r->PrintOut(false);
    EXPECT_EQ(printers->jobs().back().paper, QSizeF(12240, 20160));
    const std::vector<QSizeF> pages = testenv::pdfPageSizes(lastPdf());
    ASSERT_FALSE(pages.empty());
    EXPECT_NEAR(pages[0].height(), 20160, kPageTol);
    // Another printer brings its own paper.
    r->OutputPrinter.PrinterName = QStringLiteral("Etiquettes");
    EXPECT_EQ(r->OutputPrinter.paper().code, kPaperA4);
}

TEST_F(PageSettings, DuplexCollateAndBinReachThePrinterThatOffersThem)
{
    const struct {
        int duplex, collate;
        short bin;
        int gotDuplex, gotCollate, gotBin;
    } cases[] = {
        {kPrinterDefault, kPrinterDefault, kPrinterDefault, kPrinterDefault, kPrinterDefault, kPrinterDefault},
        {kDuplexVertical, 0, 2, kDuplexVertical, 0, 2},
        {kSimplex, 1, 4, kSimplex, 1, 4},
        {kDuplexHorizontal, kPrinterDefault, 7, kDuplexHorizontal, kPrinterDefault, 7},
        // Bin 15 is not one of the printer's.
        {kPrinterDefault, 1, 15, kPrinterDefault, 1, kPrinterDefault},
    };
    for (const auto& c : cases) {
        auto r = threePages();
        r->PageSettings.Duplex = c.duplex;
        r->PageSettings.Collate = c.collate;
        r->PageSettings.PaperBin = c.bin;
        r->PrintOut(false);
        const TestPrinters::Job& job = printers->jobs().back();
        EXPECT_EQ(job.duplex, c.gotDuplex) << c.duplex;
        EXPECT_EQ(job.collate, c.gotCollate) << c.collate;
        EXPECT_EQ(job.paperBin, c.gotBin) << c.bin;
    }
}

TEST_F(PageSettings, TestPrinterListsItsPapersWithCodesAndItsSources)
{
    QStringList papers;
    for (const PaperSize& p : printers->paperSizes(QStringLiteral("Bureau")))
        papers << QStringLiteral("%1 %2 %3x%4").arg(p.code).arg(p.name).arg(p.size.width()).arg(p.size.height());
    // B5 has no code and is left out.
    EXPECT_EQ(papers, (QStringList{QStringLiteral("1 Letter / ANSI A 12240x15840"), QStringLiteral("5 Legal 12240x20160"),
                                   QStringLiteral("8 A3 16838x23811"), QStringLiteral("9 A4 11906x16838"),
                                   QStringLiteral("11 A5 8391x11906")}));
    QStringList sources;
    for (const PaperSource& s : printers->paperSources(QStringLiteral("Bureau")))
        sources << QStringLiteral("%1 %2").arg(s.number).arg(s.name);
    EXPECT_EQ(sources, (QStringList{QStringLiteral("7 Automatic"), QStringLiteral("1 Upper"), QStringLiteral("2 Lower"),
                                    QStringLiteral("4 Manual")}));
}

// The one table of codes agrees with the numbers Qt knows for its page sizes, both ways.
TEST(PaperCodes, AgreeWithTheSizesTheyName)
{
    int coded = 0;
    for (int id = 0; id < QPageSize::LastPageSize; ++id) {
        const short code = paperCode(id);
        if (code == 0)
            continue;
        ++coded;
        EXPECT_EQ(code, QPageSize::windowsId(QPageSize::PageSizeId(id))) << id;
        EXPECT_EQ(pageSizeOfCode(code), id) << code;
    }
    EXPECT_GE(coded, 50);
    EXPECT_EQ(paperCodeSize(9), kA4);
    EXPECT_EQ(paperCodeSize(1), QSizeF(12240, 15840));
    EXPECT_TRUE(paperCodeSize(kPaperCustom).isEmpty());
    EXPECT_TRUE(paperCodeSize(kPaperPrinterDefault).isEmpty());
    EXPECT_EQ(pageSizeOfCode(14), int(QPageSize::Custom));
}

} // namespace

} // namespace reportengine
