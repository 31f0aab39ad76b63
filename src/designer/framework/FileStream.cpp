/*
 * Carries the COM stream calls over to a QFile and shares that file's single position, so reading,
 * writing and seeking affect one another. Attach has to come first: without a file the calls fail.
 */
#include "designer/framework/FileStream.h"

#include <QFile>

#include <memory>
#include <new>

namespace sarvik2 {

FileStream::~FileStream()
{
    if (m_closeHandle)
        delete m_file;
}

void FileStream::Attach(QFile* file, bool closeHandle)
{
    m_file = file;
    m_closeHandle = closeHandle;
}

HRESULT FileStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (!m_file)
        return E_FAIL;
    const qint64 n = m_file->read(static_cast<char*>(pv), qint64(cb));
    if (n < 0)
        return E_FAIL;
    if (pcbRead)
        *pcbRead = ULONG(n);
    // Fewer bytes than asked for is S_FALSE, which FAILED does not catch: asking for 10 with 4
    // left sets *pcbRead to 4.
    return ULONG(n) == cb ? S_OK : S_FALSE;
}

HRESULT FileStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (!m_file)
        return E_FAIL;
    // A partial write still reports its count, but the call fails.
    const qint64 n = m_file->write(static_cast<const char*>(pv), qint64(cb));
    if (n >= 0 && pcbWritten)
        *pcbWritten = ULONG(n);
    return n == qint64(cb) ? S_OK : E_FAIL;
}

HRESULT FileStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    if (!m_file)
        return E_FAIL;
    qint64 base;
    switch (dwOrigin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = m_file->pos(); break;
    case STREAM_SEEK_END: base = m_file->size(); break;
    default: return STG_E_INVALIDFUNCTION;
    }
    // A position before the start is refused, as the file system refuses it.
    const qint64 target = base + dlibMove.QuadPart;
    // From position 100, a move of -30 with STREAM_SEEK_CUR gives 70.
    if (target < 0 || !m_file->seek(target))
        return E_FAIL;
    if (plibNewPosition)
        plibNewPosition->QuadPart = ULONGLONG(target);
    return S_OK;
}

HRESULT FileStream::CopyToStream(IStream* target)
{
    if (!m_file || !target)
        return E_POINTER;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyChunk]);
    if (!buffer)
        return E_FAIL;
    for (;;) {
        const qint64 n = m_file->read(buffer.get(), kCopyChunk);
        if (n < 0)
            return E_FAIL;
        if (n > 0) {
            const HRESULT hr = target->Write(buffer.get(), ULONG(n), nullptr);
            if (FAILED(hr))
                return hr;
        }
        // A short chunk marks the end: 170,000 bytes arrive as 80,000, 80,000 and 10,000. After an
        // exact multiple, one more read returns 0 and ends the loop without a write.
        if (n < qint64(kCopyChunk))
            return S_OK;
    }
}

} // namespace sarvik2
