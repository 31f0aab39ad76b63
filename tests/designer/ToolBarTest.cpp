// The small owner-drawn toolbar: its cell layout, painting, hot and press tracking, the commands
// it sends, its tool collection, the shared tooltip's timing and the grid's toolbar resource.
#include "ServerFixture.h"

#include "designer/framework/WndMessage.h"
#include "designer/toolbars/ToolBar.h"
#include "designer/toolbars/ToolTip.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace sarvik2 {

namespace {

// ---- the cell layout ----------------------------------------------------------------------

struct LayoutCase {
    // Printed with each failed expectation, so a failure names its row.
    const char* name;
    RECT client;
    std::vector<ToolCell> cells;
    // Expected rectangles, one per entry in `cells`, hidden ones included, since the loop compares
    // by index.
    std::vector<RECT> bounds;
    // How many leading entries come before the first tool that does not fit. Separators and hidden
    // entries are counted too: the row with a hidden tool in the middle expects 3, not 2.
    int visibleCount;
};

// Bounds start empty because the layout computes them; only the size is input.
ToolCell tool(LONG w, LONG h)
{
    return ToolCell{true, false, SIZE{w, h}, RECT{}};
}
// Only the width of 2 shows in the expected cell, which is 2 + 7 = 9 pixels wide (26 to 35). The
// height comes from the bar, not from the 16 given here.
ToolCell separator()
{
    return ToolCell{true, true, SIZE{2, 16}, RECT{}};
}
// Takes recognisable bounds so that a row can tell "left alone" from "reset to empty".
ToolCell hidden(RECT keep)
{
    return ToolCell{false, false, SIZE{16, 16}, keep};
}

TEST(ToolBarLayout, CellsSitSideBySideCentredAndCountTheToolsThatFitCompletely)
{
    // Each tool's cell is its size plus 7 both ways, so 16 x 16 gives 23 x 23. The first starts at
    // x = 3 and the next where the last ended: 3, 26, 49. The top is half the spare height in
    // whole pixels: (30 - 23) / 2 = 3, (40 - 27) / 2 = 6, and (10 - 23) / 2 = -6. A right edge of
    // 26 fits a width of 28 but not one of 27.
    const std::vector<LayoutCase> cases = {
        {"one 16 x 16 tool, centred in a 30-pixel bar", {0, 0, 100, 30}, {tool(16, 16)}, {{3, 3, 26, 26}}, 1},
        {"an odd height leaves the extra pixel below", {0, 0, 100, 29}, {tool(16, 16)}, {{3, 3, 26, 26}}, 1},
        {"a separator runs from the inner top + 2 to the bottom - 4",
         {0, 0, 100, 30},
         {tool(16, 16), separator(), tool(16, 16)},
         {{3, 3, 26, 26}, {26, 5, 35, 26}, {35, 3, 58, 26}},
         3},
        {"a hidden tool keeps its bounds and takes no room",
         {0, 0, 100, 30},
         {tool(16, 16), hidden({1, 2, 3, 4}), tool(16, 16)},
         {{3, 3, 26, 26}, {1, 2, 3, 4}, {26, 3, 49, 26}},
         3},
        {"the first tool that does not fit ends the painted ones; later ones keep their places",
         {0, 0, 60, 30},
         {tool(16, 16), tool(16, 16), tool(16, 16), tool(2, 2)},
         {{3, 3, 26, 26}, {26, 3, 49, 26}, {49, 3, 72, 26}, {72, 10, 81, 19}},
         2},
        {"a tool that ends exactly at the inner edge fits", {0, 0, 28, 30}, {tool(16, 16)}, {{3, 3, 26, 26}}, 1},
        {"one pixel less and it does not", {0, 0, 27, 30}, {tool(16, 16)}, {{3, 3, 26, 26}}, 0},
        {"a bar lower than the cell: the top goes above 0, truncated toward zero",
         {0, 0, 100, 10},
         {tool(16, 16)},
         {{3, -6, 26, 17}},
         1},
        {"a tall caption makes a taller cell", {0, 0, 200, 40}, {tool(50, 20)}, {{3, 6, 60, 33}}, 1},
        {"no tools", {0, 0, 100, 30}, {}, {}, 0},
    };
    for (const LayoutCase& c : cases) {
        // The layout writes the bounds into the vector it is given, so it works on a copy of the
        // constant row.
        std::vector<ToolCell> cells = c.cells;
        EXPECT_EQ(LayoutToolCells(c.client, 3, 3, cells), c.visibleCount) << c.name;
        // Fatal, because the loop below indexes `c.bounds` by the positions in `cells`.
        ASSERT_EQ(cells.size(), c.bounds.size()) << c.name;
        for (size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ(cells[i].bounds, c.bounds[i]) << c.name << ", tool " << i;
    }
}

// ---- the toolbar window -------------------------------------------------------------------

// The owner window: records the WM_COMMAND words it is sent.
class CommandSink : public FWnd {
public:
    bool WindowProc(QObject* target, QEvent* event) override
    {
        // Returning false leaves ordinary Qt events, and events for other objects, to their normal
        // handling.
        if (target != hWnd() || event->type() != FMessageEvent::eventType())
            return false;
        auto* m = static_cast<FMessageEvent*>(event);
        if (m->message == WM_COMMAND) {
            commands.push_back(m->wParam);
            lParams.push_back(m->lParam);
        }
        // A window message counts as handled even when it is not WM_COMMAND and so was not
        // recorded.
        return true;
    }
    // The tool ids clicked on toolbar `control`, in order (the layout and font notices left out).
    std::vector<int> clicks(int control) const
    {
        // A click carries the control id in the high word and the tool id in the low word. The
        // layout and font notices use the same arrangement, so they must be dropped by their code;
        // a tool whose id equalled one of those codes would be dropped as well.
        std::vector<int> ids;
        for (WPARAM w : commands)
            if (int(w >> 16) == control && (w & 0xFFFF) != TBN_LAYOUT && (w & 0xFFFF) != TBN_FONTCHANGED)
                ids.push_back(int(w & 0xFFFF));
        return ids;
    }
    // Filled together with `lParams`. Tests clear only this vector, so after a clear the indices
    // no longer match and only the two `back()` entries belong to the same message.
    std::vector<WPARAM> commands;
    std::vector<LPARAM> lParams;
};

QPoint centreOf(const RECT& r)
{
    // Right and bottom are exclusive edges, and the halves are cut to whole pixels: {3, 3, 26, 26}
    // gives (14, 14).
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Runs toolbars against an owner that records commands and a clock and pointer that move only when
// a test changes them. Timer handlers are called directly, so no test has to wait for real time.
class ToolBarTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Fixed colours let the tests compare exact pixels, such as 0xFFC0C0C0 for the bare bar,
        // whatever the desktop's theme.
        setSystemColors(classicSystemColors());
        // The tooltip's world: a tick, a pointer and the window under it that the test moves.
        setToolClock(ToolClock{[this] { return tick; }, [this] { return cursor; },
                               [this](const QPoint&) { return under; }, [] { return true; }});
        sink.RegisterClass("TestOwner");
        sink.Create(QString(), QRect(0, 0, 300, 100), nullptr);
        sink.hWnd()->show();
    }
    void TearDown() override
    {
        // Gives back the one reference the fixture holds on each toolbar, while the owner window
        // still exists.
        for (FToolBar* bar : bars)
            bar->Release();
        delete sink.hWnd();
        // Lets pending events run while the test clock is still installed. The clock's functions
        // capture this fixture, so they must be reset before it is destroyed.
        QApplication::processEvents();
        resetToolClock();
        resetSystemColors();
        ServerTest::TearDown();
    }
    // A toolbar of `width` pixels with the grid's two buttons and a third like them.
    FToolBar* makeBar(int width, int control = 200, int top = 0)
    {
        auto* bar = new FToolBar;
        // Recorded before anything can fail, so that TearDown releases the toolbar in every case.
        bars.push_back(bar);
        bar->CreateToolBar(sink.hWnd(), QRect(0, top, width, 30), control);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(bar->LoadToolBar(7235));
        // The resource supplies two tools, so this one gets the id 2, the count at the moment it
        // is added.
        bar->tools().Add(nullptr);
        CZkTool* third = bar->tools().at(2);
        third->width = 16;
        third->height = 16;
        third->imageIndex = 0;
        // The fields above are written directly, without the setters, so the layout is run by hand
        // to give the third tool its place, {49, 3, 72, 26}.
        bar->Layout();
        return bar;
    }
    // Moves the pointer over a point of the bar, as the window and the tooltip see it.
    void hover(FToolBar* bar, const QPoint& at)
    {
        // The pointer position and the window under it are set before the event, because they are
        // what the clock reports while the move is being handled.
        cursor = bar->hWnd()->mapToGlobal(at);
        under = bar->hWnd();
        sendClickMouse(bar->hWnd(), QEvent::MouseMove, at);
    }
    void click(FToolBar* bar, const QPoint& at)
    {
        // Sends only the two button events; `cursor` and `under` keep the values of the last
        // hover.
        sendClickMouse(bar->hWnd(), QEvent::MouseButtonPress, at);
        sendClickMouse(bar->hWnd(), QEvent::MouseButtonRelease, at);
    }
    void setTip(FToolBar* bar, int index, const char16_t* text)
    {
        BStr tip(QString::fromUtf16(text));
        bar->tools().at(index)->put_ToolTipText(tip.get());
    }

    CommandSink sink;
    // Holds one reference to each toolbar a test creates; TearDown releases them.
    std::vector<FToolBar*> bars;
    // Milliseconds as the tooltip sees them. Tests only ever add to it.
    quint32 tick = 1000000;
    QPoint cursor;
    QWidget* under = nullptr;
};

TEST_F(ToolBarTest, TheGridsResourceMakesTwoSixteenPixelButtonsWithTheirImages)
{
    // Built without makeBar, which would add a third tool to the two from the resource.
    auto* bar = new FToolBar;
    bars.push_back(bar);
    ASSERT_TRUE(bar->CreateToolBar(sink.hWnd(), QRect(0, 0, 100, 29), 200));
    ASSERT_TRUE(bar->LoadToolBar(7235));
    ASSERT_EQ(bar->tools().count(), 2);
    EXPECT_EQ(bar->buttonSize().cx, 16);
    EXPECT_EQ(bar->buttonSize().cy, 16);
    const int ids[] = {40004, 40005};
    for (int i = 0; i < 2; ++i) {
        CZkTool* t = bar->tools().at(i);
        EXPECT_EQ(t->id, ids[i]);
        EXPECT_EQ(t->style, TOOL_BUTTON);
        EXPECT_EQ(t->imageIndex, i);
        EXPECT_EQ(t->ToolSize().cx, 16);
        EXPECT_EQ(t->ToolSize().cy, 16);
    }
    ASSERT_EQ(bar->images().size(), 2u);
    EXPECT_EQ(bar->images()[0].size(), QSize(16, 16));
    // The grey of the bitmap is its mask: transparent; the drawing is not.
    EXPECT_EQ(qAlpha(bar->images()[0].pixel(0, 0)), 0);
    EXPECT_EQ(bar->images()[0].pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(bar->tools().at(0)->bounds, (RECT{3, 3, 26, 26}));
    EXPECT_EQ(bar->tools().at(1)->bounds, (RECT{26, 3, 49, 26}));
    // A resource that does not exist changes nothing.
    EXPECT_FALSE(bar->LoadToolBar(9999));
    EXPECT_EQ(bar->tools().count(), 2);
    EXPECT_EQ(bar->GetPreferredSize().cx, 0);
    EXPECT_GE(bar->GetPreferredSize().cy, 29);

    bar->SetToolChecked(40005, true);
    // Tools are looked up by id, and an id that no tool has is ignored.
    bar->SetToolChecked(12345, true);
    EXPECT_TRUE(bar->tools().at(1)->flags & TF_CHECKED);
    EXPECT_FALSE(bar->tools().at(0)->flags & TF_CHECKED);
    bar->setFrameStyle(0);
    bar->hWnd()->resize(60, 29);
    // Pixel (27, 4) lies one pixel inside the corner of the second cell at (26, 3), on its sunken
    // edge; (4, 4) is the same spot in the first cell.
    const QImage picture = bar->Render();
    testenv::keepShot(*bar->hWnd(), QStringLiteral("designer_toolbar_grid"));
    // The checked button is dithered inside its sunken edge; the other one is flat.
    EXPECT_EQ(picture.pixel(27, 4), 0xFF808080u);
    EXPECT_EQ(picture.pixel(4, 4), 0xFFC0C0C0u);
}

TEST_F(ToolBarTest, AToolThatDoesNotFitIsNotPaintedButStillHoversShowsItsTipAndClicks)
{
    // At 60 pixels the third cell, 49 to 72, runs past the right edge, so only two tools count as
    // visible.
    FToolBar* bar = makeBar(60);
    ASSERT_EQ(bar->visibleCount(), 2);
    CZkTool* cut = bar->tools().at(2);
    ASSERT_EQ(cut->bounds, (RECT{49, 3, 72, 26}));
    setTip(bar, 2, u"Cut off");

    // A hot tool that fits shows its raised edge; the one cut off shows nothing at all.
    hover(bar, QPoint(10, 10));
    EXPECT_EQ(bar->Render().pixel(4, 4), 0xFFFFFFFFu);
    hover(bar, QPoint(52, 10));
    // The hot tool is kept once for all toolbars, as a toolbar and an index, hence the static
    // calls.
    EXPECT_EQ(FToolBar::hotToolBar(), bar);
    EXPECT_EQ(FToolBar::hotIndex(), 2);
    EXPECT_TRUE(cut->flags & TF_HOT);
    const QImage picture = bar->Render();
    // Covers the part of the cut cell that lies within the bar, so even a stray edge pixel would
    // be caught.
    for (int x = 50; x < 59; ++x)
        for (int y = 4; y < 26; ++y)
            ASSERT_EQ(picture.pixel(x, y), 0xFFC0C0C0u) << x << "," << y;

    CToolTip* tip = CToolTip::Existing();
    ASSERT_NE(tip, nullptr);
    // The tooltip knows a tool by its index plus one: index 2 gives 3.
    EXPECT_EQ(tip->currentId(), 3);
    EXPECT_EQ(tip->text(), QStringLiteral("Cut off"));

    click(bar, QPoint(52, 10));
    // The command carries the tool's id, which for this tool happens to equal its index.
    EXPECT_EQ(sink.clicks(200), (std::vector<int>{2}));
}

TEST_F(ToolBarTest, ASeparatorIsHoveredAndClickedAndSendsItsId)
{
    auto* bar = new FToolBar;
    bars.push_back(bar);
    bar->CreateToolBar(sink.hWnd(), QRect(0, 0, 200, 30), 77);
    bar->tools().Add(nullptr);
    bar->tools().Add(nullptr);
    ASSERT_EQ(bar->tools().at(0)->put_Style(TOOL_SEPARATOR), S_OK);
    // Read straight after the style is set: the setter has already laid the bar out again. The
    // width is 2 + 7 = 9, from 3 to 12.
    const RECT cell = bar->tools().at(0)->bounds;
    EXPECT_EQ(cell, (RECT{3, 5, 12, 26}));
    hover(bar, centreOf(cell));
    EXPECT_EQ(FToolBar::hotIndex(), 0);
    click(bar, centreOf(cell));
    EXPECT_EQ(sink.clicks(77), (std::vector<int>{0}));
    // The tool's id is 0, so the whole word is just the control id in the high half.
    EXPECT_EQ(sink.commands.back(), WPARAM(77) << 16);
    // Drawn as the etched line at the cell's centre, hot or not.
    const QImage picture = bar->Render();
    EXPECT_EQ(picture.pixel(cell.left + 1 + 4, 10), 0xFF808080u);
    EXPECT_EQ(picture.pixel(cell.left + 1 + 5, 10), 0xFFFFFFFFu);
    EXPECT_EQ(picture.pixel(cell.left + 1, cell.top + 1), 0xFFC0C0C0u);
}

TEST_F(ToolBarTest, AReleaseOutsideTheCellSendsNothingAndMovingBackInFirstStillClicks)
{
    FToolBar* bar = makeBar(200);
    QWidget* w = bar->hWnd();
    CZkTool* first = bar->tools().at(0);
    const QPoint inside = centreOf(first->bounds);
    // Past the last cell, which ends at 72, but still within the 200-pixel bar.
    const QPoint outside(150, 10);

    sendClickMouse(w, QEvent::MouseButtonPress, inside);
    EXPECT_TRUE(first->flags & TF_PRESSED);
    EXPECT_TRUE(bar->inPress());
    sendClickMouse(w, QEvent::MouseMove, outside);
    // Leaving the cell only takes away the pressed look. The press itself goes on until the
    // release, which is why moving back in restores the flag below.
    EXPECT_FALSE(first->flags & TF_PRESSED);
    sendClickMouse(w, QEvent::MouseButtonRelease, outside);
    EXPECT_TRUE(sink.clicks(200).empty());
    EXPECT_FALSE(bar->inPress());

    sendClickMouse(w, QEvent::MouseButtonPress, inside);
    sendClickMouse(w, QEvent::MouseMove, outside);
    sendClickMouse(w, QEvent::MouseMove, inside);
    EXPECT_TRUE(first->flags & TF_PRESSED);
    sendClickMouse(w, QEvent::MouseButtonRelease, inside);
    EXPECT_EQ(sink.clicks(200), (std::vector<int>{40004}));
    EXPECT_FALSE(first->flags & TF_PRESSED);

    // A disabled tool takes no press at all.
    first->put_Enabled(VARIANT_FALSE);
    click(bar, inside);
    // Still the one click from before; the disabled tool added none.
    EXPECT_EQ(sink.clicks(200).size(), 1u);
}

TEST_F(ToolBarTest, TheHeldToolStaysTheOneClickedWhenToolsComeOrGoMeanwhile)
{
    FToolBar* bar = makeBar(300);
    QWidget* w = bar->hWnd();
    CZkTool* held = bar->tools().at(0);
    // The test's own reference keeps the tool readable after the toolbar has dropped it.
    held->AddRef();
    sendClickMouse(w, QEvent::MouseButtonPress, centreOf(held->bounds));
    // A tool inserted before it moves it to the right while the button is down.
    ASSERT_EQ(bar->tools().Insert(0, nullptr), S_OK);
    CZkTool* inserted = bar->tools().at(0);
    ASSERT_EQ(bar->tools().at(1), held);
    // The bounds are read again here, since the insertion moved the held tool one cell to the
    // right.
    sendClickMouse(w, QEvent::MouseMove, centreOf(held->bounds));
    sendClickMouse(w, QEvent::MouseButtonRelease, centreOf(held->bounds));
    EXPECT_EQ(sink.clicks(200), (std::vector<int>{40004}));
    EXPECT_FALSE(held->flags & TF_PRESSED);
    EXPECT_FALSE(inserted->flags & TF_PRESSED);
    // Each keeps the count it had: the toolbar's, and the test's own for the held one.
    EXPECT_EQ(inserted->AddRef(), 2u);
    EXPECT_EQ(inserted->Release(), 1u);
    EXPECT_EQ(held->AddRef(), 3u);
    EXPECT_EQ(held->Release(), 2u);

    // Tools loaded anew while the button is down: the held tool is no longer there to click.
    sink.commands.clear();
    // Index 2 now, because the inserted tool pushed the resource's second button along.
    CZkTool* second = bar->tools().at(2);
    second->AddRef();
    sendClickMouse(w, QEvent::MouseButtonPress, centreOf(second->bounds));
    ASSERT_TRUE(bar->LoadToolBar(7235));
    sendClickMouse(w, QEvent::MouseButtonRelease, centreOf(second->bounds));
    EXPECT_TRUE(sink.clicks(200).empty());
    EXPECT_FALSE(bar->inPress());
    // Zero means that neither the toolbar nor the unfinished press still holds the tool; the
    // pointer must not be used after this.
    EXPECT_EQ(second->Release(), 0u) << "only the test held it any more";
    held->Release();
}

TEST_F(ToolBarTest, ACheckButtonTogglesOnClickAndAPlainButtonDoesNot)
{
    FToolBar* bar = makeBar(200);
    CZkTool* check = bar->tools().at(0);
    CZkTool* plain = bar->tools().at(1);
    ASSERT_EQ(check->put_Style(TOOL_CHECK), S_OK);
    hover(bar, centreOf(check->bounds));
    click(bar, centreOf(check->bounds));
    EXPECT_TRUE(check->flags & TF_CHECKED);
    // Now checked, it is no longer drawn hot.
    EXPECT_FALSE(check->flags & TF_HOT);
    click(bar, centreOf(check->bounds));
    EXPECT_FALSE(check->flags & TF_CHECKED);
    click(bar, centreOf(plain->bounds));
    EXPECT_FALSE(plain->flags & TF_CHECKED);
    VARIANT_BOOL checked = 0;
    // A plain button can be checked from code, and a click then leaves that state as it is.
    plain->put_Checked(VARIANT_TRUE);
    plain->get_Checked(&checked);
    EXPECT_EQ(checked, VARIANT_TRUE);
    click(bar, centreOf(plain->bounds));
    EXPECT_TRUE(plain->flags & TF_CHECKED);
    // Every click sends its command, whether or not it toggled anything.
    EXPECT_EQ(sink.clicks(200), (std::vector<int>{40004, 40004, 40005, 40005}));
}

TEST_F(ToolBarTest, MovingToAnotherToolbarsToolClearsTheFirstHotToolFirst)
{
    FToolBar* upper = makeBar(200, 200, 0);
    FToolBar* lower = makeBar(200, 300, 40);
    CZkTool* a = upper->tools().at(1);
    CZkTool* b = lower->tools().at(0);
    hover(upper, centreOf(a->bounds));
    EXPECT_TRUE(a->flags & TF_HOT);
    EXPECT_TRUE(upper->hoverTimer()->isActive());
    hover(lower, centreOf(b->bounds));
    EXPECT_FALSE(a->flags & TF_HOT);
    EXPECT_FALSE(upper->hoverTimer()->isActive());
    EXPECT_TRUE(b->flags & TF_HOT);
    EXPECT_EQ(FToolBar::hotToolBar(), lower);
    EXPECT_EQ(FToolBar::hotIndex(), 0);

    // The pointer leaves the window: the next tick of timer 555 clears the hot tool.
    cursor = QPoint(-500, -500);
    lower->OnHoverTimer();
    EXPECT_FALSE(b->flags & TF_HOT);
    EXPECT_EQ(FToolBar::hotToolBar(), nullptr);
    EXPECT_FALSE(lower->hoverTimer()->isActive());
}

TEST_F(ToolBarTest, TheToolCollectionNumbersItsToolsAndRefusesWhatIsOutOfRange)
{
    auto* bar = new FToolBar;
    bars.push_back(bar);
    IZkTools* tools = nullptr;
    ASSERT_EQ(bar->get_Tools(&tools), S_OK);
    BStr caption(QStringLiteral("Print"));
    ASSERT_EQ(tools->Add(caption.get()), S_OK);
    ASSERT_EQ(tools->Add(nullptr), S_OK);
    ASSERT_EQ(tools->Insert(0, caption.get()), S_OK);
    LONG count = 0;
    tools->get_Count(&count);
    ASSERT_EQ(count, 3);
    // An id is the tool count at the time of creation, not a position. The two Add calls gave 0
    // and 1, and the later insertion at the front gave 2.
    const SHORT expected[] = {2, 0, 1};
    for (SHORT i = 0; i < 3; ++i) {
        IZkTool* t = nullptr;
        ASSERT_EQ(tools->get_Item(i, &t), S_OK);
        SHORT id = -1;
        t->get_ID(&id);
        EXPECT_EQ(id, expected[i]) << "position " << i;
        // get_Item hands out a reference that the caller must release.
        t->Release();
    }
    IZkTool* none = nullptr;
    EXPECT_EQ(tools->get_Item(3, &none), E_FAIL);
    EXPECT_EQ(tools->get_Item(-1, &none), E_FAIL);
    EXPECT_EQ(tools->Insert(5, nullptr), E_FAIL);
    EXPECT_EQ(tools->Insert(-1, nullptr), E_FAIL);
    tools->get_Count(&count);
    EXPECT_EQ(count, 3);

    // Styles 0 to 8 are taken; 9 and -1 are refused and the style stays.
    IZkTool* t = nullptr;
    // Position 2 holds the tool added with a null caption, which is why its caption reads back as
    // null below.
    tools->get_Item(2, &t);
    EXPECT_EQ(t->put_Style(8), S_OK);
    EXPECT_EQ(t->put_Style(9), E_FAIL);
    EXPECT_EQ(t->put_Style(-1), E_FAIL);
    SHORT style = 0;
    t->get_Style(&style);
    EXPECT_EQ(style, 8);
    BStr read;
    t->get_Caption(&read);
    EXPECT_TRUE(read.isNull());
    ISupportErrorInfo* errors = nullptr;
    ASSERT_EQ(t->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&errors)), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IZkTool), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IZkToolBar), S_FALSE);
    errors->Release();
    void* other = nullptr;
    EXPECT_EQ(t->QueryInterface(IID_IZkToolBar, &other), E_NOINTERFACE);
    t->Release();
    // The type library does not describe these interfaces.
    EXPECT_EQ(tools->GetIDsOfNames(IID_IDispatch, nullptr, 0, 0, nullptr), E_INVALIDARG);
}

TEST_F(ToolBarTest, TheToolbarTellsItsOwnerOfLayoutFontFocusAndPassesCommandsOn)
{
    auto* bar = new FToolBar;
    bars.push_back(bar);
    bar->CreateToolBar(sink.hWnd(), QRect(0, 0, 200, 30), 200);
    // Drops what creating the toolbar sent, so that only the refresh can satisfy the checks.
    sink.commands.clear();
    bar->Refresh();
    ASSERT_FALSE(sink.commands.empty());
    EXPECT_EQ(sink.commands.back(), MAKEWPARAM(TBN_LAYOUT, 200));

    ASSERT_NE(bar->font(), nullptr);
    sink.commands.clear();
    bar->font()->put_Bold(TRUE);
    // Fatal, because the next line reads the entry before the last. A font change lays the bar out
    // first and reports the font afterwards.
    ASSERT_GE(sink.commands.size(), 2u);
    EXPECT_EQ(sink.commands[sink.commands.size() - 2], MAKEWPARAM(TBN_LAYOUT, 200));
    EXPECT_EQ(sink.commands.back(), MAKEWPARAM(TBN_FONTCHANGED, 200));

    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(bar->hWnd(), &focus);
    // Here the words are the other way round from the layout notice: control id low, code high,
    // with the window in lParam.
    EXPECT_EQ(sink.commands.back(), MAKEWPARAM(200, TBN_FOCUS));
    EXPECT_EQ(sink.lParams.back(), reinterpret_cast<LPARAM>(bar->hWnd()));

    // Both halves of the value are non-zero, so a change to either word would show.
    SendWndMessage(bar->hWnd(), WM_COMMAND, 0x12345, 9);
    EXPECT_EQ(sink.commands.back(), WPARAM(0x12345));
    EXPECT_EQ(sink.lParams.back(), 9);

    // A notification window of its own takes them from now on.
    CommandSink other;
    other.RegisterClass("TestOther");
    other.Create(QString(), QRect(0, 0, 10, 10), nullptr);
    bar->setNotifyWindow(other.hWnd());
    bar->Refresh();
    EXPECT_EQ(other.commands.back(), MAKEWPARAM(TBN_LAYOUT, 200));
    // Must come before the window is deleted, or the toolbar would go on pointing at a destroyed
    // window.
    bar->setNotifyWindow(nullptr);
    delete other.hWnd();
}

TEST_F(ToolBarTest, ATipShownForFiveSecondsGoesAndDoesNotReturnOnTheSameTool)
{
    FToolBar* bar = makeBar(200);
    setTip(bar, 0, u"Categorized");
    setTip(bar, 1, u"Alphabetic");
    const QPoint first = centreOf(bar->tools().at(0)->bounds);
    // The tooltip is shared, so the clock is moved far past any tip shown earlier; otherwise this
    // one could appear at once.
    tick += 10000;
    hover(bar, first);
    CToolTip* tip = CToolTip::Existing();
    ASSERT_NE(tip, nullptr);
    // The last tip disappeared long ago: it waits for timer 407.
    EXPECT_EQ(tip->state(), CToolTip::Waiting);
    EXPECT_TRUE(tip->timerActive());
    tick += 600;
    tip->OnTimer();
    EXPECT_EQ(tip->state(), CToolTip::Shown);
    EXPECT_TRUE(tip->hWnd()->isVisible());
    EXPECT_EQ(tip->hWnd()->pos(), cursor + QPoint(0, 20));

    tick += 4000;
    tip->OnTimer();
    EXPECT_EQ(tip->state(), CToolTip::Shown);
    // 4000 + 1001 = 5001 ms since the tip appeared, just over the five seconds.
    tick += 1001;
    tip->OnTimer();
    EXPECT_EQ(tip->state(), CToolTip::TimedOut);
    EXPECT_FALSE(tip->hWnd()->isVisible());

    // Moving about on the same tool brings nothing back.
    tick += 300;
    // One pixel away from the centre is still in the same cell. TimedOut differs from Idle in that
    // it keeps the tip away while the pointer stays on this tool.
    hover(bar, first + QPoint(1, 1));
    tip->OnTimer();
    hover(bar, first);
    tick += 5000;
    tip->OnTimer();
    EXPECT_EQ(tip->state(), CToolTip::TimedOut);
    EXPECT_FALSE(tip->hWnd()->isVisible());
}

TEST_F(ToolBarTest, ASecondTipWithinASecondOfTheLastShowsAtOnceAndLaterOnesWait)
{
    FToolBar* bar = makeBar(200);
    setTip(bar, 0, u"Categorized");
    setTip(bar, 1, u"Alphabetic");
    setTip(bar, 2, u"Third");
    const QPoint first = centreOf(bar->tools().at(0)->bounds);
    const QPoint second = centreOf(bar->tools().at(1)->bounds);
    const QPoint third = centreOf(bar->tools().at(2)->bounds);
    tick += 10000;
    hover(bar, first);
    tick += 600;
    CToolTip* tip = CToolTip::Existing();
    tip->OnTimer();
    ASSERT_EQ(tip->state(), CToolTip::Shown);

    // Leaving the tool hides the tip at the next tick.
    cursor = QPoint(-500, -500);
    tip->OnTimer();
    EXPECT_EQ(tip->state(), CToolTip::Idle);
    // 900 ms after the tip was hidden is still within the second, so the next tip skips the delay.
    // Further down, 1001 ms is too late and the tip waits again.
    tick += 900;
    hover(bar, second);
    EXPECT_EQ(tip->state(), CToolTip::Shown);
    EXPECT_EQ(tip->text(), QStringLiteral("Alphabetic"));
    EXPECT_TRUE(tip->hWnd()->isVisible());

    // Straight from one shown tip to the next tool: shown at once as well.
    hover(bar, third);
    EXPECT_EQ(tip->state(), CToolTip::Shown);
    EXPECT_EQ(tip->currentId(), 3);

    cursor = QPoint(-500, -500);
    tip->OnTimer();
    tick += 1001;
    hover(bar, first);
    EXPECT_EQ(tip->state(), CToolTip::Waiting);

    // A press hides the tip and restarts the delay.
    tick += 600;
    tip->OnTimer();
    ASSERT_EQ(tip->state(), CToolTip::Shown);
    sendClickMouse(bar->hWnd(), QEvent::MouseButtonPress, first);
    EXPECT_EQ(tip->state(), CToolTip::Idle);
    sendClickMouse(bar->hWnd(), QEvent::MouseButtonRelease, first);
    // The clock has not moved since the press, yet the tip waits: a press cancels the quick
    // showing that simply leaving a tool would allow.
    hover(bar, second);
    EXPECT_EQ(tip->state(), CToolTip::Waiting);
}

TEST_F(ToolBarTest, ATipNearTheWorkAreasEdgesStaysInsideIt)
{
    FToolBar* bar = makeBar(200);
    setTip(bar, 0, u"A rather long tooltip text");
    tick += 10000;
    hover(bar, centreOf(bar->tools().at(0)->bounds));
    CToolTip* tip = CToolTip::Existing();
    const QRect work = QApplication::primaryScreen()->availableGeometry();
    // The tip follows the cursor it finds at its timer.
    cursor = QPoint(work.right() - 5, work.bottom() - 5);
    // A rectangle this large contains the new cursor position, so the timer does not treat the
    // pointer as having left the tool.
    const RECT anywhere{-10000, -10000, 10000, 10000};
    // Ends the tracking started by the hover, so that Track begins a new wait.
    tip->Hide();
    tip->Track(50, QStringLiteral("A rather long tooltip text"), anywhere, false);
    tick += 600;
    tip->OnTimer();
    ASSERT_EQ(tip->state(), CToolTip::Shown);
    const QRect placed = tip->hWnd()->geometry();
    EXPECT_EQ(placed.right(), work.right());
    // Placed 20 pixels below the cursor, the tip would start 15 pixels under the work area's
    // bottom. It goes above instead, its last row 15 pixels higher than the cursor.
    EXPECT_EQ(placed.bottom(), work.bottom() - 20);
}

} // namespace

} // namespace sarvik2
