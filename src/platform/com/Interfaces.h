#pragma once

#include "platform/com/Variant.h"

// The small standard interfaces: the variant enumerator, the class factory, error information, an
// embedded object and its client site.
namespace com {

// Slots: IUnknown, Next, Skip, Reset, Clone.
class IEnumVARIANT : public IUnknown {
public:
    virtual HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT** ppEnum) = 0;
};

// Slots: IUnknown, CreateInstance, LockServer.
class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};

// Slots: IUnknown, InterfaceSupportsErrorInfo.
class ISupportErrorInfo : public IUnknown {
public:
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

// The container's side of an embedded object. Its own members are not called by anything here:
// the container's services are asked of it through QueryInterface.
class IOleClientSite : public IUnknown {};

// An embedded object, as far as its client site goes. Slots: IUnknown, SetClientSite,
// GetClientSite (the object's further members are not called by anything here).
class IOleObject : public IUnknown {
public:
    virtual HRESULT SetClientSite(IOleClientSite* pClientSite) = 0;
    // The site with one reference for the caller; null and a failure when there is none.
    virtual HRESULT GetClientSite(IOleClientSite** ppClientSite) = 0;
};

} // namespace com
