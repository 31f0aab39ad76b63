// The colour pickers: the tables and conversions, the palette drop-down, the Colors dialog with
// its two pages, and shots of both.
#include "ServerFixture.h"
#include "ToolHost.h"

#include "designer/controls/ColorDropDown.h"
#include "designer/controls/ColorTables.h"
#include "designer/controls/DlgColors.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace sarvik2 {

// Each row pins one colour on the scale these helpers use, where hue, luminosity and saturation
// all end at 240. For (0x99, 0x66, 0x29) the largest part is 153 and the smallest 41, so the
// luminosity is 194 * 240 / 510, about 91, and the saturation 112 * 240 / 194, about 139. The two
// directions have tables of their own because the integers lose detail: grey 128 gives luminosity
// 120, and luminosity 120 gives grey 127.
TEST(ColorConversions, RgbToHlsAndBack)
{
    struct Case {
        COLORREF rgb;
        int h, l, s;
    };
    // The rows without saturation, black, white and grey, have no hue of their own and must all
    // report 160. The Custom page shows these numbers, so another filler value would be visible to
    // the user.
    const Case toHls[] = {
        {RGB(255, 0, 0), 0, 120, 240},   {RGB(0, 255, 0), 80, 120, 240}, {RGB(0, 0, 255), 160, 120, 240},
        {RGB(0, 0, 0), 160, 0, 0},       {RGB(255, 255, 255), 160, 240, 0}, {RGB(128, 128, 128), 160, 120, 0},
        {RGB(255, 0, 255), 200, 120, 240}, {RGB(0x99, 0x66, 0x29), 22, 91, 139},
    };
    for (const Case& c : toHls) {
        const HLS hls = RGBtoHLS(c.rgb);
        EXPECT_EQ(hls.hue, c.h) << std::hex << c.rgb;
        EXPECT_EQ(hls.luminosity, c.l) << std::hex << c.rgb;
        EXPECT_EQ(hls.saturation, c.s) << std::hex << c.rgb;
    }
    struct Back {
        int h, l, s;
        COLORREF rgb;
    };
    // The plain hex values are COLORREFs with red in the lowest byte, which makes no difference
    // for greys. Luminosity 120 of 240 is 127.5 of 255 and is cut to 127, hence 0x7F. Luminosity 0
    // gives black and 240 gives white, whatever the other two values say.
    const Back toRgb[] = {
        {160, 120, 0, 0x7F7F7F}, // grey whatever the hue
        {0, 120, 0, 0x7F7F7F},
        {80, 240, 0, 0xFFFFFF},
        {0, 120, 240, RGB(255, 0, 0)},
        {80, 120, 240, RGB(0, 255, 0)},
        {160, 120, 240, RGB(0, 0, 255)},
        {0, 0, 240, 0},
        {0, 180, 240, RGB(255, 128, 128)},
    };
    for (const Back& b : toRgb)
        EXPECT_EQ(HLStoRGB(b.h, b.l, b.s), b.rgb) << b.h << "/" << b.l << "/" << b.s;
}

// An entry number is 36 * red step + 6 * green step + blue step, with six steps for each part.
// Entry 121 is 3 * 36 + 2 * 6 + 1, so red 0x99, green 0x66 and blue 0x29, written 0x296699 because
// a COLORREF keeps blue in the high byte.
TEST(ColorTables, WebSafeEntriesPaletteAndDropDownSize)
{
    struct Entry {
        int n;
        COLORREF color;
    };
    for (const Entry& e : {Entry{0, 0x000000}, Entry{1, 0x290000}, Entry{6, 0x002900}, Entry{36, 0x000029},
                           Entry{121, 0x296699}, Entry{215, 0xFFFFFF}}) {
        // Both directions are checked on the same rows, so the table and its lookup cannot drift
        // apart unnoticed.
        EXPECT_EQ(WebSafeColor(e.n), e.color) << e.n;
        EXPECT_EQ(WebSafeIndex(e.color), e.n) << e.n;
    }
    // The lookup is exact and does not round to a neighbour: blue 0x33 is not a step of this
    // table, so the answer is -1 although 0x296699 lies close by.
    EXPECT_EQ(WebSafeIndex(0x336699), -1);
    EXPECT_EQ(kPalette[0], 0xFFFFFFu);
    EXPECT_EQ(kPalette[5], 0x000000u);
    EXPECT_EQ(kPalette[6 * 6 + 2], 0xDDA000u);
    EXPECT_EQ(kPalette[53], 0x400040u);

    struct Size {
        SIZE def, more, result;
    };
    // The width is the wider of the two labels plus 10, but at least 110: 70 + 10 stays at 110,
    // while 120 + 10 gives 130 and 105 + 10 gives 115. The height is both label heights plus 165,
    // so 13 + 15 + 165 makes 193.
    for (const Size& s : {Size{{40, 13}, {70, 13}, {110, 191}}, Size{{40, 13}, {120, 15}, {130, 193}},
                          Size{{105, 16}, {90, 16}, {115, 197}}}) {
        const SIZE got = ColorDropDownSize(s.def, s.more);
        EXPECT_EQ(got.cx, s.result.cx);
        EXPECT_EQ(got.cy, s.result.cy);
    }
}

namespace {

// Runs the pickers against a visible host with fixed system colours, so that the shots do not
// depend on the desktop's theme. The host is a plain member: it is built before SetUp runs and is
// destroyed only after TearDown has finished.
class ColorTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        setSystemColors(classicSystemColors());
        host.widget->move(50, 50);
        host.widget->show();
    }
    void TearDown() override
    {
        // Events still queued are delivered while the classic colours and the base fixture are in
        // place; the base is taken down last.
        QApplication::processEvents();
        resetSystemColors();
        ServerTest::TearDown();
    }
    // Sends the press and the release straight to the widget, at a point in its own coordinates.
    // The palette makes its choice and closes on the release.
    void click(QWidget* w, const QPoint& at)
    {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
    }
    TestHost host;
};

// The right and bottom edges of a RECT lie outside it, and the halves round down for positive
// coordinates, so the point is inside even a cell one pixel wide: 10 to 11 gives 10.
QPoint centre(const RECT& r)
{
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Presses the dialog's OK button as a person would.
void pressOk(QDialog& d)
{
    // The dialog's controls carry their numeric ids as object names, and "1" is IDOK. If the
    // button is absent nothing is pressed, and the modal handler's own return value has to end the
    // run.
    if (auto* ok = qobject_cast<QPushButton*>(d.findChild<QWidget*>(QStringLiteral("1"))))
        ok->click();
}

} // namespace

// One palette object is opened again and again, so every step starts from the colour the step
// before it left behind. The order of the picks is therefore part of the test.
TEST_F(ColorTest, ThePaletteReportsTheChosenColourAndNothingOutside)
{
    ZkColorDropDown palette(&host, nullptr);
    palette.setColor(0x123456);
    // Opens the palette, releases the button over an entry (or a point) and lets it close.
    auto pick = [&](int entry, QPoint at = QPoint()) {
        // Cleared for each pick, so that the codes checked afterwards come from this opening
        // alone.
        host.events.clear();
        EXPECT_TRUE(palette.Popup(host.widget.get(), 200, 200, 20));
        QWidget* w = palette.hWnd();
        EXPECT_NE(w, nullptr);
        if (!w)
            return;
        w->repaint();
        // A negative entry means that the raw point is used; this is how a pick aims at a place
        // which belongs to no entry.
        click(w, entry >= 0 ? centre(palette.hitRect(entry)) : at);
        QApplication::processEvents();
        EXPECT_FALSE(palette.isOpen()) << "a release closes the palette";
    };

    ASSERT_TRUE(palette.Popup(host.widget.get(), 200, 200, 20));
    QWidget* w = palette.hWnd();
    ASSERT_NE(w, nullptr);
    SIZE size;
    palette.GetSize(&size);
    EXPECT_EQ(w->size(), QSize(size.cx, size.cy));
    // Starts at 0, so a window that does not answer the query fails the check. The message carries
    // the address of this local, which the window fills in before the call returns.
    int answer = 0;
    SendWndMessage(w, WM_ZKQUERY, 0, LPARAM(&answer));
    EXPECT_EQ(answer, 1);
    testenv::keepShot(*w, QStringLiteral("color-palette"));
    // The first opening serves only the size, the query and the shot. It is closed here because
    // pick opens the palette itself.
    palette.Close();

    pick(9); // row 2, third cell
    ASSERT_EQ(host.codes(), (std::vector<int>{TOOL_COLORCHOSEN}));
    // The colour travels as the event's plain value and is cast back. 0x0000FF is pure red, since
    // red is the low byte.
    EXPECT_EQ(COLORREF(host.events[0].value), 0x0000FFu);
    EXPECT_EQ(palette.color(), 0x0000FFu);

    pick(ZkColorDropDown::kDefaultEntry);
    ASSERT_EQ(host.codes(), (std::vector<int>{TOOL_COLORCHOSEN}));
    EXPECT_EQ(COLORREF(host.events[0].value), 0x000000u);

    // Green is set first for two reasons: an unwanted change to black or red would show, and the
    // dialog below starts from this colour.
    palette.setColor(0x00FF00);
    pick(-1, QPoint(1, 1)); // the border: no entry
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(palette.color(), 0x00FF00u);

    // "More Colors..." runs the dialog on the current colour and takes what it gives on OK.
    ui.onModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Colors"));
        // The spin box named "1000" holds the red part. Its inner line edit is set instead of the
        // spin box value, so the change arrives as text, the way typing does.
        auto* red = d.findChild<QSpinBox*>(QStringLiteral("1000"));
        EXPECT_NE(red, nullptr);
        if (red)
            red->findChild<QLineEdit*>()->setText(QStringLiteral("200"));
        pressOk(d);
        return IDOK;
    });
    pick(ZkColorDropDown::kMoreEntry);
    ASSERT_EQ(host.codes(), (std::vector<int>{TOOL_COLORCHOSEN}));
    // Only red was edited. The 255 in green comes from the palette's colour, which shows that the
    // dialog was opened on it and not on a default.
    EXPECT_EQ(COLORREF(host.events[0].value), RGB(200, 255, 0));

    // Cancelled, the dialog changes nothing.
    ui.onModal([](QDialog&) { return IDCANCEL; });
    pick(ZkColorDropDown::kMoreEntry);
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(palette.color(), RGB(200, 255, 0));
}

// The checks inside the handler run while the dialog is modal; the values gathered there are
// compared after DoModal has returned, so a handler that never ran fails too.
TEST_F(ColorTest, TheDialogSelectsOnlyExactWebSafeColoursAndTheKeysStayInside)
{
    CDlgColors dialog;
    dialog.SetColor(0x336699);
    // -2 is neither an entry nor the -1 of "no selection", so an untouched variable cannot pass
    // for a result.
    int selection = -2, afterExact = -2;
    std::vector<int> keyed;
    ui.onModal([&](QDialog& d) {
        selection = dialog.webSafe().selection();
        dialog.SetColor(0x296699);
        afterExact = dialog.webSafe().selection();
        d.show();
        QApplication::processEvents();
        QWidget* page = dialog.webSafe().hWnd();
        struct Key {
            int from, key;
        };
        // A row holds 12 cells, so Down adds 12 and 120 becomes 132. Left and Right go by number
        // and not by row: 120 begins a row, and Left from it lands on 119 at the end of the row
        // above. A move that would leave 0 to 215 is ignored, as with 3 - 12 or 210 + 12.
        for (const Key& k : {Key{3, Qt::Key_Up}, Key{215, Qt::Key_Right}, Key{120, Qt::Key_Left},
                             Key{120, Qt::Key_Down}, Key{0, Qt::Key_Left}, Key{210, Qt::Key_Down}}) {
            // Each key starts from a known cell, so the rows do not depend on one another.
            dialog.SetColor(WebSafeColor(k.from));
            QTest::keyClick(page, Qt::Key(k.key));
            keyed.push_back(dialog.webSafe().selection());
        }
        // The keys' last cell is in the sample; a click takes the cell into it too.
        EXPECT_EQ(dialog.display().newColor(), WebSafeColor(210));
        const RECT cell = dialog.webSafe().CellRect(17);
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, centre(cell));
        EXPECT_EQ(dialog.webSafe().selection(), 17);
        EXPECT_EQ(dialog.display().newColor(), WebSafeColor(17));
        testenv::keepShot(d, QStringLiteral("colors-web-safe"));
        // A press outside every cell clears the selection and keeps the sample.
        const RECT first = dialog.webSafe().CellRect(0);
        // Where the cells leave a margin on the left, the point is one pixel left of the first
        // cell; otherwise it is one pixel above it. Either way it must miss the cells without
        // missing the page.
        const QPoint outside = first.left > 0 ? QPoint(first.left - 1, first.top + 2) : QPoint(first.left + 2, first.top - 1);
        // Confirms that the chosen point really belongs to no cell; otherwise the click below
        // would prove nothing.
        EXPECT_EQ(dialog.webSafe().EntryAt(fromQPoint(outside)), -1);
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, outside);
        EXPECT_EQ(dialog.webSafe().selection(), -1);
        EXPECT_EQ(dialog.display().newColor(), WebSafeColor(17));
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(selection, -1);
    EXPECT_EQ(afterExact, 121);
    // In the order of the keys above: the first, second, fourth and last pairs differ in kind,
    // since 3, 215, 0 and 210 stay where they were, while 120 moves to 119 and to 132.
    EXPECT_EQ(keyed, (std::vector<int>{3, 215, 119, 132, 0, 210}));
}

// A person who chooses by keyboard gets the colour the keys outline: the sample follows the
// outline, and OK returns it, clicked or as the default button of Enter on the page.
TEST_F(ColorTest, TheColourChosenByKeysIsTheOneReturned)
{
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter on the page" : "OK clicked");
        CDlgColors dialog;
        dialog.SetColor(WebSafeColor(0));
        COLORREF sampled = 0;
        ui.onModal([&](QDialog& d) {
            d.show();
            // Keyboard focus is given only within an active window, so the dialog is activated
            // before the page is focused.
            QApplication::setActiveWindow(&d);
            QWidget* page = dialog.webSafe().hWnd();
            page->setFocus(Qt::TabFocusReason);
            for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left})
                QTest::keyClick(page, key);
            // From 0 the two Right keys lead to 2, Down adds a row of 12 to make 14, and Left
            // steps back to 13.
            EXPECT_EQ(dialog.webSafe().selection(), 13);
            // Taken while the dialog is running and compared later with the returned colour, so
            // the sample and the result are both tied to cell 13.
            sampled = dialog.display().newColor();
            auto* ok = d.findChild<QPushButton*>(QStringLiteral("1"));
            EXPECT_NE(ok, nullptr);
            if (enter)
                QTest::keyClick(page, Qt::Key_Return);
            else if (ok)
                ok->click();
            // Returns the dialog's own result and not a fixed IDOK. That way DoModal reports
            // success only if the button, or Enter, really accepted the dialog.
            return d.result();
        });
        EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
        EXPECT_EQ(sampled, WebSafeColor(13));
        EXPECT_EQ(dialog.color(), WebSafeColor(13));
    }
}

TEST_F(ColorTest, TypedValuesAreClampedAndTheOtherFieldsFollow)
{
    CDlgColors dialog;
    dialog.SetColor(RGB(10, 20, 30));
    ui.onModal([&](QDialog& d) {
        d.show();
        auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("1008"));
        EXPECT_NE(tabs, nullptr);
        // A handler that returns a value cannot use the ASSERT macros, so a missing control is
        // reported with EXPECT and the run is ended with IDCANCEL.
        if (!tabs)
            return IDCANCEL;
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Web Safe"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Custom"));
        tabs->setCurrentIndex(1);
        QApplication::processEvents();
        CCustomColors& custom = dialog.custom();
        EXPECT_TRUE(custom.hWnd()->isVisible());
        EXPECT_FALSE(dialog.webSafe().hWnd()->isVisible());

        struct Typed {
            CCustomColors::Field field;
            const char* text;
            const char* shown;
        };
        // The limits differ by field: red, green and blue stop at 255, hue at 240. The digits
        // arrive one at a time, so "30" is still accepted and the last 0 makes 300, which becomes
        // 255.
        for (const Typed& t : {Typed{CCustomColors::Red, "300", "255"}, Typed{CCustomColors::Hue, "250", "240"},
                               Typed{CCustomColors::Green, "77", "77"}}) {
            QLineEdit* edit = custom.edit(t.field);
            // With the old text selected, the first key replaces it; without this the digits would
            // be added to the number already there.
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(t.text));
            EXPECT_EQ(edit->text(), QString::fromLatin1(t.shown)) << t.text;
        }
        // Typing into hue, luminosity and saturation sets red, green and blue, and the other way.
        struct Set {
            CCustomColors::Field field;
            int value;
        };
        // Each assignment recalculates the colour at once. Without saturation the hue no longer
        // counts, and luminosity 120 makes every part 127.
        for (const Set& s : {Set{CCustomColors::Sat, 0}, Set{CCustomColors::Hue, 0}, Set{CCustomColors::Lum, 120}})
            custom.edit(s.field)->setText(QString::number(s.value));
        EXPECT_EQ(custom.color(), 0x7F7F7Fu);
        EXPECT_EQ(custom.edit(CCustomColors::Red)->text(), QStringLiteral("127"));
        for (const Set& s : {Set{CCustomColors::Red, 0}, Set{CCustomColors::Green, 0}, Set{CCustomColors::Blue, 255}})
            custom.edit(s.field)->setText(QString::number(s.value));
        EXPECT_EQ(custom.edit(CCustomColors::Hue)->text(), QStringLiteral("160"));
        EXPECT_EQ(custom.edit(CCustomColors::Lum)->text(), QStringLiteral("120"));
        EXPECT_EQ(custom.edit(CCustomColors::Sat)->text(), QStringLiteral("240"));
        EXPECT_EQ(dialog.display().newColor(), RGB(0, 0, 255));
        // An empty field reads as 0.
        custom.edit(CCustomColors::Blue)->setText(QString());
        EXPECT_EQ(custom.value(CCustomColors::Blue), 0);
        EXPECT_EQ(dialog.display().newColor(), 0u);
        // Blue goes back to 255 after the empty-field check, because OK must return pure blue and
        // not the black that the empty field gave.
        custom.edit(CCustomColors::Blue)->setText(QStringLiteral("255"));
        testenv::keepShot(d, QStringLiteral("colors-custom"));
        pressOk(d);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(dialog.color(), RGB(0, 0, 255));
}

TEST_F(ColorTest, ThePointerOnTheSpectrumAndTheBarSetsTheValuesItStandsFor)
{
    CDlgColors dialog;
    dialog.SetColor(RGB(0, 0, 255)); // hue 160, luminosity 120, saturation 240
    ui.onModal([&](QDialog& d) {
        d.show();
        auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("1008"));
        if (!tabs)
            return IDCANCEL;
        tabs->setCurrentIndex(1);
        QApplication::processEvents();
        CCustomColors& custom = dialog.custom();
        // Only direct children are asked for, so widgets inside the fields are not counted. The
        // two fields are then told apart by their place in this list, which makes the order in
        // which the page creates its children matter here.
        const QList<QWidget*> parts = custom.hWnd()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // The spectrum is the wide field at the top left, the bar the narrow one beside it.
        QWidget* spectrum = parts.value(0);
        QWidget* bar = parts.value(1);
        // The widths guard that order: if the children were ever rearranged, the test would say so
        // here and not through puzzling colour values.
        EXPECT_TRUE(spectrum && bar && spectrum->width() > bar->width());
        if (!spectrum || !bar)
            return IDCANCEL;
        // Near the top-left corner: hue near 0, saturation near full; the luminosity stays.
        QTest::mouseClick(spectrum, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        // One pixel in from the left is 240 / width of hue, and one pixel down takes 240 / height
        // off full saturation. On a field 200 pixels wide the hue would be 1. The integer division
        // is part of the expected value.
        const int hue = 240 / spectrum->width(), sat = 240 - 240 / spectrum->height();
        EXPECT_EQ(custom.value(CCustomColors::Hue), hue);
        EXPECT_EQ(custom.value(CCustomColors::Sat), sat);
        EXPECT_EQ(custom.value(CCustomColors::Lum), 120);
        EXPECT_EQ(custom.color(), HLStoRGB(hue, 120, sat));
        EXPECT_GE(GetRValue(custom.color()), 240);
        EXPECT_LT(GetBValue(custom.color()), 16);
        EXPECT_EQ(custom.edit(CCustomColors::Red)->text(), QString::number(GetRValue(custom.color())));
        EXPECT_EQ(dialog.display().newColor(), custom.color());
        // The bar's top is full luminosity whatever the hue: white.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, 0));
        EXPECT_EQ(custom.value(CCustomColors::Lum), 240);
        // White has no hue, and converting it back would give 160. That the old hue stays shows
        // that the fields keep what the pointer set and are not refilled from the colour.
        EXPECT_EQ(custom.value(CCustomColors::Hue), hue);
        EXPECT_EQ(custom.color(), RGB(255, 255, 255));
        // A press outside the field changes nothing.
        QTest::mouseClick(spectrum, Qt::LeftButton, Qt::NoModifier, QPoint(spectrum->width() + 5, 3));
        // The press goes to the spectrum widget itself although x lies 5 pixels beyond its right
        // edge, so it is the field that has to reject the point.
        EXPECT_EQ(custom.color(), RGB(255, 255, 255));
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(dialog.color(), RGB(0, 0, 255)) << "Cancel keeps the colour";
}

} // namespace sarvik2
