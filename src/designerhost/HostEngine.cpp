#include "designerhost/HostEngine.h"

#include <new>

namespace designerhost {

HostReport* HostReport::create(reportengine::Report& report)
{
    return new (std::nothrow) HostReport(report);
}

HRESULT HostReport::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == sarvik2::IID_IQnReport) {
        *ppv = static_cast<sarvik2::IQnReport*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG HostReport::Release()
{
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

HRESULT HostReport::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT HostReport::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

} // namespace designerhost
