// The Report Settings dialog on a fake engine: the settings record read from the report and
// written back for the opened pages only, the style sheet handed back as a stream, the button
// bar's painting and mouse, Tab within a page, the keys that turn the pages, the remembered
// placement and PageSetup.
#include "PageFakes.h"
#include "ServerFixture.h"
#include "StyleFixtures.h"

#include "designer/dialogs/PageMiniPreview.h"
#include "designer/dialogs/PrefGrid.h"
#include "designer/dialogs/PrefPageMargins.h"
#include "designer/dialogs/PrefPrinter.h"
#include "designer/dialogs/PrefStyles.h"
#include "designer/dialogs/SetupDialog.h"
#include "designer/framework/CHeapStream.h"
#include "designer/framework/FRegKey.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/server/Design.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/stylesheet/CStyleSheet.h"
#include "designer/toolbars/PointerLeaveTracker.h"
#include "platform/com/Color.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QResource>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// Qt's resource macros declare the resource's functions where they stand: outside the library's
// namespace.
static void dropLibraryResources()
{
    // Unregisters the library's compiled-in resources until addLibraryResources registers them
    // again. The two are used as a pair to change the order in which resources are found.
    Q_CLEANUP_RESOURCE(sarvik2);
}
static void addLibraryResources()
{
    // Registers the resources again, behind those registered in the meantime.
    Q_INIT_RESOURCE(sarvik2);
}

namespace sarvik2 {

namespace {

// Counting without deleting, an IDispatch that knows no members.
template <class Interface>
class SetupObject : public Interface {
public:
    // Answers for IUnknown and IDispatch only. Derived fakes check their own interface first and
    // then pass the question on to this.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<Interface*>(this);
            // By the COM rule, a pointer handed out carries a reference that the receiver must
            // release.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, so a fake can be a plain member or a local. A release too
    // many shows up as a wrong count in TearDown.
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Starts at 1 for the fake's owner. The count is back at 1 once the code under test has
    // released everything it took.
    ULONG refs = 1;
};

// Every write is logged as "name=value".
using Log = QStringList;

// Stands in for the engine's page settings: reads return the fields below, and each write changes
// its field and adds a line to the report's log. The log keeps the order of the writes, which the
// tests compare too.
class FakePageSettings : public SetupObject<IQnPageSettings> {
public:
    explicit FakePageSettings(Log& log)
        : m_log(log)
    {
    }
// Makes a getter and a logging setter for one field. The value goes through double so that floats,
// shorts and longs print alike: put_LeftMargin(500) logs "LeftMargin=500", and a VARIANT_BOOL of
// -1 logs "MirrorMargins=-1". A getter logs nothing.
#define FAKE_PROPERTY(Name, Type, field)                                                                              \
    HRESULT get_##Name(Type* v) override                                                                              \
    {                                                                                                                 \
        *v = field;                                                                                                   \
        return S_OK;                                                                                                  \
    }                                                                                                                 \
    HRESULT put_##Name(Type v) override                                                                               \
    {                                                                                                                 \
        field = v;                                                                                                    \
        m_log << QStringLiteral(#Name "=%1").arg(double(v));                                                          \
        return S_OK;                                                                                                  \
    }
    FAKE_PROPERTY(LeftMargin, float, left)
    FAKE_PROPERTY(TopMargin, float, top)
    FAKE_PROPERTY(RightMargin, float, right)
    FAKE_PROPERTY(BottomMargin, float, bottom)
    FAKE_PROPERTY(Gutter, float, gutter)
    FAKE_PROPERTY(MirrorMargins, VARIANT_BOOL, mirror)
    FAKE_PROPERTY(PaperSize, SHORT, paperSize)
    FAKE_PROPERTY(PaperWidth, float, paperWidth)
    FAKE_PROPERTY(PaperHeight, float, paperHeight)
    FAKE_PROPERTY(Orientation, LONG, orientation)
    FAKE_PROPERTY(VerticalAlignment, LONG, verticalAlignment)
    FAKE_PROPERTY(PaperBin, SHORT, paperBin)
    FAKE_PROPERTY(Duplex, LONG, duplex)
    FAKE_PROPERTY(Collate, LONG, collate)
    float left = 1440, top = 720, right = 1080, bottom = 360, gutter = 0;
    // A VARIANT_BOOL: 0 is false and -1 is true, which is why tests switch mirroring on with -1.
    VARIANT_BOOL mirror = 0;
    SHORT paperSize = 1;
    // In the sense in which the paper is printed: with orientation 1 it stands upright, and a test
    // that chooses landscape must swap the two itself.
    float paperWidth = 12240, paperHeight = 15840;
    LONG orientation = 1, verticalAlignment = 2;
    SHORT paperBin = 7;
    LONG duplex = 2, collate = 0;

private:
    // A reference to the log of the report that owns this object, so both fakes write into one
    // list and their order relative to each other is kept.
    Log& m_log;
};

// The grid settings and the style sheet of the report. It counts its references itself rather than
// through SetupObject, and logs its writes in the same way as the page settings do.
class SetupSettings : public IQnDesignerSettings {
public:
    explicit SetupSettings(Log& log)
        : m_log(log)
    {
    }
    // No interface is reached through this object; the report hands it out in its own
    // QueryInterface.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    FAKE_PROPERTY(ShowGrid, SHORT, showGrid)
    FAKE_PROPERTY(AlignToGrid, SHORT, alignToGrid)
    FAKE_PROPERTY(GridColumns, SHORT, gridColumns)
    FAKE_PROPERTY(GridRows, SHORT, gridRows)
    FAKE_PROPERTY(RulerUnits, SHORT, rulerUnits)
#undef FAKE_PROPERTY
    HRESULT get_StyleSheet(void** out) override
    {
        *out = sheet;
        // A test that sets the sheet to null gets a failure here, as from a report without styles.
        return sheet ? S_OK : E_FAIL;
    }
    ULONG refs = 1;
    // ShowGrid and RulerUnits start at -1 and AlignToGrid at 0, and the grid's two counts differ,
    // so a mix-up between fields would be seen.
    SHORT showGrid = -1, alignToGrid = 0, gridColumns = 10, gridRows = 12, rulerUnits = -1;
    // Borrowed from the test, which owns the sheet and sets this in SetUp.
    CStyleSheet* sheet = nullptr;

private:
    Log& m_log;
};

// The report that the dialog works on. It joins the page settings, the designer settings and the
// printer, and each of the first two can be switched off to play a report that lacks it.
class SetupReport : public SetupObject<IQnReport> {
public:
    // Both parts keep a reference to the log. They can be given it here because the log is
    // declared before them and so is constructed first.
    SetupReport()
        : pageSettings(log)
        , designer(log)
    {
    }
    // Gives back the reference that the printer was created with.
    ~SetupReport() { printer->Release(); }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IQnReport) {
            *ppv = static_cast<IQnReport*>(this);
            AddRef();
            return S_OK;
        }
        // With hasDesigner off the question falls through to the base class, which answers
        // E_NOINTERFACE.
        if (riid == IID_IQnDesignerSettings && hasDesigner) {
            *ppv = &designer;
            designer.AddRef();
            return S_OK;
        }
        return SetupObject::QueryInterface(riid, ppv);
    }
    HRESULT get_PageSettings(IQnPageSettings** out) override
    {
        *out = hasPageSettings ? &pageSettings : nullptr;
        // A reference is counted only when a pointer is really handed out; counting on failure
        // would leave the total above 1 in TearDown.
        if (*out)
            pageSettings.AddRef();
        return hasPageSettings ? S_OK : E_FAIL;
    }
    HRESULT get_Printer(IQnPrinter** out) override
    {
        *out = printer;
        printer->AddRef();
        return S_OK;
    }
    // Must stay declared above the page and designer settings, which bind to it while they are
    // constructed.
    Log log;
    FakePageSettings pageSettings;
    SetupSettings designer;
    pagefakes::FakePrinter* printer = new pagefakes::FakePrinter;
    // When false, get_PageSettings fails with a null pointer.
    bool hasPageSettings = true;
    // When false, the report does not answer for the designer settings interface.
    bool hasDesigner = true;
};

// The style sheet as its stream holds it.
QByteArray bytes(CStyleSheet& sheet)
{
    // Created with one reference, which the Release at the end gives back on the failing path too.
    auto* stream = new CHeapStream;
    QByteArray out;
    // The second argument of Persist chooses the direction: the tests pass -1 to save and 0 to
    // load. A failed save leaves the result empty.
    if (sheet.Persist(stream, -1) == S_OK) {
        out.resize(qsizetype(stream->Size()));
        // Saving leaves the position at the end of the data, so reading without going back would
        // give nothing.
        stream->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr);
        ULONG read = 0;
        stream->Read(out.data(), ULONG(out.size()), &read);
    }
    stream->Release();
    return out;
}

// Records the bar's selections.
class Sink : public IZkButtonBarEvents {
public:
    // Takes the selection from the bar at the time of the call, so it also shows that the bar has
    // already changed its selection when it notifies.
    void OnButtonSelected(ZkButtonBar* bar) override { selections.push_back(bar->selected()); }
    std::vector<int> selections;
};

// Runs the dialog on the fake report with a sheet of two styles, Heading based on Normal. TearDown
// then checks after each test that all references were given back and that the report's own sheet
// is unchanged.
class SetupDialogTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A fixed set of system colours, so that the pixel checks do not depend on the desktop the
        // tests run on.
        setSystemColors(classicSystemColors());
        normal = addRule(sheet, u"Normal");
        BStr arial(QStringLiteral("Arial"));
        normal->SetFontFamily(arial.get());
        normal->SetFontSize(10.0f);
        // Heading takes Normal as its base and sets only its own size of 14.
        addRule(sheet, u"Heading", normal)->SetFontSize(14.0f);
        report.designer.sheet = &sheet;
        // Taken after the last change to the sheet, as TearDown compares the sheet with it.
        before = bytes(sheet);
    }
    void TearDown() override
    {
        // A count above 1 means that the code under test kept a reference, and one below 1 that it
        // released too often.
        EXPECT_EQ(report.refs, 1u);
        EXPECT_EQ(report.designer.refs, 1u);
        EXPECT_EQ(report.pageSettings.refs, 1u);
        EXPECT_EQ(report.printer->refs, 1u);
        EXPECT_EQ(bytes(sheet), before) << "the report's own style sheet is never changed";
        resetSystemColors();
        // The base class goes last, because it detaches the library that the checks above still
        // use.
        ServerTest::TearDown();
    }
    // Runs the dialog; `drive` acts on it while it is open and answers its result.
    int run(const std::function<int(CSetupDialog&, QDialog&)>& drive, IUnknown** stream = nullptr,
            QWidget* owner = nullptr)
    {
        // A new dialog for each run, so whatever a second run still knows was kept outside the
        // dialog object.
        CSetupDialog dialog(&report, stream);
        // Set before DoModal, which does not return until the dialog has ended.
        ui.onModal([&](QDialog& d) {
            // Shown explicitly, since the tests check visibility and focus, which a hidden window
            // would not have.
            d.show();
            return drive(dialog, d);
        });
        return dialog.DoModal(owner);
    }
    static int click(QDialog& d, int id)
    {
        // Controls carry their number as object name, so IDOK is found as "1". The number must
        // belong to a button in the dialog, as the result of the cast is used directly.
        qobject_cast<QAbstractButton*>(d.findChild<QWidget*>(QString::number(id)))->click();
        // After OK or Cancel this is the dialog's result. When the dialog refused to close, the
        // caller has to check its visibility instead.
        return d.result();
    }
    // A click on a button of the bar.
    static void clickButton(ZkButtonBar& bar, int button)
    {
        // Halfway across and 30 pixels below the top of the button's cell: with cells 80 pixels
        // high, button 2 is hit at y = 2 * 80 + 30 = 190.
        const QPoint at(bar.hWnd()->width() / 2, button * ZkButtonBar::kButtonHeight + 30);
        sendClickMouse(bar.hWnd(), QEvent::MouseButtonPress, at);
        // The bar selects on release, so the press alone would not turn the page.
        sendClickMouse(bar.hWnd(), QEvent::MouseButtonRelease, at);
    }

    // Declared before the sheet, but it only borrows the sheet's address, which SetUp fills in.
    SetupReport report;
    CStyleSheet sheet;
    CStyleSheetRule* normal = nullptr;
    QByteArray before;
};

} // namespace

TEST(SetupRecord, ThePaperIsKeptAsItsPortraitPairAndPrintedInItsOrientation)
{
    struct Case {
        LONG orientation;
        PaperExtent printed;
        PaperExtent portrait;
    };
    // Landscape swaps the pair and the other orientations leave it alone: 15840 by 12240 in
    // landscape is kept as 12240 by 15840. The last case shows that the orientation decides, not
    // which side is longer.
    const Case cases[] = {
        {kOrientationPrinterDefault, {12240, 15840}, {12240, 15840}},
        {kOrientationPortrait, {12240, 15840}, {12240, 15840}},
        {kOrientationLandscape, {15840, 12240}, {12240, 15840}},
        {kOrientationLandscape, {16838, 11906}, {11906, 16838}},
        {kOrientationPortrait, {16838, 11906}, {16838, 11906}}, // a paper wider than high stays so
    };
    for (const Case& c : cases) {
        // Checked in both directions, so that reading a paper and writing it back gives the engine
        // its own numbers again.
        EXPECT_EQ(portraitPaper(c.printed.width, c.printed.height, c.orientation), c.portrait) << c.orientation;
        EXPECT_EQ(printedPaper(c.portrait.width, c.portrait.height, c.orientation), c.printed) << c.orientation;
    }
    // The starting values matter because they stay in force when the report has no page settings
    // to read.
    const PageSettingsRecord fresh;
    EXPECT_EQ(fresh.gutter, 1400.0f);
    EXPECT_EQ(fresh.mirrorMargins, 1);
    EXPECT_EQ(fresh.paperWidth, 12240);
    EXPECT_EQ(fresh.paperHeight, 15840);
    EXPECT_EQ(fresh.orientation, -1);
}

TEST_F(SetupDialogTest, TheRecordIsReadFromThePageAndDesignerSettingsInPortraitSense)
{
    // The engine holds the landscape paper as printed, 15840 wide; the record must come out as
    // 12240 by 15840.
    report.pageSettings.orientation = 2;
    report.pageSettings.paperWidth = 15840;
    report.pageSettings.paperHeight = 12240;
    report.pageSettings.mirror = -1;
    // A value with a fraction, to show that the gutter is not rounded to a whole number on its way
    // into the record.
    report.pageSettings.gutter = 720.5f;
    PageSettingsRecord r;
    ASSERT_TRUE(ReadPageSettings(&report, &r));
    EXPECT_EQ(r.leftMargin, 1440.0f);
    EXPECT_EQ(r.topMargin, 720.0f);
    EXPECT_EQ(r.rightMargin, 1080.0f);
    EXPECT_EQ(r.bottomMargin, 360.0f);
    EXPECT_EQ(r.gutter, 720.5f);
    EXPECT_EQ(r.mirrorMargins, -1);
    EXPECT_EQ(r.verticalAlignment, 2);
    EXPECT_EQ(r.paperSize, 1);
    EXPECT_EQ(r.paperBin, 7);
    EXPECT_EQ(r.duplex, 2);
    EXPECT_EQ(r.collate, 0);
    EXPECT_EQ(r.orientation, 2);
    EXPECT_EQ(r.paperWidth, 12240);
    EXPECT_EQ(r.paperHeight, 15840);
    EXPECT_EQ(r.showGrid, -1);
    EXPECT_EQ(r.alignToGrid, 0);
    EXPECT_EQ(r.gridColumns, 10);
    EXPECT_EQ(r.gridRows, 12);
    EXPECT_EQ(r.rulerUnits, -1);
    // Checked here as well as in TearDown, so a leak is pinned to this call and not to a later
    // one.
    EXPECT_EQ(report.designer.refs, 1u);
    EXPECT_EQ(report.pageSettings.refs, 1u);

    // Without designer settings the grid keeps its starting values.
    report.hasDesigner = false;
    // A fresh record, since one filled by the earlier read would hide which values were left
    // alone.
    PageSettingsRecord noGrid;
    ASSERT_TRUE(ReadPageSettings(&report, &noGrid));
    EXPECT_EQ(noGrid.leftMargin, 1440.0f);
    EXPECT_EQ(noGrid.gridColumns, PageSettingsRecord().gridColumns);

    // Without page settings nothing is read, the grid neither.
    report.hasDesigner = true;
    // The designer settings are there again, so the untouched grid shows that missing page
    // settings stop the whole read.
    report.hasPageSettings = false;
    PageSettingsRecord none;
    EXPECT_FALSE(ReadPageSettings(&report, &none));
    EXPECT_EQ(none.gutter, 1400.0f);
    EXPECT_EQ(none.gridColumns, PageSettingsRecord().gridColumns);
    // Covers all three reads above: reading must never write to the report.
    EXPECT_EQ(report.log, Log{});
}

TEST_F(SetupDialogTest, OnlyTheOpenedPagesAreWrittenBackLandscapeAsPrinted)
{
    PageSettingsRecord r;
    // The record starts from the report's values, so the log lines below that are not changed here
    // show the fake's own numbers.
    ASSERT_TRUE(ReadPageSettings(&report, &r));
    r.leftMargin = 500;
    r.mirrorMargins = 0;
    r.paperSize = 256;
    r.orientation = 2;
    // The record holds the paper upright, and the printer lines below expect it swapped for
    // landscape: width 15840 and height 12240.
    r.paperWidth = 12240;
    r.paperHeight = 15840;
    // Only the low 16 bits survive: 70000 - 65536 = 4464.
    r.gridColumns = 4464; // 70000 as a 16-bit value
    const Log margins{"LeftMargin=500", "TopMargin=720", "RightMargin=1080", "BottomMargin=360", "Gutter=0",
                      "MirrorMargins=0", "VerticalAlignment=2"};
    // The order is part of what is checked: paper size, bin, duplex, collate and orientation are
    // written before the width and height.
    const Log printer{"PaperSize=256", "PaperBin=7", "Duplex=2", "Collate=0", "Orientation=2",
                      "PaperWidth=15840", "PaperHeight=12240"};
    const Log grid{"ShowGrid=-1", "AlignToGrid=0", "RulerUnits=-1", "GridColumns=4464", "GridRows=12"};
    struct Case {
        OpenedPages opened;
        Log written;
    };
    // Each page is opened alone, then none and all. Opening several writes the groups in the order
    // margins, printer, grid.
    const Case cases[] = {
        {{false, false, false}, {}},
        {{true, false, false}, margins},
        {{false, true, false}, printer},
        {{false, false, true}, grid},
        {{true, true, true}, margins + printer + grid},
    };
    for (const Case& c : cases) {
        // The log grows with every write, so it is emptied before each case.
        report.log.clear();
        EXPECT_TRUE(WritePageSettings(&report, r, c.opened));
        EXPECT_EQ(report.log, c.written) << c.opened.margins << c.opened.printer << c.opened.grid;
    }
    report.log.clear();
    // Without page settings even the opened grid page is not written, although the designer
    // settings are still there.
    report.hasPageSettings = false;
    EXPECT_FALSE(WritePageSettings(&report, r, {true, true, true}));
    EXPECT_EQ(report.log, Log{});
}

TEST_F(SetupDialogTest, TheStyleStreamStartsAtZeroAndAFailedSaveHandsBackNothing)
{
    IUnknown* stream = nullptr;
    ASSERT_EQ(SaveStyleStream(sheet, &stream), S_OK);
    ASSERT_NE(stream, nullptr);
    // The cast goes through IStream, the interface between the plain IUnknown pointer and the
    // class of the stream.
    auto* heap = static_cast<CHeapStream*>(static_cast<IStream*>(stream));
    ULARGE_INTEGER at{};
    // Moving by 0 from the current place changes nothing and reports the position. It must be 0,
    // or the receiver would start reading behind the styles.
    heap->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &at);
    EXPECT_EQ(at.QuadPart, 0u);
    CStyleSheet loaded;
    ASSERT_EQ(loaded.Persist(heap, 0), S_OK);
    // Loading and saving again must give the same bytes, so nothing of the sheet is lost in the
    // stream.
    EXPECT_EQ(bytes(loaded), bytes(sheet));
    // The stream came with a reference that belongs to the caller.
    stream->Release();

    // A name too long for the stream's 16-bit count: the save is refused, nothing comes back.
    CStyleSheet tooLong;
    const std::u16string name(40000, u'x');
    addRule(tooLong, name.c_str());
    IUnknown* none = nullptr;
    EXPECT_EQ(SaveStyleStream(tooLong, &none), E_INVALIDARG);
    // Starts as null and must still be null, so a caller cannot pick up a half-written stream.
    EXPECT_EQ(none, nullptr);
}

TEST_F(SetupDialogTest, OkWithoutThePrinterPageWritesTheMarginsPageOnly)
{
    // The engine's paper differs from the record's, yet nothing of the printer page is written.
    report.pageSettings.paperWidth = 11906;
    // The margins page counts as opened from the start because the dialog opens on it; the printer
    // page is made only when it is asked for.
    EXPECT_EQ(run([&](CSetupDialog& dialog, QDialog& d) {
                  EXPECT_EQ(dialog.currentPage(), CSetupDialog::MarginsPage);
                  EXPECT_TRUE(dialog.pageOpened(CSetupDialog::MarginsPage));
                  EXPECT_FALSE(dialog.pageOpened(CSetupDialog::PrinterPage));
                  // Changed straight in the record, so the test covers what OK writes and not how
                  // a field is read.
                  dialog.record().topMargin = 1440;
                  return click(d, IDOK);
              }),
              IDOK);
    // The whole margins group is written, the unchanged values too, and nothing of the other
    // pages.
    EXPECT_EQ(report.log, (Log{"LeftMargin=1440", "TopMargin=1440", "RightMargin=1080", "BottomMargin=360",
                               "Gutter=0", "MirrorMargins=0", "VerticalAlignment=2"}));
    // The printer is left alone as well: no paper size was set on it.
    EXPECT_TRUE(report.printer->paperSizesSet.empty());
    EXPECT_EQ(report.pageSettings.paperWidth, 11906.0f);
}

TEST_F(SetupDialogTest, CancelPutsBackThePaperThePrinterPageSetOnThePrinter)
{
    EXPECT_EQ(run([&](CSetupDialog& dialog, QDialog& d) {
                  clickButton(dialog.buttonBar(), CSetupDialog::PrinterPage);
                  auto* printer = static_cast<CPrefPrinter*>(dialog.page(CSetupDialog::PrinterPage));
                  EXPECT_NE(printer, nullptr);
                  // An ASSERT cannot leave a lambda that returns a value, and an EXPECT goes on.
                  // The test therefore cancels by itself before the null page would be used.
                  if (!printer)
                      return click(d, IDCANCEL);
                  // "Legal" chosen: the page sets it on the printer at once.
                  QComboBox* sizes = printer->paperSizes();
                  sizes->setCurrentIndex(sizes->findText(QStringLiteral("Legal")));
                  // Tells the page of the new choice with the same message that the combo box
                  // sends when a person picks an entry.
                  printer->SendMessage(WM_COMMAND, MAKEWPARAM(CPrefPrinter::kPaperSizeId, CBN_SELCHANGE));
                  EXPECT_EQ(report.printer->currentCode, 5);
                  return click(d, IDCANCEL);
              }),
              IDCANCEL);
    // 5 is the code set when Legal was chosen and 1 the earlier paper that Cancel restores. No
    // further call may come in between or after.
    EXPECT_EQ(report.printer->paperSizesSet, (std::vector<LONG>{5, 1}));
    EXPECT_EQ(report.printer->currentCode, 1);
    // The printer was changed for a while, but the report's page settings were not written at all.
    EXPECT_EQ(report.log, Log{});
}

TEST_F(SetupDialogTest, ALandscapePaperIsKeptInPortraitSenseAndWrittenBackAsPrinted)
{
    report.pageSettings.orientation = 2;
    report.pageSettings.paperWidth = 15840;
    report.pageSettings.paperHeight = 12240;
    run([&](CSetupDialog& dialog, QDialog& d) {
        EXPECT_EQ(dialog.record().paperWidth, 12240);
        EXPECT_EQ(dialog.record().paperHeight, 15840);
        clickButton(dialog.buttonBar(), CSetupDialog::PrinterPage);
        auto* printer = static_cast<CPrefPrinter*>(dialog.page(CSetupDialog::PrinterPage));
        // The page is null-checked in the same expression, since an EXPECT does not stop the test.
        EXPECT_TRUE(printer && printer->item(CPrefPrinter::kLandscapeId)->property("checked").toBool());
        return click(d, IDOK);
    });
    // The record held 12240 by 15840. Writing it back swaps the pair again, so the report ends
    // with the paper it started with.
    EXPECT_TRUE(report.log.contains(QStringLiteral("PaperWidth=15840")));
    EXPECT_TRUE(report.log.contains(QStringLiteral("PaperHeight=12240")));
    EXPECT_TRUE(report.log.contains(QStringLiteral("Orientation=2")));
    EXPECT_EQ(report.pageSettings.paperWidth, 15840.0f);
    EXPECT_EQ(report.pageSettings.paperHeight, 12240.0f);
}

TEST_F(SetupDialogTest, CancelWritesNothing)
{
    EXPECT_EQ(run([&](CSetupDialog& dialog, QDialog& d) {
                  // Changes on two pages, so that Cancel has something to throw away.
                  dialog.record().leftMargin = 99;
                  dialog.record().gridColumns = 3;
                  // Opens the pages from last to first, so all four count as opened and the dialog
                  // ends on the margins page.
                  for (int page = 3; page >= 0; --page)
                      dialog.ShowPage(page);
                  return click(d, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(report.log, Log{});
    // The fake's field is checked as well as the log, so a change that bypassed the setter would
    // also be found.
    EXPECT_EQ(report.pageSettings.left, 1440.0f);
}

TEST_F(SetupDialogTest, TheStylesPageOpenedHandsBackTheEditedSheetNotOpenedNothing)
{
    // A marker that is compared and never used as an object. It tells a pointer that was left
    // alone from one that was set to null.
    IUnknown* const untouched = reinterpret_cast<IUnknown*>(0x1234);
    IUnknown* stream = untouched;
    // Only OK is clicked, so the styles page was never opened and there is no edited sheet to hand
    // back.
    run([&](CSetupDialog&, QDialog& d) { return click(d, IDOK); }, &stream);
    EXPECT_EQ(stream, untouched);

    QByteArray edited;
    run(
        [&](CSetupDialog& dialog, QDialog& d) {
            clickButton(dialog.buttonBar(), CSetupDialog::StylesPage);
            auto* styles = static_cast<CPrefStyles*>(dialog.page(CSetupDialog::StylesPage));
            EXPECT_NE(styles, nullptr);
            // The page's window must lie inside the dialog, not stand as a window of its own.
            EXPECT_TRUE(d.isAncestorOf(styles->hWnd()));
            CStyleSheetRule* rule = nullptr;
            styles->styleSheet().GetRule(0, &rule);
            // Changes the page's copy of the sheet. The report's own must stay as it was, which
            // TearDown checks.
            rule->SetFontWeight(2);
            rule->SetFontSize(12.0f);
            // Taken before OK, because the page and its copy belong to a dialog that is gone once
            // the run has ended.
            edited = bytes(styles->styleSheet());
            return click(d, IDOK);
        },
        &stream);
    // Checked against the marker first: if that were still there, the next lines would use an
    // address that is no object.
    ASSERT_NE(stream, untouched);
    ASSERT_NE(stream, nullptr);
    CStyleSheet back;
    ASSERT_EQ(back.Persist(static_cast<IStream*>(stream), 0), S_OK);
    EXPECT_EQ(bytes(back), edited);
    // Makes sure that the edit really changed something; otherwise the comparison above would
    // prove little.
    EXPECT_NE(bytes(back), bytes(sheet));
    // The dialog handed its reference to the caller, so the test has to release it.
    stream->Release();

    // Cancel after editing hands back nothing.
    stream = untouched;
    run(
        [&](CSetupDialog& dialog, QDialog& d) {
            dialog.ShowPage(CSetupDialog::StylesPage);
            return click(d, IDCANCEL);
        },
        &stream);
    EXPECT_EQ(stream, untouched);
}

TEST_F(SetupDialogTest, AStylesPageWithoutTheReportsSheetOrAFailedSaveHandsBackNoStream)
{
    IUnknown* const untouched = reinterpret_cast<IUnknown*>(0x1234);
    IUnknown* stream = untouched;
    // The report gives no style sheet: the page has nothing, and hands back nothing.
    report.designer.sheet = nullptr;
    run(
        [&](CSetupDialog& dialog, QDialog& d) {
            dialog.ShowPage(CSetupDialog::StylesPage);
            // The page is still made without a sheet, only with nothing to show or to save.
            EXPECT_FALSE(static_cast<CPrefStyles*>(dialog.page(CSetupDialog::StylesPage))->hasStyleSheet());
            return click(d, IDOK);
        },
        &stream);
    EXPECT_EQ(stream, untouched);
    // Put back for the runs that follow, which need a sheet to edit.
    report.designer.sheet = &sheet;

    // A copy that cannot be saved.
    run(
        [&](CSetupDialog& dialog, QDialog& d) {
            dialog.ShowPage(CSetupDialog::StylesPage);
            const std::u16string name(40000, u'x');
            CStyleSheetRule* rule = nullptr;
            // The long name goes into the page's copy, so the report's sheet stays saveable for
            // the check in TearDown.
            static_cast<CPrefStyles*>(dialog.page(CSetupDialog::StylesPage))->styleSheet().AddRule(name.c_str(), &rule);
            return click(d, IDOK);
        },
        &stream);
    EXPECT_EQ(stream, untouched);

    // A family that the stream's windows-1252 texts cannot hold: the person is told, the dialog
    // stays open and nothing is written, neither the styles nor the opened margins page.
    report.log.clear();
    bool stayed = false;
    run(
        [&](CSetupDialog& dialog, QDialog& d) {
            // Both pages are opened, so an OK that went through would write the margins. The empty
            // log then shows that the styles are checked before anything is written.
            dialog.ShowPage(CSetupDialog::MarginsPage);
            dialog.ShowPage(CSetupDialog::StylesPage);
            CStyleSheetRule* rule = nullptr;
            static_cast<CPrefStyles*>(dialog.page(CSetupDialog::StylesPage))->styleSheet().GetRule(0, &rule);
            // The rule itself accepts the name; only saving it as windows-1252 text is impossible,
            // so the failure appears at OK.
            EXPECT_EQ(rule->SetStyleText(BStr(QStringLiteral("font-family: '思源黑体'")).get()), S_OK);
            // The reply must be ready before the click, because the message appears while the
            // click is still being handled.
            ui.answer(ui::Answer::OK);
            click(d, IDOK);
            stayed = d.isVisible();
            // OK did not close the dialog, so the run needs Cancel to come to an end.
            return click(d, IDCANCEL);
        },
        &stream);
    EXPECT_TRUE(stayed);
    // Just one message in the whole test, so the two runs before this one said nothing.
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts()[0].startsWith(QStringLiteral("The styles cannot be kept"))) << ui.messageTexts()[0].toStdString();
    EXPECT_EQ(stream, untouched);
    EXPECT_EQ(report.log, Log{});
}

TEST_F(SetupDialogTest, WithoutPageSettingsTheRecordKeepsItsDefaultsAndOkWritesNothing)
{
    report.hasPageSettings = false;
    IUnknown* const untouched = reinterpret_cast<IUnknown*>(0x1234);
    IUnknown* stream = untouched;
    EXPECT_EQ(run(
                  [&](CSetupDialog& dialog, QDialog& d) {
                      EXPECT_EQ(dialog.record().gutter, 1400.0f);
                      EXPECT_EQ(dialog.record().gridColumns, PageSettingsRecord().gridColumns);
                      // Every page is opened, so what keeps OK from writing is the missing page
                      // settings and not an unopened page.
                      for (int page = 0; page < CSetupDialog::PageCount; ++page)
                          dialog.ShowPage(page);
                      return click(d, IDOK);
                  },
                  &stream),
              IDOK);
    EXPECT_EQ(report.log, Log{});
    // Holds although the styles page was opened and OK was clicked.
    EXPECT_EQ(stream, untouched);
}

TEST_F(SetupDialogTest, TheButtonBarSelectsOnReleaseOverAnotherButtonAndEscapeCancels)
{
    ZkButtonBar bar;
    QWidget parent;
    parent.resize(200, 400);
    // The bar stands alone in a plain widget here, without a dialog. It is 340 pixels high, which
    // leaves 20 pixels below its four cells.
    ASSERT_TRUE(bar.Create(&parent, ZkButtonBar::kDefaultId, sarvik2::RECT{0, 0, 100, 340}));
    parent.show();
    Sink sink;
    bar.SetEvents(&sink);
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.caption(0), "Page Setup");
    EXPECT_EQ(bar.caption(1), "Printer Settings");
    EXPECT_EQ(bar.caption(2), "Grid Settings");
    EXPECT_EQ(bar.caption(3), "Styles");
    EXPECT_EQ(bar.selected(), 0);
    EXPECT_EQ(bar.hWnd()->objectName(), "16384");

    struct HitCase {
        QPoint at;
        int button;
    };
    // Checks the edges of the cells, which are 80 pixels high: y = 79 is still button 0, 80 is
    // button 1 and 319 is button 3. At 320 no button is hit, although the bar goes on. The right
    // edge is exclusive, so x = 100 misses.
    for (const HitCase& c : {HitCase{{5, 0}, 0}, HitCase{{5, 79}, 0}, HitCase{{5, 80}, 1}, HitCase{{5, 319}, 3},
                             HitCase{{5, 320}, -1}, HitCase{{100, 10}, -1}, HitCase{{-1, 10}, -1}})
        EXPECT_EQ(bar.HitTest(fromQPoint(c.at)), c.button) << c.at.x() << "," << c.at.y();

    QWidget* w = bar.hWnd();
    // The selected button again: no notification.
    clickButton(bar, 0);
    EXPECT_TRUE(sink.selections.empty());
    // Pressed on Printer Settings, released over Grid Settings: Grid Settings.
    sendClickMouse(w, QEvent::MouseButtonPress, QPoint(50, 100));
    EXPECT_EQ(bar.pressed(), 1);
    // Below the cells nothing is pressed, but the press itself goes on, as the next move shows.
    sendClickMouse(w, QEvent::MouseMove, QPoint(50, 400));
    EXPECT_EQ(bar.pressed(), -1);
    // y = 170 lies in cell 2 (160 to 239). The pressed button follows the pointer for as long as
    // the mouse button is held.
    sendClickMouse(w, QEvent::MouseMove, QPoint(50, 170));
    EXPECT_EQ(bar.pressed(), 2);
    sendClickMouse(w, QEvent::MouseButtonRelease, QPoint(50, 170));
    // One notification only, and that at the release: moving over the buttons selects nothing.
    EXPECT_EQ(sink.selections, std::vector<int>{2});
    EXPECT_EQ(bar.selected(), 2);
    EXPECT_EQ(bar.pressed(), -1);
    // Escape during a press: the page stays.
    sendClickMouse(w, QEvent::MouseButtonPress, QPoint(50, 250));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &escape);
    EXPECT_FALSE(bar.pressing());
    // The release still arrives after Escape has ended the press, and it must not select anything.
    sendClickMouse(w, QEvent::MouseButtonRelease, QPoint(50, 250));
    EXPECT_EQ(sink.selections, std::vector<int>{2});
    EXPECT_EQ(bar.selected(), 2);
    // Released outside every button: nothing.
    sendClickMouse(w, QEvent::MouseButtonPress, QPoint(50, 10));
    // The press was on button 0 while button 2 is selected, so a release that wrongly counted for
    // the pressed button would be noticed.
    sendClickMouse(w, QEvent::MouseButtonRelease, QPoint(50, 390));
    EXPECT_EQ(bar.selected(), 2);
}

TEST_F(SetupDialogTest, TheBarTracksTheHotButtonAndLearnsWhenThePointerHasLeft)
{
    ZkButtonBar bar;
    QWidget parent;
    parent.resize(200, 400);
    // Placed away from the parent's corner, so a mix-up of the parent's coordinates with the bar's
    // own would show.
    ASSERT_TRUE(bar.Create(&parent, ZkButtonBar::kDefaultId, sarvik2::RECT{20, 10, 120, 350}));
    parent.show();
    PointerLeaveTracker* tracker = pointerLeaveTracker();
    ASSERT_NE(tracker, nullptr);
    ASSERT_NE(bar.trackerEntry(), nullptr);
    QPoint pointer = bar.hWnd()->mapToGlobal(QPoint(30, 90));
    // The lambda reads the variable by reference, so the test moves the pointer simply by
    // assigning to it.
    tracker->setCursorSource([&] { return pointer; });
    // The bar learns of the pointer from an ordinary move: y = 90 is in cell 1.
    sendClickMouse(bar.hWnd(), QEvent::MouseMove, QPoint(30, 90));
    EXPECT_EQ(bar.hot(), 1);
    EXPECT_NE(bar.trackerEntry()->inside, 0);
    // The poll is called directly instead of waiting for a timer, which keeps the test quick and
    // its order fixed.
    tracker->Poll();
    EXPECT_EQ(bar.hot(), 1) << "still inside";
    // Gone past the bar's right edge: the tracker's move clears the hot button.
    pointer = bar.hWnd()->mapToGlobal(QPoint(130, 90));
    tracker->Poll();
    EXPECT_EQ(bar.hot(), -1);
    // Taken back before the test ends, because the lambda refers to a local variable.
    tracker->setCursorSource(nullptr);
}

TEST_F(SetupDialogTest, TheBarPaintsTheSelectedButtonSunkenTheHotOneRaisedAndThePictures)
{
    ZkButtonBar bar;
    QWidget parent;
    ASSERT_TRUE(bar.Create(&parent, ZkButtonBar::kDefaultId, sarvik2::RECT{0, 0, 100, 340}));
    // Sets the hot button before the painting. Button 0 is selected from the start and button 1 is
    // neither, so one picture shows all three states.
    sendClickMouse(bar.hWnd(), QEvent::MouseMove, QPoint(50, 250)); // button 3 hot
    QImage image(100, 340, QImage::Format_RGB32);
    // Red does not occur in the expected colours, so a place that the bar failed to paint would
    // fail the checks.
    image.fill(Qt::red);
    {
        // The inner block ends the device context before the image is read.
        DeviceContext dc(&image);
        bar.Paint(&dc, sarvik2::SIZE{100, 340});
    }
    // Compares with the current system colours, which SetUp fixed, rather than with written-out
    // values.
    const auto sys = [](int index) { return fromColorRef(GetSysColor(index)).rgb(); };
    // The sunken frame round the bar.
    EXPECT_EQ(image.pixel(0, 200), sys(COLOR_BTNSHADOW));
    // The frame is two pixels wide on this side, shadow outside and dark shadow inside; the
    // buttons' own edges begin at x = 3.
    EXPECT_EQ(image.pixel(1, 200), sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(image.pixel(99, 200), sys(COLOR_BTNHIGHLIGHT));
    // Button 0 selected: sunken inner edge 3 pixels in.
    EXPECT_EQ(image.pixel(3, 40), sys(COLOR_3DDKSHADOW));
    // The mirror image of x = 3 in a bar 100 pixels wide: 99 - 3 = 96.
    EXPECT_EQ(image.pixel(96, 40), sys(COLOR_3DLIGHT));
    // Button 1 neither: plain.
    EXPECT_EQ(image.pixel(3, 120), sys(COLOR_BTNSHADOW));
    // Button 3 hot: raised outer edge.
    EXPECT_EQ(image.pixel(3, 280), sys(COLOR_3DLIGHT));
    // The hot button has the two colours the other way round from the selected one: light on the
    // left and dark on the right.
    EXPECT_EQ(image.pixel(96, 280), sys(COLOR_3DDKSHADOW));
    // Each picture sits in its cell, a pixel lower per button; the background shows around it.
    int drawn = 0;
    // Goes over a square of 48 by 48 pixels, centred across the bar, and counts those that differ
    // from the background.
    for (int y = 8; y < 56; ++y)
        for (int x = 26; x < 74; ++x)
            drawn += image.pixel(x, y) != sys(COLOR_BTNSHADOW);
    // A lower limit instead of an exact count, so the test asks whether a picture was drawn and
    // not which one.
    EXPECT_GT(drawn, 200);
    EXPECT_EQ(image.pixel(50, 6), sys(COLOR_BTNSHADOW));
    // The caption is written below the picture, round the middle.
    int ink = 0, leftmost = 100, rightmost = 0;
    for (int y = 56; y < 72; ++y)
        for (int x = 4; x < 96; ++x)
            if (qGray(image.pixel(x, y)) < 64) {
                // Only dark pixels count as ink. The two extremes start beyond each other (100 and
                // 0), so the first ink pixel sets both.
                ++ink;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GT(ink, 20);
    // The middle of the ink lies near x = 50, half the bar's width; 3 pixels of play allow for
    // differences between fonts.
    EXPECT_NEAR((leftmost + rightmost) / 2, 50, 3);
}

TEST_F(SetupDialogTest, TheBarSwitchesPagesAndAVisitedPageIsShownAgainNotMadeAgain)
{
    run([&](CSetupDialog& dialog, QDialog& d) {
        ZkButtonBar& bar = dialog.buttonBar();
        EXPECT_TRUE(bar.hWnd()->isVisible());
        EXPECT_FALSE(dialog.item(CSetupDialog::kBarPlaceId)->isVisible());
        // The template holds a placeholder where the bar goes. The bar takes over its rectangle
        // and the placeholder stays hidden.
        EXPECT_EQ(bar.hWnd()->geometry(), dialog.item(CSetupDialog::kBarPlaceId)->geometry());
        // The record carries the dialog's window for the pages that share it.
        EXPECT_EQ(dialog.record().ownerWindow, &d);
        clickButton(bar, CSetupDialog::StylesPage);
        EXPECT_EQ(dialog.currentPage(), CSetupDialog::StylesPage);
        FDialog* styles = dialog.page(CSetupDialog::StylesPage);
        EXPECT_NE(styles, nullptr);
        EXPECT_TRUE(styles->hWnd()->isVisible());
        clickButton(bar, CSetupDialog::GridPage);
        EXPECT_EQ(dialog.currentPage(), CSetupDialog::GridPage);
        EXPECT_FALSE(styles->hWnd()->isVisible());
        // A page left behind is disabled as well as hidden, so it cannot take part in Tab or key
        // handling.
        EXPECT_FALSE(styles->hWnd()->isEnabled());
        clickButton(bar, CSetupDialog::StylesPage);
        // The same pointer as before: what was typed or chosen on a page survives a visit to
        // another one.
        EXPECT_EQ(dialog.page(CSetupDialog::StylesPage), styles);
        EXPECT_TRUE(styles->hWnd()->isVisible());
        EXPECT_TRUE(styles->hWnd()->isEnabled());
        // The margins page shown again gives its top margin the focus.
        QApplication::setActiveWindow(&d);
        FDialog* margins = dialog.page(CSetupDialog::MarginsPage);
        EXPECT_NE(margins, nullptr);
        clickButton(bar, CSetupDialog::MarginsPage);
        EXPECT_EQ(dialog.page(CSetupDialog::MarginsPage), margins);
        QWidget* top = margins->item(300);
        // The focus may lie in the number field's inner edit instead of the field itself, so both
        // are accepted.
        EXPECT_TRUE(top && (QApplication::focusWidget() == top || top->isAncestorOf(QApplication::focusWidget())));
        return click(d, IDOK);
    });
}

TEST_F(SetupDialogTest, APageWhoseTemplateCannotBeReadIsNotShownAndIsMadeOnceItCan)
{
    // A damaged template of the grid page laid over the library's own, which are found after it.
    const QString damaged = testenv::freshDir(QStringLiteral("damaged")) + QStringLiteral("/damaged.rcc");
    ASSERT_TRUE(writeResourceFile(damaged, {{QStringLiteral("DIALOG/216"), "not a dialog"}}));
    run([&](CSetupDialog& dialog, QDialog& d) {
        // The order of these three steps matters: the library's resources are dropped, the damaged
        // file is registered under the same root, and the library's are added again behind it. The
        // damaged template is then found first and the others still come from the library.
        dropLibraryResources();
        EXPECT_TRUE(QResource::registerResource(damaged, QStringLiteral("/sarvik2")));
        addLibraryResources();
        dialog.ShowPage(CSetupDialog::GridPage);
        // Taken away before the checks, so that the second ShowPage below finds the good template.
        QResource::unregisterResource(damaged, QStringLiteral("/sarvik2"));
        EXPECT_EQ(dialog.page(CSetupDialog::GridPage), nullptr);
        EXPECT_NE(dialog.page(CSetupDialog::MarginsPage), nullptr) << "the page made before stays";
        // The failed attempt must leave no trace that would keep the page from being made now.
        dialog.ShowPage(CSetupDialog::GridPage);
        FDialog* grid = dialog.page(CSetupDialog::GridPage);
        EXPECT_TRUE(grid && grid->hWnd()->isVisible());
        return click(d, IDOK);
    });
}

TEST_F(SetupDialogTest, TabMovesThroughThePagesStopsAndLeavesItAfterTheLast)
{
    run([&](CSetupDialog& dialog, QDialog& d) {
        dialog.ShowPage(CSetupDialog::StylesPage);
        FDialog* styles = dialog.page(CSetupDialog::StylesPage);
        QWidget* page = styles->hWnd();
        QApplication::setActiveWindow(&d);
        QWidget* list = styles->item(CPrefStyles::kListId);
        list->setFocus();
        // Tab by Tab: every stop lies in the page, each once, until the page has no stop left
        // and the key is left to the dialog.
        const auto walk = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QList<QWidget*> stops{QApplication::focusWidget()};
            // A limit, so that a focus that goes round in circles ends the walk instead of hanging
            // the test.
            for (int i = 0; i < 10; ++i) {
                QKeyEvent tab(QEvent::KeyPress, key, modifiers);
                // False means that the dialog did not handle the key because the page has no
                // further stop in this direction.
                if (!dialog.PreTranslateMessage(QApplication::focusWidget(), &tab))
                    break;
                stops << QApplication::focusWidget();
            }
            return stops;
        };
        walk(Qt::Key_Backtab, Qt::ShiftModifier); // to the page's first stop
        const QList<QWidget*> forward = walk(Qt::Key_Tab, Qt::NoModifier);
        EXPECT_EQ(forward.size(), 4); // the list, New, Delete and the property toolbox
        for (QWidget* w : forward)
            EXPECT_TRUE(page->isAncestorOf(w));
        EXPECT_TRUE(forward.contains(styles->item(CPrefStyles::kNewId)));
        EXPECT_TRUE(forward.contains(styles->item(CPrefStyles::kDeleteId)));
        EXPECT_TRUE(forward.contains(list));
        // A set drops duplicates, so equal sizes mean that no stop was visited twice.
        EXPECT_EQ(QSet<QWidget*>(forward.begin(), forward.end()).size(), forward.size());
        // Shift+Tab from the last goes the same way back.
        QList<QWidget*> backward = walk(Qt::Key_Backtab, Qt::ShiftModifier);
        // The way back starts at the last stop, so it is turned round before it is compared with
        // the way forward.
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, forward);
        // A focus outside the page is left alone (Ctrl+Tab turns the page: below).
        QWidget* ok = d.findChild<QWidget*>(QStringLiteral("1"));
        // The OK button belongs to the dialog and not to the page, so its Tab is left to the
        // normal handling.
        ok->setFocus();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        EXPECT_FALSE(dialog.PreTranslateMessage(ok, &tab));
        return click(d, IDOK);
    });
}

// Keys as the desktop's tabbed dialogs have them: Ctrl+Tab and Ctrl+Page Down to the next page,
// Ctrl+Shift+Tab and Ctrl+Page Up back, round at the ends, from wherever the focus is in the
// dialog; the focus goes with the page and the bar shows it.
TEST_F(SetupDialogTest, CtrlTabAndCtrlPageKeysTurnThePagesRoundAndTakeTheFocus)
{
    run([&](CSetupDialog& dialog, QDialog& d) {
        QApplication::setActiveWindow(&d);
        dialog.page(CSetupDialog::MarginsPage)->item(300)->setFocus(Qt::OtherFocusReason);
        // The key clicks below need a widget to go to, so the run ends here when nothing has the
        // focus.
        if (!QApplication::focusWidget()) {
            ADD_FAILURE() << "no focus in the dialog";
            return click(d, IDCANCEL);
        }
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int page;
        } steps[] = {
            {Qt::Key_Tab, ctrl, CSetupDialog::PrinterPage},      {Qt::Key_PageDown, ctrl, CSetupDialog::GridPage},
            {Qt::Key_Tab, ctrl, CSetupDialog::StylesPage},       {Qt::Key_PageDown, ctrl, CSetupDialog::MarginsPage},
            {Qt::Key_Backtab, ctrlShift, CSetupDialog::StylesPage}, {Qt::Key_PageUp, ctrl, CSetupDialog::GridPage},
            {Qt::Key_Tab, ctrlShift, CSetupDialog::PrinterPage}, {Qt::Key_PageUp, ctrl, CSetupDialog::MarginsPage},
        };
        for (const auto& step : steps) {
            // Sent to whatever has the focus by then, so each step also relies on the step before
            // it having moved the focus into its page.
            QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
            EXPECT_EQ(dialog.currentPage(), step.page) << step.key << " " << step.modifiers;
            // The bar must follow although it was not clicked.
            EXPECT_EQ(dialog.buttonBar().selected(), step.page);
            FDialog* shown = dialog.page(step.page);
            EXPECT_TRUE(shown && shown->hWnd()->isVisible());
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(shown && focus && shown->hWnd()->isAncestorOf(focus)) << "the focus goes with page " << step.page;
            // Ends the run rather than sending the next key to a null widget; the failure has
            // already been recorded.
            if (!focus || !shown)
                return click(d, IDCANCEL);
            // The top margin, the paper size, Show Grid, the style list: the control a person
            // starts with.
            const int firsts[] = {300, CPrefPrinter::kPaperSizeId, 3001, CPrefStyles::kListId};
            const int first = firsts[step.page];
            if (QWidget* control = first ? shown->item(first) : nullptr) {
                EXPECT_TRUE(control == focus || control->isAncestorOf(focus)) << step.page;
            }
            // A margin typed at once takes the place of the one shown.
            if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
                // With the whole text selected, the first key typed replaces the old value instead
                // of adding to it.
                EXPECT_TRUE(edit->hasSelectedText() && edit->selectedText() == edit->text()) << step.page;
            }
        }
        // Page Down alone, and Tab alone on the page's last stop, turn no page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        EXPECT_EQ(dialog.currentPage(), CSetupDialog::MarginsPage);
        // From the dialog's own buttons too.
        QWidget* ok = d.findChild<QWidget*>(QStringLiteral("1"));
        // The focus lies outside the page here, where plain Tab is left alone, but the page keys
        // must still work.
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_PageDown, ctrl);
        EXPECT_EQ(dialog.currentPage(), CSetupDialog::PrinterPage);
        // A key the dialog does not hold (a window it opened) turns nothing.
        QWidget elsewhere;
        QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, ctrl);
        EXPECT_FALSE(dialog.PreTranslateMessage(&elsewhere, &ctrlTab));
        EXPECT_EQ(dialog.currentPage(), CSetupDialog::PrinterPage);
        return click(d, IDOK);
    });
}

// Escape is Cancel wherever the focus is: on every stop of every page (the style list too, which
// tells its page of the key first), reached with Tab as a person reaches it; nothing is written,
// and no key after it goes into a page.
TEST_F(SetupDialogTest, EscapeCancelsTheDialogFromEveryStopOfEveryPage)
{
    for (int n = 0; n < CSetupDialog::PageCount; ++n) {
        // Cleared from inside the run when Tab has left the page, which ends the loop over its
        // stops.
        bool more = true;
        int tried = 0;
        // Stop 0 is the page's starting control and each later round goes one Tab further. The
        // limit keeps a focus that never leaves the page from looping for ever.
        for (int stop = 0; more && stop < 20; ++stop) {
            QString where;
            bool ended = false;
            // A new dialog for each stop, since Escape closes the one it is tried on.
            const int result = run([&](CSetupDialog& dialog, QDialog& d) {
                QApplication::setActiveWindow(&d);
                dialog.ShowPage(n);
                dialog.TurnPage(&d, 0);
                QWidget* page = dialog.page(n) ? dialog.page(n)->hWnd() : nullptr;
                // Ends early if the focus is lost, because the key needs a widget to go to.
                for (int i = 0; i < stop && QApplication::focusWidget(); ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* focus = QApplication::focusWidget();
                if (!page || !focus || !page->isAncestorOf(focus)) {
                    // Tab has left the page: every stop of it was tried.
                    more = false;
                    return click(d, IDCANCEL);
                }
                where = QStringLiteral("%1 %2").arg(QString::fromLatin1(focus->metaObject()->className()),
                                                    focus->objectName());
                QTest::keyClick(focus, Qt::Key_Escape);
                ended = !d.isVisible();
                // If Escape failed to close the dialog, Cancel ends the run; the flag still
                // records the failure for the check outside.
                return ended ? d.result() : click(d, IDCANCEL);
            });
            // The last round only found the end of the page, so it is neither counted nor checked.
            if (!more)
                break;
            ++tried;
            EXPECT_TRUE(ended) << "page " << n << ", stop " << stop << ": " << where.toStdString();
            EXPECT_EQ(result, IDCANCEL) << "page " << n << ", stop " << stop;
            EXPECT_EQ(report.log, Log{});
        }
        // Without this, a page that never received the focus would pass without a single stop
        // being tried.
        EXPECT_GT(tried, 0) << "page " << n;
    }
}

TEST_F(SetupDialogTest, TheDialogOpensCentredThenWhereItWasClosed)
{
    QWidget owner;
    owner.setGeometry(100, 80, 600, 500);
    QRect first;
    run(
        [&](CSetupDialog&, QDialog& d) {
            first = d.frameGeometry();
            // Moved away from the centred place, so that the second run can tell a remembered
            // position from a fresh centring.
            d.move(130, 90);
            return click(d, IDOK);
        },
        nullptr, &owner);
    // Centring divides by two and rounds, so a pixel or two of difference is allowed.
    EXPECT_NEAR(first.center().x(), owner.frameGeometry().center().x(), 2);
    EXPECT_NEAR(first.center().y(), owner.frameGeometry().center().y(), 2);
    QRect again;
    // This is a second dialog object, so the position must have been kept outside the first one.
    run(
        [&](CSetupDialog&, QDialog& d) {
            again = d.frameGeometry();
            return click(d, IDCANCEL);
        },
        nullptr, &owner);
    // move() sets the corner of the window with its frame, which is the corner that frameGeometry
    // reports.
    EXPECT_EQ(again.topLeft(), QPoint(130, 90));
    EXPECT_EQ(again.size(), first.size());
}

TEST_F(SetupDialogTest, PageSetupOpensTheDialogOnlyOnAReport)
{
    IUnknown* unknown = CDesign::create(nullptr);
    ASSERT_NE(unknown, nullptr);
    IQnDesign* design = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IQnDesign, reinterpret_cast<void**>(&design)), S_OK);
    // The query gave a reference of its own, so the first one can go and the object lives on
    // through design.
    unknown->Release();

    // Not a report: E_FAIL and no dialog (ScriptedUi would report an unexpected modal).
    IUnknown* stream = nullptr;
    // The printer is a real object but does not answer for the report interface, which is a
    // different case from the null pointer in the next line.
    EXPECT_EQ(design->PageSetup(nullptr, report.printer, &stream), E_FAIL);
    EXPECT_EQ(design->PageSetup(nullptr, nullptr, &stream), E_FAIL);

    QString title;
    ui.onModal([&](QDialog& d) {
        title = d.windowTitle();
        return click(d, IDCANCEL);
    });
    // The call succeeds although the dialog is cancelled; only the null stream tells that there is
    // nothing to take over.
    EXPECT_EQ(design->PageSetup(nullptr, &report, &stream), S_OK);
    EXPECT_EQ(title, QStringLiteral("Report Settings"));
    EXPECT_EQ(stream, nullptr);
    design->Release();
}

namespace {

// The colour as the pixels of a screenshot hold it, for direct comparison.
QRgb sysRgb(int index)
{
    return fromColorRef(GetSysColor(index)).rgb();
}

// The shot's pixel at a point of one of the dialog's windows.
QRgb shotPixel(const QImage& shot, QDialog& d, QWidget* w, const QPoint& at)
{
    // The window's own point is mapped to the dialog's, because the shot covers the whole dialog.
    // The window must therefore lie inside it.
    return shot.pixel(w->mapTo(&d, at));
}

} // namespace

TEST_F(SetupDialogTest, ShotOfTheDialogOnItsPageSetupPage)
{
    // Mirrored margins with a gutter, so that the preview shows two pages and a shaded strip on
    // each.
    report.pageSettings.mirror = -1;
    report.pageSettings.gutter = 720;
    run([&](CSetupDialog& dialog, QDialog& d) {
        // Lets waiting layout and paint events finish before the picture is taken.
        QApplication::processEvents();
        const QImage shot(testenv::keepShot(d, QStringLiteral("report-settings-page-setup")));
        EXPECT_EQ(shot.size(), d.size());
        // Page Setup chosen: its button of the bar sunken.
        QWidget* bar = dialog.buttonBar().hWnd();
        EXPECT_EQ(shotPixel(shot, d, bar, QPoint(3, 40)), sysRgb(COLOR_3DDKSHADOW));
        // Three pixels in from the right edge: the last column is width - 1, so the button's edge
        // is at width - 4.
        EXPECT_EQ(shotPixel(shot, d, bar, QPoint(bar->width() - 4, 40)), sysRgb(COLOR_3DLIGHT));
        auto* margins = static_cast<CPrefPageMargins*>(dialog.page(CSetupDialog::MarginsPage));
        if (!margins) {
            ADD_FAILURE() << "no Page Setup page";
            return click(d, IDOK);
        }
        EXPECT_TRUE(margins->hWnd()->isVisible());
        EXPECT_EQ(margins->field(CPrefPageMargins::kGutterField)->edit()->text(), QStringLiteral("720"));
        auto* mirror = qobject_cast<QAbstractButton*>(margins->item(CPrefPageMargins::kMirrorId));
        EXPECT_TRUE(mirror && mirror->isChecked());
        // Mirrored margins: two facing pages in the picture, each with its gutter shaded and its
        // text lines drawn where they belong.
        QWidget* picture = margins->preview().hWnd();
        // The expected places come from the same geometry function and the same record, so the
        // test holds for any size of the picture.
        const PreviewGeometry g =
            previewGeometry(dialog.record(), sarvik2::RECT{0, 0, picture->width(), picture->height()});
        EXPECT_EQ(g.pages.size(), 2u);
        for (const PreviewPage& p : g.pages) {
            const PreviewLine& first = p.lines.at(0);
            // The middle of the first text line of the page must be black.
            EXPECT_EQ(shotPixel(shot, d, picture, QPoint((first.left + first.right) / 2, first.y)), qRgb(0, 0, 0));
            const QPoint gutter((p.gutter.left + p.gutter.right) / 2, (p.gutter.top + p.gutter.bottom) / 2);
            // Only asks for a colour other than white, since the shading may be a pattern.
            EXPECT_NE(shotPixel(shot, d, picture, gutter), qRgb(255, 255, 255)) << "the gutter is shaded";
        }
        return click(d, IDOK);
    });
}

TEST_F(SetupDialogTest, ShotOfTheDialogOnItsStylesPage)
{
    run([&](CSetupDialog& dialog, QDialog& d) {
        clickButton(dialog.buttonBar(), CSetupDialog::StylesPage);
        // The pointer stays on the first button: the leave tracker's poll, which may come before
        // the shot on a busy machine, must find it there.
        PointerLeaveTracker* tracker = pointerLeaveTracker();
        if (!tracker) {
            ADD_FAILURE() << "no pointer-leave tracker";
            return click(d, IDOK);
        }
        const QPoint pointer = dialog.buttonBar().hWnd()->mapToGlobal(QPoint(40, 20));
        // Captures by value, so the function stays valid whatever happens to the local variable.
        tracker->setCursorSource([pointer] { return pointer; });
        sendClickMouse(dialog.buttonBar().hWnd(), QEvent::MouseMove, QPoint(40, 20)); // the first one hot
        QApplication::processEvents();
        const QImage shot(testenv::keepShot(d, QStringLiteral("report-settings-styles")));
        // Taken back as soon as the shot is made, so that later polls use the real pointer again.
        tracker->setCursorSource(nullptr);
        EXPECT_EQ(shot.size(), d.size());
        // Styles chosen and sunken; Page Setup raised under the pointer.
        QWidget* bar = dialog.buttonBar().hWnd();
        const int right = bar->width() - 4;
        // Forty pixels below the top of the cell for button 3: 3 * 80 + 40 = 280.
        const int stylesY = CSetupDialog::StylesPage * ZkButtonBar::kButtonHeight + 40;
        EXPECT_EQ(shotPixel(shot, d, bar, QPoint(3, stylesY)), sysRgb(COLOR_3DDKSHADOW));
        EXPECT_EQ(shotPixel(shot, d, bar, QPoint(right, stylesY)), sysRgb(COLOR_3DLIGHT));
        EXPECT_EQ(shotPixel(shot, d, bar, QPoint(3, 40)), sysRgb(COLOR_3DLIGHT));
        EXPECT_EQ(shotPixel(shot, d, bar, QPoint(right, 40)), sysRgb(COLOR_3DDKSHADOW));
        // The Styles page in the page area in place of Page Setup, with the report's two styles
        // and Normal marked as the one shown.
        auto* styles = static_cast<CPrefStyles*>(dialog.page(CSetupDialog::StylesPage));
        if (!styles) {
            ADD_FAILURE() << "no Styles page";
            return click(d, IDOK);
        }
        EXPECT_TRUE(styles->hWnd()->isVisible());
        // The page shown earlier still exists but must no longer be visible under the new one.
        EXPECT_FALSE(dialog.page(CSetupDialog::MarginsPage)->hWnd()->isVisible());
        CStyleListWin& list = styles->styleList();
        EXPECT_EQ(list.GetCount(), 2);
        QListWidget* view = list.listWidget();
        const int h = list.entryHeight();
        int marks[2] = {0, 0};
        // Stops when the view or an entry is missing, which leaves the count at 0 and fails the
        // check below instead of crashing.
        for (int entry = 0; entry < 2 && view && view->item(entry); ++entry) {
            const QRect r = view->visualItemRect(view->item(entry));
            // Looks at a field 9 pixels wide and 11 high at the left of the entry, centred in its
            // height, and counts the dark pixels there.
            for (int y = 0; y < 11; ++y)
                for (int x = 0; x < 9; ++x)
                    marks[entry] += qGray(shotPixel(shot, d, view->viewport(),
                                                    QPoint(r.left() + 1 + x, r.top() + (h - 11) / 2 + 1 + y))) < 40;
        }
        EXPECT_GT(marks[0], 5);
        // Exactly none: the second style must have no mark, while for the first a handful of dark
        // pixels is enough.
        EXPECT_EQ(marks[1], 0);
        return click(d, IDOK);
    });
}

namespace {

// Counts the paintings of a window.
class PaintCounter : public QObject {
public:
    // False lets the event go on to the window, so counting does not keep it from being painted.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

} // namespace

TEST_F(SetupDialogTest, ATypedTopMarginReachesTheRecordAndBothPreviews)
{
    run([&](CSetupDialog& dialog, QDialog& d) {
        // The printer page is made first, so its preview already exists when the margin changes.
        dialog.ShowPage(CSetupDialog::PrinterPage);
        dialog.ShowPage(CSetupDialog::MarginsPage);
        auto* margins = static_cast<CPrefPageMargins*>(dialog.page(CSetupDialog::MarginsPage));
        FSpinEdit& top = *margins->field(CPrefPageMargins::kTopField);
        // Uses up the paintings still waiting from the page change, so that the counter sees only
        // those caused by the new margin.
        QApplication::processEvents();
        PaintCounter paints;
        margins->preview().hWnd()->installEventFilter(&paints);
        top.edit()->setText(QStringLiteral("1440"));
        QFocusEvent lost(QEvent::FocusOut, Qt::TabFocusReason);
        // Setting the text alone does not commit it. The field takes the value over when it loses
        // the focus, so that event is sent by hand.
        QCoreApplication::sendEvent(top.edit(), &lost);
        EXPECT_EQ(dialog.record().topMargin, 1440.0f);
        QApplication::processEvents();
        // At least one: several changes may be joined into one painting or come as more than one.
        EXPECT_GE(paints.paints, 1);
        // The printer page's picture shows the new margin when it is shown again.
        dialog.ShowPage(CSetupDialog::PrinterPage);
        QWidget* picture = static_cast<CPrefPrinter*>(dialog.page(CSetupDialog::PrinterPage))->preview().hWnd();
        const QImage shown = picture->grab().toImage();
        // Worked out from the record after the change, so the line is looked for where the new top
        // margin puts it.
        const PreviewGeometry g = previewGeometry(dialog.record(), sarvik2::RECT{0, 0, picture->width(), picture->height()});
        EXPECT_FALSE(g.pages.empty());
        for (const PreviewPage& p : g.pages) {
            const PreviewLine& first = p.lines.at(0);
            // A preview still drawn with the old margin would have its first line at another
            // height.
            EXPECT_EQ(shown.pixelColor((first.left + first.right) / 2, first.y), QColor(Qt::black));
        }
        return click(d, IDOK);
    });
}

// A margin the paper cannot hold, confirmed with Enter or left for another page, is said at once:
// the dialog stays on the page with the field's kept value selected, and writes nothing unless OK
// follows with margins that fit.
TEST_F(SetupDialogTest, ARefusedMarginIsSaidAtOkAndTheDialogStays)
{
    EXPECT_EQ(run([&](CSetupDialog& dialog, QDialog& d) {
                  QApplication::setActiveWindow(&d);
                  auto* margins = static_cast<CPrefPageMargins*>(dialog.page(CSetupDialog::MarginsPage));
                  QLineEdit* top = margins->field(CPrefPageMargins::kTopField)->edit();
                  top->setFocus(Qt::TabFocusReason);
                  top->setText(QStringLiteral("-1000000"));
                  // Prepared before Enter, which brings up the message.
                  ui.answer(ui::Answer::OK);
                  QTest::keyClick(top, Qt::Key_Return);
                  EXPECT_TRUE(d.isVisible()) << "Enter was not OK";
                  EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("The top margin cannot be negative: type 0 or more.")});
                  // The refused text is gone and the last good value, the report's 720, stands in
                  // the field.
                  EXPECT_EQ(top->text(), QStringLiteral("720"));
                  EXPECT_EQ(top->selectedText(), QStringLiteral("720"));
                  EXPECT_EQ(d.focusWidget(), top);
                  EXPECT_EQ(dialog.record().topMargin, 720.0f);
                  QApplication::processEvents();
                  // A refusal still waiting in the event queue would be said a second time here.
                  EXPECT_EQ(ui.messages().size(), 1u) << "said once";

                  // Left for the next page: the dialog comes back to say it.
                  top->setText(QStringLiteral("15500"));
                  QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
                  EXPECT_TRUE(dialog.PreTranslateMessage(top, &ctrlTab));
                  // The page does turn at first; the refusal waits for the event loop and then
                  // brings the margins page back.
                  EXPECT_EQ(dialog.currentPage(), CSetupDialog::PrinterPage);
                  ui.answer(ui::Answer::OK);
                  QApplication::processEvents();
                  EXPECT_EQ(dialog.currentPage(), CSetupDialog::MarginsPage);
                  EXPECT_EQ(ui.messages().size(), 2u);
                  // The message names both margins, since it is their sum that does not fit.
                  EXPECT_TRUE(ui.messages().back().text.startsWith(QStringLiteral("The top margin (15500) and the bottom margin (360)")));
                  EXPECT_EQ(d.focusWidget(), top);

                  // Margins that fit: OK writes them.
                  top->setText(QStringLiteral("2000"));
                  // 2000 and 360 fit the paper, so the same key that was refused before now closes
                  // the dialog.
                  QTest::keyClick(top, Qt::Key_Return);
                  return d.result();
              }),
              IDOK);
    EXPECT_TRUE(report.log.contains(QStringLiteral("TopMargin=2000")));
}

// A value refused because a click on OK took the focus from its field is said, and the focus goes
// back into the field with its kept value selected, as after Tab; also where the message's box
// took the activation, so that the dialog gives the focus only once it is active again.
TEST_F(SetupDialogTest, AValueRefusedByAClickOnOkGetsTheFocusBackInItsField)
{
    // One number field from each of two pages, so the behaviour is shown to belong to the dialog
    // and not to a single page.
    const struct {
        int page;
        const char* typed;
        const char* message;
    } cases[] = {
        {CSetupDialog::MarginsPage, "-", "The top margin must be a number: type 0 or more."},
        {CSetupDialog::GridPage, "many", "The grid's columns must be a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The messages add up over both cases, so only those that follow this count belong to the
        // current one.
        const qsizetype told = ui.messageTexts().size();
        EXPECT_EQ(run([&](CSetupDialog& dialog, QDialog& d) {
                      QApplication::setActiveWindow(&d);
                      dialog.ShowPage(c.page);
                      FDialog* page = dialog.page(c.page);
                      FSpinEdit& field = c.page == CSetupDialog::MarginsPage
                                             ? *static_cast<CPrefPageMargins*>(page)->field(CPrefPageMargins::kTopField)
                                             : static_cast<CPrefGrid*>(page)->columnsField();
                      QLineEdit* edit = field.edit();
                      // Remembered before typing, because this is the value that must come back.
                      const QString kept = edit->text();
                      edit->setFocus(Qt::TabFocusReason);
                      // Selected first, so that the typed characters replace the number instead of
                      // joining it.
                      edit->selectAll();
                      QTest::keyClicks(edit, QString::fromLatin1(c.typed));
                      QApplication::processEvents();
                      ui.answer(ui::Answer::OK);
                      // Takes the activation from the dialog while the message is open, as a real
                      // message box would.
                      ui.whileNextMessage([] { QApplication::setActiveWindow(nullptr); });
                      auto* ok = d.findChild<QAbstractButton*>(QString::number(IDOK));
                      // A real mouse click, unlike the click() helper, moves the focus from the
                      // field to OK first. That loss of focus is what refuses the value.
                      QTest::mouseClick(ok, Qt::LeftButton);
                      QApplication::processEvents();
                      EXPECT_TRUE(d.isVisible());
                      EXPECT_EQ(ui.messageTexts().mid(told), QStringList{QString::fromLatin1(c.message)});
                      // Only once the dialog is active again can a widget in it have the focus, so
                      // the check comes after this.
                      QApplication::setActiveWindow(&d);
                      EXPECT_EQ(QApplication::focusWidget(), edit) << "not on OK";
                      EXPECT_EQ(edit->text(), kept);
                      EXPECT_EQ(edit->selectedText(), kept);
                      return click(d, IDCANCEL);
                  }),
                  IDCANCEL);
    }
    EXPECT_EQ(report.log, Log{});
}

// A refused value that Cancel follows is forgotten: nothing is said and nothing written.
TEST_F(SetupDialogTest, ARefusedMarginIsForgottenAtCancel)
{
    EXPECT_EQ(run([&](CSetupDialog& dialog, QDialog& d) {
                  auto* margins = static_cast<CPrefPageMargins*>(dialog.page(CSetupDialog::MarginsPage));
                  FSpinEdit& gutter = *margins->field(CPrefPageMargins::kGutterField);
                  gutter.edit()->setText(QStringLiteral("-1"));
                  QFocusEvent lost(QEvent::FocusOut, Qt::MouseFocusReason);
                  QCoreApplication::sendEvent(gutter.edit(), &lost);
                  // The refusal is noted but not yet said, which is the state that Cancel has to
                  // clear.
                  EXPECT_TRUE(margins->refusal().Pending());
                  const int result = click(d, IDCANCEL);
                  // Gives a message that was still waiting its chance to appear, so that the check
                  // for silence means something.
                  QApplication::processEvents();
                  return result;
              }),
              IDCANCEL);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(report.log, Log{});
}

// Tab visits every check box, group of options and field of a page once, in its template's order
// (a number field where its placeholder stands); Enter in a field keeps the typed value for OK.
TEST_F(SetupDialogTest, EveryBoxAndFieldIsATabStopInOrderAndEnterKeepsTheTypedValue)
{
    run([&](CSetupDialog& dialog, QDialog& d) {
        QApplication::setActiveWindow(&d);
        // A number field's edit stands for the field; a group of options is one stop, as the
        // system has it (the arrow keys move within the group).
        const auto stopName = [](QWidget* w) {
            // Whichever radio button of a group has the focus, the name is the same, so the test
            // does not depend on which option is chosen.
            if (qobject_cast<QRadioButton*>(w))
                return QStringLiteral("options");
            // The inner edit of a number field is named "100"; its parent carries the field's own
            // number.
            QWidget* control = w && w->objectName() == QLatin1String("100") ? w->parentWidget() : w;
            return control ? control->objectName() : QString();
        };
        // Control numbers are unique only within a page: "300" is the top margin on one and a grid
        // field on another.
        const struct {
            int page;
            QStringList stops;
        } pages[] = {
            {CSetupDialog::MarginsPage, {"300", "301", "302", "303", "304", "3012"}},
            {CSetupDialog::PrinterPage, {"3006", "305", "306", "options", "1059", "1065", "3007"}},
            {CSetupDialog::GridPage, {"3001", "3008", "options", "300", "301"}},
        };
        for (const auto& p : pages) {
            dialog.ShowPage(p.page);
            FDialog* page = dialog.page(p.page);
            QWidget* first = page ? page->item(p.stops.front().toInt()) : nullptr;
            EXPECT_TRUE(first) << "page " << p.page;
            if (!first)
                continue;
            // Starts from the page's first expected stop, so the walk forward covers the whole
            // list.
            first->setFocus(Qt::TabFocusReason);
            QStringList visited{stopName(QApplication::focusWidget())};
            for (int i = 0; i < 20; ++i) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                // The page has no further stop. If it went round instead, the limit of 20 would
                // end the loop and the longer list would fail the comparison.
                if (!dialog.PreTranslateMessage(QApplication::focusWidget(), &tab))
                    break;
                visited << stopName(QApplication::focusWidget());
            }
            // Compares the order as well as the names, so a stop visited twice, left out or out of
            // place fails.
            EXPECT_EQ(visited, p.stops) << "page " << p.page;
        }

        // A top margin typed and confirmed with Enter: OK takes it.
        dialog.ShowPage(CSetupDialog::MarginsPage);
        auto* margins = static_cast<CPrefPageMargins*>(dialog.page(CSetupDialog::MarginsPage));
        QLineEdit* top = margins->field(CPrefPageMargins::kTopField)->edit();
        top->setFocus(Qt::TabFocusReason);
        top->setText(QStringLiteral("2000"));
        // Enter reaches the field while its text is not yet committed, so the value must be taken
        // over before OK writes the record.
        QTest::keyClick(top, Qt::Key_Return);
        EXPECT_EQ(d.result(), int(IDOK)) << "Enter is OK";
        return d.result();
    });
    // The failure message prints the whole log, which shows what was written instead.
    EXPECT_TRUE(report.log.contains(QStringLiteral("TopMargin=2000"))) << report.log.join(QLatin1Char(' ')).toStdString();
}

} // namespace sarvik2
