#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Geometry.h"
#include "platform/com/Handles.h"

#include <QImage>

// The standard picture object over a QImage: IPicture for code, IPictureDisp for late binding
// (Type, Width, Height). Sizes are HIMETRIC (1/100 mm) from the image's resolution (96 dots per
// inch when it has none). There are no GDI handles: get_Handle, get_hPal, get_CurDC and
// SelectPicture answer E_NOTIMPL, and `get_Image` hands the picture's image out instead.
namespace com {

class IStream;

using OLE_HANDLE = UINT;
using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

inline constexpr SHORT PICTYPE_UNINITIALIZED = -1;
inline constexpr SHORT PICTYPE_NONE = 0;
inline constexpr SHORT PICTYPE_BITMAP = 1;
inline constexpr SHORT PICTYPE_METAFILE = 2;
inline constexpr SHORT PICTYPE_ICON = 3;

inline constexpr DISPID DISPID_PICT_HANDLE = 0;
inline constexpr DISPID DISPID_PICT_TYPE = 3;
inline constexpr DISPID DISPID_PICT_WIDTH = 4;
inline constexpr DISPID DISPID_PICT_HEIGHT = 5;

// Slots: IUnknown, then the Windows order (get_Handle ... get_Attributes), then get_Image.
class IPicture : public IUnknown {
public:
    virtual HRESULT get_Handle(OLE_HANDLE* pHandle) = 0;
    virtual HRESULT get_hPal(OLE_HANDLE* phPal) = 0;
    virtual HRESULT get_Type(SHORT* pType) = 0;
    virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
    virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
    // Draws the source part (HIMETRIC, y upwards from the bottom when cySrc is negative) into
    // the destination rectangle (device units).
    virtual HRESULT Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                           OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* pRcWBounds)
        = 0;
    virtual HRESULT set_hPal(OLE_HANDLE hPal) = 0;
    virtual HRESULT get_CurDC(HDC* phDC) = 0;
    virtual HRESULT SelectPicture(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) = 0;
    virtual HRESULT get_KeepOriginalFormat(BOOL* pKeep) = 0;
    virtual HRESULT put_KeepOriginalFormat(BOOL keep) = 0;
    virtual HRESULT PictureChanged() = 0;
    // Writes the picture as PNG.
    virtual HRESULT SaveAsFile(IStream* pStream, BOOL fSaveMemCopy, LONG* pCbSize) = 0;
    virtual HRESULT get_Attributes(DWORD* pDwAttr) = 0;
    virtual HRESULT get_Image(QImage* image) = 0;
};

// Slots: IDispatch.
class IPictureDisp : public IDispatch {
};

class StdPicture final : public IPicture, public IPictureDisp {
public:
    // type: PICTYPE_BITMAP or PICTYPE_ICON; a null image is PICTYPE_NONE. Null when out of memory.
    static StdPicture* create(const QImage& image, SHORT type = PICTYPE_BITMAP);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT get_Handle(OLE_HANDLE* pHandle) override;
    HRESULT get_hPal(OLE_HANDLE* phPal) override;
    HRESULT get_Type(SHORT* pType) override;
    HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) override;
    HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) override;
    HRESULT Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                   OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, const RECT* pRcWBounds) override;
    HRESULT set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
    HRESULT get_CurDC(HDC* phDC) override;
    HRESULT SelectPicture(HDC, HDC* phDCOut, OLE_HANDLE* phBmpOut) override;
    HRESULT get_KeepOriginalFormat(BOOL* pKeep) override;
    HRESULT put_KeepOriginalFormat(BOOL keep) override;
    HRESULT PictureChanged() override { return S_OK; }
    HRESULT SaveAsFile(IStream* pStream, BOOL fSaveMemCopy, LONG* pCbSize) override;
    HRESULT get_Attributes(DWORD* pDwAttr) override;
    HRESULT get_Image(QImage* image) override;

    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    const QImage& image() const { return m_image; }

private:
    StdPicture() = default;
    ~StdPicture() override = default;
    LONG himetricWidth() const;
    LONG himetricHeight() const;

    ULONG m_refs = 1;
    QImage m_image;
    SHORT m_type = PICTYPE_NONE;
    bool m_keepOriginal = true;
};

} // namespace com
