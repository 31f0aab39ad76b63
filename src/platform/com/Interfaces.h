#pragma once

#include "platform/com/Variant.h"

// The small standard interfaces: the variant enumerator, the class factory, error information.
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

} // namespace com
