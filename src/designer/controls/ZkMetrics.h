/*
 * Answers questions about a font's spacing, offsets and character widths through one
 * reference-counted interface with two implementations. The TrueType one starts empty, is filled
 * by ReadTables from a function that hands over tables by tag, and then answers from the numbers
 * it kept. The raster one is filled by Realise and converts stored pixel figures to twips as it is
 * asked. A caller has to look at GetKind before using a number, because the units differ and the
 * raster kind answers several questions with zero or failure. ZkMetricsCache hands metrics out,
 * and each metric carries a pointer back to the cache it was made with.
 */
#pragma once

#include "designer/controls/FontFaces.h"
#include "designer/framework/FPtrArray.h"
#include "designer/framework/Geometry.h"
#include "platform/com/BStr.h"
#include "platform/com/Handles.h"
#include "platform/com/LogFont.h"

#include <QByteArray>

#include <functional>
#include <mutex>
#include <vector>

// Font metrics for text measurement: from a face's own TrueType tables (design units, any size)
// or from the metrics of one realised size of any other face (twips). A process-wide cache makes
// and shares them.
namespace sarvik2 {

// Style code: 0 regular, 1 bold, 2 italic, 3 bold italic.
int styleCode(const LOGFONTA& lf);

class ZkMetricsCache;

// Slots 0-34.
class IZkMetrics {
public:
    // The order of declaration fixes the slot numbers, so a method inserted in the middle would
    // move the later ones. The destructor is declared last and so leaves slots 0 to 34 where they
    // are.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual int GetKind() = 0;  // 1 TrueType, 2 raster
    virtual BSTR GetFaceName() = 0;
    virtual int GetStyle() = 0;
    virtual int GetCharset() = 0;
    virtual HDC GetDevice() = 0;
    virtual LONG GetLineSpacing(int halfPoints) = 0;
    virtual LONG GetLineSpacingRounded(int halfPoints) = 0;
    virtual LONG GetUnderlineOffset() = 0;
    virtual LONG GetUnderlineThickness() = 0;
    virtual LONG GetStrikeoutOffset() = 0;
    virtual LONG GetStrikeoutSize() = 0;
    virtual LONG ScaleSuperscript(LONG v) = 0;
    virtual LONG ScaleSubscript(LONG v) = 0;
    virtual LONG GetSuperscriptOffset() = 0;
    virtual LONG GetSubscriptOffset() = 0;
    virtual LONG GetBaseline() = 0;
    virtual LONG GetAscent() = 0;
    virtual LONG GetDescent() = 0;
    virtual LONG GetLineGap() = 0;
    virtual LONG GetInternalLeading() = 0;
    virtual LONG GetExternalLeading() = 0;
    virtual LONG ToDevice(int resolution, int halfPoints, LONG v) = 0;
    virtual LONG FromDevice(LONG v, int halfPoints, int resolution) = 0;
    virtual LONG FromTwips(LONG v, int halfPoints) = 0;
    virtual HRESULT GetCharABC(int points, OLECHAR c, LONG* a, LONG* b, LONG* cWidth) = 0;
    virtual HRESULT MeasureRun(double points, const OLECHAR* text, int count, LONG maxWidthTwips, LONG reserved,
                               int* fitted, float* positions, float* width) = 0;
    virtual HRESULT MeasureWrappedHeight(HDC hdc, double points, const OLECHAR* text, int count, LONG widthTwips,
                                         SIZE* size) = 0;
    virtual double GetLineSpacingForPoints(double points) = 0;
    virtual double GetLineSpacingForPoints2(double points) = 0;
    virtual BOOL FitText(double points, const OLECHAR* text, int count, LONG widthTwips, int* fitted, float* positions,
                         SIZE* size) = 0;
    virtual LONG GetDescentPixels(int halfPoints, int resolution) = 0;
    virtual const BYTE* GetDeviceWidths(int pixelSize) = 0;
    virtual int GetFsTypeBit0() = 0;

protected:
    // Protected, so a holder of an interface pointer cannot delete the object and has to give it
    // up through Release.
    virtual ~IZkMetrics() = default;
};

// What both kinds share: the count, face, character set, style, cache and device.
class ZkMetricBase : public IZkMetrics {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    BSTR GetFaceName() override { return m_face.get(); }
    int GetStyle() override { return m_style; }
    int GetCharset() override { return m_charset; }
    HDC GetDevice() override { return nullptr; }
    ULONG refCount() const { return m_refs; }

protected:
    friend class ZkMetricsCache;
    ZkMetricBase(const QString& face, int charset, int style, ZkMetricsCache* cache, HDC device);

    // Starts at one: the maker already owns a reference and must not call AddRef for it.
    ULONG m_refs = 1;
    BStr m_face;
    int m_charset;
    int m_style;
    ZkMetricsCache* m_cache;
    HDC m_device;
};

// The tables a TrueType metric reads, in host order.
struct TrueTypeTables {
    // OS/2
    int fsType = 0;
    int ySubscriptXSize = 0, ySubscriptYSize = 0, ySubscriptXOffset = 0, ySubscriptYOffset = 0;
    int ySuperscriptXSize = 0, ySuperscriptYSize = 0, ySuperscriptXOffset = 0, ySuperscriptYOffset = 0;
    int yStrikeoutSize = 0, yStrikeoutPosition = 0;
    int sTypoAscender = 0, sTypoDescender = 0, sTypoLineGap = 0;
    // Plain int holds both the signed fields and the unsigned 16-bit ones without loss, up to
    // 65535, and lets GetDescent negate a value without wrapping round.
    int usWinAscent = 0, usWinDescent = 0;
    // hhea
    int ascender = 0, descender = 0, lineGap = 0, caretSlopeRise = 0, caretSlopeRun = 0, numberOfHMetrics = 0;
    // post
    int underlinePosition = 0, underlineThickness = 0;
    // head
    int flags = 0, unitsPerEm = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, macStyle = 0, lowestRecPPEM = 0;
    int fontDirectionHint = 0, indexToLocFormat = 0, glyphDataFormat = 0;
    // maxp
    int numGlyphs = 0, maxStorage = 0;
};

struct GlyphABC {
    LONG a = 0;
    LONG b = 0;
    LONG c = 0;
};

// A face's table by its tag ("cmap"); empty when the face has none.
using FontTableSource = std::function<QByteArray(const char* tag)>;

class ZkTrueTypeMetric final : public ZkMetricBase {
public:
    ZkTrueTypeMetric(const QString& face, int charset, int style, ZkMetricsCache* cache, HDC device, bool simulated);

    // Reads the character map (its failure is the result: 0x800A1194 or E_FAIL), then the other
    // tables; a later table that cannot be read leaves the record as far as it was filled and the
    // glyph table missing, and measuring then answers E_FAIL.
    HRESULT ReadTables(const FontTableSource& table);

    // The kind tells a caller which units to expect: here the getters that return a table field
    // directly give design units, not twips.
    int GetKind() override { return 1; }
    LONG GetLineSpacing(int halfPoints) override;
    LONG GetLineSpacingRounded(int halfPoints) override;
    LONG GetUnderlineOffset() override;
    LONG GetUnderlineThickness() override { return m_t.underlineThickness; }
    LONG GetStrikeoutOffset() override;
    LONG GetStrikeoutSize() override { return m_t.yStrikeoutSize; }
    LONG ScaleSuperscript(LONG v) override;
    LONG ScaleSubscript(LONG v) override;
    LONG GetSuperscriptOffset() override { return m_t.ySuperscriptYOffset; }
    // The OS/2 table gives this as a positive distance below the baseline and it is passed on with
    // that sign, whereas GetDescent returns a negative number. Code that combines the two must
    // allow for the difference.
    LONG GetSubscriptOffset() override { return m_t.ySubscriptYOffset; }
    LONG GetBaseline() override;
    LONG GetAscent() override { return m_t.usWinAscent; }
    // usWinDescent is a positive distance, turned round here so that depths below the baseline are
    // negative: 434 in the table is answered as -434. The raster kind keeps the same sign rule.
    LONG GetDescent() override { return -m_t.usWinDescent; }
    LONG GetLineGap() override { return m_t.sTypoLineGap; }
    LONG GetInternalLeading() override;
    LONG GetExternalLeading() override;
    LONG ToDevice(int resolution, int halfPoints, LONG v) override;
    LONG FromDevice(LONG v, int halfPoints, int resolution) override;
    // A twip is 1/1440 inch, so twips are treated as the pixels of a device with a resolution of
    // 1440 and need no arithmetic of their own.
    LONG FromTwips(LONG v, int halfPoints) override { return FromDevice(v, halfPoints, 1440); }
    HRESULT GetCharABC(int points, OLECHAR c, LONG* a, LONG* b, LONG* cWidth) override;
    HRESULT MeasureRun(double points, const OLECHAR* text, int count, LONG maxWidthTwips, LONG reserved, int* fitted,
                       float* positions, float* width) override;
    HRESULT MeasureWrappedHeight(HDC hdc, double points, const OLECHAR* text, int count, LONG widthTwips,
                                 SIZE* size) override;
    double GetLineSpacingForPoints(double points) override;
    double GetLineSpacingForPoints2(double points) override { return GetLineSpacingForPoints(points); }
    BOOL FitText(double points, const OLECHAR* text, int count, LONG widthTwips, int* fitted, float* positions,
                 SIZE* size) override;
    LONG GetDescentPixels(int halfPoints, int resolution) override;
    const BYTE* GetDeviceWidths(int pixelSize) override;
    // Masks out the lowest bit, so the answer is 0 or 1 whatever other bits are set: an fsType of
    // 3 gives 1, and 8 gives 0.
    int GetFsTypeBit0() override { return m_t.fsType & 1; }

    // The glyph of a character through the character map; 0 for none.
    int GlyphOf(OLECHAR c) const;
    const TrueTypeTables& tables() const { return m_t; }
    bool simulated() const { return m_simulated; }
    // An empty vector is the mark of a missing glyph table; there is no separate flag to keep in
    // step with it.
    bool hasGlyphTable() const { return !m_glyphs.empty(); }
    bool symbolMap() const { return m_symbol; }
    // Ask this before using baseline(): 0 is both the starting value and a possible coordinate, so
    // the number alone cannot tell whether a baseline was found.
    bool hasBaseline() const { return m_hasBaseline; }
    int baseline() const { return m_baseline; }
    // Stays 0 while the head values have not been filled in, so test it before dividing by it.
    int sizeEM() const { return m_t.unitsPerEm; }
    int cellHeight() const { return m_cellHeight; }

    // The weight and italic byte of the face as taken (a simulated pass sets the wanted ones).
    LONG weight = 400;
    BYTE italic = 0;

private:
    HRESULT ReadCharacterMap(const QByteArray& cmap);
    bool ReadGlyphTables(const FontTableSource& table);
    void ReadDeviceMetrics(const QByteArray& hdmx);
    void ReadBaseline(const QByteArray& base);
    // True when the face is simulated and the weight is exactly 700. A real bold face gives false
    // because it is not simulated, and a simulated italic of weight 400 gives false because of its
    // weight.
    bool simulatedBold() const { return m_simulated && weight == 700; }

    bool m_simulated;
    bool m_symbol = false;
    int m_segments = 0;
    std::vector<WORD> m_cmap;
    TrueTypeTables m_t;
    std::vector<GlyphABC> m_glyphs;
    int m_cellHeight = 0;
    // Rise 1 with run 0 describes an upright face: run divided by rise is 0, and the divisor is
    // not zero even before any table has been read.
    int m_slopeRise = 1;
    int m_slopeRun = 0;
    // hdmx
    int m_hdmxRecords = 0;
    int m_hdmxRecordSize = 0;
    QByteArray m_hdmx;
    // BASE
    bool m_hasMin = false, m_hasMax = false, m_hasBaseline = false;
    int m_minCoord = 0, m_maxCoord = 0, m_baseline = 0;
};

// TEXTMETRIC fields a raster metric keeps.
struct TextMetric {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
};

// Holds the figures of a single realised size in pixels and turns them into twips with that size's
// pixels per inch. The half-point arguments are therefore ignored: a different size needs a
// different object.
class ZkRasterMetric final : public ZkMetricBase {
public:
    ZkRasterMetric(const QString& face, int charset, int style, ZkMetricsCache* cache, HDC device, const FontFace& offered);

    // Realises the size for the font object's description: E_OUTOFMEMORY without a font object.
    HRESULT Realise(const LOGFONTA& description, ULONG sizeLow, const void* fontObject, HDC device);

    int GetKind() override { return 2; }
    // Cell height plus the external leading, added in pixels before the conversion so that
    // rounding happens once. A height of 13 with leading 0 at 96 pixels per inch gives 13 * 1440 /
    // 96 = 195 twips.
    LONG GetLineSpacing(int) override { return toTwips(m_tm.tmHeight + m_tm.tmExternalLeading); }
    LONG GetLineSpacingRounded(int halfPoints) override { return GetLineSpacing(halfPoints); }
    // TextMetric keeps no underline, strikeout, superscript or subscript figures, so this and the
    // next seven methods answer 0. A caller must not take that 0 for a measured thickness or
    // position.
    LONG GetUnderlineOffset() override { return 0; }
    LONG GetUnderlineThickness() override { return 0; }
    LONG GetStrikeoutOffset() override { return 0; }
    LONG GetStrikeoutSize() override { return 0; }
    LONG ScaleSuperscript(LONG) override { return 0; }
    LONG ScaleSubscript(LONG) override { return 0; }
    LONG GetSuperscriptOffset() override { return 0; }
    LONG GetSubscriptOffset() override { return 0; }
    // Distance from the top of the cell down to the baseline: height 13 and descent 2 leave 11
    // pixels, which is 165 twips at 96 pixels per inch.
    LONG GetBaseline() override { return toTwips(m_tm.tmHeight - m_tm.tmDescent); }
    LONG GetAscent() override { return toTwips(m_tm.tmAscent); }
    LONG GetDescent() override { return -toTwips(m_tm.tmDescent); }
    // Internal and external leading together, unlike the TrueType kind, which answers with the
    // line gap of its table alone.
    LONG GetLineGap() override { return toTwips(m_tm.tmInternalLeading + m_tm.tmExternalLeading); }
    LONG GetInternalLeading() override { return toTwips(m_tm.tmInternalLeading); }
    LONG GetExternalLeading() override { return toTwips(m_tm.tmExternalLeading); }
    // The product is formed in 64 bits so that a large value does not overflow before the
    // division. Fractions are cut off: 100 twips at 96 become 6 pixels, and FromDevice turns those
    // 6 into 90 twips, so a round trip can lose a little.
    LONG ToDevice(int resolution, int, LONG v) override { return LONG(LONGLONG(v) * resolution / 1440); }
    // A resolution of 0 gives 0 instead of a division by zero.
    LONG FromDevice(LONG v, int, int resolution) override { return resolution ? LONG(LONGLONG(v) * 1440 / resolution) : 0; }
    // Values of this kind are already in twips, so nothing is converted.
    LONG FromTwips(LONG v, int) override { return v; }
    HRESULT GetCharABC(int points, OLECHAR c, LONG* a, LONG* b, LONG* cWidth) override;
    // Fails without writing to the output arguments, so a caller must check the result before
    // reading them. MeasureWrappedHeight and FitText below behave the same way.
    HRESULT MeasureRun(double, const OLECHAR*, int, LONG, LONG, int*, float*, float*) override { return E_FAIL; }
    HRESULT MeasureWrappedHeight(HDC, double, const OLECHAR*, int, LONG, SIZE*) override { return E_FAIL; }
    double GetLineSpacingForPoints(double) override { return 0.0; }
    double GetLineSpacingForPoints2(double) override { return 0.0; }
    BOOL FitText(double, const OLECHAR*, int, LONG, int*, float*, SIZE*) override { return FALSE; }
    LONG GetDescentPixels(int, int) override { return 0; }
    // Null is a regular answer here, so test the pointer before reading widths from it.
    const BYTE* GetDeviceWidths(int) override { return nullptr; }
    int GetFsTypeBit0() override { return 0; }

    LONG heightKey() const { return m_heightKey; }
    // Refers to a member of the metric, as font() does, so the caller must hold a reference to the
    // metric for as long as it uses the result.
    const TextMetric& textMetric() const { return m_tm; }
    int pixelsPerInch() const { return m_ppi; }
    const HFONT& font() const { return m_font; }

private:
    friend class ZkMetricsCache;
    // Shared by the getters above. The multiplication is done in 64 bits, and a pixels-per-inch
    // value of 0 yields 0 instead of dividing by it.
    LONG toTwips(LONG pixels) const { return m_ppi ? LONG(LONGLONG(pixels) * 1440 / m_ppi) : 0; }

    FontFace m_offered;
    LONG m_heightKey = 0;
    ULONG m_halfPoints = 0;
    const void* m_fontObject = nullptr;
    int m_ppi = 96;
    TextMetric m_tm;
    HFONT m_font;
};

class ZkMetricsCache {
public:
    // The machine's faces unless another source is given.
    explicit ZkMetricsCache(FontFaceSource faces = machineFontFaces());
    ~ZkMetricsCache();
    // Not copyable: metrics hold a plain pointer to the cache they were made with, and a copy of
    // the list would contain metrics that still point to the first cache.
    ZkMetricsCache(const ZkMetricsCache&) = delete;
    ZkMetricsCache& operator=(const ZkMetricsCache&) = delete;

    HRESULT Find(HDC device, ULONG sizeLow, LONG sizeHigh, const LOGFONTA& description, IZkMetrics** out,
                 const void* fontObject);
    // One enumeration pass set; the object made is in the last-made field.
    HRESULT Create(HDC device, const QString& face, int charset, int style);
    void Remove(IZkMetrics* metrics);

    int count() const { return m_list.GetSize(); }

private:
    // Receives the face, its name and the device; the wanted style and character set are not
    // arguments but sit in the fields below.
    bool Offer(const FontFace& face, const QString& name, HDC device);
    HRESULT RunPass(const QString& face, HDC device);

    FontFaceSource m_faces;
    // Begins as a failure, so a cache that has made nothing does not report success.
    HRESULT m_result = E_FAIL;
    bool m_anyStyle = false;
    bool m_faceOffered = false;
    bool m_nonTrueType = false;
    // This and the neighbouring fields are working state of one search, not settings. They are
    // shared by the whole cache, so two searches running at once would overwrite each other's
    // wishes.
    int m_wantedStyle = 0;
    int m_wantedCharset = 0;
    HDC m_device = nullptr;
    // How Create hands over its object, since its return value is just the HRESULT. The next
    // object made takes its place, so it has to be picked up before another Create.
    ZkMetricBase* m_lastMade = nullptr;
    FPtrArray m_list;
    bool m_closing = false;
    // Recursive, so a thread that already holds it can enter another locking method of the cache;
    // with an ordinary mutex that would be an error.
    std::recursive_mutex m_lock;
};

// The process-wide metrics cache: made at library attach, gone at detach; null outside.
ZkMetricsCache* metricsCache();
void createMetricsCache();
void destroyMetricsCache();

} // namespace sarvik2
