/*
 * Moves fixed-size blocks over an IStream, treating a short transfer as a failure, and uses that
 * to store and read the 16-byte class id that precedes a saved object. OleSaveToStream writes this
 * id first and then lets the object append its own data.
 */
#include "platform/com/Stream.h"

namespace com {

HRESULT readExactly(IStream* stream, void* buffer, ULONG bytes)
{
    if (!stream)
        return E_POINTER;
    ULONG got = 0;
    const HRESULT hr = stream->Read(buffer, bytes, &got);
    if (FAILED(hr))
        return hr;
    return got == bytes ? S_OK : E_FAIL;
}

HRESULT writeAll(IStream* stream, const void* buffer, ULONG bytes)
{
    if (!stream)
        return E_POINTER;
    ULONG put = 0;
    const HRESULT hr = stream->Write(buffer, bytes, &put);
    if (FAILED(hr))
        return hr;
    return put == bytes ? S_OK : E_FAIL;
}

HRESULT WriteClassStm(IStream* stream, REFCLSID clsid)
{
    // Little-endian fields, as the GUID lies in memory on Windows.
    unsigned char bytes[16];
    // Shifting makes the result independent of the host's byte order: Data1 0x01020304 is written
    // as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(clsid.Data1 >> (8 * i));
    bytes[4] = static_cast<unsigned char>(clsid.Data2);
    bytes[5] = static_cast<unsigned char>(clsid.Data2 >> 8);
    bytes[6] = static_cast<unsigned char>(clsid.Data3);
    bytes[7] = static_cast<unsigned char>(clsid.Data3 >> 8);
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = clsid.Data4[i];
    return writeAll(stream, bytes, sizeof bytes);
}

HRESULT ReadClassStm(IStream* stream, CLSID* clsid)
{
    unsigned char b[16];
    const HRESULT hr = readExactly(stream, b, sizeof b);
    if (FAILED(hr))
        return hr;
    // Assembled in a local, so the caller's id stays untouched when the read fails.
    CLSID c;
    c.Data1 = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
    c.Data2 = WORD(b[4] | b[5] << 8);
    c.Data3 = WORD(b[6] | b[7] << 8);
    for (int i = 0; i < 8; ++i)
        c.Data4[i] = b[8 + i];
    *clsid = c;
    return S_OK;
}

HRESULT OleSaveToStream(IPersistStream* object, IStream* stream)
{
    // A null object is stored as the null class id with no data after it.
    if (!object)
        return WriteClassStm(stream, CLSID_NULL);
    CLSID clsid;
    HRESULT hr = object->GetClassID(&clsid);
    if (FAILED(hr))
        return hr;
    hr = WriteClassStm(stream, clsid);
    if (FAILED(hr))
        return hr;
    // TRUE asks the object to clear its dirty flag.
    return object->Save(stream, TRUE);
}

} // namespace com
