/*
 * Wraps a QImage in a reference-counted COM object that two kinds of callers can use: compiled
 * code through IPicture, and late-bound code through names and dispatch ids. Both routes end in
 * the same image, type and size helpers, so they report equal values. Sizes leave the object in
 * HIMETRIC and are worked out from the pixels and the image's resolution on each request; Render
 * converts them back to pixels before drawing through the painter of the given device context.
 */
#include "platform/com/StdPicture.h"

#include "platform/com/Stream.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>
#include <new>

namespace com {

namespace {

// HIMETRIC per pixel at a resolution given in dots per metre (0: 96 dots per inch).
LONG toHimetric(int pixels, int dotsPerMetre)
{
    // An image without a resolution counts as 96 dots per inch: 96 pixels * 100000 / 3779.5 dots
    // per metre gives 2540, one inch in 1/100 mm.
    const double dpm = dotsPerMetre > 0 ? dotsPerMetre : 96.0 / 0.0254;
    return LONG(std::lround(pixels * 100000.0 / dpm));
}

} // namespace

StdPicture* StdPicture::create(const QImage& image, SHORT type)
{
    auto* p = new (std::nothrow) StdPicture;
    if (!p)
        return nullptr;
    p->m_image = image;
    // A null image overrides the requested type. The caller owns the one reference the new object
    // starts with.
    p->m_type = image.isNull() ? PICTYPE_NONE : type;
    return p;
}

HRESULT StdPicture::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Both bases derive from IUnknown, so a plain cast to it would be ambiguous. IUnknown is
    // answered with the IPicture side throughout, because COM compares objects by that pointer.
    if (riid == IID_IUnknown || riid == IID_IPicture)
        *ppv = static_cast<IPicture*>(this);
    else if (riid == IID_IDispatch || riid == IID_IPictureDisp)
        *ppv = static_cast<IPictureDisp*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG StdPicture::Release()
{
    // The count is copied first, since the member is gone once the object has deleted itself.
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

LONG StdPicture::himetricWidth() const
{
    return toHimetric(m_image.width(), m_image.dotsPerMeterX());
}

LONG StdPicture::himetricHeight() const
{
    return toHimetric(m_image.height(), m_image.dotsPerMeterY());
}

HRESULT StdPicture::get_Handle(OLE_HANDLE* pHandle)
{
    if (pHandle)
        *pHandle = 0;
    return E_NOTIMPL;
}

HRESULT StdPicture::get_hPal(OLE_HANDLE* phPal)
{
    if (phPal)
        *phPal = 0;
    return E_NOTIMPL;
}

HRESULT StdPicture::get_Type(SHORT* pType)
{
    if (!pType)
        return E_POINTER;
    *pType = m_type;
    return S_OK;
}

HRESULT StdPicture::get_Width(OLE_XSIZE_HIMETRIC* pWidth)
{
    if (!pWidth)
        return E_POINTER;
    *pWidth = himetricWidth();
    return S_OK;
}

HRESULT StdPicture::get_Height(OLE_YSIZE_HIMETRIC* pHeight)
{
    if (!pHeight)
        return E_POINTER;
    *pHeight = himetricHeight();
    return S_OK;
}

HRESULT StdPicture::Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                           OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT*)
{
    if (!hDC)
        return E_INVALIDARG;
    if (m_image.isNull())
        return S_OK;
    QPainter* painter = hDC->painter();
    if (!painter)
        return E_FAIL;
    // Pixels per HIMETRIC unit. A tiny image of very high resolution can round to a size of 0, and
    // the lower bound of 1 keeps the division valid.
    const double sx = m_image.width() / double(std::max<LONG>(1, himetricWidth()));
    const double sy = m_image.height() / double(std::max<LONG>(1, himetricHeight()));
    // A negative source height counts upwards from ySrc (the usual call: ySrc = height, cySrc = -height).
    const double top = cySrc < 0 ? himetricHeight() - ySrc : ySrc;
    // With 96 rows at 96 dots per inch the height is 2540. A call with ySrc 2540 and cySrc -2540
    // gives top 0 and a source of 96 rows, the whole image upright; a positive cySrc counts down
    // from the top edge.
    const QRectF source(xSrc * sx, top * sy, std::abs(cxSrc) * sx, std::abs(cySrc) * sy);
    painter->drawImage(QRectF(x, y, cx, cy), m_image, source);
    return S_OK;
}

HRESULT StdPicture::get_CurDC(HDC* phDC)
{
    if (phDC)
        *phDC = nullptr;
    return E_NOTIMPL;
}

HRESULT StdPicture::SelectPicture(HDC, HDC* phDCOut, OLE_HANDLE* phBmpOut)
{
    if (phDCOut)
        *phDCOut = nullptr;
    if (phBmpOut)
        *phBmpOut = 0;
    return E_NOTIMPL;
}

HRESULT StdPicture::get_KeepOriginalFormat(BOOL* pKeep)
{
    if (!pKeep)
        return E_POINTER;
    *pKeep = m_keepOriginal ? TRUE : FALSE;
    return S_OK;
}

HRESULT StdPicture::put_KeepOriginalFormat(BOOL keep)
{
    // Remembered for get_KeepOriginalFormat alone; SaveAsFile writes PNG whatever it says.
    m_keepOriginal = keep != FALSE;
    return S_OK;
}

HRESULT StdPicture::SaveAsFile(IStream* pStream, BOOL, LONG* pCbSize)
{
    if (!pStream)
        return E_POINTER;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is built in memory and sent with a single Write. A null picture skips the encoder,
    // writes zero bytes and succeeds with a size of 0.
    if (!m_image.isNull() && !m_image.save(&buffer, "PNG"))
        return E_FAIL;
    ULONG written = 0;
    const HRESULT hr = pStream->Write(bytes.constData(), ULONG(bytes.size()), &written);
    if (FAILED(hr))
        return hr;
    if (pCbSize)
        *pCbSize = LONG(written);
    return written == ULONG(bytes.size()) ? S_OK : STG_E_READFAULT;
}

// The pixel format decides, so a fully opaque image in a format with an alpha channel also answers
// 2.
HRESULT StdPicture::get_Attributes(DWORD* pDwAttr)
{
    if (!pDwAttr)
        return E_POINTER;
    // PICTURE_TRANSPARENT (2) for an image with transparent parts.
    *pDwAttr = m_image.hasAlphaChannel() ? 2 : 0;
    return S_OK;
}

HRESULT StdPicture::get_Image(QImage* image)
{
    if (!image)
        return E_POINTER;
    *image = m_image;
    return S_OK;
}

HRESULT StdPicture::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT StdPicture::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT StdPicture::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (riid != IID_NULL)
        return E_INVALIDARG;
    if (!names || !ids || count == 0)
        return E_POINTER;
    const QString name = names[0] ? QString::fromUtf16(names[0]) : QString();
    const struct {
        DISPID id;
        const char* name;
    } members[] = {{DISPID_PICT_TYPE, "Type"}, {DISPID_PICT_WIDTH, "Width"}, {DISPID_PICT_HEIGHT, "Height"}};
    ids[0] = DISPID_UNKNOWN;
    for (const auto& m : members)
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            ids[0] = m.id;
    // The properties have no parameters to name, so a request with more than one name fails even
    // if the first was found and its id stored.
    return ids[0] == DISPID_UNKNOWN || count != 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT StdPicture::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                           UINT*)
{
    if (riid != IID_NULL)
        return E_INVALIDARG;
    if (!params)
        return E_POINTER;
    // Late-bound callers often ask for a method and a property read at once, so either flag will
    // do. Writes are turned away, as the properties are read-only.
    if (!(flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)))
        return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    Variant v;
    switch (id) {
    case DISPID_PICT_TYPE: v = Variant::fromI2(m_type); break;
    case DISPID_PICT_WIDTH: v = Variant::fromI4(himetricWidth()); break;
    case DISPID_PICT_HEIGHT: v = Variant::fromI4(himetricHeight()); break;
    default: return DISP_E_MEMBERNOTFOUND;
    }
    if (result)
        *result = std::move(v);
    return S_OK;
}

} // namespace com
