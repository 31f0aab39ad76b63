/*
 * Measures fonts from their own tables or, failing that, through Qt, and keeps the resulting
 * metrics objects in a shared cache. A lookup compares style, character set and face name; on a
 * miss it enumerates faces in passes that grow less strict, until one face yields a TrueType or a
 * raster object. A TrueType object is filled once from the font's tables and then answers for any
 * size, working in font units and scaling to twips or pixels; a raster object is fixed to one
 * size. The passes communicate through members of the cache, so they run under its recursive lock.
 * The cache's list holds one reference to each object and each caller holds another, so an object
 * may outlive the cache.
 */
#include "designer/controls/ZkMetrics.h"

#include "designer/server/Design.h"
#include "platform/shell/TextFile.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace sarvik2 {

namespace {

// Big-endian reads inside one table: every read is checked against the table's length; a read
// outside gives 0 and marks the reader failed.
class TableReader {
public:
    // Keeps a reference, not a copy: the byte array must outlive the reader, which is why the
    // parsing code holds each table in a named variable.
    explicit TableReader(const QByteArray& data) : m_data(data) {}
    bool ok() const { return m_ok; }
    // Written as a subtraction so that a large offset cannot overflow a sum. With a table of 10
    // bytes, reading 2 is allowed at 8 and refused at 9.
    bool has(qsizetype at, qsizetype bytes) const { return at >= 0 && bytes >= 0 && at <= m_data.size() - bytes; }
    int u16(qsizetype at)
    {
        if (!has(at, 2)) {
            m_ok = false;
            return 0;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(m_data.constData()) + at;
        return p[0] << 8 | p[1];
    }
    // The narrowing casts restore the sign: the bytes FF 38 read as 65336 and come back as -200.
    int s16(qsizetype at) { return std::int16_t(std::uint16_t(u16(at))); }
    quint32 u32(qsizetype at) { return quint32(u16(at)) << 16 | quint32(u16(at + 2)); }
    int u8(qsizetype at)
    {
        if (!has(at, 1)) {
            m_ok = false;
            return 0;
        }
        return static_cast<unsigned char>(m_data[at]);
    }

private:
    const QByteArray& m_data;
    bool m_ok = true;
};

// TrueType's range of units per em; a font outside it is measured as one without glyph tables.
constexpr int kMinUnitsPerEm = 16;
constexpr int kMaxUnitsPerEm = 16384;

// A measurement as a whole number, truncated and held inside the type's range: a huge size must
// not wrap a height round to a negative one.
template <class Int>
Int saturated(double v)
{
    // NaN passes through a clamp unchanged, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(v))
        return 0;
    // The clamp comes before the conversion because converting an out-of-range double is
    // undefined. For a 32-bit type 2.9 gives 2 and 1e12 gives 2147483647.
    return Int(std::clamp(std::trunc(v), double(std::numeric_limits<Int>::min()), double(std::numeric_limits<Int>::max())));
}

// Characters a line may be broken at when wrapping: everything below the apostrophe, which takes
// in the control characters and the space, and the run from colon to the at sign. Hyphen, comma
// and full stop are not among them.
bool isBreak(OLECHAR c)
{
    return c < 0x27 || (c >= 0x3A && c <= 0x40);
}

std::recursive_mutex& metricsCacheSlotLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// A local static is built on first use, so the slot does not depend on the initialisation order of
// other globals. It must be touched only with metricsCacheSlotLock held.
std::unique_ptr<ZkMetricsCache>& metricsCacheSlot()
{
    static std::unique_ptr<ZkMetricsCache> cache;
    return cache;
}

} // namespace

// Bit 0 is bold and bit 1 italic. Bold means a weight of exactly 700, so 600 and 800 both count as
// not bold; Offer compares a face's weight in the same way, and the two must stay in step.
int styleCode(const LOGFONTA& lf)
{
    return (lf.lfWeight == 700 ? 1 : 0) | (lf.lfItalic ? 2 : 0);
}

// ---- common head ----

ZkMetricBase::ZkMetricBase(const QString& face, int charset, int style, ZkMetricsCache* cache, HDC device)
    : m_face(face)
    , m_charset(charset)
    , m_style(style)
    , m_cache(cache)
    , m_device(device)
{
}

// The object leaves the cache before it is deleted, so that the list cannot keep a dangling
// pointer. The cache pointer is null once the cache has gone or has given the object up.
ULONG ZkMetricBase::Release()
{
    const ULONG r = --m_refs;
    if (r == 0) {
        if (m_cache)
            m_cache->Remove(this);
        delete this;
    }
    return r;
}

// ---- TrueType ----

ZkTrueTypeMetric::ZkTrueTypeMetric(const QString& face, int charset, int style, ZkMetricsCache* cache, HDC device,
                                   bool simulated)
    : ZkMetricBase(face, charset, style, cache, device)
    , m_simulated(simulated)
{
}

// Only the character map is essential: without a usable one the whole read fails. If the glyph
// tables fail, the object stays alive with an empty glyph list and the measuring methods answer
// E_FAIL. The order matters, since the cell height and the hdmx check use values that
// ReadGlyphTables stores.
HRESULT ZkTrueTypeMetric::ReadTables(const FontTableSource& table)
{
    const HRESULT hr = ReadCharacterMap(table("cmap"));
    if (FAILED(hr))
        return hr;
    if (!ReadGlyphTables(table))
        m_glyphs.clear();
    m_cellHeight = m_t.usWinAscent + m_t.usWinDescent;
    ReadDeviceMetrics(table("hdmx"));
    // Character set 128 is SHIFTJIS_CHARSET; other character sets keep the baseline derived from
    // the ascent.
    if (m_charset == 128)
        ReadBaseline(table("BASE"));
    return S_OK;
}

// Picks a Windows subtable of format 4 and copies it as host-order words, so that GlyphOf can
// index it without further parsing. A missing or unsupported map gives E_TRUETYPE_CMAP; one too
// short for its headers gives E_FAIL.
HRESULT ZkTrueTypeMetric::ReadCharacterMap(const QByteArray& cmap)
{
    if (cmap.isEmpty())
        return E_TRUETYPE_CMAP;
    TableReader r(cmap);
    const int tables = r.u16(2);
    if (!r.ok())
        return E_FAIL;
    if (tables > 32)
        return E_TRUETYPE_CMAP;
    if (!r.has(4, qsizetype(tables) * 8))
        return E_FAIL;
    quint32 offset = 0;
    bool found = false;
    // The Unicode encoding (1) is looked for in all records before the symbol encoding (0) is
    // accepted, whatever their order in the table.
    for (int pass = 0; pass < 2 && !found; ++pass) {
        const int encoding = pass == 0 ? 1 : 0;
        for (int i = 0; i < tables; ++i) {
            if (r.u16(4 + 8 * i) == 3 && r.u16(6 + 8 * i) == encoding) {
                offset = r.u32(8 + 8 * i);
                m_symbol = encoding == 0;
                found = true;
                break;
            }
        }
    }
    if (!found || offset == 0)
        return E_TRUETYPE_CMAP;
    if (!r.has(qsizetype(offset), 14))
        return E_FAIL;
    if (r.u16(offset) != 4)
        return E_TRUETYPE_CMAP;
    const int length = r.u16(offset + 2);
    // The table stores twice the segment count.
    const int segments = r.u16(offset + 6) / 2;
    // The four segment arrays (and the pad word) must lie inside the subtable, and it inside the
    // table.
    if (segments == 0 || length < 16 + 8 * segments || !r.has(qsizetype(offset), length))
        return E_TRUETYPE_CMAP;
    m_segments = segments;
    // The length check above guarantees at least 8 + 4 x segments words, so GlyphOf can read its
    // four arrays without bounds checks.
    m_cmap.resize(std::size_t(length / 2));
    for (int i = 0; i < length / 2; ++i)
        m_cmap[std::size_t(i)] = WORD(r.u16(offset + 2 * i));
    return S_OK;
}

// Returns the glyph index for a character, or 0, the missing glyph, when no segment covers it or
// the index is out of range. When m_glyphs is filled it has numGlyphs entries, at least one, so
// the result is always a valid index into it.
int ZkTrueTypeMetric::GlyphOf(OLECHAR c) const
{
    const int n = m_segments;
    if (n == 0)
        return 0;
    // Word positions in the subtable: 7 header words, n end codes, a pad word, then n each of
    // start codes, deltas and range offsets. With n = 2 they begin at 7, 10, 12 and 14.
    const std::size_t endAt = 7;
    const std::size_t startAt = 8 + std::size_t(n);
    const std::size_t deltaAt = 8 + 2 * std::size_t(n);
    const std::size_t rangeAt = 8 + 3 * std::size_t(n);
    int glyph = 0xFFFF;
    for (int i = 0; i < n; ++i) {
        int start = m_cmap[startAt + i];
        int end = m_cmap[endAt + i];
        // Symbol fonts usually place their characters from 0xF000 up, while callers pass plain
        // codes. Dropping the top four bits lets a segment starting at 0xF020 match from 0x20.
        if (m_symbol) {
            start &= 0xFFF;
            end &= 0xFFF;
        }
        if (c < start || c > end)
            continue;
        const int delta = m_cmap[deltaAt + i];
        const int range = m_cmap[rangeAt + i];
        if (range == 0) {
            // The sum is meant to wrap. In a symbol font with start 0xF020 and delta 0x0FE3,
            // character 0x41 gives 0x1024, masked to glyph 0x24.
            glyph = (c + delta) & (m_symbol ? 0xFFF : 0xFFFF);
        } else {
            // The glyph-index array entry, counted from the segment's own range offset word.
            const std::size_t at = rangeAt + std::size_t(i) + std::size_t(range / 2) + std::size_t(c - start);
            // With n = 2, segment 1, a range offset of 4 and the fourth character of the segment,
            // the word is 14 + 1 + 2 + 3 = 20. The offset comes from the font, hence the bounds
            // check.
            glyph = at < m_cmap.size() ? m_cmap[at] : 0;
        }
        break;
    }
    if (glyph == 0xFFFF || glyph >= m_t.numGlyphs)
        return 0;
    return glyph;
}

// Fills the m_t record and builds the per-glyph widths. It returns false as soon as something
// needed is missing, but values stored up to then remain, so a font without glyph widths can still
// answer for its line heights.
bool ZkTrueTypeMetric::ReadGlyphTables(const FontTableSource& table)
{
    const QByteArray head = table("head");
    TableReader h(head);
    if (!h.has(0, 54) || h.u16(18) < kMinUnitsPerEm || h.u16(18) > kMaxUnitsPerEm)
        return false;
    m_t.flags = h.u16(16);
    m_t.unitsPerEm = h.u16(18);
    m_t.xMin = h.s16(36);
    m_t.yMin = h.s16(38);
    m_t.xMax = h.s16(40);
    m_t.yMax = h.s16(42);
    m_t.macStyle = h.u16(44);
    m_t.lowestRecPPEM = h.u16(46);
    m_t.fontDirectionHint = h.s16(48);
    m_t.indexToLocFormat = h.s16(50);
    m_t.glyphDataFormat = h.s16(52);

    const QByteArray maxp = table("maxp");
    TableReader m(maxp);
    if (!m.has(0, 6))
        return false;
    m_t.numGlyphs = m.u16(4);
    m_t.maxStorage = m.has(18, 2) ? m.u16(18) : 0;

    // OS/2, post and hhea feed the record whether or not the glyph table can be built.
    const QByteArray os2 = table("OS/2");
    TableReader o(os2);
    if (o.has(0, 78)) {
        m_t.fsType = o.u16(8);
        // The order must match the font: ten consecutive signed words from byte 10 to byte 28.
        int* fields[] = {&m_t.ySubscriptXSize,   &m_t.ySubscriptYSize,   &m_t.ySubscriptXOffset, &m_t.ySubscriptYOffset,
                         &m_t.ySuperscriptXSize, &m_t.ySuperscriptYSize, &m_t.ySuperscriptXOffset,
                         &m_t.ySuperscriptYOffset, &m_t.yStrikeoutSize, &m_t.yStrikeoutPosition};
        for (int i = 0; i < 10; ++i)
            *fields[i] = o.s16(10 + 2 * i);
        m_t.sTypoAscender = o.s16(68);
        m_t.sTypoDescender = o.s16(70);
        // Some fonts store the descender as a positive distance; it is brought to zero or below
        // here.
        if (m_t.sTypoDescender > 0)
            m_t.sTypoDescender = -m_t.sTypoDescender;
        m_t.sTypoLineGap = o.s16(72);
        m_t.usWinAscent = o.u16(74);
        m_t.usWinDescent = o.u16(76);
    }
    const QByteArray post = table("post");
    TableReader p(post);
    if (p.has(0, 12)) {
        m_t.underlinePosition = p.s16(8);
        m_t.underlineThickness = p.s16(10);
    }
    const QByteArray hhea = table("hhea");
    TableReader hh(hhea);
    if (!hh.has(0, 36))
        return false;
    m_t.ascender = hh.s16(4);
    m_t.descender = hh.s16(6);
    m_t.lineGap = hh.s16(8);
    m_t.caretSlopeRise = hh.s16(18);
    m_t.caretSlopeRun = hh.s16(20);
    m_t.numberOfHMetrics = hh.u16(34);
    m_slopeRise = m_t.caretSlopeRise;
    m_slopeRun = m_t.caretSlopeRun;
    // A slanted version of an upright face has no slope of its own, so one of 7 across to 33 up,
    // about 12 degrees, is supplied. The italic field must therefore be set before the tables are
    // read.
    if (m_simulated && italic) {
        m_slopeRun = 7;
        m_slopeRise = 33;
    }

    const int glyphs = m_t.numGlyphs;
    const int hMetrics = m_t.numberOfHMetrics;
    // hmtx must hold at least one full entry, because later glyphs reuse the last advance, and no
    // more entries than there are glyphs.
    if (m_t.unitsPerEm == 0 || glyphs == 0 || hMetrics < 1 || hMetrics > glyphs)
        return false;
    const QByteArray loca = table("loca");
    TableReader l(loca);
    const bool longOffsets = m_t.indexToLocFormat != 0;
    // loca has one entry more than there are glyphs, so that the end of the last glyph can be read
    // as the start of the next.
    if (!l.has(0, qsizetype(glyphs + 1) * (longOffsets ? 4 : 2)))
        return false;
    const QByteArray hmtx = table("hmtx");
    TableReader x(hmtx);
    if (!x.has(0, qsizetype(hMetrics) * 4 + qsizetype(glyphs - hMetrics) * 2))
        return false;
    const QByteArray glyf = table("glyf");
    TableReader g(glyf);
    std::vector<GlyphABC> abc(static_cast<std::size_t>(glyphs));
    int advance = 0;
    for (int i = 0; i < glyphs; ++i) {
        int lsb = 0;
        // Glyphs past the full entries store just a left side bearing; advance keeps the value of
        // the last full entry, as in a monospaced font.
        if (i < hMetrics) {
            advance = x.u16(4 * i);
            lsb = x.s16(4 * i + 2);
        } else {
            lsb = x.s16(4 * hMetrics + 2 * (i - hMetrics));
        }
        // Short offsets are stored halved, so a stored 300 means byte 600.
        const quint32 from = longOffsets ? l.u32(4 * i) : quint32(l.u16(2 * i)) * 2;
        const quint32 to = longOffsets ? l.u32(4 * i + 4) : quint32(l.u16(2 * i + 2)) * 2;
        GlyphABC& e = abc[std::size_t(i)];
        e.a = lsb;
        // Equal offsets mean a glyph without an outline, such as a space. It gets a nominal body
        // of 1 and the rest as trailing space: with a zero bearing, an advance of 569 gives 0, 1
        // and 568.
        if (from == to) {
            e.b = advance ? 1 : 0;
            e.c = advance ? advance - 1 : 0;
        } else {
            if (!g.has(qsizetype(from), 10))
                return false;
            const int xMin = g.s16(from + 2);
            const int xMax = g.s16(from + 6);
            // The three parts sum to the advance: advance 1000, bearing 50 and a box from 50 to
            // 900 give 50, 850 and 100. The last part turns negative when the outline overhangs
            // its advance.
            e.b = xMax - xMin;
            e.c = xMin + advance - xMax - lsb;
        }
    }
    if (!l.ok() || !x.ok())
        return false;
    // Stored only when every glyph has been read, so a damaged table cannot leave a half-filled
    // list.
    m_glyphs = std::move(abc);
    return true;
}

// Takes over the table of ready-made pixel widths, if there is one. On a malformed table it
// returns without storing anything, and GetDeviceWidths then finds no records.
void ZkTrueTypeMetric::ReadDeviceMetrics(const QByteArray& hdmx)
{
    TableReader r(hdmx);
    if (!r.has(0, 8))
        return;
    const int records = r.u16(2);
    const quint32 size = r.u32(4);
    // A record holds its pixel size, its maximum width and one width per glyph.
    if (size < quint32(2 + m_t.numGlyphs) || size > quint32(hdmx.size()) || !r.has(8, qsizetype(records) * size))
        return;
    m_hdmxRecords = records;
    m_hdmxRecordSize = int(size);
    m_hdmx = hdmx.mid(8, qsizetype(records) * size);
}

// Returns one width byte per glyph for that pixel size, or null when the font has no such record.
// The pointer leads into m_hdmx, so it must not be used after this object is gone. Sizes are
// single bytes, so above 255 nothing matches.
const BYTE* ZkTrueTypeMetric::GetDeviceWidths(int pixelSize)
{
    for (int i = 0; i < m_hdmxRecords; ++i) {
        const auto* record = reinterpret_cast<const BYTE*>(m_hdmx.constData()) + std::size_t(i) * m_hdmxRecordSize;
        if (record[0] == pixelSize)
            return record + 2;
    }
    return nullptr;
}

// Takes the ideographic baseline and extents from the horizontal axis. Offsets in this table are
// relative to the structure holding them, hence the running sums. A value and its flag are set
// together, after its reads have succeeded.
void ZkTrueTypeMetric::ReadBaseline(const QByteArray& base)
{
    TableReader r(base);
    if (r.u32(0) != 0x00010000u || !r.ok())
        return;
    const int axis = r.u16(4);
    if (axis == 0)
        return;
    const int tagList = r.u16(axis);
    const int scriptList = r.u16(axis + 2);
    if (!r.ok() || scriptList == 0)
        return;
    if (tagList) {
        const int tags = r.u16(axis + tagList);
        if (!r.has(axis + tagList + 2, qsizetype(tags) * 4))
            return;
    }
    const int listAt = axis + scriptList;
    const int scripts = r.u16(listAt);
    if (!r.ok() || !r.has(listAt + 2, qsizetype(scripts) * 6))
        return;
    int scriptAt = -1;
    // The Han script is preferred: kana is tried only when no hani record exists, even if kana
    // stands first in the list.
    for (const char* wanted : {"hani", "kana"}) {
        for (int i = 0; i < scripts && scriptAt < 0; ++i) {
            const qsizetype rec = listAt + 2 + 6 * qsizetype(i);
            if (base.mid(rec, 4) == wanted)
                scriptAt = listAt + r.u16(rec + 4);
        }
        if (scriptAt >= 0)
            break;
    }
    if (scriptAt < 0)
        return;
    const int values = r.u16(scriptAt);
    const int minMax = r.u16(scriptAt + 2);
    const int languages = r.u16(scriptAt + 4);
    if (!r.ok())
        return;
    qDebug().noquote() << QStringLiteral("Language System Count=%1").arg(languages);
    if (values) {
        const int valuesAt = scriptAt + values;
        const int coords = r.u16(valuesAt + 2);
        if (coords > 0) {
            const int coordAt = valuesAt + r.u16(valuesAt + 4);
            // Skips the format word in front of the coordinate. A failed read stays recorded in
            // the reader, so a bad offset here also keeps the minimum and maximum below from being
            // taken.
            const int coordinate = r.s16(coordAt + 2);
            if (r.ok()) {
                m_baseline = coordinate;
                m_hasBaseline = true;
            }
        }
    }
    if (minMax) {
        const int at = scriptAt + minMax;
        const int minAt = r.u16(at);
        const int maxAt = r.u16(at + 2);
        if (minAt) {
            const int v = r.s16(at + minAt + 2);
            if (r.ok()) {
                m_minCoord = v;
                m_hasMin = true;
            }
        }
        if (maxAt) {
            const int v = r.s16(at + maxAt + 2);
            if (r.ok()) {
                m_maxCoord = v;
                m_hasMax = true;
            }
        }
    }
}

// The amount by which the hhea line height exceeds the Windows cell, in font units and not below
// 0. Ascender 1854, descender -434, gap 67 and a cell of 1854 + 434 give 67. The descender is
// subtracted because it is normally negative.
LONG ZkTrueTypeMetric::GetExternalLeading()
{
    return std::max(0, m_t.ascender + m_t.lineGap - m_t.descender - m_t.usWinAscent - m_t.usWinDescent);
}

LONG ZkTrueTypeMetric::GetInternalLeading()
{
    return std::abs(m_t.usWinAscent + m_t.usWinDescent - m_t.unitsPerEm);
}

// Converts font units to twips, truncated: half points / 144 is the em size in inches, and an inch
// has 1440 twips. A line of 2355 units at 24 half points and 2048 units per em is 275.98, giving
// 275.
LONG ZkTrueTypeMetric::GetLineSpacing(int halfPoints)
{
    if (m_t.unitsPerEm == 0)
        return 0;
    const double units = GetExternalLeading() + m_t.usWinAscent + m_t.usWinDescent;
    return saturated<LONG>(units * halfPoints / 144.0 * 1440.0 / m_t.unitsPerEm);
}

// Rounds to nearest where GetLineSpacing truncates, so the same 275.98 gives 276. If the BASE
// table supplied a baseline, the em plus that baseline stands in for the Windows ascent.
LONG ZkTrueTypeMetric::GetLineSpacingRounded(int halfPoints)
{
    if (m_t.unitsPerEm == 0)
        return 0;
    const double units = m_hasBaseline
        ? double(GetExternalLeading() + m_t.unitsPerEm + m_t.usWinDescent + m_baseline)
        : double(GetExternalLeading() + m_t.usWinAscent + m_t.usWinDescent);
    return saturated<LONG>(units * halfPoints / 144.0 * 1440.0 / m_t.unitsPerEm + 0.5);
}

// A negative position lies below the baseline and is turned into a distance from the top of the
// cell: with a Windows ascent of 1854, -217 gives 2071. Zero or a positive position is returned as
// stored.
LONG ZkTrueTypeMetric::GetUnderlineOffset()
{
    if (m_t.underlinePosition >= 0)
        return m_t.underlinePosition;
    return m_cellHeight - m_t.usWinDescent - m_t.underlinePosition;
}

LONG ZkTrueTypeMetric::GetStrikeoutOffset()
{
    return m_cellHeight - m_t.usWinDescent - m_t.yStrikeoutPosition;
}

// Scales by the font's superscript height relative to its em: 240 with a height of 1024 in 2048
// gives 120. The product is formed in 64 bits so that it cannot overflow.
LONG ZkTrueTypeMetric::ScaleSuperscript(LONG v)
{
    return m_t.unitsPerEm ? LONG(LONGLONG(v) * m_t.ySuperscriptYSize / m_t.unitsPerEm) : 0;
}

LONG ZkTrueTypeMetric::ScaleSubscript(LONG v)
{
    return m_t.unitsPerEm ? LONG(LONGLONG(v) * m_t.ySubscriptYSize / m_t.unitsPerEm) : 0;
}

LONG ZkTrueTypeMetric::GetBaseline()
{
    const LONG leading = GetExternalLeading() + GetInternalLeading();
    return m_hasBaseline ? leading + m_t.unitsPerEm + m_baseline : leading + m_t.usWinAscent;
}

// Font units to pixels. The factors 50, 8 and 900 reduce to points / 72: 2048 units at 24 half
// points, 96 dots per inch and 2048 units per em give 16. The division by 8 truncates before the
// resolution is applied, so regrouping the factors can change results.
LONG ZkTrueTypeMetric::ToDevice(int resolution, int halfPoints, LONG v)
{
    const LONGLONG divisor = LONGLONG(m_t.unitsPerEm) * 900;
    if (divisor == 0)
        return 0;
    return LONG(((LONGLONG(v) * halfPoints * 50) / 8) * resolution / divisor);
}

// The reverse of ToDevice, in hundredths of a pixel per em: 24 half points at 96 dots per inch
// give 1600, and 16 pixels then give 16 x 204800 / 1600 = 2048 units. A zero divisor gives -1.
LONG ZkTrueTypeMetric::FromDevice(LONG v, int halfPoints, int resolution)
{
    // MulDiv(v, unitsPerEm x 100, MulDiv(halfPoints x 50, resolution, 72)), rounded as MulDiv does.
    auto mulDiv = [](LONGLONG a, LONGLONG b, LONGLONG c) -> LONGLONG {
        if (c == 0)
            return -1;
        const LONGLONG p = a * b;
        // Adding or subtracting half the divisor rounds halves away from zero, whichever sign the
        // product has.
        return (p >= 0) == (c > 0) ? (p + std::llabs(c) / 2) / c : (p - std::llabs(c) / 2) / c;
    };
    const LONGLONG pixelsPerEm = mulDiv(LONGLONG(halfPoints) * 50, resolution, 72);
    if (pixelsPerEm == 0)
        return -1;
    return LONG(mulDiv(v, LONGLONG(m_t.unitsPerEm) * 100, pixelsPerEm));
}

// Answers in font units, not twips; the point size matters only for simulated bold, which widens
// the body by 12 twips. At 12 points and 2048 units per em that is 12 x 12288 / 1440 = 102 units.
HRESULT ZkTrueTypeMetric::GetCharABC(int points, OLECHAR c, LONG* a, LONG* b, LONG* cWidth)
{
    if (!a || !b || !cWidth)
        return E_POINTER;
    if (m_glyphs.empty() || points <= 0)
        return E_FAIL;
    const GlyphABC& e = m_glyphs[std::size_t(GlyphOf(c))];
    *a = e.a;
    *b = e.b;
    *cWidth = e.c;
    if (simulatedBold())
        *b += LONG(12 * LONGLONG(std::trunc(72.0 / points * m_t.unitsPerEm)) / 1440);
    return S_OK;
}

// Counts how many characters fit in the width, adding up font units and converting to twips on
// output. It stops at count, at a terminating zero or at the first character that does not fit.
// Each entry of positions is the right edge after that character; entries beyond the fitted count
// are not written.
HRESULT ZkTrueTypeMetric::MeasureRun(double points, const OLECHAR* text, int count, LONG maxWidthTwips, LONG,
                                     int* fitted, float* positions, float* width)
{
    if (maxWidthTwips <= 0) {
        if (fitted)
            *fitted = 0;
        if (width)
            *width = 0;
        return S_OK;
    }
    if (m_glyphs.empty() || !(points > 0) || m_t.unitsPerEm == 0)
        return E_FAIL;
    // Held to 32 bits, so that the limit below, a width in twips times this, stays in 64.
    const LONGLONG unitsPerInch = saturated<LONG>(m_t.unitsPerEm * 72.0 / points);
    // At 12 points and 2048 units per em an inch is 12288 units, so a width of 1440 twips gives a
    // limit of 12288 and the half-inch tab below is 6144.
    const LONGLONG limit = LONGLONG(maxWidthTwips) * unitsPerInch / 1440;
    const LONGLONG tab = unitsPerInch * 720 / 1440;
    LONGLONG extra = 0;
    if (italic) {
        if (m_slopeRise == 0)
            return E_FAIL;
        // The sideways reach of slanted glyphs over the cell height. It is reserved once for the
        // run, not per character.
        extra = LONGLONG(std::trunc(double(m_slopeRun) * m_cellHeight / m_slopeRise));
    }
    const LONGLONG bold = simulatedBold() ? 12 * unitsPerInch / 1440 : 0;
    extra += bold;
    const double toTwips = points * 20.0 / m_t.unitsPerEm;
    LONGLONG position = 0;
    int taken = 0;
    bool whole = true;
    for (int i = 0; i < count && text && text[i]; ++i) {
        const OLECHAR c = text[i];
        if (c == 9) {
            // At very large sizes the tab width truncates to 0, and the division below would fail.
            if (tab <= 0)
                return E_FAIL;
            // Moves to the next stop strictly to the right: with stops every 6144 units, both 6144
            // and 7000 lead to 12288.
            const LONGLONG next = (position / tab + 1) * tab;
            if (next > limit) {
                whole = false;
                break;
            }
            position = next;
        } else {
            const GlyphABC& e = m_glyphs[std::size_t(GlyphOf(c))];
            const LONGLONG w = LONGLONG(e.a) + e.b + e.c + bold;
            if (extra + w + position > limit) {
                whole = false;
                break;
            }
            // A first glyph that reaches left of its origin, or a last one that reaches right of
            // its advance, would stick out of the run; the overhang is added to the position.
            if (i == 0 && e.a < 0)
                position -= e.a;
            position += w;
            if (i == count - 1 && e.c < 0)
                position -= e.c;
        }
        if (positions)
            positions[i] = float(position * toTwips);
        ++taken;
    }
    if (fitted)
        *fitted = taken;
    // The slant and bold allowance is included only when the run was not cut short by the limit.
    if (width)
        *width = float((whole ? extra + position : position) * toTwips);
    return S_OK;
}

// The fraction of a point is dropped before doubling, so 10.5 points is looked up as 20 half
// points.
double ZkTrueTypeMetric::GetLineSpacingForPoints(double points)
{
    return double(GetLineSpacingRounded(saturated<int>(std::trunc(points) * 2)));
}

// Wraps MeasureRun and adds a size in twips, whose height is the cell height without external
// leading. On failure fitted and size are left as they were.
BOOL ZkTrueTypeMetric::FitText(double points, const OLECHAR* text, int count, LONG widthTwips, int* fitted,
                               float* positions, SIZE* size)
{
    int taken = 0;
    float width = 0;
    if (FAILED(MeasureRun(points, text, count, widthTwips, 0, &taken, positions, &width)))
        return FALSE;
    if (fitted)
        *fitted = taken;
    if (size) {
        size->cx = saturated<LONG>(width);
        size->cy = m_t.unitsPerEm ? saturated<LONG>(m_cellHeight * points / 72.0 * 1440.0 / m_t.unitsPerEm) : 0;
    }
    return TRUE;
}

// Sets the height of the text wrapped to the width, as lines times line spacing; the width member
// of size is not written. The length comes from the terminating zero, not from the count argument.
// Empty text succeeds and leaves size untouched.
HRESULT ZkTrueTypeMetric::MeasureWrappedHeight(HDC, double points, const OLECHAR* text, int, LONG widthTwips,
                                               SIZE* size)
{
    if (!text || !text[0])
        return S_OK;
    if (!size)
        return E_POINTER;
    if (m_glyphs.empty() || !(points > 0))
        return E_FAIL;
    const int length = int(olestrlen(text));
    const double line = GetLineSpacingForPoints(points);
    int fitted = 0;
    if (!FitText(points, text, length, widthTwips, &fitted, nullptr, nullptr))
        return E_FAIL;
    bool hasBreak = false;
    for (int i = 0; i < length && !hasBreak; ++i)
        hasBreak = text[i] == 13 || text[i] == 10;
    if (fitted >= length && !hasBreak) {
        size->cy = saturated<LONG>(line);
        return S_OK;
    }
    LONGLONG lines = 0;
    int start = 0;
    bool first = true;
    while (start < length) {
        const int left = length - start;
        int n = fitted;
        // The first line reuses the measurement of the whole text made above; later lines are
        // measured afresh from their start, at most 512 characters at a time.
        if (!first) {
            if (!FitText(points, text + start, std::min(left, 512), widthTwips, &n, nullptr, nullptr))
                return E_FAIL;
        }
        first = false;
        // At least one character is taken per line, even if none fits; otherwise the loop would
        // not advance.
        n = std::clamp(n, 1, left);
        int end = -1;
        for (int i = 0; i < std::min(n, 255); ++i) {
            if (text[start + i] == 13 || text[start + i] == 10) {
                end = i;
                break;
            }
        }
        int next = 0;
        if (end >= 0) {
            next = start + end;
            // A carriage return followed by a line feed is one break. A break at the very end adds
            // no extra line, because the loop ends once start reaches the length.
            if (text[next] == 13 && next + 1 < length && text[next + 1] == 10)
                next += 2;
            else
                next += 1;
        } else if (n < left) {
            // Walks back from the first character that did not fit. For "hello world" with 8
            // fitting, k goes from 8 to the space at 5, and skipping spaces starts the next line
            // at 6. A break character other than a space moves to the next line.
            int k = n;
            while (k > 0 && !isBreak(text[start + k]))
                --k;
            if (k > 0) {
                next = start + k;
                while (next < length && text[next] == 0x20)
                    ++next;
            } else {
                // A word longer than the line is split where the width runs out.
                next = start + n;
            }
        } else {
            next = start + n;
        }
        ++lines;
        start = next;
    }
    size->cy = saturated<LONG>(line * double(lines));
    return S_OK;
}

// The result is zero or negative, a descent below the baseline. Subtracting 0.5 before truncation
// rounds a negative value to nearest: at 24 half points, 96 dots per inch, descent 434 and 2048
// units per em, -3.39 becomes -3.89 and then -3.
LONG ZkTrueTypeMetric::GetDescentPixels(int halfPoints, int resolution)
{
    if (m_t.unitsPerEm == 0)
        return 0;
    return saturated<LONG>(halfPoints * 50.0 * resolution / 72.0 * (-m_t.usWinDescent) / (m_t.unitsPerEm * 100.0) - 0.5);
}

// ---- raster ----

ZkRasterMetric::ZkRasterMetric(const QString& face, int charset, int style, ZkMetricsCache* cache, HDC device,
                               const FontFace& offered)
    : ZkMetricBase(face, charset, style, cache, device)
    , m_offered(offered)
{
}

// Ties the object to one size; it must succeed before characters can be measured. The height key
// is the height asked for, not the one computed here, because the cache compares it with later
// requests.
HRESULT ZkRasterMetric::Realise(const LOGFONTA& description, ULONG sizeLow, const void* fontObject, HDC device)
{
    if (!fontObject)
        return E_OUTOFMEMORY;
    m_fontObject = fontObject;
    m_heightKey = description.lfHeight;
    // The size is in 1/10000 point, so 5000 is half a point: 120000 gives 24.
    m_halfPoints = sizeLow / 5000;
    m_ppi = device ? device->dpiY() : screenPixelsPerInchY();
    if (m_ppi <= 0)
        m_ppi = 96;
    LOGFONTA lf = description;
    // Negative as LOGFONT expects for an em height rather than a cell height: 120000 at 96 dots
    // per inch is 16 pixels, stored as -16.
    lf.lfHeight = -LONG(std::trunc(double(sizeLow) * m_ppi / 720000.0 + 0.5));
    if (!device) {
        lf.lfOutPrecision = 4;  // OUT_TT_PRECIS
        // Of the family bits only FF_DECORATIVE (0x50) is kept, and the pitch is cleared.
        lf.lfPitchAndFamily = (lf.lfPitchAndFamily & 0xF0) == 0x50 ? BYTE(0x50) : BYTE(0);
    }
    QFont font = qFontFromLogFont(lf, m_ppi);
    if (!m_offered.family.isEmpty())
        font.setFamily(m_offered.family);
    // Qt does not accept a pixel size of 0, so a tiny font is held at 1.
    font.setPixelSize(std::max<LONG>(1, std::abs(lf.lfHeight)));
    m_font = std::make_shared<QFont>(font);
    const QFontMetrics fm(font);
    m_tm.tmAscent = fm.ascent();
    m_tm.tmDescent = fm.descent();
    m_tm.tmHeight = fm.ascent() + fm.descent();
    m_tm.tmInternalLeading = std::max<LONG>(0, m_tm.tmHeight - font.pixelSize());
    m_tm.tmExternalLeading = std::max(0, fm.leading());
    return S_OK;
}

// The whole advance goes into the body part and both side parts are 0. The size argument is
// ignored because the font was fixed in Realise.
HRESULT ZkRasterMetric::GetCharABC(int, OLECHAR c, LONG* a, LONG* b, LONG* cWidth)
{
    if (!a || !b || !cWidth)
        return E_POINTER;
    if (!m_font)
        return E_FAIL;
    const QFontMetrics fm(*m_font);
    *a = 0;
    *b = toTwips(fm.horizontalAdvance(QChar(c)));
    *cWidth = 0;
    return S_OK;
}

// ---- cache ----

ZkMetricsCache::ZkMetricsCache(FontFaceSource faces)
    : m_faces(std::move(faces))
{
}

// Gives up the list's reference to each object. Those no font holds are deleted here; the others
// live on without a cache.
ZkMetricsCache::~ZkMetricsCache()
{
    m_closing = true;
    // A metrics object a font still holds outlives the cache and must not call back into it.
    for (int i = 0; i < m_list.GetSize(); ++i) {
        auto* metric = m_list.PtrAt<ZkMetricBase>(i);
        metric->m_cache = nullptr;
        metric->Release();
    }
    m_list.SetSize(0);
}

// Called from an object's last Release, so no reference is given up here. The cast comes first
// because the list stores ZkMetricBase addresses, which may differ from the interface's.
void ZkMetricsCache::Remove(IZkMetrics* metrics)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_closing)
        return;
    const int at = m_list.Find(reinterpret_cast<FPtrArray::Slot>(static_cast<ZkMetricBase*>(metrics)));
    if (at >= 0)
        m_list.RemoveAt(at);
}

// Returns a metrics object with a reference the caller must release, making and listing one when
// none matches. The lock is held throughout and must be recursive: Create takes it again, and so
// does Remove when a failed object is released.
HRESULT ZkMetricsCache::Find(HDC device, ULONG sizeLow, LONG, const LOGFONTA& description, IZkMetrics** out,
                             const void* fontObject)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const QString face = shell::fromWindows1252(
        QByteArray(description.lfFaceName, qsizetype(strnlen(description.lfFaceName, LF_FACESIZE))));
    const int style = styleCode(description);
    for (int i = 0; i < m_list.GetSize(); ++i) {
        auto* m = m_list.PtrAt<ZkMetricBase>(i);
        if (m->GetStyle() != style || m->GetCharset() != description.lfCharSet
            || bstrToQString(m->GetFaceName()).compare(face, Qt::CaseInsensitive) != 0)
            continue;
        const bool raster = m->GetKind() == 2;
        // A TrueType object scales to any size, so style, character set and face are enough. A
        // raster object is shared only when no device is given and the requested height is the
        // same.
        if (!raster || (!device && static_cast<ZkRasterMetric*>(m)->heightKey() == description.lfHeight)) {
            m->AddRef();
            *out = m;
            return S_OK;
        }
    }
    // Each attempt runs all the passes of Create: first with the wanted character set, then ANSI,
    // then the default one.
    HRESULT hr = Create(device, face, description.lfCharSet, style);
    if (FAILED(hr) && description.lfCharSet != ANSI_CHARSET)
        hr = Create(device, face, ANSI_CHARSET, style);
    if (FAILED(hr))
        hr = Create(device, face, DEFAULT_CHARSET, style);
    if (FAILED(hr))
        return hr;
    // Takes the object over from the member, so that the reference it was made with has a single
    // owner; that reference then passes to the list.
    ZkMetricBase* made = std::exchange(m_lastMade, nullptr);
    if (!made)
        return E_FAIL;
    if (made->GetKind() == 2) {
        hr = static_cast<ZkRasterMetric*>(made)->Realise(description, sizeLow, fontObject, device);
        if (FAILED(hr)) {
            made->Release();
            return hr;
        }
    }
    if (FAILED(m_list.SetAtGrow(m_list.GetSize(), reinterpret_cast<FPtrArray::Slot>(made)))) {
        // The object never got into the list, so its cache pointer is cleared and Release does not
        // look for it there.
        made->m_cache = nullptr;
        made->Release();
        return E_OUTOFMEMORY;
    }
    // A second reference, for the caller; the list keeps the first.
    made->AddRef();
    *out = made;
    return S_OK;
}

// Judges one enumerated face under the rules of the current pass. It returns false once an object
// has been made and left in m_lastMade, and true to ask for the next face.
bool ZkMetricsCache::Offer(const FontFace& f, const QString& name, HDC device)
{
    const bool trueType = f.fontType == TRUETYPE_FONTTYPE;
    const bool bold = m_wantedStyle & 1;
    const bool wantItalic = (m_wantedStyle & 2) != 0;
    if (!m_anyStyle) {
        // Noted before the style is compared, so that a face rejected here still tells Create that
        // a pass with simulated style is worthwhile.
        if (trueType || m_nonTrueType)
            m_faceOffered = true;
        if (f.italic != wantItalic || (f.weight == 700) != bold)
            return true;
    }
    if (trueType) {
        auto* metric = new ZkTrueTypeMetric(name, m_wantedCharset, m_wantedStyle, this, device, m_anyStyle);
        metric->weight = f.weight;
        metric->italic = f.italic ? 1 : 0;
        // The object takes on the wanted style, not the face's own. This must happen before
        // ReadTables, which picks the simulated slope from the italic field.
        if (m_anyStyle) {
            metric->italic = wantItalic ? 1 : 0;
            if (bold)
                metric->weight = 700;
        }
        const QRawFont raw = f.raw;
        const HRESULT hr = metric->ReadTables([&raw](const char* tag) { return raw.fontTable(tag); });
        if (FAILED(hr)) {
            // A font with unreadable tables does not end the search; the next face is still tried.
            metric->m_cache = nullptr;
            metric->Release();
            m_result = E_FAIL;
            return true;
        }
        m_lastMade = metric;
        m_result = S_OK;
        return false;
    }
    // Faces without TrueType outlines are considered only in the last pass, so they cannot
    // displace a usable TrueType face.
    if (m_nonTrueType && (f.fontType == RASTER_FONTTYPE || f.fontType == DEVICE_FONTTYPE || f.fontType == 0)) {
        m_lastMade = new ZkRasterMetric(name, m_wantedCharset, m_wantedStyle, this, device, f);
        m_result = S_OK;
        return false;
    }
    return true;
}

HRESULT ZkMetricsCache::RunPass(const QString& face, HDC device)
{
    m_faces(face, [&](const FontFace& f) { return Offer(f, face, device); });
    return m_result;
}

// Runs the passes from strict to loose and leaves the new object in m_lastMade for Find to
// collect. If bold is wanted and the face exists only in regular, pass 1 rejects it but sets
// m_faceOffered, and pass 2 accepts it with the weight set to 700.
HRESULT ZkMetricsCache::Create(HDC device, const QString& face, int charset, int style)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_result = E_FAIL;
    m_lastMade = nullptr;
    m_wantedStyle = style;
    m_wantedCharset = charset;
    m_device = device;
    // 1: the exact style, TrueType only.
    m_anyStyle = false;
    m_faceOffered = false;
    m_nonTrueType = false;
    if (SUCCEEDED(RunPass(face, device)))
        return S_OK;
    // 2: a TrueType face of that name was offered: any of its styles, the wanted one simulated.
    m_anyStyle = true;
    if (m_faceOffered && SUCCEEDED(RunPass(face, device)))
        return S_OK;
    // 3: any style with the default character set (the wanted one restored after).
    m_wantedCharset = DEFAULT_CHARSET;
    if (SUCCEEDED(RunPass(face, device)))
        return S_OK;
    m_wantedCharset = charset;
    // 4: any style, other faces too.
    m_nonTrueType = true;
    if (SUCCEEDED(RunPass(face, device)))
        return S_OK;
    // 5 (a device's own faces) is the same enumeration here: a device context has no faces of its own.
    return m_result;
}

// Null before createMetricsCache and after destroyMetricsCache. The lock covers only the reading
// of the slot, so the pointer must not be used once the cache is destroyed.
ZkMetricsCache* metricsCache()
{
    std::lock_guard<std::recursive_mutex> guard(metricsCacheSlotLock());
    return metricsCacheSlot().get();
}

// A second call keeps the existing cache and the objects in it.
void createMetricsCache()
{
    std::lock_guard<std::recursive_mutex> guard(metricsCacheSlotLock());
    if (!metricsCacheSlot())
        metricsCacheSlot() = std::make_unique<ZkMetricsCache>();
}

void destroyMetricsCache()
{
    std::lock_guard<std::recursive_mutex> guard(metricsCacheSlotLock());
    metricsCacheSlot().reset();
}

} // namespace sarvik2
