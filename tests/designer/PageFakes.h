#pragma once

#include "designer/server/EngineInterfaces.h"
#include "platform/com/PropertyFrame.h"

#include <QString>
#include <vector>

// Small stand-ins of the engine's objects and of a property frame's site for the page tests.
namespace pagefakes {

using namespace com;

// Counting and an IDispatch that knows no members, under any interface derived from IDispatch;
// QueryInterface answers IUnknown, IDispatch and the one interface id given.
template <class Interface>
class Object : public Interface {
public:
    explicit Object(const IID& iid)
        : m_iid(iid)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_iid) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        const ULONG r = --refs;
        if (r == 0)
            delete this;
        return r;
    }
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    ULONG refs = 1;

protected:
    virtual ~Object() = default;

private:
    IID m_iid;
};

class Pane final : public Object<sarvik2::IQnPane> {
public:
    Pane(QString n, VARIANT_BOOL close)
        : Object(IID_IDispatch)
        , name(std::move(n))
        , closeBorder(close)
    {
    }
    HRESULT get_CloseBorder(VARIANT_BOOL* v) override
    {
        *v = closeBorder;
        return S_OK;
    }
    HRESULT put_CloseBorder(VARIANT_BOOL v) override
    {
        closeBorder = v;
        ++writes;
        return S_OK;
    }
    HRESULT get_Name(BSTR* n) override
    {
        *n = bstrFromQString(name);
        return S_OK;
    }
    QString name;
    VARIANT_BOOL closeBorder;
    int writes = 0;
};

// A frame control whose panes are its own collection.
class Frame final : public Object<sarvik2::IQnFrameControl> {
public:
    class Panes final : public Object<sarvik2::IQnPanes> {
    public:
        explicit Panes(Frame* f)
            : Object(IID_IDispatch)
            , frame(f)
        {
        }
        HRESULT get_Item(VARIANT* index, sarvik2::IQnPane** pane) override
        {
            if (!index || index->vt != VT_I4 || index->lVal < 0 || size_t(index->lVal) >= frame->panes.size())
                return E_INVALIDARG;
            *pane = frame->panes[size_t(index->lVal)];
            (*pane)->AddRef();
            return S_OK;
        }
        HRESULT get_Count(SHORT* count) override
        {
            *count = SHORT(frame->panes.size());
            return S_OK;
        }
        Frame* frame;
    };

    Frame()
        : Object(sarvik2::IID_IQnFrameControl)
    {
    }
    ~Frame() override
    {
        for (Pane* p : panes)
            p->Release();
    }
    Frame* add(const QString& name, VARIANT_BOOL close)
    {
        panes.push_back(new Pane(name, close));
        return this;
    }
    HRESULT get_Panes(sarvik2::IQnPanes** out) override
    {
        *out = new Panes(this);
        return S_OK;
    }
    std::vector<Pane*> panes;
};

// A frame's side of a page: records the status changes and the keys offered to it.
class Site final : public IPropertyPageSite {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IPropertyPageSite) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT OnStatusChange(DWORD flags) override
    {
        statuses.push_back(flags);
        return S_OK;
    }
    HRESULT GetLocaleID(LCID* lcid) override
    {
        *lcid = 0x0409;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(void*) override
    {
        ++keysOffered;
        return keyAnswer;
    }
    ULONG refs = 1;
    std::vector<DWORD> statuses;
    int keysOffered = 0;
    HRESULT keyAnswer = S_OK;
};

} // namespace pagefakes
