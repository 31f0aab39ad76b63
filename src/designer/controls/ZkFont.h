#pragma once

#include "designer/controls/ZkMetrics.h"
#include "designer/framework/FPtrArray.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Handles.h"
#include "platform/com/LogFont.h"
#include "platform/com/StdFont.h"

#include <mutex>
#include <vector>

// The library's own font object and the process-wide cache that shares its font handles.
namespace sarvik2 {

inline constexpr IID IID_IZkFont = makeGuid(0xDD7294C4, 0x587E, 0x4F13, 0x84, 0x36, 0x02, 0x41, 0xBB, 0x60, 0x21, 0x99);

inline constexpr BYTE OUT_TT_PRECIS = 4;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;

class IZkFont;

// Told of every change of a font's description, size or zoom.
class IZkFontCallBack {
public:
    virtual void OnFontChanged(IZkFont* font) = 0;

protected:
    virtual ~IZkFontCallBack() = default;
};

// Slots 7-30 in the order of IFont (get_Name ... SetHdc), then the library's own.
class IZkFont : public IDispatch {
public:
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_Size(CY* size) = 0;
    virtual HRESULT put_Size(CY size) = 0;
    virtual HRESULT get_Bold(BOOL* bold) = 0;
    virtual HRESULT put_Bold(BOOL bold) = 0;
    virtual HRESULT get_Italic(BOOL* italic) = 0;
    virtual HRESULT put_Italic(BOOL italic) = 0;
    virtual HRESULT get_Underline(BOOL* underline) = 0;
    virtual HRESULT put_Underline(BOOL underline) = 0;
    virtual HRESULT get_Strikethrough(BOOL* strike) = 0;
    virtual HRESULT put_Strikethrough(BOOL strike) = 0;
    virtual HRESULT get_Weight(SHORT* weight) = 0;
    virtual HRESULT put_Weight(SHORT weight) = 0;
    virtual HRESULT get_Charset(SHORT* charset) = 0;
    virtual HRESULT put_Charset(SHORT charset) = 0;
    virtual HRESULT get_hFont(HFONT* font) = 0;
    virtual HRESULT Clone(IFont** font) = 0;
    virtual HRESULT IsEqual(IFont* other) = 0;
    virtual HRESULT SetRatio(LONG logical, LONG himetric) = 0;
    virtual HRESULT QueryTextMetrics(void* metrics) = 0;
    virtual HRESULT AddRefHfont(HFONT font) = 0;
    virtual HRESULT ReleaseHfont(HFONT font) = 0;
    virtual HRESULT SetHdc(HDC hdc) = 0;
    virtual HRESULT get_Escapement(SHORT* escapement) = 0;
    virtual HRESULT put_Escapement(SHORT escapement) = 0;
    virtual HRESULT GetTextHeight(LONG* height) = 0;
    virtual HRESULT SetZoom(double ratio) = 0;
    virtual HRESULT MeasureText(HDC hdc, const OLECHAR* text, int count, LONG widthTwips, SIZE* size) = 0;
};

class CZkFont;

class FFontCache {
public:
    FFontCache();
    ~FFontCache();
    FFontCache(const FFontCache&) = delete;
    FFontCache& operator=(const FFontCache&) = delete;

    // Lets a cache made on the heap go: at once when no font of it lives, else with its last
    // font, which releases its handle into it on the way.
    void LetGo();

    HRESULT CreateFont(IZkFont** font);
    HFONT Acquire(const LOGFONTA& description);
    void AddRef(const HFONT& font);
    void Release(const HFONT& font);

    // The description a handle was made from (quality PROOF_QUALITY); false for a handle no entry
    // holds.
    bool DescriptionOf(const HFONT& font, LOGFONTA* description) const;
    // The reference count of the handle's entry (0 when none holds it).
    ULONG RefCountOf(const HFONT& font) const;
    int recentCount() const { return m_recent.GetSize(); }
    int entryCount() const { return int(m_entries.size()); }
    const HFONT& stockFont() const { return m_stock; }
    LOGFONTA& defaultDescription() { return m_default; }

    static constexpr int kRecentSlots = 30;

private:
    friend class CZkFont;
    void fontMade();
    void fontGone();

    struct Entry {
        ULONG refs = 1;
        HFONT font;
        LOGFONTA key;
    };
    Entry* find(const HFONT& font) const;
    void appendRecent(Entry* entry);
    HFONT realise(const LOGFONTA& key) const;

    FPtrArray m_recent;
    LOGFONTA m_default;
    std::vector<Entry*> m_entries;
    HFONT m_stock;
    int m_fonts = 0;
    bool m_letGo = false;
    mutable std::recursive_mutex m_lock;
};

// IZkFont first, IFont second: the IFont slots are the same functions as IZkFont's slots 0-2 and
// 7-30.
class CZkFont final : public IZkFont, public IFont {
public:
    explicit CZkFont(FFontCache* cache);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_Size(CY* size) override;
    HRESULT put_Size(CY size) override;
    HRESULT get_Bold(BOOL* bold) override;
    HRESULT put_Bold(BOOL bold) override;
    HRESULT get_Italic(BOOL* italic) override { return getByte(m_lf.lfItalic, italic); }
    HRESULT put_Italic(BOOL italic) override { return putByte(&m_lf.lfItalic, italic); }
    HRESULT get_Underline(BOOL* underline) override { return getByte(m_lf.lfUnderline, underline); }
    HRESULT put_Underline(BOOL underline) override { return putByte(&m_lf.lfUnderline, underline); }
    HRESULT get_Strikethrough(BOOL* strike) override { return getByte(m_lf.lfStrikeOut, strike); }
    HRESULT put_Strikethrough(BOOL strike) override { return putByte(&m_lf.lfStrikeOut, strike); }
    HRESULT get_Weight(SHORT* weight) override;
    HRESULT put_Weight(SHORT weight) override;
    HRESULT get_Charset(SHORT* charset) override;
    HRESULT put_Charset(SHORT charset) override;
    HRESULT get_hFont(HFONT* font) override;
    HRESULT Clone(IFont** font) override;
    HRESULT IsEqual(IFont* other) override;
    HRESULT SetRatio(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT QueryTextMetrics(void*) override { return E_NOTIMPL; }
    HRESULT AddRefHfont(HFONT font) override;
    HRESULT ReleaseHfont(HFONT font) override;
    HRESULT SetHdc(HDC) override { return S_OK; }
    HRESULT get_Escapement(SHORT* escapement) override;
    HRESULT put_Escapement(SHORT escapement) override;
    HRESULT GetTextHeight(LONG* height) override;
    HRESULT SetZoom(double ratio) override;
    HRESULT MeasureText(HDC hdc, const OLECHAR* text, int count, LONG widthTwips, SIZE* size) override;

    // Copies a description into the font object from a source answering IZkFont or IFont; E_FAIL
    // otherwise.
    static HRESULT CopyFrom(CZkFont* font, IUnknown* source);
    // The description from a LOGFONT: size from its height, zoom 1.0.
    void SetFromLogfont(const LOGFONTA& lf);
    void setCallBack(IZkFontCallBack* callBack) { m_callBack = callBack; }

    const LOGFONTA& description() const { return m_lf; }
    double zoom() const { return m_ratio; }
    IZkMetrics* metrics() const { return m_metrics; }
    bool handleStale() const { return m_stale; }

    // lfHeight for a size (1/10000 point) at a resolution and zoom; 0 becomes -1.
    static LONG heightFromSize(ULONG sizeLow, int resolution, double ratio);
    // The size, a multiple of half a point, for a height.
    static ULONG sizeFromHeight(LONG height, int resolution);

private:
    ~CZkFont() override;
    void reportChange(int level);
    void dropMetrics();
    HRESULT getByte(BYTE value, BOOL* out) const;
    HRESULT putByte(BYTE* field, BOOL value);

    FFontCache* m_cache;
    IZkFontCallBack* m_callBack = nullptr;
    LOGFONTA m_lf{};
    bool m_stale = true;
    HFONT m_font;
    ULONG m_refs = 1;
    CY m_size{};
    double m_ratio = 1.0;
    int m_metricsLevel = 1;
    IZkMetrics* m_metrics = nullptr;
};

// The process-wide font cache: made at library attach, let go at detach (a font still held keeps
// it until that font goes); null outside.
FFontCache* fontCache();
void createFontCache();
void destroyFontCache();

} // namespace sarvik2
