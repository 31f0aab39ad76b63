/*
 * Checks how text is measured from font data, first on a small built font whose tables give exact
 * expected numbers, then through the metrics cache and the enumeration of font faces. The
 * measuring tests feed tables straight into a ZkTrueTypeMetric, so widths, tabs, wrapping, damaged
 * tables and huge sizes are tried without the cache. The cache tests pass a callback that offers
 * chosen faces, and look at which requests share an object and who holds references. Heights,
 * widths and limits are mostly in twips, 20 to a point, while character widths and leadings are in
 * font units. The last tests read the installed fonts or replace the font source's list, which has
 * to be put back afterwards.
 */
#include "TinyFont.h"

#include "designer/controls/FontFaces.h"
#include "designer/controls/FontSource.h"
#include "designer/controls/ZkMetrics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMap>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace sarvik2 {

using fontfixtures::TinyFont;
using fontfixtures::be16;

namespace {

// The map is captured by value, so the source stays usable after a temporary font's tables are
// gone. Exactly four bytes of the tag are read, and a table that is not in the map comes back as
// an empty array.
FontTableSource sourceOf(const QMap<QByteArray, QByteArray>& tables)
{
    return [tables](const char* tag) { return tables.value(QByteArray(tag, 4)); };
}

// A metric read from tables, not cached.
struct Metric {
    // Holds the reference made by new and gives it up in the destructor. Do not copy a Metric,
    // since two destructors would then release the one reference.
    ZkTrueTypeMetric* m;
    HRESULT hr;
    Metric(const QMap<QByteArray, QByteArray>& tables, int charset = 0, bool simulated = false, LONG weight = 400)
        : m(new ZkTrueTypeMetric(QStringLiteral("Tiny"), charset, weight == 700 ? 1 : 0, nullptr, nullptr, simulated))
    {
        m->weight = weight;
        // The result is kept rather than asserted, because the tests with damaged tables expect
        // certain failures here.
        hr = m->ReadTables(sourceOf(tables));
    }
    ~Metric() { m->Release(); }
    ZkTrueTypeMetric* operator->() const { return m; }
};

LOGFONTA logFont(const char* face, LONG height = -13, LONG weight = 400, BYTE italic = 0, BYTE charset = 0)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfCharSet = charset;
    // The structure was zeroed above, so copying at most LF_FACESIZE - 1 characters always leaves
    // a terminating null.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Builds the face as an enumeration would offer it, with the raw font loaded from the font's bytes
// at 12 pixels.
FontFace trueTypeFace(const QString& family, const TinyFont& font, LONG weight = 400, bool italic = false)
{
    FontFace f;
    f.family = family;
    f.weight = weight;
    f.italic = italic;
    f.fontType = TRUETYPE_FONTTYPE;
    f.raw = QRawFont(font.file(), 12);
    return f;
}

const std::u16string kTab = u"\t";

} // namespace

// Shows that Qt accepts the built font and hands its tables back byte for byte. The cache tests
// depend on this, since they receive the same font as a QRawFont.
TEST(Metrics, TinyFontLoadsThroughQRawFont)
{
    const TinyFont font;
    QRawFont raw(font.file(), 12);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(font.tables()["cmap"], raw.fontTable("cmap"));
    EXPECT_EQ(font.tables()["hdmx"], raw.fontTable("hdmx"));
}

TEST(Metrics, CharacterMapGivesGlyphs)
{
    Metric metric(TinyFont().tables());
    ASSERT_EQ(S_OK, metric.hr);
    EXPECT_FALSE(metric->symbolMap());
    const std::pair<OLECHAR, int> cases[] = {
        {u'A', 1}, {u'B', 2}, {u'C', 3}, {u'a', 4}, {u'b', 5},
        {u'c', 0} /* glyph 9 of 6 */, {u'Z', 0} /* no segment */, {0x20AC, 0},
    };
    for (auto [c, glyph] : cases)
        EXPECT_EQ(glyph, metric->GlyphOf(c)) << char(c);

    TinyFont symbolFont;
    // The symbol variant maps each letter one glyph higher than the ordinary map: 'A' gives 2 here
    // and 1 above. A lookup through the wrong map would therefore show.
    symbolFont.symbol = true;
    Metric symbol(symbolFont.tables());
    ASSERT_EQ(S_OK, symbol.hr);
    EXPECT_TRUE(symbol->symbolMap());
    // Characters 0x20-0xFF reach the segment whose bounds lie at 0xF020-0xF0FF.
    EXPECT_EQ(2, symbol->GlyphOf(u'A'));
    EXPECT_EQ(3, symbol->GlyphOf(u'B'));
    // 0x10 lies below the range 0x20-0xFF that is moved up to 0xF020, so it ends at glyph 0.
    EXPECT_EQ(0, symbol->GlyphOf(0x10));
}

TEST(Metrics, GlyphWidthsFromTheTables)
{
    Metric metric(TinyFont().tables());
    ASSERT_TRUE(metric->hasGlyphTable());
    struct Case {
        OLECHAR c;
        LONG a, b, cw;
    };
    // For a glyph with an outline A + B + C is its advance: 50 + 500 + 50 = 600 for 'A', -20 + 660
    // + 60 = 700 for 'B'. An empty glyph has B 1 and C advance - 1 whatever its A is, so 'b' adds
    // up to 430 although its advance is 400.
    const Case cases[] = {
        {u'A', 50, 500, 50},     // glyph 1: B = 550 - 50, C = 50 + 600 - 550 - 50
        {u'B', -20, 660, 60},    // glyph 2: B = 640 + 20, C = -20 + 700 - 640 + 20
        {u'C', 0, 1, 399},       // glyph 3, empty: B 1, C advance - 1
        {u'a', 10, 290, 100},    // glyph 4 takes the last advance (400)
        {u'b', 30, 1, 399},      // glyph 5, empty, last advance
        {u'Z', 0, 500, 0},       // glyph 0
    };
    for (const Case& c : cases) {
        LONG a = 0, b = 0, cw = 0;
        // The size of 10 points does not scale the results: all three widths are in font units,
        // here 1000 to the em.
        ASSERT_EQ(S_OK, metric->GetCharABC(10, c.c, &a, &b, &cw)) << char(c.c);
        EXPECT_EQ(c.a, a) << char(c.c);
        EXPECT_EQ(c.b, b) << char(c.c);
        EXPECT_EQ(c.cw, cw) << char(c.c);
    }
    const TrueTypeTables& t = metric->tables();
    EXPECT_EQ(1000, t.unitsPerEm);
    EXPECT_EQ(6, t.numGlyphs);
    EXPECT_EQ(-120, t.underlinePosition);
    EXPECT_EQ(260, t.yStrikeoutPosition);
    EXPECT_EQ(-200, t.sTypoDescender);
    // Spacing: EL = max(0, 880 + 90 + 240 - 900 - 250) = 60; (60 + 1150) x 20 hp / 144 x 1440 / 1000.
    EXPECT_EQ(60, metric->GetExternalLeading());
    // Ascent 900 plus descent 250 is 1150, which is 150 more than the em of 1000.
    EXPECT_EQ(150, metric->GetInternalLeading());
    EXPECT_EQ(241, metric->GetLineSpacing(20)) << "242 less a hair, truncated";
    EXPECT_EQ(242, metric->GetLineSpacingRounded(20));
    // The fraction of the point size is dropped: 10.7 points gives the 242 twips of 10 points,
    // where scaling by 10.7 would give about 259.
    EXPECT_EQ(242.0, metric->GetLineSpacingForPoints(10.7));
    // 60 external leading + 150 internal leading + 900 ascent.
    EXPECT_EQ(1110, metric->GetBaseline());
    // Solved for the offset this asks for 1020, which is the ascent of 900 plus the 120 units that
    // the underline lies below the baseline.
    EXPECT_EQ(-120 + 0, metric->GetUnderlineOffset() - (1150 - 250 + 120) + (-120));
    // The widths come from the hdmx record for 13 pixels per em, one byte for each of the six
    // glyphs, so 0 and 5 are the first and last index. A size without a record, such as 12, gives
    // null instead of a neighbouring size's widths.
    const BYTE* widths = metric->GetDeviceWidths(13);
    ASSERT_NE(nullptr, widths);
    EXPECT_EQ(5, widths[0]);
    EXPECT_EQ(10, widths[5]);
    EXPECT_EQ(nullptr, metric->GetDeviceWidths(12));
}

// Follows the fitted count, the end positions and the total width of single runs. At 72 points the
// em of 1000 units is 1440 twips, so one unit is 1.44 twips and the expected values can be worked
// out by hand.
TEST(Metrics, RunsTabsAndFitting)
{
    Metric metric(TinyFont().tables());
    // At 72 points an inch is 1000 units, a tab half an inch (500 units).
    int fitted = 0;
    float width = 0;
    float positions[4] = {};
    const std::u16string tabX = u"\tA";
    ASSERT_EQ(S_OK, metric->MeasureRun(72, tabX.c_str(), 2, 2880, 0, &fitted, positions, &width));
    EXPECT_EQ(2, fitted);
    EXPECT_FLOAT_EQ(720.f, positions[0]) << "a tab at position 0 reaches half an inch";
    // The tab's 500 units and the 600 of 'A' make 1100 units, or 1584 twips, well inside the limit
    // of 2880.
    EXPECT_FLOAT_EQ(float((500 + 600) * 72 * 20 / 1000.0), width);
    // A tab past the limit stops the run: "AB" takes 1300 units of 1388, the tab would reach 1500.
    const std::u16string ab = u"AB\tA";
    ASSERT_EQ(S_OK, metric->MeasureRun(72, ab.c_str(), 4, 2000, 0, &fitted, nullptr, &width));
    EXPECT_EQ(2, fitted);
    EXPECT_FLOAT_EQ(float(1300 * 1.44), width);
    // A negative A of the first character is added to the position.
    const std::u16string b = u"B";
    ASSERT_EQ(S_OK, metric->MeasureRun(72, b.c_str(), 1, 1440, 0, &fitted, positions, &width));
    // The A of 'B' is -20, so the position is 20 + 700 = 720 units, or 1036.8 twips. That still
    // fits the 1440 allowed.
    EXPECT_FLOAT_EQ(float((20 + 700) * 1.44), positions[0]);
    // Nothing fits a width of 0.
    ASSERT_EQ(S_OK, metric->MeasureRun(72, b.c_str(), 1, 0, 0, &fitted, nullptr, &width));
    // A run in which nothing fits is still a success, so callers have to look at the fitted count
    // as well as the result.
    EXPECT_EQ(0, fitted);
    EXPECT_EQ(E_FAIL, metric->MeasureRun(0, b.c_str(), 1, 100, 0, &fitted, nullptr, &width)) << "point size 0";

    SIZE size{};
    ASSERT_TRUE(metric->FitText(72, ab.c_str(), 2, 2000, &fitted, nullptr, &size));
    EXPECT_EQ(2, fitted);
    EXPECT_EQ(LONG((600 + 700) * 1.44), size.cx);
    // The height is ascent plus descent, 1150 units or 1656 twips. It leaves out the 60 units of
    // external leading that the line spacing includes.
    EXPECT_EQ(LONG(1150 * 1.44), size.cy);
}

TEST(Metrics, WrappingBreaksAtBlanksNeverInsideDigits)
{
    Metric metric(TinyFont().tables());
    // Each 'A' is 600 units: at 72 points 864 twips.
    const double line = metric->GetLineSpacingForPoints(72);
    struct Case {
        const char16_t* text;
        LONG width;
        int lines;
    };
    // In twips 'A' takes 864 and 'B' 1008. "BBBBBB" is 6048 wide and fits 6500 on a line of its
    // own, but not behind "AA ". Of ten 'A's only two (1728) fit into 2000, which makes five
    // lines. A carriage return or line feed alone ends a line, while the pair of them counts once.
    const Case cases[] = {
        {u"AA", 5000, 1},
        {u"AA AAA", 4000, 2},        // the limit ends inside the second word: it starts the second line
        {u"AA BBBBBB", 6500, 2},     // B is 700 units; "BBBBBB" fits alone
        {u"A\r\nA", 5000, 2},
        {u"A\rA\nA", 5000, 3},
        {u"AAAAAAAAAA", 2000, 5},    // no break character: the fitted count
    };
    for (const Case& c : cases) {
        // The -1 values show afterwards which members the call has written.
        SIZE size{-1, -1};
        // The argument before the width is 0 in this test, yet the whole text is measured, so its
        // end is found by the terminating null.
        ASSERT_EQ(S_OK, metric->MeasureWrappedHeight(nullptr, 72, reinterpret_cast<const OLECHAR*>(c.text), 0, c.width, &size))
            << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(LONG(line * c.lines), size.cy) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(-1, size.cx) << "only the height is written";
    }
    // Digits are no break characters: with "A 1" fitting, "12" moves whole to the next line.
    SIZE size{};
    // 2592 twips are 1800 units. Breaking between the digits would also give two lines, so the
    // count alone shows that the text wraps, not where.
    ASSERT_EQ(S_OK, metric->MeasureWrappedHeight(nullptr, 72, u"A 12", 0, 2592, &size));
    EXPECT_EQ(LONG(line * 2), size.cy);
    // Both members start at 7 so that a height written for an empty text would show. Null text is
    // accepted in the same way.
    SIZE empty{7, 7};
    EXPECT_EQ(S_OK, metric->MeasureWrappedHeight(nullptr, 72, u"", 0, 100, &empty));
    EXPECT_EQ(7, empty.cy) << "an empty text writes nothing";
    EXPECT_EQ(S_OK, metric->MeasureWrappedHeight(nullptr, 72, nullptr, 0, 100, &empty));
}

// Damages one table at a time and checks how far the harm reaches. Bad cmap data makes the reading
// itself fail. Bad glyph data leaves a readable object that refuses to measure. Damage to hdmx, or
// the absence of OS/2 and post, still leaves the glyph widths usable.
TEST(Metrics, MalformedFontFilesFailWithoutReadingOutside)
{
    const auto good = TinyFont().tables();
    // Works on a copy of the good set and swaps one table, so the cases do not affect each other.
    // An empty array looks to the reader just like a missing table.
    auto with = [&](const char* tag, const QByteArray& bytes) {
        auto t = good;
        t[QByteArray(tag)] = bytes;
        return t;
    };
    // Overwrites bytes in place and keeps the table's length, so only the field at that offset
    // changes. In this cmap 2 is the record count, 4 the platform, 8 the subtable's offset, and
    // the subtable starts at 12 with its format, followed by its length at 14 and twice its
    // segment count at 18.
    auto cmapWith = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray c = good["cmap"];
        c.replace(at, bytes.size(), bytes);
        return with("cmap", c);
    };
    struct Case {
        const char* name;
        QMap<QByteArray, QByteArray> tables;
        HRESULT read;
        // What hasGlyphTable() has to answer. It is looked at only when the reading succeeded.
        bool glyphTable;
    };
    // A cmap cut short, or a subtable offset past its end, gives E_FAIL, while a cmap that is
    // absent or has unusable contents gives E_TRUETYPE_CMAP. Since good is const, its [] returns a
    // copy, and the replace calls change that copy alone.
    const Case cases[] = {
        {"no cmap", with("cmap", {}), E_TRUETYPE_CMAP, false},
        {"cmap with 40 records", cmapWith(2, be16(40)), E_TRUETYPE_CMAP, false},
        {"cmap records cut", with("cmap", good["cmap"].left(9)), E_FAIL, false},
        {"cmap header cut", with("cmap", good["cmap"].left(3)), E_FAIL, false},
        {"no Windows map", cmapWith(4, be16(1)), E_TRUETYPE_CMAP, false},
        {"subtable offset 0", cmapWith(8, fontfixtures::be32(0)), E_TRUETYPE_CMAP, false},
        {"subtable beyond the table", cmapWith(8, fontfixtures::be32(60000)), E_FAIL, false},
        {"format 6", cmapWith(12, be16(6)), E_TRUETYPE_CMAP, false},
        {"segments beyond the subtable", cmapWith(18, be16(400)), E_TRUETYPE_CMAP, false},
        {"length beyond the table", cmapWith(14, be16(4000)), E_TRUETYPE_CMAP, false},
        {"head cut", with("head", good["head"].left(40)), S_OK, false},
        {"unitsPerEm 0", with("head", good["head"].replace(18, 2, be16(0))), S_OK, false},
        // TrueType allows 16 to 16384 units per em; one or two made the sizes overflow.
        {"unitsPerEm 1", with("head", good["head"].replace(18, 2, be16(1))), S_OK, false},
        {"unitsPerEm 2", with("head", good["head"].replace(18, 2, be16(2))), S_OK, false},
        {"unitsPerEm 15", with("head", good["head"].replace(18, 2, be16(15))), S_OK, false},
        {"unitsPerEm 16", with("head", good["head"].replace(18, 2, be16(16))), S_OK, true},
        {"unitsPerEm 16384", with("head", good["head"].replace(18, 2, be16(16384))), S_OK, true},
        {"unitsPerEm 16385", with("head", good["head"].replace(18, 2, be16(16385))), S_OK, false},
        {"maxp cut", with("maxp", good["maxp"].left(4)), S_OK, false},
        {"loca cut", with("loca", good["loca"].left(6)), S_OK, false},
        {"hmtx cut", with("hmtx", good["hmtx"].left(10)), S_OK, false},
        {"numberOfHMetrics 0", with("hhea", good["hhea"].replace(34, 2, be16(0))), S_OK, false},
        {"numberOfHMetrics above numGlyphs", with("hhea", good["hhea"].replace(34, 2, be16(9))), S_OK, false},
        {"glyph beyond glyf", with("glyf", good["glyf"].left(12)), S_OK, false},
        {"hdmx record size too small", with("hdmx", good["hdmx"].replace(4, 4, fontfixtures::be32(3))), S_OK, true},
        {"hdmx records beyond the table", with("hdmx", good["hdmx"].replace(2, 2, be16(500))), S_OK, true},
        {"no OS/2, no post", [&] { auto t = good; t.remove("OS/2"); t.remove("post"); return t; }(), S_OK, true},
    };
    const std::u16string text = u"AB";
    for (const Case& c : cases) {
        Metric metric(c.tables);
        EXPECT_EQ(c.read, metric.hr) << c.name;
        // After a failed reading there is nothing to measure, so these cases end with the check of
        // the result.
        if (FAILED(metric.hr))
            continue;
        EXPECT_EQ(c.glyphTable, metric->hasGlyphTable()) << c.name;
        int fitted = 0;
        float width = 0;
        LONG a, b, cw;
        SIZE size{};
        // Without a glyph table the three measuring calls have to report E_FAIL, and FitText
        // FALSE, rather than succeed with made-up widths.
        const HRESULT expected = c.glyphTable ? S_OK : E_FAIL;
        EXPECT_EQ(expected, metric->MeasureRun(10, text.c_str(), 2, 1000, 0, &fitted, nullptr, &width)) << c.name;
        EXPECT_EQ(expected, metric->GetCharABC(10, u'A', &a, &b, &cw)) << c.name;
        EXPECT_EQ(expected, metric->MeasureWrappedHeight(nullptr, 10, text.c_str(), 2, 1000, &size)) << c.name;
        EXPECT_EQ(c.glyphTable ? TRUE : FALSE, metric->FitText(10, text.c_str(), 2, 1000, &fitted, nullptr, &size));
        // Nothing divides by zero.
        metric->GetLineSpacing(20);
        // The results of these calls are not compared. They run for every readable case, among
        // them unitsPerEm 0 and missing glyph tables, and simply have to return.
        metric->GetLineSpacingRounded(20);
        metric->ToDevice(96, 20, 100);
        metric->FromDevice(100, 20, 96);
        // Here the size itself is 0, a second possible divisor besides unitsPerEm.
        metric->FromDevice(100, 0, 96);
        metric->GetDescentPixels(20, 96);
        metric->ScaleSubscript(100);
        EXPECT_EQ(nullptr, metric->GetDeviceWidths(99)) << c.name;
    }
    // The character-set 128 baseline table with offsets outside it is left out.
    Metric japanese(with("BASE", fontfixtures::be32(0x00010000) + be16(8) + be16(0) + be16(0) + be16(900)), 128);
    // The BASE table is 12 bytes long and its script list is said to start 900 bytes after the
    // axis. The reading still succeeds, just without a baseline.
    EXPECT_EQ(S_OK, japanese.hr);
    EXPECT_FALSE(japanese->hasBaseline());
}

TEST(Metrics, HugeSizesHoldAtTheLargestHeight)
{
    // The tallest lines a font can give (win ascent and descent at their largest, 16 units per em)
    // at sizes far beyond a page: the heights stop at the largest value instead of wrapping round.
    TinyFont tall;
    tall.unitsPerEm = 16;
    // Ascent and descent together are 131070 units, almost 8192 ems of 16 units.
    tall.winAscent = 0xFFFF;
    tall.winDescent = 0xFFFF;
    Metric metric(tall.tables());
    ASSERT_TRUE(metric->hasGlyphTable());
    constexpr LONG kMost = std::numeric_limits<LONG>::max();
    EXPECT_EQ(kMost, metric->GetLineSpacing(std::numeric_limits<int>::max()));
    // 1 << 20 half-points are 10,485,760 twips to the em. Times almost 8192 ems that is about
    // 8.6e10, far above the largest LONG of about 2.1e9.
    EXPECT_EQ(kMost, metric->GetLineSpacingRounded(1 << 20));
    EXPECT_EQ(double(kMost), metric->GetLineSpacingForPoints(1e12));
    // The descent is reported as a negative number, so it stops at the smallest LONG instead of
    // the largest.
    EXPECT_EQ(std::numeric_limits<LONG>::min(), metric->GetDescentPixels(1 << 20, 96));
    const std::u16string lines = u"A\nA\nA";
    // At 1e6 points the height no longer fits a LONG. At 1e12 the point size itself is also too
    // large for a 32-bit integer, so converting it has to be guarded too.
    for (const double points : {1e6, 1e12}) {
        SIZE size{};
        ASSERT_EQ(S_OK, metric->MeasureWrappedHeight(nullptr, points, lines.c_str(), 0, 1440, &size)) << points;
        // The sum of three lines has to stop at the limit as well, not just the height of each
        // line.
        EXPECT_EQ(kMost, size.cy) << points;
        int fitted = 0;
        ASSERT_TRUE(metric->FitText(points, lines.c_str(), 1, 1440, &fitted, nullptr, &size)) << points;
        EXPECT_EQ(kMost, size.cy) << points;
    }
}

TEST(Metrics, BaselineTableOfAJapaneseFace)
{
    // BASE: horizontal axis at 8, no tag list, a script list with 'hani', whose values hold one
    // coordinate of -120 and whose min/max lie at -200 and 800.
    QByteArray axis = be16(0) + be16(4);
    QByteArray scriptList = be16(1) + QByteArray("hani") + be16(8);
    QByteArray script = be16(6) + be16(16) + be16(0);
    QByteArray values = be16(0) + be16(1) + be16(6) + be16(1) + be16(-120);
    QByteArray minMax = be16(4) + be16(8) + be16(1) + be16(-200) + be16(1) + be16(800);
    // script at 8 + 4 + 8 = 20 from the axis start: values at +6, minmax at +16.
    QByteArray base = fontfixtures::be32(0x00010000) + be16(8) + be16(0) + axis + scriptList + script + values.left(10)
        + minMax;
    auto tables = TinyFont().tables();
    tables["BASE"] = base;
    Metric metric(tables, 128);
    ASSERT_EQ(S_OK, metric.hr);
    ASSERT_TRUE(metric->hasBaseline());
    EXPECT_EQ(-120, metric->baseline());
    // 1090 in all, against 1110 for the same font without a baseline: 1000 - 120 takes the place
    // of the ascent of 900.
    EXPECT_EQ(60 + 150 + 1000 - 120, metric->GetBaseline());
    Metric western(tables, 0);
    EXPECT_FALSE(western->hasBaseline()) << "only character set 128 reads it";
}

TEST(MetricsCache, BoldMissingIsSimulatedFromTheRegularFace)
{
    const TinyFont font;
    // The callback offers just the regular face, whatever weight is wanted, so the cache has to
    // derive the bold one. It ignores case because the requests below spell the name in three
    // ways.
    ZkMetricsCache cache([&](const QString& face, const std::function<bool(const FontFace&)>& visit) {
        if (face.compare(QStringLiteral("Tiny"), Qt::CaseInsensitive) == 0)
            visit(trueTypeFace(QStringLiteral("Tiny"), font));
    });
    int marker = 0;
    IZkMetrics* regular = nullptr;
    ASSERT_EQ(S_OK, cache.Find(nullptr, 100000, 0, logFont("Tiny"), &regular, &marker));
    IZkMetrics* bold = nullptr;
    ASSERT_EQ(S_OK, cache.Find(nullptr, 100000, 0, logFont("tiny", -13, 700), &bold, &marker));
    ASSERT_NE(regular, bold);
    EXPECT_EQ(1, regular->GetKind());
    EXPECT_FALSE(static_cast<ZkTrueTypeMetric*>(regular)->simulated());
    EXPECT_TRUE(static_cast<ZkTrueTypeMetric*>(bold)->simulated());
    LONG a1, b1, c1, a2, b2, c2;
    ASSERT_EQ(S_OK, regular->GetCharABC(10, u'A', &a1, &b1, &c1));
    ASSERT_EQ(S_OK, bold->GetCharABC(10, u'A', &a2, &b2, &c2));
    // At 10 points the em of 1000 units is 200 twips, so 12 twips are 60 units and B grows from
    // 500 to 560.
    EXPECT_EQ(b1 + 12 * (72 * 1000 / 10) / 1440, b2) << "12 twips wider";
    // A run grows by the same 12 twips per glyph.
    int fitted = 0;
    float w1 = 0, w2 = 0;
    const std::u16string aa = u"AA";
    regular->MeasureRun(10, aa.c_str(), 2, 100000, 0, &fitted, nullptr, &w1);
    bold->MeasureRun(10, aa.c_str(), 2, 100000, 0, &fitted, nullptr, &w2);
    // The regular run is 2 x 600 units, or 240 twips. The bold one adds 12 for each glyph and 12
    // once more, which makes 276.
    EXPECT_NEAR(w1 + 3 * 12, w2, 1.0) << "two glyphs and the extra";
    // The same request finds the same object, whatever the height.
    IZkMetrics* again = nullptr;
    ASSERT_EQ(S_OK, cache.Find(nullptr, 200000, 0, logFont("TINY", -27, 700), &again, &marker));
    EXPECT_EQ(bold, again);
    // Three requests have left two objects, the regular one and the simulated bold one.
    EXPECT_EQ(2, cache.count());
    // again and bold are one object, but each Find handed out a reference of its own, so each
    // needs its own Release.
    again->Release();
    bold->Release();
    regular->Release();
    IZkMetrics* none = nullptr;
    EXPECT_EQ(E_FAIL, cache.Find(nullptr, 100000, 0, logFont("Nowhere"), &none, &marker));
    EXPECT_EQ(nullptr, none);
}

TEST(MetricsCache, RasterAndTrueTypeObjectsOfOneFaceAreCachedApart)
{
    const TinyFont font;
    // Captured by reference below, so that switching it changes what the same cache is offered
    // between two requests.
    bool offerTrueType = false;
    ZkMetricsCache cache([&](const QString& face, const std::function<bool(const FontFace&)>& visit) {
        if (face != QStringLiteral("Dual"))
            return;
        if (offerTrueType) {
            visit(trueTypeFace(face, font));
            return;
        }
        // A face of bitmaps only, as the machine has none.
        FontFace raster;
        raster.family = QStringLiteral("DejaVu Sans");
        raster.fontType = RASTER_FONTTYPE;
        visit(raster);
    });
    // Only its address is used, as a font object that is not null. The last request passes null
    // instead and fails.
    int fontObject = 0;
    IZkMetrics* r13 = nullptr;
    ASSERT_EQ(S_OK, cache.Find(nullptr, 100000, 0, logFont("Dual", -13), &r13, &fontObject));
    EXPECT_EQ(2, r13->GetKind());
    EXPECT_EQ(-13, static_cast<ZkRasterMetric*>(r13)->heightKey());
    IZkMetrics* r20 = nullptr;
    ASSERT_EQ(S_OK, cache.Find(nullptr, 150000, 0, logFont("Dual", -20), &r20, &fontObject));
    EXPECT_NE(r13, r20) << "another height makes another raster object";
    IZkMetrics* r13again = nullptr;
    ASSERT_EQ(S_OK, cache.Find(nullptr, 100000, 0, logFont("Dual", -13), &r13again, &fontObject));
    EXPECT_EQ(r13, r13again);

    offerTrueType = true;
    IZkMetrics* tt = nullptr;
    // The face is now offered as TrueType and is asked for with character set 2 instead of 0. The
    // result is a third object beside the two raster ones, which stay cached.
    ASSERT_EQ(S_OK, cache.Find(nullptr, 100000, 0, logFont("Dual", -13, 400, 0, 2), &tt, &fontObject));
    EXPECT_EQ(1, tt->GetKind());
    EXPECT_EQ(3, cache.count());

    // A raster object measures in twips from its realised size.
    auto* raster = static_cast<ZkRasterMetric*>(r13);
    EXPECT_EQ(96, raster->pixelsPerInch());
    const TextMetric& tm = raster->textMetric();
    EXPECT_GT(tm.tmHeight, 10);
    // At 96 pixels per inch a pixel is 1440 / 96 = 15 twips. The line spacing follows the realised
    // height, not the 20 half-points passed in.
    EXPECT_EQ((tm.tmHeight + tm.tmExternalLeading) * 15, raster->GetLineSpacing(20));
    EXPECT_EQ(tm.tmAscent * 15, raster->GetAscent());
    LONG a, b, c;
    ASSERT_EQ(S_OK, raster->GetCharABC(10, u'M', &a, &b, &c));
    EXPECT_GT(b, 0);
    EXPECT_EQ(0, a);
    int fitted = 0;
    EXPECT_EQ(E_FAIL, raster->MeasureRun(10, u"M", 1, 100, 0, &fitted, nullptr, nullptr));
    EXPECT_FALSE(raster->FitText(10, u"M", 1, 100, &fitted, nullptr, nullptr));

    // Without a font object a raster object cannot be realised.
    IZkMetrics* orphan = nullptr;
    // Height -40 has not been asked for before, so no cached raster object can answer and a new
    // one has to be realised.
    offerTrueType = false;
    EXPECT_EQ(E_OUTOFMEMORY, cache.Find(nullptr, 100000, 0, logFont("Dual", -40), &orphan, nullptr));
    for (IZkMetrics* m : {r13, r20, r13again, tt})
        m->Release();
    // The callers' references are gone, r13again's second one to r13 included, and yet the count
    // is unchanged: the cache keeps objects alive by itself.
    EXPECT_EQ(3, cache.count());
}

// Compares the measuring with Qt's on a real font. "Arial" has to resolve to an installed
// Liberation Sans for the numbers below to hold.
TEST(MetricsCache, LiberationSansMeasuresAsQtDoes)
{
    ZkMetricsCache cache;
    int fontObject = 0;
    IZkMetrics* metric = nullptr;
    ASSERT_EQ(S_OK, cache.Find(nullptr, 100000, 0, logFont("Arial"), &metric, &fontObject));
    ASSERT_EQ(1, metric->GetKind());
    auto* tt = static_cast<ZkTrueTypeMetric*>(metric);
    EXPECT_EQ(2048, tt->sizeEM());
    EXPECT_TRUE(tt->hasGlyphTable());
    // A sentence at 10 points against Qt's advance at 1440 pixels per inch (twips).
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789.");
    int fitted = 0;
    float width = 0;
    ASSERT_EQ(S_OK, metric->MeasureRun(10, reinterpret_cast<const OLECHAR*>(text.utf16()), int(text.size()), 1000000, 0,
                                       &fitted, nullptr, &width));
    EXPECT_EQ(text.size(), fitted);
    QFont font(QStringLiteral("Liberation Sans"));
    // With 200 pixels to the em one of Qt's pixels is one twip, so both widths can be compared
    // directly. Hinting and kerning are switched off because either would move Qt's result away
    // from the sum of the unscaled advances.
    font.setPixelSize(200);  // 10 points at 1440 per inch
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    const double qtWidth = QFontMetricsF(font).horizontalAdvance(text);
    EXPECT_NEAR(qtWidth, width, qtWidth * 0.01);
    // Line spacing at 10 points: external leading 67 + winAscent 1854 + winDescent 434 = 2355 units,
    // 229.98 twips.
    EXPECT_EQ(229, metric->GetLineSpacing(20));
    EXPECT_EQ(230, metric->GetLineSpacingRounded(20));
    IZkMetrics* bold = nullptr;
    ASSERT_EQ(S_OK, cache.Find(nullptr, 100000, 0, logFont("Arial", -13, 700), &bold, &fontObject));
    EXPECT_FALSE(static_cast<ZkTrueTypeMetric*>(bold)->simulated()) << "Liberation Sans has a bold face";
    bold->Release();
    metric->Release();
}

// A face found under a substitute keeps the name that was asked for: the family reads "Arial" for
// all four styles.
TEST(FontFaces, FacesOfAFamilyWithTheirTypes)
{
    QStringList styles;
    bool bold = false;
    enumerateFontFaces(QStringLiteral("Arial"), true, [&](const FontFace& f) {
        styles << f.style;
        EXPECT_EQ(QStringLiteral("Arial"), f.family);
        EXPECT_EQ(TRUETYPE_FONTTYPE, f.fontType) << f.style.toStdString();
        EXPECT_TRUE(f.raw.isValid());
        bold = bold || (f.weight == 700 && !f.italic);
        return true;
    });
    EXPECT_EQ(4, styles.size()) << styles.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(bold);
    int all = 0;
    // An empty family goes through every face. With false as second argument the type is not
    // determined and stays 0.
    enumerateFontFaces(QString(), false, [&](const FontFace& f) {
        EXPECT_EQ(0, f.fontType);
        // Returns true for the first two faces and false for the third, which has to be the last
        // one visited.
        return ++all < 3;
    });
    EXPECT_EQ(3, all) << "the enumeration stops when asked";
}

TEST(FontFaces, FacesAndTheirKindsComeFromTheFontSource)
{
    // The source's word on a face's kind stands, even against the face's own tables.
    InstalledFace sans;
    sans.family = QStringLiteral("Liberation Sans");
    // The font's own tables would make it TrueType, so a type of 0 below proves that the source
    // was believed.
    sans.type = FontType::Other;
    sans.styles = QStringList{QStringLiteral("Regular")};
    InstalledFace bitmap;
    bitmap.family = QStringLiteral("Fixed Bitmap");
    bitmap.type = FontType::Raster;
    bitmap.styles = QStringList{QStringLiteral("Regular"), QStringLiteral("Bold")};
    fontsource::setFaces({sans, bitmap});
    // The list set above is shared by the whole process. Resetting it in a destructor brings the
    // installed faces back for later tests however this one ends.
    struct BackToTheInstalledFaces {
        ~BackToTheInstalledFaces() { fontsource::reset(); }
    } back;
    QStringList seen;
    enumerateFontFaces(QString(), true, [&](const FontFace& f) {
        seen << QStringLiteral("%1 %2 %3 %4").arg(f.family, f.style).arg(f.fontType).arg(f.raw.isValid());
        return true;
    });
    // Each entry reads family, style, type and whether a raw font was loaded. The bitmap face has
    // type 1 and no raw font, and gives one entry for each listed style.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Liberation Sans Regular 0 1"), QStringLiteral("Fixed Bitmap Regular 1 0"),
                                 QStringLiteral("Fixed Bitmap Bold 1 0")}));
    int arial = 0;
    enumerateFontFaces(QStringLiteral("Arial"), true, [&](const FontFace& f) {
        EXPECT_EQ(QStringLiteral("Arial"), f.family);
        EXPECT_EQ(0, f.fontType);
        ++arial;
        return true;
    });
    // The listed Liberation Sans still answers for "Arial", now with the single style the source
    // names instead of the four installed ones.
    EXPECT_EQ(1, arial);
    int missing = 0;
    enumerateFontFaces(QStringLiteral("DejaVu Serif"), true, [&](const FontFace&) { return ++missing > 0; });
    EXPECT_EQ(0, missing) << "a face the source does not list is not offered";
}

} // namespace sarvik2
