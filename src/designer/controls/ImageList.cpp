/*
 * Draws images, edits them and moves them to and from a binary stream; an image holds either PNG
 * pictures in fixed slots or one animated cursor, as its kind decides. The core owns the
 * collection, made on first use, and the collection owns the images. Loading goes from the core,
 * which opens a file or resource, through Persist to the collection and then to each image, and
 * saving writes the same records in the same order. Simple properties live in raw little-endian
 * byte blocks that are written out as they stand, so an offset used here is part of the stored
 * format. Images and collection point back to the core without owning it, so they are detached
 * when they are removed or the core goes.
 */
#include "designer/controls/ImageList.h"

#include "designer/framework/CResourceStream.h"
#include "designer/framework/EnumX.h"
#include "designer/framework/FileStream.h"
#include "designer/framework/Helpers.h"
#include "designer/framework/StreamRecord.h"
#include "platform/com/Stream.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <new>

namespace sarvik2 {

namespace {

constexpr CLSID CLSID_ImageListImage = makeGuid(0x0D0C3DF3, 0xA974, 0x4407, 0xA0, 0xBB, 0x5E, 0xC2, 0xC6, 0x3B, 0x6C, 0x48);
constexpr CLSID CLSID_ImageListImages = makeGuid(0xB29C21EC, 0x1F7E, 0x403A, 0x8D, 0x70, 0x63, 0xA0, 0x4E, 0x40, 0x35, 0xFE);

// The dispatch base of each class receives the address of its descriptor, so both must stay at
// namespace scope and outlive every object.
ClassDescriptor gImageClass = makeZkDescriptor(&CLSID_ImageListImage, &IID_IImageListImage, "ImageListImage", "Image Class");
ClassDescriptor gImagesClass
    = makeZkDescriptor(&CLSID_ImageListImages, &IID_IImageListImages, "ImageListImages", "Images Class");

// These are system colour references: the high byte 0x80 marks the low byte as a system colour
// index, which OleTranslateColor turns into an RGB value.
constexpr OLE_COLOR kWindowColor = 0x80000005;
constexpr OLE_COLOR kButtonFaceColor = 0x8000000F;
// Pictures of the list are decoded with this screen gamma on a black background.
constexpr double kScreenGamma = 1.2;

// The value a VARIANT carries in its 32-bit field, whatever its type.
LONG value32(const VARIANT& v)
{
    return v.lVal;
}

void putWord(unsigned char* at, WORD v)
{
    putLittleEndian16(at, v);
}

// Size that Load subtracts from, and Save adds to, a record's size for the key. A null or empty
// key counts 2 bytes; "ab" counts 2 * 2 + 4 = 8.
ULONG keySize(BSTR key)
{
    const UINT length = SysStringLen(key);
    return length ? 2 * length + 4 : 2;
}

// The value is set only when all four bytes were read, so callers must check the result first. The
// top byte is widened to DWORD before its shift by 24, since as a plain int it could run into the
// sign bit. Bytes 10 00 00 00 (hex) give 16.
HRESULT read32(IStream* stream, DWORD* value)
{
    unsigned char b[4];
    const HRESULT hr = readExactly(stream, b, 4);
    if (SUCCEEDED(hr))
        *value = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
    return hr;
}

HRESULT read16(IStream* stream, WORD* value)
{
    unsigned char b[2];
    const HRESULT hr = readExactly(stream, b, 2);
    if (SUCCEEDED(hr))
        *value = WORD(b[0] | b[1] << 8);
    return hr;
}

HRESULT writeList32(IStream* stream, DWORD value)
{
    unsigned char b[4];
    putLittleEndian32(b, value);
    return writeAll(stream, b, 4);
}

HRESULT write16(IStream* stream, WORD value)
{
    unsigned char b[2];
    putLittleEndian16(b, value);
    return writeAll(stream, b, 2);
}

// A property block: its 16-bit length, then min(length, size) bytes into props and the rest
// skipped.
HRESULT readProperties(IStream* stream, unsigned char* props, ULONG size)
{
    // A block shorter than size leaves the rest of props as it was, so the constructor's defaults
    // stand for the properties it lacks. With size 20, a length of 14 fills bytes 0 to 13, and a
    // length of 30 fills all 20 and skips 10, which leaves the stream at the next field.
    WORD length = 0;
    HRESULT hr = read16(stream, &length);
    if (FAILED(hr))
        return hr;
    hr = readExactly(stream, props, std::min<ULONG>(length, size));
    if (FAILED(hr))
        return hr;
    return length > size ? skipBytes(stream, length - size) : S_OK;
}

} // namespace

// ---- CImage ----

CImage::CImage(CZkImageListCore* core)
    : CZkDispatch(&gImageClass)
    , m_core(core)
{
    // Zeroing the block also sets kind 0 (PNG pictures) and step 0. The word at 0 holds the flags,
    // so the 1 stored next makes get_FlagBit0 answer true and get_FlagBit1 false.
    std::memset(m_props, 0, sizeof m_props);
    setWord(0, 1);
    setDword(2, kWindowColor);
    setDword(6, kButtonFaceColor);
    setWord(10, 16);
    setWord(12, 16);
    // The block keeps the colour as it was given, system reference included, and that is what gets
    // saved; the members hold the translated RGB value. Whoever changes the bytes at 2 or 6 must
    // translate again, as the setters and Load do.
    OleTranslateColor(kWindowColor, nullptr, &m_backColor);
    OleTranslateColor(kButtonFaceColor, nullptr, &m_maskColor);
}

// Values are put together from single bytes, so neither the machine's byte order nor the alignment
// of an offset such as 2 or 6 matters.
WORD CImage::word(int at) const
{
    return WORD(m_props[at] | m_props[at + 1] << 8);
}

void CImage::setWord(int at, WORD value)
{
    putWord(m_props + at, value);
}

DWORD CImage::dword(int at) const
{
    return DWORD(m_props[at]) | DWORD(m_props[at + 1]) << 8 | DWORD(m_props[at + 2]) << 16 | DWORD(m_props[at + 3]) << 24;
}

void CImage::setDword(int at, DWORD value)
{
    putLittleEndian32(m_props + at, value);
}

// The kind is the low four bits of the dword at 14, read as a signed number from -8 to 7: 7 stays
// 7, while 0xF gives 15 - 16 = -1. Zero means the PNG slots are in use, and any other kind means
// the cursor.
int CImage::kind() const
{
    const int low = int(dword(14) & 0xF);
    return low >= 8 ? low - 16 : low;
}

WORD CImage::currentStep() const
{
    return word(18);
}

// The step sits in the property block and is therefore saved with the image, but moving it does
// not mark the list as modified.
void CImage::setCurrentStep(WORD step)
{
    setWord(18, step);
}

// An image without a core can still be changed; there is then no list to mark.
void CImage::setModified()
{
    if (m_core)
        m_core->setModified();
}

HRESULT CImage::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // IUnknown is answered with the same pointer as the other interfaces, because COM compares
    // IUnknown pointers to tell whether two references mean one object.
    if (riid == IID_IUnknown) {
        *ppv = static_cast<IImageListImage*>(this);
        AddRef();
        return S_OK;
    }
    return QueryPrivate(riid, ppv);
}

HRESULT CImage::QueryPrivate(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IDispatch || riid == IID_IImageListImage) {
        *ppv = static_cast<IImageListImage*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CImage::get_Index(SHORT* index)
{
    if (!index)
        return E_POINTER;
    // The position is searched for on each call rather than stored, so it stays right after
    // insertions and removals. It is -1 for an image without a core or no longer in the
    // collection.
    CImages* images = m_core ? m_core->GetImages() : nullptr;
    *index = SHORT(images ? images->indexOf(this) : -1);
    return S_OK;
}

HRESULT CImage::get_Key(BSTR* key)
{
    if (!key)
        return E_INVALIDARG;
    return zkCopyOut(m_key.get(), key);
}

HRESULT CImage::put_Key(BSTR key)
{
    // zkStore works on a plain BSTR, so the string leaves its owner for the call. It is attached
    // again before the result is checked, so that m_key owns whatever zkStore left there even on
    // failure.
    BSTR copy = m_key.detach();
    const HRESULT hr = zkStore(&copy, key);
    m_key = BStr::attach(copy);
    if (SUCCEEDED(hr))
        setModified();
    return hr;
}

HRESULT CImage::get_Tag(VARIANT* tag)
{
    if (!tag)
        return E_INVALIDARG;
    return VariantCopy(tag, &m_tag);
}

HRESULT CImage::put_Tag(const VARIANT& tag)
{
    const HRESULT hr = VariantCopy(&m_tag, &tag);
    if (SUCCEEDED(hr))
        setModified();
    return hr;
}

// Picture objects are not handed out or accepted through these three methods; picture data goes in
// and out through SetImageData and GetImageData.
HRESULT CImage::get_Picture(IDispatch** picture)
{
    return picture ? E_FAIL : E_INVALIDARG;
}

HRESULT CImage::put_Picture(IDispatch*)
{
    return E_FAIL;
}

HRESULT CImage::putref_Picture(IDispatch*)
{
    return E_FAIL;
}

// Common path of Draw and DrawTransparent. For a cursor, the step set by setCurrentStep picks the
// frame, and both index and blended are ignored; for PNG pictures, index picks the slot.
HRESULT CImage::drawWith(HDC hdc, const VARIANT& x, const VARIANT& y, const VARIANT& index, const VARIANT& cx,
                         const VARIANT& cy, bool blended)
{
    const int px = value32(x);
    const int py = value32(y);
    const int width = value32(cx);
    const int height = value32(cy);
    if (kind() != 0) {
        // A step outside the cursor's steps draws nothing.
        if (!m_cursor || currentStep() >= m_cursor->steps().size())
            return E_FAIL;
        // A step may have no frame; that counts as a failed draw, like an empty picture slot.
        const AniFrame* frame = m_cursor->steps()[currentStep()].frame;
        return frame && frame->Draw(hdc, px, py, width, height) ? S_OK : E_FAIL;
    }
    const LONG slot = value32(index);
    if (slot < 0 || slot >= kPictureSlots || !m_pictures[slot])
        return E_FAIL;
    if (blended)
        m_pictures[slot]->DrawBlended(hdc, px, py, width, height);
    else
        m_pictures[slot]->DrawOpaque(hdc, px, py, width, height);
    return S_OK;
}

HRESULT CImage::Draw(HDC hdc, const VARIANT& x, const VARIANT& y, const VARIANT& index, const VARIANT& cx,
                     const VARIANT& cy)
{
    return drawWith(hdc, x, y, index, cx, cy, false);
}

HRESULT CImage::DrawTransparent(HDC hdc, const VARIANT& x, const VARIANT& y, const VARIANT& index, const VARIANT& cx,
                                const VARIANT& cy)
{
    return drawWith(hdc, x, y, index, cx, cy, true);
}

HRESULT CImage::getShort(int at, SHORT* value) const
{
    if (!value)
        return E_POINTER;
    *value = SHORT(word(at));
    return S_OK;
}

HRESULT CImage::putShort(int at, SHORT value)
{
    setWord(at, WORD(value));
    setModified();
    return S_OK;
}

HRESULT CImage::getFlag(WORD bit, VARIANT_BOOL* value) const
{
    if (!value)
        return E_POINTER;
    *value = (word(0) & bit) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Changes the bit without marking the list, so each setter decides that for itself.
void CImage::putFlag(WORD bit, VARIANT_BOOL value)
{
    setWord(0, WORD(value ? word(0) | bit : word(0) & ~bit));
}

HRESULT CImage::get_ImageHeight(SHORT* height)
{
    return getShort(10, height);
}

HRESULT CImage::put_ImageHeight(SHORT height)
{
    return putShort(10, height);
}

HRESULT CImage::get_ImageWidth(SHORT* width)
{
    return getShort(12, width);
}

HRESULT CImage::put_ImageWidth(SHORT width)
{
    return putShort(12, width);
}

HRESULT CImage::get_MaskColor(OLE_COLOR* color)
{
    if (!color)
        return E_POINTER;
    *color = dword(6);
    return S_OK;
}

HRESULT CImage::put_MaskColor(OLE_COLOR color)
{
    setDword(6, color);
    OleTranslateColor(color, nullptr, &m_maskColor);
    setModified();
    return S_OK;
}

HRESULT CImage::get_BackColor(OLE_COLOR* color)
{
    if (!color)
        return E_POINTER;
    *color = dword(2);
    return S_OK;
}

HRESULT CImage::put_BackColor(OLE_COLOR color)
{
    setDword(2, color);
    OleTranslateColor(color, nullptr, &m_backColor);
    // Pictures already present are given the new translated colour here, since each holds its own
    // background; empty slots are passed over.
    for (auto& picture : m_pictures)
        if (picture)
            picture->SetBackground(m_backColor, true);
    setModified();
    return S_OK;
}

HRESULT CImage::get_FlagBit1(VARIANT_BOOL* value)
{
    return getFlag(2, value);
}

HRESULT CImage::put_FlagBit1(VARIANT_BOOL value)
{
    putFlag(2, value);
    setModified();
    return S_OK;
}

HRESULT CImage::get_FlagBit0(VARIANT_BOOL* value)
{
    return getFlag(1, value);
}

HRESULT CImage::put_FlagBit0(VARIANT_BOOL value)
{
    // This flag leaves the list's modified flag alone.
    putFlag(1, value);
    return S_OK;
}

// Lends the image's own object: a PngReader for kind 0, otherwise an AniCursor whatever the index.
// The image keeps ownership, so the caller must not delete it, and must check the kind before
// casting.
HRESULT CImage::GetImageData(LONG index, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (kind() != 0) {
        if (!m_cursor)
            return E_FAIL;
        *object = m_cursor.get();
        return S_OK;
    }
    if (index < 0 || index >= kPictureSlots || !m_pictures[index])
        return E_FAIL;
    *object = m_pictures[index].get();
    return S_OK;
}

// The object must be of the type the current kind calls for, since the cast cannot check it: an
// AniCursor for a non-zero kind, a PngReader for kind 0. Set the kind first. The data is copied,
// so the caller keeps its object.
HRESULT CImage::SetImageData(LONG index, const void* object)
{
    if (!object)
        return E_POINTER;
    try {
        if (kind() != 0) {
            if (!m_cursor)
                m_cursor = std::make_unique<AniCursor>();
            const HRESULT hr = m_cursor->CopyFrom(*static_cast<const AniCursor*>(object));
            if (FAILED(hr))
                return hr;
        } else {
            if (index < 0 || index >= kPictureSlots)
                return E_INVALIDARG;
            if (!m_pictures[index])
                m_pictures[index] = std::make_unique<PngReader>();
            const auto* source = static_cast<const PngReader*>(object);
            const HRESULT hr = m_pictures[index]->CopyFrom(*source);
            if (FAILED(hr))
                return hr;
            // Slot 0 alone decides the image's size properties. A source of 32 by 24 stores height
            // 24 and width 32; one without a header falls back to 16 by 16.
            if (index == 0) {
                setWord(10, WORD(source->hasHeader() ? source->height() : 16));
                setWord(12, WORD(source->hasHeader() ? source->width() : 16));
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    setModified();
    return S_OK;
}

HRESULT CImage::get_ImageKind(LONG* kindOut)
{
    if (!kindOut)
        return E_POINTER;
    *kindOut = kind();
    return S_OK;
}

HRESULT CImage::put_ImageKind(LONG kindIn)
{
    // Only the low four bits are replaced, and the other 28 bits of the dword are kept. A kind of
    // -1 is stored as 0xF and reads back as -1.
    setDword(14, (dword(14) & ~0xFu) | (DWORD(kindIn) & 0xF));
    return S_OK;
}

// Reads the fields in the order Save writes them: record size, tag, key, properties, pictures.
// S_FALSE means the record size says it ends early, and the collection's Load stops on it as it
// does on an error.
HRESULT CImage::Load(IStream* stream, DecodeBudget& budget)
{
    try {
        DWORD recordSize = 0;
        HRESULT hr = read32(stream, &recordSize);
        if (FAILED(hr))
            return hr;
        // The signed comparison rejects zero as well as sizes with the top bit set, such as
        // 0x80000000, which turn negative.
        if (LONG(recordSize) < 1)
            return S_FALSE;
        // The record size only tells where the record may stop early.
        LONGLONG left = recordSize;
        hr = m_tag.ReadFromStream(stream);
        if (FAILED(hr))
            return hr;
        ULONG tagSize = 0;
        if (FAILED(m_tag.GetSizeMax(&tagSize)))
            tagSize = 2;
        left -= tagSize;
        if (left <= 0)
            return S_FALSE;
        BSTR key = nullptr;
        hr = PersistBSTR(stream, &key, FALSE);
        if (FAILED(hr))
            return hr;
        m_key = BStr::attach(key);
        // With a record size of 30, a tag of 2 and the key "ab" of 8, 20 bytes are left. At least
        // 3 are needed: the 16-bit length of the property block and one byte of it.
        left -= keySize(key);
        if (left < 3)
            return S_FALSE;
        hr = readProperties(stream, m_props, kPropertyBytes);
        if (FAILED(hr))
            return hr;
        OleTranslateColor(dword(2), nullptr, &m_backColor);
        OleTranslateColor(dword(6), nullptr, &m_maskColor);
        // The kind comes from the block just read, so the properties must be loaded before the
        // pictures.
        if (kind() == 0) {
            for (auto& picture : m_pictures) {
                DWORD present = 0;
                hr = read32(stream, &present);
                if (FAILED(hr))
                    return hr;
                // Each slot has its own marker, and an empty one has nothing after it, so the next
                // marker follows at once.
                if (!present)
                    continue;
                // The picture is built aside and moved into its slot once it has loaded
                // completely, so a failed read leaves no half-read picture there.
                auto png = std::make_unique<PngReader>();
                if (png->Load(stream, kScreenGamma, RGB(0, 0, 0), &budget) != PngReader::Ok)
                    return E_FAIL;
                png->Recomposite();
                picture = std::move(png);
            }
        } else {
            DWORD present = 0;
            hr = read32(stream, &present);
            if (FAILED(hr))
                return hr;
            if (present) {
                auto cursor = std::make_unique<AniCursor>();
                if (!cursor->ReadAni(stream, &budget))
                    return E_FAIL;
                m_cursor = std::move(cursor);
            }
        }
        return S_OK;
    } catch (...) {
        // Exceptions from the decoders and from allocation end here as E_FAIL, so callers have
        // only HRESULTs to deal with.
        return E_FAIL;
    }
}

HRESULT CImage::Save(IStream* stream) const
{
    try {
        ULONG tagSize = 0;
        HRESULT hr = m_tag.GetSizeMax(&tagSize);
        if (FAILED(hr))
            return hr;
        // The size goes out before the data, so it is worked out from the tag and key in advance.
        // It does not include the pictures that follow the properties.
        hr = writeList32(stream, tagSize + keySize(m_key.get()) + 22);
        if (SUCCEEDED(hr))
            hr = m_tag.WriteToStream(stream);
        if (SUCCEEDED(hr)) {
            BSTR key = m_key.get();
            hr = PersistBSTR(stream, &key, TRUE);
        }
        if (SUCCEEDED(hr))
            hr = write16(stream, kPropertyBytes);
        if (SUCCEEDED(hr))
            hr = writeAll(stream, m_props, kPropertyBytes);
        if (FAILED(hr))
            return hr;
        // The markers must match what Load expects: one for each slot, filled or not, for kind 0,
        // and a single one for the cursor otherwise.
        if (kind() == 0) {
            for (const auto& picture : m_pictures) {
                hr = writeList32(stream, picture ? 1 : 0);
                if (FAILED(hr))
                    return hr;
                if (picture && picture->Write(stream, nullptr) != PngReader::Ok)
                    return E_FAIL;
            }
        } else {
            hr = writeList32(stream, m_cursor ? 1 : 0);
            if (FAILED(hr))
                return hr;
            if (m_cursor && !m_cursor->WriteAni(stream))
                return E_FAIL;
        }
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---- CImages ----

CImages::CImages(CZkImageListCore* core)
    : CZkDispatch(&gImagesClass)
    , m_core(core)
{
}

CImages::~CImages()
{
    RemoveAll();
}

void CImages::RemoveAll()
{
    // Images are detached before the list lets go of them, because a caller may still hold a
    // reference to one and use it after the core is gone.
    for (int i = 0; i < m_images.count(); ++i)
        m_images.at(i)->detach();
    m_images.clear();
}

int CImages::indexOf(const CImage* image) const
{
    for (int i = 0; i < m_images.count(); ++i)
        if (m_images.at(i) == image)
            return i;
    return -1;
}

// Finds an image by position or key through zkLookup; callers take a negative result as not found.
int CImages::find(const VARIANT& index) const
{
    return zkLookup(index, m_images.count(), [this](int i) { return m_images.at(i)->key(); });
}

HRESULT CImages::_NewEnum(IUnknown** enumerator)
{
    if (!enumerator)
        return E_POINTER;
    *enumerator = nullptr;
    const int n = m_images.count();
    // At least one element is asked for, because calloc may return null for a size of zero, which
    // would look like a lack of memory for an empty list.
    void* elements = std::calloc(std::size_t(std::max(n, 1)), sizeof(VARIANT));
    if (!elements)
        return E_OUTOFMEMORY;
    auto* variants = static_cast<VARIANT*>(elements);
    for (int i = 0; i < n; ++i) {
        // The enumerator's array holds a reference to each image, so that an enumerator outliving
        // the collection's images still hands them out; it copies them out with one more each.
        VARIANT* v = new (&variants[i]) VARIANT;
        v->vt = VT_DISPATCH;
        v->pdispVal = static_cast<IDispatch*>(static_cast<IImageListImage*>(m_images.at(i)));
        v->pdispVal->AddRef();
    }
    auto* e = new (std::nothrow)
        CEnumX(IID_IEnumVARIANT, ULONG(n), sizeof(VARIANT), elements, CopyVariantElement, ReleaseVariantElement);
    // Without an enumerator nobody else owns the array, so the references taken above are given
    // back before the memory is freed.
    if (!e) {
        for (int i = 0; i < n; ++i)
            ReleaseVariantElement(&variants[i], sizeof(VARIANT));
        std::free(elements);
        return E_OUTOFMEMORY;
    }
    *enumerator = e;
    return S_OK;
}

HRESULT CImages::Item(const VARIANT& index, IImageListImage** image)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    const int at = find(index);
    if (at < 0)
        return E_FAIL;
    *image = m_images.at(at);
    (*image)->AddRef();
    return S_OK;
}

HRESULT CImages::Count(SHORT* count)
{
    if (!count)
        return E_POINTER;
    *count = SHORT(m_images.count());
    return S_OK;
}

HRESULT CImages::Add(const VARIANT& index, const VARIANT& key, const VARIANT& picture, IImageListImage** image)
{
    if (!image)
        return E_POINTER;
    *image = nullptr;
    auto* created = new (std::nothrow) CImage(m_core);
    if (!created)
        return E_OUTOFMEMORY;
    // VT_ERROR is how automation passes an omitted optional argument. An omitted index and one
    // that finds nothing both lead to an append.
    const int at = index.vt == VT_ERROR ? -1 : find(index);
    HRESULT hr = S_OK;
    if (at < 0) {
        hr = m_images.append(created);
    } else {
        // Inserted at the position found: the slots from there move up by one.
        const int n = m_images.count();
        // The last image is appended a second time to gain a slot, which is the only step here
        // whose failure is checked, and it comes before any slot changes. Inserting N at 1 in A B
        // C gives A B C C, then A B B C, then A N B C. A found position means the list is not
        // empty, so n - 1 is valid.
        hr = m_images.append(m_images.at(n - 1));
        if (SUCCEEDED(hr)) {
            for (int i = n - 1; i > at; --i)
                m_images.setAt(i, m_images.at(i - 1));
            m_images.setAt(at, created);
        }
    }
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    if (key.vt == VT_BSTR)
        created->put_Key(key.bstrVal);
    // The results of put_Key and put_Picture are not looked at, so Add succeeds once the image is
    // in the list. As put_Picture refuses every picture, the new image starts with empty slots.
    if (picture.vt == VT_DISPATCH || picture.vt == VT_UNKNOWN) {
        ComPtr<IDispatch> pictureDisp;
        if (picture.punkVal
            && SUCCEEDED(picture.punkVal->QueryInterface(IID_IPictureDisp, reinterpret_cast<void**>(&pictureDisp))))
            created->put_Picture(pictureDisp.get());
    }
    // This reference belongs to the caller's pointer and is separate from the list's hold on the
    // image.
    created->AddRef();
    *image = created;
    if (m_core)
        m_core->setModified();
    return S_OK;
}

HRESULT CImages::Remove(const VARIANT& index)
{
    const int at = find(index);
    if (at < 0)
        return E_FAIL;
    // Detached while the list still holds it, since removeAt may drop the last reference.
    m_images.at(at)->detach();
    m_images.removeAt(at);
    if (m_core)
        m_core->setModified();
    return S_OK;
}

HRESULT CImages::Load(IStream* stream)
{
    // The old images go before anything is read, so a failed load does not bring them back; images
    // read before the failure stay in the list.
    RemoveAll();
    DWORD count = 0;
    HRESULT hr = read32(stream, &count);
    if (FAILED(hr))
        return hr;
    // One budget for all the pictures of the list.
    DecodeBudget budget;
    // The count is only a promise of the stream, so images are made one at a time as their records
    // are read, and nothing is reserved for the count in advance.
    for (DWORD i = 0; i < count; ++i) {
        auto* image = new (std::nothrow) CImage(m_core);
        if (!image)
            return E_OUTOFMEMORY;
        ULARGE_INTEGER before{};
        const bool located = SUCCEEDED(stream->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &before));
        hr = image->Load(stream, budget);
        // Every image has a record of its own after the one before: a stream that went back
        // would give the same record again for every image the count promises.
        ULARGE_INTEGER after{};
        if (hr == S_OK && located
            && (FAILED(stream->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &after)) || after.QuadPart <= before.QuadPart))
            hr = E_FAIL;
        // S_FALSE from a record that ends early stops the loop too, because the position of the
        // next record is then unknown.
        if (hr != S_OK) {
            image->Release();
            return hr;
        }
        hr = m_images.append(image);
        if (FAILED(hr)) {
            image->Release();
            return hr;
        }
    }
    return S_OK;
}

HRESULT CImages::Save(IStream* stream) const
{
    HRESULT hr = writeList32(stream, DWORD(m_images.count()));
    for (int i = 0; SUCCEEDED(hr) && i < m_images.count(); ++i)
        hr = m_images.at(i)->Save(stream);
    return hr;
}

// ---- CZkImageListCore ----

CZkImageListCore::CZkImageListCore()
{
    std::memset(m_props, 0, sizeof m_props);
    putLittleEndian32(m_props + 2, kWindowColor);
    putLittleEndian32(m_props + 6, kButtonFaceColor);
    putLittleEndian16(m_props + 10, 16);
    putLittleEndian16(m_props + 12, 16);
}

CZkImageListCore::~CZkImageListCore()
{
    // A caller may still hold the collection, so it is emptied and detached from this core before
    // the core's reference is released.
    if (m_images) {
        m_images->RemoveAll();
        m_images->detach();
        m_images->Release();
    }
}

CImages* CZkImageListCore::GetImages()
{
    // If the allocation fails the pointer stays null, so callers must check it, and a later call
    // tries again.
    if (!m_images)
        m_images = new (std::nothrow) CImages(this);
    return m_images;
}

// Mode -1 writes and every other mode reads. Both handle a size, the core's property block and
// then the collection, and reading passes on S_FALSE when the header is too short.
HRESULT CZkImageListCore::Persist(IStream* stream, int mode)
{
    if (!stream)
        return E_POINTER;
    if (mode == -1) {
        HRESULT hr = writeList32(stream, 16);
        if (SUCCEEDED(hr))
            hr = write16(stream, kPropertyBytes);
        if (SUCCEEDED(hr))
            hr = writeAll(stream, m_props, kPropertyBytes);
        if (FAILED(hr))
            return hr;
        CImages* images = GetImages();
        if (!images)
            return E_OUTOFMEMORY;
        return images->Save(stream);
    }
    DWORD headerSize = 0;
    HRESULT hr = read32(stream, &headerSize);
    if (FAILED(hr))
        return hr;
    if (LONG(headerSize) < 1)
        return S_FALSE;
    // The header must have room for the 16-bit block length and at least one byte of properties.
    if (headerSize < 3)
        return S_FALSE;
    hr = readProperties(stream, m_props, kPropertyBytes);
    if (FAILED(hr))
        return hr;
    CImages* images = GetImages();
    if (!images)
        return E_OUTOFMEMORY;
    return images->Load(stream);
}

HRESULT CZkImageListCore::Load(const VARIANT& source, int fromResource, const VARIANT& module)
{
    if (fromResource == 0) {
        const VARTYPE vt = source.vt;
        if (vt != VT_BSTR && vt != (VT_BYREF | VT_BSTR))
            return E_INVALIDARG;
        // A null reference gives a null name, which is then handled like any other name and not
        // dereferenced.
        const BSTR name = vt == VT_BSTR ? source.bstrVal : (source.pbstrVal ? *source.pbstrVal : nullptr);
        auto* file = new QFile(bstrToQString(name));
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            return E_IMAGELIST_FILE;
        }
        auto* stream = new (std::nothrow) FileStream;
        if (!stream) {
            delete file;
            return E_OUTOFMEMORY;
        }
        // Up to this point each way out deletes the file itself; the stream takes it over here, so
        // only the stream is released afterwards.
        stream->Attach(file, true);
        const HRESULT hr = Persist(stream, 0);
        stream->Release();
        return hr == S_OK ? S_OK : E_IMAGELIST_STREAM;
    }
    // Zero was handled above. Odd values, 1, 3 or -1 for example, load from a resource, while
    // other even values such as 2 are refused.
    if (fromResource % 2 == 0)
        return E_INVALIDARG;
    // The module chooses where resources are looked up: a non-zero number stands for the library's
    // own root, and a non-empty string is itself the root.
    QString root;
    if (module.vt == VT_I4 && module.lVal != 0)
        root = libraryResourceRoot();
    else if (module.vt == VT_BSTR && SysStringLen(module.bstrVal) > 0)
        root = bstrToQString(module.bstrVal);
    else
        return E_FAIL;
    int id = 0;
    // Identifiers are cut to 16 bits, which also undoes the sign extension of a 16-bit value: -1
    // in a VT_I2 becomes 65535. A null reference gives 0.
    switch (source.vt) {
    case VT_I4: id = source.lVal & 0xFFFF; break;
    case VT_I2: id = source.iVal & 0xFFFF; break;
    case VT_BYREF | VT_I4: id = source.plVal ? *source.plVal & 0xFFFF : 0; break;
    case VT_BYREF | VT_I2: id = source.piVal ? *source.piVal & 0xFFFF : 0; break;
    default: return E_INVALIDARG;
    }
    ComPtr<IStream> stream;
    const HRESULT opened = CreateResourceStream(root, QString::number(id), QStringLiteral("LAYOUT"), &stream);
    // S_FALSE counts as success in COM tests, so it is turned into a real error code here; other
    // failures are passed on unchanged.
    if (opened != S_OK)
        return opened == S_FALSE ? E_IMAGELIST_STREAM : opened;
    // Any result but a complete load is reported as a failed load.
    return Persist(stream.get(), 0) == S_OK ? S_OK : E_IMAGELIST_STREAM;
}

} // namespace sarvik2
