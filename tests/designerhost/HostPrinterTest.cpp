// The report's printer and page settings as the designer reaches them through the host's report
// interface, and what the report prints once they are changed there.
#include "designer/server/EngineInterfaces.h"
#include "designerhost/HostEngine.h"
#include "designerhost/HostPrinter.h"
#include "designerhost/SampleReport.h"
#include "platform/com/BStr.h"
#include "platform/com/Handles.h"
#include "platform/com/Variant.h"
#include "reportengine/Report.h"
#include "support/PdfTools.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace designerhost {

namespace {

// Drives the printer and page settings objects of a host report made over the sample report, and
// compares what the getters return with the fields of the report itself. Each test takes one
// interface pointer from the host, works through it and releases it before the fixture lets go of
// the host. Some tests change the report directly and look for the effect through the interface,
// others write through the interface and look at the report. The last one prints before and after
// such changes and measures words and page sizes in the PDF. Lengths are in twips, 1440 to the
// inch.
constexpr double kTol = 20; // twips

// The elements of a VT_ARRAY | VT_VARIANT as text ("I4:7", "BSTR:Upper").
QStringList arrayElements(VARIANT& v)
{
    QStringList out;
    EXPECT_EQ(v.vt, VT_ARRAY | VT_VARIANT);
    // EXPECT_EQ records a mismatch but carries on, so this return keeps parray from being read out
    // of a variant that holds something else.
    if (v.vt != (VT_ARRAY | VT_VARIANT))
        return out;
    // The start values already form an empty range, so a bounds call that fails without writing
    // leaves the loop with nothing to do. An empty array ends the same way, with bounds 0 and -1.
    LONG low = -1, high = -2;
    SafeArrayGetLBound(v.parray, 1, &low);
    SafeArrayGetUBound(v.parray, 1, &high);
    EXPECT_EQ(low, 0);
    for (LONG i = low; i <= high; ++i) {
        Variant e;
        VariantInit(&e);
        SafeArrayGetElement(v.parray, &i, &e);
        if (e.vt == VT_I4)
            out << QStringLiteral("I4:%1").arg(e.lVal);
        else if (e.vt == VT_BSTR)
            out << QStringLiteral("BSTR:") + bstrToQString(e.bstrVal);
        else
            out << QStringLiteral("vt %1").arg(e.vt);
        // SafeArrayGetElement hands out a copy, so a string element has to be freed on every pass.
        // The array itself stays with the caller, who clears the variant.
        VariantClear(&e);
    }
    return out;
}

class HostPrinterTest : public testenv::PrinterTest {
protected:
    void SetUp() override
    {
        testenv::PrinterTest::SetUp();
        report = makeSampleReport();
        // The host is made over the report by reference while the fixture keeps ownership, so the
        // report has to outlive it.
        host = HostReport::create(*report);
    }
    void TearDown() override
    {
        // The host is a raw counted pointer and needs this explicit release. The report goes
        // later, when the fixture's members are destroyed.
        host->Release();
        testenv::PrinterTest::TearDown();
    }
    // The caller owns the returned reference and must release it. The check is an EXPECT because
    // the ASSERT macros work only in functions returning void; on failure the caller may get null.
    sarvik2::IQnPrinter* printer()
    {
        sarvik2::IQnPrinter* p = nullptr;
        EXPECT_EQ(host->get_Printer(&p), S_OK);
        return p;
    }
    sarvik2::IQnPageSettings* settings()
    {
        sarvik2::IQnPageSettings* s = nullptr;
        EXPECT_EQ(host->get_PageSettings(&s), S_OK);
        return s;
    }

    std::unique_ptr<reportengine::Report> report;
    HostReport* host = nullptr;
};

} // namespace

TEST_F(HostPrinterTest, PrinterObjectGivesThePrintersPaperSizesAndBins)
{
    sarvik2::IQnPrinter* p = printer();
    float width = 0, height = 0;
    LONG orientation = 0;
    ASSERT_EQ(p->get_PaperWidth(&width), S_OK);
    ASSERT_EQ(p->get_PaperHeight(&height), S_OK);
    ASSERT_EQ(p->get_Orientation(&orientation), S_OK);
    // A4 in twips: 210 mm / 25.4 * 1440 gives 11906 and 297 mm gives 16838, both rounded.
    EXPECT_EQ(QSizeF(width, height), QSizeF(11906, 16838));
    EXPECT_EQ(orientation, 1);
    LONG current = 0;
    ASSERT_EQ(p->get_PaperSize(&current), S_OK);
    EXPECT_EQ(current, 9);

    // Legal goes on the printer; Tabloid is not one of its papers and changes nothing.
    EXPECT_EQ(p->put_PaperSize(5), S_OK);
    EXPECT_EQ(p->put_PaperSize(3), E_INVALIDARG);
    p->get_PaperWidth(&width);
    p->get_PaperHeight(&height);
    // Legal is 8.5 by 14 inches, so 8.5 * 1440 = 12240 and 14 * 1440 = 20160. Reading after the
    // refused call shows that it left the accepted paper in place.
    EXPECT_EQ(QSizeF(width, height), QSizeF(12240, 20160));
    ASSERT_EQ(p->get_PaperSize(&current), S_OK);
    EXPECT_EQ(current, 5);

    sarvik2::IQnPaperSizes* sizes = nullptr;
    ASSERT_EQ(p->get_PaperSizes(&sizes), S_OK);
    SHORT count = 0;
    ASSERT_EQ(sizes->get_Count(&count), S_OK);
    QStringList listed;
    for (SHORT i = 0; i < count; ++i) {
        SHORT code = 0;
        BSTR name = nullptr;
        ASSERT_EQ(sizes->get_Code(Variant::fromI2(i), &code), S_OK);
        ASSERT_EQ(sizes->get_Name(Variant::fromI2(i), &name), S_OK);
        listed << QStringLiteral("%1 %2").arg(code).arg(bstrToQString(name));
        // Each name arrives as a string the caller has to free.
        SysFreeString(name);
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("1 Letter / ANSI A"), QStringLiteral("5 Legal"), QStringLiteral("8 A3"),
                                   QStringLiteral("9 A4"), QStringLiteral("11 A5")}));
    SHORT code = 0;
    // Indexes run from 0 to count - 1, so count is the first one refused. A text index is refused
    // too, even when it reads as a number.
    EXPECT_EQ(sizes->get_Code(Variant::fromI2(count), &code), E_INVALIDARG);
    EXPECT_EQ(sizes->get_Code(Variant::fromText(QStringLiteral("1")), &code), E_INVALIDARG);
    sizes->Release();

    VARIANT names, numbers;
    ASSERT_EQ(p->get_BinNames(&names), S_OK);
    ASSERT_EQ(p->get_BinNumbers(&numbers), S_OK);
    EXPECT_EQ(arrayElements(names), (QStringList{QStringLiteral("BSTR:Automatic"), QStringLiteral("BSTR:Upper"),
                                                 QStringLiteral("BSTR:Lower"), QStringLiteral("BSTR:Manual")}));
    // Names and numbers are parallel arrays: the entry at index 0 is "Automatic" with number 7. A
    // bin's number is therefore not its position in the list.
    EXPECT_EQ(arrayElements(numbers), (QStringList{QStringLiteral("I4:7"), QStringLiteral("I4:1"), QStringLiteral("I4:2"),
                                                   QStringLiteral("I4:4")}));
    VariantClear(&names);
    VariantClear(&numbers);

    HDC dc = nullptr;
    ASSERT_EQ(p->get_hDC(&dc), S_OK);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->isPrinter());
    EXPECT_NE(dynamic_cast<QPrinter*>(dc->device()), nullptr);
    delete dc;
    p->Release();
}

TEST_F(HostPrinterTest, AContextKeepsItsPrinterWhenTheDesignerAsksForAnother)
{
    sarvik2::IQnPrinter* p = printer();
    HDC first = nullptr, again = nullptr, other = nullptr;
    ASSERT_EQ(p->get_hDC(&first), S_OK);
    ASSERT_EQ(p->get_hDC(&again), S_OK);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->device(), again->device()); // one printer for one name
    // The name is taken before the report's printer changes, so the later comparison would notice
    // the first printer being renamed in place.
    const QString firstName = static_cast<QPrinter*>(first->device())->printerName();
    report->OutputPrinter.PrinterName = QStringLiteral("Etiquettes");
    // The same interface pointer is used after the change, so the printer name has to be looked up
    // at each call and not once when the object is made.
    ASSERT_EQ(p->get_hDC(&other), S_OK);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->device(), first->device());
    // The earlier contexts' printer still stands beside the new one.
    EXPECT_EQ(static_cast<QPrinter*>(first->device())->printerName(), firstName);
    delete first;
    delete again;
    delete other;
    p->Release();
}

TEST_F(HostPrinterTest, PrinterObjectWithoutAPrinterHasNoListsAndNoContext)
{
    printers->setNames({}, QString());
    sarvik2::IQnPrinter* p = printer();
    sarvik2::IQnPaperSizes* sizes = nullptr;
    ASSERT_EQ(p->get_PaperSizes(&sizes), S_OK);
    // Starting at -1 proves that the 0 was really written.
    SHORT count = -1;
    sizes->get_Count(&count);
    EXPECT_EQ(count, 0);
    sizes->Release();
    VARIANT names;
    ASSERT_EQ(p->get_BinNames(&names), S_OK);
    EXPECT_TRUE(arrayElements(names).isEmpty());
    VariantClear(&names);
    EXPECT_EQ(p->put_PaperSize(9), E_INVALIDARG);
    // A non-null start value shows that the call stores null itself. It still returns S_OK, so a
    // caller has to test the context and not just the result code.
    HDC dc = reinterpret_cast<HDC>(1);
    EXPECT_EQ(p->get_hDC(&dc), S_OK);
    EXPECT_EQ(dc, nullptr);
    // The paper of no printer is A4 upright.
    float width = 0;
    p->get_PaperWidth(&width);
    EXPECT_EQ(width, 11906.0f);
    p->Release();
}

TEST_F(HostPrinterTest, PageSettingsReadAndWriteTheReportsSettings)
{
    sarvik2::IQnPageSettings* s = settings();
    // What the report starts with.
    float f = 0;
    SHORT sh = 0;
    LONG l = 0;
    // 1 is neither VARIANT_FALSE (0) nor VARIANT_TRUE (-1), so the getter must overwrite it for
    // the check to pass.
    VARIANT_BOOL b = 1;
    s->get_LeftMargin(&f);
    EXPECT_EQ(f, 567.0f);
    s->get_Gutter(&f);
    EXPECT_EQ(f, 0.0f);
    s->get_MirrorMargins(&b);
    EXPECT_EQ(b, VARIANT_FALSE);
    s->get_PaperSize(&sh);
    EXPECT_EQ(sh, 9);
    s->get_Orientation(&l);
    EXPECT_EQ(l, 1);
    s->get_PaperBin(&sh);
    EXPECT_EQ(sh, -1);
    s->get_Duplex(&l);
    EXPECT_EQ(l, -1);
    s->get_Collate(&l);
    EXPECT_EQ(l, -1);

    // Every property written is read back and lands on the report.
    EXPECT_EQ(s->put_LeftMargin(1440), S_OK);
    EXPECT_EQ(s->put_TopMargin(-200), S_OK); // stored as given
    EXPECT_EQ(s->put_RightMargin(720), S_OK);
    EXPECT_EQ(s->put_BottomMargin(360), S_OK);
    EXPECT_EQ(s->put_Gutter(720), S_OK);
    EXPECT_EQ(s->put_MirrorMargins(VARIANT_TRUE), S_OK);
    EXPECT_EQ(s->put_VerticalAlignment(2), S_OK);
    EXPECT_EQ(s->put_PaperBin(2), S_OK);
    EXPECT_EQ(s->put_Duplex(3), S_OK);
    EXPECT_EQ(s->put_Collate(0), S_OK);
    // These are references into the report, so the checks further down see later writes without
    // fetching anything again.
    const reportengine::PageMarginsT& m = report->PageMargins;
    EXPECT_EQ(QList<float>({m.MarginLeft, m.MarginTop, m.MarginRight, m.MarginBottom}),
              QList<float>({1440, -200, 720, 360}));
    const reportengine::PageSettingsT& p = report->PageSettings;
    EXPECT_EQ(p.Gutter, 720.0f);
    EXPECT_TRUE(p.MirrorMargins);
    EXPECT_EQ(p.VerticalAlignment, 2);
    EXPECT_EQ(p.PaperBin, 2);
    EXPECT_EQ(p.Duplex, 3);
    EXPECT_EQ(p.Collate, 0);
    s->get_TopMargin(&f);
    EXPECT_EQ(f, -200.0f);
    s->get_MirrorMargins(&b);
    EXPECT_EQ(b, VARIANT_TRUE);

    // Values outside their ranges change nothing.
    const struct {
        const char* what;
        HRESULT hr;
    } refused[] = {
        {"width 0", s->put_PaperWidth(0)},
        {"height -1", s->put_PaperHeight(-1)},
        {"orientation 3", s->put_Orientation(3)},
        {"orientation 0", s->put_Orientation(0)},
        {"duplex 0", s->put_Duplex(0)},
        {"duplex 4", s->put_Duplex(4)},
    };
    // The setters already ran, in order, while the array was being filled; the loop only compares
    // their results. The state checks after it thus cover all the refused calls together.
    for (const auto& r : refused)
        EXPECT_EQ(r.hr, E_INVALIDARG) << r.what;
    EXPECT_EQ(report->Paper, QSizeF(11906, 16838));
    EXPECT_EQ(p.Orientation, 1);
    EXPECT_EQ(p.Duplex, 3);
    // Any collation but -1 and 1 is "don't collate".
    s->put_Collate(7);
    EXPECT_EQ(p.Collate, 0);
    s->Release();
}

// What the Report Settings dialog writes for a landscape Letter page: the orientation, then the
// paper as printed; read back as printed.
TEST_F(HostPrinterTest, LandscapePaperIsReadAndWrittenAsPrinted)
{
    sarvik2::IQnPageSettings* s = settings();
    s->put_PaperSize(1);
    s->put_Orientation(2);
    // With the page already turned, the long side is the width: 11 * 1440 = 15840 across and 8.5 *
    // 1440 = 12240 down. Written before the orientation, the same numbers would describe an
    // upright page.
    s->put_PaperWidth(15840);
    s->put_PaperHeight(12240);
    float width = 0, height = 0;
    s->get_PaperWidth(&width);
    s->get_PaperHeight(&height);
    EXPECT_EQ(QSizeF(width, height), QSizeF(15840, 12240));
    EXPECT_TRUE(report->printedPaper().landscape);
    // Back to portrait: the same paper upright.
    s->put_Orientation(1);
    s->get_PaperWidth(&width);
    s->get_PaperHeight(&height);
    EXPECT_EQ(QSizeF(width, height), QSizeF(12240, 15840));
    s->Release();
}

TEST_F(HostPrinterTest, ReportPrintsWithTheMarginsAndPaperSetThroughTheHost)
{
    report->PrintOut(false);
    const auto before = testenv::pdfWords(lastPdf());
    const testenv::PdfWord* title = testenv::findWord(before, QStringLiteral("Sample"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->left, 567, kTol);
    EXPECT_NEAR(title->top, 567, 60);
    // The word starts a little below the margin. Measuring that distance here lets the second
    // print be checked to 20 twips instead of 60: a top of 590 gives 23, so 1023 is expected under
    // a margin of 1000.
    const double titleBelowMargin = title->top - 567;

    sarvik2::IQnPageSettings* s = settings();
    s->put_LeftMargin(1440);
    s->put_TopMargin(1000);
    s->put_Gutter(360);
    s->put_PaperSize(5); // Legal
    s->put_Orientation(2);
    // The settings live in the report, so they still apply to the next print after the object is
    // released.
    s->Release();
    report->PrintOut(false);

    const std::vector<QSizeF> pages = testenv::pdfPageSizes(lastPdf());
    ASSERT_FALSE(pages.empty());
    // Legal turned on its side: the 14 inch edge, 20160 twips, is now the width.
    EXPECT_NEAR(pages[0].width(), 20160, kTol);
    EXPECT_NEAR(pages[0].height(), 12240, kTol);
    const auto after = testenv::pdfWords(lastPdf());
    title = testenv::findWord(after, QStringLiteral("Sample"));
    ASSERT_NE(title, nullptr);
    // The gutter adds to the left margin, so the title moves to 1800.
    EXPECT_NEAR(title->left, 1440 + 360, kTol);
    EXPECT_NEAR(title->top, 1000 + titleBelowMargin, kTol);
    const testenv::PdfWord* footer = testenv::findWord(after, QStringLiteral("Printed"));
    ASSERT_NE(footer, nullptr);
    // The page footer stands at the foot of the turned page.
    EXPECT_NEAR(footer->top, 12240 - 567 - 500 + 150, 60);
}

} // namespace designerhost
