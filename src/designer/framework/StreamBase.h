#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Stream.h"

namespace sarvik2 {

// What the library's streams share: a plain reference count (Release deletes the object at 0),
// QueryInterface for IUnknown and IStream, and E_NOTIMPL for every operation a stream leaves out
// (Commit is S_OK).
class StreamBase : public ComObject<IStream, IID_IStream> {
public:
    StreamBase() = default;
    using ComObject::ComObject;

    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

protected:
    ~StreamBase() override = default;
};

} // namespace sarvik2
