#pragma once

#include "designer/framework/FPtrArray.h"
#include "designer/server/Module.h"
#include "designer/server/Server.h"

#include <functional>
#include <string>

// What the property browser's small automation objects share: the first seven slots (IUnknown and
// IDispatch over the class's cached type information), the count of live objects, their arrays of
// counted elements and the one rule by which their collections look an element up.
namespace sarvik2 {

// Slots 3-6 of an interface `Base` derived from IDispatch, over the type information that
// holder() caches: the count is 1; without a registered description of the interface the slots
// answer E_FAIL and callers bind by vtable order; a named-member call for another interface id
// than IID_NULL is E_INVALIDARG.
template <class Base>
class ZkTypeInfoDispatch : public Base {
public:
    HRESULT GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID lcid, ITypeInfo** ppTInfo) override
    {
        if (!ppTInfo)
            return E_POINTER;
        *ppTInfo = GetCachedTypeInfo(lcid, holder());
        return *ppTInfo ? S_OK : E_FAIL;
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override
    {
        if (riid != IID_NULL)
            return E_INVALIDARG;
        ComPtr<ITypeInfo> info = ComPtr<ITypeInfo>::attach(GetCachedTypeInfo(lcid, holder()));
        if (!info)
            return E_FAIL;
        return info->GetIDsOfNames(rgszNames, cNames, rgDispId);
    }
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override
    {
        if (riid != IID_NULL)
            return E_INVALIDARG;
        ComPtr<ITypeInfo> info = ComPtr<ITypeInfo>::attach(GetCachedTypeInfo(lcid, holder()));
        if (!info)
            return E_FAIL;
        return info->Invoke(static_cast<Base*>(this), dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo,
                            puArgErr);
    }

protected:
    virtual TypeInfoHolder* holder() = 0;
};

// Slots 0-6 for an interface `Base` derived from IDispatch. The class's descriptor holds its
// type information; as the designer's type library does not describe these interfaces, slots
// 4-6 normally answer E_FAIL and callers bind by vtable order.
template <class Base>
class CZkDispatch : public ComCounted<ZkTypeInfoDispatch<Base>> {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return queryOneInterface(static_cast<Base*>(this), riid,
                                 riid == IID_IDispatch || riid == *m_descriptor->typeInfo.iid, ppv);
    }

protected:
    explicit CZkDispatch(ClassDescriptor* descriptor)
        : m_descriptor(descriptor)
    {
        addObject();
    }
    ~CZkDispatch() override { releaseObject(); }
    TypeInfoHolder* holder() override { return &m_descriptor->typeInfo; }

private:
    ClassDescriptor* m_descriptor;
};

// A class descriptor of these objects: not a row of the class table, only the holder of the
// class's type information.
ClassDescriptor makeZkDescriptor(const CLSID* clsid, const IID* iid, const char* name, const char* description);

// Ordered elements, one reference each, in a pointer array.
template <class T>
class ZkElements {
public:
    ZkElements() = default;
    ZkElements(const ZkElements&) = delete;
    ZkElements& operator=(const ZkElements&) = delete;
    ~ZkElements() { clear(); }

    int count() const { return m_array.GetSize(); }
    // Null outside 0 .. count - 1.
    T* at(int index) const { return m_array.PtrAt<T>(index); }
    // Takes over the caller's reference; E_OUTOFMEMORY (the reference still the caller's) when the
    // array cannot grow.
    HRESULT append(T* element)
    {
        return m_array.SetAtGrow(m_array.GetSize(), reinterpret_cast<FPtrArray::Slot>(element));
    }
    // Releases the element and closes the gap; false outside the array.
    bool removeAt(int index)
    {
        T* element = at(index);
        if (index < 0 || index >= count())
            return false;
        m_array.RemoveAt(index);
        if (element)
            element->Release();
        return true;
    }
    void setAt(int index, T* element) { m_array.SetAtGrow(index, reinterpret_cast<FPtrArray::Slot>(element)); }
    // Releases every element, each on its own, and empties the array.
    void clear()
    {
        const int n = count();
        for (int i = 0; i < n; ++i)
            if (T* element = at(i))
                element->Release();
        m_array.SetSize(0);
    }

private:
    FPtrArray m_array;
};

// The position an index variant selects among `count` elements whose keys `keyAt` gives (null
// for an element without one): a VT_I2 or VT_I4 (or a reference to one) is the 0-based position;
// anything else is first read as a text matched against the keys (case-sensitive, whole text),
// then as a number (unless `retryAsNumber` is false). -1 when nothing is selected, also for a
// number outside 0 .. count - 1.
int zkLookup(const VARIANT& index, int count, const std::function<BSTR(int)>& keyAt, bool retryAsNumber = true);

// A copy of a text for an out parameter: E_POINTER without one, E_OUTOFMEMORY when it cannot be
// copied. A null text goes out as null.
HRESULT zkCopyOut(BSTR text, BSTR* out);
// Replaces *field with a copy of text (null stays null); E_OUTOFMEMORY leaves it as it was.
HRESULT zkStore(BSTR* field, BSTR text);

} // namespace sarvik2
