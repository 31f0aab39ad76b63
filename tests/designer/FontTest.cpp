/*
 * Exercises the font object, the cache that shares its handles and the cache that supplies its
 * text metrics, by setting properties and comparing return codes, stored values, notifications and
 * reference counts. The first tests build their own FFontCache on the stack and wrap fonts from it
 * in a small owner that releases them at scope end. The text measuring test also needs the global
 * metrics cache, which it creates beforehand. The last tests run on the server fixture and check
 * the global caches across library detach, first with the font already released, then with one
 * still held.
 */
#include "designer/controls/ZkFont.h"
#include "designer/framework/CHeapStream.h"
#include "designer/server/Module.h"
#include "ServerFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace sarvik2 {

namespace {

// Counts notifications, so a test can tell a real change from a setter call that left the value as
// it was.
struct Counter : IZkFontCallBack {
    int calls = 0;
    IZkFont* last = nullptr;
    void OnFontChanged(IZkFont* font) override
    {
        ++calls;
        last = font;
    }
};

// CY counts in ten-thousandths, so a 10 point size is cy(100000). The sizes here fit in the low
// half, and high is passed only to show that it is ignored.
CY cy(ULONG low, LONG high = 0)
{
    CY c;
    c.s.Lo = low;
    c.s.Hi = high;
    return c;
}

LOGFONTA description(const char* face, LONG height, LONG weight = 400, BYTE charset = 0)
{
    // The zeroed structure supplies the terminator: strncpy copies at most LF_FACESIZE - 1
    // characters and would not end a longer name itself.
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = charset;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// A font object of the cache, released with the test.
struct Font {
    CZkFont* f = nullptr;
    explicit Font(FFontCache& cache)
    {
        IZkFont* created = nullptr;
        EXPECT_EQ(S_OK, cache.CreateFont(&created));
        f = static_cast<CZkFont*>(created);
    }
    ~Font() { static_cast<IZkFont*>(f)->Release(); }
    CZkFont* operator->() const { return f; }
};

} // namespace

TEST(ZkFont, SizeAndHeight)
{
    struct Case {
        ULONG size;
        double zoom;
        LONG height;
    };
    // Height is points * dpi / 72 * zoom, rounded once at the end and negated: 8.5 points at zoom
    // 2 gives 22.67, hence -23, whereas rounding 11.33 before doubling would give -22. A result
    // that would round to 0 is held at -1.
    const Case toHeight[] = {{100000, 1.0, -13}, {100000, 1.5, -20}, {5000, 0.01, -1}, {120000, 1.0, -16}, {85000, 2.0, -23}};
    for (const Case& c : toHeight)
        EXPECT_EQ(c.height, CZkFont::heightFromSize(c.size, 96, c.zoom)) << c.size << " x " << c.zoom;
    // The way back ignores the sign and lands on half-point steps: 13 pixels are 9.75 points and
    // become 10, 11 are 8.25 and become 8.5. It is therefore not an exact inverse, and 0 stays 0.
    const std::pair<LONG, ULONG> toSize[] = {{-13, 100000}, {13, 100000}, {-16, 120000}, {-11, 85000}, {-1, 10000}, {0, 0}};
    for (auto [height, size] : toSize)
        EXPECT_EQ(size, CZkFont::sizeFromHeight(height, 96)) << height;

    FFontCache cache;
    Font font(cache);
    Counter counter;
    font->setCallBack(&counter);
    font->SetFromLogfont(description("Arial", -13));
    EXPECT_EQ(1, counter.calls);
    CY size{};
    font->get_Size(&size);
    EXPECT_EQ(100000u, size.s.Lo);
    // 0.3 points is raised to 0.5, which is 0.67 pixels at 96 dpi and so a height of -1.
    font->put_Size(cy(3000));
    font->get_Size(&size);
    EXPECT_EQ(5000u, size.s.Lo) << "at least half a point";
    EXPECT_EQ(-1, font->description().lfHeight);
    EXPECT_EQ(2, counter.calls);
    font->put_Size(cy(5000, 7));
    EXPECT_EQ(2, counter.calls) << "the same low part changes nothing";
    // Two notifications follow, one for the size and one for the zoom, which takes the count from
    // 2 to 4. Repeating the same zoom adds none.
    font->put_Size(cy(100000));
    font->SetZoom(1.5);
    EXPECT_EQ(-20, font->description().lfHeight);
    EXPECT_EQ(4, counter.calls);
    font->SetZoom(1.5);
    EXPECT_EQ(4, counter.calls);
    EXPECT_EQ(static_cast<IZkFont*>(font.f), counter.last);
}

TEST(ZkFont, NameBoldAndFlags)
{
    FFontCache cache;
    Font font(cache);
    font->SetFromLogfont(description("Arial", -13, 400, ANSI_CHARSET));
    Counter counter;
    font->setCallBack(&counter);
    BStr name(QStringLiteral("Times New Roman"));
    font->put_Name(name.get());
    SHORT charset = -1;
    font->get_Charset(&charset);
    EXPECT_EQ(DEFAULT_CHARSET, charset) << "a new face name turns ANSI into default";
    EXPECT_EQ(1, counter.calls);
    font->put_Name(name.get());
    EXPECT_EQ(1, counter.calls) << "the same name notifies nobody";
    // The face name field has 32 characters including the terminator, so 40 are cut to 31.
    BStr longName(QString(40, QLatin1Char('x')));
    font->put_Name(longName.get());
    BStr back;
    font->get_Name(&back);
    EXPECT_EQ(31, back.toQString().size());
    font->put_Name(nullptr);
    font->get_Name(&back);
    EXPECT_TRUE(back.toQString().isEmpty());

    BOOL bold = 1;
    font->put_Weight(650);
    font->get_Bold(&bold);
    EXPECT_EQ(0, bold) << "bold is exactly 700";
    font->put_Bold(TRUE);
    font->get_Bold(&bold);
    EXPECT_EQ(1, bold);
    // Turning bold off stores weight 0, not the normal 400.
    font->put_Bold(FALSE);
    SHORT weight = -1;
    font->get_Weight(&weight);
    EXPECT_EQ(0, weight);
    const int before = counter.calls;
    // The low byte of 0x101 is 1, and the later put_Italic(1) is compared with that stored byte,
    // so it counts as no change.
    font->put_Italic(0x101);
    BOOL italic = 0;
    font->get_Italic(&italic);
    EXPECT_EQ(1, italic) << "the low byte is stored";
    EXPECT_EQ(before + 1, counter.calls);
    font->put_Italic(1);
    EXPECT_EQ(before + 1, counter.calls);
    font->put_Escapement(-900);
    SHORT escapement = 0;
    font->get_Escapement(&escapement);
    EXPECT_EQ(-900, escapement);
}

TEST(ZkFont, AnswersOfTheInterfaces)
{
    FFontCache cache;
    Font font(cache);
    IZkFont* zk = font.f;
    EXPECT_EQ(E_POINTER, zk->IsEqual(nullptr));
    EXPECT_EQ(E_NOTIMPL, zk->SetRatio(1, 2));
    EXPECT_EQ(E_NOTIMPL, zk->QueryTextMetrics(nullptr));
    ITypeInfo* info = nullptr;
    EXPECT_EQ(E_FAIL, zk->GetTypeInfo(0, 0, &info));
    // The interface id is checked first: anything but IID_NULL is an invalid argument, and only
    // then does the name lookup itself fail.
    EXPECT_EQ(E_INVALIDARG, zk->GetIDsOfNames(IID_IFont, nullptr, 0, 0, nullptr));
    EXPECT_EQ(E_FAIL, zk->GetIDsOfNames(IID_NULL, nullptr, 0, 0, nullptr));
    EXPECT_EQ(S_OK, zk->SetHdc(nullptr));
    // This handle was never acquired from the cache, so there is no entry whose count could be
    // raised or lowered.
    const HFONT other = std::make_shared<QFont>();
    EXPECT_EQ(E_FAIL, zk->AddRefHfont(other));
    EXPECT_EQ(E_FAIL, zk->ReleaseHfont(other));

    void* p = nullptr;
    // The casts matter because IFont and IZkFont are separate bases with their own addresses, and
    // the comparison is on raw void pointers. COM identity requires one fixed answer for IUnknown,
    // here the IFont base.
    const std::pair<IID, void*> answers[] = {
        {IID_IUnknown, static_cast<IFont*>(font.f)}, {IID_IFont, static_cast<IFont*>(font.f)},
        {IID_IZkFont, zk},                           {IID_IDispatch, zk},
        {IID_IFontDisp, zk},
    };
    for (const auto& [iid, expected] : answers) {
        ASSERT_EQ(S_OK, zk->QueryInterface(iid, &p));
        EXPECT_EQ(expected, p);
        // Balances the reference added by the successful QueryInterface; the count belongs to the
        // object, whichever base p points to.
        zk->Release();
    }
    // p still holds the last successful answer here, so the null afterwards shows that a failed
    // query clears it.
    EXPECT_EQ(E_NOINTERFACE, zk->QueryInterface(IID_IStream, &p));
    EXPECT_EQ(nullptr, p);
}

TEST(ZkFont, HandlesAreSharedThroughTheCache)
{
    FFontCache cache;
    Font a(cache);
    Font b(cache);
    a->SetFromLogfont(description("Arial", -13));
    b->SetFromLogfont(description("Arial", -13));
    HFONT ha, hb;
    a->get_hFont(&ha);
    b->get_hFont(&hb);
    ASSERT_TRUE(ha);
    EXPECT_EQ(ha, hb);
    EXPECT_EQ(S_OK, a->IsEqual(static_cast<IFont*>(b.f)));
    // Two font objects and two recent slots.
    EXPECT_EQ(4u, cache.RefCountOf(ha));
    EXPECT_EQ(S_OK, a->AddRefHfont(ha));
    EXPECT_EQ(5u, cache.RefCountOf(ha));
    EXPECT_EQ(S_OK, a->ReleaseHfont(ha));
    // Changing one font moves only that font to another handle; a keeps the shared one.
    b->put_Bold(TRUE);
    b->get_hFont(&hb);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(S_FALSE, a->IsEqual(static_cast<IFont*>(b.f)));
    EXPECT_EQ(700, hb->weight());

    IFont* clone = nullptr;
    ASSERT_EQ(S_OK, b->Clone(&clone));
    EXPECT_EQ(S_OK, b->IsEqual(clone));
    CY size{};
    clone->get_Size(&size);
    EXPECT_EQ(100000u, size.s.Lo);
    clone->Release();

    LONG height = 0;
    // The requested 13 is character height, and a text line can be taller, so a range is accepted
    // instead of one number.
    ASSERT_EQ(S_OK, a->GetTextHeight(&height));
    EXPECT_GE(height, 13);
    EXPECT_LE(height, 18);
}

TEST(ZkFont, RecentListHoldsThirtySlots)
{
    FFontCache cache;
    HFONT first = cache.Acquire(description("Arial", -5));
    cache.Release(first);
    EXPECT_EQ(1u, cache.RefCountOf(first)) << "held by its recent slot only";
    // Heights -6 to -34 add 29 distinct fonts to the first one, filling the list exactly.
    for (int i = 1; i < 30; ++i)
        cache.Release(cache.Acquire(description("Arial", -5 - i)));
    EXPECT_EQ(30, cache.recentCount());
    EXPECT_EQ(1u, cache.RefCountOf(first));
    // The 31st acquisition pushes the oldest slot out, and its font goes with it.
    HFONT next = cache.Acquire(description("Arial", -40));
    EXPECT_EQ(30, cache.recentCount());
    EXPECT_EQ(0u, cache.RefCountOf(first));
    EXPECT_EQ(30, cache.entryCount());
    // Acquiring an entry again stands it in the list once more.
    cache.Acquire(description("Arial", -40));
    EXPECT_EQ(4u, cache.RefCountOf(next));
    EXPECT_EQ(30, cache.recentCount());
}

TEST(ZkFont, CopiesFromTheLibrarysFontsAndStandardFonts)
{
    FFontCache cache;
    Font source(cache);
    Font target(cache);
    source->SetFromLogfont(description("Arial", -16, 700));
    source->SetZoom(2.0);
    // Copying from the library's own font carries the zoom along: 16 pixels at zoom 2 arrive as
    // -32 with zoom 2.0.
    ASSERT_EQ(S_OK, CZkFont::CopyFrom(target.f, static_cast<IFont*>(source.f)));
    EXPECT_EQ(-32, target->description().lfHeight);
    EXPECT_EQ(700, target->description().lfWeight);
    EXPECT_EQ(2.0, target->zoom());

    FONTDESC desc;
    BStr name(QStringLiteral("Courier New"));
    desc.lpstrName = name.get();
    desc.cySize = cy(120000);
    desc.sWeight = 700;
    desc.fItalic = TRUE;
    ComPtr<IFont> standard;
    ASSERT_EQ(S_OK, OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(&standard)));
    // A standard font has no zoom to offer, so the 2.0 left from the previous copy goes back to
    // 1.0 and 12 points come out as -16.
    ASSERT_EQ(S_OK, CZkFont::CopyFrom(target.f, standard.get()));
    EXPECT_STREQ("Courier New", target->description().lfFaceName);
    EXPECT_EQ(-16, target->description().lfHeight);
    EXPECT_EQ(1, target->description().lfItalic);
    EXPECT_EQ(1.0, target->zoom());
    CY size{};
    target->get_Size(&size);
    EXPECT_EQ(120000u, size.s.Lo);

    auto notAFont = ComPtr<CHeapStream>::attach(new CHeapStream);
    EXPECT_EQ(E_FAIL, CZkFont::CopyFrom(target.f, notAFont.get()));
}

TEST(ZkFont, MeasuresTextThroughTheMetricsCache)
{
    FFontCache cache;
    // Remembers whether a metrics cache already existed, so that the end of the test destroys only
    // one that it created itself.
    ZkMetricsCache* metricsBefore = metricsCache();
    createMetricsCache();
    Font font(cache);
    font->SetFromLogfont(description("Arial", -13));
    QImage page(10, 10, QImage::Format_RGB32);
    page.setDotsPerMeterX(3780);  // 96 per inch
    page.setDotsPerMeterY(3780);
    DeviceContext dc(&page);
    const std::u16string text = u"Schiessen macht Freude";
    SIZE one{}, two{};
    // The width limit is in twips, 1440 to the inch: 7200 is 5 inches or 480 pixels, enough for
    // one line. The second call allows 2160, which is 144 pixels at 96 dpi, and forces a break.
    ASSERT_EQ(S_OK, font->MeasureText(&dc, text.c_str(), int(text.size()), 1440 * 5, &one));
    ASSERT_TRUE(font->metrics());
    EXPECT_EQ(1, font->metrics()->GetKind());
    ASSERT_EQ(S_OK, font->MeasureText(&dc, text.c_str(), int(text.size()), 2160, &two));
    EXPECT_EQ(2 * one.cy, two.cy) << "wrapped at a blank into two lines";
    EXPECT_GT(one.cx, 144);
    EXPECT_LE(two.cx, 144);
    // A zoom keeps TrueType metrics; another size drops them.
    IZkMetrics* held = font->metrics();
    font->SetZoom(2.0);
    EXPECT_EQ(held, font->metrics());
    font->put_Size(cy(140000));
    EXPECT_EQ(nullptr, font->metrics());
    if (!metricsBefore) {
        destroyMetricsCache();
        // The size change above dropped the held metrics, so this measurement has to ask for new
        // ones and fails without the cache.
        EXPECT_EQ(E_FAIL, font->MeasureText(&dc, text.c_str(), int(text.size()), 1440, &two)) << "no metrics cache";
    }
}

using ZkFontCaches = ServerTest;

// The alias gives these tests their own suite name while using the ServerTest fixture, under which
// both global caches exist when the body starts.
TEST_F(ZkFontCaches, AreMadeAtAttachAndGoneAtDetach)
{
    ASSERT_NE(nullptr, fontCache());
    ASSERT_NE(nullptr, metricsCache());
    IZkFont* font = nullptr;
    ASSERT_EQ(S_OK, fontCache()->CreateFont(&font));
    HFONT handle;
    font->get_hFont(&handle);
    EXPECT_TRUE(handle);
    font->Release();
    detachLibrary();
    EXPECT_EQ(nullptr, fontCache());
    EXPECT_EQ(nullptr, metricsCache());
}

TEST_F(ZkFontCaches, AFontStillHeldAtDetachGoesLaterWithoutThem)
{
    IZkFont* font = nullptr;
    ASSERT_EQ(S_OK, fontCache()->CreateFont(&font));
    auto* zk = static_cast<CZkFont*>(font);
    zk->SetFromLogfont(description("Arial", -13));
    HFONT handle;
    // Fetching the handle and measuring once, both before the detach, make the font hold something
    // from each cache when the caches go away.
    font->get_hFont(&handle);
    QImage page(10, 10, QImage::Format_RGB32);
    DeviceContext dc(&page);
    SIZE size{};
    const std::u16string text = u"Stand";
    ASSERT_EQ(S_OK, zk->MeasureText(&dc, text.c_str(), int(text.size()), 1440, &size));
    ASSERT_TRUE(zk->metrics());
    detachLibrary();
    EXPECT_EQ(nullptr, fontCache());
    EXPECT_EQ(nullptr, metricsCache());
    // Still usable as it was, and then let go: its handle and its metrics go with it.
    LONG height = 0;
    EXPECT_EQ(S_OK, zk->GetTextHeight(&height));
    EXPECT_GT(height, 0);
    font->Release();
    attachLibrary(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace sarvik2
