/*
 * Builds type library entries in memory and runs an automation object over them. The builder
 * functions produce function, type and constant entries, and typeOf turns a finished library into
 * live type information for FakeObject::create. A call then goes from Invoke through that type
 * information to an entry's lambda, which lands in read or write with the member id it captured.
 * Those two work on the object's public maps and sets, which a test fills beforehand and inspects
 * afterwards. The last functions look up results in the browser under test.
 */
#include "HandBuiltTypes.h"

#include <deque>

namespace handbuilt {

namespace {

// The instance arrives as the IDispatch pointer that Invoke handed over, so the void pointer must
// become IDispatch again first. FakeObject has several bases, and a direct cast from void would
// skip the pointer adjustment between them.
FakeObject* fake(void* instance)
{
    return static_cast<FakeObject*>(static_cast<IDispatch*>(instance));
}

} // namespace

TYPEDESC userType(UINT index)
{
    TYPEDESC t;
    t.vt = VT_USERDEFINED;
    t.hreftype = typeRef(index);
    return t;
}

// Each call stores two entries: the user type, then the VT_PTR that refers to it. The store must
// be a deque, because its push_back leaves earlier elements where they are; a vector could move
// them and break both the inner lptdesc and pointers already returned.
TYPEDESC* pointerTo(UINT index)
{
    static std::deque<TYPEDESC> store;
    store.push_back(userType(index));
    TYPEDESC p;
    p.vt = VT_PTR;
    p.lptdesc = &store.back();
    store.push_back(p);
    return &store.back();
}

FuncEntry getter(MEMBERID id, const char* name, TYPEDESC type, const char* doc, DWORD help)
{
    FuncEntry f{id, name, INVOKE_PROPERTYGET, 0, {}, nullptr};
    f.result = type;
    f.doc = doc;
    f.helpContext = help;
    f.call = [id](void* instance, VARIANT*, UINT, VARIANT* result, EXCEPINFO* excep) {
        return fake(instance)->read(id, result, excep);
    };
    return f;
}

// The kind parameter lets the same entry serve as a put by reference. The lambda ignores it and
// stores the first argument either way.
FuncEntry putter(MEMBERID id, const char* name, TYPEDESC type, INVOKEKIND kind)
{
    FuncEntry f{id, name, kind, 0, {{"value", type, PARAMFLAG_FIN}}, nullptr};
    f.result = TYPEDESC{VT_VOID};
    f.call = [id](void* instance, VARIANT* args, UINT, VARIANT*, EXCEPINFO* excep) {
        return fake(instance)->write(id, args[0], excep);
    };
    return f;
}

FuncEntry indexedPutter(MEMBERID id, const char* name, TYPEDESC type)
{
    FuncEntry f{id, name, INVOKE_PROPERTYPUT, 0, {{"index", kI4, PARAMFLAG_FIN}, {"value", type, PARAMFLAG_FIN}}, nullptr};
    f.result = TYPEDESC{VT_VOID};
    // The value is the second declared parameter, hence args[1]. The index in args[0] is dropped,
    // so writes to different indexes overwrite one value under the same id.
    f.call = [id](void* instance, VARIANT* args, UINT, VARIANT*, EXCEPINFO* excep) {
        return fake(instance)->write(id, args[1], excep);
    };
    return f;
}

FuncEntry method(MEMBERID id, const char* name)
{
    FuncEntry f{id, name, INVOKE_FUNC, 0, {}, nullptr};
    f.result = TYPEDESC{VT_VOID};
    // Succeeds without touching the instance, so calling a method leaves no trace in the object.
    f.call = [](void*, VARIANT*, UINT, VARIANT*, EXCEPINFO*) { return S_OK; };
    return f;
}

// Both entries share one id; only their invoke kind tells the read from the write.
void addProperty(std::vector<FuncEntry>& funcs, MEMBERID id, const char* name, TYPEDESC type)
{
    funcs.push_back(getter(id, name, type));
    funcs.push_back(putter(id, name, type));
}

TypeEntry dispatchType(const GUID& guid, const char* name, std::vector<FuncEntry> funcs)
{
    return TypeEntry{guid, name, TKIND_DISPATCH, TYPEFLAG_FDISPATCHABLE, nullptr, std::move(funcs), {}, {}};
}

TypeEntry aliasType(const char* name, TYPEDESC aliased)
{
    TypeEntry t{GUID_NULL, name, TKIND_ALIAS, 0, nullptr, {}, {}, {}};
    t.alias = aliased;
    return t;
}

TypeEntry enumType(const GUID& guid, const char* name, std::vector<ConstEntry> constants)
{
    return TypeEntry{guid, name, TKIND_ENUM, 0, nullptr, {}, std::move(constants), {}};
}

TypeEntry namedType(const char* name)
{
    return TypeEntry{GUID_NULL, name, TKIND_DISPATCH, 0, nullptr, {}, {}, {}};
}

ComPtr<ITypeInfo> typeOf(TypeLibEntry lib, UINT index)
{
    ITypeLib* l = nullptr;
    if (FAILED(CreateTypeLib(std::make_shared<TypeLibEntry>(std::move(lib)), &l)))
        return {};
    // Stays null if the lookup fails, so the caller gets an empty pointer, as it does when the
    // library can't be created.
    ITypeInfo* t = nullptr;
    l->GetTypeInfo(index, &t);
    l->Release();
    return ComPtr<ITypeInfo>::attach(t);
}

FakeObject* FakeObject::create(ComPtr<ITypeInfo> type)
{
    return new FakeObject(std::move(type));
}

HRESULT FakeObject::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The two optional interfaces depend on flags read at each call, so a test must set them
    // before the browser asks.
    if (riid == IID_IUnknown || riid == IID_IDispatch)
        *ppv = static_cast<IDispatch*>(this);
    else if (riid == IID_ICategorizeProperties && categorize)
        *ppv = static_cast<ICategorizeProperties*>(this);
    else if (riid == IID_IPerPropertyBrowsing && browsing)
        *ppv = static_cast<IPerPropertyBrowsing*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG FakeObject::Release()
{
    // The count starts at 1 for the creator of the object, who owes one Release.
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

HRESULT FakeObject::GetTypeInfoCount(UINT* count)
{
    *count = m_type ? 1 : 0;
    return S_OK;
}

HRESULT FakeObject::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    *info = m_type.get();
    if (!m_type)
        return E_NOTIMPL;
    // The caller receives its own reference, as get() adds none.
    m_type->AddRef();
    return S_OK;
}

HRESULT FakeObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    return m_type ? m_type->GetIDsOfNames(names, count, ids) : E_NOTIMPL;
}

HRESULT FakeObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                           UINT* argErr)
{
    if (!m_type)
        return E_NOTIMPL;
    // The cast must stay IDispatch, since fake() reverses exactly this conversion.
    return m_type->Invoke(static_cast<IDispatch*>(this), id, flags, params, result, excep, argErr);
}

HRESULT FakeObject::read(MEMBERID id, VARIANT* result, EXCEPINFO* excep)
{
    if (failRead.count(id))
        return raiseException(excep, name, QStringLiteral("Cannot read %1").arg(id), E_ACCESSDENIED);
    // An id that was never set gets a default Variant inserted here, so reading it changes the map
    // but doesn't fail.
    return VariantCopy(result, &values[id]);
}

HRESULT FakeObject::write(MEMBERID id, const VARIANT& value, EXCEPINFO* excep)
{
    // Recorded before the failure check, so refused writes show up in the list too, while the
    // stored value stays as it was and no event fires.
    writes.emplace_back(id, value);
    if (failWrite.count(id))
        return raiseException(excep, name, QStringLiteral("Invalid value for %1").arg(id), E_INVALIDARG);
    values[id] = value;
    // Fired after the value is stored, so a sink that reads the property back sees the new one.
    notify.fireChanged(id);
    return S_OK;
}

HRESULT FakeObject::MapPropertyToCategory(DISPID id, PROPCAT* category)
{
    const auto it = categories.find(id);
    if (it == categories.end())
        return E_FAIL;
    *category = it->second;
    return S_OK;
}

HRESULT FakeObject::GetCategoryName(PROPCAT category, LCID, BSTR* name)
{
    const auto it = categoryNames.find(category);
    if (it == categoryNames.end())
        return E_FAIL;
    *name = bstrFromQString(it->second);
    return S_OK;
}

HRESULT FakeObject::MapPropertyToPage(DISPID id, CLSID* page)
{
    const auto it = pages.find(id);
    *page = it == pages.end() ? CLSID_NULL : it->second;
    return it == pages.end() ? E_FAIL : S_OK;
}

HRESULT FakeObject::GetPredefinedStrings(DISPID id, CALPOLESTR* strings, CADWORD* cookies)
{
    const auto it = predefined.find(id);
    if (it == predefined.end())
        return E_FAIL;
    // Without both output arrays the call only answers whether the property has predefined
    // strings.
    if (!strings || !cookies)
        return S_OK;
    const ULONG n = ULONG(it->second.size());
    strings->cElems = cookies->cElems = n;
    strings->pElems = static_cast<LPOLESTR*>(CoTaskMemAlloc(n * sizeof(LPOLESTR)));
    cookies->pElems = static_cast<DWORD*>(CoTaskMemAlloc(n * sizeof(DWORD)));
    for (ULONG i = 0; i < n; ++i) {
        strings->pElems[i] = taskString(it->second[i].first);
        // Cookies start at 100, so they differ from plain positions: the third string gets 102,
        // and GetPredefinedValue subtracts 100 to reach index 2.
        cookies->pElems[i] = 100 + i;
    }
    return S_OK;
}

HRESULT FakeObject::GetPredefinedValue(DISPID id, DWORD cookie, VARIANT* value)
{
    const auto it = predefined.find(id);
    // With three entries, cookies 100 to 102 are accepted and 103 fails.
    if (it == predefined.end() || cookie < 100 || cookie - 100 >= it->second.size())
        return E_FAIL;
    return VariantCopy(value, &it->second[cookie - 100].second);
}

HRESULT FakeObject::EnumConnectionPoints(IUnknown** e)
{
    *e = nullptr;
    return E_NOTIMPL;
}

HRESULT FakeObject::FindConnectionPoint(REFIID riid, IConnectionPoint** point)
{
    return notify.find(riid, point);
}

HRESULT RecordingSink::QueryInterface(REFIID riid, void** ppv)
{
    *ppv = riid == IID_IUnknown || riid == IID_IPropertyNotifySink ? this : nullptr;
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

QStringList valueNames(sarvik2::CZkPropertyBrowser* browser)
{
    QStringList out;
    sarvik2::CZkPropertyValues* values = browser->values();
    // A browser without a collection gives an empty list.
    for (int i = 0; values && i < values->count(); ++i)
        out << values->at(i)->info()->name();
    return out;
}

// The result is borrowed: callers must not release it, nor use it once the collection has let go
// of the item.
sarvik2::CZkPropertyValue* value(sarvik2::CZkPropertyBrowser* browser, const QString& name)
{
    sarvik2::IZkPropertyValue* v = nullptr;
    if (!browser->values() || FAILED(browser->values()->Item(Variant::fromText(name), &v)))
        return nullptr;
    v->Release(); // the collection keeps its own
    return static_cast<sarvik2::CZkPropertyValue*>(v);
}

} // namespace handbuilt
