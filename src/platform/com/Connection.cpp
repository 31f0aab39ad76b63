/*
 * Keeps the property-change sinks of the object that embeds this point and calls them when a
 * property changes. References to the point are counted on the container, so a pointer handed out
 * here keeps the whole object alive. Advise puts a sink on the list under a new cookie, and
 * Unadvise or the destructor gives its reference back.
 */
#include "platform/com/Connection.h"

namespace com {

PropertyNotifyPoint::PropertyNotifyPoint(IConnectionPointContainer* container)
    : m_container(container)
{
}

PropertyNotifyPoint::~PropertyNotifyPoint()
{
    // The list is emptied first, so code run by a sink's Release finds no stale entries.
    for (const Sink& s : std::exchange(m_sinks, {}))
        s.sink->Release();
}

HRESULT PropertyNotifyPoint::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT PropertyNotifyPoint::GetConnectionInterface(IID* pIID)
{
    if (!pIID)
        return E_POINTER;
    *pIID = IID_IPropertyNotifySink;
    return S_OK;
}

HRESULT PropertyNotifyPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (!ppCPC)
        return E_POINTER;
    *ppCPC = m_container;
    m_container->AddRef();
    return S_OK;
}

HRESULT PropertyNotifyPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (!pUnkSink || !pdwCookie)
        return E_POINTER;
    *pdwCookie = 0;
    IPropertyNotifySink* sink = nullptr;
    if (FAILED(pUnkSink->QueryInterface(IID_IPropertyNotifySink, reinterpret_cast<void**>(&sink))) || !sink)
        return CONNECT_E_CANNOTCONNECT;
    // QueryInterface has already added the reference the list holds; another AddRef would leak the
    // sink.
    m_sinks.push_back({m_nextCookie, sink});
    *pdwCookie = m_nextCookie++;
    return S_OK;
}

HRESULT PropertyNotifyPoint::Unadvise(DWORD dwCookie)
{
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
        if (it->cookie == dwCookie) {
            // The entry goes before Release, which may run sink code that changes the list and
            // invalidates the iterator.
            IPropertyNotifySink* sink = it->sink;
            m_sinks.erase(it);
            sink->Release();
            return S_OK;
        }
    return CONNECT_E_NOCONNECTION;
}

HRESULT PropertyNotifyPoint::EnumConnections(IUnknown** ppEnum)
{
    if (ppEnum)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}

void PropertyNotifyPoint::fireChanged(DISPID dispID)
{
    // A copy: a sink may withdraw (or add) sinks while it is told.
    std::vector<Sink> sinks = m_sinks;
    // These extra references keep a sink alive until its turn even if an earlier one withdraws it;
    // it is still told this once.
    for (const Sink& s : sinks)
        s.sink->AddRef();
    for (const Sink& s : sinks) {
        s.sink->OnChanged(dispID);
        s.sink->Release();
    }
}

HRESULT PropertyNotifyPoint::find(REFIID riid, IConnectionPoint** ppCP)
{
    if (!ppCP)
        return E_POINTER;
    *ppCP = nullptr;
    if (riid != IID_IPropertyNotifySink)
        return CONNECT_E_NOCONNECTION;
    *ppCP = this;
    AddRef();
    return S_OK;
}

} // namespace com
