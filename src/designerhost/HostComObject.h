/*
 * Gives host objects their reference counting and the IDispatch part of their interface, so that a
 * derived class adds just its own members. An object starts with one reference, which belongs to
 * whoever created it, and deletes itself in Release() when the last one is given back.
 */
#pragma once

#include "designer/server/EngineInterfaces.h"

namespace designerhost {

using namespace com;

// A counted object answering IUnknown, IDispatch and its own interface id (when it has one),
// whose members are bound by their places only.
template <class Interface>
class HostComObject : public Interface {
public:
    explicit HostComObject(const IID* own = nullptr)
        : m_own(own)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || (m_own && riid == *m_own)) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // Kept in a local, since m_refs no longer exists after delete this.
        const ULONG r = --m_refs;
        if (r == 0)
            delete this;
        return r;
    }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

protected:
    // Virtual because Release() deletes through this base, while derived classes have members and
    // held references to let go.
    virtual ~HostComObject() = default;

private:
    // The address is kept, not the id, so the id must outlive the object.
    const IID* m_own;
    ULONG m_refs = 1;
};

} // namespace designerhost
