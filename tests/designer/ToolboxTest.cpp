// The toolbox window: bands laid out and expanded, the scroll buttons and their steps, the header
// press and release, painting; and the property toolbox's rows, values, points and lists.
#include "ServerFixture.h"

#include "designer/controls/Buttons.h"
#include "designer/controls/Combobox2.h"
#include "designer/controls/OwnerListBox.h"
#include "designer/controls/UBToolBox.h"
#include "designer/framework/Utilities.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

namespace sarvik2 {

namespace {

// A toolbox whose caption and workspace colours a test chooses.
class ColouredToolBox : public ZkToolBox {
public:
    // The test's entry in colours wins and an index without one falls through to the base class,
    // so a test overrides just the colours it cares about.
    COLORREF GetSysColor(int index) override
    {
        auto it = colours.find(index);
        return it != colours.end() ? it->second : ZkToolBox::GetSysColor(index);
    }
    std::map<int, COLORREF> colours;
};

// Every test here gets a 200 by 120 pixel toolbox. The literal 120 in the scroll arithmetic below
// is this window height, so the two must change together.
class ToolBoxTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        setSystemColors(classicSystemColors());
        parent = std::make_unique<QWidget>();
        parent->resize(260, 200);
        parent->show();
        box.CreateToolBox(parent.get(), QRect(0, 0, 200, 120));
        box.hWnd()->show();
        QApplication::processEvents();
    }
    // The bands are removed and pending events are drained while the parent window still exists,
    // and the base fixture is torn down last.
    void TearDown() override
    {
        box.RemoveAllBands();
        QApplication::processEvents();
        resetSystemColors();
        ServerTest::TearDown();
    }
    // A band of `rows` labels, 20 pixels each.
    ZkCategory* addBand(const char* caption, int rows, BOOL expanded)
    {
        // The band's id is the count of bands before it is added, so the first band gets 0 and the
        // second gets 1.
        auto* band = new ZkCategory(WORD(box.bandCount()), &box);
        band->SetText(caption);
        band->setExpanded(expanded);
        for (int i = 0; i < rows; ++i) {
            auto* label = new ZkLabel(WORD(100 + i), &box, 0);
            // Row positions start again from 0 in each band, so they are relative to the band and
            // not to the toolbox. The third row, for example, spans 40 to 60.
            label->layoutRect() = makeRect(0, i * 20, 200, (i + 1) * 20);
            band->AddChild(label);
        }
        // Adding a band does not replace the layout pass: callers run Relayout after their last
        // addBand and before they rely on positions or scroll buttons.
        box.AddBand(band);
        return band;
    }
    QWidget* window() { return box.hWnd(); }
    // The point is 3 pixels below the band's current top. It reads the laid-out rectangle, so it
    // is meaningful only after Relayout and goes stale when the band moves.
    QPoint headerOf(ZkCategory* band) { return QPoint(20, band->rect().top + 3); }
    void paint() { box.Render(); }

    std::unique_ptr<QWidget> parent;
    ColouredToolBox box;
};

TEST_F(ToolBoxTest, ExpandingABandRelaysOutAndShowsTheLowerButtonWhenTheContentOverflows)
{
    ZkCategory* first = addBand("Font", 6, FALSE);
    addBand("Colors", 2, FALSE);
    box.Relayout();
    paint();
    EXPECT_FALSE(box.toolboxState() & ZkToolBox::LowerShown);
    // Keeping the collapsed height lets the later check avoid knowing how tall a header is:
    // expanding must add just the six rows, 6 * 20 = 120.
    const int collapsed = box.contentHeight();

    // The press only starts tracking; the band is expanded once the release arrives over the same
    // header.
    sendLeftMouse(window(), QEvent::MouseButtonPress, headerOf(first));
    EXPECT_TRUE(first->state() & TS_TRACKING);
    sendLeftMouse(window(), QEvent::MouseButtonRelease, headerOf(first), Qt::NoButton);
    EXPECT_TRUE(first->expanded());
    EXPECT_FALSE(first->state() & (TS_TRACKING | TS_PRESSED));
    EXPECT_EQ(box.contentHeight(), collapsed + 6 * 20);
    // The six rows alone fill the 120 pixel window, so with the headers on top the content must
    // overflow.
    EXPECT_TRUE(box.toolboxState() & ZkToolBox::LowerShown);
    EXPECT_TRUE(box.lowerButton()->hWnd()->isVisible());
    // The button covers the bottom 11 pixels at full width, from y = 109 to 120.
    EXPECT_EQ(box.lowerButton()->hWnd()->geometry(), QRect(0, 120 - 11, 200, 11));
    EXPECT_FALSE(box.toolboxState() & ZkToolBox::UpperShown);
}

TEST_F(ToolBoxTest, ScrollingStopsAtTheLastBandAndAtTheTop)
{
    // Eleven rows make 220 pixels before any header is counted, well past the 120 pixel window.
    addBand("Font", 8, TRUE);
    addBand("Misc", 3, TRUE);
    box.Relayout();
    ASSERT_TRUE(box.toolboxState() & ZkToolBox::LowerShown);
    QWidget* lower = box.lowerButton()->hWnd();

    sendLeftMouse(lower, QEvent::MouseButtonPress, QPoint(5, 5));
    // This has to hold before going on, since the loop below would otherwise be skipped without
    // taking a step.
    ASSERT_TRUE(box.scrolling());
    int ticks = 0;
    // Ticks are driven by hand, and the cap of 100 keeps a stuck scroll from hanging the test.
    // Offsets run negative: with a content height of 260 the limit is 120 - 260 - 11 = -151. There
    // the content, pushed down 11 pixels by the upper button, ends at 260 - 151 + 11 = 120, the
    // window's bottom edge.
    while (box.scrolling() && ticks < 100 && box.scrollOffset() > 120 - box.contentHeight() - 11) {
        box.OnScrollTick();
        ++ticks;
    }
    // The repeat ended exactly at the end; a later tick changes nothing.
    const int end = 120 - box.contentHeight() - box.topInset();
    // The expected end uses topInset as it stands after scrolling, because the inset is 0 at the
    // top and one button height once the upper button shows.
    EXPECT_EQ(box.scrollOffset(), end);
    box.OnScrollTick();
    EXPECT_EQ(box.scrollOffset(), end);
    // A release can take a step of its own, as the next test shows, so the offset is checked again
    // to prove that it is held at the end.
    sendLeftMouse(lower, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(box.scrollOffset(), end);
    EXPECT_FALSE(box.toolboxState() & ZkToolBox::LowerShown);
    EXPECT_TRUE(box.toolboxState() & ZkToolBox::UpperShown);
    EXPECT_EQ(box.topInset(), ZkToolBox::kButtonHeight);

    QWidget* upper = box.upperButton()->hWnd();
    sendLeftMouse(upper, QEvent::MouseButtonPress, QPoint(5, 5));
    // Scrolling up raises the offset towards 0, again with a cap on the ticks.
    for (int i = 0; i < 100 && box.scrollOffset() < 0; ++i)
        box.OnScrollTick();
    EXPECT_EQ(box.scrollOffset(), 0);
    sendLeftMouse(upper, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(box.scrollOffset(), 0);
    EXPECT_FALSE(box.toolboxState() & ZkToolBox::UpperShown);
    // With the upper button gone the content gets its top strip back, so the inset returns to 0.
    EXPECT_EQ(box.topInset(), 0);
    EXPECT_TRUE(box.toolboxState() & ZkToolBox::LowerShown);
}

TEST_F(ToolBoxTest, AReleaseOutsideAScrollButtonStillScrollsOneStep)
{
    addBand("Font", 10, TRUE);
    box.Relayout();
    QWidget* lower = box.lowerButton()->hWnd();
    sendLeftMouse(lower, QEvent::MouseButtonPress, QPoint(5, 5));
    // Dragging 60 pixels above the button unpresses it while the mouse button is still held.
    sendLeftMouse(lower, QEvent::MouseMove, QPoint(5, -60));
    EXPECT_FALSE(box.lowerButton()->pressed());
    box.OnScrollTick(); // not pressed: no step
    EXPECT_EQ(box.scrollOffset(), 0);
    sendLeftMouse(lower, QEvent::MouseButtonRelease, QPoint(5, -60), Qt::NoButton);
    // The offset was still 0 after the press and the tick, so this single step comes from the
    // release alone.
    EXPECT_EQ(box.scrollOffset(), -ZkToolBox::kScrollStep);
    EXPECT_FALSE(box.scrolling());
    // The hover timer runs on even though the scrolling itself has stopped.
    EXPECT_TRUE(box.hoverTimer()->isActive());
}

// The cases run in order and depend on each other. The second leaves the band tracking, and the
// Escape case sends no press of its own but cancels that leftover tracking. Only the last case
// toggles the band, so the points computed before the loop stay valid throughout.
TEST_F(ToolBoxTest, AHeaderPressEndsOnlyWithAReleaseOverItsBandOrEscape)
{
    ZkCategory* band = addBand("Font", 2, TRUE);
    addBand("Misc", 0, FALSE);
    box.Relayout();
    paint();
    struct Case {
        const char* name;
        QPoint release;
        bool escape;
        BOOL expanded;
        bool tracking;
    };
    // In the first case the 15 pixels below the header's hit area fall inside the first 20 pixel
    // row. In the second, y = 118 is below the bands but still within the 120 pixel window.
    const Case cases[] = {
        {"release over the band's tools", QPoint(20, band->rect().top + band->hitHeight() + 15), false, TRUE, false},
        {"release outside every band", QPoint(20, 118), false, TRUE, true},
        {"then Escape", QPoint(), true, TRUE, false},
        {"release on the header", headerOf(band), false, FALSE, false},
    };
    for (const Case& c : cases) {
        if (c.escape) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(window(), &esc);
        } else {
            sendLeftMouse(window(), QEvent::MouseButtonPress, headerOf(band));
            sendLeftMouse(window(), QEvent::MouseMove, c.release);
            sendLeftMouse(window(), QEvent::MouseButtonRelease, c.release, Qt::NoButton);
        }
        EXPECT_EQ(band->expanded(), c.expanded) << c.name;
        EXPECT_EQ(bool(band->state() & TS_TRACKING), c.tracking) << c.name;
        paint();
    }
}

TEST_F(ToolBoxTest, PaintingAnEmptyToolboxAndADarkCaption)
{
    const QImage empty = box.Render();
    // COLORREF and QRgb store red and blue in opposite order, so colours are converted before they
    // are compared with pixels.
    const QRgb face = fromColorRef(box.GetSysColor(COLOR_BTNFACE)).rgb();
    bool onlyFace = true;
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            onlyFace = onlyFace && empty.pixel(x, y) == face;
    // The result is gathered in one flag so that a failure is reported once and not for each
    // pixel.
    EXPECT_TRUE(onlyFace);

    addBand("", 0, FALSE);
    box.Relayout();
    struct Case {
        COLORREF caption;
        COLORREF expected;
    };
    // The choice depends on the sum of the three channels. 100 + 50 + 50 = 200 takes the workspace
    // colour, giving 128 + 12 = 140 for red. 100 + 50 + 51 = 201 keeps the caption colour and
    // raises that by 12. In the last case 250 + 12 would be 262, so red stops at 255.
    const Case cases[] = {
        {RGB(100, 50, 50), RGB(140, 150, 160)}, // 200 or less: the workspace colour, raised by 12
        {RGB(100, 50, 51), RGB(112, 62, 63)},
        {RGB(250, 10, 10), RGB(255, 22, 22)},
    };
    box.colours[COLOR_APPWORKSPACE] = RGB(128, 138, 148);
    for (const Case& c : cases) {
        box.colours[COLOR_ACTIVECAPTION] = c.caption;
        // Colours are looked up again on each Render, so changing the map needs no new layout.
        const QImage picture = box.Render();
        EXPECT_EQ(picture.pixel(40, 3), fromColorRef(c.expected).rgb()) << c.caption;
    }
}

TEST_F(ToolBoxTest, AToolboxScrolledHalfWayShot)
{
    auto font = std::make_shared<QFont>(window()->font());
    box.SetFont(font, TRUE);
    // Three bands of four rows give 240 pixels of rows, twice the window height, so at the halfway
    // point content is hidden at both ends.
    for (const char* caption : {"Font", "Colors", "Misc"}) {
        ZkCategory* band = addBand(caption, 4, TRUE);
        band->setBandFont(box.boldFont());
        for (int i = 0; i < band->childCount(); ++i)
            band->child(i)->SetText(QByteArray(caption).append(" row ").append(QByteArray::number(i + 1)).constData());
    }
    box.Relayout();
    QWidget* lower = box.lowerButton()->hWnd();
    sendLeftMouse(lower, QEvent::MouseButtonPress, QPoint(5, 5));
    const int half = (box.contentHeight() - 120) / 2;
    // This loop has no cap. It ends because the button is still pressed and each tick therefore
    // moves the content; an unpressed button takes no step.
    while (-box.scrollOffset() < half)
        box.OnScrollTick();
    // Scrolling is stopped directly because a release event could add another step and move the
    // content past the halfway point.
    box.StopScrolling();
    box.Relayout();
    EXPECT_TRUE(box.toolboxState() & ZkToolBox::UpperShown);
    EXPECT_TRUE(box.toolboxState() & ZkToolBox::LowerShown);
    QApplication::processEvents();
    // The check is only that a shot was produced; its pixels are not compared with anything.
    EXPECT_FALSE(testenv::keepShot(*parent, "toolbox-scrolled-half-way").isEmpty());
}

// ---- the property toolbox ------------------------------------------------------------------

class Events : public IUBToolBoxEvents {
public:
    void OnItemChanged(short id) override { log.push_back("changed " + std::to_string(id)); }
    int OnItemNotify(short) override { return 1; }
    void OnItemClick(short id) override { log.push_back("click " + std::to_string(id)); }
    // The log records the id and the new state, so checking item 1 reads "check 1 1".
    int OnItemCheck(short id, BOOL checked) override
    {
        log.push_back("check " + std::to_string(id) + " " + std::to_string(checked));
        return 1;
    }
    BOOL CanRefillList() override { return refill; }
    // Each text is appended as a newly allocated BSTR stored in a pointer slot, and nothing in
    // this class frees it. The second array is left untouched, so these entries carry no image
    // numbers.
    void GetItemList(FPtrArray* texts, FPtrArray*) override
    {
        for (const char16_t* t : {u"One", u"Two"})
            texts->SetAtGrow(texts->GetSize(), reinterpret_cast<FPtrArray::Slot>(SysAllocString(t)));
    }
    std::vector<std::string> log;
    // While this is 0 a list that already has entries keeps them; 1 makes the next drop-down fetch
    // them again.
    BOOL refill = 0;
};

class PropertyToolBoxTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        setSystemColors(classicSystemColors());
        parent = std::make_unique<QWidget>();
        parent->resize(300, 300);
        box.CreateToolBox(parent.get(), QRect(0, 0, 240, 300));
        box.SetFont(std::make_shared<QFont>(parent->font()), FALSE);
        box.setLabelWidth(100);
        box.setEvents(&events);
    }
    // Rows are removed here, while events is still alive: it is declared after box and so is
    // destroyed before it.
    void TearDown() override
    {
        box.RemoveAllItems();
        resetSystemColors();
        ServerTest::TearDown();
    }
    std::unique_ptr<QWidget> parent;
    ZkUBToolBox box;
    Events events;
};

TEST_F(PropertyToolBoxTest, RowsWithCheckBoxesPlaceTheirToolsInColumns)
{
    box.setCheckBoxes(TRUE);
    ASSERT_EQ(box.AddCategory("Font", TRUE), S_OK);
    EXPECT_EQ(box.AddItem("Nowhere", 1, "Name", UBT_TEXT, nullptr), E_FAIL);
    ASSERT_EQ(box.AddItem("Font", 1, "Name", UBT_TEXT, nullptr), S_OK);
    ASSERT_EQ(box.AddItem("Font", 2, "More", UBT_BUTTON, nullptr), S_OK);
    // An unknown row type is accepted with S_OK but creates no row, so the return value alone does
    // not prove that a row exists.
    EXPECT_EQ(box.AddItem("Font", 3, "Odd", 9, nullptr), S_OK);
    EXPECT_EQ(box.FindRow(3), nullptr);
    const int h = box.rowHeight();
    EXPECT_EQ(h, QFontMetrics(parent->font()).height() + 8);
    struct Case {
        ILightTool* tool;
        RECT expected;
    };
    const ZkUBToolBox::Row* first = box.FindRow(1);
    const ZkUBToolBox::Row* second = box.FindRow(2);
    // The check box takes 20 pixels, the label the 100 set in the fixture, and the control the
    // rest up to 240. A button row differs: its control is 30 pixels wide and sits against the
    // right edge.
    const Case cases[] = {
        {first->check, makeRect(0, 0, 20, h)},
        {first->label, makeRect(20, 0, 120, h)},
        {first->control, makeRect(120, 0, 240, h)},
        {second->check, makeRect(0, h, 20, 2 * h)},
        {second->control, makeRect(210, h, 240, 2 * h)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.tool->layoutRect(), c.expected) << c.tool->id();
    }
    // The tools of a row derive their ids from the item id. For item 1 the check box gets 0x4001,
    // and the label's 1 - 0x8000 wraps in a WORD to 0x8001.
    EXPECT_EQ(first->check->id(), WORD(1 + 0x4000));
    EXPECT_EQ(first->label->id(), WORD(1 - 0x8000));
    EXPECT_STREQ(second->control->GetText(), "...");

    box.SetItemCheck(1, TRUE);
    EXPECT_TRUE(box.itemChecked(1));
    box.OnToolEvent(first->check, TOOL_CLICKED, 0, 0);
    box.OnToolEvent(second->control, TOOL_CLICKED, 0, 0);
    // The whole log is compared, so setting the check from code and then clicking may together add
    // just one check entry, with the state still 1.
    EXPECT_EQ(events.log, (std::vector<std::string>{"check 1 1", "click 2"}));
}

TEST_F(PropertyToolBoxTest, ValuesPointsAndListsReadBackAsSet)
{
    box.AddCategory("Misc", TRUE);
    box.AddItem("Misc", 1, "Bold", UBT_BOOL, nullptr);
    box.AddItem("Misc", 2, "Size", UBT_TEXT, nullptr);
    box.AddItem("Misc", 3, "Align", UBT_LIST, nullptr);
    box.AddItem("Misc", 4, "Colour", UBT_COLOR, nullptr);

    // Any nonzero value counts as true and reads back as 1, not as the 5 that was set.
    box.SetItemValue(1, 5);
    EXPECT_STREQ(box.FindRow(1)->control->GetText(), "True");
    EXPECT_EQ(box.GetItemValue(1), 1);
    box.SetItemValue(1, 0);
    EXPECT_EQ(box.GetItemValue(1), 0);

    struct Points {
        unsigned size;
        const char* text;
    };
    // Sizes are in ten-thousandths of a point and are shown rounded to the nearest half point,
    // with ties going up: 7500 is 0.75 and shows as 1, and 12500 is 1.25 and shows as 1.5.
    for (const Points& c : {Points{0, "0"}, Points{7500, "1"}, Points{12500, "1.5"}, Points{100000, "10"},
                            Points{105000, "10.5"}}) {
        box.SetItemPoints(2, c.size);
        EXPECT_STREQ(box.FindRow(2)->control->GetText(), c.text) << c.size;
    }
    struct Read {
        const char* text;
        LONGLONG units;
    };
    // Reading rounds to half points as well: 10.3 becomes 10.5 and 10.2 becomes 10. Text that is
    // not a number reads as 0 and still succeeds.
    for (const Read& c : {Read{"10.5", 105000}, Read{"10.3", 105000}, Read{"10.2", 100000}, Read{"abc", 0}}) {
        box.SetItemText(2, c.text);
        CY size;
        // Starting from -1 proves that the 0 expected for "abc" was really written by the call.
        size.int64 = -1;
        ASSERT_EQ(box.GetItemPoints(2, &size), S_OK);
        EXPECT_EQ(size.int64, c.units) << c.text;
    }
    CY unused;
    // Points can be read from the text row but not from a boolean row, and an unknown id fails in
    // the same way.
    EXPECT_EQ(box.GetItemPoints(1, &unused), E_FAIL);
    EXPECT_EQ(box.GetItemPoints(77, &unused), E_FAIL);

    // Lists are strings of alternating text and value separated by semicolons. Returning false for
    // an unknown id is what makes LoadItemList fail below.
    setStringSource([](UINT id, QByteArray* text) {
        if (id == 9001)
            *text = "A;1;B";
        else if (id == 4004)
            *text = "Left;0;Center;1;Right;2";
        else
            return false;
        return true;
    });
    auto* list = static_cast<ZkCombobox2*>(box.FindRow(3)->control);
    ASSERT_EQ(box.LoadItemList(3, 9001), S_OK);
    // The trailing "B" has no value after it, so it is dropped and only the pair "A" and 1 is
    // loaded.
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetItemData(0), 1);
    ASSERT_EQ(box.LoadItemList(3, 4004), S_OK);
    // Loading replaces the earlier entries; had it appended, the count would be 4.
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetItemData(2), 2);
    EXPECT_EQ(box.LoadItemList(3, 9999), E_FAIL);
    // The string exists, but row 2 is a text row and has no list to fill.
    EXPECT_EQ(box.LoadItemList(2, 4004), E_FAIL);
    box.SetItemValue(3, 2);
    EXPECT_EQ(box.GetItemValue(3), 2);

    box.SetItemColor(4, RGB(1, 2, 3));
    EXPECT_EQ(box.GetItemValue(4), int(RGB(1, 2, 3)));
    EXPECT_EQ(box.GetItemValue(77), int(E_FAIL));
    BStr text;
    box.GetItemText(2, &text);
    // The row still holds the last text set in the loop above, so reading it as points did not
    // rewrite it.
    EXPECT_EQ(text.toQString(), "abc");
}

TEST_F(PropertyToolBoxTest, AnEditableListIsRefilledFromTheOwner)
{
    box.AddCategory("Misc", TRUE);
    box.AddItem("Misc", 5, "Face", UBT_EDITLIST, nullptr);
    ZkUBToolBox::Row* row = box.FindRow(5);
    auto* list = static_cast<ZkCombobox2*>(row->control);
    // The list is empty, so the first drop-down asks the owner for entries even though refill is
    // 0.
    box.OnToolEvent(list, TOOL_DROPDOWN, 0, 0);
    EXPECT_EQ(list->GetCount(), 2);
    // The extra entry tells the two outcomes apart: a kept list has three entries and a refilled
    // one has two.
    list->AddString(u"Three", 0);
    box.OnToolEvent(list, TOOL_DROPDOWN, 0, 0);
    EXPECT_EQ(list->GetCount(), 3); // the owner keeps the entries
    events.refill = 1;
    box.OnToolEvent(list, TOOL_DROPDOWN, 0, 0);
    EXPECT_EQ(list->GetCount(), 2);
    box.OnToolEvent(list, TOOL_SELCHANGE, 1, 0);
    box.OnToolEvent(list, TOOL_EDITCHANGE, 0, 0);
    // The two change events together log a single entry, and the three drop-downs log none.
    EXPECT_EQ(events.log, std::vector<std::string>{"changed 5"});
}

// The owner's image numbers pick 16 × 16 pictures of the font kinds: 0 a TrueType face, 2 a
// printer's face; what lies around a picture stays the list's own colour.
TEST_F(PropertyToolBoxTest, AnEditableListWithImageNumbersDrawsTheFontKindPictures)
{
    class WithImages : public Events {
    public:
        void GetItemList(FPtrArray* texts, FPtrArray* data) override
        {
            Events::GetItemList(texts, data);
            // Image numbers sit at the same index as their texts, so "One" gets picture 0 and
            // "Two" gets picture 2.
            data->SetAtGrow(0, 0);
            data->SetAtGrow(1, 2);
        }
    } images;
    box.setEvents(&images);
    box.AddCategory("Misc", TRUE);
    box.AddItem("Misc", 1, "Face", UBT_EDITLIST, nullptr);
    auto* list = static_cast<ZkCombobox2*>(box.FindRow(1)->control);
    box.OnToolEvent(list, TOOL_DROPDOWN, 0, 0);
    ZkOwnerListBox& entries = list->holder().list();
    ASSERT_EQ(entries.GetCount(), 2);
    EXPECT_GE(entries.GetItemHeight(), 16);

    // Draws one entry into a fresh picture. The red fill is none of the expected colours, so a
    // pixel the entry fails to paint shows up as a mismatch.
    const auto draw = [&](int index, BOOL selected) {
        QImage image(80, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        DeviceContext dc(&image);
        const RECT r = makeRect(0, 2, 80, 18);
        entries.DrawEntry(&dc, entries.entry(index), &r, FALSE, FALSE, selected);
        dc.end();
        return image;
    };
    // Pictures are placed at (left + 1, top + (height - 16) / 2).
    const int top = 2 + (entries.GetItemHeight() - 16) / 2;
    // Converts a position inside the picture to one in the image. With an item height of 16, top
    // is 2 and at(9, 8) is the image point (10, 10).
    const auto at = [&](int x, int y) { return QPoint(1 + x, top + y); };
    const QRgb window = fromColorRef(GetSysColor(COLOR_WINDOW)).rgb();
    const QRgb highlight = fromColorRef(GetSysColor(COLOR_HIGHLIGHT)).rgb();
    struct Pixel {
        int entry;
        BOOL selected;
        QPoint where;
        QRgb expected;
    };
    // Selecting an entry changes only what surrounds the picture: the corner turns to the
    // highlight colour while the picture's own pixels keep theirs.
    const Pixel pixels[] = {
        {0, FALSE, at(9, 8), qRgb(0, 0, 0)},         // the front T's stem
        {0, FALSE, at(2, 2), qRgb(0x80, 0x80, 0x80)}, // the grey T behind it
        {0, FALSE, at(0, 0), window},                 // around the picture
        {0, TRUE, at(0, 0), highlight},
        {0, TRUE, at(9, 8), qRgb(0, 0, 0)},
        {1, FALSE, at(12, 8), qRgb(0, 0xC0, 0)},      // the printer's light
        {1, FALSE, at(2, 7), qRgb(0x80, 0x80, 0x80)}, // its body
        {1, TRUE, at(5, 2), qRgb(0xFF, 0xFF, 0xFF)},  // its paper, white on the highlight too
        {1, FALSE, at(0, 0), window},
    };
    for (const Pixel& p : pixels) {
        const QImage image = draw(p.entry, p.selected);
        EXPECT_EQ(image.pixel(p.where), p.expected)
            << "entry " << p.entry << " selected " << p.selected << " at " << p.where.x() << "," << p.where.y();
    }
    // The fixture's handler is put back because images is local to this test, while the toolbox is
    // used again in TearDown.
    box.setEvents(&events);
}

} // namespace

} // namespace sarvik2
