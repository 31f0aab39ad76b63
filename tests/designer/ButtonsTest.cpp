// The light buttons, check box, label and text box: latching, the check box's press and release,
// the drop-down button's arrow zone, the colour button's palette, and the text box's commits.
#include "ServerFixture.h"
#include "ToolHost.h"

#include "designer/controls/Buttons.h"
#include "designer/controls/Textbox.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sarvik2 {

namespace {

// A press on the host widget, moves, and the release.
void click(QWidget* w, const QPoint& press, std::initializer_list<QPoint> moves, const QPoint& release)
{
    // Qt passes the button that changed and the buttons held after the event separately. A press
    // names the left button in both, a move names it only as held, and a release only as changed.
    sendMouse(w, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint& at : moves)
        sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
}

// A host that runs a hook when a tool reports an event.
class HookHost : public TestHost {
public:
    // The base records the event before the hook runs. If the hook causes further events, they are
    // recorded after the one that caused them.
    void OnToolEvent(ILightTool* tool, int code, int value, int extra) override
    {
        TestHost::OnToolEvent(tool, code, value, extra);
        if (hook)
            hook(tool, code);
    }
    // May be empty. Hooks capture the test's locals by reference, so they have to be cleared
    // before events can arrive after those locals are gone.
    std::function<void(ILightTool*, int)> hook;
};

// Gives each test a visible host window with fixed system colours. Tools are made by the test and
// stay its own: they are taken out of the host's list before they are deleted.
class LightButtons : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The classic colours keep the drawing independent of the machine's theme. TearDown puts
        // the real ones back.
        setSystemColors(classicSystemColors());
        host = std::make_unique<HookHost>();
        host->widget->move(0, 0);
        host->widget->show();
        // The window is activated and its pending events are handled here, because the text box
        // tests need real keyboard focus.
        host->widget->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the host goes first, then events still queued, then the
        // colours, then the base.
        host.reset();
        QApplication::processEvents();
        resetSystemColors();
        ServerTest::TearDown();
    }
    template <class Tool>
    Tool* place(Tool* tool, const RECT& r)
    {
        // Sets both the layout rectangle and the current one before the host learns of the tool,
        // so it can be hit by the mouse from the start.
        tool->layoutRect() = r;
        tool->SetRect(&r, FALSE);
        host->addTool(tool);
        return tool;
    }
    std::unique_ptr<HookHost> host;
};

TEST_F(LightButtons, ALatchingButtonFlipsOnEveryReleaseAndClicksOnlyInside)
{
    ZkButton* button = place(new ZkButton(3, host.get(), ZKS_LATCH), makeRect(10, 10, 80, 30));
    QWidget* w = host->widget.get();
    struct Case {
        const char* name;
        QPoint release;
        BOOL latched;
        std::vector<int> codes;
    };
    // The cases build on each other and their order matters. The first release, off the button,
    // latches it without a click; the second, inside, unlatches it and reports the click.
    const Case cases[] = {
        {"dragged off", QPoint(200, 150), 1, {}},
        {"released inside", QPoint(20, 20), 0, {TOOL_CLICKED}},
    };
    for (const Case& c : cases) {
        host->events.clear();
        // The release point is also passed as a move, so the button sees the pointer leave before
        // the release comes.
        click(w, QPoint(20, 20), {c.release}, c.release);
        EXPECT_EQ(button->latched(), c.latched) << c.name;
        EXPECT_EQ(host->codes(), c.codes) << c.name;
    }
    // Without ZKS_LATCH a drag off the button neither latches nor clicks.
    ZkButton plain(4, host.get(), 0);
    const RECT r = makeRect(100, 10, 160, 30);
    plain.SetRect(&r, FALSE);
    host->addTool(&plain);
    host->events.clear();
    click(w, QPoint(110, 20), {QPoint(300, 190)}, QPoint(300, 190));
    EXPECT_EQ(plain.latched(), 0);
    EXPECT_TRUE(host->codes().empty());
    // The list still points to the button on the stack, so it is emptied before that button goes
    // out of scope and before the other is deleted.
    host->tools.clear();
    delete button;
}

// The pixels of the window-text colour inside the check box's square when drawn in `state`.
int markPixels(ZkCheckbox& box, IToolHost* host, bool pressed)
{
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Sets the flag directly, without mouse events, and leaves it set; the caller has to restore
    // it.
    box.setState(TS_PRESSED, pressed);
    {
        // The inner scope ends the drawing before the image's pixels are read.
        DeviceContext dc(&image);
        const RECT r = makeRect(0, 0, 60, 20);
        box.Draw(&dc, &r);
    }
    // Pixels are compared for equality, so only fully inked ones count and blended edges don't.
    const QRgb ink = fromColorRef(host->GetSysColor(COLOR_WINDOWTEXT)).rgb();
    int n = 0;
    // The square lies at (3, 3) to (16, 16); its inner part starts two pixels in.
    for (int y = 5; y < 14; ++y)
        for (int x = 5; x < 14; ++x)
            n += image.pixel(x, y) == ink;
    return n;
}

TEST_F(LightButtons, ACheckBoxShowsTheMarkWhilePressedAndChecksOnlyOnAReleaseInside)
{
    ZkCheckbox* box = place(new ZkCheckbox(6, host.get()), makeRect(10, 10, 100, 29));
    QWidget* w = host->widget.get();
    EXPECT_EQ(markPixels(*box, host.get(), false), 0);
    EXPECT_GT(markPixels(*box, host.get(), true), 5);
    // markPixels left the box pressed and drew it at the image's origin. State and rectangle are
    // put back before the mouse events, which aim at the place in the host window.
    box->setState(TS_PRESSED, false);
    box->SetRect(&box->layoutRect(), FALSE);

    sendMouse(w, QEvent::MouseButtonPress, QPoint(15, 15), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(box->state() & TS_PRESSED);
    // Leaving the box while the button is held takes the pressed look away, and the release out
    // there neither checks nor reports.
    sendMouse(w, QEvent::MouseMove, QPoint(250, 150), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(box->state() & TS_PRESSED);
    sendMouse(w, QEvent::MouseButtonRelease, QPoint(250, 150), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(box->m_checked, 0);
    EXPECT_TRUE(host->codes().empty());

    // Checked before the host hears the click.
    BOOL checkedAtClick = -1;
    // The flag starts at -1, neither TRUE nor FALSE, so a hook that never ran can't be taken for
    // an unchecked box.
    host->hook = [&](ILightTool*, int code) {
        if (code == TOOL_CLICKED)
            checkedAtClick = box->m_checked;
    };
    click(w, QPoint(15, 15), {}, QPoint(16, 16));
    EXPECT_EQ(box->m_checked, 1);
    EXPECT_EQ(checkedAtClick, 1);
    EXPECT_EQ(host->codes(), std::vector<int>{TOOL_CLICKED});
    host->hook = nullptr;
    host->tools.clear();
    delete box;
}

TEST_F(LightButtons, AnInactiveDropDownButtonOpensFromItsRightmostNinePixels)
{
    ZkDropDownButton* button = place(new ZkDropDownButton(7, host.get(), 0), makeRect(10, 10, 110, 30));
    button->setDropDown(new ZkDropDownWindow(host.get(), button));
    // The narrow arrow zone is tested for a button without TS_ACTIVE, so that is made sure of
    // first.
    ASSERT_FALSE(button->state() & TS_ACTIVE);
    QWidget* w = host->widget.get();
    struct Case {
        int x;
        bool opens;
    };
    // The button's right edge, 110, lies outside it, so the nine pixels are 101 to 109. The cases
    // take the last pixel before the zone and the zone's first and last.
    for (const Case& c : {Case{100, false}, Case{101, true}, Case{109, true}}) {
        host->events.clear();
        click(w, QPoint(c.x, 20), {}, QPoint(c.x, 20));
        EXPECT_EQ(button->dropDown()->isOpen(), c.opens) << c.x;
        // The main zone clicks like a button.
        EXPECT_EQ(host->codes(), c.opens ? std::vector<int>{} : std::vector<int>{TOOL_CLICKED}) << c.x;
        // Closed again so that the next case starts with the window shut.
        button->dropDown()->Close();
    }
    host->tools.clear();
    delete button;
}

TEST_F(LightButtons, TheColourButtonOpensItsPaletteAnywhereWithTheRightEdgesMeeting)
{
    ZkColorDropDownButton* button = place(new ZkColorDropDownButton(8, host.get(), 0), makeRect(150, 20, 250, 40));
    button->SetColor(RGB(0, 128, 0));
    EXPECT_EQ(button->GetColor(), RGB(0, 128, 0));
    // The click lies 90 pixels left of the right edge, far from any nine-pixel arrow zone, and
    // must still open the palette.
    click(host->widget.get(), QPoint(160, 30), {}, QPoint(160, 30));
    ZkColorDropDown* palette = button->palette();
    ASSERT_TRUE(palette->isOpen());
    const QRect frame = palette->hWnd()->frameGeometry();
    const QPoint corner = host->widget->mapToGlobal(QPoint(250, 40));
    // The sum is used because QRect::right() gives one less than x plus width. The palette hangs
    // under the button: its top meets the button's bottom and the right edges line up.
    EXPECT_EQ(frame.x() + frame.width(), corner.x());
    EXPECT_EQ(frame.y(), corner.y());
    palette->Close();
    host->tools.clear();
    delete button;
}

class LightTextbox : public LightButtons {
protected:
    void SetUp() override
    {
        LightButtons::SetUp();
        box = place(new ZkTextbox(9, host.get()), makeRect(10, 10, 200, 30));
        box->SetText("old");
    }
    // The hook and the host's list go first, then the box, and the host last, since the box was
    // made with a pointer to it.
    void TearDown() override
    {
        host->hook = nullptr;
        host->tools.clear();
        delete box;
        LightButtons::TearDown();
    }
    // Focusing the box shows a line edit filled with the current text; the new text is then set in
    // it without key events. The checks are EXPECT ones because ASSERT returns without a value and
    // can't be used in a function with a result.
    QLineEdit* focusAndType(const QString& text)
    {
        EXPECT_TRUE(box->SetFocus(TRUE));
        QLineEdit* edit = box->editWindow();
        EXPECT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), "old");
        edit->setText(text);
        return edit;
    }
    ZkTextbox* box = nullptr;
};

TEST_F(LightTextbox, TabCommitsBeforeTheHostHearsTheTabKey)
{
    QLineEdit* edit = focusAndType("typed");
    std::string textAtCommit;
    // Copies the text at the moment of the click event, which proves it was stored before the host
    // was told. A null text becomes an empty string, as a std::string can't be built from null.
    host->hook = [&](ILightTool* tool, int code) {
        if (code == TOOL_CLICKED)
            textAtCommit = tool->GetText() ? tool->GetText() : "";
    };
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(edit, &tab);
    ASSERT_EQ(host->codes(), (std::vector<int>{TOOL_CLICKED, TOOL_TAB}));
    EXPECT_EQ(host->events[1].value, VK_TAB);
    EXPECT_EQ(textAtCommit, "typed");
}

// The Tab commits, the commit's event moves the focus, and the edit loses focus while still
// committing. That loss must not commit a second time, so one click and one tab are expected.
TEST_F(LightTextbox, AHostMovingTheFocusDuringTheCommitHearsItOnce)
{
    QLineEdit* edit = focusAndType("moved");
    // Without real focus there would be no focus-out event, and the test would pass without
    // testing anything.
    ASSERT_TRUE(edit->hasFocus());
    host->hook = [&](ILightTool*, int code) {
        if (code == TOOL_CLICKED)
            host->widget->setFocus();
    };
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(edit, &tab);
    QApplication::processEvents();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(host->codes(), (std::vector<int>{TOOL_CLICKED, TOOL_TAB}));
}

TEST_F(LightTextbox, ALongValueSurvivesAFocusChangeWhole)
{
    // 303 characters, with a tail unlike the rest, so a cut at a fixed length would show.
    const QString value = QString(300, QLatin1Char('x')) + "end";
    QLineEdit* edit = focusAndType(value);
    ASSERT_TRUE(edit->hasFocus());
    host->widget->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(edit->isVisible());
    // Losing the focus commits like Tab does but reports no TOOL_TAB.
    EXPECT_EQ(host->codes(), std::vector<int>{TOOL_CLICKED});
    EXPECT_EQ(std::string(box->GetText()), value.toStdString());
    // The next focus shows the whole value again.
    box->SetFocus(TRUE);
    EXPECT_EQ(box->editWindow()->text(), value);
}

TEST_F(LightTextbox, WithoutAHostWindowTheTextBoxCannotTakeTheFocus)
{
    // This host has no window to hold a line edit, so taking the focus fails and no edit is made.
    // The text itself is stored and read as usual.
    TestHost windowless(false);
    ZkTextbox lone(1, &windowless);
    EXPECT_FALSE(lone.SetFocus(TRUE));
    EXPECT_EQ(lone.editWindow(), nullptr);
    lone.SetText("painted");
    EXPECT_STREQ(lone.GetText(), "painted");
}

} // namespace

} // namespace sarvik2
