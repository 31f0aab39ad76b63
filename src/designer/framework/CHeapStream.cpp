/*
 * Keeps a stream's bytes in a heap block at first and in a mapped temporary file once they outgrow
 * it. Both stages use the same raw pointer, end, capacity and position, so reading and copying
 * work alike in either. Whatever lengthens the content first calls Grow for storage, then Extend
 * to clear any gap and raise the end. The broken flag is tested before the pointer is used, as a
 * failed file growth leaves it null.
 */
#include "designer/framework/CHeapStream.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace sarvik2 {

CHeapStream::CHeapStream() = default;

CHeapStream::~CHeapStream()
{
    // A mapped view must be unmapped, not freed. m_data is null here after a failed file growth,
    // whose view is already gone.
    if (m_fileStage) {
        if (m_data && m_file)
            m_file->unmap(m_data);
        // QTemporaryFile removes the file.
    } else {
        std::free(m_data);
    }
}

QString CHeapStream::TempFileName() const
{
    return m_file ? m_file->fileName() : QString();
}

// Whatever can fail comes before the old block is freed, so a failure leaves the memory stage as
// it was. The move is one way: shrinking the content later does not bring it back to memory.
bool CHeapStream::MoveToFile(ULONG capacity)
{
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/HSSXXXXXX.TMP"));
    if (!file->open() || !file->resize(qint64(capacity)))
        return false;
    uchar* view = file->map(0, qint64(capacity));
    if (!view)
        return false;
    if (m_end)
        std::memcpy(view, m_data, m_end);
    std::free(m_data);
    m_data = view;
    m_file = std::move(file);
    m_capacity = capacity;
    m_fileStage = true;
    return true;
}

bool CHeapStream::Grow(ULONG required)
{
    if (m_broken)
        return false;
    if (required <= m_capacity)
        return true;
    // Doubling keeps many small writes cheap; the move to a file still happens at the same size.
    const ULONGLONG doubled = std::max<ULONGLONG>(ULONGLONG(m_capacity) * 2, 256);
    if (!m_fileStage) {
        if (required < kFileStage) {
            // With 256 bytes held, a need for 300 gives 512. The cap of 0xFFFFF keeps the block
            // just under the file stage, so the next growth after it goes to the file.
            const ULONG capacity = ULONG(std::min<ULONGLONG>(std::max<ULONGLONG>(doubled, required), kFileStage - 1));
            // A failed realloc leaves the old block valid, so m_data changes only after the check.
            auto* d = static_cast<unsigned char*>(std::realloc(m_data, capacity));
            if (!d)
                return false;
            std::memset(d + m_capacity, 0, capacity - m_capacity);
            m_data = d;
            m_capacity = capacity;
            return true;
        }
        return MoveToFile(std::max(required, kFileStage));
    }
    // Doubling 0x80000000 in 32 bits would give 0; in 64 bits it gives 0x100000000, which is cut
    // to 0xFFFFFFFF.
    const ULONG capacity = ULONG(std::min<ULONGLONG>(std::max<ULONGLONG>(doubled, required), kMaxSize));
    // The file grows with zeros; the old view must go before the file can be mapped anew.
    m_file->unmap(m_data);
    m_data = nullptr;
    if (!m_file->resize(qint64(capacity)) || !(m_data = m_file->map(0, qint64(capacity)))) {
        m_broken = true;
        m_capacity = 0;
        return false;
    }
    m_capacity = capacity;
    return true;
}

// Grow must have covered both offsets already. If SetSize cuts 100 bytes to 10 and a write follows
// at position 50, bytes 10 to 49 are cleared here.
void CHeapStream::Extend(ULONG from, ULONG newEnd)
{
    // Storage past the end may hold bytes of an earlier, longer content.
    if (from > m_end)
        std::memset(m_data + m_end, 0, from - m_end);
    m_end = std::max(m_end, newEnd);
}

HRESULT CHeapStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (m_broken)
        return E_FAIL;
    // SetSize can leave the position past the end; testing for that first keeps the unsigned
    // subtraction from wrapping. Reading at the end gives 0 bytes and S_OK.
    const ULONG n = m_position >= m_end ? 0 : std::min(cb, m_end - m_position);
    if (n)
        std::memcpy(pv, m_data + m_position, n);
    m_position += n;
    if (pcbRead)
        *pcbRead = n;
    return S_OK;
}

HRESULT CHeapStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (m_broken)
        return E_FAIL;
    const ULONGLONG end = ULONGLONG(m_position) + cb;
    if (end > kMaxSize)
        return E_OUTOFMEMORY;
    // Storage comes first, so a write that fails here has moved neither the end nor the position.
    if (!Grow(ULONG(end)))
        return m_broken ? E_FAIL : E_OUTOFMEMORY;
    if (cb)
        std::memcpy(m_data + m_position, pv, cb);
    Extend(m_position, ULONG(end));
    m_position = ULONG(end);
    if (pcbWritten)
        *pcbWritten = cb;
    return S_OK;
}

HRESULT CHeapStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    if (m_broken)
        return E_FAIL;
    // The whole 64-bit move: a target past the 32-bit positions fails rather than wrapping round
    // to a position before the one asked for.
    const LONGLONG move = dlibMove.QuadPart;
    HRESULT hr = S_OK;
    switch (dwOrigin) {
    case STREAM_SEEK_SET:
        if (move < 0 || move > LONGLONG(m_end))
            hr = E_FAIL;
        else
            m_position = ULONG(move);
        break;
    case STREAM_SEEK_CUR: {
        // Bounding the move first keeps the 64-bit sum below from overflowing.
        if (move > LONGLONG(kMaxSize))
            return E_OUTOFMEMORY;
        const LONGLONG target = LONGLONG(m_position) + move;
        if (target < 0) {
            // Before the start: refused, nothing grows.
            return STG_E_INVALIDFUNCTION;
        }
        // This is the one origin that may pass the end: with 10 bytes and the position at 10, a
        // move of 5 makes the stream 15 bytes long, the last 5 zero.
        if (target > LONGLONG(m_end)) {
            if (target > LONGLONG(kMaxSize) || !Grow(ULONG(target)))
                return m_broken ? E_FAIL : E_OUTOFMEMORY;
            Extend(ULONG(target), ULONG(target));
        }
        m_position = ULONG(target);
        break;
    }
    case STREAM_SEEK_END:
        if (move > 0 || move < -LONGLONG(m_end))
            hr = E_FAIL;
        else
            m_position = ULONG(LONGLONG(m_end) + move);
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    // A move refused with E_FAIL still reports the position, which has not changed.
    if (plibNewPosition)
        plibNewPosition->QuadPart = m_position;
    return hr;
}

HRESULT CHeapStream::SetSize(ULARGE_INTEGER libNewSize)
{
    if (m_broken)
        return E_FAIL;
    if (libNewSize.QuadPart > kMaxSize)
        return E_OUTOFMEMORY;
    const ULONG size = ULONG(libNewSize.QuadPart);
    if (size > m_end) {
        if (!Grow(size))
            return m_broken ? E_FAIL : E_OUTOFMEMORY;
        Extend(size, size);
    }
    // Shrinking keeps both storage and position, so the position may now lie past the end.
    m_end = size;
    return S_OK;
}

HRESULT CHeapStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten)
{
    if (m_broken)
        return E_FAIL;
    if (!pstm)
        return E_POINTER;
    const ULONG n = m_position >= m_end ? 0 : ULONG(std::min<ULONGLONG>(cb.QuadPart, m_end - m_position));
    if (n == 0)
        return S_OK;
    ULONG written = 0;
    const HRESULT hr = pstm->Write(m_data + m_position, n, &written);
    if (FAILED(hr))
        return hr;
    if (pcbWritten)
        pcbWritten->QuadPart = written;
    m_position += n;
    if (pcbRead)
        pcbRead->QuadPart = n;
    return S_OK;
}

HRESULT CHeapStream::Clone(IStream** ppstm)
{
    if (!ppstm)
        return E_POINTER;
    *ppstm = nullptr;
    if (m_broken)
        return E_FAIL;
    auto* copy = new (std::nothrow) CHeapStream;
    if (!copy)
        return E_OUTOFMEMORY;
    // Write chooses the copy's storage by size, so a large content gives the copy a temporary file
    // of its own. It leaves the copy's position at the end, which is why the position is set
    // afterwards.
    if (m_end && FAILED(copy->Write(m_data, m_end, nullptr))) {
        copy->Release();
        return E_OUTOFMEMORY;
    }
    copy->m_position = m_position;
    *ppstm = copy;
    return S_OK;
}

} // namespace sarvik2
