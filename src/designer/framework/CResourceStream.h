#pragma once

#include "designer/framework/StreamBase.h"

#include <QByteArray>
#include <QString>

namespace sarvik2 {

// A module's resources lie at "<module root>/<type>/<name>", a numeric id written in decimal: the
// library's own are Qt resources under ":/sarvik2" ("RCDATA 2" is ":/sarvik2/RCDATA/2"); a root
// may as well be a folder on disk.
QString libraryResourceRoot();
QString resourcePath(const QString& moduleRoot, const QString& name, const QString& type);

// A read-only stream over one resource. The stream holds its own copy of the bytes.
class CResourceStream final : public StreamBase {
public:
    explicit CResourceStream(QByteArray data);

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;

private:
    ~CResourceStream() override = default;
    QByteArray m_data;
    ULONG m_position = 0;
};

// S_OK with a stream at position 0 holding one reference; S_FALSE and no stream when the module has
// no such resource; E_OUTOFMEMORY.
HRESULT CreateResourceStream(const QString& moduleRoot, const QString& name, const QString& type, IStream** stream);

} // namespace sarvik2
