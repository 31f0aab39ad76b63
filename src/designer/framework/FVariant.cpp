/*
 * Turns a VARIANT into a binary record and back: a 16-bit type first, then a payload whose form
 * depends on that type. WriteToStream and ReadFromStream split the types into the same four groups
 * (empty, fixed size, object, text), so a type moved to another group in one must move in the
 * other too. Text payloads share the record format of PersistBSTR. Reading goes through a
 * RecordReader, and done() is called once the whole record has been accepted.
 */
#include "designer/framework/FVariant.h"

#include "designer/framework/StreamRecord.h"
#include "platform/com/Stream.h"

#include <cmath>
#include <cstring>
#include <exception>

namespace sarvik2 {

namespace {

// Bytes of a fixed-size value; 0 for the kinds written otherwise.
ULONG fixedSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2:
        return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    default:
        return 0;
    }
}

bool isObject(VARTYPE vt)
{
    return vt == VT_DISPATCH || vt == VT_UNKNOWN;
}

// (65535 - 2) / 2 gives 32766 characters. Their count, 2 × 32766 + 2 = 65534, still fits 16 bits;
// one character more would need 65536.
constexpr UINT kMaxTextLength = (0xFFFF - 2) / 2;

// The text a non-object, non-fixed value is written as.
HRESULT valueText(const Variant& v, Variant* text)
{
    // A BSTR is copied as it is; other types are converted, and VARIANT_NOVALUEPROP keeps the
    // conversion from asking an object for its Value property.
    if (v.vt == VT_BSTR)
        return VariantCopy(text, &v);
    return VariantChangeType(text, &v, VARIANT_NOVALUEPROP, VT_BSTR);
}

HRESULT writeText(IStream* stream, BSTR text)
{
    const UINT length = SysStringLen(text);
    if (length > kMaxTextLength)
        return E_INVALIDARG;
    unsigned char head[2];
    // The count is in bytes and includes the terminator: "ab" gives 2 × 2 + 2 = 6. A null and an
    // empty text both give 0, so the record does not tell them apart.
    const std::uint16_t count = length ? std::uint16_t(2 * length + 2) : 0;
    putLittleEndian16(head, count);
    HRESULT hr = writeAll(stream, head, 2);
    if (FAILED(hr) || count == 0)
        return hr;
    // The BSTR carries its terminator right behind the text.
    return writeAll(stream, text, count);
}

} // namespace

HRESULT PersistBSTR(IStream* stream, BSTR* text, BOOL save)
{
    if (!stream || !text)
        return E_POINTER;
    if (save)
        return writeText(stream, *text);
    // Loading frees the old text before it reads, so *text must be null or a valid BSTR on entry,
    // not an uninitialised pointer.
    SysFreeString(*text);
    *text = nullptr;
    RecordReader reader(stream);
    std::uint16_t count = 0;
    HRESULT hr = reader.read16(&count);
    if (FAILED(hr))
        return hr;
    if (count == 0) {
        reader.done();
        return S_OK;
    }
    // An odd count, or one without room for the terminator, is no text record.
    if (count % 2 != 0 || count < 2)
        return E_FAIL;
    QByteArray bytes;
    hr = reader.readBytes(count, &bytes);
    if (FAILED(hr))
        return hr;
    // The terminator is taken off again: 6 bytes give 6 / 2 - 1 = 2 characters, and
    // SysAllocStringLen adds its own zero. A count of 2 gives an empty BSTR that is not null.
    BSTR b = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(bytes.constData()), count / 2 - 1);
    if (!b)
        return E_OUTOFMEMORY;
    *text = b;
    reader.done();
    return S_OK;
}

HRESULT FVariant::WriteToStream(IStream* stream) const
{
    if (!stream)
        return E_POINTER;
    try {
        unsigned char type[2];
        putLittleEndian16(type, vt);
        if (const ULONG size = fixedSize(vt)) {
            HRESULT hr = writeAll(stream, type, 2);
            if (FAILED(hr))
                return hr;
            return writeAll(stream, &decVal, size);
        }
        if (vt == VT_EMPTY)
            return writeAll(stream, type, 2);
        if (isObject(vt)) {
            ComPtr<IPersistStream> persist;
            // The object is asked for IPersistStream before the type goes out, so one that cannot
            // be saved leaves the stream untouched. A null object keeps persist null and is saved
            // as CLSID_NULL, the one class id ReadFromStream accepts.
            if (punkVal) {
                HRESULT hr = punkVal->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
                if (FAILED(hr))
                    return hr;
            }
            HRESULT hr = writeAll(stream, type, 2);
            if (FAILED(hr))
                return hr;
            return OleSaveToStream(persist.get(), stream);
        }
        // The text first: a value that cannot be written leaves no half record behind.
        Variant text;
        HRESULT hr = valueText(*this, &text);
        if (FAILED(hr))
            return hr;
        // writeText checks the length too, but by then the type would already be in the stream.
        if (SysStringLen(text.bstrVal) > kMaxTextLength)
            return E_INVALIDARG;
        hr = writeAll(stream, type, 2);
        if (FAILED(hr))
            return hr;
        return writeText(stream, text.bstrVal);
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

HRESULT FVariant::ReadFromStream(IStream* stream)
{
    // Clearing comes before the null check, so even a call without a stream leaves VT_EMPTY.
    VariantClear(this);
    if (!stream)
        return E_POINTER;
    try {
        RecordReader reader(stream);
        std::uint16_t type = 0;
        HRESULT hr = reader.read16(&type);
        if (FAILED(hr))
            return hr;
        if (type == VT_EMPTY) {
            reader.done();
            return S_OK;
        }
        if (const ULONG size = fixedSize(type)) {
            // The bytes land in a local value first; a short read returns with this variant still
            // empty.
            Variant value;
            hr = reader.readRaw(&value.decVal, size);
            if (FAILED(hr))
                return hr;
            value.vt = type;
            *static_cast<Variant*>(this) = std::move(value);
            reader.done();
            return S_OK;
        }
        if (isObject(type)) {
            CLSID clsid;
            hr = ReadClassStm(stream, &clsid);
            if (FAILED(hr))
                return hr;
            // Only the null object: a stream never decides which class is made.
            if (clsid != CLSID_NULL)
                return REGDB_E_CLASSNOTREG;
            vt = type;
            punkVal = nullptr;
            reader.done();
            return S_OK;
        }
        BSTR text = nullptr;
        // PersistBSTR runs its own reader on the same stream, nested inside the one that has read
        // the type.
        hr = PersistBSTR(stream, &text, FALSE);
        if (FAILED(hr))
            return hr;
        Variant value;
        value.vt = VT_BSTR;
        value.bstrVal = text;
        if (type != VT_BSTR) {
            // The other types in this group were saved as text and are converted back here. The
            // outer reader is not done yet, so a failed conversion rejects the whole record,
            // including the text already read.
            hr = VariantChangeType(&value, &value, 0, type);
            if (FAILED(hr))
                return hr;
        }
        *static_cast<Variant*>(this) = std::move(value);
        reader.done();
        return S_OK;
    } catch (const std::exception&) {
        VariantClear(this);
        return E_FAIL;
    }
}

HRESULT FVariant::GetSizeMax(ULONG* size) const
{
    if (!size)
        return E_POINTER;
    try {
        if (vt == VT_EMPTY) {
            *size = 2;
            return S_OK;
        }
        if (const ULONG n = fixedSize(vt)) {
            *size = 2 + n;
            return S_OK;
        }
        if (isObject(vt)) {
            if (!punkVal) {
                *size = 16;
                return S_OK;
            }
            ComPtr<IPersistStream> persist;
            HRESULT hr = punkVal->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
            if (FAILED(hr))
                return hr;
            ULARGE_INTEGER objectSize{};
            hr = persist->GetSizeMax(&objectSize);
            if (FAILED(hr))
                return hr;
            *size = objectSize.u.LowPart;
            return S_OK;
        }
        Variant text;
        const HRESULT hr = valueText(*this, &text);
        if (FAILED(hr))
            return hr;
        // The sum is 2 bytes for the type, 2 for the count, the text and 2 for its terminator:
        // "ab" gives 2 × 2 + 6 = 10.
        const UINT length = SysStringLen(text.bstrVal);
        *size = length ? 2 * length + 6 : 2;
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

// Nothing is converted for the comparison: a VT_I2 of 5 and a VT_I4 of 5 differ. A type the switch
// does not list is unequal even with the same content, unless both sides are the same variant.
BOOL FVariant::IsEqual(const Variant& other) const
{
    if (&other == this)
        return TRUE;
    if (vt != other.vt)
        return FALSE;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return TRUE;
    case VT_I2:
    case VT_BOOL:
        return iVal == other.iVal;
    case VT_I4:
    case VT_ERROR:
        return lVal == other.lVal;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // Objects are equal when they are the same pointer; their content is not looked at.
        return punkVal == other.punkVal;
    case VT_R4:
        // Asking for neither less nor greater makes a NaN equal to any number, which == would not.
        return !(fltVal < other.fltVal || fltVal > other.fltVal);
    case VT_R8:
        return !(dblVal < other.dblVal || dblVal > other.dblVal);
    case VT_BSTR: {
        // Comparing by byte length includes zeros inside the text. A null and an empty BSTR both
        // have length 0 and are equal, and the n == 0 test keeps memcmp away from null pointers.
        const UINT n = SysStringByteLen(bstrVal);
        return n == SysStringByteLen(other.bstrVal) && (n == 0 || std::memcmp(bstrVal, other.bstrVal, n) == 0);
    }
    case VT_UI1:
        return bVal == other.bVal;
    default:
        return FALSE;
    }
}

} // namespace sarvik2
