#include "designer/framework/AdviseSink.h"

#include "platform/com/Connection.h"

namespace sarvik2 {

namespace {

// The object's connection point of iid, with one reference; null when it has none.
IConnectionPoint* findPoint(IUnknown* object, REFIID iid)
{
    if (!object)
        return nullptr;
    IConnectionPointContainer* container = nullptr;
    if (FAILED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))
        || !container)
        return nullptr;
    IConnectionPoint* point = nullptr;
    if (FAILED(container->FindConnectionPoint(iid, &point)))
        point = nullptr;
    container->Release();
    return point;
}

} // namespace

BOOL AdviseSink(IUnknown* object, REFIID iid, IUnknown* sink, BOOL keepReference, DWORD* cookie)
{
    if (!sink || !cookie)
        return FALSE;
    IConnectionPoint* point = findPoint(object, iid);
    if (!point)
        return FALSE;
    const HRESULT hr = point->Advise(sink, cookie);
    point->Release();
    if (FAILED(hr))
        return FALSE;
    if (!keepReference)
        sink->Release();
    return TRUE;
}

BOOL UnadviseSink(IUnknown* object, REFIID iid, IUnknown* sink, BOOL keepReference, DWORD cookie)
{
    if (!sink)
        return FALSE;
    if (!keepReference)
        sink->AddRef();
    HRESULT hr = E_FAIL;
    if (IConnectionPoint* point = findPoint(object, iid)) {
        hr = point->Unadvise(cookie);
        point->Release();
    }
    // Whatever failed, the reference given back above is not the connection's to keep.
    if (FAILED(hr) && !keepReference)
        sink->Release();
    return SUCCEEDED(hr);
}

} // namespace sarvik2
