#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Handles.h"

#include <QString>
#include <functional>

class QFont;

// The standard font object: IFont for code, IFontDisp for late binding (the properties Name,
// Size, Bold, Italic, Underline, Strikethrough, Weight and Charset under their standard dispatch
// ids). Sizes are points as currency (CY, 1/10000 point). Bold is a weight of 600 or more; setting
// it sets the weight to 700 or 400.
namespace com {

inline constexpr DISPID DISPID_FONT_NAME = 0;
inline constexpr DISPID DISPID_FONT_SIZE = 2;
inline constexpr DISPID DISPID_FONT_BOLD = 3;
inline constexpr DISPID DISPID_FONT_ITALIC = 4;
inline constexpr DISPID DISPID_FONT_UNDER = 5;
inline constexpr DISPID DISPID_FONT_STRIKE = 6;
inline constexpr DISPID DISPID_FONT_WEIGHT = 7;
inline constexpr DISPID DISPID_FONT_CHARSET = 8;

// Slots: IUnknown, then the Windows order (get_Name ... SetHdc).
class IFont : public IUnknown {
public:
    virtual HRESULT get_Name(BSTR* pName) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_Size(CY* pSize) = 0;
    virtual HRESULT put_Size(CY size) = 0;
    virtual HRESULT get_Bold(BOOL* pBold) = 0;
    virtual HRESULT put_Bold(BOOL bold) = 0;
    virtual HRESULT get_Italic(BOOL* pItalic) = 0;
    virtual HRESULT put_Italic(BOOL italic) = 0;
    virtual HRESULT get_Underline(BOOL* pUnderline) = 0;
    virtual HRESULT put_Underline(BOOL underline) = 0;
    virtual HRESULT get_Strikethrough(BOOL* pStrikethrough) = 0;
    virtual HRESULT put_Strikethrough(BOOL strikethrough) = 0;
    virtual HRESULT get_Weight(SHORT* pWeight) = 0;
    virtual HRESULT put_Weight(SHORT weight) = 0;
    virtual HRESULT get_Charset(SHORT* pCharset) = 0;
    virtual HRESULT put_Charset(SHORT charset) = 0;
    virtual HRESULT get_hFont(HFONT* phFont) = 0;
    virtual HRESULT Clone(IFont** ppFont) = 0;
    // S_OK when both fonts have the same attributes, S_FALSE otherwise.
    virtual HRESULT IsEqual(IFont* pFontOther) = 0;
    virtual HRESULT SetRatio(LONG cyLogical, LONG cyHimetric) = 0;
    virtual HRESULT QueryTextMetrics(void* pTM) = 0;
    virtual HRESULT AddRefHfont(HFONT hFont) = 0;
    virtual HRESULT ReleaseHfont(HFONT hFont) = 0;
    virtual HRESULT SetHdc(HDC hDC) = 0;
};

// Slots: IDispatch.
class IFontDisp : public IDispatch {
};

struct FONTDESC {
    UINT cbSizeofstruct = sizeof(FONTDESC);
    LPOLESTR lpstrName = nullptr;
    CY cySize{};
    SHORT sWeight = 400;
    SHORT sCharset = 0;
    BOOL fItalic = FALSE;
    BOOL fUnderline = FALSE;
    BOOL fStrikethrough = FALSE;
};

class StdFont final : public IFont, public IFontDisp {
public:
    // Null when out of memory.
    static StdFont* create(const FONTDESC& desc);
    static StdFont* create(const QFont& font);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT get_Name(BSTR* pName) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_Size(CY* pSize) override;
    HRESULT put_Size(CY size) override;
    HRESULT get_Bold(BOOL* pBold) override;
    HRESULT put_Bold(BOOL bold) override;
    HRESULT get_Italic(BOOL* pItalic) override;
    HRESULT put_Italic(BOOL italic) override;
    HRESULT get_Underline(BOOL* pUnderline) override;
    HRESULT put_Underline(BOOL underline) override;
    HRESULT get_Strikethrough(BOOL* pStrikethrough) override;
    HRESULT put_Strikethrough(BOOL strikethrough) override;
    HRESULT get_Weight(SHORT* pWeight) override;
    HRESULT put_Weight(SHORT weight) override;
    HRESULT get_Charset(SHORT* pCharset) override;
    HRESULT put_Charset(SHORT charset) override;
    HRESULT get_hFont(HFONT* phFont) override;
    HRESULT Clone(IFont** ppFont) override;
    HRESULT IsEqual(IFont* pFontOther) override;
    HRESULT SetRatio(LONG cyLogical, LONG cyHimetric) override;
    HRESULT QueryTextMetrics(void*) override { return E_NOTIMPL; }
    HRESULT AddRefHfont(HFONT) override { return S_OK; }
    HRESULT ReleaseHfont(HFONT) override { return S_OK; }
    HRESULT SetHdc(HDC) override { return S_OK; }

    // IFontDisp: no type information; the properties are bound by name or by their ids.
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // The font as Qt draws it.
    QFont font() const;
    // Called after every change of an attribute, with the font as it now is (a font bound to a
    // property writes itself back).
    void setChangeHandler(std::function<void(const QFont&)> handler) { m_onChange = std::move(handler); }

private:
    StdFont() = default;
    ~StdFont() override = default;
    void changed();

    ULONG m_refs = 1;
    QString m_name;
    CY m_size{};
    SHORT m_weight = 400;
    SHORT m_charset = 0;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strike = false;
    std::function<void(const QFont&)> m_onChange;
};

// A new standard font with the description's attributes, asked for riid.
HRESULT OleCreateFontIndirect(const FONTDESC* desc, REFIID riid, void** ppv);

} // namespace com
