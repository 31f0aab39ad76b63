/*
 * Loads fake frames into a property page, drives a spin control with real mouse and key events,
 * and compares both with expected values. In the page tests the fixture makes the page, show()
 * gives it a frame and activates it in a host widget, and the tests then work the combo box and
 * check box; Apply carries the flags to the fake panes, which count their writes. The spin tests
 * collect the notifications the control sends to its owner. The last test opens no window and
 * checks layout and arrow shapes against tables.
 */
#include "PageFakes.h"
#include "ServerFixture.h"

#include "designer/pages/FramePage.h"
#include "designer/pages/SpinEdit.h"
#include "designer/server/Server.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace sarvik2 {

namespace {

constexpr CLSID kFramePageClass = makeGuid(0x9BCC148C, 0x329E, 0x412B, 0xA8, 0xE7, 0xBF, 0xB1, 0x6B, 0x85, 0x29, 0x57);

// A test calls show() before choose() or entries(), because list and box are null until the page
// has been activated.
class FramePageTest : public ServerTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the page and its host live
        // wholly inside it.
        ServerTest::SetUp();
        page = pagefakes::makePage(kFramePageClass, &site);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use page
        // without checking it again.
        ASSERT_NE(page, nullptr);
        host = std::make_unique<QWidget>();
        host->resize(420, 300);
    }
    void TearDown() override
    {
        // The page was activated with host as its parent window, so it is dropped before the host
        // widget is destroyed.
        pagefakes::dropPage(page);
        host.reset();
        ServerTest::TearDown();
    }
    // The frame is handed over before activation, so the controls are filled from it when the page
    // first shows. A failed ASSERT leaves just this helper, not the test that called it.
    void show(pagefakes::Frame* frame)
    {
        IUnknown* objects[] = {frame};
        ASSERT_EQ(page->SetObjects(1, objects), S_OK);
        const com::RECT r{0, 0, 400, 280};
        ASSERT_EQ(page->Activate(host.get(), &r, TRUE), S_OK);
        auto* base = static_cast<CPropertyPage*>(page);
        // qobject_cast gives null for a control of another class, which the ASSERT after it
        // reports.
        list = qobject_cast<QComboBox*>(base->item(1058));
        box = qobject_cast<QCheckBox*>(base->item(3001));
        ASSERT_TRUE(list && box);
    }
    // Picks a pane as a user would. The row is looked up by name because the list is sorted and
    // its rows do not follow the frame's order.
    void choose(const QString& pane)
    {
        const int row = list->findText(pane);
        ASSERT_GE(row, 0) << pane.toStdString();
        list->setCurrentIndex(row);
        // setCurrentIndex() from code does not emit activated(), which Qt keeps for user choices,
        // so it is emitted by hand.
        emit list->activated(row);
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }

    // Comes from makePage and goes back through dropPage; the tests do not release it themselves.
    IPropertyPage2* page = nullptr;
    pagefakes::Site site;
    std::unique_ptr<QWidget> host;
    QComboBox* list = nullptr;
    QCheckBox* box = nullptr;
};

// The panes are added as Zeta, Alpha, Mid but listed as Alpha, Mid, Zeta, so row 0 is pane 1, row
// 1 is pane 2 and row 2 is pane 0. Using a row as a pane index would show and write the wrong
// flags.
TEST_F(FramePageTest, SortedPaneListKeepsEachFlagWithItsPane)
{
    // VARIANT_TRUE is -1, so Mid's 1 is neither of the two proper values.
    auto* frame = (new pagefakes::Frame)->add("Zeta", VARIANT_TRUE)->add("Alpha", VARIANT_FALSE)->add("Mid", 1);
    show(frame);
    EXPECT_EQ(entries(), (QStringList{"Alpha", "Mid", "Zeta"}));
    EXPECT_EQ(list->currentText(), QStringLiteral("Alpha"));
    EXPECT_FALSE(box->isChecked());
    // Both answers are success codes, S_OK for dirty and S_FALSE for not, so they are compared
    // exactly and not with SUCCEEDED.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE) << "loading makes nothing dirty";

    // Choosing another pane shows its own flag and counts as a change.
    choose("Zeta");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    choose("Mid");
    EXPECT_FALSE(box->isChecked()) << "a setting of 1 is not VARIANT_TRUE";

    // Ticking the box for Mid and clearing it for Zeta writes those panes, not the list's rows.
    box->click();
    // Leaving Mid must keep its new tick, since Apply comes after the selection has moved on.
    choose("Zeta");
    box->click();
    testenv::keepShot(*static_cast<CPropertyPage*>(page)->hWnd(), QStringLiteral("designer-frame-page"));
    ASSERT_EQ(page->Apply(), S_OK);
    // panes keeps the order of the add() calls, not that of the list.
    EXPECT_EQ(frame->panes[0]->closeBorder, VARIANT_FALSE); // Zeta
    EXPECT_EQ(frame->panes[1]->closeBorder, VARIANT_FALSE); // Alpha
    EXPECT_EQ(frame->panes[2]->closeBorder, VARIANT_TRUE);  // Mid
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    frame->Release();
}

TEST_F(FramePageTest, FrameWithoutPanesShowsNothingAndApplyChangesNothing)
{
    auto* empty = new pagefakes::Frame;
    show(empty);
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(box->isChecked());
    box->click(); // nothing is selected: no flag to store
    EXPECT_EQ(page->Apply(), S_OK);
    empty->Release();
}

// Reading stops at the first pane that fails: Last is readable itself but comes after Broken, so
// it is neither listed nor written.
TEST_F(FramePageTest, ApplyWritesOnlyThePanesThatWereRead)
{
    auto* frame = (new pagefakes::Frame)->add("First", VARIANT_TRUE)->add("Broken", VARIANT_TRUE)->add("Last", VARIANT_TRUE);
    frame->panes[1]->unreadable = true;
    show(frame);
    EXPECT_EQ(entries(), QStringList{"First"});
    ASSERT_EQ(page->Apply(), S_OK);
    // One write although nothing was changed: Apply writes a pane it has read whether or not its
    // flag differs.
    EXPECT_EQ(frame->panes[0]->writes, 1);
    EXPECT_EQ(frame->panes[0]->closeBorder, VARIANT_TRUE);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(frame->panes[i]->writes, 0) << frame->panes[i]->name.toStdString();
        EXPECT_EQ(frame->panes[i]->closeBorder, VARIANT_TRUE) << frame->panes[i]->name.toStdString();
    }
    // Passing zero objects is how a property page is told to let go of what it holds; the test
    // drops its own reference afterwards.
    page->SetObjects(0, nullptr);
    frame->Release();
}

// Both frames have a pane called Left with opposite flags, so a flag kept over by name would show
// in the box.
TEST_F(FramePageTest, LoadingAnotherFrameReplacesPanesAndBox)
{
    auto* first = (new pagefakes::Frame)->add("Left", VARIANT_TRUE);
    auto* second = (new pagefakes::Frame)->add("Left", VARIANT_FALSE)->add("Right", VARIANT_TRUE);
    show(first);
    EXPECT_TRUE(box->isChecked());
    IUnknown* objects[] = {second};
    // The page is already active here, so SetObjects itself has to refresh the controls.
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    EXPECT_EQ(entries(), (QStringList{"Left", "Right"}));
    EXPECT_FALSE(box->isChecked());
    // The one reference left is the test's own, from new.
    EXPECT_EQ(first->refs, 1u) << "the first frame was let go";
    // An object that is no frame leaves the page as it was.
    auto* other = new pagefakes::Object<IDispatch>(IID_IDispatch);
    objects[0] = other;
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    EXPECT_EQ(entries(), (QStringList{"Left", "Right"}));
    EXPECT_EQ(page->Apply(), S_OK);
    // The list still shows the second frame's panes, yet Apply leaves Right unwritten: after a
    // foreign object there is nothing to write to.
    EXPECT_EQ(second->panes[1]->writes, 0);
    page->SetObjects(0, nullptr);
    other->Release();
    first->Release();
    second->Release();
}

class SpinEditTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        parent = std::make_unique<QWidget>();
        parent->resize(200, 100);
        ASSERT_TRUE(spin.Create(parent.get(), QRect(10, 10, 80, 23), 3023));
        spin.SetNotify([this](unsigned message, WPARAM w, LPARAM l) {
            EXPECT_EQ(message, WM_COMMAND);
            EXPECT_EQ(l, 0);
            notes.push_back(w);
        });
        // isVisible() is true only when the ancestors are shown too, which the check on Enable()
        // relies on.
        parent->show();
    }
    // The layout starts at the control's own corner, so the result can be used directly as a click
    // position: {65, 11, 79, 22} gives (72, 16).
    QPoint centre(const SRect& r) const { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // Declared before spin and so destroyed after it, as members go in reverse order.
    std::unique_ptr<QWidget> parent;
    FSpinEdit spin;
    std::vector<WPARAM> notes;
};

// The step in force at first is 360: 100 less 360 stops at 0, 0 goes to 360, and 100 goes to 460.
TEST_F(SpinEditTest, ArrowsStepByTheStepAndNeverBelowZero)
{
    // The size must equal the one given to Create in SetUp, or the clicks would miss the arrows.
    const FSpinEdit::Layout l = FSpinEdit::LayoutFor(SRect{0, 0, 80, 23});
    spin.SetValue(100.7f);
    EXPECT_EQ(spin.edit()->text(), QStringLiteral("100"));
    QTest::mouseClick(spin.hWnd(), Qt::LeftButton, {}, centre(l.down));
    EXPECT_EQ(spin.GetValue(), 0.0f);
    QTest::mouseClick(spin.hWnd(), Qt::LeftButton, {}, centre(l.up));
    EXPECT_EQ(spin.GetValue(), 360.0f);
    spin.SetValue(100);
    QTest::mouseClick(spin.hWnd(), Qt::LeftButton, {}, centre(l.up));
    EXPECT_EQ(spin.GetValue(), 460.0f);
    // Three clicks gave three notes and the SetValue calls none. The low word is the control
    // number, the high word the notification code.
    EXPECT_EQ(notes, std::vector<WPARAM>(3, MAKEWPARAM(3023, EN_CHANGE)));
    // A click beside the arrows changes nothing.
    QTest::mouseClick(spin.hWnd(), Qt::LeftButton, {}, QPoint(5, 10));
    // The point lies over the edit, but the event goes to the control itself, which must tell the
    // arrows apart by position.
    EXPECT_EQ(spin.GetValue(), 460.0f);
    EXPECT_EQ(notes.size(), 3u);
    EXPECT_FALSE(spin.upPressed() || spin.downPressed());

    spin.SetStep(1.0f);
    spin.SetValue(0.5f);
    QTest::mouseClick(spin.hWnd(), Qt::LeftButton, {}, centre(l.down));
    EXPECT_EQ(spin.GetValue(), 0.0f);
    testenv::keepShot(*parent, QStringLiteral("designer-spin-edit"));
}

TEST_F(SpinEditTest, TypedTextReadsAsAWholeNumberAndNotifiesWhenTheFocusLeaves)
{
    // Leading blanks are skipped, reading stops at the first character that is no digit, and no
    // digits give 0. A typed -7 stays: the floor of zero belongs to the arrows.
    const std::pair<const char*, float> rows[] = {{"12.9", 12.0f}, {"  -7", -7.0f}, {"abc", 0.0f}, {"", 0.0f},
                                                  {"42 pt", 42.0f}};
    for (const auto& [text, value] : rows) {
        spin.edit()->setText(QString::fromLatin1(text));
        EXPECT_EQ(spin.GetValue(), value) << text;
    }
    EXPECT_TRUE(notes.empty()) << "setting or typing text tells the owner nothing";
    spin.edit()->clear();
    QTest::keyClicks(spin.edit(), "5");
    EXPECT_TRUE(notes.empty());
    // The event is sent by hand so that the result does not hang on the window system moving the
    // focus.
    QFocusEvent lost(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(spin.edit(), &lost);
    EXPECT_EQ(notes, std::vector<WPARAM>{MAKEWPARAM(3023, EN_CHANGE)});
    EXPECT_EQ(spin.GetValue(), 5.0f);

    spin.Enable(FALSE);
    EXPECT_FALSE(spin.edit()->isVisible());
    EXPECT_FALSE(spin.hWnd()->isEnabled());
    spin.Enable(TRUE);
    EXPECT_TRUE(spin.edit()->isVisible());
}

TEST(SpinEditGeometry, ButtonColumnIsFiveSeventhsOfTheInnerHeightAndArrowsFitTheirHalves)
{
    // The column and its halves keep 1 pixel from the client's border and the edit keeps 2. For a
    // height of 23 the halves meet at (1 + 22) / 2 = 11, for 20 at (1 + 19) / 2 = 10.
    const struct {
        SRect client;
        SRect column, up, down, edit;
    } rows[] = {
        // 23 high: inner 2..21 (19), column left 78 - 19*5/7 = 65
        {{0, 0, 80, 23}, {65, 1, 79, 22}, {65, 1, 79, 11}, {65, 11, 79, 22}, {2, 2, 65, 21}},
        // 20 high: inner 2..18 (16), 16*5/7 = 11
        {{0, 0, 60, 20}, {47, 1, 59, 19}, {47, 1, 59, 10}, {47, 10, 59, 19}, {2, 2, 47, 18}},
    };
    auto same = [](const SRect& a, const SRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    for (const auto& row : rows) {
        const FSpinEdit::Layout l = FSpinEdit::LayoutFor(row.client);
        EXPECT_TRUE(same(l.column, row.column)) << l.column.left << "," << l.column.top << "," << l.column.right << "," << l.column.bottom;
        EXPECT_TRUE(same(l.up, row.up)) << l.up.left << "," << l.up.top << "," << l.up.right << "," << l.up.bottom;
        EXPECT_TRUE(same(l.down, row.down)) << l.down.left << "," << l.down.top << "," << l.down.right << "," << l.down.bottom;
        EXPECT_TRUE(same(l.edit, row.edit));
    }

    // Arrow triangles: n rows, widest 2n-1, centred in the area.
    const struct {
        SRect area;
        bool up;
        // A row is left, y and width. In the 7 by 10 area n is 4, and the rows start at y = (10 -
        // 4) / 2 = 3 in both directions.
        std::vector<FSpinEdit::Row> rows;
    } arrows[] = {
        {{0, 0, 7, 10}, true, {{3, 3, 1}, {2, 4, 3}, {1, 5, 5}, {0, 6, 7}}},
        {{0, 0, 7, 10}, false, {{0, 3, 7}, {1, 4, 5}, {2, 5, 3}, {3, 6, 1}}},
        {{10, 20, 18, 22}, true, {{13, 20, 1}, {12, 21, 3}}}, // short area: n = h
        {{0, 0, 0, 5}, true, {}},
    };
    for (const auto& a : arrows) {
        const std::vector<FSpinEdit::Row> got = FSpinEdit::ArrowRows(a.area, a.up);
        // Must be fatal, since the loop below indexes the expected rows by the size of the result.
        ASSERT_EQ(got.size(), a.rows.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].left, a.rows[i].left) << i;
            EXPECT_EQ(got[i].y, a.rows[i].y) << i;
            EXPECT_EQ(got[i].width, a.rows[i].width) << i;
        }
    }
    // Pressed arrows sit one pixel lower and to the right; the lower one of an odd column reaches
    // into the upper half.
    const FSpinEdit::Layout l = FSpinEdit::LayoutFor(SRect{0, 0, 80, 23});
    // The upper half {65, 1, 79, 11} is drawn in by 3 at the sides and bottom and by 2 at the top.
    const SRect up = FSpinEdit::ArrowArea(l, true, false);
    const SRect pressed = FSpinEdit::ArrowArea(l, true, true);
    EXPECT_TRUE(same(up, SRect{68, 3, 76, 8}));
    EXPECT_TRUE(same(pressed, SRect{69, 4, 77, 9}));
    EXPECT_TRUE(same(FSpinEdit::ArrowArea(l, false, false), SRect{68, 13, 76, 20}));
}

} // namespace

} // namespace sarvik2
