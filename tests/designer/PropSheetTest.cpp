// The property list: its colours, name column, page arithmetic, the flattening of rows in both
// views, selection, keys, mouse, splitter and scrolling.
#include "ServerFixture.h"

#include "designer/browser/PropSheet.h"
#include "designer/browser/UIProxy.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace sarvik2 {

namespace {

// ---- pure rules ---------------------------------------------------------------------------

TEST(PropSheetRules, ColoursComeFromTheButtonFaceAndTheWindow)
{
    // The cases pin two rules. The gutter is the face with one amount added to all three channels:
    // 33, or whatever the brightest channel has left up to 255. The name column is the window
    // colour less 8 per channel, or less the gutter's smallest channel where that is below 8.
    struct Case {
        COLORREF face, window, gutter, name;
    };
    // Worked through for (250, 240, 230): the brightest channel leaves 255 - 250 = 5, so all three
    // gain 5. For (0, 0, 250) the gutter becomes (5, 5, 255), whose smallest channel is 5, so a
    // white window gives 255 - 5 = 250.
    const Case cases[] = {
        {RGB(192, 192, 192), RGB(255, 255, 255), RGB(225, 225, 225), RGB(247, 247, 247)},
        // A face near white can only lighten as far as its brightest channel allows.
        {RGB(250, 240, 230), RGB(255, 255, 255), RGB(255, 245, 235), RGB(247, 247, 247)},
        {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(247, 247, 247)},
        // A gutter with a channel below 8 darkens the name column by that much only.
        {RGB(0, 0, 250), RGB(255, 255, 255), RGB(5, 5, 255), RGB(250, 250, 250)},
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(33, 33, 33), RGB(247, 247, 247)},
        // A dark window colour does not wrap below black.
        {RGB(192, 192, 192), RGB(4, 100, 200), RGB(225, 225, 225), RGB(0, 92, 192)},
    };
    for (const Case& c : cases) {
        const PropSheetColors got = PropSheetColorsFor(c.face, c.window);
        // A COLORREF holds red in its lowest byte, so the hex printed on a failure reads blue,
        // green, red.
        EXPECT_EQ(got.gutter, c.gutter) << std::hex << c.face;
        EXPECT_EQ(got.nameColumn, c.name) << std::hex << c.face;
    }
}

TEST(PropSheetRules, NameWidthAndPageArithmetic)
{
    // The width is two fifths of what the 14 pixel gutter leaves, cut toward zero: (200 - 14) * 2
    // / 5 = 74.4, so 74. There is no floor at zero: a client width of 0 gives -5.6 and so -5.
    const std::pair<int, int> widths[] = {{200, 74}, {300, 114}, {100, 34}, {14, 0}, {0, -5}};
    for (const auto& [client, name] : widths)
        EXPECT_EQ(PropSheetNameWidth(client), name) << client;

    // The last top row is the row count less the page, 30 - 10 = 20, and 0 when the rows fit on
    // one page.
    EXPECT_EQ(PropSheetLastTopRow(30, 10), 20);
    EXPECT_EQ(PropSheetLastTopRow(5, 10), 0);

    struct Case {
        int selection, page, lastTop, count, expected;
    };
    // Above the last top row the answer is selection plus page, capped at that row: 15 + 10 = 25
    // becomes 20. From the last top row on it is count - 1. With no selection the same sum runs
    // from -1, so it lands on 9, the last row of the first page.
    const Case cases[] = {
        {15, 10, 20, 30, 20}, // the example: held to the last top row
        {0, 10, 20, 30, 10},
        {-1, 10, 20, 30, 9}, // nothing selected yet
        {20, 10, 20, 30, 29}, // at the last top row it goes on to the last row
        {25, 10, 20, 30, 29}, // and never moves up
        {29, 10, 20, 30, 29},
        {2, 10, 0, 5, 4},     // a list shorter than a page
    };
    for (const Case& c : cases)
        EXPECT_EQ(PropSheetPageDown(c.selection, c.page, c.lastTop, c.count), c.expected)
            << "from " << c.selection << " of " << c.count;
}

// ---- the list window ----------------------------------------------------------------------

// The owner: records what the list tells it.
class SheetOwner : public IPropSheetTarget {
public:
    HRESULT BeforeChange(IPropNode*, VARIANT*, VARIANT_BOOL*) override { return S_OK; }
    HRESULT AfterChange(IPropNode*) override
    {
        // The key test reads this count to tell a written value from a box that was merely passed
        // through.
        ++changes;
        return S_OK;
    }
    HRESULT ButtonClick(IPropNode*) override { return S_OK; }
    HRESULT GetDisplayText(IPropNode*, VARIANT*, BSTR*) override { return S_OK; }
    HRESULT BeforeDropDown(IPropNode*) override { return S_OK; }
    HRESULT SelectionChanged(BSTR name, BSTR description) override
    {
        // A null name is how the list says that no row is selected. It is stored as a marker text
        // so that it differs from a row whose name is empty.
        selections.push_back(name ? bstrToQString(name) : QStringLiteral("<none>"));
        descriptions.push_back(bstrToQString(description));
        return S_OK;
    }
    HRESULT Activate(BOOL active) override
    {
        activations.push_back(active);
        return S_OK;
    }
    HRESULT GetPrinterDC(HDC*) override { return S_OK; }
    std::vector<QString> selections;
    std::vector<QString> descriptions;
    std::vector<BOOL> activations;
    int changes = 0;
};

// Delivers a key press straight to the widget, whether or not it has the focus, and returns once
// it is handled. sendEvent does not take ownership, so the event can live on the stack. No release
// follows, so the tests see what the press alone does.
void sendKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
    QKeyEvent e(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(w, &e);
}

class PropSheetTest : public ServerTest {
protected:
    // The classic colours go in before the list is made, since the painting tests compare exact
    // pixel values. The list is 200 pixels wide, which gives the 74 pixel name column that the
    // mouse tests count from. The line edit lies outside the grid, as the place the focus goes to
    // when Tab leaves the list.
    void SetUp() override
    {
        ServerTest::SetUp();
        setSystemColors(classicSystemColors());
        top = std::make_unique<QWidget>();
        top->resize(400, 400);
        grid = new QWidget(top.get());
        grid->setGeometry(0, 0, 300, 400);
        after = new QLineEdit(top.get());
        after->setGeometry(310, 0, 80, 20);
        sheet = new CPropSheet;
        sheet->CreateList(grid, QRect(0, 0, 200, 300));
        sheet->SetOwner(&owner);
        top->show();
    }
    // The owner is detached first, so that emptying the list cannot report to it. The sheet is
    // released while the window around its list still exists, and queued events run before the
    // colours are put back.
    void TearDown() override
    {
        sheet->SetOwner(nullptr);
        sheet->Clear();
        sheet->Release();
        top.reset();
        QApplication::processEvents();
        resetSystemColors();
        ServerTest::TearDown();
    }
    // A root row; `children` rows under it when given.
    CPropNode* addRow(const QString& name, const QString& category = QString(), int children = 0,
                      LONG type = PNT_READONLY)
    {
        // Ownership moves to the tree: makeRow gives one reference, append takes its own, and
        // Release drops the first. The returned pointer is therefore borrowed and good only while
        // the root keeps the row.
        CPropNode* row = makeRow(name, category, type);
        for (int i = 0; i < children; ++i) {
            CPropNode* child = makeRow(name + QStringLiteral(".") + QString::number(i), QString(), PNT_READONLY);
            row->ensureChildren()->append(child);
            child->Release();
        }
        sheet->root()->append(row);
        row->Release();
        return row;
    }
    // Gives a row with one reference, which the caller must release.
    static CPropNode* makeRow(const QString& name, const QString& category, LONG type)
    {
        CPropNode* row = CPropNode::create();
        BStr n(name);
        row->put_Name(n.get());
        // The check is for a null string, not an empty one: QString() leaves the category unset,
        // while an empty text would still be put.
        if (!category.isNull()) {
            BStr c(category);
            row->put_Category(c.get());
        }
        BStr d(QStringLiteral("About ") + name);
        row->put_Description(d.get());
        row->put_Type(type);
        return row;
    }
    // The visible rows as text, each name indented by one space per level, so that one comparison
    // checks both order and nesting.
    QStringList shown() const
    {
        QStringList names;
        for (int i = 0; i < sheet->visibleCount(); ++i)
            names << QString(sheet->visibleDepth(i), QLatin1Char(' ')) + sheet->visibleRow(i)->name();
        return names;
    }
    QWidget* list() const { return sheet->hWnd(); }
    // The middle of a row in list coordinates, counted from the row now at the top. A row scrolled
    // out of view gives a point outside the list.
    QPoint rowPoint(int index, int x) const
    {
        return QPoint(x, (index - sheet->topRow()) * sheet->rowHeight() + sheet->rowHeight() / 2);
    }

    std::unique_ptr<QWidget> top;
    QWidget* grid = nullptr;
    QLineEdit* after = nullptr;
    CPropSheet* sheet = nullptr;
    SheetOwner owner;
};

TEST_F(PropSheetTest, TheAlphabeticViewSortsRootsWithoutCaseAndKeepsChildrenInTheirOrder)
{
    addRow(QStringLiteral("width"));
    // Font gets its children by hand, because addRow would name them itself. Zeta goes in before
    // alpha, so the comparison below would fail if children were sorted.
    CPropNode* font = addRow(QStringLiteral("Font"), QString(), 0);
    CPropNode* z = makeRow(QStringLiteral("Zeta"), QString(), PNT_READONLY);
    CPropNode* a = makeRow(QStringLiteral("alpha"), QString(), PNT_READONLY);
    font->ensureChildren()->append(z);
    font->ensureChildren()->append(a);
    z->Release();
    a->Release();
    addRow(QStringLiteral("Caption"));
    sheet->Rebuild(false);
    EXPECT_EQ(shown(), (QStringList{"Caption", "Font", "width"}));
    // Collapsed rows count too: three roots and Font's two children make 5, though only 3 are
    // visible.
    EXPECT_EQ(sheet->rowCount(), 5);
    sheet->Expand(1, true);
    EXPECT_EQ(shown(), (QStringList{"Caption", "Font", " Zeta", " alpha", "width"}));
    // The test never calls Select: expanding the row also selects it.
    EXPECT_EQ(sheet->selection(), 1);

    // Turning sorting off brings back the order of adding without a Rebuild, and Font stays
    // expanded.
    sheet->SetSorted(false);
    EXPECT_EQ(shown(), (QStringList{"width", "Font", " Zeta", " alpha", "Caption"}));
}

TEST_F(PropSheetTest, AddingARootRowRebuildsTheListCollapsed)
{
    addRow(QStringLiteral("Border"), QString(), 2);
    addRow(QStringLiteral("Alignment"), QString(), 3);
    sheet->Rebuild(false);
    sheet->Expand(0, true);
    // Indexes count visible rows. Alignment is at 0 and its children take 1 to 3, so Border has
    // moved to 4. The total is 2 roots + 3 + 2 = 7.
    sheet->Expand(4, true);
    ASSERT_EQ(sheet->visibleCount(), 7);

    CPropNode* row = makeRow(QStringLiteral("Caption"), QString(), PNT_TEXT);
    // No Rebuild follows this Add: the list has to rebuild by itself, which also puts the new row
    // in its sorted place.
    ASSERT_EQ(sheet->root()->Add(row), S_OK);
    row->Release();
    EXPECT_EQ(shown(), (QStringList{"Alignment", "Border", "Caption"}));
    // rowAt also reaches the children that the collapse hides, so the flag is checked on 3 roots
    // and 5 children.
    for (int i = 0; i < sheet->rowCount(); ++i)
        EXPECT_FALSE(sheet->rowAt(i)->expanded) << i;
}

TEST_F(PropSheetTest, TheCategorisedViewGroupsRootsUnderSortedHeadingsAndMiscTakesTheRest)
{
    addRow(QStringLiteral("Width"), QStringLiteral("Layout"));
    addRow(QStringLiteral("Caption"));
    addRow(QStringLiteral("Left"), QStringLiteral("Layout"));
    addRow(QStringLiteral("BackColor"), QStringLiteral("Appearance"), 1);
    sheet->Rebuild(false);
    const int selected = 1; // "Caption"
    sheet->Select(selected);
    // Caption moves from index 1 to index 6 here, so the selection has to follow the row and not
    // its number.
    sheet->SetCategorised(true);
    EXPECT_EQ(shown(), (QStringList{"Appearance", " BackColor", "Layout", " Left", " Width", "Misc", " Caption"}));
    // The selected row stays selected in the other view.
    EXPECT_EQ(sheet->visibleRow(sheet->selection())->name(), QStringLiteral("Caption"));
    EXPECT_EQ(sheet->visibleRow(0)->type(), PNT_HEADING);

    // A heading folds its rows away; switching back and forth keeps it folded.
    sheet->Expand(2, false);
    EXPECT_EQ(shown(), (QStringList{"Appearance", " BackColor", "Layout", "Misc", " Caption"}));
    sheet->SetCategorised(false);
    EXPECT_EQ(shown(), (QStringList{"BackColor", "Caption", "Left", "Width"}));
    sheet->SetCategorised(true);
    EXPECT_EQ(shown(), (QStringList{"Appearance", " BackColor", "Layout", "Misc", " Caption"}));

    // The rows still tell the list when they change.
    CPropNode* caption = sheet->visibleRow(4);
    // Caption is shown under the Misc heading, yet its parent must stay the root: the heading
    // groups rows for display and does not take them over.
    EXPECT_EQ(caption->parent(), sheet->root());
}

TEST_F(PropSheetTest, TheNameColumnFollowsTheWidthUntilTheSplitterIsDragged)
{
    addRow(QStringLiteral("Caption"));
    sheet->Rebuild(false);
    ASSERT_EQ(sheet->clientWidth(), 200);
    EXPECT_EQ(sheet->nameWidth(), 74);
    list()->resize(300, 300);
    EXPECT_EQ(sheet->nameWidth(), 114);
    list()->resize(200, 300);
    EXPECT_EQ(sheet->nameWidth(), 74);

    // The splitter zone is 13 to 15 pixels right of the name column's width.
    sendLeftMouse(list(), QEvent::MouseButtonPress, QPoint(74 + 14, 5));
    sendLeftMouse(list(), QEvent::MouseMove, QPoint(120, 5));
    EXPECT_EQ(sheet->nameWidth(), 106);
    // The drag stops 8 pixels short of the gutter and 22 short of the right edge.
    sendLeftMouse(list(), QEvent::MouseMove, QPoint(500, 5));
    // The drag may go 200 - 74 - 22 = 104 to the right of its start at 88, so x is held at 192 and
    // the name width at 178. Moving back to 120 gives 106 again, because the width comes from the
    // mouse position and not from added steps.
    EXPECT_EQ(sheet->nameWidth(), 88 + (200 - 74 - 22) - 14);
    sendLeftMouse(list(), QEvent::MouseMove, QPoint(120, 5));
    sendLeftMouse(list(), QEvent::MouseButtonRelease, QPoint(120, 5), Qt::NoButton);
    EXPECT_TRUE(sheet->dragged());
    EXPECT_EQ(sheet->keptWidth(), 106);
    // Without the kept width, a client width of 320 would give (320 - 14) * 2 / 5 = 122.
    list()->resize(320, 300);
    EXPECT_EQ(sheet->nameWidth(), 106);

    // Escape gives the width of the start back.
    sendLeftMouse(list(), QEvent::MouseButtonPress, QPoint(106 + 14, 5));
    sendLeftMouse(list(), QEvent::MouseMove, QPoint(60, 5));
    EXPECT_EQ(sheet->nameWidth(), 46);
    sendKey(list(), Qt::Key_Escape);
    EXPECT_EQ(sheet->nameWidth(), 106);

    // With the splitter switched off a press there only clears the selection.
    sheet->Select(0);
    // A kept width of -1 stands for none: the column follows the client width again, and the press
    // in the old zone starts no drag.
    sheet->setKeptWidth(-1);
    list()->resize(200, 300);
    EXPECT_EQ(sheet->nameWidth(), 74);
    sendLeftMouse(list(), QEvent::MouseButtonPress, QPoint(74 + 14, 5));
    sendLeftMouse(list(), QEvent::MouseMove, QPoint(150, 5));
    sendLeftMouse(list(), QEvent::MouseButtonRelease, QPoint(150, 5), Qt::NoButton);
    EXPECT_EQ(sheet->nameWidth(), 74);
    EXPECT_EQ(sheet->selection(), -1);
}

TEST_F(PropSheetTest, ListColoursAsPaintedWithTheGreyFaceAndAWhiteWindow)
{
    addRow(QStringLiteral("Caption"));
    addRow(QStringLiteral("Font"), QString(), 2);
    sheet->Rebuild(false);
    sheet->Select(0);
    const QImage picture = sheet->Render();
    // Five pixels below the last row there is nothing but column background. The gutter takes the
    // first 14 pixels, the name column the next 74, and the values the rest, so x = 5, 44 and 108
    // fall one in each.
    const int below = sheet->visibleCount() * sheet->rowHeight() + 5;
    EXPECT_EQ(picture.pixel(5, below), qRgb(225, 225, 225));
    EXPECT_EQ(picture.pixel(14 + 30, below), qRgb(247, 247, 247));
    EXPECT_EQ(picture.pixel(14 + 74 + 20, below), qRgb(255, 255, 255));
    // The selected row's name cell in the highlight colour, each row ending in a gutter line.
    EXPECT_EQ(picture.pixel(14 + 70, 2), qRgb(0, 0, 128));
    EXPECT_EQ(picture.pixel(150, sheet->rowHeight() - 1), qRgb(225, 225, 225));
    // The collapsed glyph of the row with children: the box's corner in the text colour.
    EXPECT_EQ(picture.pixel(2, sheet->rowHeight() + 3), qRgb(0, 0, 0));
    // The box's corner is at (2, 3) within the row, so (3, 4) is inside the box and shows the
    // gutter behind it.
    EXPECT_EQ(picture.pixel(3, sheet->rowHeight() + 4), qRgb(225, 225, 225));
}

TEST_F(PropSheetTest, ClickingTheGutterTogglesARowWithChildrenWithoutActivatingItsEditor)
{
    addRow(QStringLiteral("Caption"), QString(), 0, PNT_TEXT);
    addRow(QStringLiteral("Font"), QString(), 2, PNT_TEXT);
    sheet->Rebuild(false);
    // x = 5 is in the gutter. The press does the toggling: the second one below folds the row
    // again with no release sent.
    sendLeftMouse(list(), QEvent::MouseButtonPress, rowPoint(1, 5));
    sendLeftMouse(list(), QEvent::MouseButtonRelease, rowPoint(1, 5), Qt::NoButton);
    EXPECT_EQ(shown(), (QStringList{"Caption", "Font", " Font.0", " Font.1"}));
    EXPECT_EQ(sheet->selection(), 1);
    EXPECT_EQ(sheet->focusTool(), nullptr);
    EXPECT_EQ(owner.selections.back(), QStringLiteral("Font"));
    EXPECT_EQ(owner.descriptions.back(), QStringLiteral("About Font"));
    EXPECT_EQ(owner.activations.back(), TRUE);
    sendLeftMouse(list(), QEvent::MouseButtonPress, rowPoint(1, 5));
    EXPECT_EQ(shown(), (QStringList{"Caption", "Font"}));

    // A click in the name column selects and leaves no editor active; one in the value column
    // gives the row's text box the focus.
    sendLeftMouse(list(), QEvent::MouseButtonPress, rowPoint(0, 40));
    EXPECT_EQ(sheet->selection(), 0);
    EXPECT_EQ(sheet->focusTool(), nullptr);
    sendLeftMouse(list(), QEvent::MouseButtonPress, rowPoint(0, 150));
    ASSERT_NE(sheet->visibleRow(0)->editor(), nullptr);
    EXPECT_EQ(sheet->focusTool(), sheet->visibleRow(0)->editor()->valueTool());
    // Below the last row nothing is selected.
    sendLeftMouse(list(), QEvent::MouseButtonPress, QPoint(40, 290));
    EXPECT_EQ(sheet->selection(), -1);
    EXPECT_EQ(owner.selections.back(), QStringLiteral("<none>"));
}

TEST_F(PropSheetTest, PageKeysHomeEndAndArrowsMoveTheSelectionAndScroll)
{
    // The leading zero keeps the alphabetic order equal to the numeric one; without it Row 10
    // would sort before Row 2.
    for (int i = 0; i < 30; ++i)
        addRow(QStringLiteral("Row %1").arg(i, 2, 10, QLatin1Char('0')));
    // A height of ten rows makes the page exactly 10 and the last top row 30 - 10 = 20. The scroll
    // bar this calls for takes its width from the client area.
    list()->resize(200, 10 * sheet->rowHeight());
    sheet->Rebuild(false);
    ASSERT_EQ(sheet->rowsPerPage(), 10);
    ASSERT_EQ(sheet->lastTopRow(), 20);
    EXPECT_TRUE(sheet->scrollBar()->isVisibleTo(list()));
    EXPECT_EQ(sheet->clientWidth(), 200 - sheet->scrollBar()->width());

    sheet->Select(15);
    sendKey(list(), Qt::Key_PageDown);
    EXPECT_EQ(sheet->selection(), 20);
    // The list scrolls just far enough to show the row at the bottom: 20 - 10 + 1 = 11. The next
    // Page Down starts on the last top row and so goes to 29.
    EXPECT_EQ(sheet->topRow(), 11);
    sendKey(list(), Qt::Key_PageDown);
    EXPECT_EQ(sheet->selection(), 29);
    EXPECT_EQ(sheet->topRow(), 20);
    sendKey(list(), Qt::Key_PageUp);
    EXPECT_EQ(sheet->selection(), 19);
    sendKey(list(), Qt::Key_Home);
    EXPECT_EQ(sheet->selection(), 0);
    EXPECT_EQ(sheet->topRow(), 0);
    sendKey(list(), Qt::Key_Up);
    EXPECT_EQ(sheet->selection(), 0);
    sendKey(list(), Qt::Key_Down);
    EXPECT_EQ(sheet->selection(), 1);
    sendKey(list(), Qt::Key_End);
    EXPECT_EQ(sheet->selection(), 29);
    EXPECT_EQ(sheet->topRow(), 20);
    EXPECT_EQ(sheet->scrollBar()->value(), 20);

    // The wheel scrolls by the application's wheel lines.
    const int lines = std::max(1, QApplication::wheelScrollLines());
    QWheelEvent up(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list(), &up);
    EXPECT_EQ(sheet->topRow(), 20 - lines);
    // The scroll bar scrolls too.
    sheet->scrollBar()->setValue(3);
    EXPECT_EQ(sheet->topRow(), 3);
}

TEST_F(PropSheetTest, TabMovesThroughTheRowsAndLeavesTheGridAtEitherEnd)
{
    addRow(QStringLiteral("A"), QString(), 0, PNT_TEXT);
    addRow(QStringLiteral("B"), QString(), 0, PNT_TEXT);
    sheet->Rebuild(false);
    sheet->Select(0);
    sendKey(list(), Qt::Key_Tab);
    EXPECT_EQ(sheet->selection(), 1);
    ASSERT_NE(sheet->visibleRow(1)->editor(), nullptr);
    EXPECT_EQ(sheet->focusTool(), sheet->visibleRow(1)->editor()->valueTool());
    // The focus is in row B's text box by now, so the key is given to the list's handler directly.
    // There is no next row: the selection is cleared and the focus goes to the line edit outside
    // the grid.
    sheet->listKey(VK_TAB, false);
    EXPECT_EQ(sheet->selection(), -1);
    EXPECT_EQ(top->focusWidget(), after);

    sheet->Select(0);
    sendKey(list(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(sheet->selection(), -1);
    EXPECT_EQ(top->focusWidget(), after);
}

// The keys a person moves with go on working from the row's text box and after a click in the
// name column. As the list's key table says, the arrows, Page Up, Page Down, Home and End select
// and show a row, Tab and F4 take its editor too; passing through a box writes nothing, a typed
// value is written when the box is left, and Home and End inside a box move in its text.
TEST_F(PropSheetTest, KeysMoveAsTheKeyTableSaysFromAnEditorOrTheList)
{
    for (int i = 0; i < 30; ++i)
        addRow(QStringLiteral("Row %1").arg(i, 2, 10, QLatin1Char('0')), QString(), 0, PNT_TEXT)
            ->setValue(Variant::fromI4(i));
    list()->resize(200, 10 * sheet->rowHeight());
    sheet->Rebuild(false);
    // QApplication::focusWidget gives null unless a window of the application is active, and the
    // checks below rely on it.
    QApplication::setActiveWindow(top.get());
    // Gives the line edit only when both sides agree: the sheet names this row's tool as the
    // focused one, and Qt's focus is on a visible line edit within the list. Otherwise it gives
    // null, which the steps read as no editor.
    auto editing = [this](int row) -> QLineEdit* {
        UIProxy* editor = sheet->visibleRow(row) ? sheet->visibleRow(row)->editor() : nullptr;
        if (!editor || sheet->focusTool() != editor->valueTool())
            return nullptr;
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return edit && list()->isAncestorOf(edit) && edit->isVisible() ? edit : nullptr;
    };

    sendLeftMouse(list(), QEvent::MouseButtonPress, rowPoint(3, 150));
    ASSERT_NE(editing(3), nullptr);
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int row;
        bool editor;
    };
    // The steps form one path, each starting where the one before ended: Page Down goes from 4 to
    // 14 and Page Up back to 4. F4 stays on row 5 and opens its box. Adding or removing a step
    // shifts the rows expected after it.
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 4, false},    {Qt::Key_Down, Qt::NoModifier, 5, false},
        {Qt::Key_Up, Qt::NoModifier, 4, false},      {Qt::Key_PageDown, Qt::NoModifier, 14, false},
        {Qt::Key_PageUp, Qt::NoModifier, 4, false},  {Qt::Key_Tab, Qt::NoModifier, 5, true},
        {Qt::Key_Backtab, Qt::ShiftModifier, 4, true}, {Qt::Key_Down, Qt::NoModifier, 5, false},
        {Qt::Key_F4, Qt::NoModifier, 5, true},       {Qt::Key_PageDown, Qt::NoModifier, 15, false},
        {Qt::Key_End, Qt::NoModifier, 29, false},    {Qt::Key_Home, Qt::NoModifier, 0, false},
        {Qt::Key_Tab, Qt::NoModifier, 1, true},      {Qt::Key_Up, Qt::NoModifier, 0, false},
    };
    for (const Step& step : steps) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == list() || list()->isAncestorOf(focus));
        sendKey(focus, step.key, step.modifiers);
        EXPECT_EQ(sheet->selection(), step.row) << "key " << std::hex << step.key;
        EXPECT_EQ(editing(step.row) != nullptr, step.editor) << "key " << std::hex << step.key;
        if (!step.editor) {
            EXPECT_EQ(sheet->focusTool(), nullptr) << "key " << std::hex << step.key;
            EXPECT_EQ(QApplication::focusWidget(), list()) << "the list keeps the keys";
        }
    }
    EXPECT_EQ(owner.changes, 0);

    // A typed value is written when the box is left.
    sheet->Select(6);
    sendKey(list(), Qt::Key_F4);
    QLineEdit* edit = editing(6);
    ASSERT_NE(edit, nullptr);
    // setText neither sets the line edit's modified flag nor emits textEdited, so the list has to
    // notice the new text without them.
    edit->setText(QStringLiteral("60"));
    sendKey(edit, Qt::Key_Down);
    EXPECT_EQ(owner.changes, 1);
    EXPECT_EQ(sheet->selection(), 7);
    EXPECT_EQ(QString::fromLatin1(sheet->visibleRow(6)->editor()->valueTool()->GetText()), QStringLiteral("60"));

    // Home and End inside a box move in its text, whatever the cursor.
    sendKey(list(), Qt::Key_F4);
    edit = editing(7);
    ASSERT_NE(edit, nullptr);
    // The second round starts with the cursor at the end of the text, where the first one left it,
    // so Home is tried from there as well.
    for (int round = 0; round < 2; ++round) {
        sendKey(edit, Qt::Key_Home);
        EXPECT_EQ(edit->cursorPosition(), 0);
        sendKey(edit, Qt::Key_End);
        EXPECT_EQ(edit->cursorPosition(), int(edit->text().size()));
        EXPECT_EQ(sheet->selection(), 7);
        EXPECT_EQ(editing(7), edit);
    }

    // After a click in the name column the list browses without an editor.
    sendLeftMouse(list(), QEvent::MouseButtonPress, rowPoint(7, 40));
    EXPECT_EQ(sheet->focusTool(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), list());
    const std::pair<int, int> browse[] = {
        {Qt::Key_Down, 8}, {Qt::Key_Down, 9}, {Qt::Key_End, 29}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, 10}};
    for (const auto& [key, row] : browse) {
        sendKey(list(), key);
        EXPECT_EQ(sheet->selection(), row) << "key " << std::hex << key;
        EXPECT_EQ(sheet->focusTool(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), list());
    }
    sendKey(list(), Qt::Key_F4);
    EXPECT_NE(editing(10), nullptr);
    EXPECT_EQ(owner.changes, 1);
}

TEST_F(PropSheetTest, PlusAndMinusExpandAndCollapseTheSelectedRow)
{
    addRow(QStringLiteral("Font"), QString(), 2);
    sheet->Rebuild(false);
    sheet->Select(0);
    // The presses cover the keypad plus, the main minus and the main plus. Font with its two
    // children makes 3 visible rows.
    sendKey(list(), Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    EXPECT_EQ(sheet->visibleCount(), 3);
    sendKey(list(), Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
    EXPECT_EQ(sheet->visibleCount(), 1);
    sendKey(list(), Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    EXPECT_EQ(sheet->visibleCount(), 3);
}

TEST_F(PropSheetTest, TheListAsAPersonSeesItInBothViews)
{
    auto value = [](CPropNode* row, const Variant& v) { row->setValue(v); };
    value(addRow(QStringLiteral("Caption"), QStringLiteral("Appearance"), 0, PNT_TEXT), Variant::fromText(QStringLiteral("Total")));
    value(addRow(QStringLiteral("Width"), QStringLiteral("Position"), 0, PNT_TEXT), Variant::fromI4(2880));
    value(addRow(QStringLiteral("Left"), QStringLiteral("Position"), 0, PNT_TEXT), Variant::fromI4(720));
    value(addRow(QStringLiteral("Tag"), QString(), 0, PNT_READONLY), Variant::fromText(QStringLiteral("none")));
    value(addRow(QStringLiteral("Border"), QStringLiteral("Appearance"), 2, PNT_READONLY), Variant::fromText(QStringLiteral("(Border)")));
    sheet->Rebuild(false);
    // Sorted, the rows are Border, Caption, Left, Tag and Width, so this selects Caption.
    sheet->Select(1);
    const QImage alphabetic = sheet->Render();
    testenv::keepShot(*list(), QStringLiteral("designer_propsheet_alphabetic"));
    sheet->SetCategorised(true);
    testenv::keepShot(*list(), QStringLiteral("designer_propsheet_categorised"));
    // The heading rows lie on the gutter colour from the gutter to the right edge.
    const QImage categorised = sheet->Render();
    // Row 0 is the Appearance heading. x = 190 lies in the value column, which is white in a
    // property row, so the gutter colour there shows that the heading spans the width.
    EXPECT_EQ(categorised.pixel(190, sheet->rowHeight() / 2), qRgb(225, 225, 225));
    EXPECT_NE(alphabetic, categorised);
}

} // namespace

} // namespace sarvik2
