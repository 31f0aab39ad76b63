/*
 * Shows and edits the properties that a selection of automation objects has in common. SetObjects
 * reads each new type into a cached property list, narrows the lists to their shared entries when
 * the types differ, and has the values collection build one value per property that can be read. A
 * value reads and writes its property on the selected objects through an accessor around
 * IDispatch::Invoke. The collection holds the object references and only lends them to its values,
 * so values must be cut off with setObjects(nullptr, 0) before those references go. Sink
 * connections also need the objects, and are therefore ended before the objects are released.
 */
#include "designer/browser/ZkPropertyBrowser.h"

#include "platform/com/PropertyBrowsing.h"
#include "platform/com/PropertyFrame.h"
#include "platform/com/StdFont.h"

#include <cstring>
#include <new>

namespace sarvik2 {

namespace {

constexpr CLSID CLSID_ZkPropertyBrowser = makeGuid(0x57BB6030, 0xF1F1, 0x426E, 0xA6, 0xCE, 0xA5, 0x53, 0xA3, 0xA6, 0x73, 0xA9);
constexpr CLSID CLSID_ZkPropertyValues = makeGuid(0xF3B96613, 0xD552, 0x44B3, 0x9D, 0xA4, 0x14, 0x6B, 0x25, 0x64, 0xEF, 0x2A);
constexpr CLSID CLSID_ZkPropertyValue = makeGuid(0xCEE94D68, 0xE663, 0x40B2, 0x94, 0x99, 0x78, 0x89, 0x8B, 0x05, 0x35, 0x47);

// The constructors pass the address of their class's descriptor to CZkDispatch, so all objects of
// a class share one cached type information.
ClassDescriptor gBrowserClass
    = makeZkDescriptor(&CLSID_ZkPropertyBrowser, &IID_IZkPropertyBrowser, "ZkPropertyBrowser", "ZkPropertyBrowser Class");
ClassDescriptor gValuesClass
    = makeZkDescriptor(&CLSID_ZkPropertyValues, &IID_IZkPropertyValues, "ZkPropertyValues", "ZkPropertyValues Class");
ClassDescriptor gValueClass
    = makeZkDescriptor(&CLSID_ZkPropertyValue, &IID_IZkPropertyValue, "ZkPropertyValue", "ZkPropertyValue Class");

// The kinds an argument or a result is passed as.
bool isPassedKind(VARTYPE type)
{
    // VT_I2 to VT_UNKNOWN is an unbroken run of codes that takes in VT_BSTR, VT_DISPATCH, VT_BOOL
    // and VT_VARIANT. VT_EMPTY, VT_NULL and array types fall outside it.
    return (type >= VT_I2 && type <= VT_UNKNOWN) || type == VT_UI1 || type == VT_INT || type == VT_UINT;
}

bool sameBstr(BSTR a, BSTR b)
{
    // A null BSTR has length 0, so null and empty texts are equal and memcmp is never given a null
    // pointer.
    const UINT bytes = SysStringByteLen(a);
    return bytes == SysStringByteLen(b) && (bytes == 0 || std::memcmp(a, b, bytes) == 0);
}

// Decides whether the readings of two objects show as one value. The types must match first: a
// VT_I2 of 3 and a VT_I4 of 3 are different. With `fonts` set, two distinct objects are also
// compared by their font attributes.
bool sameValue(const VARIANT& a, const VARIANT& b, bool fonts)
{
    if (a.vt != b.vt)
        return false;
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I2: return a.iVal == b.iVal;
    case VT_BOOL: return a.boolVal == b.boolVal;
    case VT_I4: return a.lVal == b.lVal;
    case VT_ERROR: return a.scode == b.scode;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        if (a.punkVal == b.punkVal)
            return true;
        if (!fonts || !a.punkVal || !b.punkVal)
            return false;
        // Two font objects with the same attributes show as one value.
        ComPtr<IFont> fa, fb;
        if (FAILED(a.punkVal->QueryInterface(IID_IFont, reinterpret_cast<void**>(&fa))) || !fa
            || FAILED(b.punkVal->QueryInterface(IID_IFont, reinterpret_cast<void**>(&fb))) || !fb)
            return false;
        // IsEqual answers S_FALSE for different fonts, which is a success code too, so the test
        // must be for S_OK itself.
        return fa->IsEqual(fb.get()) == S_OK;
    }
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_R8: return a.dblVal == b.dblVal;
    case VT_BSTR: return sameBstr(a.bstrVal, b.bstrVal);
    case VT_UI1: return a.bVal == b.bVal;
    // A type without a case above counts as different, so get_Value reports it as mixed once two
    // objects have been read.
    default: return false;
    }
}

} // namespace

// --- ZkPropertyAccessor

HRESULT ZkPropertyAccessor::call(DISPID id, WORD flags, VARTYPE resultType, VARIANT* result, std::initializer_list<Param> params)
{
    if (!target)
        return E_FAIL;
    // Invoke takes its arguments in reverse: for the parameters {a, b}, b goes to args[0] and a to
    // args[1].
    std::vector<VARIANT> args(params.size());
    size_t slot = params.size();
    for (const Param& p : params) {
        --slot; // last parameter first
        // The type only decides whether the value is passed; nothing is converted to it. A
        // parameter that is not passed leaves an empty variant in its slot, so the others keep
        // their places.
        if (isPassedKind(VARTYPE(p.type & 0xFF)) && p.value)
            VariantCopy(&args[slot], p.value);
    }
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp;
    dp.rgvarg = args.empty() ? nullptr : args.data();
    dp.cArgs = UINT(args.size());
    // IDispatch wants the new value of a property put as the named argument DISPID_PROPERTYPUT.
    // Named arguments come first in rgvarg, and the last parameter, the new value, is already at
    // args[0].
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        dp.rgdispidNamedArgs = &named;
        dp.cNamedArgs = 1;
    }
    // The exception record outlives the call so that keepError can read its texts; clearing it
    // here keeps an earlier failure from showing up in this one.
    clearExcepInfo(&m_excep);
    Variant out;
    const bool wanted = resultType != VT_EMPTY;
    UINT argErr = 0;
    HRESULT hr = target->Invoke(id, IID_NULL, 0, flags, &dp, wanted ? &out : nullptr, &m_excep, &argErr);
    args.clear();
    if (FAILED(hr)) {
        if (hr == DISP_E_EXCEPTION) {
            // The callee may put off filling the record until asked, so this has to run before
            // scode and the texts are read.
            if (m_excep.pfnDeferredFillIn)
                m_excep.pfnDeferredFillIn(&m_excep);
            // Source and description stay in the record for excepInfo(). The help file field is
            // set to null as it is freed, so it cannot be freed a second time.
            SysFreeString(std::exchange(m_excep.bstrHelpFile, nullptr));
            // An exception without a code of its own is still a failure.
            hr = FAILED(m_excep.scode) ? m_excep.scode : DISP_E_EXCEPTION;
        }
        return hr;
    }
    if (!wanted || !result)
        return hr;
    // VT_VARIANT asks for the result as it comes; for other types a result that cannot be
    // converted makes the whole call fail.
    if (resultType != VT_VARIANT && out.vt != resultType && FAILED(VariantChangeType(&out, &out, 0, resultType)))
        return E_FAIL;
    // A result of any other type is dropped: the call still succeeds and *result keeps what the
    // caller had in it.
    if (isPassedKind(resultType) || resultType == (VT_ARRAY | VT_BSTR) || resultType == (VT_ARRAY | VT_DISPATCH)) {
        VariantClear(result);
        *result = std::move(out);
    }
    return hr;
}

// --- CZkPropertyValue

CZkPropertyValue* CZkPropertyValue::create()
{
    return new (std::nothrow) CZkPropertyValue;
}

CZkPropertyValue::CZkPropertyValue()
    : CZkDispatch(&gValueClass)
{
}

// The objects are not released here, because they are borrowed from the values collection.
CZkPropertyValue::~CZkPropertyValue()
{
    if (m_info)
        m_info->Release();
    SysFreeString(m_errorSource);
    SysFreeString(m_errorDescription);
}

// Copies the texts of the accessor's last failure. It must run before the next call through the
// accessor, which clears them.
void CZkPropertyValue::keepError()
{
    zkStore(&m_errorSource, m_accessor.excepInfo().bstrSource);
    zkStore(&m_errorDescription, m_accessor.excepInfo().bstrDescription);
}

// Reads the property from object after object and compares each reading with the first. If all
// agree, that value is returned. Readings of 5, 5 and 7 stop at the third object with m_mixed at
// 1, S_OK and an empty *value, so a caller tells mixed from empty through get_Mixed. A failed read
// ends the loop with that object's error.
HRESULT CZkPropertyValue::get_Value(VARIANT* value)
{
    if (!value)
        return E_POINTER;
    m_mixed = 0;
    // The caller's variant is cleared, not just overwritten, so it must come in initialised.
    VariantClear(value);
    VariantClear(&m_cached);
    zkStore(&m_errorSource, nullptr);
    zkStore(&m_errorDescription, nullptr);
    if (!m_info)
        return E_FAIL;
    const bool fonts = m_info->kind() == ZkKindFont;
    Variant reference, last;
    bool first = true;
    for (int i = 0; i < m_count; ++i) {
        if (!m_objects[i])
            continue;
        m_accessor.target = m_objects[i];
        Variant read;
        const HRESULT hr = m_accessor.call(m_info->dispId(), DISPATCH_PROPERTYGET, m_info->varType(), &read);
        if (FAILED(hr)) {
            keepError();
            return hr;
        }
        if (first) {
            reference = read;
            first = false;
        } else if (!sameValue(reference, read, fonts)) {
            m_mixed = 1;
            return S_OK;
        }
        // Of equal readings the last is kept; for fonts that match only by attributes, this is the
        // font of the last object read.
        last = std::move(read);
    }
    if (first)
        return E_FAIL; // no object to read from
    // put_Value looks at the type of this value to recognise an object property.
    m_cached = std::move(last);
    return VariantCopy(value, &m_cached);
}

HRESULT CZkPropertyValue::put_Value(VARIANT value)
{
    zkStore(&m_errorSource, nullptr);
    zkStore(&m_errorDescription, nullptr);
    if (!m_info)
        return E_FAIL;
    // The type is passed on without its by-reference flag, as the argument is handed over by
    // value.
    const VARTYPE type = VARTYPE(m_info->varType() & ~VT_BYREF);
    HRESULT first = S_OK;
    bool wrote = false;
    for (int i = 0; i < m_count; ++i) {
        if (!m_objects[i])
            continue;
        // The type must be noted before the copy overwrites m_cached. When an object property is
        // being cleared, the lines below set VT_DISPATCH again, so the next object is cleared in
        // the same way.
        const VARTYPE remembered = m_cached.vt;
        VariantCopy(&m_cached, &value);
        // An empty value clears an object property.
        if ((remembered == VT_DISPATCH || type == VT_DISPATCH) && value.vt == VT_EMPTY) {
            // The copy left m_cached empty, so type and pointer can be set directly with nothing
            // to release. The object then receives a null VT_DISPATCH instead of an empty variant.
            m_cached.vt = VT_DISPATCH;
            m_cached.pdispVal = nullptr;
        }
        m_accessor.target = m_objects[i];
        const HRESULT hr = m_accessor.call(m_info->dispId(), DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, {{type, &m_cached}});
        wrote = true;
        // Every object is written; the first failure is the answer and its texts are kept.
        if (FAILED(hr) && SUCCEEDED(first)) {
            first = hr;
            keepError();
        }
    }
    // With no object to write to, the answer is E_FAIL and not the S_OK that `first` starts with.
    return wrote ? first : E_FAIL;
}

HRESULT CZkPropertyValue::get_Info(IZkPropertyInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = m_info;
    // Without a description the caller gets S_OK and a null pointer.
    if (m_info)
        m_info->AddRef();
    return S_OK;
}

// Null removes the description. The new reference is obtained before the old one is released, so
// setting the same description again cannot destroy it, and a refused one leaves the old in place.
HRESULT CZkPropertyValue::put_Info(IZkPropertyInfo* info)
{
    CZkPropertyInfo* p = nullptr;
    if (info && FAILED(info->QueryInterface(IID_IZkPropertyInfo, reinterpret_cast<void**>(&p))))
        return E_INVALIDARG;
    if (m_info)
        m_info->Release();
    // Every description the library hands out is a CZkPropertyInfo.
    m_info = p ? static_cast<CZkPropertyInfo*>(static_cast<IZkPropertyInfo*>(p)) : nullptr;
    return S_OK;
}

// Tells what the last get_Value found. put_Value does not update it, so after a write it is
// current only once the value has been read again.
HRESULT CZkPropertyValue::get_Mixed(LONG* mixed)
{
    if (!mixed)
        return E_POINTER;
    *mixed = m_mixed;
    return S_OK;
}

// Builds an enumeration of the strings the first object offers for this property, each item with
// its name, its cookie as value and the predefined value as data. The other objects are not asked.
HRESULT CZkPropertyValue::GetPredefinedStrings(IZkEnum** strings)
{
    if (m_count == 0 || !m_objects[0] || !m_info)
        return E_FAIL;
    ComPtr<IPerPropertyBrowsing> browsing;
    HRESULT hr = m_objects[0]->QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(&browsing));
    if (FAILED(hr) || !browsing)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    const DISPID id = m_info->dispId();
    // Null `strings` only asks whether there are any: the object's own answer is passed back and
    // nothing is built. Init uses this form.
    if (!strings)
        return browsing->GetPredefinedStrings(id, nullptr, nullptr);
    CALPOLESTR texts;
    CADWORD cookies;
    hr = browsing->GetPredefinedStrings(id, &texts, &cookies);
    if (FAILED(hr))
        return hr;
    CZkEnum* e = CZkEnum::create();
    for (ULONG i = 0; i < texts.cElems; ++i) {
        // A text without a cookie gets its own position instead: with 3 texts and 2 cookies the
        // third text has cookie 2.
        const DWORD cookie = i < cookies.cElems && cookies.pElems ? cookies.pElems[i] : DWORD(i);
        // Even when the enumeration could not be created the loop runs on, because each text still
        // has to be freed; the failure is reported after the clean-up.
        if (e) {
            BStr name(texts.pElems[i]);
            IZkEnumItem* item = nullptr;
            if (SUCCEEDED(e->items()->Add(name.get(), &item)) && item) {
                auto* entry = static_cast<CZkEnumItem*>(item);
                entry->put_Value(LONG(cookie));
                Variant data;
                // An item whose value cannot be fetched stays in the list without data.
                if (SUCCEEDED(browsing->GetPredefinedValue(id, cookie, &data)))
                    entry->setData(data);
                item->Release();
            }
        }
        // The object allocated the texts and both arrays with the COM task allocator, and freeing
        // them is the caller's duty.
        CoTaskMemFree(texts.pElems[i]);
    }
    CoTaskMemFree(texts.pElems);
    CoTaskMemFree(cookies.pElems);
    if (!e)
        return E_OUTOFMEMORY;
    *strings = e;
    return S_OK;
}

// Makes a new error object from the texts kept by the last get_Value or put_Value. Both clear the
// texts when they start, so after a success the error object is made from null texts.
HRESULT CZkPropertyValue::GetErrorInfo(IZkErrorInfo** error)
{
    if (!error)
        return E_POINTER;
    *error = CZkErrorInfo::create(m_errorSource, m_errorDescription);
    return *error ? S_OK : E_OUTOFMEMORY;
}

bool CZkPropertyValue::HasPropertyPage()
{
    if (m_count == 0 || !m_objects[0] || !m_info)
        return false;
    ComPtr<IPerPropertyBrowsing> browsing;
    if (FAILED(m_objects[0]->QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(&browsing))) || !browsing)
        return false;
    CLSID page;
    // An object may succeed and still name no page, which it shows by CLSID_NULL.
    return SUCCEEDED(browsing->MapPropertyToPage(m_info->dispId(), &page)) && page != CLSID_NULL;
}

// Opens the property page that the first object names for this property, but gives the frame all
// the objects, so that the page can work on the whole selection.
HRESULT CZkPropertyValue::ShowPropertyPage(HWND owner)
{
    if (m_count == 0 || !m_objects[0] || !m_info)
        return E_FAIL;
    ComPtr<IPerPropertyBrowsing> browsing;
    HRESULT hr = m_objects[0]->QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(&browsing));
    if (FAILED(hr) || !browsing)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    CLSID page;
    hr = browsing->MapPropertyToPage(m_info->dispId(), &page);
    if (FAILED(hr))
        return hr;
    std::vector<IUnknown*> objects;
    for (int i = 0; i < m_count; ++i)
        if (m_objects[i])
            objects.push_back(m_objects[i]);
    // The parameters point into this string, the object vector and `page`, so all three must live
    // until the frame call returns.
    const QString caption = m_info->name();
    OCPFIPARAMS params;
    params.hWndOwner = owner;
    params.x = 16;
    params.y = 25;
    params.lpszCaption = reinterpret_cast<LPCOLESTR>(caption.utf16());
    params.cObjects = ULONG(objects.size());
    params.lplpUnk = objects.data();
    params.cPages = 1;
    params.lpPages = &page;
    params.lcid = 0;
    params.dispidInitialProperty = m_info->dispId();
    return OleCreatePropertyFrameIndirect(&params);
}

// --- CZkPropertyValues

CZkPropertyValues* CZkPropertyValues::create()
{
    return new (std::nothrow) CZkPropertyValues;
}

CZkPropertyValues::CZkPropertyValues()
    : CZkDispatch(&gValuesClass)
{
}

CZkPropertyValues::~CZkPropertyValues()
{
    Clear();
}

HRESULT CZkPropertyValues::get_Count(SHORT* count)
{
    if (!count)
        return E_POINTER;
    *count = SHORT(m_values.count());
    return S_OK;
}

HRESULT CZkPropertyValues::Item(VARIANT index, IZkPropertyValue** value)
{
    if (!value)
        return E_POINTER;
    // A value is found by position or by its property's name. One without a description has no key
    // and can be reached by position only.
    const int at = zkLookup(index, m_values.count(), [this](int i) {
        CZkPropertyInfo* info = m_values.at(i)->info();
        return info ? info->nameKey() : BSTR(nullptr);
    });
    if (at < 0)
        return E_FAIL;
    *value = m_values.at(at);
    (*value)->AddRef();
    return S_OK;
}

// Appends a value that has the collection's objects but no description yet; reading or writing it
// gives E_FAIL until put_Info is called. `value` may be null when the caller does not want the new
// value back.
HRESULT CZkPropertyValues::Add(IZkPropertyValue** value)
{
    if (value)
        *value = nullptr;
    CZkPropertyValue* added = CZkPropertyValue::create();
    if (!added)
        return E_FAIL;
    if (FAILED(m_values.append(added))) {
        added->Release();
        return E_FAIL;
    }
    added->setObjects(m_objects.data(), int(m_objects.size()));
    if (value) {
        // The reference from create() now belongs to the array, so the caller needs one of its
        // own.
        added->AddRef();
        *value = added;
    }
    return S_OK;
}

HRESULT CZkPropertyValues::Remove(VARIANT index)
{
    const int at = zkLookup(index, m_values.count(), [this](int i) {
        CZkPropertyInfo* info = m_values.at(i)->info();
        return info ? info->nameKey() : BSTR(nullptr);
    });
    if (at < 0)
        return E_FAIL;
    // The caller may still hold this value, and it must not go on using objects that the
    // collection can release at any time.
    m_values.at(at)->setObjects(nullptr, 0);
    return m_values.removeAt(at) ? S_OK : E_FAIL;
}

// Replaces the contents: takes a reference on each non-null object, then makes a value for each
// property in `list`. Without a list, the collection holds the objects and no values.
HRESULT CZkPropertyValues::Init(IDispatch** objects, SHORT count, CZkTypeInfo* list)
{
    Clear();
    try {
        for (int i = 0; objects && i < count; ++i)
            if (objects[i]) {
                // The pointer is stored before it is counted. If push_back throws, this object has
                // no extra reference, and Clear releases exactly those stored so far.
                m_objects.push_back(objects[i]);
                objects[i]->AddRef();
            }
    } catch (const std::bad_alloc&) {
        Clear();
        return E_OUTOFMEMORY;
    }
    if (!list)
        return S_OK;
    SHORT properties = 0;
    if (FAILED(list->get_Count(&properties)))
        return S_OK;
    for (SHORT i = 0; i < properties; ++i) {
        IZkPropertyInfo* info = nullptr;
        // A VT_I2 index is taken as a position, so names play no part here.
        if (FAILED(list->Item(Variant::fromI2(i), &info)) || !info)
            continue;
        CZkPropertyValue* value = CZkPropertyValue::create();
        if (!value) {
            info->Release();
            continue;
        }
        value->put_Info(info);
        value->setObjects(m_objects.data(), int(m_objects.size()));
        Variant read;
        // This trial read decides whether the property is shown. Mixed readings count as success,
        // so a property that differs between the objects is kept, while one whose read fails is
        // left out.
        const bool kept = SUCCEEDED(value->get_Value(&read));
        if (value->GetPredefinedStrings(nullptr) == S_OK)
            info->put_Kind(ZkKindPredefined);
        info->Release();
        if (!kept || FAILED(m_values.append(value))) {
            // The value was not taken into the array, so it is cut off from the objects and its
            // only reference is dropped.
            value->setObjects(nullptr, 0);
            value->Release();
        }
    }
    return S_OK;
}

HRESULT CZkPropertyValues::Clear()
{
    // A value someone still holds must not reach the objects released here.
    for (int i = 0; i < m_values.count(); ++i)
        m_values.at(i)->setObjects(nullptr, 0);
    m_values.clear();
    // Unadvise reaches the connection points through m_objects, so it must come before the objects
    // are released.
    Unadvise();
    for (IDispatch* o : m_objects)
        o->Release();
    m_objects.clear();
    return S_OK;
}

// Connects the sink to each object that offers property notifications. An earlier sink is
// disconnected first, so a null `sink` simply ends the notifications.
HRESULT CZkPropertyValues::Advise(IPropertyNotifySink* sink)
{
    Unadvise();
    if (!sink)
        return S_OK;
    try {
        // Cookies and objects share their indexes; a cookie of 0 marks an object without a
        // connection.
        m_cookies.assign(m_objects.size(), 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (size_t i = 0; i < m_objects.size(); ++i) {
        ComPtr<IConnectionPointContainer> container;
        // An object without connection points is no failure; the sink just hears nothing from it.
        if (FAILED(m_objects[i]->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) || !container)
            continue;
        ComPtr<IConnectionPoint> point;
        if (FAILED(container->FindConnectionPoint(IID_IPropertyNotifySink, &point)) || !point)
            continue;
        DWORD cookie = 0;
        if (SUCCEEDED(point->Advise(sink, &cookie)))
            m_cookies[i] = cookie;
    }
    return S_OK;
}

// Ends the connections made by Advise. Only cookies were kept, so each connection point is looked
// up again. The cookies are emptied at the end, which makes a second call do nothing.
HRESULT CZkPropertyValues::Unadvise()
{
    for (size_t i = 0; i < m_cookies.size() && i < m_objects.size(); ++i) {
        if (m_cookies[i] == 0)
            continue;
        ComPtr<IConnectionPointContainer> container;
        ComPtr<IConnectionPoint> point;
        if (SUCCEEDED(m_objects[i]->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))
            && container && SUCCEEDED(container->FindConnectionPoint(IID_IPropertyNotifySink, &point)) && point)
            point->Unadvise(m_cookies[i]);
    }
    m_cookies.clear();
    return S_OK;
}

// --- CZkPropertyBrowser

CZkPropertyBrowser* CZkPropertyBrowser::create()
{
    auto* b = new (std::nothrow) CZkPropertyBrowser;
    // The constructor cannot report a failed allocation, so its two members are checked here. The
    // destructor copes with either being null.
    if (b && (!b->m_enums || !b->m_values)) {
        b->Release();
        return nullptr;
    }
    return b;
}

CZkPropertyBrowser::CZkPropertyBrowser()
    : CZkDispatch(&gBrowserClass)
    , m_enums(CZkEnums::create())
    , m_values(CZkPropertyValues::create())
{
}

CZkPropertyBrowser::~CZkPropertyBrowser()
{
    dropValues();
    if (m_current)
        m_current->Release();
    m_cache.clear();
    if (m_enums)
        m_enums->Release();
}

// Clears the collection before letting go of it, because a caller may still hold a reference from
// get_Values. That caller is left with an empty collection, and the selected objects and the sink
// are free.
void CZkPropertyBrowser::dropValues()
{
    if (m_values) {
        m_values->Unadvise();
        m_values->Clear();
        m_values->Release();
        m_values = nullptr;
    }
}

// The list returned is borrowed from the cache; a caller that keeps it must add a reference. Null
// means that the type has not been read or could not be stored.
CZkTypeInfo* CZkPropertyBrowser::cached(const GUID& guid) const
{
    for (int i = 0; i < m_cache.count(); ++i)
        if (m_cache.at(i)->guid() == guid)
            return m_cache.at(i);
    return nullptr;
}

HRESULT CZkPropertyBrowser::get_Values(IZkPropertyValues** values)
{
    if (!values)
        return E_POINTER;
    *values = m_values;
    // After SetObjects with no objects there is no collection, and the caller gets null with S_OK.
    if (m_values)
        m_values->AddRef();
    return S_OK;
}

// Makes `objects` the selection and connects `sink` to them. The old selection is dropped first,
// so a call that fails does not bring it back.
HRESULT CZkPropertyBrowser::SetObjects(IDispatch** objects, SHORT count, IPropertyNotifySink* sink)
{
    dropValues();
    if (m_current) {
        m_current->Release();
        m_current = nullptr;
    }
    if (!objects || count <= 0)
        return S_OK;

    std::vector<GUID> types; // distinct, in order of first appearance
    std::vector<IDispatch*> typed; // the objects shown: those that have a type
    for (int i = 0; i < count; ++i) {
        IDispatch* object = objects[i];
        if (!object)
            continue;
        ComPtr<ITypeInfo> type;
        // An object without type information is left out of the selection, and the others are
        // still shown.
        if (FAILED(object->GetTypeInfo(0, LOCALE_SYSTEM_DEFAULT, &type)) || !type)
            continue;
        ComPtr<IDispatch> carrier; // the object that carries the type, when another does
        TYPEATTR* attr = nullptr;
        // If the object's own type gives no attributes, two more sources are tried in turn: the
        // object its DISPID_TYPE_CARRIER property returns, then IProvideClassInfo. When these fail
        // too, the object is left out.
        if (FAILED(type->GetTypeAttr(&attr)) || !attr) {
            attr = nullptr;
            ZkPropertyAccessor accessor;
            accessor.target = object;
            Variant other;
            if (SUCCEEDED(accessor.call(DISPID_TYPE_CARRIER, DISPATCH_PROPERTYGET, VT_DISPATCH, &other))
                && other.vt == VT_DISPATCH && other.pdispVal) {
                carrier = other.pdispVal;
                if (FAILED(carrier->GetTypeInfo(0, LOCALE_SYSTEM_DEFAULT, &type)) || !type
                    || FAILED(type->GetTypeAttr(&attr)))
                    attr = nullptr;
            }
            if (!attr) {
                ComPtr<IProvideClassInfo> classInfo;
                if (SUCCEEDED(object->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&classInfo))) && classInfo
                    && SUCCEEDED(classInfo->GetClassInfo(&type)) && type && FAILED(type->GetTypeAttr(&attr)))
                    attr = nullptr;
            }
            if (!attr)
                continue;
        }
        typed.push_back(object);
        // The attributes are released at the end of this round, so the GUID is copied for later
        // use.
        const GUID guid = attr->guid;
        bool known = false;
        for (const GUID& g : types)
            known = known || g == guid;
        if (!known) {
            types.push_back(guid);
            // Each type is read once and its list stays cached for later selections, whichever
            // object of that type is selected then.
            if (!cached(guid)) {
                CZkTypeInfo* list = CZkTypeInfo::create();
                if (list) {
                    GUID copy = guid;
                    list->put_Guid(&copy);
                    list->put_Enums(m_enums);
                    // The list is read from the object that supplied the type, which is the
                    // carrier when there is one.
                    list->Read(carrier ? carrier.get() : object, type.get(), attr);
                    // The cache takes over the reference from create(); if it cannot grow, the
                    // list is released here and cached() will not find this type.
                    if (FAILED(m_cache.append(list)))
                        list->Release();
                }
            }
        }
        type->ReleaseTypeAttr(attr);
    }

    if (types.empty())
        return E_FAIL;
    if (types.size() == 1) {
        m_current = cached(types.front());
        if (!m_current)
            return E_FAIL;
        // With a single type the cached list itself is used, so it needs a second reference beside
        // the cache's.
        m_current->AddRef();
    } else {
        // Several types need a list of their own, since entries are removed from it and the cached
        // lists must stay whole. If the first type has Name, Left and Width and the second only
        // Name and Width, Left is removed, and the other two stay if equals() accepts them.
        m_current = CZkTypeInfo::create();
        if (!m_current)
            return E_OUTOFMEMORY;
        if (CZkTypeInfo* first = cached(types.front()))
            m_current->CopyFrom(first);
        else
            m_current->put_Enums(m_enums);
        for (size_t t = 1; t < types.size(); ++t) {
            CZkTypeInfo* other = cached(types[t]);
            if (!other)
                continue;
            // Going backwards, a removal shifts only entries that were already checked.
            for (int i = m_current->count() - 1; i >= 0; --i) {
                bool shared = false;
                for (int j = 0; j < other->count() && !shared; ++j)
                    shared = m_current->at(i)->equals(*other->at(j));
                if (!shared)
                    m_current->removeAt(i);
            }
        }
    }
    m_current->Sort();

    m_values = CZkPropertyValues::create();
    if (!m_values)
        return E_OUTOFMEMORY;
    // Init takes its own references, so the caller's array is not needed after this call. Advise
    // has to follow it, because it connects to the objects stored there.
    HRESULT hr = m_values->Init(typed.data(), SHORT(typed.size()), m_current);
    if (SUCCEEDED(hr))
        hr = m_values->Advise(sink);
    return hr;
}

} // namespace sarvik2
