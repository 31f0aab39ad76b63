/*
 * Keeps font descriptions and turns them into shared QFont handles on demand. CZkFont holds a
 * LOGFONTA, a size in ten-thousandths of a point and a zoom ratio; its setters change these and
 * mark the handle stale, and get_hFont then fetches a new one from FFontCache. The cache keeps one
 * counted entry per description, and a list of recent ones keeps entries alive between uses. Text
 * is measured through a metrics object or with Qt's font metrics, depending on the kind of metrics
 * found.
 */
#include "designer/controls/ZkFont.h"

#include "designer/server/Design.h"
#include "designer/server/LibraryLock.h"
#include "designer/server/Module.h"
#include "platform/shell/TextFile.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRawFont>

#include <climits>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace sarvik2 {

namespace {

std::recursive_mutex& fontCacheSlotLock()
{
    static std::recursive_mutex lock;
    return lock;
}

FFontCache*& fontCacheSlot()
{
    static FFontCache* cache = nullptr;
    return cache;
}

QByteArray faceOf(const LOGFONTA& lf)
{
    return QByteArray(lf.lfFaceName, qsizetype(strnlen(lf.lfFaceName, LF_FACESIZE)));
}

// TEXTMETRIC's height of a realised font: ascent and descent in pixels.
LONG textHeight(const QFont& font)
{
    const QFontMetrics fm(font);
    return fm.ascent() + fm.descent();
}

} // namespace

// ---- FFontCache ----

FFontCache::FFontCache()
{
    // Cleared as a whole because descriptions are compared byte by byte, including the unused end
    // of the face name.
    std::memset(&m_default, 0, sizeof m_default);
    m_default.lfHeight = -11;  // 8 points at 96 pixels per inch
    m_default.lfWeight = FW_NORMAL;
    m_default.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(m_default.lfFaceName, guiFontAvailable() ? "MS Sans Serif" : "Arial");
    m_stock = std::make_shared<QFont>(QGuiApplication::font());
}

FFontCache::~FFontCache()
{
    // The recent list is emptied without giving back its counts, as the entries are deleted next
    // anyway. A handle someone still holds stays usable, being a shared pointer of its own.
    m_recent.SetSize(0);
    for (Entry* e : m_entries)
        delete e;
}

// Ends the cache now if no font uses it; otherwise the last fontGone does. In both, the guard's
// scope closes before delete this, because m_lock is a member and must be unlocked before it is
// destroyed.
void FFontCache::LetGo()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_fonts > 0) {
            m_letGo = true;
            return;
        }
    }
    delete this;
}

void FFontCache::fontMade()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ++m_fonts;
}

void FFontCache::fontGone()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (--m_fonts > 0 || !m_letGo)
            return;
    }
    delete this;
}

FFontCache::Entry* FFontCache::find(const HFONT& font) const
{
    for (Entry* e : m_entries)
        if (e->font == font)
            return e;
    return nullptr;
}

HRESULT FFontCache::CreateFont(IZkFont** font)
{
    if (!font)
        return E_POINTER;
    *font = nullptr;
    auto* created = new (std::nothrow) CZkFont(this);
    if (!created)
        return E_OUTOFMEMORY;
    created->SetFromLogfont(m_default);
    *font = created;
    return S_OK;
}

HFONT FFontCache::realise(const LOGFONTA& key) const
{
    const int resolution = screenPixelsPerInchY();
    QFont font = qFontFromLogFont(key, resolution);
    if (key.lfHeight != 0)
        font.setPixelSize(int(std::max<LONG>(1, std::abs(key.lfHeight))));
    const QRawFont raw = QRawFont::fromFont(font);
    // A glyf table marks TrueType outlines, which scale to any height. Without one, a negative
    // height, meaning character height, is checked against what the face really gives.
    const bool trueType = raw.isValid() && !raw.fontTable("glyf").isEmpty();
    if (!trueType && key.lfHeight < 0) {
        // A face of fixed sizes asked for a height it cannot give within 2 pixels: first scaled
        // (draft quality), then the mapper's choice without a face name.
        const QFontMetrics fm(font);
        const bool fixedPitch = fm.horizontalAdvance(QLatin1Char('i')) == fm.horizontalAdvance(QLatin1Char('W'))
            || faceOf(key) == "Courier";
        const LONG wanted = -key.lfHeight;
        // obtained comes out as the smaller of cell height and pixel size. Asked for 11, a face
        // with a 13 pixel cell gives 13 - 2 = 11 and passes; one with an 8 pixel cell gives 8, and
        // 11 is above 8 + 2, so it fails.
        auto within = [&](const QFont& f) {
            const QFontMetrics m(f);
            const LONG obtained = m.ascent() + m.descent() - std::max(0, m.ascent() + m.descent() - f.pixelSize());
            return wanted >= obtained && wanted <= obtained + 2;
        };
        if (!within(font)) {
            font.setStyleStrategy(QFont::PreferDefault);
            if (!within(font)) {
                QFont mapped;
                mapped.setPixelSize(int(wanted));
                mapped.setFixedPitch(fixedPitch);
                if ((key.lfPitchAndFamily & 0xF0) == 0x50)
                    mapped.setStyleHint(QFont::Decorative);
                font = mapped;
            }
        }
    }
    return std::make_shared<QFont>(font);
}

// Realises a description only when no entry matches it. The quality is forced to one value, so
// descriptions that differ in nothing else share an entry. A match adds one count for the caller,
// to be given back with Release, and one for the recent slot.
HFONT FFontCache::Acquire(const LOGFONTA& description)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    LOGFONTA key = description;
    key.lfQuality = PROOF_QUALITY;
    for (Entry* e : m_entries) {
        if (std::memcmp(&e->key, &key, sizeof key) == 0) {
            ++e->refs;
            appendRecent(e);
            return e->font;
        }
    }
    auto* entry = new (std::nothrow) Entry;
    // The stock font has no entry, so AddRef and Release find nothing for it and do nothing.
    if (!entry)
        return m_stock;
    entry->key = key;
    entry->font = realise(key);
    try {
        m_entries.push_back(entry);
    } catch (const std::bad_alloc&) {
        delete entry;
        return m_stock;
    }
    appendRecent(entry);
    return entry->font;
}

// Each slot holds its own count, so an entry used often may sit in several slots, and it lives on
// after its callers until the last of them is pushed out. If the array cannot grow, the count is
// taken back.
void FFontCache::appendRecent(Entry* entry)
{
    ++entry->refs;
    if (FAILED(m_recent.SetAtGrow(m_recent.GetSize(), reinterpret_cast<FPtrArray::Slot>(entry)))) {
        --entry->refs;
        return;
    }
    if (m_recent.GetSize() > kRecentSlots) {
        Entry* oldest = m_recent.PtrAt<Entry>(0);
        m_recent.RemoveAt(0);
        // Release takes the handle by reference and may delete the entry it lives in, so a copy is
        // passed. It also locks m_lock again, which works because the mutex is recursive.
        const HFONT font = oldest->font;
        Release(font);
    }
}

void FFontCache::AddRef(const HFONT& font)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (Entry* e = find(font))
        ++e->refs;
}

void FFontCache::Release(const HFONT& font)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Entry* e = find(font);
    if (!e || --e->refs > 0)
        return;
    m_entries.erase(std::find(m_entries.begin(), m_entries.end(), e));
    delete e;
}

bool FFontCache::DescriptionOf(const HFONT& font, LOGFONTA* description) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const Entry* e = font ? find(font) : nullptr;
    if (!e)
        return false;
    *description = e->key;
    return true;
}

ULONG FFontCache::RefCountOf(const HFONT& font) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const Entry* e = find(font);
    return e ? e->refs : 0;
}

// ---- CZkFont ----

CZkFont::CZkFont(FFontCache* cache)
    : m_cache(cache)
{
    if (m_cache)
        m_cache->fontMade();
    addObject();
}

CZkFont::~CZkFont()
{
    if (m_font && m_cache)
        m_cache->Release(m_font);
    dropMetrics();
    // Has to come after the handle is released, since fontGone may delete the cache.
    if (m_cache)
        m_cache->fontGone();
    releaseObject();
}

ULONG CZkFont::Release()
{
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

HRESULT CZkFont::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // COM tells objects apart by their IUnknown pointer, so that is answered from one base, IFont,
    // while the dispatch interfaces use the IZkFont base.
    if (riid == IID_IUnknown || riid == IID_IFont) {
        *ppv = static_cast<IFont*>(this);
        AddRef();
        return S_OK;
    }
    if (riid == IID_IZkFont || riid == IID_IDispatch || riid == IID_IFontDisp) {
        *ppv = static_cast<IZkFont*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CZkFont::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 1;
    return S_OK;
}

HRESULT CZkFont::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_FAIL;
}

HRESULT CZkFont::GetIDsOfNames(REFIID riid, LPOLESTR*, UINT, LCID, DISPID*)
{
    return riid != IID_NULL ? E_INVALIDARG : E_FAIL;
}

HRESULT CZkFont::Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return riid != IID_NULL ? E_INVALIDARG : E_FAIL;
}

LONG CZkFont::heightFromSize(ULONG sizeLow, int resolution, double ratio)
{
    const LONG h = -LONG(std::trunc(resolution * ratio * double(sizeLow) / 720000.0 + 0.5));
    return h == 0 ? -1 : h;
}

// The way back, rounded to half points: -11 at 96 gives 7920000 / 96 = 82500, then 85000. The
// height may have come from another size, such as 80000, so code that knows the exact size sets it
// afterwards. The product needs 64 bits for large heights.
ULONG CZkFont::sizeFromHeight(LONG height, int resolution)
{
    if (resolution <= 0)
        return 5000;
    const LONGLONG h = std::llabs(LONGLONG(height));
    return ULONG(((h * 10000 * 72) / resolution + 2500) / 5000 * 5000);
}

void CZkFont::dropMetrics()
{
    if (m_metrics) {
        std::lock_guard<std::recursive_mutex> guard(libraryLock());
        std::exchange(m_metrics, nullptr)->Release();
    }
}

// Callers store the new values in m_lf first. level 1 is a change of the font itself, 0 a change
// of zoom only. The handle is just marked stale, so several setters in a row can share one
// realisation in get_hFont.
void CZkFont::reportChange(int level)
{
    m_metricsLevel = level;
    m_stale = true;
    if (m_callBack)
        m_callBack->OnFontChanged(this);
    // TrueType metrics are in design units: only a zoom keeps them.
    if (m_metrics && !(level == 0 && m_metrics->GetKind() == 1))
        dropMetrics();
}

void CZkFont::SetFromLogfont(const LOGFONTA& lf)
{
    m_lf = lf;
    const std::size_t length = strnlen(m_lf.lfFaceName, LF_FACESIZE - 1);
    // Clears everything after the name, which also guarantees a terminator in the last byte.
    // Left-over bytes would make equal fonts differ in the byte comparisons.
    std::memset(m_lf.lfFaceName + length, 0, LF_FACESIZE - length);
    reportChange(1);
    m_size.s.Lo = sizeFromHeight(m_lf.lfHeight, screenPixelsPerInchY());
    m_size.s.Hi = 0;
    m_ratio = 1.0;
}

HRESULT CZkFont::get_Name(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = bstrFromQString(shell::fromWindows1252(faceOf(m_lf)));
    return *name ? S_OK : E_OUTOFMEMORY;
}

// The name is cut to leave room for the terminator, and characters outside Windows-1252 turn into
// question marks. A name equal to the present one after that is no change.
HRESULT CZkFont::put_Name(BSTR name)
{
    const QString text = name ? bstrToQString(name) : QString();
    const QByteArray ansi = shell::toWindows1252(text, shell::Unmappable::QuestionMark).left(LF_FACESIZE - 1);
    if (ansi == faceOf(m_lf))
        return S_OK;
    std::memset(m_lf.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(m_lf.lfFaceName, ansi.constData(), std::size_t(ansi.size()));
    if (m_lf.lfCharSet == ANSI_CHARSET)
        m_lf.lfCharSet = DEFAULT_CHARSET;
    reportChange(1);
    return S_OK;
}

HRESULT CZkFont::get_Size(CY* size)
{
    if (!size)
        return E_POINTER;
    *size = m_size;
    return S_OK;
}

HRESULT CZkFont::put_Size(CY size)
{
    if (size.s.Lo == m_size.s.Lo)
        return S_OK;
    // Half a point is the least size: 3000 becomes 5000. The height is then worked out with the
    // current zoom, which stays.
    if (size.s.Lo < 5000 && size.s.Hi == 0)
        m_size.s.Lo = 5000;
    else
        m_size = size;
    m_lf.lfHeight = heightFromSize(m_size.s.Lo, screenPixelsPerInchY(), m_ratio);
    reportChange(1);
    return S_OK;
}

HRESULT CZkFont::get_Bold(BOOL* bold)
{
    if (!bold)
        return E_POINTER;
    *bold = m_lf.lfWeight == FW_BOLD ? 1 : 0;
    return S_OK;
}

HRESULT CZkFont::put_Bold(BOOL bold)
{
    // Turning bold off stores weight 0, "don't care", and not 400, so doing this to a font of
    // weight 400 counts as a change.
    const LONG weight = bold ? FW_BOLD : 0;
    if (weight != m_lf.lfWeight) {
        m_lf.lfWeight = weight;
        reportChange(1);
    }
    return S_OK;
}

HRESULT CZkFont::getByte(BYTE value, BOOL* out) const
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT CZkFont::putByte(BYTE* field, BOOL value)
{
    const BOOL before = *field;
    *field = BYTE(value & 0xFF);
    if (value != before)
        reportChange(1);
    return S_OK;
}

HRESULT CZkFont::get_Weight(SHORT* weight)
{
    if (!weight)
        return E_POINTER;
    *weight = SHORT(m_lf.lfWeight);
    return S_OK;
}

HRESULT CZkFont::put_Weight(SHORT weight)
{
    if (LONG(weight) != m_lf.lfWeight) {
        m_lf.lfWeight = weight;
        reportChange(1);
    }
    return S_OK;
}

HRESULT CZkFont::get_Charset(SHORT* charset)
{
    if (!charset)
        return E_POINTER;
    *charset = m_lf.lfCharSet;
    return S_OK;
}

HRESULT CZkFont::put_Charset(SHORT charset)
{
    if (BYTE(charset & 0xFF) != m_lf.lfCharSet) {
        m_lf.lfCharSet = BYTE(charset & 0xFF);
        reportChange(1);
    }
    return S_OK;
}

HRESULT CZkFont::get_Escapement(SHORT* escapement)
{
    if (!escapement)
        return E_POINTER;
    *escapement = SHORT(m_lf.lfEscapement);
    return S_OK;
}

HRESULT CZkFont::put_Escapement(SHORT escapement)
{
    if (LONG(escapement) != m_lf.lfEscapement) {
        m_lf.lfEscapement = escapement;
        reportChange(1);
    }
    return S_OK;
}

// Realises the font if something changed since the last call. The caller gets no count of its own
// in the cache; AddRefHfont adds one.
HRESULT CZkFont::get_hFont(HFONT* font)
{
    if (!font)
        return E_POINTER;
    if (m_stale || !m_font) {
        if (m_font)
            m_cache->Release(std::exchange(m_font, nullptr));
        m_lf.lfOutPrecision = OUT_TT_PRECIS;
        m_font = m_cache->Acquire(m_lf);
        // Metrics fetched after the change but before this handle are dropped, to be looked up
        // again when next needed.
        if (m_metricsLevel > 0 && m_metrics) {
            m_metricsLevel = 0;
            dropMetrics();
        }
    }
    m_stale = false;
    *font = m_font;
    return S_OK;
}

HRESULT CZkFont::Clone(IFont** font)
{
    if (!font)
        return E_POINTER;
    *font = nullptr;
    IZkFont* created = nullptr;
    const HRESULT hr = m_cache->CreateFont(&created);
    if (FAILED(hr))
        return hr;
    auto* copy = static_cast<CZkFont*>(created);
    // SetFromLogfont takes the size from the zoomed height and resets the zoom, so both are set
    // again after it. At 96 pixels per inch, 8 points at zoom 2 has height -21, read as 160000;
    // put_Size restores 80000 and SetZoom the -21.
    copy->SetFromLogfont(m_lf);
    copy->put_Size(m_size);
    copy->SetZoom(m_ratio);
    *font = static_cast<IFont*>(copy);
    return S_OK;
}

HRESULT CZkFont::IsEqual(IFont* other)
{
    if (!other)
        return E_POINTER;
    HFONT otherHandle;
    if (FAILED(other->get_hFont(&otherHandle)) || !otherHandle)
        return S_FALSE;
    LOGFONTA mine{};
    LOGFONTA theirs{};
    // The descriptions are compared, not the handles. A handle this cache has no entry for, such
    // as one from another cache, gives S_FALSE.
    if (!m_cache->DescriptionOf(m_font, &mine) || !m_cache->DescriptionOf(otherHandle, &theirs))
        return S_FALSE;
    return std::memcmp(&mine, &theirs, sizeof mine) == 0 ? S_OK : S_FALSE;
}

HRESULT CZkFont::AddRefHfont(HFONT font)
{
    if (!font || font != m_font)
        return E_FAIL;
    m_cache->AddRef(font);
    return S_OK;
}

HRESULT CZkFont::ReleaseHfont(HFONT font)
{
    if (!font || font != m_font)
        return E_FAIL;
    m_cache->Release(font);
    return S_OK;
}

HRESULT CZkFont::GetTextHeight(LONG* height)
{
    if (!height)
        return E_POINTER;
    HFONT font;
    get_hFont(&font);
    *height = font ? textHeight(*font) : 0;
    return S_OK;
}

HRESULT CZkFont::SetZoom(double ratio)
{
    if (ratio == m_ratio)
        return S_OK;
    m_ratio = ratio;
    m_lf.lfHeight = heightFromSize(m_size.s.Lo, screenPixelsPerInchY(), m_ratio);
    reportChange(0);
    return S_OK;
}

// widthTwips is the wrapping width, 1440 twips to the inch, while the result is in device pixels.
// The metrics are looked up once and kept until a change drops them.
HRESULT CZkFont::MeasureText(HDC hdc, const OLECHAR* text, int count, LONG widthTwips, SIZE* size)
{
    if (!size || !hdc)
        return E_POINTER;
    {
        std::lock_guard<std::recursive_mutex> guard(libraryLock());
        if (!m_metrics) {
            ZkMetricsCache* cache = metricsCache();
            if (!cache)
                return E_FAIL;
            const HRESULT hr = cache->Find(nullptr, m_size.s.Lo, m_size.s.Hi, m_lf, &m_metrics, this);
            if (FAILED(hr))
                return hr;
        }
    }
    const int dpiX = hdc->dpiX();
    const int dpiY = hdc->dpiY();
    if (m_metrics->GetKind() == 1) {
        const double points = m_size.s.Lo * 0.0001;
        SIZE measured{0, 0};
        const HRESULT hr = m_metrics->MeasureWrappedHeight(hdc, points, text, count, widthTwips, &measured);
        // The width: the text's own on one line, at most the limit.
        SIZE line{0, 0};
        int fitted = 0;
        if (text && count > 0)
            m_metrics->FitText(points, text, count, 0x3FFFFFFF, &fitted, nullptr, &line);
        // A line of 3000 twips against a limit of 2880 counts as 2880, which is 192 pixels at 96
        // per inch.
        size->cx = LONG(LONGLONG(std::min(line.cx, widthTwips)) * dpiX / 1440);
        size->cy = LONG(LONGLONG(measured.cy) * dpiY / 1440);
        return hr;
    }
    const QString s = text ? QString::fromUtf16(text, count) : QString();
    HFONT font;
    // This may drop m_metrics, so it must not be used below this point.
    get_hFont(&font);
    const QByteArray ansi = shell::toWindows1252(s, shell::Unmappable::QuestionMark);
    const QFontMetrics fm(*font, hdc->device());
    const int width = int(LONGLONG(widthTwips) * dpiX / 1440);
    const QRect r = fm.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap | Qt::TextExpandTabs,
                                    shell::fromWindows1252(ansi));
    size->cx = r.width();
    size->cy = r.height();
    return S_OK;
}

HRESULT CZkFont::CopyFrom(CZkFont* font, IUnknown* source)
{
    if (!font || !source)
        return E_POINTER;
    ComPtr<IZkFont> zk;
    // A source whose QueryInterface faults answers nothing.
    auto query = [source](REFIID riid, void** ppv) {
        try {
            return source->QueryInterface(riid, ppv);
        } catch (...) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
    };
    if (FAILED(query(IID_IZkFont, reinterpret_cast<void**>(&zk))) || !zk) {
        ComPtr<IFont> standard;
        if (FAILED(query(IID_IFont, reinterpret_cast<void**>(&standard))) || !standard)
            return E_FAIL;
        BStr name;
        CY size{};
        BOOL bold = 0, italic = 0, underline = 0, strike = 0;
        SHORT weight = 0, charset = 0;
        standard->get_Name(&name);
        standard->get_Size(&size);
        standard->get_Bold(&bold);
        standard->get_Italic(&italic);
        standard->get_Underline(&underline);
        standard->get_Strikethrough(&strike);
        standard->get_Weight(&weight);
        standard->get_Charset(&charset);
        LOGFONTA lf{};
        const QByteArray face = shell::toWindows1252(name.toQString(), shell::Unmappable::QuestionMark).left(LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, face.constData(), std::size_t(face.size()));
        lf.lfCharSet = BYTE(charset);
        lf.lfWeight = weight;
        lf.lfItalic = italic ? 1 : 0;
        lf.lfUnderline = underline ? 1 : 0;
        lf.lfStrikeOut = strike ? 1 : 0;
        // The size is rounded to half a point and then turned into pixels in whole numbers: 12
        // points at 96 give 1200 * 96 / 7200 = 16, so -16.
        lf.lfHeight = -LONG((((size.int64 + 2500) / 5000 * 5000) / 100) * screenPixelsPerInchY() / 7200);
        font->SetFromLogfont(lf);
        font->dropMetrics();
        return S_OK;
    }
    auto* from = static_cast<CZkFont*>(zk.get());
    const BYTE precision = from->m_lf.lfOutPrecision;
    // A source not yet realised may have another precision, while get_hFont has given a realised
    // target OUT_TT_PRECIS. Setting it for the comparison and the copy avoids a false difference;
    // the source gets its own back at the end.
    from->m_lf.lfOutPrecision = OUT_TT_PRECIS;
    // The first 4 bytes are lfHeight, left out because it follows the zoom; the size is compared
    // instead. Fonts that differ only in zoom count as the same, and nothing is copied.
    const bool differs = std::memcmp(reinterpret_cast<const char*>(&font->m_lf) + 4,
                                     reinterpret_cast<const char*>(&from->m_lf) + 4, sizeof(LOGFONTA) - 4)
            != 0
        || font->m_size.s.Lo != from->m_size.s.Lo;
    if (differs) {
        font->SetFromLogfont(from->m_lf);
        font->put_Size(from->m_size);
        font->SetZoom(from->m_ratio);
        font->dropMetrics();
        // The metrics are shared only if they still fit the source: it has no pending change, or
        // just a zoom. Both fonts then hold a count.
        if (from->m_metrics && (!from->m_stale || from->m_metricsLevel == 0)) {
            font->m_metrics = from->m_metrics;
            font->m_metrics->AddRef();
        }
    }
    from->m_lf.lfOutPrecision = precision;
    return S_OK;
}

FFontCache* fontCache()
{
    std::lock_guard<std::recursive_mutex> guard(fontCacheSlotLock());
    return fontCacheSlot();
}

void createFontCache()
{
    std::lock_guard<std::recursive_mutex> guard(fontCacheSlotLock());
    // A second call keeps the existing cache, as fonts may already be using it.
    if (!fontCacheSlot())
        fontCacheSlot() = new FFontCache;
}

void destroyFontCache()
{
    std::lock_guard<std::recursive_mutex> guard(fontCacheSlotLock());
    // A font still held (by a toolbar the client keeps) keeps the cache it was made by.
    if (FFontCache* cache = std::exchange(fontCacheSlot(), nullptr))
        cache->LetGo();
}

} // namespace sarvik2
