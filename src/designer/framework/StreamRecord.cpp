/*
 * Reads and writes little-endian fields of binary records, whatever the byte order of the machine.
 * A RecordReader notes the stream position when it is made, its read methods advance the stream,
 * and its destructor seeks back unless done() was the last word. The reader takes no reference to
 * the stream, so the stream must outlive it.
 */
#include "designer/framework/StreamRecord.h"

#include "platform/com/Stream.h"

#include <algorithm>

namespace sarvik2 {

void putLittleEndian16(unsigned char* at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void putLittleEndian32(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

HRESULT skipBytes(IStream* stream, std::uint32_t bytes)
{
    unsigned char scratch[4096];
    while (bytes > 0) {
        // Skipping 10000 bytes takes pieces of 4096, 4096 and 1808.
        const std::uint32_t piece = std::min<std::uint32_t>(bytes, sizeof scratch);
        const HRESULT hr = readExactly(stream, scratch, piece);
        if (FAILED(hr))
            return hr;
        bytes -= piece;
    }
    return S_OK;
}

RecordReader::RecordReader(IStream* stream)
    : m_stream(stream)
{
    ULARGE_INTEGER at;
    // If the position can't be had, m_known stays false and the destructor leaves the stream where
    // the reads ended.
    if (m_stream && SUCCEEDED(m_stream->Seek(makeLargeInteger(0), STREAM_SEEK_CUR, &at))) {
        m_start = at.QuadPart;
        m_known = true;
    }
}

RecordReader::~RecordReader()
{
    if (!m_done && m_known)
        m_stream->Seek(makeLargeInteger(LONGLONG(m_start)), STREAM_SEEK_SET, nullptr);
}

HRESULT RecordReader::readRaw(void* buffer, ULONG bytes)
{
    return readExactly(m_stream, buffer, bytes);
}

HRESULT RecordReader::read16(std::uint16_t* value)
{
    unsigned char b[2];
    const HRESULT hr = readExactly(m_stream, b, 2);
    // The output is written only after a full read: bytes 34 12 (hex) give 0x1234, and a failure
    // leaves *value alone.
    if (SUCCEEDED(hr))
        *value = std::uint16_t(b[0] | b[1] << 8);
    return hr;
}

HRESULT RecordReader::read32(std::uint32_t* value)
{
    unsigned char b[4];
    const HRESULT hr = readExactly(m_stream, b, 4);
    // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more would
    // not fit a signed int after << 24.
    if (SUCCEEDED(hr))
        *value = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return hr;
}

HRESULT RecordReader::readBytes(std::uint32_t count, QByteArray* bytes)
{
    constexpr std::uint32_t kPiece = 64 * 1024;
    QByteArray out;
    while (out.size() < qsizetype(count)) {
        // A count of 150000 is read as 65536, 65536 and 18928 bytes. The buffer grows by one piece
        // at a time, and *bytes is replaced only when all have arrived.
        const std::uint32_t piece = std::min<std::uint32_t>(kPiece, count - std::uint32_t(out.size()));
        const qsizetype at = out.size();
        out.resize(at + piece);
        const HRESULT hr = readExactly(m_stream, out.data() + at, piece);
        if (FAILED(hr))
            return hr;
    }
    *bytes = std::move(out);
    return S_OK;
}

} // namespace sarvik2
