// The light-tool model: the base behaviours of tools and hosts, the glyph strip and its blit, the
// focus dither, the capture of the mouse, the edit-window registry and the ANSI text holder.
#include "ServerFixture.h"
#include "ToolHost.h"

#include "designer/controls/LightTool.h"
#include "designer/framework/Utilities.h"
#include "designer/server/Module.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>

namespace sarvik2 {

namespace {

// A tool with only the base behaviours; it counts its focus changes and starts the capture on a
// press.
class PlainTool : public ILightTool {
public:
    using ILightTool::ILightTool;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
    ULONG AddRef() override { return ++m_refs; }
    // Deletes the tool at zero. Tools that a test puts on the stack start with one reference and
    // must never be released down to zero, or delete would run on a stack object.
    ULONG Release() override
    {
        if (--m_refs == 0) {
            delete this;
            return 0;
        }
        return m_refs;
    }
    // Only keeps the rectangle, so a test can give the tool a place without SetRect and the
    // invalidations that come with it. The device context isn't used and may be null.
    BOOL Draw(HDC, const RECT* r) override
    {
        m_rect = *r;
        return 1;
    }
    BOOL HitTest(const POINT*, ILightTool**) override { return 1; }
    BOOL OnLButtonDown(WPARAM, const POINT*) override { return BeginCapture(); }
    BOOL OnLButtonUp(WPARAM, const POINT*) override { return 1; }
    BOOL SetFocus(BOOL focus) override
    {
        // Notes the call before passing it on, so the list holds every call made, in order,
        // whether or not the base changes its state.
        focusCalls.push_back(focus);
        return ILightTool::SetFocus(focus);
    }
    std::vector<BOOL> focusCalls;

private:
    // Starts at one, the creator's reference, so a tool made with new dies at the first Release
    // that no AddRef precedes.
    ULONG m_refs = 1;
};

bool sameRect(const RECT& a, const RECT& b)
{
    return a == b;
}

} // namespace

using LightTools = ServerTest;

TEST_F(LightTools, SetRectInvalidatesTheOldAndTheNewRectangleEvenWhenUnchanged)
{
    TestHost host;
    PlainTool tool(7, &host);
    EXPECT_EQ(tool.state(), DWORD(TS_ENABLED));
    const RECT a = makeRect(10, 10, 50, 30), b = makeRect(20, 40, 60, 60);
    tool.SetRect(&a, TRUE);
    tool.SetRect(&b, TRUE);
    tool.SetRect(&b, FALSE);
    ASSERT_EQ(host.invalidated.size(), 6u);
    // Each call adds a pair, the old rectangle and then the new one: empty and a, a and b, b and
    // b. The third call gives the same rectangle again and passes FALSE, yet still adds its pair.
    const RECT expected[] = {RECT{}, a, a, b, b, b};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(sameRect(host.invalidated[i], expected[i])) << i;
    EXPECT_TRUE(sameRect(tool.rect(), b));
}

TEST_F(LightTools, InvalidateNeedsAHostWindowAndEnableOnlyChangesTheFlag)
{
    // A host made with false has no window. Invalidating or focusing its tool must then do nothing
    // to the host, and must not fail for lack of one.
    TestHost windowless(false);
    PlainTool early(1, &windowless);
    early.Invalidate();
    early.SetFocus(TRUE);
    EXPECT_TRUE(windowless.invalidated.empty());

    TestHost host;
    PlainTool tool(2, &host);
    const RECT r = makeRect(1, 2, 30, 20);
    tool.Draw(nullptr, &r);
    tool.SetText("Arial");
    // Forgets whatever SetText may have invalidated, so that the check after Enable sees only what
    // Enable does.
    host.invalidated.clear();
    tool.Enable(FALSE);
    // Enabled was the only flag set, so taking it away leaves 0. The text and the rectangle stay
    // as they were, which the checks after it rely on.
    EXPECT_EQ(tool.state(), 0u);
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_STREQ(tool.GetText(), "Arial");
    tool.Enable(TRUE);
    EXPECT_EQ(tool.state(), DWORD(TS_ENABLED));
    tool.Invalidate();
    ASSERT_EQ(host.invalidated.size(), 1u);
    EXPECT_TRUE(sameRect(host.invalidated[0], r));
}

TEST_F(LightTools, SetFocusToolTouchesOnlyWhatChanges)
{
    TestHost host;
    PlainTool a(1, &host), b(2, &host);
    host.SetFocusTool(&a, nullptr, -1);
    // Setting the same tool again must not call SetFocus a second time. When the focus moves, the
    // old tool gets FALSE and the new one TRUE; a null tool takes the focus away altogether.
    host.SetFocusTool(&a, nullptr, -1);
    EXPECT_EQ(a.focusCalls, (std::vector<BOOL>{TRUE}));
    host.SetFocusTool(&b, nullptr, -1);
    EXPECT_EQ(a.focusCalls, (std::vector<BOOL>{TRUE, FALSE}));
    EXPECT_EQ(b.focusCalls, (std::vector<BOOL>{TRUE}));
    EXPECT_TRUE(b.state() & TS_FOCUSED);
    host.SetFocusTool(nullptr, nullptr, -1);
    EXPECT_EQ(b.focusCalls, (std::vector<BOOL>{TRUE, FALSE}));
    EXPECT_FALSE(b.state() & TS_FOCUSED);
    EXPECT_EQ(host.focusTool(), nullptr);
}

TEST_F(LightTools, ADyingToolHandsItsUserDataToTheHost)
{
    TestHost host;
    auto* tool = new PlainTool(3, &host);
    int data = 0;
    tool->setUserData(&data);
    // The count goes from 1 to 2, then back to 1 with the tool still alive, and to 0, where it is
    // deleted. Only that last step may report to the host, and it reports the user data instead of
    // the dying tool.
    tool->AddRef();
    EXPECT_EQ(tool->Release(), 1u);
    EXPECT_TRUE(host.destroyed.empty());
    EXPECT_EQ(tool->Release(), 0u);
    EXPECT_EQ(host.destroyed, (std::vector<void*>{&data}));
}

TEST_F(LightTools, StringsKeep511CharactersAndFormatIsSizedFromItsResult)
{
    const QByteArray longText(600, 'x');
    // Stands in for the string table: it knows the one id 77 and answers false for others.
    setStringSource([&](UINT id, QByteArray* ansi) {
        if (id != 77)
            return false;
        *ansi = longText;
        return true;
    });
    FString s;
    ASSERT_TRUE(s.LoadString(77));
    EXPECT_EQ(std::string(s.text()), std::string(511, 'x'));
    // The holder still has the 511 characters of the first load. An id without text must empty it,
    // and this still counts as a successful load.
    ASSERT_TRUE(s.LoadString(78));
    EXPECT_STREQ(s.text(), "");

    // A large double expands far past the 128 characters a floating conversion was bounded by.
    ASSERT_TRUE(s.Format("%s=%.2f", "value", 1e300));
    // 1e300 printed with two decimals has 301 digits, a point and 2 more digits; with "value=" in
    // front that makes 310 characters, so 400 are enough. The expected text comes from snprintf
    // because the digits of such a number are not all zeros after the first.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%s=%.2f", "value", 1e300);
    EXPECT_STREQ(s.text(), expected);
    EXPECT_GT(std::strlen(s.text()), 300u);
    ASSERT_TRUE(s.Format("%5d|%-4s|%c", 42, "ab", 'z'));
    EXPECT_STREQ(s.text(), "   42|ab  |z");
}

// Every black pixel must fall inside a known cell, and every cell must hold at least one. Ink
// outside would never be drawn by a blit that copies by cell, and an empty cell would draw
// nothing.
TEST_F(LightTools, TheGlyphStripHoldsItsGlyphsInTheirCellsOnly)
{
    const QImage strip = LoadBitmapResource(kGlyphBitmapId).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(strip.size(), QSize(48, 10));
    const GlyphCell cells[] = {kGlyphChevronRight, kGlyphChevronDown, kGlyphCheck,
                               kGlyphArrowDown,    kGlyphArrowUp,     kGlyphBigArrowDown};
    std::vector<int> inked(std::size(cells), 0);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            // The mask drops the alpha byte, so black is 0 whatever the alpha.
            if ((strip.pixel(x, y) & 0xFFFFFF) != 0)
                continue;
            int cell = -1;
            for (size_t c = 0; c < std::size(cells); ++c)
                if (x >= cells[c].x && x < cells[c].x + cells[c].w && y >= cells[c].y && y < cells[c].y + cells[c].h)
                    cell = int(c);
            ASSERT_GE(cell, 0) << "ink outside every cell at " << x << "," << y;
            ++inked[size_t(cell)];
        }
    for (size_t c = 0; c < std::size(cells); ++c)
        EXPECT_GT(inked[c], 0) << c;
    // Each arrow fills its top row from edge to edge and narrows to one pixel.
    for (const GlyphCell& arrow : {kGlyphArrowDown, kGlyphBigArrowDown})
        for (int x = 0; x < arrow.w; ++x)
            EXPECT_EQ(strip.pixel(arrow.x + x, 0) & 0xFFFFFF, 0u);
}

// Checks the whole canvas and not only the cell, so a blit that spills over or paints the white
// pixels as well is caught.
TEST_F(LightTools, TheGlyphBlitInksBlackPixelsAndLeavesWhiteOnesUntouched)
{
    TestHost host;
    const QImage strip = host.GetGlyphBitmap();
    const QImage rgbStrip = strip.convertToFormat(QImage::Format_RGB32);
    const QRgb background = qRgb(0x33, 0x66, 0x99);
    const COLORREF ink = RGB(0xFF, 0x20, 0x10);
    for (const GlyphCell& cell : {kGlyphChevronRight, kGlyphCheck, kGlyphArrowDown, kGlyphArrowUp}) {
        QImage canvas(24, 16, QImage::Format_RGB32);
        canvas.fill(background);
        {
            DeviceContext dc(&canvas);
            ASSERT_TRUE(DrawGlyphCell(&dc, 5, 4, strip, cell, ink));
        }
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const bool inCell = x >= 5 && x < 5 + cell.w && y >= 4 && y < 4 + cell.h;
                // Maps a canvas pixel back to the strip: the cell is drawn at (5, 4), so canvas
                // (7, 6) is the pixel 2 right and 2 down from the cell's own corner. The test of
                // inCell comes first and keeps the lookup within the strip.
                const bool black = inCell && (rgbStrip.pixel(cell.x + x - 5, cell.y + y - 4) & 0xFFFFFF) == 0;
                EXPECT_EQ(canvas.pixel(x, y), black ? fromColorRef(ink).rgb() : background)
                    << "cell " << cell.x << " at " << x << "," << y;
            }
    }
}

TEST_F(LightTools, TheFocusDitherColoursEveryOtherPixelOfTheShrunkRectangle)
{
    TestHost host;
    QImage canvas(20, 16, QImage::Format_RGB32);
    const QRgb background = qRgb(0xC0, 0xC0, 0xC0);
    canvas.fill(background);
    const COLORREF ink = RGB(0, 0, 0x80);
    {
        DeviceContext dc(&canvas);
        host.DrawFocusDither(&dc, makeRect(2, 3, 15, 12), ink);
    }
    int coloured = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            // The rectangle loses one pixel on each side: from 2, 3, 15, 12 to 3, 4, 14, 11, with
            // the right and bottom edges not included.
            const bool inside = x >= 3 && x < 14 && y >= 4 && y < 11;
            const bool set = inside && (x + y) % 2 == 1;
            coloured += set;
            EXPECT_EQ(canvas.pixel(x, y), set ? fromColorRef(ink).rgb() : background) << x << "," << y;
        }
    // The shrunk area is 11 x 7 = 77 pixels, and its corner (3, 4) has the odd sum 7, so it is
    // coloured. An odd area that starts on a coloured pixel has one more coloured than plain: 39
    // against 38.
    EXPECT_EQ(coloured, (11 * 7) / 2 + 1);
}

TEST_F(LightTools, TheCaptureReportsAClickOnlyForAReleaseInside)
{
    TestHost host;
    // Qt lets only visible widgets grab the mouse, so the window must be shown before a capture
    // can begin.
    host.widget->show();
    PlainTool tool(4, &host);
    const RECT r = makeRect(10, 10, 60, 30);
    tool.SetRect(&r, FALSE);
    QWidget* w = host.widget.get();

    struct Case {
        const char* name;
        std::vector<QPoint> moves;
        bool escape;
        QPoint release;
        std::vector<int> codes;
    };
    // The point (59, 29) is the last one inside, as PtInRect leaves out the right edge 60 and the
    // bottom edge 30. After escape the release is inside too, but the capture has already ended,
    // so no click may follow.
    const Case cases[] = {
        {"release inside", {}, false, QPoint(20, 20), {TOOL_CLICKED}},
        {"out and back in", {QPoint(100, 100), QPoint(59, 29)}, false, QPoint(59, 29), {TOOL_CLICKED}},
        {"release outside", {QPoint(100, 100)}, false, QPoint(100, 100), {}},
        {"escape", {}, true, QPoint(20, 20), {}},
    };
    for (const Case& c : cases) {
        // All cases share one tool and host, so the events of the case before must go first.
        host.events.clear();
        ASSERT_TRUE(tool.BeginCapture());
        EXPECT_EQ(tool.state() & (TS_PRESSED | TS_TRACKING), DWORD(TS_PRESSED | TS_TRACKING)) << c.name;
        for (const QPoint& at : c.moves)
            sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        if (!c.moves.empty()) {
            // While the capture lasts, the pressed flag follows the pointer: it drops outside the
            // rectangle and returns inside.
            EXPECT_EQ(bool(tool.state() & TS_PRESSED), PtInRect(r, fromQPoint(c.moves.back()))) << c.name;
        }
        if (c.escape) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &esc);
        }
        sendMouse(w, QEvent::MouseButtonRelease, c.release, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(host.codes(), c.codes) << c.name;
        EXPECT_EQ(tool.state() & (TS_PRESSED | TS_TRACKING), 0u) << c.name;
        EXPECT_FALSE(tool.capturing()) << c.name;
    }

    TestHost windowless(false);
    PlainTool early(5, &windowless);
    EXPECT_FALSE(early.BeginCapture());
    EXPECT_EQ(early.state(), DWORD(TS_ENABLED));
}

// The host destroys the tool from within the click event, while the tool's own capture code is
// still on the stack. The release must be finished without touching the tool after that event.
TEST_F(LightTools, AToolItsHostLetsGoOnTheClickEndsItsCaptureUntouched)
{
    TestHost host;
    host.widget->show();
    QWidget* w = host.widget.get();
    const RECT r = makeRect(10, 10, 60, 30);
    // One tool deleted by its last reference, one by its owner's delete, as owners of tool arrays do.
    for (bool byRelease : {true, false}) {
        auto* tool = new PlainTool(7, &host);
        // The tool serves as its own user data, so the host's record of destroyed tools shows that
        // this one died, and that it died once.
        tool->setUserData(tool);
        tool->SetRect(&r, FALSE);
        host.events.clear();
        host.destroyed.clear();
        // The flag is captured by value because the handler stays in the host after this round of
        // the loop has ended.
        host.onEvent = [byRelease](const TestHost::Event& e) {
            if (byRelease)
                e.tool->Release();
            else
                delete e.tool;
        };
        ASSERT_TRUE(tool->BeginCapture());
        sendMouse(w, QEvent::MouseButtonRelease, QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(host.codes(), std::vector<int>{TOOL_CLICKED}) << byRelease;
        EXPECT_EQ(host.destroyed, std::vector<void*>{tool}) << byRelease;
        // The grab must be gone even though the tool that began it no longer exists; otherwise the
        // window would keep all mouse input.
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << byRelease;
        // The window goes on taking the mouse as before.
        sendMouse(w, QEvent::MouseMove, QPoint(30, 20), Qt::NoButton, Qt::NoButton);
    }
    // Takes the deleting handler away, so that a later event can't run it on a tool that nobody
    // meant to delete.
    host.onEvent = nullptr;
}

namespace {
// The tests use only the addresses of these clients, to tell one registration from another.
struct NoClient : PreTranslateClient {
    BOOL PreTranslate(QObject*, QEvent*) override { return FALSE; }
};
} // namespace

TEST_F(LightTools, TheEditWindowRegistryIsFilledAndEmptiedAtDetach)
{
    QWidget a, b;
    NoClient first, second;
    RegisterPreTranslateClient(&a, &first);
    RegisterPreTranslateClient(&b, &first);
    // A second registration for the same window replaces the first, so b must find the second
    // client. Removing a leaves b registered, and it is detaching the library that clears b.
    RegisterPreTranslateClient(&b, &second);
    EXPECT_EQ(FindPreTranslateClient(&a), &first);
    EXPECT_EQ(FindPreTranslateClient(&b), &second);
    UnregisterPreTranslateClient(&a);
    EXPECT_EQ(FindPreTranslateClient(&a), nullptr);
    detachLibrary();
    EXPECT_EQ(FindPreTranslateClient(&b), nullptr);
}

} // namespace sarvik2
