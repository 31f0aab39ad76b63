#pragma once

#include "designer/browser/ZkPropertyBrowser.h"
#include "platform/com/Connection.h"
#include "platform/com/PropertyBrowsing.h"
#include "platform/com/TypeLib.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <set>
#include <vector>

// Types built by hand for the property browser's tests, and an automation object over one of
// them that keeps its property values in a map, raises exceptions on request and offers, when a
// test turns them on, categories, predefined strings, property pages and property-change events.
namespace handbuilt {

using namespace com;

inline const TYPEDESC kI2{VT_I2};
inline const TYPEDESC kI4{VT_I4};
inline const TYPEDESC kR8{VT_R8};
inline const TYPEDESC kBstr{VT_BSTR};
inline const TYPEDESC kBool{VT_BOOL};
inline const TYPEDESC kVariant{VT_VARIANT};
inline const TYPEDESC kDate{VT_DATE};

// A reference to the type at `index` of the same library, and a pointer to it.
TYPEDESC userType(UINT index);
TYPEDESC* pointerTo(UINT index); // lives as long as the program

FuncEntry getter(MEMBERID id, const char* name, TYPEDESC type, const char* doc = nullptr, DWORD help = 0);
FuncEntry putter(MEMBERID id, const char* name, TYPEDESC type, INVOKEKIND kind = INVOKE_PROPERTYPUT);
// A put that takes an index before the value.
FuncEntry indexedPutter(MEMBERID id, const char* name, TYPEDESC type);
FuncEntry method(MEMBERID id, const char* name);

TypeEntry dispatchType(const GUID& guid, const char* name, std::vector<FuncEntry> funcs);
TypeEntry aliasType(const char* name, TYPEDESC aliased);
TypeEntry enumType(const GUID& guid, const char* name, std::vector<ConstEntry> constants);
// An interface type that only carries a name (what a VT_PTR points to).
TypeEntry namedType(const char* name);

// The type information of the library's type at `index`.
ComPtr<ITypeInfo> typeOf(TypeLibEntry lib, UINT index = 0);
// A read/write property of both functions.
void addProperty(std::vector<FuncEntry>& funcs, MEMBERID id, const char* name, TYPEDESC type);

class FakeObject final : public IDispatch,
                         public ICategorizeProperties,
                         public IPerPropertyBrowsing,
                         public IConnectionPointContainer {
public:
    // A null type: an object without type information.
    static FakeObject* create(ComPtr<ITypeInfo> type);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override;

    HRESULT MapPropertyToCategory(DISPID id, PROPCAT* category) override;
    HRESULT GetCategoryName(PROPCAT category, LCID, BSTR* name) override;

    HRESULT GetDisplayString(DISPID, BSTR*) override { return E_NOTIMPL; }
    HRESULT MapPropertyToPage(DISPID id, CLSID* page) override;
    HRESULT GetPredefinedStrings(DISPID id, CALPOLESTR* strings, CADWORD* cookies) override;
    HRESULT GetPredefinedValue(DISPID id, DWORD cookie, VARIANT* value) override;

    HRESULT EnumConnectionPoints(IUnknown** e) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

    // What the members of the hand-built types call.
    HRESULT read(MEMBERID id, VARIANT* result, EXCEPINFO* excep);
    HRESULT write(MEMBERID id, const VARIANT& value, EXCEPINFO* excep);

    std::map<DISPID, Variant> values;
    std::vector<std::pair<DISPID, Variant>> writes;
    std::set<DISPID> failRead, failWrite;
    QString name = QStringLiteral("Object");
    // Offered interfaces.
    bool categorize = false;
    bool browsing = false;
    std::map<DISPID, PROPCAT> categories;
    std::map<PROPCAT, QString> categoryNames;
    std::map<DISPID, std::vector<std::pair<QString, Variant>>> predefined;
    std::map<DISPID, CLSID> pages;
    PropertyNotifyPoint notify{this};

private:
    explicit FakeObject(ComPtr<ITypeInfo> type)
        : m_type(std::move(type))
    {
    }
    ~FakeObject() override = default;
    ULONG m_refs = 1;
    ComPtr<ITypeInfo> m_type;
};

// A property-change sink that records what it is told.
class RecordingSink final : public IPropertyNotifySink {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT OnChanged(DISPID id) override
    {
        changed.push_back(id);
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
    ULONG refs = 1;
    std::vector<DISPID> changed;
};

// The names of the browser's current values, in order; the value of a name (the collection keeps
// the reference), null when there is none.
QStringList valueNames(sarvik2::CZkPropertyBrowser* browser);
sarvik2::CZkPropertyValue* value(sarvik2::CZkPropertyBrowser* browser, const QString& name);

} // namespace handbuilt
