#pragma once

#include "designer/browser/ZkDispatch.h"
#include "designer/controls/AniCursor.h"
#include "designer/controls/PngReader.h"
#include "designer/framework/FVariant.h"
#include "platform/com/Color.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Handles.h"

#include <memory>

// The image list: numbered and keyed images of up to four PNG pictures (or one animated cursor)
// each, loaded from and saved to a binary stream, drawn opaque or blended into a device context.
namespace sarvik2 {

inline constexpr IID IID_IImageListImage = makeGuid(0xE91059CD, 0xEFBA, 0x487D, 0x9D, 0xA1, 0x82, 0x09, 0x86, 0x48, 0x3C, 0xFE);
inline constexpr IID IID_IImageListImages = makeGuid(0xD8B2D7E5, 0xEEB5, 0x4245, 0xBB, 0xFC, 0x41, 0x51, 0x86, 0x4B, 0x70, 0x74);

// Slots 7-34 after IUnknown and IDispatch. A picture slot's object (GetImageData, SetImageData)
// is a PngReader (kind 0) or an AniCursor (any other kind), lent, not counted.
class IImageListImage : public IDispatch {
public:
    virtual HRESULT get_Index(SHORT* index) = 0;
    virtual HRESULT get_Key(BSTR* key) = 0;
    virtual HRESULT put_Key(BSTR key) = 0;
    virtual HRESULT get_Tag(VARIANT* tag) = 0;
    virtual HRESULT put_Tag(const VARIANT& tag) = 0;
    virtual HRESULT get_Picture(IDispatch** picture) = 0;
    virtual HRESULT put_Picture(IDispatch* picture) = 0;
    virtual HRESULT putref_Picture(IDispatch* picture) = 0;
    virtual HRESULT Draw(HDC hdc, const VARIANT& x, const VARIANT& y, const VARIANT& index, const VARIANT& cx,
                         const VARIANT& cy) = 0;
    virtual HRESULT Reserved16() = 0;
    virtual HRESULT get_ImageHeight(SHORT* height) = 0;
    virtual HRESULT put_ImageHeight(SHORT height) = 0;
    virtual HRESULT get_ImageWidth(SHORT* width) = 0;
    virtual HRESULT put_ImageWidth(SHORT width) = 0;
    virtual HRESULT get_MaskColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_MaskColor(OLE_COLOR color) = 0;
    virtual HRESULT get_BackColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BackColor(OLE_COLOR color) = 0;
    virtual HRESULT get_FlagBit1(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_FlagBit1(VARIANT_BOOL value) = 0;
    virtual HRESULT get_FlagBit0(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_FlagBit0(VARIANT_BOOL value) = 0;
    virtual HRESULT GetImageData(LONG index, void** object) = 0;
    virtual HRESULT SetImageData(LONG index, const void* object) = 0;
    virtual HRESULT get_ImageKind(LONG* kind) = 0;
    virtual HRESULT put_ImageKind(LONG kind) = 0;
    virtual HRESULT DrawTransparent(HDC hdc, const VARIANT& x, const VARIANT& y, const VARIANT& index,
                                    const VARIANT& cx, const VARIANT& cy) = 0;
    virtual HRESULT QueryPrivate(REFIID riid, void** ppv) = 0;
};

// Slots 7-11 after IUnknown and IDispatch. `_NewEnum` hands out an IEnumVARIANT-shaped
// enumerator (CEnumX) over the images as VT_DISPATCH.
class IImageListImages : public IDispatch {
public:
    virtual HRESULT _NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT Item(const VARIANT& index, IImageListImage** image) = 0;
    virtual HRESULT Count(SHORT* count) = 0;
    virtual HRESULT Add(const VARIANT& index, const VARIANT& key, const VARIANT& picture, IImageListImage** image) = 0;
    virtual HRESULT Remove(const VARIANT& index) = 0;
};

class CZkImageListCore;
class CImages;

class CImage final : public CZkDispatch<IImageListImage> {
public:
    explicit CImage(CZkImageListCore* core);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    HRESULT get_Index(SHORT* index) override;
    HRESULT get_Key(BSTR* key) override;
    HRESULT put_Key(BSTR key) override;
    HRESULT get_Tag(VARIANT* tag) override;
    HRESULT put_Tag(const VARIANT& tag) override;
    HRESULT get_Picture(IDispatch** picture) override;
    HRESULT put_Picture(IDispatch* picture) override;
    HRESULT putref_Picture(IDispatch* picture) override;
    HRESULT Draw(HDC hdc, const VARIANT& x, const VARIANT& y, const VARIANT& index, const VARIANT& cx,
                 const VARIANT& cy) override;
    HRESULT Reserved16() override { return E_FAIL; }
    HRESULT get_ImageHeight(SHORT* height) override;
    HRESULT put_ImageHeight(SHORT height) override;
    HRESULT get_ImageWidth(SHORT* width) override;
    HRESULT put_ImageWidth(SHORT width) override;
    HRESULT get_MaskColor(OLE_COLOR* color) override;
    HRESULT put_MaskColor(OLE_COLOR color) override;
    HRESULT get_BackColor(OLE_COLOR* color) override;
    HRESULT put_BackColor(OLE_COLOR color) override;
    HRESULT get_FlagBit1(VARIANT_BOOL* value) override;
    HRESULT put_FlagBit1(VARIANT_BOOL value) override;
    HRESULT get_FlagBit0(VARIANT_BOOL* value) override;
    HRESULT put_FlagBit0(VARIANT_BOOL value) override;
    HRESULT GetImageData(LONG index, void** object) override;
    HRESULT SetImageData(LONG index, const void* object) override;
    HRESULT get_ImageKind(LONG* kind) override;
    HRESULT put_ImageKind(LONG kind) override;
    HRESULT DrawTransparent(HDC hdc, const VARIANT& x, const VARIANT& y, const VARIANT& index, const VARIANT& cx,
                            const VARIANT& cy) override;
    HRESULT QueryPrivate(REFIID riid, void** ppv) override;

    // The image record of the stream; its pictures are taken from the list's budget.
    HRESULT Load(IStream* stream, DecodeBudget& budget);
    HRESULT Save(IStream* stream) const;

    void detach() { m_core = nullptr; }
    BSTR key() const { return m_key.get(); }
    // The 4-bit kind, sign-extended: 0 PNG pictures, anything else an animated cursor.
    int kind() const;
    const unsigned char* properties() const { return m_props; }
    // The current cursor step (bytes 18-19).
    WORD currentStep() const;
    void setCurrentStep(WORD step);

    static constexpr int kPictureSlots = 4;
    static constexpr int kPropertyBytes = 20;

private:
    ~CImage() override = default;
    void setModified();
    WORD word(int at) const;
    void setWord(int at, WORD value);
    DWORD dword(int at) const;
    void setDword(int at, DWORD value);
    HRESULT getShort(int at, SHORT* value) const;
    HRESULT putShort(int at, SHORT value);
    HRESULT getFlag(WORD bit, VARIANT_BOOL* value) const;
    void putFlag(WORD bit, VARIANT_BOOL value);
    HRESULT drawWith(HDC hdc, const VARIANT& x, const VARIANT& y, const VARIANT& index, const VARIANT& cx,
                     const VARIANT& cy, bool blended);

    CZkImageListCore* m_core;
    unsigned char m_props[kPropertyBytes];
    COLORREF m_backColor = 0;
    COLORREF m_maskColor = 0;
    FVariant m_tag;
    BStr m_key;
    std::unique_ptr<PngReader> m_pictures[kPictureSlots];
    std::unique_ptr<AniCursor> m_cursor;
};

class CImages final : public CZkDispatch<IImageListImages> {
public:
    explicit CImages(CZkImageListCore* core);

    HRESULT _NewEnum(IUnknown** enumerator) override;
    HRESULT Item(const VARIANT& index, IImageListImage** image) override;
    HRESULT Count(SHORT* count) override;
    HRESULT Add(const VARIANT& index, const VARIANT& key, const VARIANT& picture, IImageListImage** image) override;
    HRESULT Remove(const VARIANT& index) override;

    // Releases every image.
    void RemoveAll();
    int count() const { return m_images.count(); }
    CImage* at(int index) const { return m_images.at(index); }
    int indexOf(const CImage* image) const;
    // The collection part of the stream: the count, then every image record. A count never
    // reserves anything: records are read one by one until the count or the first failure, each
    // after the one before it (a stream that went back fails the load). All the pictures of the
    // list share one decode budget; a picture beyond it fails the load.
    HRESULT Load(IStream* stream);
    HRESULT Save(IStream* stream) const;
    void detach() { m_core = nullptr; }

private:
    ~CImages() override;
    int find(const VARIANT& index) const;

    CZkImageListCore* m_core;
    ZkElements<CImage> m_images;
};

class CZkImageListCore {
public:
    CZkImageListCore();
    virtual ~CZkImageListCore();
    CZkImageListCore(const CZkImageListCore&) = delete;
    CZkImageListCore& operator=(const CZkImageListCore&) = delete;

    // Mode -1 saves; any other mode loads.
    virtual HRESULT Persist(IStream* stream, int mode);
    // fromResource 0: source is a file name (VT_BSTR); odd: source is the id of a "LAYOUT" resource
    // (VT_I4 or VT_I2) in module, VT_I4 non-zero for this library's own resources (or VT_BSTR: the
    // root of another module's resources).
    virtual HRESULT Load(const VARIANT& source, int fromResource, const VARIANT& module);

    // The collection, made on first use (null when out of memory); not counted for the caller.
    CImages* GetImages();

    static constexpr int kPropertyBytes = 14;
    unsigned char* listProperties() { return m_props; }
    const unsigned char* listProperties() const { return m_props; }
    bool modified() const { return m_modified; }
    void setModified() { m_modified = true; }

private:
    CImages* m_images = nullptr;
    unsigned char m_props[kPropertyBytes];
    bool m_modified = false;
};

} // namespace sarvik2
