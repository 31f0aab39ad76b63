// The light combo box and its drop-down: sizes and places, opening and closing by the rules, the
// events the host hears, stepping, and a shot of the open list.
#include "ServerFixture.h"
#include "ToolHost.h"

#include "designer/controls/Combobox2.h"
#include "designer/controls/DropDownWindow.h"
#include "designer/server/Module.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace sarvik2 {

// The height is the items plus a border of 2, and when that passes the maximum, as many whole
// items as fit. For 30 items of 16 the room is 120 - 2 = 118, which holds seven, so 7 * 16 + 2 =
// 114. The width is passed through unchanged.
TEST(DropDownGeometry, AHolderShowsWholeItemsBetweenItsLimits)
{
    struct Case {
        bool limits;
        int itemHeight, count, minimum, maximum;
        int height;
    };
    const Case cases[] = {
        {false, 16, 30, 8, 120, 120}, // no limits: 120 whatever the list holds
        {true, 16, 3, 8, 120, 50},    // three items and the border
        {true, 16, 30, 8, 120, 114},  // taller than 120: seven whole items
        {true, 14, 9, 8, 120, 114},   // 128 would pass: eight whole items
        {true, 14, 8, 8, 120, 114},   // exactly whole
        {true, 16, 0, 8, 120, 8},     // empty: the minimum
    };
    for (const Case& c : cases) {
        const SIZE s = HolderSize(90, c.limits, c.itemHeight, c.count, c.minimum, c.maximum);
        EXPECT_EQ(s.cx, 90);
        EXPECT_EQ(s.cy, c.height) << c.itemHeight << "x" << c.count;
    }
}

// Too low, the window goes above the anchor: 700 - 20 - 120 = 560. Too far right, it is pushed
// back to 1024 - 80 = 944. A place beyond the left edge is not corrected. In the "just fits" row
// the far edges equal the screen's and nothing moves.
TEST(DropDownGeometry, ADropDownOpensAboveAtTheBottomAndMovesLeftAtTheRight)
{
    const RECT screen = makeRect(0, 0, 1024, 768);
    struct Case {
        const char* name;
        int x, y;
        RECT placed;
    };
    const SIZE size{80, 120};
    const Case cases[] = {
        {"fits", 100, 200, makeRect(100, 200, 180, 320)},
        {"bottom", 100, 700, makeRect(100, 560, 180, 680)},  // above the 20-pixel anchor
        {"right", 1000, 200, makeRect(944, 200, 1024, 320)}, // right edge on the screen's
        {"left of the screen", -50, 200, makeRect(-50, 200, 30, 320)},
        {"corner", 1000, 700, makeRect(944, 560, 1024, 680)},
        {"just fits", 944, 648, makeRect(944, 648, 1024, 768)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceDropDown(c.x, c.y, size, 20, screen), c.placed) << c.name;
    // The virtual screen is all screens together.
    const RECT virt = VirtualScreen();
    EXPECT_FALSE(IsRectEmpty(virt));
}

// At rest the field runs on behind the arrow; with the box active or focused it stops short of it,
// at 84 before an arrow that begins at 86, or at 99 before 100 without a frame. The arrow, text
// and glyph stay where they are in both states.
TEST(ComboGeometry, ZonesAndGlyphFollowTheRectangleAndTheFrame)
{
    struct Case {
        RECT r;
        bool framed;
        DWORD state;
        RECT field, arrow, text;
        POINT glyph;
    };
    const Case cases[] = {
        {makeRect(0, 0, 100, 20), true, TS_ENABLED, makeRect(2, 1, 98, 18), makeRect(86, 2, 97, 17),
         makeRect(5, 2, 84, 19), POINT{89, 8}},
        {makeRect(0, 0, 100, 20), true, TS_ENABLED | TS_ACTIVE, makeRect(2, 1, 84, 18), makeRect(86, 2, 97, 17),
         makeRect(5, 2, 84, 19), POINT{89, 8}},
        {makeRect(10, 40, 110, 48), false, TS_ENABLED, makeRect(10, 40, 110, 48), makeRect(100, 40, 110, 48),
         makeRect(13, 41, 99, 49), POINT{102, 42}},
        {makeRect(10, 40, 110, 48), false, TS_FOCUSED, makeRect(10, 40, 99, 48), makeRect(100, 40, 110, 48),
         makeRect(13, 41, 99, 49), POINT{102, 42}},
    };
    for (const Case& c : cases) {
        const ComboZones z = ComboboxZones(c.r, c.framed, c.state);
        EXPECT_EQ(z.field, c.field) << c.framed << c.state;
        EXPECT_EQ(z.arrow, c.arrow) << c.framed << c.state;
        EXPECT_EQ(z.text, c.text) << c.framed << c.state;
        EXPECT_EQ(z.glyph.x, c.glyph.x) << c.framed << c.state;
        EXPECT_EQ(z.glyph.y, c.glyph.y) << c.framed << c.state;
    }
}

namespace {

// Gives each test a host with one combo box of three entries, the first chosen. The host is made
// after the base fixture is up and removed before it goes down, which is why it is held by
// pointer.
class ComboTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        setSystemColors(classicSystemColors());
        host = std::make_unique<TestHost>();
        host->widget->move(100, 100);
        host->widget->show();
        host->widget->activateWindow();
        combo = new ZkCombobox2(5, host.get());
        place = makeRect(10, 10, 130, 30);
        // The place is set twice, as the layout's rectangle and as the tool's current one, because
        // the tests press at points worked out from it without running a layout.
        combo->layoutRect() = place;
        combo->SetRect(&place, FALSE);
        for (const char16_t* t : {u"Arial", u"Courier New", u"Times New Roman"})
            combo->AddString(t, 0);
        combo->SetCurSel(0);
        host->addTool(combo);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The combo box was built with a pointer to the host, so it has to go first.
        delete combo;
        host.reset();
        QApplication::processEvents();
        resetSystemColors();
        ServerTest::TearDown();
    }
    // Focuses the combo box and drops its list from the arrow.
    void open()
    {
        host->SetFocusTool(combo, nullptr, -1);
        // Five pixels in from the right edge, at (125, 15), is on the arrow whether the box is
        // drawn with a frame or without.
        const POINT arrow{place.right - 5, place.top + 5};
        combo->OnLButtonDown(MK_LBUTTON, &arrow);
        ASSERT_TRUE(combo->holder().isOpen());
        // Drops the report of the opening itself, so that the tests see only what happens to the
        // open list.
        host->events.clear();
    }
    // Sends the key straight to the box's window and not to the list: while the list is open, the
    // box keeps the focus and passes the keys on.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, k, mods);
        QCoreApplication::sendEvent(combo->comboWindow(), &e);
    }

    std::unique_ptr<TestHost> host;
    ZkCombobox2* combo = nullptr;
    RECT place;
};

} // namespace

TEST_F(ComboTest, ThePressOnTheArrowDropsTheListBelowTheBox)
{
    host->SetFocusTool(combo, nullptr, -1);
    ASSERT_NE(combo->comboWindow(), nullptr);
    EXPECT_TRUE(combo->comboWindow()->isVisible());
    EXPECT_EQ(combo->comboWindow()->geometry(), toQRect(place));
    const POINT arrow{place.right - 5, place.top + 5};
    const long before = objectCount();
    combo->OnLButtonDown(MK_LBUTTON, &arrow);
    ZkDropDownListBoxHolder& holder = combo->holder();
    ASSERT_TRUE(holder.isOpen());
    EXPECT_EQ(host->codes(), (std::vector<int>{TOOL_DROPDOWN}));
    QWidget* list = holder.hWnd();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // The box is 20 high and the list begins 18 below its top, so the two overlap by two pixels.
    const QPoint below = combo->comboWindow()->mapToGlobal(QPoint(0, place.bottom - place.top - 2));
    EXPECT_EQ(list->geometry().topLeft(), below);
    EXPECT_EQ(list->width(), place.right - place.left);
    const int item = holder.list().GetItemHeight();
    // Three whole items and the border of 2, the same sum as in HolderSize.
    EXPECT_EQ(list->height(), 3 * item + 2);
    EXPECT_TRUE(holder.watcherRunning());
    // An open list counts as a living object, so the library cannot be unloaded beneath its
    // window; closing it gives the count back.
    EXPECT_EQ(objectCount(), before + 1);
    // Still open while the focus stays in the box.
    holder.OnWatcherTick();
    EXPECT_TRUE(holder.isOpen());
    int answer = 0;
    SendWndMessage(list, WM_ZKQUERY, 0, LPARAM(&answer));
    EXPECT_EQ(answer, 1);

    // The shot: the host with the open list below the box.
    const QPoint listAt = host->widget->mapFromGlobal(list->mapToGlobal(QPoint(0, 0)));
    // The list may reach below the host, so the picture is as tall as whichever ends lower. The
    // part neither of them paints stays white.
    QImage shot(host->widget->width(), std::max(host->widget->height(), listAt.y() + list->height()),
                QImage::Format_RGB32);
    shot.fill(Qt::white);
    {
        // The painter lives in its own block, so it has finished with the image before the image
        // is turned into a pixmap.
        QPainter p(&shot);
        host->widget->render(&p);
        list->render(&p, listAt);
    }
    QLabel view;
    view.setPixmap(QPixmap::fromImage(shot));
    view.resize(shot.size());
    testenv::keepShot(view, QStringLiteral("combo-list-open"));

    holder.Close();
    EXPECT_FALSE(holder.watcherRunning());
    EXPECT_EQ(objectCount(), before);
}

TEST_F(ComboTest, EscapeReportsTheCloseOnlyAndAClickOnANewEntryTheChoiceFirst)
{
    open();
    key(Qt::Key_Down); // the list moves its selection, but Escape throws it away
    key(Qt::Key_Escape);
    EXPECT_FALSE(combo->holder().isOpen());
    EXPECT_EQ(host->codes(), (std::vector<int>{TOOL_CLOSEUP}));
    // The box keeps its own text while the list is browsed; only an accepted entry is copied into
    // it.
    EXPECT_STREQ(combo->GetText(), "Arial");
    EXPECT_FALSE(combo->comboWindow()->isVisible());

    open();
    QListWidget* list = combo->holder().list().listWidget();
    ASSERT_NE(list, nullptr);
    // The item's rectangle is given in the coordinates of the list's viewport, so the click is
    // sent there and not to the list widget.
    const QPoint at = list->visualItemRect(list->item(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(combo->holder().isOpen());
    // The choice comes before the close, so a host that acts on the close already finds the new
    // selection.
    ASSERT_EQ(host->codes(), (std::vector<int>{TOOL_SELCHANGE, TOOL_CLOSEUP}));
    EXPECT_EQ(host->events[0].value, 2);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_STREQ(combo->GetText(), "Times New Roman");

    // A click on the entry already chosen closes without a change.
    open();
    // The list is fetched anew after each opening, and the pointer from the earlier one is not
    // used again.
    QListWidget* again = combo->holder().list().listWidget();
    QTest::mouseClick(again->viewport(), Qt::LeftButton, Qt::NoModifier, again->visualItemRect(again->item(2)).center());
    EXPECT_EQ(host->codes(), (std::vector<int>{TOOL_CLOSEUP}));
}

TEST_F(ComboTest, ReturnAcceptsTheEntryTheKeysMovedTo)
{
    open();
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(combo->holder().isOpen());
    // Down moves from the first entry to the second, and Return reports it in the same order as a
    // click does.
    EXPECT_EQ(host->codes(), (std::vector<int>{TOOL_SELCHANGE, TOOL_CLOSEUP}));
    EXPECT_STREQ(combo->GetText(), "Courier New");
}

TEST_F(ComboTest, ADoubleClickOnTheTextStepsAndWrapsAround)
{
    host->SetFocusTool(combo, nullptr, -1);
    // Ten pixels in from the left is on the text, well away from the arrow.
    const POINT text{place.left + 10, place.top + 5};
    const char* expected[] = {"Courier New", "Times New Roman", "Arial"};
    for (const char* e : expected) {
        host->events.clear();
        combo->OnLButtonDblClk(MK_LBUTTON, &text);
        EXPECT_STREQ(combo->GetText(), e);
        // A step also begins with the drop-down event, though it is meant to move the choice
        // without the list; a host that fills the box on that event has its entries ready before
        // the step.
        ASSERT_EQ(host->codes(), (std::vector<int>{TOOL_DROPDOWN, TOOL_SELCHANGE}));
        EXPECT_EQ(host->events[1].value, combo->GetCurSel());
    }
    EXPECT_EQ(combo->GetCurSel(), 0);

    // The toolbar's boxes that do not step ignore it.
    combo->setDoubleClickSteps(false);
    host->events.clear();
    combo->OnLButtonDblClk(MK_LBUTTON, &text);
    EXPECT_TRUE(host->events.empty());
    EXPECT_EQ(combo->GetCurSel(), 0);
}

TEST_F(ComboTest, AltDownOpensTheListOnItsFirstEntry)
{
    combo->SetCurSel(2);
    host->SetFocusTool(combo, nullptr, -1);
    key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->holder().isOpen());
    // The box stands on entry 2, but opening by keyboard begins at 0. With the arrow, by contrast,
    // the other tests rely on the list starting at the chosen entry.
    EXPECT_EQ(combo->holder().list().GetCurSel(), 0);
    // Tab while the list is closed goes to the host as event 10.
    combo->holder().Close();
    host->events.clear();
    key(Qt::Key_Tab);
    ASSERT_EQ(host->codes(), (std::vector<int>{TOOL_TAB}));
    EXPECT_EQ(host->events[0].value, VK_TAB);
}

TEST_F(ComboTest, MovingTheOwnerOrFocusingAnotherWindowClosesTheListAtTheNextTick)
{
    open();
    host->widget->move(160, 130);
    QApplication::processEvents();
    // Calls the tick directly, so this half does not wait for the timer; the second half leaves it
    // to the timer.
    combo->holder().OnWatcherTick();
    EXPECT_FALSE(combo->holder().isOpen());
    EXPECT_EQ(host->codes(), (std::vector<int>{TOOL_CLOSEUP}));

    host->widget->activateWindow();
    QApplication::processEvents();
    open();
    QWidget other;
    auto* field = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    field->setFocus();
    QApplication::processEvents();
    // Makes sure that the focus really moved. Otherwise the wait below would run to its limit for
    // a reason that has nothing to do with the watcher.
    ASSERT_EQ(QApplication::focusWidget(), field);
    // The watcher's own timer does it, at a tick of its own.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !combo->holder().isOpen(); }, testenv::kHangMs));
    EXPECT_EQ(host->codes(), (std::vector<int>{TOOL_CLOSEUP}));
}

TEST_F(ComboTest, AnEditableBoxCommitsTypedTextWhenItLosesTheFocus)
{
    delete combo;
    // The host's list still holds the deleted box and must be emptied before the host uses its
    // tools again. The new box takes the same member, so TearDown deletes it.
    host->tools.clear();
    combo = new ZkCombobox2(6, host.get());
    combo->setEditable(true);
    combo->layoutRect() = place;
    combo->SetRect(&place, FALSE);
    combo->SetText("10");
    host->addTool(combo);
    host->SetFocusTool(combo, nullptr, -1);
    QLineEdit* edit = combo->editWindow();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    edit->setText(QStringLiteral("12"));
    // Each change of the text is reported at once, but as an edit only; the commit follows when
    // the focus leaves.
    EXPECT_EQ(host->codes(), (std::vector<int>{TOOL_EDITCHANGE}));
    host->events.clear();
    // Passing no tool takes the focus away from the box, which is what triggers the commit.
    host->SetFocusTool(nullptr, nullptr, -1);
    EXPECT_EQ(host->codes(), (std::vector<int>{TOOL_TEXTCOMMIT}));
    EXPECT_STREQ(combo->GetText(), "12");
}

} // namespace sarvik2
