#pragma once

#include "designer/framework/Base.h"

#include <QByteArray>

namespace com {
class IStream;
}

namespace sarvik2 {

void putLittleEndian16(unsigned char* at, std::uint16_t value);
void putLittleEndian32(unsigned char* at, std::uint32_t value);

// Reads past that many bytes, or fails as com::readExactly does where they end. A reader of outside
// bytes skips so rather than by a seek: the bytes must be there, and a seek past its end would grow
// a memory stream.
HRESULT skipBytes(com::IStream* stream, std::uint32_t bytes);

// Reads one record of a stream. Every read takes exactly the bytes asked for or fails (through
// com::readExactly); a long field is read in pieces, so a damaged count never reserves memory
// ahead of the bytes that are really there. Unless done() is called, the stream is put back where
// the record began, so a failed record leaves the stream as it was.
class RecordReader {
public:
    explicit RecordReader(com::IStream* stream);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    HRESULT read16(std::uint16_t* value);
    HRESULT read32(std::uint32_t* value);
    HRESULT readRaw(void* buffer, ULONG bytes);
    HRESULT readBytes(std::uint32_t count, QByteArray* bytes);
    // The record is complete: the stream stays where it is.
    void done() { m_done = true; }
    // The record failed after its bytes were read: the stream goes back.
    void fail() { m_done = false; }

private:
    com::IStream* m_stream;
    ULONGLONG m_start = 0;
    bool m_known = false;
    bool m_done = false;
};

} // namespace sarvik2
