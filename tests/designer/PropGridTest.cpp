// The property grid: the parts' layout, its interface, the deferred refresh from a selection
// container, the object selector, "(Custom)", the description and the view toolbar.
#include "ServerFixture.h"

#include "designer/browser/PropGrid.h"
#include "designer/browser/PropSheet.h"
#include "designer/controls/Combobox2.h"
#include "designer/framework/WndMessage.h"
#include "designer/server/QnDesign.h"
#include "designer/toolbars/ToolBar.h"
#include "platform/com/QObjectDispatch.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QColor>
#include <QObject>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace sarvik2 {

// The categorised view files Caption under "Text" and Count under "Behavior"; the four properties
// without a category end up under "Misc". The Pages entry is what brings the "(Custom)" row.
// Adding a property or moving a category here changes the row strings that the last test compares
// in full.
class GridSample : public QObject {
    Q_OBJECT
    Q_CLASSINFO("Category:Caption", "Text")
    Q_CLASSINFO("Category:Count", "Behavior")
    Q_CLASSINFO("Doc:Caption", "The text the control shows")
    Q_CLASSINFO("Pages", "{0BE35203-8F91-11CE-9DE3-00AA004BB851}")
    Q_PROPERTY(QString Name MEMBER m_name)
    Q_PROPERTY(QString Caption MEMBER m_caption)
    Q_PROPERTY(int Count MEMBER m_count)
    Q_PROPERTY(bool Visible MEMBER m_visible)
    Q_PROPERTY(QColor BackColor MEMBER m_back)
    Q_PROPERTY(int Width MEMBER m_width)
public:
    QString m_name = QStringLiteral("lblSample");
    QString m_caption = QStringLiteral("Hello");
    int m_count = 3;
    bool m_visible = true;
    QColor m_back = QColor(255, 255, 200);
    int m_width = 1440;
};

// An object without a name of its own.
class Nameless : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER m_count)
public:
    int m_count = 1;
};

namespace {

// A selection container over a fixed set of objects that records what it is asked.
class Container final : public ISelectionContainer {
public:
    // The selection is given as positions in the object list, so {0, 1} over two objects selects
    // both and {} selects none. Each dispatch comes with a reference that attach takes over
    // without adding another.
    explicit Container(std::vector<QObject*> objects, std::vector<int> selected)
        : m_selected(std::move(selected))
    {
        for (QObject* o : objects)
            m_objects.push_back(ComPtr<IDispatch>::attach(com::createDispatch(o)));
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_ISelectionContainer) {
            *ppv = static_cast<ISelectionContainer*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The count never deletes anything: the container lives on the test's stack and starts at 1
    // for the test itself. That way refs can still be read after the grid has let go, and a value
    // of 1 means that no one else holds it.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CountObjects(DWORD flags, ULONG* count) override
    {
        // Goes up on each call whatever the flags, so a refresh that asks once for all objects and
        // once for the selected ones adds 2.
        ++counts;
        *count = ULONG(flags & GETOBJS_SELECTED ? m_selected.size() : m_objects.size());
        return S_OK;
    }
    HRESULT GetObjects(DWORD flags, ULONG count, IUnknown** out) override
    {
        for (ULONG i = 0; i < count; ++i) {
            // With the selected flag, i goes through m_selected first: for a selection of {1},
            // entry 0 is m_objects[1]. Without it, i is the position itself. Nothing is checked
            // here, so count must not exceed what CountObjects gave for the same flags.
            out[i] = m_objects[flags & GETOBJS_SELECTED ? std::size_t(m_selected[i]) : i].get();
            // Each pointer leaves with a reference of its own, which the caller has to release.
            out[i]->AddRef();
        }
        return S_OK;
    }
    HRESULT SelectObjects(ULONG count, IUnknown** objects, DWORD) override
    {
        // Bare pointers are kept, good for comparing with object() while the container lives.
        // m_selected stays as it was, so a later CountObjects still reports the old selection.
        chosen.assign(objects, objects + count);
        return S_OK;
    }
    IDispatch* object(int i) const { return m_objects[std::size_t(i)].get(); }

    ULONG refs = 1;
    int counts = 0;
    std::vector<IUnknown*> chosen;

private:
    std::vector<ComPtr<IDispatch>> m_objects;
    std::vector<int> m_selected;
};

// Records what the grid passes on to the designer.
struct Target final : IPropGridTarget {
    // Every call leaves its name in told and returns what note gives, so a test can see both that
    // the grid passed a call on and whether it handed the answer back.
    HRESULT BeforeChange(IPropNode*, VARIANT*, VARIANT_BOOL*) override { return note("BeforeChange"); }
    HRESULT AfterChange(IPropNode*) override { return note("AfterChange"); }
    HRESULT ButtonClick(IPropNode*) override { return note("ButtonClick"); }
    HRESULT GetDisplayText(IPropNode*, VARIANT*, BSTR*) override { return note("GetDisplayText"); }
    HRESULT BeforeDropDown(IPropNode*) override { return note("BeforeDropDown"); }
    HRESULT SelectionChanged(BSTR, BSTR) override { return note("SelectionChanged"); }
    HRESULT Activate(BOOL) override { return note("Activate"); }
    HRESULT GetPrinterDC(HDC*) override { return note("GetPrinterDC"); }
    HRESULT ObjectSelected(IDispatch* object) override
    {
        // Kept without a reference, for comparison only.
        selected = object;
        return note("ObjectSelected");
    }
    HRESULT ModalState(BOOL) override { return note("ModalState"); }
    HRESULT note(const char* what)
    {
        told << QString::fromLatin1(what);
        // A success code other than S_OK, so an answer of the target cannot be mistaken for a 0
        // that the grid returns by itself.
        return 7;
    }
    QStringList told;
    IDispatch* selected = nullptr;
};

// A property list that keeps its rows and says what it was asked.
class FakeList final : public IPropList, public IPropertyNotifySink {
public:
    // The window is a child of the given parent and may be deleted by it, which is why it is held
    // in a QPointer that then turns null. The root collection starts with one reference, given
    // back in the destructor.
    explicit FakeList(QWidget* parent) : window(new QWidget(parent)), root(CPropNodes::create()) {}
    ~FakeList() { root->Release(); }
    QWidget* ListWindow() override { return window; }
    void SetOwner(IPropSheetTarget* o) override { owner = o; }
    void SetListFont(HFONT) override {}
    void SetCategorised(bool c) override { categorised = c; }
    bool Categorised() override { return categorised; }
    void Clear() override { root->clear(); }
    IPropertyNotifySink* NotifySink() override { return this; }
    CPropNodes* Root() override { return root; }
    void RowsChanged() override { ++rebuilds; }
    void ActivateEditor() override {}
    void SetSorted(bool s) override { sorted = s; }
    HRESULT TranslateAccelerator(QKeyEvent*) override { return E_FAIL; }
    bool Editing() override { return false; }
    void EndEdit() override {}
    // This alone ends the list's life; AddRef and Release return fixed numbers and count nothing.
    // The fixture's fakeList pointer must not be used once this has run.
    void ReleaseList() override { delete this; }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT OnChanged(DISPID id) override
    {
        changed.push_back(id);
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }

    QPointer<QWidget> window;
    CPropNodes* root;
    IPropSheetTarget* owner = nullptr;
    bool categorised = false;
    bool sorted = true;
    int rebuilds = 0;
    std::vector<DISPID> changed;
};

// Puts a grid with a FakeList into a frame of 260 by 420. The frame is not shown here; a test that
// needs it visible shows it itself.
class PropGrid_ : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        frame = std::make_unique<QWidget>();
        frame->resize(260, 420);
        // The factory keeps a pointer to the list it makes, so that tests can read what the grid
        // did to it. The grid uses the list through its interface and the fixture does not own it.
        grid = CPropGrid::create(&target, [this](QWidget* parent, int) { return fakeList = new FakeList(parent); });
        ASSERT_EQ(grid->Create(frame.get()), S_OK);
        HWND w = nullptr;
        grid->GetWindow(&w);
        // No layout manages the grid's window, so it is sized by hand to fill the frame. Tests
        // that work out positions from frame->rect() depend on this.
        w->setGeometry(frame->rect());
    }
    void TearDown() override
    {
        // Tests with a container on their stack have already called Destroy by now, so it has to
        // bear a second call. The grid is null if SetUp ended before making it.
        if (grid) {
            grid->Destroy();
            grid->Release();
        }
        // The grid's window is a child of the frame, so the frame goes only after the grid.
        frame.reset();
        ServerTest::TearDown();
    }
    // The grid takes over the reference it is handed.
    void show(Container& c)
    {
        c.AddRef();
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(grid->SetSelectionContainer(&c), S_OK);
        // The refresh is deferred to the message queue. Running the queue here means that the rows
        // are in place when show returns.
        QApplication::processEvents();
    }
    QStringList rowNames()
    {
        // Takes the top level only, in list order; children of a row are not visited.
        QStringList out;
        CPropNodes* root = grid->list()->Root();
        for (int i = 0; i < root->count(); ++i)
            out << root->at(i)->name();
        return out;
    }

    Target target;
    FakeList* fakeList = nullptr;
    std::unique_ptr<QWidget> frame;
    CPropGrid* grid = nullptr;
};

} // namespace

TEST(PropGridLayout, PartsFollowTheOptions)
{
    struct Case {
        bool selector, toolbar, description, border;
        int height;
        RECT toolbarRect, selectorRect, descriptionRect, listFrame;
        bool listShown;
    };
    const RECT none{};
    // With the border at height 300, the selector ends at 24, the toolbar takes 29 from there to
    // 53, and the list frame starts 2 lower at 55. The description is 48 high and ends at 298, so
    // it starts at 250, and the frame ends 4 above it at 246. At height 90 a pane of 48 would
    // start at 40, above the toolbar's bottom, so it shrinks to nothing at 88 and the frame ends
    // at 84. At 56 the frame would end at 50, above its top of 55: the list is hidden.
    const Case cases[] = {
        // Everything, with the border: the parts inset by 2, the toolbar under the selector.
        {true, true, true, true, 300, {2, 24, 198, 53}, {4, 4, 196, 24}, {2, 250, 198, 298}, {2, 55, 198, 246}, true},
        // Nothing: the list takes the client area.
        {false, false, false, false, 300, none, none, none, {0, 2, 200, 300}, true},
        // The toolbar alone starts at the top.
        {false, true, false, false, 300, {0, 0, 200, 29}, none, none, {0, 31, 200, 300}, true},
        // Too short for the pane: it has no height and the list runs down to it.
        {true, true, true, true, 90, {2, 24, 198, 53}, {4, 4, 196, 24}, {2, 88, 198, 88}, {2, 55, 198, 84}, true},
        // Too short for the list as well.
        {true, true, true, true, 56, {2, 24, 198, 53}, {4, 4, 196, 24}, {2, 54, 198, 54}, {2, 55, 198, 50}, false},
    };
    for (const Case& c : cases) {
        // The 29 is the toolbar's height, which the layout is told and does not work out.
        const GridLayout l = LayoutGrid(makeRect(0, 0, 200, c.height), c.selector, c.toolbar, c.description, c.border, 29);
        EXPECT_EQ(l.toolbar, c.toolbarRect) << c.height;
        EXPECT_EQ(l.selector, c.selectorRect) << c.height;
        EXPECT_EQ(l.description, c.descriptionRect) << c.height;
        EXPECT_EQ(l.listFrame, c.listFrame) << c.height;
        EXPECT_EQ(l.listShown, c.listShown) << c.height;
        // The list sits one pixel inside its frame on every side: {2, 55, 198, 246} gives {3, 56,
        // 197, 245}. For a hidden list the inner rectangle is left unchecked.
        if (l.listShown) {
            RECT inner = c.listFrame;
            InflateRect(&inner, -1, -1);
            EXPECT_EQ(l.list, inner);
        }
    }
}

TEST_F(PropGrid_, TheInterfaceAndItsWindow)
{
    IUnknown* unknown = nullptr;
    ASSERT_EQ(grid->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    unknown->Release();
    // Starts as a non-null dummy, so that finding null afterwards proves the grid cleared it on
    // refusal.
    void* other = reinterpret_cast<void*>(0x10);
    EXPECT_EQ(grid->QueryInterface(IID_IDispatch, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    HWND w = nullptr;
    ASSERT_EQ(grid->GetWindow(&w), S_OK);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), frame.get());
    EXPECT_NE(grid->list(), nullptr);
    // Null gives E_FAIL, unlike an object that is no selection container, which gives
    // E_NOINTERFACE.
    EXPECT_EQ(grid->SetSelectionContainer(nullptr), E_FAIL);

    // Rows added by the client reach the list; a row made before the window has nowhere to go.
    IPropNode* node = nullptr;
    ASSERT_EQ(grid->CreateNode(&node), S_OK);
    BStr name(QStringLiteral("Extra"));
    node->put_Name(name.get());
    EXPECT_EQ(grid->AddNode(node), S_OK);
    IPropNodes* nodes = nullptr;
    ASSERT_EQ(grid->GetNodes(&nodes), S_OK);
    LONG count = 0;
    nodes->get_Count(&count);
    // No selection has been set, so the client's row is the only one.
    EXPECT_EQ(count, 1);
    nodes->Release();

    // Create is never called on this grid, so it has no list: both adding a row and asking for the
    // collection fail. The test's own reference keeps the node alive until both grids have been
    // tried.
    CPropGrid* early = CPropGrid::create(nullptr);
    EXPECT_EQ(early->AddNode(node), E_FAIL);
    EXPECT_EQ(early->GetNodes(&nodes), E_FAIL);
    early->Release();
    node->Release();
}

TEST_F(PropGrid_, SetOptionsZeroGivesTheListTheClientArea)
{
    ASSERT_EQ(grid->SetOptions(0), S_OK);
    // For the client area of 260 by 420 the frame is {0, 2, 260, 420}. One pixel in on each side
    // gives a list at (1, 3) of 258 by 416.
    const QRect list = grid->list()->ListWindow()->geometry();
    const QRect client = frame->rect();
    // Within the list's one-pixel frame and the two-pixel gap above it.
    EXPECT_EQ(list, QRect(1, 3, client.width() - 2, client.height() - 4));
    EXPECT_FALSE(grid->toolbar()->hWnd()->isVisible());
    ASSERT_EQ(grid->SetOptions(PGO_SELECTOR | PGO_TOOLBAR | PGO_DESCRIPTION | PGO_BORDER), S_OK);
    // The description pane alone takes 48, so with the selector and the toolbar back as well the
    // list must lose more than that.
    EXPECT_LT(grid->list()->ListWindow()->geometry().height(), list.height() - 48);
}

TEST_F(PropGrid_, TheContainerIsReadOnceLaterAndTheReferenceHandedOverIsTheGrids)
{
    GridSample sample;
    Container container({&sample}, {0});
    // The count starts at 1. The first round makes it 2, the second 3, and the grid then releases
    // the reference from the first round, which leaves 2: the test's and the grid's.
    for (int i = 0; i < 2; ++i) {
        container.AddRef();
        ASSERT_EQ(grid->SetSelectionContainer(&container), S_OK);
    }
    EXPECT_EQ(container.counts, 0) << "the refresh waits for the message queue";
    EXPECT_TRUE(grid->refreshPending());
    // The grid holds one reference, the one handed over last; the earlier one it let go.
    EXPECT_EQ(container.refs, 2u);
    QApplication::processEvents();
    EXPECT_EQ(container.counts, 2) << "all objects and the selected ones, once";
    EXPECT_FALSE(grid->refreshPending());
    EXPECT_EQ(container.refs, 2u);
    EXPECT_EQ(grid->selectedCount(), 1);
    EXPECT_EQ(grid->objectCount(), 1);

    // Something that is no container is refused, and the reference handed over is taken all the same.
    struct NoContainer final : IUnknown {
        HRESULT QueryInterface(REFIID, void** ppv) override
        {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return ++refs; }
        ULONG Release() override { return --refs; }
        ULONG refs = 1;
    } other;
    // Brings the count to 2. Seeing 1 after the refusal shows that the grid released what it was
    // handed even though the call failed.
    other.AddRef();
    EXPECT_EQ(grid->SetSelectionContainer(&other), E_NOINTERFACE);
    EXPECT_EQ(other.refs, 1u);
    EXPECT_EQ(container.refs, 1u) << "the container before it is let go";
    QApplication::processEvents();
    EXPECT_EQ(grid->objectCount(), 0);
    // The grid holds no container any more, so Destroy must not release the earlier one a second
    // time.
    grid->Destroy();
    EXPECT_EQ(container.refs, 1u);
}

TEST_F(PropGrid_, CustomRowForOneObjectWithPages)
{
    GridSample a, b;
    b.m_name = QStringLiteral("lblOther");
    // Both objects are in the container but only the first is selected, so the row depends on the
    // number selected and not on the number listed.
    Container one({&a, &b}, {0});
    show(one);
    EXPECT_EQ(fakeList->rebuilds, 1) << "the rows are made again once for the whole selection";
    EXPECT_EQ(fakeList->owner, static_cast<IPropSheetTarget*>(grid));
    const QStringList rows = rowNames();
    // Stops the test here, because front() on an empty list is undefined.
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.front(), QStringLiteral("(Custom)"));
    EXPECT_EQ(grid->list()->Root()->at(0)->type(), PNT_READONLY | PNT_BUTTON);
    EXPECT_TRUE(rows.contains(QStringLiteral("Caption")));

    Container two({&a, &b}, {0, 1});
    show(two);
    // Both objects have pages, yet a selection of two gets no such row.
    EXPECT_FALSE(rowNames().contains(QStringLiteral("(Custom)")));
    EXPECT_EQ(grid->selectedCount(), 2);
    grid->Destroy(); // before the container goes
}

TEST_F(PropGrid_, TheSelectorListsEveryObjectAndChoosesOne)
{
    GridSample sample;
    Nameless nameless;
    // Nothing is selected at first, so any rows seen later come from the choice made in the
    // selector.
    Container container({&sample, &nameless}, {});
    show(container);
    ZkCombobox2* selector = grid->selector();
    ASSERT_EQ(selector->GetCount(), 2);
    EXPECT_EQ(CPropGrid::ObjectName(container.object(0)), QStringLiteral("lblSample"));
    // An object without a Name property is listed under this fixed text.
    EXPECT_EQ(CPropGrid::ObjectName(container.object(1)), QStringLiteral("Object"));
    EXPECT_TRUE(rowNames().isEmpty()) << "nothing selected";

    // The selector has positions 0 and 1, so 5 names no object. Neither the container nor the
    // designer may hear of it.
    grid->OnToolEvent(selector, TOOL_SELCHANGE, 5, 0);
    EXPECT_TRUE(container.chosen.empty());
    EXPECT_FALSE(target.told.contains(QStringLiteral("ObjectSelected")));

    // A valid choice goes two ways: to the container through SelectObjects and to the designer
    // through ObjectSelected, both with the same object. The rows must follow although this
    // container goes on reporting an empty selection.
    grid->OnToolEvent(selector, TOOL_SELCHANGE, 0, 0);
    ASSERT_EQ(container.chosen.size(), 1u);
    EXPECT_EQ(container.chosen[0], container.object(0));
    EXPECT_EQ(target.selected, container.object(0));
    EXPECT_TRUE(rowNames().contains(QStringLiteral("Caption")));
    EXPECT_EQ(selector->GetCurSel(), 0);
    grid->Destroy(); // before the container goes
}

TEST_F(PropGrid_, CallsOfTheListArePassedOnOrKept)
{
    GridSample sample;
    Container container({&sample}, {0});
    show(container);
    // Drops whatever was noted while the selection was being shown, because the whole list is
    // compared below.
    target.told.clear();
    // Position 0 is "(Custom)", so 1 is the first row that stands for a property.
    CPropNode* row = grid->list()->Root()->at(1);
    VARIANT v;
    VARIANT_BOOL cancel = 0;
    BSTR text = nullptr;
    EXPECT_EQ(grid->BeforeChange(row, &v, &cancel), 7);
    EXPECT_EQ(grid->AfterChange(row), 7);
    // The target is still asked and answers 7, but the grid does not hand that answer back.
    EXPECT_EQ(grid->GetDisplayText(row, &v, &text), 0) << "always 0";
    EXPECT_EQ(grid->BeforeDropDown(row), 0) << "always 0";
    EXPECT_EQ(grid->Activate(TRUE), 7);
    BStr title(QStringLiteral("Caption")), doc(QStringLiteral("The text the control shows"));
    // Kept by the grid for its description pane: SelectionChanged is missing from the calls
    // compared below.
    EXPECT_EQ(grid->SelectionChanged(title.get(), doc.get()), 0);
    EXPECT_EQ(grid->descriptionTitle(), QStringLiteral("Caption"));
    EXPECT_EQ(grid->descriptionText(), QStringLiteral("The text the control shows"));
    EXPECT_EQ(target.told, (QStringList{"BeforeChange", "AfterChange", "GetDisplayText", "BeforeDropDown", "Activate"}));

    // Without a target there is no one to ask, and the grid answers 0 by itself.
    CPropGrid* alone = CPropGrid::create(nullptr);
    EXPECT_EQ(alone->AfterChange(row), 0);
    alone->Release();
    grid->Destroy(); // before the container goes
}

TEST_F(PropGrid_, ViewButtonsSwitchTheListAndOtherCallsReachIt)
{
    GridSample sample;
    Container container({&sample}, {0});
    frame->show();
    show(container);
    HWND w = nullptr;
    grid->GetWindow(&w);
    testenv::keepShot(*frame, QStringLiteral("propgrid-frame"));
    // Stands in for a press on the view button by sending its command to the grid's window. The
    // fake list starts uncategorised, so this button comes first; the other order would prove
    // nothing about the first press.
    SendWndMessage(w, WM_COMMAND, kViewCategorised);
    EXPECT_TRUE(grid->list()->Categorised());
    SendWndMessage(w, WM_COMMAND, kViewAlphabetic);
    EXPECT_FALSE(grid->list()->Categorised());

    // Sorting and property changes go to the list.
    grid->SetSorted(FALSE);
    // The fake list starts sorted, so false can only come from the call.
    EXPECT_FALSE(fakeList->sorted);
    grid->PropertyChanged(DISPID_UNKNOWN);
    EXPECT_EQ(fakeList->changed, std::vector<DISPID>{DISPID_UNKNOWN});
    grid->Destroy(); // before the container goes
}

// The grid with the library's own list: a bridged object's properties become rows of the list,
// by name in the alphabetic view and under their category headings in the categorised one.
TEST_F(ServerTest, GridWithThePropertyListShowsTheSelectionsRows)
{
    GridSample sample;
    Container container({&sample}, {0});
    Target target;
    QWidget frame;
    frame.resize(260, 420);
    CPropGrid* grid = CPropGrid::create(&target, MakePropSheetList);
    ASSERT_EQ(grid->Create(&frame), S_OK);
    HWND w = nullptr;
    grid->GetWindow(&w);
    w->setGeometry(frame.rect());
    frame.show();
    container.AddRef(); // handed over to the grid
    ASSERT_EQ(grid->SetSelectionContainer(&container), S_OK);
    QApplication::processEvents();

    // The grid knows its list only by interface; the cast shows which list the factory made and
    // gives access to the visible rows.
    auto* sheet = dynamic_cast<CPropSheet*>(grid->list());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->ListWindow()->parentWidget(), w);
    EXPECT_TRUE(sheet->ListWindow()->isVisible());
    // Each shown row as its name, indented by one space a level.
    auto shown = [sheet] {
        QStringList out;
        for (int i = 0; i < sheet->visibleCount(); ++i)
            out << QString(sheet->visibleDepth(i), QLatin1Char(' ')) + sheet->visibleRow(i)->name();
        return out.join(QLatin1Char('|'));
    };
    // The sample has property pages: "(Custom)" leads its rows.
    const QString alphabetic = shown();
    // "(Custom)" stays ahead of the properties, which follow by name and not in the order the
    // class declares them.
    EXPECT_EQ(alphabetic, QStringLiteral("(Custom)|BackColor|Caption|Count|Name|Visible|Width"));
    testenv::keepShot(frame, QStringLiteral("propgrid-sheet-alphabetic"));

    SendWndMessage(w, WM_COMMAND, kViewCategorised);
    QApplication::processEvents();
    // Headings are at depth 0 and sorted by name, their rows at depth 1 and so led by one space.
    // "(Custom)" has no category either and comes first under "Misc".
    EXPECT_EQ(shown(), QStringLiteral("Behavior| Count|Misc| (Custom)| BackColor| Name| Visible| Width|Text| Caption"));
    testenv::keepShot(frame, QStringLiteral("propgrid-sheet-categorised"));

    SendWndMessage(w, WM_COMMAND, kViewAlphabetic);
    EXPECT_EQ(shown(), alphabetic);

    // A key the list leaves unused goes on up past the grid, instead of back and forth between the
    // two until the stack runs out.
    struct KeyCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Adds 1 for a press of A and 0 for any other event. Returning false lets the event go
            // on as if no filter were there.
            presses += e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_A;
            return false;
        }
    } counter;
    // The frame is the topmost parent, so a press counted here has passed through the list and the
    // grid.
    frame.installEventFilter(&counter);
    QTest::keyClick(sheet->ListWindow(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_GE(counter.presses, 1);
    // The counter is a local object and is taken off before the grid is torn down.
    frame.removeEventFilter(&counter);

    grid->Destroy(); // before the container goes
    grid->Release();
}

} // namespace sarvik2

#include "PropGridTest.moc"
