#pragma once

#include "designer/server/EngineInterfaces.h"

namespace reportengine {
class Report;
}

// The engine side of the designer's interfaces, over a report of the report engine. Each
// interface answers what the designer's services built so far call; the rest says E_NOTIMPL.
namespace designerhost {

using namespace com;

class HostReport final : public sarvik2::IQnReport {
public:
    // The report is not owned and must outlive the object.
    static HostReport* create(reportengine::Report& report);
    reportengine::Report& report() const { return m_report; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

private:
    explicit HostReport(reportengine::Report& report)
        : m_report(report)
    {
    }
    ~HostReport() override = default;

    ULONG m_refs = 1;
    reportengine::Report& m_report;
};

} // namespace designerhost
