// The border style object: its values, the strokes of each line style round a rectangle, their
// pixels, the shadow, and the call that has a target draw it.
#include "ServerFixture.h"

#include "designer/pages/Border.h"

#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

#include <set>

namespace sarvik2 {

namespace {

// What a report-engine object hears when a border draws on it.
class FakeTarget : public IQnBorderTarget {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    // Records who asked and with which value, and draws nothing; the tests judge DrawOn by these
    // calls alone.
    HRESULT DrawBorder(IBorder* border, LONG value) override
    {
        calls.push_back({border, value});
        return S_OK;
    }
    std::vector<std::pair<IBorder*, LONG>> calls;
};

// A border the test holds one reference to.
struct Held {
    Held()
        : b(new CBorder)
    {
    }
    // Gives back the reference that came with `new`, also when a failed ASSERT leaves the test
    // early.
    ~Held() { b->Release(); }
    CBorder* operator->() const { return b; }
    CBorder* b;
};

void setAll(CBorder* b, LONG style)
{
    b->put_TopStyle(style);
    b->put_LeftStyle(style);
    b->put_RightStyle(style);
    b->put_BottomStyle(style);
}

// Paints the border on a white image, so a pixel that is not white was drawn by it. The default
// size leaves room round the rectangles used here, since lines and shadow fall outside them.
QImage drawn(const CBorder* b, const RECT& r, QSize size = QSize(60, 50))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    DeviceContext dc(&image);
    b->Draw(&dc, &r);
    // Painting has to end before the image is handed out, while the device context still exists.
    dc.end();
    return image;
}

class BorderTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Fixed system colours make the translated ones independent of the machine. They are
        // global, so TearDown puts them back.
        setSystemColors(classicSystemColors());
    }
    void TearDown() override
    {
        resetSystemColors();
        ServerTest::TearDown();
    }
};

TEST_F(BorderTest, ANewBorderDrawsNothingAndOnlyABorderWithSomethingCallsItsTarget)
{
    Held border;
    FakeTarget target;
    const RECT r = makeRect(10, 10, 30, 20);
    EXPECT_TRUE(border->Strokes(r).empty());
    QImage blank(60, 50, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(drawn(border.b, r), blank);
    // Having nothing to draw counts as success, not as an error; the target is simply not called.
    EXPECT_EQ(border->DrawOn(&target, 7), S_OK);
    EXPECT_TRUE(target.calls.empty());

    border->put_Shadow(-1);
    EXPECT_EQ(border->DrawOn(&target, 7), S_OK);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].first, static_cast<IBorder*>(border.b));
    EXPECT_EQ(target.calls[0].second, 7);
    // The shadow goes off first, so that the second call can come only from the right side's
    // style. The count of 2 includes the earlier call.
    border->put_Shadow(0);
    border->put_RightStyle(13);
    border->DrawOn(&target, 8);
    EXPECT_EQ(target.calls.size(), 2u);
}

TEST_F(BorderTest, ValuesAreStoredColoursTranslatedAndCopied)
{
    Held border;
    // The high byte 0x80 marks a system colour and the low byte is its index, 5 for COLOR_WINDOW.
    // It is translated when it is stored, so the getter returns the actual RGB value and not the
    // index.
    border->put_TopColor(0x80000005); // the window colour
    OLE_COLOR color = 1;
    border->get_TopColor(&color);
    EXPECT_EQ(color, GetSysColor(COLOR_WINDOW));
    EXPECT_NE(color, 0x80000005u);
    // A colour that cannot be translated leaves the side's colour as it was.
    EXPECT_EQ(border->put_TopColor(0x01000003), S_OK);
    border->get_TopColor(&color);
    EXPECT_EQ(color, GetSysColor(COLOR_WINDOW));

    border->put_LeftStyle(6);
    border->put_RightStyle(99);
    border->put_BottomColor(RGB(1, 2, 3));
    border->put_Shadow(SHORT(-1));
    LONG style = 0;
    border->get_RightStyle(&style);
    EXPECT_EQ(style, 99); // stored as given; it draws nothing
    SHORT shadow = 0;
    border->get_Shadow(&shadow);
    EXPECT_EQ(shadow, -1);
    EXPECT_EQ(border->get_BottomStyle(nullptr), E_POINTER);

    Held copy;
    // The target gets a style of its own first, to show that copying replaces it: the source's top
    // style was never set, and that value must win over the 3.
    copy->put_TopStyle(3);
    border->CopyValues(copy.b);
    for (auto side : {CBorder::Top, CBorder::Left, CBorder::Right, CBorder::Bottom}) {
        EXPECT_EQ(copy->style(side), border->style(side)) << side;
        EXPECT_EQ(copy->color(side), border->color(side)) << side;
    }
    EXPECT_EQ(copy->shadow(), -1);

    void* same = nullptr;
    // A successful query adds a reference, which the Release below gives back; Held releases just
    // its own.
    EXPECT_EQ(border->QueryInterface(IID_IBorder, &same), S_OK);
    EXPECT_EQ(same, static_cast<IBorder*>(border.b));
    border->Release();
    // Starts as a non-null pointer, so the check below proves that a failed query clears it.
    void* other = &same;
    EXPECT_EQ(border->QueryInterface(CLSID_Border, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    UINT count = 0;
    border->GetTypeInfoCount(&count);
    EXPECT_EQ(count, 1u);
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(u"TopStyle");
    // The interface id is a reserved argument of IDispatch and must be IID_NULL, so the first call
    // is refused for that. The second passes this check and still fails, as the name is not
    // resolved.
    EXPECT_EQ(border->GetIDsOfNames(IID_IBorder, &name, 1, 0, &id), E_INVALIDARG);
    EXPECT_EQ(border->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), E_FAIL);
}

TEST_F(BorderTest, EachStyleTakesItsWidthOnEverySideAndTheInsetsSayIt)
{
    // Indexed by style number, as are the pens and the strokes per side. The width is the room a
    // side takes, gaps included, so it can exceed the number of strokes: style 6 has two strokes
    // in 3 pixels, style 12 four in 6.
    const int widths[kBorderStyleCount] = {0, 1, 1, 1, 1, 1, 3, 2, 2, 2, 2, 2, 6, 3};
    const int pens[kBorderStyleCount] = {PS_SOLID, PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_SOLID,
                                         PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_SOLID, PS_SOLID};
    const RECT r = makeRect(20, 20, 40, 30);
    for (LONG style = 0; style < kBorderStyleCount; ++style) {
        EXPECT_EQ(borderStyleWidth(style), widths[style]) << style;
        Held border;
        setAll(border.b, style);
        RECT insets{};
        border->GetInsets(&insets);
        // The insets come in the order left, top, right, bottom.
        EXPECT_EQ(insets, makeRect(widths[style], widths[style], widths[style], widths[style])) << style;
        // Every side's strokes reach exactly its width out from the rectangle, in the style's pen.
        int top = r.top, left = r.left, bottom = r.bottom, right = r.right;
        // A set of distinct rows, so two strokes on the same row would count once and show up as a
        // missing one.
        std::set<int> rowsAbove;
        for (const BorderStroke& s : border->Strokes(r)) {
            EXPECT_EQ(s.pen, pens[style]) << style;
            // A stroke with equal y values is horizontal, one with equal x values vertical; its
            // position then tells which side it belongs to. For style 12 the rows above a top of
            // 20 are 19, 18, 15 and 14, so the reach is 20 - 14 = 6.
            if (s.y1 == s.y2 && s.y1 < r.top) {
                top = std::min(top, s.y1);
                rowsAbove.insert(s.y1);
            }
            // The right and bottom edges are exclusive, so the first stroke below lies on r.bottom
            // itself. The 1 added turns its row into a reach: a stroke on row 30 under a bottom of
            // 30 gives 31 - 30 = 1.
            if (s.y1 == s.y2 && s.y1 >= r.bottom)
                bottom = std::max(bottom, s.y1 + 1);
            if (s.x1 == s.x2 && s.x1 < r.left)
                left = std::min(left, s.x1);
            if (s.x1 == s.x2 && s.x1 >= r.right)
                right = std::max(right, s.x1 + 1);
        }
        EXPECT_EQ(r.top - top, widths[style]) << style;
        EXPECT_EQ(left, r.left - widths[style]) << style;
        EXPECT_EQ(bottom - r.bottom, widths[style]) << style;
        EXPECT_EQ(right - r.right, widths[style]) << style;
        const size_t strokesPerSide[kBorderStyleCount] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 4, 3};
        EXPECT_EQ(rowsAbove.size(), strokesPerSide[style]) << style;
    }
    // The values next to the valid range on both sides, and one far out. They draw nothing and
    // take no room.
    for (LONG unknown : {-1L, 14L, 1000L}) {
        Held border;
        setAll(border.b, unknown);
        EXPECT_TRUE(border->Strokes(r).empty()) << unknown;
        RECT insets{};
        border->GetInsets(&insets);
        EXPECT_EQ(insets, makeRect(0, 0, 0, 0));
    }
    Held shadowed;
    // Here the shadow is switched on with 1, elsewhere with -1: any of these non-zero values does.
    // It takes 3 pixels on the right and below, where no line is set, and the left side takes the
    // 6 of its style.
    shadowed->put_Shadow(1);
    shadowed->put_LeftStyle(12);
    RECT insets{};
    shadowed->GetInsets(&insets);
    EXPECT_EQ(insets, makeRect(6, 0, 3, 3));
}

TEST_F(BorderTest, StrokesOfTheDoubledStylesMeetAtTheirCorners)
{
    // Strokes exclude their end point, and the edges at 20 and 16 are exclusive too. A single
    // right line therefore stands at x = 20, and a horizontal one from 9 to 21 covers the pixels 9
    // to 20, reaching over both side lines.
    const RECT r = makeRect(10, 10, 20, 16);
    const COLORREF red = RGB(255, 0, 0);
    struct Case {
        const char* what;
        LONG top, left, bottom, right;
        std::vector<BorderStroke> expected;
    };
    // The expected strokes are in drawing order, top, left, bottom, right, and from the inner to
    // the outer one within a side. The comparison covers this order as well. In the second case
    // the left side is 3 wide, so the top's outer stroke starts at 10 - 3 = 7 and the inner one at
    // 9, where it meets the left's inner stroke.
    const Case cases[] = {
        {"single solid lines outside the rectangle", 1, 1, 1, 1,
         {{9, 9, 21, 9, PS_SOLID, red}, {9, 10, 9, 16, PS_SOLID, red}, {9, 16, 21, 16, PS_SOLID, red},
          {20, 10, 20, 16, PS_SOLID, red}}},
        {"top and left double: the top's inner stroke starts 2 further right, the left's outer 2 higher", 6, 6, 0, 0,
         {{9, 9, 20, 9, PS_SOLID, red}, {7, 7, 20, 7, PS_SOLID, red}, {9, 10, 9, 16, PS_SOLID, red},
          {7, 8, 7, 16, PS_SOLID, red}}},
        {"a double bottom beside single sides keeps its full length", 0, 1, 6, 1,
         {{9, 10, 9, 16, PS_SOLID, red}, {9, 16, 21, 16, PS_SOLID, red}, {9, 18, 21, 18, PS_SOLID, red},
          {20, 10, 20, 16, PS_SOLID, red}}},
        {"two pairs: inner pairs 4 shorter, outer pairs reaching 4 out", 12, 0, 0, 12,
         {{10, 9, 22, 9, PS_SOLID, red}, {10, 8, 22, 8, PS_SOLID, red}, {10, 5, 26, 5, PS_SOLID, red},
          {10, 4, 26, 4, PS_SOLID, red}, {20, 10, 20, 16, PS_SOLID, red}, {21, 10, 21, 16, PS_SOLID, red},
          {24, 6, 24, 16, PS_SOLID, red}, {25, 6, 25, 16, PS_SOLID, red}}},
        {"three adjacent strokes", 0, 0, 13, 0,
         {{10, 16, 20, 16, PS_SOLID, red}, {10, 17, 20, 17, PS_SOLID, red}, {10, 18, 20, 18, PS_SOLID, red}}},
        {"two adjacent dashed strokes", 8, 0, 0, 0, {{10, 9, 20, 9, PS_DASH, red}, {10, 8, 20, 8, PS_DASH, red}}},
    };
    for (const Case& c : cases) {
        Held border;
        border->put_TopStyle(c.top);
        border->put_LeftStyle(c.left);
        border->put_BottomStyle(c.bottom);
        border->put_RightStyle(c.right);
        border->put_TopColor(red);
        border->put_LeftColor(red);
        border->put_BottomColor(red);
        border->put_RightColor(red);
        EXPECT_EQ(border->Strokes(r), c.expected) << c.what;
    }
}

TEST_F(BorderTest, TheShadowFallsRightAndBelowWhenTheBoxCanCarryIt)
{
    Held border;
    // The shadow is three rows below the box and three columns to its right, both moved in by 3
    // from the far corner: from x = 10 + 3 to 20 + 3, and from y = 10 + 3 to 16 + 3. The two sets
    // overlap in the lower right corner.
    border->put_Shadow(-1);
    const std::vector<BorderStroke> expected = {
        {13, 16, 23, 16, PS_SOLID, 0}, {13, 17, 23, 17, PS_SOLID, 0}, {13, 18, 23, 18, PS_SOLID, 0},
        {20, 13, 20, 19, PS_SOLID, 0}, {21, 13, 21, 19, PS_SOLID, 0}, {22, 13, 22, 19, PS_SOLID, 0},
    };
    EXPECT_EQ(border->Strokes(makeRect(10, 10, 20, 16)), expected);
    // A box of exactly 3 pixels in either direction is too small: a shadow that starts 3 further
    // in would have no length beside it.
    EXPECT_TRUE(border->Strokes(makeRect(10, 10, 13, 20)).empty()) << "3 pixels wide";
    EXPECT_TRUE(border->Strokes(makeRect(10, 10, 20, 13)).empty()) << "3 pixels high";
    // The sides count towards the box.
    border->put_TopStyle(1);
    // The top line makes the box 3 + 1 = 4 high, which is enough: one stroke for the line and six
    // for the shadow.
    EXPECT_EQ(border->Strokes(makeRect(10, 10, 20, 13)).size(), 7u);
}

TEST_F(BorderTest, ThePixelsOfTheLinesTheirPatternsAndTheShadow)
{
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255);
    // A top alone runs from L: which of its first 30 pixels are drawn.
    struct Pattern {
        LONG style;
        const char* pixels;
    };
    // The dash and the two mixed patterns repeat after 24 pixels: style 2 draws 18 and leaves 6,
    // style 4 runs 9, 6, 3, 6. Thirty pixels thus show a whole period and the start of the next.
    // Style 3 alternates 3 and 3.
    const Pattern patterns[] = {
        {1, "111111111111111111111111111111"},
        {2, "111111111111111111000000111111"},
        {3, "111000111000111000111000111000"},
        {4, "111111111000000111000000111111"},
        {5, "111111111000111000111000111111"},
    };
    // 40 pixels wide, so that the 30 compared end well before the line does.
    const RECT wide = makeRect(10, 10, 50, 20);
    for (const Pattern& p : patterns) {
        Held border;
        border->put_TopStyle(p.style);
        border->put_TopColor(RGB(0, 0, 255));
        const QImage image = drawn(border.b, wide);
        QString seen;
        // Row 9 is the one just above the rectangle, where a top line of width 1 lies. Collecting
        // the pixels in a string lets a failure show the whole pattern.
        for (int x = 10; x < 40; ++x)
            seen += image.pixel(x, 9) == blue ? '1' : '0';
        EXPECT_EQ(seen, QString::fromLatin1(p.pixels)) << p.style;
        EXPECT_EQ(image.pixel(9, 9), white) << "no left side to reach over";
        EXPECT_EQ(image.pixel(10, 10), white) << "nothing inside";
    }

    // The double corner of a top and left of style 6, then the shadow, in pixels.
    Held border;
    // No colours are set here, so the black expected below is also the colour a new border draws
    // its lines in.
    border->put_TopStyle(6);
    border->put_LeftStyle(6);
    border->put_Shadow(-1);
    const RECT r = makeRect(10, 10, 20, 16);
    const QImage image = drawn(border.b, r);
    struct Pixel {
        int x, y;
        QRgb expected;
    };
    // Both sides are 3 wide, so the box starts at 7 and the shadow at 7 + 3 = 10 in each
    // direction, not at 13 as without lines. It ends at 23 and 19, both excluded. The pixel at 9,
    // 16 stays white because the left line stops above it and the shadow begins to its right.
    const Pixel pixels[] = {
        {7, 7, black}, {19, 7, black}, {20, 7, white}, // the top's outer stroke, end excluded
        {7, 8, black}, {7, 15, black}, {7, 16, white}, // the left's outer stroke from T - 2
        {8, 8, white}, {8, 9, white},                  // the gap between the strokes
        {9, 9, black},                                 // the top's inner stroke from L - 1
        {9, 10, black}, {10, 10, white},               // the left's inner stroke, nothing inside
        {10, 16, black}, {22, 18, black}, {23, 16, white}, // the shadow's rows from L - wL + 3
        {20, 10, black}, {21, 18, black}, {20, 19, white}, // its columns from T - wT + 3 to B + 3
        {9, 16, white},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(image.pixel(p.x, p.y), p.expected) << p.x << "," << p.y;
}

} // namespace

} // namespace sarvik2
