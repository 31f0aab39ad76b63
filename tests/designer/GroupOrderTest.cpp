// The Group Order dialog: the arithmetic of the group list as tables (boxes, drop target, scroll
// bars and positions, auto-scroll, anchors), then the dialog on a fake report: the staircase, a
// drag and OK renumbering headers and footers, Escape, no groups, no footers, the minimum size and
// anchors, auto-scroll with a test clock, the remembered placement, and ReorderGroups.
#include "ServerFixture.h"

#include "designer/framework/FRegKey.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/server/Design.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/server/GroupOrder.h"
#include "platform/com/BStr.h"
#include "platform/com/Variant.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <gtest/gtest.h>

namespace sarvik2 {

// --------------------------------------------------------------------------- arithmetic

TEST(GroupOrderLayout, BoxesStepTwelveRightAndARowDown)
{
    // Left is 8 + 12 * index, top is 8 + index * (row height + 8), and the width is the text's
    // plus 12. For index 2, text 100 and row 23 that is left 32, top 8 + 62 = 70, right 32 + 112 =
    // 144 and bottom 93.
    const struct {
        int index, textWidth, rowHeight;
        RECT box;
    } cases[] = {
        {0, 40, 23, {8, 8, 60, 31}},
        {1, 40, 23, {20, 39, 72, 62}},
        {2, 100, 23, {32, 70, 144, 93}},
        {3, 0, 20, {44, 92, 56, 112}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupBoxRect(c.index, c.textWidth, c.rowHeight), c.box) << c.index;
}

TEST(GroupOrderLayout, TheDropTargetFollowsTheCursorByRowsClampedToTheItems)
{
    // Row height 23: a row is 31 pixels; item 0's top is 8, item 1's 39.
    const struct {
        // The item's top, the scrolling and the cursor's way since the press add up to where the
        // dragged box now is. The table fits taking that distance from item 0's top, adding half
        // of 23 and dividing by 31: 19 + 11 = 30 stays in row 0, 20 + 11 = 31 is row 1.
        int itemTop, scrolled, cursorY, pressY, count;
        int target;
    } cases[] = {
        {8, 0, 100, 100, 3, 0},   // not moved
        {8, 0, 119, 100, 3, 0},   // less than half a row past
        {8, 0, 120, 100, 3, 1},   // half a row
        {8, 0, 162, 100, 3, 2},   // two rows down
        {8, 0, 400, 100, 3, 2},   // past the last
        {39, 0, 60, 100, 3, 0},   // item 1 moved up past half a row
        {39, 0, -500, 100, 3, 0}, // far above: toward zero, then clamped
        {8, 31, 100, 100, 3, 1},  // the list scrolled one row under a still cursor
        {8, 0, 100, 100, 0, -1},  // no items
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupDropTarget(23, c.itemTop, c.scrolled, c.cursorY, c.pressY, c.count), c.target)
            << c.itemTop << " " << c.scrolled << " " << c.cursorY;
}

TEST(GroupOrderLayout, ScrollBarsShowWhenTheContentPassesTheClient)
{
    const struct {
        // Showing one bar takes room from the other direction, so the two cannot be decided
        // separately. Content 190 wide fits 200, but not the 184 left beside a vertical bar.
        SIZE area, content;
        bool vertical, horizontal;
        SIZE client;
    } cases[] = {
        {{200, 150}, {100, 100}, false, false, {200, 150}},
        {{200, 150}, {100, 300}, true, false, {184, 150}},
        {{200, 150}, {300, 100}, false, true, {200, 134}},
        {{200, 150}, {190, 100}, false, false, {200, 150}},
        {{200, 150}, {190, 300}, true, true, {184, 134}},  // the vertical bar leaves too little width
        {{200, 150}, {300, 140}, true, true, {184, 134}},  // the horizontal bar leaves too little height
        {{200, 150}, {200, 150}, false, false, {200, 150}}, // exactly fits
    };
    for (const auto& c : cases) {
        // The last two arguments are the bars' thicknesses: 200 - 16 = 184 and 150 - 16 = 134.
        const GroupScrollBars s = GroupScrollBarsFor(c.area, c.content, 16, 16);
        EXPECT_EQ(s.vertical, c.vertical) << c.content.cx << "x" << c.content.cy;
        EXPECT_EQ(s.horizontal, c.horizontal) << c.content.cx << "x" << c.content.cy;
        EXPECT_EQ(s.client.cx, c.client.cx);
        EXPECT_EQ(s.client.cy, c.client.cy);
    }
}

TEST(GroupOrderLayout, ScrollRequestsStayWithinZeroAndTheMaximum)
{
    // Line 31, page 120, maximum 200.
    const struct {
        // The thumb value counts for the two thumb codes; the other rows leave it at 0. A line up
        // from 50 gives 19, a page down from 50 gives 170, and a line down from 190 would give 221
        // and stops at 200. The end of scrolling keeps the position.
        int code, position, thumb;
        int result;
    } cases[] = {
        {SB_LINEUP, 0, 0, 0},       {SB_LINEUP, 50, 0, 19},        {SB_LINEDOWN, 50, 0, 81},
        {SB_LINEDOWN, 200, 0, 200}, {SB_LINEDOWN, 190, 0, 200},   {SB_PAGEUP, 100, 0, 0},
        {SB_PAGEDOWN, 50, 0, 170},  {SB_PAGEDOWN, 150, 0, 200},   {SB_THUMBPOSITION, 0, 77, 77},
        {SB_THUMBTRACK, 0, 500, 200}, {SB_TOP, 120, 0, 0},        {SB_BOTTOM, 10, 0, 200},
        {SB_ENDSCROLL, 42, 0, 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupScrollPosition(c.code, c.position, 31, 120, 200, c.thumb), c.result) << c.code << " " << c.position;
    // With a negative maximum the lower limit has to win, or the list would be scrolled to -30.
    EXPECT_EQ(GroupScrollPosition(SB_BOTTOM, 0, 31, 120, -30, 0), 0) << "content smaller than the client";
}

TEST(GroupOrderLayout, AutoScrollDirectionDistanceAndDelay)
{
    // Right and bottom are exclusive, so the last pixels inside are 299 and 249. A cursor at y 252
    // is therefore 3 away and one at x 310 is 11 away, while above and left count from 100 itself.
    const RECT list{100, 100, 300, 250};
    const struct {
        POINT cursor;
        // Going up or left needs something scrolled off on that side. The function is not told the
        // maximum, so down and right are on at any scroll position.
        int hScroll, vScroll;
        bool on;
        int dx, dy, distance, delay;
    } cases[] = {
        {{150, 200}, 0, 0, false, 0, 0, 0, 0},     // inside
        {{150, 252}, 0, 0, true, 0, 1, 3, 150},    // 3 below
        {{150, 255}, 0, 0, true, 0, 1, 6, 100},
        {{150, 261}, 0, 0, true, 0, 1, 12, 70},
        {{150, 267}, 0, 0, true, 0, 1, 18, 50},
        {{150, 289}, 0, 0, true, 0, 1, 40, 20},    // 40 below
        {{150, 90}, 0, 0, false, 0, 0, 0, 0},      // above at the top: nothing to scroll
        {{150, 90}, 0, 31, true, 0, -1, 10, 100},  // above, scrolled down
        {{310, 200}, 0, 0, true, 1, 0, 11, 100},   // right
        {{95, 200}, 0, 0, false, 0, 0, 0, 0},      // left at the left end
        {{95, 200}, 20, 0, true, -1, 0, 5, 150},   // left, scrolled right
        {{320, 260}, 0, 0, true, 1, 1, 21, 50},    // below and right: the larger distance
    };
    for (const auto& c : cases) {
        const GroupAutoScroll a = GroupAutoScrollFor(c.cursor, list, c.hScroll, c.vScroll);
        EXPECT_EQ(a.on, c.on) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(a.dx, c.dx) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(a.dy, c.dy) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(a.distance, c.distance) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(a.delay, c.delay) << c.cursor.x << "," << c.cursor.y;
    }
    const struct {
        // The pairs stand on both sides of each limit: the delay drops at 6, 12, 18 and 36 pixels.
        int distance, delay;
    } delays[] = {{0, 150}, {5, 150}, {6, 100}, {11, 100}, {12, 70}, {17, 70}, {18, 50}, {35, 50}, {36, 20}, {400, 20}};
    for (const auto& d : delays)
        EXPECT_EQ(GroupAutoScrollDelay(d.distance), d.delay) << d.distance;
}

TEST(GroupOrderLayout, AnchorsSetASideOrMoveTheChild)
{
    using A = FAnchorLayout;
    // The offset is subtracted for the left and top sides and added for the others: 0 - 5 = -5 on
    // the left, 400 + (-10) = 390 on the right.
    const RECT ref{0, 0, 400, 300};
    const struct {
        int refSide, offset;
        LONG value;
    } values[] = {{A::Left, 5, -5}, {A::Right, -10, 390}, {A::Top, 8, -8}, {A::Bottom, 0, 300}, {A::Width, 0, 400}, {A::Height, 2, 302}};
    for (const auto& v : values)
        EXPECT_EQ(A::ReferenceValue(ref, v.refSide, v.offset), v.value) << v.refSide;

    // The child is 100 by 50. Moved to a right side of 390 it starts at 390 - 100 = 290;
    // stretched, it keeps its left side of 10. Width and height are measured from the left and top
    // as they stand: 10 + 400 = 410 and 20 + 15 = 35.
    const RECT child{10, 20, 110, 70};
    const struct {
        int side;
        LONG value;
        BOOL stretch;
        RECT result;
    } places[] = {
        {A::Right, 390, FALSE, {290, 20, 390, 70}}, // moved: the size stays
        {A::Right, 390, TRUE, {10, 20, 390, 70}},   // stretched
        {A::Bottom, 292, TRUE, {10, 20, 110, 292}},
        {A::Bottom, 300, FALSE, {10, 250, 110, 300}},
        {A::Left, 0, FALSE, {0, 20, 100, 70}},
        {A::Top, 5, TRUE, {10, 5, 110, 70}},
        {A::Width, 400, FALSE, {10, 20, 410, 70}},
        {A::Height, 15, TRUE, {10, 20, 110, 35}},
    };
    for (const auto& p : places)
        EXPECT_EQ(A::Place(child, p.side, p.value, p.stretch), p.result) << p.side << " " << p.stretch;
}

// --------------------------------------------------------------------------- a fake report

namespace {

// Base of the fake COM objects. The counts start at 1 and reaching 0 deletes nothing, so a test
// can look at them after the dialog has closed and see any reference that was not given back.
template <class I>
class Plain : public I {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // A fake that does not name an interface of its own answers to IUnknown and IDispatch,
        // which is how the last test gets an object that is no report.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == ownIid()) {
            *ppv = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; } // the test owns them
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Calls by name are refused, so the code under test has to use the typed methods of the
    // interfaces.
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    virtual IID ownIid() const { return IID_NULL; }
    ULONG refs = 1;
};

class FakeSections;

// Owned by the collection it refers to, which therefore outlives it. The link back is needed
// because a move changes the collection's order, not the section.
class FakeSection : public Plain<IQnSection> {
public:
    FakeSection(FakeSections& owner, QString n, SHORT t)
        : owner(owner)
        , name(std::move(n))
        , type(t)
    {
    }
    // Makes a new string for each call, which the caller frees by COM's rule.
    HRESULT get_Name(BSTR* out) override
    {
        *out = bstrFromQString(name);
        return S_OK;
    }
    HRESULT get_Type(SHORT* out) override
    {
        *out = type;
        return S_OK;
    }
    HRESULT SetPosition(LONG index) override;
    FakeSections& owner;
    QString name;
    SHORT type;
};

class FakeSections : public Plain<IQnSections> {
public:
    // Takes a 16-bit index from 0 to the count less one and refuses any other variant type. A
    // section handed out carries a reference that the caller has to release.
    HRESULT get_Item(VARIANT index, IQnSection** out) override
    {
        *out = nullptr;
        if (index.vt != VT_I2 || index.iVal < 0 || index.iVal >= SHORT(list.size()))
            return E_INVALIDARG;
        *out = list[size_t(index.iVal)].get();
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT get_Count(SHORT* n) override
    {
        *n = SHORT(list.size());
        return S_OK;
    }
    void add(const QString& name, SHORT type) { list.push_back(std::make_unique<FakeSection>(*this, name, type)); }
    QStringList names() const
    {
        QStringList out;
        for (const auto& s : list)
            out << s->name;
        return out;
    }
    // Released as often as they were handed out.
    bool balanced() const
    {
        // A count above 1 is a reference that was kept, and one below 1 is a release too many.
        for (const auto& s : list)
            if (s->refs != 1)
                return false;
        return refs == 1;
    }
    // Held by pointer so that a section stays at its address while the list grows or is reordered;
    // callers may hold on to it through a move.
    std::vector<std::unique_ptr<FakeSection>> list;
    // Counts the moves that succeeded, also those that left a section where it was. Zero proves
    // that the report was not touched.
    int moves = 0;
};

// The index is the place the section has afterwards. With PageHeader, G1, G2, Detail, moving G2 to
// 1 takes it out and puts it back before G1.
HRESULT FakeSection::SetPosition(LONG index)
{
    auto& list = owner.list;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& s) { return s.get() == this; });
    // The check comes before anything is taken out, so a refused index leaves the list whole. The
    // largest index allowed is the end of the list once it is one shorter.
    if (index < 0 || index >= LONG(list.size()))
        return E_INVALIDARG;
    // Ownership is taken out before the erase; otherwise erasing the entry would destroy this very
    // object while its method is running.
    auto moving = std::move(*it);
    list.erase(it);
    list.insert(list.begin() + index, std::move(moving));
    ++owner.moves;
    return S_OK;
}

// Answers to IID_IQnReport as well, which makes it acceptable where a report is asked for.
class FakeReport : public Plain<IQnReport> {
public:
    IID ownIid() const override { return IID_IQnReport; }
    HRESULT get_Sections(IQnSections** out) override
    {
        *out = &sections;
        // The reference handed out is checked by balanced(), which looks at the collection's own
        // count too.
        sections.AddRef();
        return S_OK;
    }
    FakeSections sections;
};

// A report with page header, `groups` group headers G1.. (with footers F.. mirrored unless
// footers is false), detail and page footer.
void fill(FakeReport& report, int groups, bool footers = true)
{
    // With three groups the indexes are PageHeader 0, G1 to G3 1 to 3, Detail 4, F3, F2, F1 5 to 7
    // and PageFooter 8. The footers run backwards because an inner group closes before an outer
    // one.
    report.sections.add(QStringLiteral("PageHeader"), 1);
    for (int i = 1; i <= groups; ++i)
        report.sections.add(QStringLiteral("G%1").arg(i), kSectionGroupHeader);
    report.sections.add(QStringLiteral("Detail"), 0);
    if (footers)
        for (int i = groups; i >= 1; --i)
            report.sections.add(QStringLiteral("F%1").arg(i), kSectionGroupFooter);
    report.sections.add(QStringLiteral("PageFooter"), 2);
}

QStringList itemNames(CGroupWin& list)
{
    QStringList out;
    for (int i = 0; i < list.GetCount(); ++i)
        out << bstrToQString(list.Item(i)->name);
    return out;
}

// The boxes are kept in content coordinates. Adding the border and taking off the scrolling gives
// the point in the widget, as mouse events need it.
QPoint boxCentre(CGroupWin& list, int index)
{
    const RECT b = list.Item(index)->box;
    return QPoint((b.left + b.right) / 2 + CGroupWin::kEdge - list.scrollPosition().x,
                  (b.top + b.bottom) / 2 + CGroupWin::kEdge - list.scrollPosition().y);
}

class GroupOrderTest : public ServerTest {
protected:
    // Runs the dialog; `drive` acts on it while it is open and answers its result.
    int run(FakeReport& report, const std::function<int(CGroupOrder&, QDialog&)>& drive, QWidget* owner = nullptr)
    {
        // A new dialog for each run, so anything remembered between two runs must be kept outside
        // the object.
        CGroupOrder dialog(&report);
        // The captured references stay good because DoModal does not return until the script has
        // answered.
        ui.onModal([&](QDialog& d) {
            d.show();
            return drive(dialog, d);
        });
        return dialog.DoModal(owner);
    }
    // The button is found by its control number, 1, which is IDOK. The click ends the dialog, so
    // its result is set when it is read.
    static int clickOk(QDialog& d)
    {
        qobject_cast<QAbstractButton*>(d.findChild<QWidget*>(QStringLiteral("1")))->click();
        return d.result();
    }
};

} // namespace

TEST_F(GroupOrderTest, ThreeGroupsDraggedFirstOntoThirdRenumberHeadersAndMirroredFooters)
{
    FakeReport report;
    fill(report, 3);
    int result = run(report, [&](CGroupOrder& dialog, QDialog& d) {
        CGroupWin& list = dialog.list();
        EXPECT_EQ(itemNames(list), (QStringList{"G1", "G2", "G3"}));
        // These are section indexes in the report, not rows of the list: 1 is the first group
        // header and 5 the first group footer, F3.
        EXPECT_EQ(dialog.firstHeader(), 1);
        EXPECT_EQ(dialog.firstFooter(), 5);
        const int row = list.rowHeight();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list.Item(i)->box.left, 8 + 12 * i);
            EXPECT_EQ(list.Item(i)->box.top, 8 + i * (row + 8));
        }
        // Pressed on the first box, moved two rows down, released.
        QWidget* w = list.hWnd();
        const QPoint from = boxCentre(list, 0);
        // The press alone starts the drag and selects the box; no movement is needed first.
        sendLeftMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
        EXPECT_TRUE(list.dragging());
        EXPECT_EQ(list.selected(), 0);
        // An ASSERT cannot leave a lambda that returns int, so the failure is added and the dialog
        // closed by hand before the pointer is used.
        if (!list.moveWin()) {
            ADD_FAILURE() << "no floating box";
            return clickOk(d);
        }
        EXPECT_TRUE(list.moveWin()->hWnd()->isVisible());
        // The 3 pixels sideways must not affect the target, which follows the vertical way alone.
        sendLeftMouse(w, QEvent::MouseMove, from + QPoint(3, 2 * (row + 8)), Qt::LeftButton);
        EXPECT_EQ(list.dropTarget(), 2);
        // The floating box is compared in screen coordinates and follows the cursor in both
        // directions, sideways too.
        EXPECT_EQ(list.moveWin()->hWnd()->pos() - list.hWnd()->mapToGlobal(QPoint(0, 0)),
                  QPoint(list.Item(0)->box.left + 3, list.Item(0)->box.top + 2 * (row + 8)) + QPoint(2, 2));
        testenv::keepShot(d, QStringLiteral("GroupOrder"));
        sendLeftMouse(w, QEvent::MouseButtonRelease, from + QPoint(3, 2 * (row + 8)), Qt::NoButton);
        EXPECT_FALSE(list.dragging());
        EXPECT_EQ(list.moveWin(), nullptr);
        EXPECT_EQ(itemNames(list), (QStringList{"G2", "G3", "G1"}));
        EXPECT_EQ(list.Item(2)->box.left, 8 + 24) << "laid out again";
        EXPECT_EQ(report.sections.moves, 0) << "nothing changes before OK";
        return clickOk(d);
    });
    EXPECT_EQ(result, IDOK);
    // The footers take the reverse of the new header order: headers G2, G3, G1 give footers F1,
    // F3, F2.
    EXPECT_EQ(report.sections.names(), (QStringList{"PageHeader", "G2", "G3", "G1", "Detail", "F1", "F3", "F2", "PageFooter"}));
    EXPECT_TRUE(report.sections.balanced());
}

TEST_F(GroupOrderTest, EscapeDuringADragStillMovesTheBoxAndCancelLeavesTheReport)
{
    FakeReport report;
    fill(report, 3);
    const QStringList before = report.sections.names();
    int result = run(report, [&](CGroupOrder& dialog, QDialog& d) {
        CGroupWin& list = dialog.list();
        QWidget* w = list.hWnd();
        const QPoint from = boxCentre(list, 2);
        // Presses the last box and takes it two rows up, so the target is row 0.
        sendLeftMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
        sendLeftMouse(w, QEvent::MouseMove, from - QPoint(0, 2 * (list.rowHeight() + 8)), Qt::LeftButton);
        EXPECT_EQ(list.dropTarget(), 0);
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(w, &other);
        EXPECT_TRUE(list.dragging()) << "other keys are dropped";
        // Sent to the list, which must use the key up itself; passed on, it would close the
        // dialog.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &escape);
        EXPECT_FALSE(list.dragging());
        EXPECT_TRUE(d.isVisible()) << "the Escape ended the drag, not the dialog";
        // Escape drops the box at its current target as letting the button go does; it does not
        // put it back.
        EXPECT_EQ(itemNames(list), (QStringList{"G3", "G1", "G2"}));
        // Control 2 is Cancel. The new order lived in the list alone, so the report keeps the old
        // one.
        qobject_cast<QAbstractButton*>(d.findChild<QWidget*>(QStringLiteral("2")))->click();
        return d.result();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(report.sections.names(), before);
    EXPECT_EQ(report.sections.moves, 0);
    EXPECT_TRUE(report.sections.balanced());
}

TEST_F(GroupOrderTest, NoGroupsShowsAnEmptyListAndOkChangesNothing)
{
    FakeReport report;
    // Leaves PageHeader, Detail and PageFooter, so neither a group header nor a group footer is
    // found.
    fill(report, 0);
    int result = run(report, [&](CGroupOrder& dialog, QDialog& d) {
        EXPECT_EQ(dialog.list().GetCount(), 0);
        EXPECT_FALSE(dialog.list().verticalBarShown());
        return clickOk(d);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(report.sections.moves, 0);
    EXPECT_TRUE(report.sections.balanced());
}

TEST_F(GroupOrderTest, WithoutFootersOkRenumbersTheHeadersOnly)
{
    FakeReport report;
    fill(report, 2, false);
    run(report, [&](CGroupOrder& dialog, QDialog& d) {
        // -1 stands for no group footer, and OK then has to leave the footers out.
        EXPECT_EQ(dialog.firstFooter(), -1);
        CGroupWin& list = dialog.list();
        // Calls the drag methods directly, in screen coordinates, where the mouse tests send
        // events to the widget.
        list.BeginDrag(1, list.hWnd()->mapToGlobal(boxCentre(list, 1)));
        list.DragMove(list.hWnd()->mapToGlobal(boxCentre(list, 1)) - QPoint(0, list.rowHeight() + 8), true);
        list.EndDrag();
        return clickOk(d);
    });
    EXPECT_EQ(report.sections.names(), (QStringList{"PageHeader", "G2", "G1", "Detail", "PageFooter"}));
    // One move would be enough to swap two headers. The count of 2 shows that each header is given
    // its place, even one that already stands there.
    EXPECT_EQ(report.sections.moves, 2);
    EXPECT_TRUE(report.sections.balanced());
}

TEST_F(GroupOrderTest, TheDialogKeepsItsMinimumAndItsAnchorsWhenResized)
{
    FakeReport report;
    fill(report, 2);
    run(report, [&](CGroupOrder& dialog, QDialog& d) {
        QWidget* ok = d.findChild<QWidget*>(QStringLiteral("1"));
        QWidget* cancel = d.findChild<QWidget*>(QStringLiteral("2"));
        QWidget* status = d.findChild<QWidget*>(QStringLiteral("1078"));
        QWidget* list = dialog.list().hWnd();
        // One size above the minimum both ways, one below it both ways, and one narrow and tall.
        for (const QSize size : {QSize(520, 400), QSize(100, 80), QSize(360, 600)}) {
            d.resize(size);
            QApplication::processEvents();
            // Takes the larger value in each direction, so 100 by 80 becomes 300 by 220 and the
            // others stay.
            const QSize expected = size.expandedTo(QSize(300, 220));
            EXPECT_EQ(d.size(), expected);
            // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the
            // edge.
            EXPECT_EQ(ok->geometry().right() + 1, expected.width() - 10);
            EXPECT_EQ(cancel->geometry().right() + 1, expected.width() - 10);
            EXPECT_EQ(status->geometry().bottom() + 1, expected.height());
            EXPECT_EQ(status->width(), expected.width());
            // The list is tied to its neighbours and not to the dialog: 8 pixels above the status
            // line and 16 left of the OK button, so it grows as they move.
            EXPECT_EQ(list->geometry().bottom() + 1, status->geometry().top() - 8);
            EXPECT_EQ(list->geometry().right() + 1, ok->geometry().left() - 16);
        }
        return clickOk(d);
    });
}

TEST_F(GroupOrderTest, HoldingTheBoxBelowTheListScrollsALineAfterTheDelayOfItsDistance)
{
    FakeReport report;
    fill(report, 14);
    // Time in milliseconds, moved on by the test alone. The clock reads it by reference, so no
    // real waiting is needed.
    qint64 now = 1000;
    run(report, [&](CGroupOrder& dialog, QDialog& d) {
        CGroupWin& list = dialog.list();
        list.setClock([&] { return now; });
        if (!list.verticalBarShown()) {
            ADD_FAILURE() << "fourteen groups need the vertical bar";
            return clickOk(d);
        }
        const int line = list.rowHeight() + 8;
        QWidget* w = list.hWnd();
        // The last row of pixels inside the list, so adding 40 puts the cursor 40 pixels out.
        const QPoint bottom = w->mapToGlobal(QPoint(40, w->height() - 1));
        list.BeginDrag(0, w->mapToGlobal(boxCentre(list, 0)));

        // 40 pixels below: a line every 20 ms at the most.
        list.DragMove(bottom + QPoint(0, 40), true);
        EXPECT_TRUE(list.autoScroll().on);
        EXPECT_EQ(list.autoScroll().delay, 20);
        // Exactly 20 ms is not yet enough; the line moves when more than the delay has passed, at
        // 21.
        now += 20;
        list.OnAutoScrollTick(true);
        EXPECT_EQ(list.scrollPosition().y, 0) << "not before the delay has passed";
        now += 1;
        list.OnAutoScrollTick(true);
        EXPECT_EQ(list.scrollPosition().y, line);
        EXPECT_TRUE(list.autoScroll().on) << "measured again: the next line waits its delay";
        now += 21;
        list.OnAutoScrollTick(true);
        EXPECT_EQ(list.scrollPosition().y, 2 * line);

        // 3 pixels below: 150 ms.
        list.DragMove(bottom + QPoint(0, 3), true);
        EXPECT_EQ(list.autoScroll().delay, 150);
        // 100 and then 51 make 151, just over the 150. The steps before this used 21 a line, so
        // the delay must have been taken anew from the shorter distance.
        now += 100;
        list.OnAutoScrollTick(true);
        EXPECT_EQ(list.scrollPosition().y, 2 * line);
        now += 51;
        list.OnAutoScrollTick(true);
        EXPECT_EQ(list.scrollPosition().y, 3 * line);

        // Back inside: no more scrolling; the button let go ends the drag.
        list.DragMove(bottom - QPoint(0, 20), true);
        EXPECT_FALSE(list.autoScroll().on);
        // Longer than any delay there is, so a list that stands still shows that scrolling is off.
        now += 500;
        list.OnAutoScrollTick(true);
        EXPECT_EQ(list.scrollPosition().y, 3 * line);
        // The argument tells whether the button is still held, so a release that the list did not
        // see as an event still ends the drag.
        list.OnAutoScrollTick(false);
        EXPECT_FALSE(list.dragging());
        return clickOk(d);
    });
}

TEST_F(GroupOrderTest, TheScrollBarsFollowTheListsSize)
{
    FakeReport report;
    fill(report, 14);
    run(report, [&](CGroupOrder& dialog, QDialog& d) {
        CGroupWin& list = dialog.list();
        EXPECT_TRUE(list.verticalBarShown());
        // The first argument picks the vertical direction.
        list.OnScroll(true, SB_BOTTOM);
        const int bottom = list.scrollPosition().y;
        // The content is 14 rows of row height + 8, plus 16: for a row of 23 that is 31 * 14 + 16
        // = 450. The lowest position is that less the visible height.
        EXPECT_EQ(bottom, (list.rowHeight() + 8) * 14 + 16 - list.clientRect().height());
        list.OnScroll(true, SB_LINEUP);
        EXPECT_EQ(list.scrollPosition().y, bottom - list.rowHeight() - 8);
        // Tall enough for every box: the bar goes and the list is at the top again.
        d.resize(d.width(), 900);
        QApplication::processEvents();
        EXPECT_FALSE(list.verticalBarShown());
        // The old position would leave the boxes shifted with no bar to bring them back, so it has
        // to be limited again on resizing.
        EXPECT_EQ(list.scrollPosition().y, 0);
        return clickOk(d);
    });
}

TEST_F(GroupOrderTest, TheDialogOpensCentredThenWhereItWasClosed)
{
    FakeReport report;
    fill(report, 1);
    QWidget owner;
    owner.setGeometry(200, 150, 600, 500);
    QRect first;
    run(report, [&](CGroupOrder&, QDialog& d) {
        // Taken before the test moves the dialog, so it is the place the dialog chose for itself.
        first = d.frameGeometry();
        d.setGeometry(130, 90, 410, 330);
        return clickOk(d);
    }, &owner);
    // Two pixels are allowed for rounding when odd sizes are halved.
    EXPECT_NEAR(first.center().x(), owner.frameGeometry().center().x(), 2);
    EXPECT_NEAR(first.center().y(), owner.frameGeometry().center().y(), 2);
    QRect again;
    // This is another dialog object with the same owner. Centring again would put it elsewhere, so
    // the equal rectangle shows that the place was remembered on closing.
    run(report, [&](CGroupOrder&, QDialog& d) {
        again = d.geometry();
        return clickOk(d);
    }, &owner);
    EXPECT_EQ(again, QRect(130, 90, 410, 330));
}

TEST_F(GroupOrderTest, ReorderGroupsOpensTheDialogOnlyOnAReport)
{
    IUnknown* unknown = CDesign::create(nullptr);
    ASSERT_NE(unknown, nullptr);
    IQnDesign* design = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IQnDesign, reinterpret_cast<void**>(&design)), S_OK);
    // QueryInterface gave design a reference of its own, so the first pointer can go at once
    // without ending the object.
    unknown->Release();

    // Not a report: E_FAIL and no dialog (ScriptedUi would report an unexpected modal).
    FakeSections notAReport;
    // The fake answers to IUnknown and IDispatch but not to IID_IQnReport, so being a COM object
    // is not enough.
    EXPECT_EQ(design->ReorderGroups(nullptr, &notAReport), E_FAIL);
    EXPECT_EQ(design->ReorderGroups(nullptr, nullptr), E_FAIL);

    FakeReport report;
    fill(report, 2);
    QString title;
    ui.onModal([&](QDialog& d) {
        title = d.windowTitle();
        return clickOk(d);
    });
    EXPECT_EQ(design->ReorderGroups(nullptr, &report), S_OK);
    EXPECT_EQ(title, QStringLiteral("Group Order"));
    // Back at the test's own reference: the call and its dialog have given up theirs.
    EXPECT_EQ(report.refs, 1u);
    design->Release();
}

} // namespace sarvik2
