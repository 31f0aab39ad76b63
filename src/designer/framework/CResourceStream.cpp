/*
 * Finds a module's resource by path, reads it whole into memory and serves it as a read-only
 * stream. CreateResourceStream builds the path, loads the bytes and hands them to a new stream, so
 * the file is not needed afterwards. Read and Seek then work on that array and one position, which
 * stays between 0 and the size.
 */
#include "designer/framework/CResourceStream.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>

namespace sarvik2 {

QString libraryResourceRoot()
{
    return QStringLiteral(":/sarvik2");
}

QString resourcePath(const QString& moduleRoot, const QString& name, const QString& type)
{
    return moduleRoot + QLatin1Char('/') + type + QLatin1Char('/') + name;
}

// The count starts at 0: CreateResourceStream adds the caller's reference.
CResourceStream::CResourceStream(QByteArray data)
    : StreamBase(CountFromZero{})
    , m_data(std::move(data))
{
}

// Unlike CHeapStream, this answers S_FALSE when it gives no bytes, be it at the end or for a cb of
// 0.
HRESULT CResourceStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    const ULONG size = ULONG(m_data.size());
    const ULONG n = m_position >= size ? 0 : std::min(cb, size - m_position);
    if (pcbRead)
        *pcbRead = n;
    if (n == 0)
        return S_FALSE;
    std::memcpy(pv, m_data.constData() + m_position, n);
    m_position += n;
    return S_OK;
}

HRESULT CResourceStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    // A negative move has its high part set, so it is refused here and seeking only goes forward
    // from the origin. From the end, only a move of 0 succeeds.
    if (dlibMove.u.HighPart != 0)
        return E_FAIL;
    const ULONGLONG size = ULONGLONG(m_data.size());
    // Counted without wrapping: a move past the end fails however far it reaches.
    const ULONGLONG move = dlibMove.u.LowPart;
    HRESULT hr = S_OK;
    ULONGLONG target = m_position;
    bool moves = true;
    switch (dwOrigin) {
    case STREAM_SEEK_SET: target = move; break;
    case STREAM_SEEK_CUR: target = m_position + move; break;
    case STREAM_SEEK_END: target = size + move; break;
    default: moves = false; break;
    }
    if (moves) {
        // The end itself is a valid position: with 10 bytes and the position at 4, a move of 6 is
        // taken and one of 7 is refused.
        if (target > size)
            hr = STG_E_INVALIDFUNCTION;
        else
            m_position = ULONG(target);
    }
    if (plibNewPosition)
        plibNewPosition->QuadPart = m_position;
    return hr;
}

HRESULT CreateResourceStream(const QString& moduleRoot, const QString& name, const QString& type, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    const QString path = resourcePath(moduleRoot, name, type);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return S_FALSE;
    QByteArray data;
    // Running out of memory becomes an HRESULT here, so the exception does not reach a caller that
    // expects only result codes.
    try {
        data = file.readAll();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    auto* s = new (std::nothrow) CResourceStream(std::move(data));
    if (!s)
        return E_OUTOFMEMORY;
    // Raises the count from 0 to 1; that reference belongs to the caller.
    s->AddRef();
    *stream = s;
    return S_OK;
}

} // namespace sarvik2
