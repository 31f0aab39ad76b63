// The toolbar host over the stand-in control, the custom tools and the designer object's toolbar
// services.
#include "ServerFixture.h"

#include "designer/controls/Combobox2.h"
#include "designer/controls/FontSource.h"
#include "designer/controls/LightTool.h"
#include "designer/framework/FRegKey.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/server/Design.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/server/Module.h"
#include "designer/toolbars/CorvelHost2.h"
#include "designer/toolbars/CustomTools.h"
#include "platform/com/Stream.h"
#include "platform/settings/Registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <csignal>
#include <sys/resource.h>

namespace sarvik2 {

using toolbarctl::DISPID_ComboSelChange;
using toolbarctl::DISPID_TextChange;
using toolbarctl::DISPID_ToolClick;
using toolbarctl::IBand;
using toolbarctl::IBands;
using toolbarctl::IID_IToolbarWindow;
using toolbarctl::IToolbarWindow;
using toolbarctl::ITools;
using toolbarctl::kBandFlagTitle;
using toolbarctl::kToolSeparator;

namespace {

// The engine's side: every call as one line.
class EngineEvents final : public IQnToolBarEvents {
public:
    // Answers for IUnknown alone and clears the pointer for other interfaces. No reference is
    // counted, because AddRef and Release return constants.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // Fixed counts: the object is a member of the fixture and lives as long as it does, so a
    // Release must not delete it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT NotifyTool(int id, int tag) override { return note(QStringLiteral("Tool %1 %2").arg(id).arg(tag)); }
    HRESULT NotifyToolAlt(int id, int tag) override { return note(QStringLiteral("ToolAlt %1 %2").arg(id).arg(tag)); }
    // The colour is written as six hexadecimal digits padded with zeros, in COLORREF order with
    // blue first: 0x00C0E0FF becomes "c0e0ff", whose red part is ff.
    HRESULT NotifyColor(int tag, COLORREF c) override
    {
        return note(QStringLiteral("Color %1 %2").arg(tag).arg(c, 6, 16, QLatin1Char('0')));
    }
    HRESULT NotifyListIndex(int id, int index) override { return note(QStringLiteral("ListIndex %1 %2").arg(id).arg(index)); }
    // A CY counts ten-thousandths, and the raw integer is written: 12.5 points appear as 125000.
    HRESULT NotifyFontSize(CY size) override { return note(QStringLiteral("FontSize %1").arg(size.int64)); }
    HRESULT NotifyBand(BSTR name, BOOL opened) override
    {
        return note(QStringLiteral("Band %1 %2").arg(bstrToQString(name)).arg(opened));
    }
    HRESULT NotifyReset() override { return note(QStringLiteral("Reset")); }

    QStringList calls;

private:
    HRESULT note(const QString& call)
    {
        calls << call;
        return S_OK;
    }
};

BStr bstrOf(const char* s)
{
    return BStr(QString::fromLatin1(s));
}

// Holds one host at a time together with what Create needs: the owner window, the event receiver
// and the three colours. The helpers reach the toolbars through host->control(), so they need a
// Create that succeeded and no Close since.
class ToolbarHostTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A fixed colour scheme keeps the pixel tests independent of the desktop's own colours.
        setSystemColors(classicSystemColors());
        folder = testenv::freshDir(QStringLiteral("layouts"));
        // A fresh folder is stored as the layout folder, so a layout name finds no file unless the
        // test writes or saves one first.
        setFolder(folder, registry::REG_EXPAND_SZ);
        window.resize(900, 600);
    }
    void TearDown() override
    {
        // The host goes first, while the window and event receiver it was given still exist.
        // Events are then processed so that pending deletions run before the control, colours and
        // fonts are reset. A test that releases the host itself must set the pointer to null, or
        // it is released twice.
        if (host)
            host->Release();
        host = nullptr;
        QCoreApplication::processEvents();
        resetToolbarControl();
        resetSystemColors();
        fontsource::reset();
        ServerTest::TearDown();
    }
    // Stores the path as registry string data in Latin-1 with its closing zero byte counted. The
    // type is a parameter because the folder has to be found under more than one string type.
    static void setFolder(const QString& path, quint32 type)
    {
        QByteArray data = path.toLatin1();
        data.append('\0');
        ASSERT_EQ(registry::setValue(settingsKey()->Key(), QStringLiteral("P100"), type, data), registry::ERROR_SUCCESS);
    }
    // Makes a new host and runs Create with the fixture's window, events and colours. The colours
    // go in by address, so a test can change one later and have the next paint show it. The host
    // pointer is overwritten, so a second call needs the earlier host released first.
    HRESULT create(const char* layout, BOOL restricted = FALSE)
    {
        host = CCorvelHost2::create();
        BStr name = layout ? bstrOf(layout) : BStr();
        return host->Create(&window, &events, name.get(), &back, &fore, &line, restricted);
    }
    void writeLayout(const QString& name, const QByteArray& bytes)
    {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    BOOL bandVisible(const char* band)
    {
        // Starts at a value that is neither true nor false, so an answer the host did not write
        // fails a comparison with 0 or 1.
        BOOL visible = -5;
        host->IsBandVisible(bstrOf(band).get(), &visible);
        return visible;
    }
    // Looks the band up by its name through the control's own collection, without passing through
    // the host's band methods.
    ComPtr<IBand> band(const char* name)
    {
        ComPtr<IBands> bands;
        host->control()->get_Bands(&bands);
        Variant key = Variant::fromText(QString::fromLatin1(name));
        ComPtr<IBand> b;
        bands->get_Item(&key, &b);
        return b;
    }
    // Copies a band's tools into a vector in band order, separators included. Indexes run from 0
    // to Count - 1.
    std::vector<ComPtr<ITool>> tools(const char* bandName)
    {
        ComPtr<ITools> list;
        band(bandName)->get_Tools(&list);
        SHORT n = 0;
        list->get_Count(&n);
        std::vector<ComPtr<ITool>> out;
        for (SHORT i = 0; i < n; ++i) {
            Variant index = Variant::fromI2(i);
            ComPtr<ITool> t;
            list->get_Item(&index, &t);
            out.push_back(t);
        }
        return out;
    }
    // Finds a tool by id in the control's overall collection, whichever band it stands in.
    ComPtr<ITool> tool(LONG id)
    {
        ComPtr<ITools> all;
        host->control()->get_Tools(&all);
        ComPtr<ITool> t;
        all->get_ItemById(id, &t);
        return t;
    }
    // Plays the control's part by sending an event straight to the host's IDispatch. Callers list
    // the arguments in reading order.
    void fire(DISPID id, std::vector<Variant> args)
    {
        // DISPPARAMS holds its arguments last first, so the list is turned round before the call.
        std::reverse(args.begin(), args.end());
        DISPPARAMS params{args.data(), nullptr, UINT(args.size()), 0};
        static_cast<IDispatch*>(host)->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    QMainWindow* controlWindow()
    {
        ComPtr<IToolbarWindow> w;
        host->control()->QueryInterface(IID_IToolbarWindow, reinterpret_cast<void**>(&w));
        HWND h = nullptr;
        w->get_hWnd(&h);
        // A window handle is a QWidget pointer here; the cast gives null if the control's window
        // is not a QMainWindow.
        return qobject_cast<QMainWindow*>(h);
    }
    // The control in the window above a client, laid out.
    QMainWindow* shown()
    {
        // The control is attached and given a client before the window is shown, and the layout is
        // computed after that. The second round of events handles what was posted during the
        // first, so that the tool widgets have their places before a test clicks on them.
        host->AttachToWindow(&window);
        host->SetClientWindow(new QWidget);
        window.show();
        host->RecalcLayout();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return controlWindow();
    }

    QString folder;
    QWidget window;
    EngineEvents events;
    // COLORREF values with red in the lowest byte: yellow, red and a dark green.
    COLORREF back = 0x00FFFF, fore = 0x0000FF, line = 0x008000;
    // The fixture's single reference, released in TearDown or by the test.
    CCorvelHost2* host = nullptr;
};

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a check
// that the file exists needs more than an empty result.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Draws one tool face into an image filled with a ground colour. The default magenta marks the
// pixels that the face left alone, which lets the tests check transparency and extent.
QImage drawnFace(ICustomTool2* face, IUnknown* tool, QSize size, QColor ground = QColor(0xFF, 0x00, 0xFF))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    face->Attach(tool);
    DeviceContext dc(&image);
    face->Draw(&dc, 0, 0, size.width(), size.height());
    // Painting has to end before the image is returned and read.
    dc.end();
    return image;
}

} // namespace

TEST_F(ToolbarHostTest, WithoutTheControlLibraryEveryMemberFailsOrDoesNothing)
{
    setToolbarControlFile(QStringLiteral("libnothere.so"));
    EXPECT_TRUE(toolbarControlPath().endsWith(QStringLiteral("/libnothere.so")));
    // Create fails, yet the host object exists and stays usable, which the calls below rely on.
    ASSERT_EQ(create("Layout.lay"), E_FAIL);
    EXPECT_EQ(host->control(), nullptr);
    BStr b = bstrOf("Format"), t = bstrOf("x");
    // The calls run here in list order while the table is built. The loop below then compares the
    // results, so a mismatch is reported with the name of its member.
    const std::vector<std::pair<const char*, HRESULT>> failing = {
        {"RefreshWindow", host->RefreshWindow()},       {"Close", host->Close(t.get())},
        {"SetClientWindow", host->SetClientWindow(&window)}, {"SysColorChanged", host->SysColorChanged()},
        {"RecalcLayout", host->RecalcLayout()},         {"FillFontNames", host->FillFontNames()},
        {"FillFontSizes", host->FillFontSizes()},       {"EnableBandTool", host->EnableBandTool(b.get(), 1, 1)},
        {"ShowBandTool", host->ShowBandTool(b.get(), 1, 1)}, {"PopupBand", host->PopupBand(b.get())},
        {"AddBandTool", host->AddBandTool(b.get(), t.get(), t.get(), 0, 1, 0)},
        {"SetBandsFlag", host->SetBandsFlag(1)},        {"SetOwnerWindow", host->SetOwnerWindow(&window)},
        {"Teardown", host->Teardown()},
    };
    for (const auto& [member, hr] : failing)
        EXPECT_EQ(hr, E_FAIL) << member;
    // The getters report success with a neutral answer when there is no control. The odd starting
    // values of v and got show that the host really writes 0 and null.
    BOOL v = -5;
    EXPECT_EQ(host->IsToolChecked(1002, &v), S_OK);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(host->IsToolEnabled(1002, &v), S_OK);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(host->IsBandVisible(b.get(), &v), S_OK);
    EXPECT_EQ(v, 0);
    BSTR got = reinterpret_cast<BSTR>(0x1);
    EXPECT_EQ(host->GetToolText(1002, &got), S_OK);
    EXPECT_EQ(got, nullptr);
    // These members do nothing and still report success, unlike those in the table above, which
    // return E_FAIL.
    for (HRESULT hr : {host->CheckTool(1002, 1), host->ShowTool(1002, 1), host->EnableTool(1001, 1),
                       host->ShowBand(b.get(), 1), host->HideBands(), host->RestoreBands(), host->CommitEdit(),
                       host->AttachToWindow(&window), host->RemoveBandTool(b.get(), 1), host->RefreshBand(b.get())})
        EXPECT_EQ(hr, S_OK);
    // None of the calls above may reach the engine's side.
    EXPECT_TRUE(events.calls.isEmpty());
}

TEST_F(ToolbarHostTest, TheLayoutComesFromTheFileOrTheDefaultAndCloseSavesItInTheFolder)
{
    // A missing file: the default layout; Close writes it under that name into the folder.
    ASSERT_EQ(create("Designer.lay"), S_OK);
    for (const char* b : {"Standard", "Format", "Toolbox", "BackColor", "TextColor", "LineColor", "LineStyle"})
        EXPECT_EQ(bandVisible(b), 1) << b;
    // The edit band is a popup, so it is not among the bands shown at the start.
    EXPECT_EQ(bandVisible("popupEdit"), 0);
    EXPECT_EQ(host->Close(bstrOf("Designer.lay").get()), S_OK);
    EXPECT_EQ(host->control(), nullptr);
    const QByteArray saved = readAll(folder + QStringLiteral("/Designer.lay"));
    EXPECT_TRUE(saved.startsWith("CV2LAYOUT 1\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"Designer.lay"})) << "no temporary file left";
    // Cleared after the release so that neither TearDown nor a failed check in between can release
    // it again.
    host->Release();
    host = nullptr;

    // The saved layout is read back; a hidden band stays hidden.
    ASSERT_EQ(create("Designer.lay"), S_OK);
    // Hiding a band changes only the running control; the Close that follows writes the change to
    // the file, where the third host finds it.
    host->ShowBand(bstrOf("LineStyle").get(), FALSE);
    EXPECT_EQ(bandVisible("LineStyle"), 0);
    host->Close(bstrOf("Designer.lay").get());
    host->Release();
    ASSERT_EQ(create("Designer.lay"), S_OK);
    EXPECT_EQ(bandVisible("LineStyle"), 0);
    EXPECT_EQ(bandVisible("Format"), 1);
}

TEST_F(ToolbarHostTest, ALayoutWithoutVisibleOrdinaryBandsShowsStandard)
{
    // Standard and Other are both hidden. The Menu band is visible but of type 4 and does not
    // count as an ordinary band, so Standard has to be switched on while Other stays hidden.
    writeLayout(QStringLiteral("Quiet.lay"), "CV2LAYOUT 1\n"
                                            "BAND \"Standard\" Visible=0\nTOOL 59000 \"New\"\n"
                                            "BAND \"Other\" Visible=0\n"
                                            "BAND \"Menu\" Type=4 Visible=-1\n"
                                            "END\n");
    ASSERT_EQ(create("Quiet.lay"), S_OK);
    EXPECT_EQ(bandVisible("Standard"), 1);
    EXPECT_EQ(bandVisible("Other"), 0);
}

TEST_F(ToolbarHostTest, ADamagedOrForeignLayoutLoadsTheDefaultAndIsKeptBesideTheNewOne)
{
    const QString path = folder + QStringLiteral("/Bad.lay");
    // Four ways to be unreadable: a band without a tool, another format altogether, an empty file,
    // and a right header with no bands.
    const QByteArray bad[] = {"CV2LAYOUT 1\nBAND \"Standard\" Visible=1\nEND\n", "<toolbars version=\"2\"/>", "", "CV2LAYOUT 1\nEND\n"};
    for (const QByteArray& bytes : bad) {
        SCOPED_TRACE(bytes.constData());
        writeLayout(QStringLiteral("Bad.lay"), bytes);
        // Messages pile up over the rounds, so each round counts from where it began.
        const std::size_t before = ui.messages().size();
        // The answer is set before create, since the message is asked while the layout loads.
        ui.answer(ui::Answer::OK);
        ASSERT_EQ(create("Bad.lay"), S_OK);
        EXPECT_EQ(bandVisible("Format"), 1);
        ASSERT_EQ(ui.messages().size(), before + 1);
        EXPECT_EQ(ui.messages().back().text, QStringLiteral("The toolbar layout \"%1\" could not be read; the default toolbars "
                                                            "are shown. The damaged file is kept as \"%1.bad\".")
                                                 .arg(path));
        // The damaged file has been moved, not copied: its bytes are under the new name and the
        // old name is free. In later rounds the file kept by the round before is replaced.
        EXPECT_EQ(readAll(path + QStringLiteral(".bad")), bytes);
        EXPECT_FALSE(QFileInfo::exists(path));
        // The layout saved at the end goes beside the damaged one, which stays as it was.
        EXPECT_EQ(host->Close(bstrOf("Bad.lay").get()), S_OK);
        EXPECT_EQ(readAll(path + QStringLiteral(".bad")), bytes);
        EXPECT_TRUE(readAll(path).startsWith("CV2LAYOUT 1\n"));
        host->Release();
        host = nullptr;
        // The next start reads the new layout without a word.
        ASSERT_EQ(create("Bad.lay"), S_OK);
        EXPECT_EQ(ui.messages().size(), before + 1);
        host->Release();
        host = nullptr;
    }
}

TEST_F(ToolbarHostTest, TheFolderIsP100OfAnyTypeElseTheLibrarysOwn)
{
    const QString name = QStringLiteral("Layout.lay");
    BStr file(name);
    // Both string types must give the same path, and the path is used as stored.
    for (quint32 type : {registry::REG_EXPAND_SZ, registry::REG_SZ}) {
        setFolder(QStringLiteral("/some/where"), type);
        EXPECT_EQ(CCorvelHost2::LayoutPath(file.get()), QStringLiteral("/some/where/Layout.lay")) << type;
    }
    // A folder that already ends in a slash does not get a second one.
    setFolder(QStringLiteral("/some/where/"), registry::REG_SZ);
    EXPECT_EQ(CCorvelHost2::LayoutPath(file.get()), QStringLiteral("/some/where/Layout.lay"));
    // Without the value the folder of the module's own file is used. A null name then gives that
    // folder with its closing slash and nothing after it.
    registry::deleteValue(settingsKey()->Key(), QStringLiteral("P100"));
    EXPECT_EQ(CCorvelHost2::LayoutPath(file.get()), QFileInfo(modulePath()).absolutePath() + QStringLiteral("/Layout.lay"));
    EXPECT_EQ(CCorvelHost2::LayoutPath(nullptr), QFileInfo(modulePath()).absolutePath() + QLatin1Char('/'));
}

TEST_F(ToolbarHostTest, ARestrictedLayoutHidesItsBandsAndIsNeverSaved)
{
    // No file of this name exists, so the restriction is tried on the default layout.
    ASSERT_EQ(create("Restricted.lay", TRUE), S_OK);
    EXPECT_EQ(bandVisible("Toolbox"), 0) << "a band of audience 4";
    EXPECT_EQ(bandVisible("Format"), 1);
    // Close reports success although it writes nothing. The folder was empty at the start, so an
    // empty listing proves it.
    EXPECT_EQ(host->Close(bstrOf("Restricted.lay").get()), S_OK);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// Makes the write fail partway with a limit on file size, then checks that the old file still has
// its bytes and that nothing else is left in the folder.
TEST_F(ToolbarHostTest, ASaveThatFailsHalfWayLeavesTheOldLayoutWhole)
{
    const QByteArray old = readAll(testenv::sourcePath(QStringLiteral("../src/designer/resources/RCDATA/2")));
    // The old layout must be longer than the 2000 byte limit set below, so that writing a layout
    // of about its size runs into the limit.
    ASSERT_GT(old.size(), 2000);
    writeLayout(QStringLiteral("Old.lay"), old);
    ASSERT_EQ(create("Old.lay"), S_OK);
    host->ShowBand(bstrOf("LineStyle").get(), FALSE);  // a save that went through would differ
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write returns an error instead, and that is the case wanted here.
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again.
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const HRESULT hr = host->Close(bstrOf("Old.lay").get());
    // The limit and the signal hold for the whole process, so both are put back before the checks,
    // whose output or later writes could otherwise fail too.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    // A failed save is not reported through the result of Close.
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(readAll(folder + QStringLiteral("/Old.lay")), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"Old.lay"}));
}

TEST_F(ToolbarHostTest, ToolEventsReachTheEngine)
{
    ASSERT_EQ(create("Events.lay"), S_OK);
    QMainWindow* w = shown();
    // A click on palette tool 7012 of band "TextColor".
    QWidget* swatch = w->findChild<QToolBar*>(QStringLiteral("TextColor"))->findChild<QWidget*>(QStringLiteral("tool7012"));
    ASSERT_TRUE(swatch);
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(4, 4));
    // The arrow of the back colour command, a command of band "Standard".
    QWidget* backColour = w->findChild<QToolBar*>(QStringLiteral("Format"))->findChild<QWidget*>(QStringLiteral("tool1009"));
    ASSERT_TRUE(backColour);
    // Three pixels from the right edge lies on the arrow, so the engine gets NotifyToolAlt rather
    // than NotifyTool.
    QTest::mouseClick(backColour, Qt::LeftButton, {}, QPoint(backColour->width() - 3, 4));
    QWidget* copy = w->findChild<QToolBar*>(QStringLiteral("Standard"))->findChild<QWidget*>(QStringLiteral("tool57634"));
    QTest::mouseClick(copy, Qt::LeftButton, {}, QPoint(4, 4));
    // The palette click arrives as a colour with the tag 1 of its band and not as a tool id. For
    // the other two, the tag equals the id.
    EXPECT_EQ(events.calls, QStringList({"Color 1 c0e0ff", "ToolAlt 1009 1009", "Tool 57634 57634"}));

    // Committed text of the control's own font size tool, and a list choice of another tool.
    events.calls.clear();
    ComPtr<ITool> size = tool(1001);
    BStr twelve = bstrOf("12.5");
    size->put_Text(twelve.get());
    // For tool 1001 both events send the text as a size: 12.5 times 10000 gives 125000, so it
    // appears twice in the list.
    fire(DISPID_ComboSelChange, {Variant::fromDispatch(size.get())});
    fire(DISPID_TextChange, {Variant::fromDispatch(size.get())});
    ComPtr<ITool> other = tool(1002);
    other->put_ListIndex(-1);
    // For tool 1002 the choice sends the list index, here -1 for no entry, and the text change
    // sends nothing. Four events therefore leave three lines.
    fire(DISPID_ComboSelChange, {Variant::fromDispatch(other.get())});
    fire(DISPID_TextChange, {Variant::fromDispatch(other.get())});
    fire(DISPID_ToolClick, {Variant::fromI4(3)});  // not a tool: nothing
    // An event without arguments must be ignored as well, not read past the end of the list.
    fire(DISPID_ToolClick, {});
    EXPECT_EQ(events.calls, QStringList({"FontSize 125000", "FontSize 125000", "ListIndex 1002 -1"}));
}

TEST_F(ToolbarHostTest, ASecondCreateLetsTheFirstControlGoAndTheHostKeepsItsCount)
{
    ASSERT_EQ(create(nullptr), S_OK);
    // A QPointer turns null when its object is destroyed, which is how the end of the first window
    // is seen below.
    QPointer<QMainWindow> first = shown();
    ASSERT_TRUE(first);
    // Create is called again on the same host, without a Close in between.
    ASSERT_EQ(host->Create(&window, &events, nullptr, &back, &fore, &line, FALSE), S_OK);
    QCoreApplication::processEvents();
    EXPECT_FALSE(first) << "the first control's window goes with it";
    // AddRef returning 2 means that only the fixture held a reference before. Had the first
    // control's connection kept one, the number would be higher.
    EXPECT_EQ(host->AddRef(), 2u);
    EXPECT_EQ(host->Release(), 1u);

    // The engine hears the second control, once.
    QMainWindow* w = shown();
    ASSERT_NE(w, nullptr);
    QWidget* copy = w->findChild<QToolBar*>(QStringLiteral("Standard"))->findChild<QWidget*>(QStringLiteral("tool57634"));
    ASSERT_TRUE(copy);
    QTest::mouseClick(copy, Qt::LeftButton, {}, QPoint(4, 4));
    // A single line shows that the host listens to the new control alone; a connection made twice
    // would report the click twice.
    EXPECT_EQ(events.calls, QStringList({"Tool 57634 57634"}));
    ASSERT_TRUE(host->fontNameCombo());
    // The font box must sit in the second window and not be left over from the first.
    EXPECT_TRUE(w->isAncestorOf(host->fontNameCombo()->comboWindow()));
    // Closing without a layout name works too, and the count is the same afterwards.
    EXPECT_EQ(host->Close(nullptr), S_OK);
    EXPECT_EQ(host->AddRef(), 2u);
    EXPECT_EQ(host->Release(), 1u);
}

TEST_F(ToolbarHostTest, TheEditBandsSeparatorsFollowTheToolsAfterThem)
{
    ASSERT_EQ(create("Popup.lay"), S_OK);
    shown();
    // Hidden: the first tool of the arranging group and the last tool; a separator hides with the tool
    // after it.
    host->ShowBandTool(bstrOf("popupEdit").get(), 57668, FALSE);
    host->ShowBandTool(bstrOf("popupEdit").get(), 57662, FALSE);
    QStringList seen;
    // The handler takes the place of the person at the menu: it notes each entry, "|" for a
    // separator and a closing "-" for a hidden one, and returns null to choose nothing.
    ui.onPopup([&seen](QMenu& menu) {
        for (QAction* a : menu.actions())
            seen << (a->isSeparator() ? QStringLiteral("|") : a->text()) + (a->isVisible() ? "" : "-");
        return nullptr;
    });
    ASSERT_EQ(host->PopupBand(bstrOf("popupEdit").get()), S_OK);
    // The engine hears the band open with 1 and close with 0, even though nothing was chosen.
    EXPECT_EQ(events.calls, QStringList({"Band popupEdit 1", "Band popupEdit 0"}));
    EXPECT_EQ(seen, QStringList({"Undo", "Redo", "|", "Cut", "Copy", "Paste", "Delete", "|-", "Bring to Front-",
                                 "Send to Back", "|-", "Properties-"}))
        << "the menu shows the separators as the band opened them";
    QStringList shape;
    // Reads the same band from the control after the menu has closed. The separator before 57668
    // is hidden although 57669 in its group stays visible: the tool directly after a separator
    // decides.
    for (const ComPtr<ITool>& t : tools("popupEdit")) {
        LONG id = 0, kind = 0;
        VARIANT_BOOL visible = 0;
        t->get_ToolID(&id);
        t->get_ControlType(&kind);
        t->get_Visible(&visible);
        shape << (kind == kToolSeparator ? QStringLiteral("|") : QString::number(id)) + (visible ? "" : "-");
    }
    EXPECT_EQ(shape, QStringList({"57643", "57655", "|", "57635", "57634", "57637", "57659", "|-", "57668-", "57669", "|-",
                                  "57662-"}));
}

TEST_F(ToolbarHostTest, BandToolsAreAddedAndRemovedByIdAndCombosAnswerEnabledAsMinusOne)
{
    ASSERT_EQ(create("Tools.lay"), S_OK);
    const std::size_t before = tools("Standard").size();
    // The same id is added twice on purpose. Both tools are kept, and a single RemoveBandTool
    // below takes both away.
    for (int k = 0; k < 2; ++k)
        ASSERT_EQ(host->AddBandTool(bstrOf("Standard").get(), bstrOf("Extra").get(), bstrOf("Extra tool").get(), 5, 4711, 0), S_OK);
    ASSERT_EQ(tools("Standard").size(), before + 2);
    Variant tag;
    // The fourth argument of AddBandTool ends up as the tool's tag.
    tools("Standard").back()->get_TagVariant(&tag);
    EXPECT_EQ(tag.lVal, 5);
    ASSERT_EQ(host->RemoveBandTool(bstrOf("Standard").get(), 4711), S_OK);
    EXPECT_EQ(tools("Standard").size(), before);
    // Removing from a band that does not exist counts as success.
    EXPECT_EQ(host->RemoveBandTool(bstrOf("Nowhere").get(), 4711), S_OK);

    struct Case {
        int id;
        BOOL enable;
        BOOL answer;
    };
    // An enabled tool answers -1 if it is one of the combo boxes 1001 and 60048, and 1 for tool
    // 1002. A disabled tool answers 0 in both cases, so callers should test for non-zero and not
    // for 1.
    for (const Case& c : {Case{1001, TRUE, -1}, Case{1001, FALSE, 0}, Case{1002, TRUE, 1}, Case{1002, FALSE, 0},
                          Case{60048, TRUE, -1}}) {
        host->EnableTool(c.id, c.enable);
        BOOL enabled = 7;
        host->IsToolEnabled(c.id, &enabled);
        EXPECT_EQ(enabled, c.answer) << c.id << " " << c.enable;
    }
    BOOL checked = 7;
    host->CheckTool(5001, TRUE);
    host->IsToolChecked(5001, &checked);
    EXPECT_EQ(checked, 1);
    // The title flag is set on Format but not on Toolbox, so the call does not treat all bands
    // alike.
    host->SetBandsFlag(TRUE);
    LONG flags = 0;
    band("Format")->get_Flags(&flags);
    EXPECT_EQ(flags & kBandFlagTitle, kBandFlagTitle);
    band("Toolbox")->get_Flags(&flags);
    EXPECT_EQ(flags & kBandFlagTitle, 0);
    host->HideBands();
    EXPECT_EQ(bandVisible("Format"), 0);
    // Brings back the band that HideBands took away.
    host->RestoreBands();
    EXPECT_EQ(bandVisible("Format"), 1);
}

TEST_F(ToolbarHostTest, FontNamesAreFilledOncePerHostAndAgainAfterAReset)
{
    // Builds installed faces that differ in name only, each with Latin as its one writing system.
    auto faces = [](QStringList names) {
        QList<InstalledFace> out;
        for (const QString& n : names) {
            InstalledFace f;
            f.family = n;
            f.writingSystems = {QFontDatabase::Latin};
            out << f;
        }
        return out;
    };
    fontsource::setFaces(faces({"Zeta Sans", "Alpha Serif"}));
    ASSERT_EQ(create("Fonts.lay"), S_OK);
    QMainWindow* w = shown();
    ASSERT_EQ(host->FillFontNames(), S_OK);
    ZkCombobox2* names = host->fontNameCombo();
    ASSERT_EQ(names->GetCount(), 2);
    // The names are sorted: Alpha Serif comes first although it was given second.
    EXPECT_EQ(names->holder().list().entryText(0), QStringLiteral("Alpha Serif"));
    EXPECT_EQ(host->fontSizeCombo()->GetCount(), 16) << "no face chosen: the usual sizes";

    fontsource::setFaces(faces({"Zeta Sans", "Alpha Serif", "Beta Mono"}));
    // The new face is not picked up, because the host remembers that it has filled the names.
    ASSERT_EQ(host->FillFontNames(), S_OK);
    EXPECT_EQ(host->fontNameCombo()->GetCount(), 2) << "filled once per host";

    // The person asks for the default toolbars: the combo boxes are made anew and filled again.
    std::unique_ptr<QMenu> menu(w->createPopupMenu());
    menu->findChild<QAction*>(QStringLiteral("actResetToolbars"))->trigger();
    EXPECT_EQ(events.calls, QStringList({"Reset"}));
    // The reset clears the host's mark, so the next FillFontNames reads the faces again and finds
    // three.
    EXPECT_FALSE(host->fontNamesFilled());
    ASSERT_EQ(host->FillFontNames(), S_OK);
    // The box is fetched from the host again, because the reset made new ones and the pointer in
    // names belongs to the old.
    EXPECT_EQ(host->fontNameCombo()->GetCount(), 3);

    // A name sets the box's text and the sizes; a null name changes nothing.
    ASSERT_EQ(host->SetFontName(bstrOf("Beta Mono").get()), S_OK);
    EXPECT_STREQ(host->fontNameCombo()->GetText(), "Beta Mono");
    EXPECT_EQ(host->SetFontName(nullptr), S_OK);
    EXPECT_STREQ(host->fontNameCombo()->GetText(), "Beta Mono");
    CY size;
    // 105000 ten-thousandths are 10.5 points, and the box shows them without trailing zeros.
    size.int64 = 105000;
    host->SetFontSize(size);
    EXPECT_STREQ(host->fontSizeCombo()->GetText(), "10.5");

    // A scalable face without TrueType outlines (Type 1, CFF) in several scripts: the usual sizes
    // too, not one size for each of its scripts.
    InstalledFace type1;
    type1.family = QStringLiteral("Nimbus Sans");
    type1.type = FontType::Other;
    // Four writing systems make the count below telling: one entry per script would give 4 and not
    // 16.
    type1.writingSystems = {QFontDatabase::Latin, QFontDatabase::Greek, QFontDatabase::Cyrillic, QFontDatabase::Vietnamese};
    fontsource::setFaces({type1});
    // The temporary menu lives until the end of this statement, so the action still exists while
    // it runs.
    std::unique_ptr<QMenu>(w->createPopupMenu())->findChild<QAction*>(QStringLiteral("actResetToolbars"))->trigger();
    ASSERT_EQ(host->FillFontNames(), S_OK);
    host->SetFontName(bstrOf("Nimbus Sans").get());
    ZkCombobox2* sizes = host->fontSizeCombo();
    ASSERT_EQ(sizes->GetCount(), 16);
    EXPECT_EQ(sizes->holder().list().entryText(0), QStringLiteral("8"));
    EXPECT_EQ(sizes->holder().list().entryText(15), QStringLiteral("72"));
}

// A person picks a size and a face from the Format band: the boxes stay where they stand, keep
// what they show, and the engine hears what was chosen.
TEST_F(ToolbarHostTest, TheFormatBoxesStayAfterAChoiceAndTellWhatWasChosen)
{
    fontsource::setFaces([] {
        QList<InstalledFace> faces;
        for (const char* name : {"Liberation Sans", "Liberation Serif"}) {
            InstalledFace f;
            f.family = QString::fromLatin1(name);
            f.writingSystems = {QFontDatabase::Latin};
            faces << f;
        }
        return faces;
    }());
    ASSERT_EQ(create("Choice.lay"), S_OK);
    shown();
    // The name and size boxes are enabled first so that they can take the clicks below.
    for (int id : {1000, 1001})
        host->EnableTool(id, TRUE);
    host->SetFontName(bstrOf("Liberation Sans").get());
    CY ten;
    ten.int64 = 100000;
    host->SetFontSize(ten);
    // Opens a box's list, finds the row by its text and clicks it as a person would. A failed
    // ASSERT leaves only this lambda; the test itself goes on.
    auto choose = [](ZkCombobox2* combo, const QString& entry) {
        combo->DropDown();
        ZkOwnerListBox& entries = combo->holder().list();
        QListWidget* list = entries.listWidget();
        ASSERT_NE(list, nullptr);
        int row = -1;
        for (int i = 0; i < entries.GetCount(); ++i)
            if (entries.entryText(i) == entry)
                row = i;
        ASSERT_GE(row, 0) << entry.toStdString();
        // The row is scrolled into view first, since its rectangle is measured in the viewport and
        // a click outside would miss it.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    };

    events.calls.clear();
    choose(host->fontSizeCombo(), QStringLiteral("14"));
    // Exactly one line is expected: the choice of 14 is sent once, as 14 times 10000.
    EXPECT_EQ(events.calls, QStringList({"FontSize 140000"}));
    EXPECT_STREQ(host->fontSizeCombo()->GetText(), "14");
    // Dropping the list filled the names; the box kept the name it showed.
    EXPECT_STREQ(host->fontNameCombo()->GetText(), "Liberation Sans");

    events.calls.clear();
    choose(host->fontNameCombo(), QStringLiteral("Liberation Serif"));
    // Sorted, Liberation Sans has index 0 and Liberation Serif index 1, so the face travels as an
    // index and not as text.
    EXPECT_EQ(events.calls, QStringList({"ListIndex 1000 1"}));
    BStr chosen;
    host->GetToolText(1000, &chosen);
    EXPECT_EQ(chosen.toQString(), QStringLiteral("Liberation Serif"));
    for (ZkCombobox2* combo : {host->fontNameCombo(), host->fontSizeCombo()}) {
        ASSERT_TRUE(combo->comboWindow());
        EXPECT_TRUE(combo->comboWindow()->isVisible());
        EXPECT_TRUE(combo->comboWindow()->isEnabled());
    }

    // A face the screen has under its stand-in's name ("Arial"), or not at all, offers the usual
    // sizes rather than none.
    for (const char* face : {"Arial", "Nowhere Sans"}) {
        // The list is emptied first, so the 16 sizes counted below can only come from SetFontName.
        host->fontSizeCombo()->ResetContent();
        host->SetFontName(bstrOf(face).get());
        EXPECT_EQ(host->fontSizeCombo()->GetCount(), 16) << face;
    }

}

TEST(ToolbarTexts, ASizeTextConvertedAfterTheWideTextArrivesWhole)
{
    // ToWide and ToNarrow share one buffer; TextToSize reads the text through ToNarrow.
    const std::pair<const char*, LONGLONG> cases[] = {{"14", 140000}, {"10.5", 105000}, {"8", 80000}};
    for (const auto& [typed, expected] : cases) {
        CY size{};
        // The wide text still lies in the shared buffer when TextToSize starts, so it has to be
        // read in full before its narrow form is written there. "10.5" must come out as 105000,
        // not cut short or garbled.
        TextToSize(ToWide(typed), &size);
        EXPECT_EQ(size.int64, expected) << typed;
    }
}

TEST_F(ToolbarHostTest, PicturesDrawTheirCellAndTheEnginesCurrentColour)
{
    ASSERT_EQ(create("Pictures.lay"), S_OK);
    auto* picture = new CMyPictureTool2;
    // The picture keeps the address of the fixture's colour and reads it when it draws.
    picture->m_textColor = &fore;
    ComPtr<ITool> textColour = tool(1010);
    const QImage cells = LoadBitmapResource(kPictureBitmap);
    const QImage mask = LoadBitmapResource(kPictureMask);
    // A width of 256 holds sixteen cells of 16 pixels. The mask has the same size, so one pair of
    // coordinates serves both images.
    ASSERT_EQ(cells.size(), QSize(256, 80));
    ASSERT_EQ(mask.size(), QSize(256, 80));

    // Compares a drawn face with cell 9 of the top row, which starts at x = 144. Dark mask pixels
    // must show the picture and light ones the magenta ground.
    auto check = [&](COLORREF bar) {
        const QImage face = drawnFace(picture, textColour.get(), QSize(16, 16));
        int opaque = 0;
        // Only the upper twelve rows are compared with the cell; the colour bar lies below and is
        // checked at row 13.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                if (qGray(mask.pixel(9 * 16 + x, y)) < 128) {
                    ++opaque;
                    ASSERT_EQ(face.pixel(x, y), cells.pixel(9 * 16 + x, y)) << x << "," << y;
                } else {
                    ASSERT_EQ(face.pixelColor(x, y), QColor(0xFF, 0x00, 0xFF)) << "the mask lets the target show";
                }
        // Guards against a mask without dark pixels, with which the loop would never compare the
        // picture.
        EXPECT_GT(opaque, 10);
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(face.pixelColor(x, 13), fromColorRef(bar));
    };
    check(0x0000FF);
    fore = 0x00C000; // the engine changes its colour; the next paint shows it
    check(0x00C000);

    // A tool outside the table whose tag holds 1004 draws 1004's picture.
    host->AddBandTool(bstrOf("Standard").get(), bstrOf("Mine").get(), bstrOf("Mine").get(), 1004, 4242, 0);
    const std::vector<ComPtr<ITool>> standard = tools("Standard");
    // The new tool stands last in the band, so back() is the one just added. Its id 4242 has no
    // picture, and the tag decides.
    EXPECT_EQ(drawnFace(picture, standard.back().get(), QSize(16, 16)), drawnFace(picture, tool(1004).get(), QSize(16, 16)));
    // Disabled: the embossed look, never the picture's own colours.
    tool(1010)->put_Enabled(VARIANT_FALSE);
    const QImage grey = drawnFace(picture, textColour.get(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A disabled face may use three colours only: the untouched ground, the button shadow
            // and the button highlight.
            const QColor c = grey.pixelColor(x, y);
            ASSERT_TRUE(c == QColor(0xFF, 0x00, 0xFF) || c == fromColorRef(GetSysColor(COLOR_BTNSHADOW))
                        || c == fromColorRef(GetSysColor(COLOR_BTNHIGHLIGHT)))
                << x << "," << y;
        }
    // Gives back the reference that came with new; the test holds the face through a plain
    // pointer.
    picture->Release();
}

TEST_F(ToolbarHostTest, LinesAndSwatchesDrawByPixels)
{
    ASSERT_EQ(create("Lines.lay"), S_OK);
    // The line starts in the button face colour, in which it could not be seen against its ground.
    // The tool holds the address, so the later change to red needs no new object.
    COLORREF lineColour = GetSysColor(COLOR_BTNFACE);
    auto* sample = new CMyLineTool2(0, &lineColour);
    const QImage face = drawnFace(sample, tool(7500).get(), QSize(80, 14));
    EXPECT_EQ(face.pixelColor(10, 7), QColor(Qt::black)) << "a line in the face colour is drawn black";
    EXPECT_EQ(face.pixelColor(10, 8), QColor(Qt::black));
    // Row 3 lies above the line, which covers rows 7 and 8, and shows the button face as ground.
    EXPECT_EQ(face.pixelColor(10, 3), fromColorRef(GetSysColor(COLOR_BTNFACE)));
    lineColour = 0x0000FF;
    EXPECT_EQ(drawnFace(sample, tool(7500).get(), QSize(80, 14)).pixelColor(40, 7), QColor(Qt::red));
    sample->Release();

    auto* swatch = new CColorItem2(0x00C0E0FF & 0xFFFFFF);
    const QImage square = drawnFace(swatch, tool(7012).get(), QSize(14, 20));
    // The image is 20 rows high and the swatch 14, so rows 14 to 19 must still be magenta.
    for (int y = 14; y < 20; ++y)
        for (int x = 0; x < 14; ++x)
            ASSERT_EQ(square.pixelColor(x, y), QColor(0xFF, 0x00, 0xFF)) << "only the 14 x 14 square";
    EXPECT_EQ(square.pixelColor(7, 7), fromColorRef(0xC0E0FF));
    // The corner belongs to the border, drawn in the dark shadow colour; the middle at 7, 7 has
    // the swatch's own colour.
    EXPECT_EQ(square.pixelColor(0, 0), fromColorRef(GetSysColor(COLOR_3DDKSHADOW)));
    swatch->Release();
}

TEST_F(ToolbarHostTest, TheToolboxBandHoldsEighteenToolsOrSeventeenUnderTheJapaneseInterface)
{
    struct Case {
        QLocale locale;
        std::size_t count;
        bool barcode;
    };
    for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), 18, true},
                          Case{QLocale(QLocale::Japanese, QLocale::Japan), 17, false}}) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The host of the round before is released before the module is attached again under
        // another locale.
        if (host)
            host->Release();
        host = nullptr;
        reattach(c.locale);
        // The folder is stored again after the new attach and before create looks for the layout.
        setFolder(folder, registry::REG_SZ);
        ASSERT_EQ(create("Toolbox.lay"), S_OK);
        // Filling replaces what the band held: Format had tools of its own, yet exactly 18 or 17
        // are counted afterwards.
        ASSERT_EQ(FillToolboxBand(band("Format").get()), S_OK);
        const std::vector<ComPtr<ITool>> list = tools("Format");
        ASSERT_EQ(list.size(), c.count);
        std::vector<LONG> ids;
        for (const ComPtr<ITool>& t : list) {
            LONG id = 0;
            t->get_ToolID(&id);
            ids.push_back(id);
        }
        // The Japanese interface lacks tool 18, which accounts for the difference of one.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 18L), c.barcode ? 1 : 0);
        EXPECT_EQ(ids[1], 2);
    }
    EXPECT_EQ(FillToolboxBand(nullptr), E_POINTER);
}

TEST_F(ToolbarHostTest, TheDesignerObjectMakesHostsFillsToolboxesAndPassesThePrinter)
{
    IQnDesign* design = static_cast<IQnDesign*>(CDesign::create(nullptr));
    void* first = nullptr;
    void* second = nullptr;
    // The new host comes back through a void pointer and is used as IQnToolBar; whoever asked for
    // it must release it.
    ASSERT_EQ(design->CreateToolBar(&first), S_OK);
    ASSERT_EQ(design->CreateToolBar(&second), S_OK);
    auto* toolbar = static_cast<IQnToolBar*>(second);
    ASSERT_EQ(toolbar->Create(&window, &events, nullptr, &back, &fore, &line, FALSE), S_OK);

    // The toolbox of a band of the engine's choosing.
    ComPtr<IBands> bands;
    // The cast to the concrete class is needed to reach control(), which the fixture's helpers
    // take from their own host.
    static_cast<CCorvelHost2*>(toolbar)->control()->get_Bands(&bands);
    Variant key = Variant::fromText(QStringLiteral("LineStyle"));
    ComPtr<IBand> lineStyle;
    bands->get_Item(&key, &lineStyle);
    ASSERT_EQ(design->SetupToolBox(lineStyle.get()), S_OK);
    ComPtr<ITools> list;
    lineStyle->get_Tools(&list);
    SHORT n = 0;
    list->get_Count(&n);
    EXPECT_EQ(n, 18);

    // The printer source of the designer's current host answers for the property grid.
    class Source final : public IQnPrinterSource {
    public:
        HRESULT QueryInterface(REFIID, void** ppv) override
        {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return ++refs; }
        ULONG Release() override { return --refs; }
        HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
        HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
        HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
        HRESULT get_hDC(HDC* dc) override
        {
            *dc = reinterpret_cast<HDC>(0x1234);
            return S_OK;
        }
        ULONG refs = 1;
    } source;
    HDC dc = nullptr;
    // The result is not checked, only that the handle stays null.
    static_cast<CDesign*>(design)->GetPrinterDC(&dc);
    EXPECT_EQ(dc, nullptr) << "no printer source yet";
    toolbar->SetPrinterSource(&source);
    EXPECT_EQ(source.refs, 2u);
    // The source was given to the second host, and the designer object finds it there because that
    // host is its current one.
    static_cast<CDesign*>(design)->GetPrinterDC(&dc);
    EXPECT_EQ(dc, reinterpret_cast<HDC>(0x1234));
    toolbar->Close(nullptr);
    EXPECT_EQ(source.refs, 1u) << "Close lets the printer source go";

    // The first host lives while its holder keeps it; the designer keeps only the second.
    static_cast<IQnToolBar*>(first)->Release();
    toolbar->Release();
    design->Release();
}

TEST_F(ToolbarHostTest, ShotOfBandFormatWithItsThreeBoxes)
{
    // A single known face keeps the picture the same whatever fonts are installed.
    fontsource::setFaces([] {
        InstalledFace f;
        f.family = QStringLiteral("Liberation Sans");
        f.writingSystems = {QFontDatabase::Latin};
        return QList<InstalledFace>{f};
    }());
    ASSERT_EQ(create("Shot.lay"), S_OK);
    QMainWindow* w = shown();
    host->EnableTool(1000, TRUE);
    host->EnableTool(1001, TRUE);
    host->EnableTool(60048, TRUE);
    host->SetFontName(bstrOf("Liberation Sans").get());
    CY size;
    size.int64 = 100000;
    host->SetFontSize(size);
    // The list takes pointers to writable text, so the name is an array and not a literal. It
    // holds one entry, chosen by index 0 below.
    OLECHAR normal[] = u"Normal";
    OLECHAR* styles[] = {normal};
    QnToolList list{styles, 1};
    host->SetToolList(60048, &list);
    host->SetToolListIndex(60048, 0);
    // Pending layout and paint work is finished before the boxes are checked and the pictures
    // taken.
    QCoreApplication::processEvents();
    QToolBar* format = w->findChild<QToolBar*>(QStringLiteral("Format"));
    ASSERT_TRUE(format);
    int boxes = 0;
    for (ZkCombobox2* combo : {host->fontNameCombo(), host->fontSizeCombo(), host->styleCombo()}) {
        ASSERT_TRUE(combo && combo->comboWindow());
        // The boxes must lie inside the Format toolbar itself, not merely somewhere in the window.
        EXPECT_TRUE(format->isAncestorOf(combo->comboWindow()));
        EXPECT_TRUE(combo->comboWindow()->isVisible());
        ++boxes;
    }
    EXPECT_EQ(boxes, 3);
    // The pictures are kept for a person to look at; nothing here compares them.
    testenv::keepShot(*format, QStringLiteral("toolbar-format"));
    testenv::keepShot(*w, QStringLiteral("toolbars"));
}

} // namespace sarvik2
