#pragma once

#include "designer/framework/StreamBase.h"

#include <QString>

#include <memory>

class QTemporaryFile;

namespace sarvik2 {

// A growable stream in memory that moves to a mapped temporary file "HSS…" in the temporary
// folder once it needs 1 MiB; the file goes with the stream. Positions and sizes are 32-bit: a
// seek, write or size past 4 GiB fails, none wraps round.
// Storage grows geometrically; bytes a growth adds read as zero. Should the file stage fail to grow
// (its old mapping is gone by then) every later call fails.
class CHeapStream final : public StreamBase {
public:
    CHeapStream();

    // The size at which the content moves to a file.
    static constexpr ULONG kFileStage = 0x100000;
    // The largest size and position.
    static constexpr ULONGLONG kMaxSize = 0xFFFFFFFFull;

    bool InFileStage() const { return m_fileStage; }
    // The temporary file's path; empty while there is none.
    QString TempFileName() const;
    ULONG Size() const { return m_end; }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
    HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
    HRESULT Commit(DWORD) override { return m_broken ? E_FAIL : S_OK; }
    HRESULT Clone(IStream** ppstm) override;

private:
    ~CHeapStream() override;
    // Makes the storage cover `required` bytes, zero-filling what it adds to the end.
    bool Grow(ULONG required);
    bool MoveToFile(ULONG capacity);
    // Raises the end to newEnd, clearing the bytes between the old end and `from`.
    void Extend(ULONG from, ULONG newEnd);

    unsigned char* m_data = nullptr;
    ULONG m_end = 0;
    ULONG m_capacity = 0;
    ULONG m_position = 0;
    bool m_fileStage = false;
    bool m_broken = false;
    std::unique_ptr<QTemporaryFile> m_file;
};

} // namespace sarvik2
