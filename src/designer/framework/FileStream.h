#pragma once

#include "designer/framework/StreamBase.h"

class QFile;

namespace sarvik2 {

// An IStream over an open file. With the close-handle flag the stream owns the file and closes
// (deletes) it when it dies; otherwise the owner keeps it.
class FileStream final : public StreamBase {
public:
    FileStream() = default;
    void Attach(QFile* file, bool closeHandle);

    // Reads the file from its current position in chunks of 80,000 bytes into the target until a
    // chunk comes back short; a failing read or write ends it with that failure.
    HRESULT CopyToStream(IStream* target);

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;

    static constexpr ULONG kCopyChunk = 80000;

private:
    ~FileStream() override;
    QFile* m_file = nullptr;
    bool m_closeHandle = false;
};

} // namespace sarvik2
