#pragma once

#include "platform/com/Dispatch.h"

#include <vector>

// Connection points: an object that raises events offers IConnectionPointContainer, finds the
// point of one outgoing interface and keeps the sinks advised there, each under its cookie. The
// one outgoing interface used here is IPropertyNotifySink, by which an object says that a
// property changed; `PropertyNotifyPoint` is that point, ready to be embedded in an object.
namespace com {

// Slots: IUnknown, OnChanged, OnRequestEdit.
class IPropertyNotifySink : public IUnknown {
public:
    virtual HRESULT OnChanged(DISPID dispID) = 0;
    virtual HRESULT OnRequestEdit(DISPID dispID) = 0;
};

class IConnectionPointContainer;

// Slots: IUnknown, GetConnectionInterface, GetConnectionPointContainer, Advise, Unadvise,
// EnumConnections.
class IConnectionPoint : public IUnknown {
public:
    virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
    virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
    virtual HRESULT Unadvise(DWORD dwCookie) = 0;
    virtual HRESULT EnumConnections(IUnknown** ppEnum) = 0;
};

// Slots: IUnknown, EnumConnectionPoints, FindConnectionPoint.
class IConnectionPointContainer : public IUnknown {
public:
    virtual HRESULT EnumConnectionPoints(IUnknown** ppEnum) = 0;
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};

// The IPropertyNotifySink point of an object that embeds it: its reference count is the
// container's. Sinks are held with one reference each until they are withdrawn or the point is
// destroyed. Enumerating the connections is not offered (E_NOTIMPL).
class PropertyNotifyPoint final : public IConnectionPoint {
public:
    explicit PropertyNotifyPoint(IConnectionPointContainer* container);
    ~PropertyNotifyPoint() override;
    PropertyNotifyPoint(const PropertyNotifyPoint&) = delete;
    PropertyNotifyPoint& operator=(const PropertyNotifyPoint&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_container->AddRef(); }
    ULONG Release() override { return m_container->Release(); }
    HRESULT GetConnectionInterface(IID* pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    // CONNECT_E_CANNOTCONNECT when the sink is no IPropertyNotifySink.
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    // CONNECT_E_NOCONNECTION for a cookie that is not advised.
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IUnknown** ppEnum) override;

    // Tells every advised sink; a sink may withdraw itself meanwhile.
    void fireChanged(DISPID dispID);
    int sinkCount() const { return int(m_sinks.size()); }

    // FindConnectionPoint for a container whose only point this is.
    HRESULT find(REFIID riid, IConnectionPoint** ppCP);

private:
    struct Sink {
        DWORD cookie;
        IPropertyNotifySink* sink;
    };
    IConnectionPointContainer* m_container;
    std::vector<Sink> m_sinks;
    DWORD m_nextCookie = 1;
};

} // namespace com
