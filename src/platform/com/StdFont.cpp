/*
 * Keeps a font as plain fields (name, size, weight, charset, style flags) and serves them both
 * through typed getters and setters and through late-bound Invoke calls. Puts made through Invoke
 * go to the same setters, so both routes share one set of checks. A setter validates, stores, then
 * calls changed(), which hands a freshly built QFont to the callback if one is set. The factories
 * and Clone fill the fields directly and so notify nobody.
 */
#include "platform/com/StdFont.h"

#include <QFont>
#include <cmath>
#include <new>

namespace com {

namespace {

// Turns a C++ bool into exactly TRUE or FALSE and holds the null check shared by the four flag
// getters.
HRESULT getBool(bool value, BOOL* out)
{
    if (!out)
        return E_POINTER;
    *out = value ? TRUE : FALSE;
    return S_OK;
}

struct FontMember {
    DISPID id;
    const char16_t* name;
};
// Used for name lookup in GetIDsOfNames alone. Invoke has its own switches over the ids, so a new
// property has to be added here and there.
constexpr FontMember kMembers[] = {
    {DISPID_FONT_NAME, u"Name"},           {DISPID_FONT_SIZE, u"Size"},     {DISPID_FONT_BOLD, u"Bold"},
    {DISPID_FONT_ITALIC, u"Italic"},       {DISPID_FONT_UNDER, u"Underline"}, {DISPID_FONT_STRIKE, u"Strikethrough"},
    {DISPID_FONT_WEIGHT, u"Weight"},       {DISPID_FONT_CHARSET, u"Charset"},
};

} // namespace

StdFont* StdFont::create(const FONTDESC& desc)
{
    auto* f = new (std::nothrow) StdFont;
    if (!f)
        return nullptr;
    // A missing face name leaves a null QString, which the name getters later report as empty
    // text.
    f->m_name = desc.lpstrName ? QString::fromUtf16(desc.lpstrName) : QString();
    f->m_size = desc.cySize;
    f->m_weight = desc.sWeight;
    f->m_charset = desc.sCharset;
    f->m_italic = desc.fItalic != FALSE;
    f->m_underline = desc.fUnderline != FALSE;
    f->m_strike = desc.fStrikethrough != FALSE;
    return f;
}

StdFont* StdFont::create(const QFont& font)
{
    auto* f = new (std::nothrow) StdFont;
    if (!f)
        return nullptr;
    f->m_name = font.family();
    // CY counts ten-thousandths, so 12.5 points is stored as 125000. A QFont sized in pixels
    // reports -1 points, which becomes 0 here, meaning no point size is known.
    f->m_size.int64 = std::llround((font.pointSizeF() > 0 ? font.pointSizeF() : 0.0) * 10000.0);
    // Qt's weights are the Windows scale (100 … 900).
    f->m_weight = SHORT(font.weight());
    f->m_italic = font.italic();
    f->m_underline = font.underline();
    f->m_strike = font.strikeOut();
    return f;
}

// Builds a new QFont from the fields on each call. The charset is not carried over.
QFont StdFont::font() const
{
    QFont f(m_name);
    // With a size of 0 or below, the QFont keeps its default size, since Qt accepts only positive
    // point sizes.
    if (m_size.int64 > 0)
        f.setPointSizeF(double(m_size.int64) / 10000.0);
    // Qt takes weights from 1 to 1000, while put_Weight also admits 0 and the factories store what
    // they are given. A stored 0 therefore becomes 1 here, and the field itself stays 0.
    f.setWeight(QFont::Weight(std::clamp<int>(m_weight, 1, 1000)));
    f.setItalic(m_italic);
    f.setUnderline(m_underline);
    f.setStrikeOut(m_strike);
    return f;
}

HRESULT StdFont::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // IUnknown is always answered through the IFont base, because COM identity requires the same
    // pointer for each such query. The casts matter: the two interface bases can lie at different
    // addresses within the object.
    if (riid == IID_IUnknown || riid == IID_IFont)
        *ppv = static_cast<IFont*>(this);
    else if (riid == IID_IDispatch || riid == IID_IFontDisp)
        *ppv = static_cast<IFontDisp*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG StdFont::Release()
{
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

// Must run after the field is stored, because the callback receives the font built from the
// current state. Setters call it even when the new value equals the old one.
void StdFont::changed()
{
    if (m_onChange)
        m_onChange(font());
}

HRESULT StdFont::get_Name(BSTR* pName)
{
    if (!pName)
        return E_POINTER;
    *pName = bstrFromQString(m_name.isNull() ? QStringLiteral("") : m_name);
    // The null name was replaced by empty text above, so a null result is reported as a failed
    // allocation.
    return *pName ? S_OK : E_OUTOFMEMORY;
}

HRESULT StdFont::put_Name(BSTR name)
{
    if (!name)
        return E_INVALIDARG;
    m_name = bstrToQString(name);
    changed();
    return S_OK;
}

HRESULT StdFont::get_Size(CY* pSize)
{
    if (!pSize)
        return E_POINTER;
    *pSize = m_size;
    return S_OK;
}

HRESULT StdFont::put_Size(CY size)
{
    // Zero is refused here, although the factories can leave a size of 0 in the object.
    if (size.int64 <= 0)
        return E_INVALIDARG;
    m_size = size;
    changed();
    return S_OK;
}

HRESULT StdFont::get_Bold(BOOL* pBold)
{
    // Bold has no field of its own but is read off the weight: 600 and above counts as bold.
    return getBool(m_weight >= 600, pBold);
}

HRESULT StdFont::put_Bold(BOOL bold)
{
    // Overwrites any finer weight: setting bold on a font of weight 650 gives 700, and clearing it
    // gives 400, not the earlier value.
    m_weight = bold ? 700 : 400;
    changed();
    return S_OK;
}

HRESULT StdFont::get_Italic(BOOL* pItalic)
{
    return getBool(m_italic, pItalic);
}

HRESULT StdFont::put_Italic(BOOL italic)
{
    m_italic = italic != FALSE;
    changed();
    return S_OK;
}

HRESULT StdFont::get_Underline(BOOL* pUnderline)
{
    return getBool(m_underline, pUnderline);
}

HRESULT StdFont::put_Underline(BOOL underline)
{
    m_underline = underline != FALSE;
    changed();
    return S_OK;
}

HRESULT StdFont::get_Strikethrough(BOOL* pStrikethrough)
{
    return getBool(m_strike, pStrikethrough);
}

HRESULT StdFont::put_Strikethrough(BOOL strikethrough)
{
    m_strike = strikethrough != FALSE;
    changed();
    return S_OK;
}

HRESULT StdFont::get_Weight(SHORT* pWeight)
{
    if (!pWeight)
        return E_POINTER;
    *pWeight = m_weight;
    return S_OK;
}

HRESULT StdFont::put_Weight(SHORT weight)
{
    if (weight < 0 || weight > 1000)
        return E_INVALIDARG;
    m_weight = weight;
    changed();
    return S_OK;
}

HRESULT StdFont::get_Charset(SHORT* pCharset)
{
    if (!pCharset)
        return E_POINTER;
    *pCharset = m_charset;
    return S_OK;
}

HRESULT StdFont::put_Charset(SHORT charset)
{
    m_charset = charset;
    changed();
    return S_OK;
}

HRESULT StdFont::get_hFont(HFONT* phFont)
{
    // The handle is a shared pointer to a separate QFont, a snapshot that later setter calls do
    // not alter.
    if (!phFont)
        return E_POINTER;
    *phFont = std::make_shared<QFont>(font());
    return S_OK;
}

HRESULT StdFont::Clone(IFont** ppFont)
{
    if (!ppFont)
        return E_POINTER;
    auto* copy = new (std::nothrow) StdFont;
    *ppFont = copy;
    if (!copy)
        return E_OUTOFMEMORY;
    // The change callback is left out, so edits to the clone do not reach the original's listener.
    copy->m_name = m_name;
    copy->m_size = m_size;
    copy->m_weight = m_weight;
    copy->m_charset = m_charset;
    copy->m_italic = m_italic;
    copy->m_underline = m_underline;
    copy->m_strike = m_strike;
    return S_OK;
}

HRESULT StdFont::IsEqual(IFont* other)
{
    if (!other)
        return E_POINTER;
    BStr name;
    CY size{};
    SHORT weight = 0, charset = 0;
    BOOL italic = FALSE, underline = FALSE, strike = FALSE;
    // Reads the other font through its interface, so it may be any IFont implementation. A getter
    // that fails makes the fonts count as different instead of returning an error.
    if (FAILED(other->get_Name(&name)) || FAILED(other->get_Size(&size)) || FAILED(other->get_Weight(&weight))
        || FAILED(other->get_Charset(&charset)) || FAILED(other->get_Italic(&italic))
        || FAILED(other->get_Underline(&underline)) || FAILED(other->get_Strikethrough(&strike)))
        return S_FALSE;
    // Face names compare as the system does: without regard to case.
    const bool same = name.toQString().compare(m_name, Qt::CaseInsensitive) == 0 && size.int64 == m_size.int64
                      && weight == m_weight && charset == m_charset && (italic != FALSE) == m_italic
                      && (underline != FALSE) == m_underline && (strike != FALSE) == m_strike;
    return same ? S_OK : S_FALSE;
}

// Only checks the arguments; no ratio is stored, and sizes stay in points.
HRESULT StdFont::SetRatio(LONG cyLogical, LONG cyHimetric)
{
    return cyLogical == 0 || cyHimetric == 0 ? E_INVALIDARG : S_OK;
}

HRESULT StdFont::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT StdFont::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT StdFont::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (riid != IID_NULL)
        return E_INVALIDARG;
    if (!names || !ids || count == 0)
        return E_POINTER;
    // Only the first name can be a property; further names would be parameters, and these
    // properties have none. Asking for "Bold" plus one more name fills ids[0], leaves ids[1] at
    // DISPID_UNKNOWN and returns DISP_E_UNKNOWNNAME.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    for (const FontMember& m : kMembers)
        if (names[0] && QString::fromUtf16(names[0]).compare(QString::fromUtf16(m.name), Qt::CaseInsensitive) == 0) {
            ids[0] = m.id;
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    return DISP_E_UNKNOWNNAME;
}

HRESULT StdFont::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT* argErr)
{
    if (riid != IID_NULL)
        return E_INVALIDARG;
    if (!params)
        return E_POINTER;
    // Puts are tested first, so a call that carries both put and get flags is handled as a put.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (params->cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        const VARIANT& arg = params->rgvarg[0];
        Variant v;
        // Converts the argument to the type its setter takes, so a script may pass the size as an
        // integer or as text. Ids not named here, unknown ones included, are tried as VT_BOOL; the
        // switch below then rejects the unknown ones.
        const VARTYPE want = id == DISPID_FONT_NAME ? VT_BSTR
                             : id == DISPID_FONT_SIZE ? VT_CY
                             : (id == DISPID_FONT_WEIGHT || id == DISPID_FONT_CHARSET) ? VT_I2
                                                                                       : VT_BOOL;
        if (FAILED(VariantChangeType(&v, &arg, 0, want))) {
            if (argErr)
                *argErr = 0;
            return DISP_E_TYPEMISMATCH;
        }
        switch (id) {
        case DISPID_FONT_NAME: return put_Name(v.bstrVal);
        case DISPID_FONT_SIZE: return put_Size(v.cyVal);
        // An automation true is -1, so the test against 0 turns it into a plain truth value for
        // the BOOL parameter.
        case DISPID_FONT_BOLD: return put_Bold(v.boolVal != 0);
        case DISPID_FONT_ITALIC: return put_Italic(v.boolVal != 0);
        case DISPID_FONT_UNDER: return put_Underline(v.boolVal != 0);
        case DISPID_FONT_STRIKE: return put_Strikethrough(v.boolVal != 0);
        case DISPID_FONT_WEIGHT: return put_Weight(v.iVal);
        case DISPID_FONT_CHARSET: return put_Charset(v.iVal);
        default: return DISP_E_MEMBERNOTFOUND;
        }
    }
    // DISPATCH_METHOD is accepted as a read because some callers cannot tell a property get from a
    // method call.
    if (!(flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)))
        return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    Variant v;
    switch (id) {
    case DISPID_FONT_NAME: v = Variant::fromText(m_name.isNull() ? QStringLiteral("") : m_name); break;
    case DISPID_FONT_SIZE: v.vt = VT_CY; v.cyVal = m_size; break;
    case DISPID_FONT_BOLD: v = Variant::fromBool(m_weight >= 600); break;
    case DISPID_FONT_ITALIC: v = Variant::fromBool(m_italic); break;
    case DISPID_FONT_UNDER: v = Variant::fromBool(m_underline); break;
    case DISPID_FONT_STRIKE: v = Variant::fromBool(m_strike); break;
    case DISPID_FONT_WEIGHT: v = Variant::fromI2(m_weight); break;
    case DISPID_FONT_CHARSET: v = Variant::fromI2(m_charset); break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    // A caller may pass no result; the id and argument count have been checked by then all the
    // same.
    if (result)
        *result = std::move(v);
    return S_OK;
}

HRESULT OleCreateFontIndirect(const FONTDESC* desc, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!desc)
        return E_INVALIDARG;
    StdFont* font = StdFont::create(*desc);
    if (!font)
        return E_OUTOFMEMORY;
    const HRESULT hr = font->QueryInterface(riid, ppv);
    // Drops the creation reference. After a successful query the caller holds the only one left;
    // after a failed query this deletes the font.
    font->Release();
    return hr;
}

} // namespace com
