#pragma once

#include "platform/com/Com.h"

// IStream and the persistence interfaces over it. Positions are 64-bit as in Windows; the
// designer's own streams keep 32-bit positions and ignore the high halves where they say so.
namespace com {

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};

inline LARGE_INTEGER makeLargeInteger(LONGLONG v)
{
    LARGE_INTEGER r;
    r.QuadPart = v;
    return r;
}

enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

inline constexpr DWORD STGTY_STREAM = 2;
inline constexpr DWORD STATFLAG_NONAME = 1;

struct STATSTG {
    OLECHAR* pwcsName = nullptr;
    DWORD type = STGTY_STREAM;
    ULARGE_INTEGER cbSize{};
    DWORD grfMode = 0;
    CLSID clsid{};
};

// Slots: IUnknown, Read, Write.
class ISequentialStream : public IUnknown {
public:
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

// Slots: ISequentialStream, Seek, SetSize, CopyTo, Commit, Revert, LockRegion, UnlockRegion, Stat,
// Clone.
class IStream : public ISequentialStream {
public:
    virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
    virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
    virtual HRESULT Clone(IStream** ppstm) = 0;
};

// Slots: IUnknown, GetClassID.
class IPersist : public IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};

// Slots: IPersist, IsDirty, Load, Save, GetSizeMax.
class IPersistStream : public IPersist {
public:
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* pStm) = 0;
    virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) = 0;
};

// Reads exactly `bytes` bytes or fails: a short read is E_FAIL, a failing read its own code. Every
// reader of a stream record goes through it, so a record cut short is one clear failure.
HRESULT readExactly(IStream* stream, void* buffer, ULONG bytes);
// Writes all bytes or fails (a short write is E_FAIL).
HRESULT writeAll(IStream* stream, const void* buffer, ULONG bytes);

// The class id at the start of an object's stream image, and the object saved after it.
HRESULT WriteClassStm(IStream* stream, REFCLSID clsid);
HRESULT ReadClassStm(IStream* stream, CLSID* clsid);
HRESULT OleSaveToStream(IPersistStream* object, IStream* stream);

} // namespace com
