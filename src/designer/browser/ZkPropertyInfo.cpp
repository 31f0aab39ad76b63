/*
 * Implements the counted objects that describe properties and enumerations to a caller working
 * through COM interfaces. Small file-local templates carry the shared work: getLong hands out
 * numbers, handOut hands out counted pointers, and four collection helpers serve both the item
 * list and the enumeration list. An enumeration is built in steps: Add creates and names it,
 * put_Guid gives it the key that ItemByGuid searches for, and get_Items leads to the list that
 * takes its items. A property description then holds its own reference to an enumeration through
 * put_Enum. Factories answer null when the object or a part it cannot do without was not
 * allocated.
 */
#include "designer/browser/ZkPropertyInfo.h"

#include <new>

namespace sarvik2 {

namespace {

// These class ids are local to this file, so other code reaches the classes through their create
// methods.
constexpr CLSID CLSID_ZkEnum = makeGuid(0x2274E946, 0xB9DB, 0x49D6, 0xAA, 0x86, 0xD3, 0x66, 0x79, 0xFF, 0x38, 0xBD);
constexpr CLSID CLSID_ZkEnumItem = makeGuid(0x3BB43FBE, 0x4BA0, 0x41C7, 0xB4, 0xC2, 0x14, 0x1B, 0xB5, 0x9C, 0x4A, 0xA8);
constexpr CLSID CLSID_ZkEnumItems = makeGuid(0x87D2A516, 0x48F0, 0x4BA1, 0xB6, 0xDA, 0x1D, 0x59, 0xD0, 0x1B, 0x4B, 0x7F);
constexpr CLSID CLSID_ZkEnums = makeGuid(0x3BEE320D, 0x4989, 0x4A12, 0x8E, 0x69, 0x36, 0x9D, 0x0A, 0xA1, 0xC0, 0x84);
constexpr CLSID CLSID_ZkErrorInfo = makeGuid(0xF8202D95, 0x4B06, 0x4456, 0xA9, 0x75, 0xCC, 0x70, 0xF9, 0x5C, 0xEA, 0x83);
constexpr CLSID CLSID_ZkPropertyInfo = makeGuid(0xF83A1180, 0xB838, 0x4AD1, 0xBA, 0x55, 0x8A, 0x48, 0xF8, 0x67, 0x9D, 0x9E);

// One descriptor ties a class id to its interface id and names. Each constructor passes the
// address of its descriptor to CZkDispatch, so all instances of a class share it; it has to stay
// at namespace scope to outlive them.
ClassDescriptor gEnumClass = makeZkDescriptor(&CLSID_ZkEnum, &IID_IZkEnum, "ZkEnum", "ZkEnum Class");
ClassDescriptor gEnumItemClass = makeZkDescriptor(&CLSID_ZkEnumItem, &IID_IZkEnumItem, "ZkEnumItem", "ZkEnumItem Class");
ClassDescriptor gEnumItemsClass = makeZkDescriptor(&CLSID_ZkEnumItems, &IID_IZkEnumItems, "ZkEnumItems", "ZkEnumItems Class");
ClassDescriptor gEnumsClass = makeZkDescriptor(&CLSID_ZkEnums, &IID_IZkEnums, "ZkEnums", "ZkEnums Class");
ClassDescriptor gErrorInfoClass = makeZkDescriptor(&CLSID_ZkErrorInfo, &IID_IZkErrorInfo, "ZkErrorInfo", "ZkErrorInfo Class");
ClassDescriptor gPropertyInfoClass
    = makeZkDescriptor(&CLSID_ZkPropertyInfo, &IID_IZkPropertyInfo, "ZkPropertyInfo", "ZkPropertyInfo Class");

// Widens the stored type to the LONG of the interface, such as a VARTYPE of 2 to the LONG 2. A
// null out pointer is refused before anything is written.
template <class T>
HRESULT getLong(T value, LONG* out)
{
    if (!out)
        return E_POINTER;
    *out = LONG(value);
    return S_OK;
}

// Passes a pointer across the interface with a reference of its own, which the caller must
// release. On either failure *out is left as it was, so callers must look at the result before
// using it.
template <class Element>
HRESULT handOut(Element* element, Element** out)
{
    if (!out)
        return E_POINTER;
    if (!element)
        return E_FAIL;
    element->AddRef();
    *out = element;
    return S_OK;
}


// The collections of enumeration items and of enumerations look up, count, add and remove alike.
template <class Interface, class Element>
HRESULT itemOf(ZkElements<Element>& elements, VARIANT index, Interface** out)
{
    if (!out)
        return E_POINTER;
    // The lookup gets the element count and a way to fetch the name at a position, so it needs no
    // knowledge of the element type. A negative answer means that nothing matched.
    const int at = zkLookup(index, elements.count(), [&elements](int i) { return elements.at(i)->nameKey(); });
    if (at < 0)
        return E_FAIL;
    // Naming Interface explicitly makes the element convert to its base interface; deduction from
    // the two arguments would give conflicting types.
    return handOut<Interface>(elements.at(at), out);
}

// The interface reports a SHORT, so the figure is exact up to 32767 elements.
template <class Element>
HRESULT countOf(ZkElements<Element>& elements, SHORT* count)
{
    if (!count)
        return E_POINTER;
    *count = SHORT(elements.count());
    return S_OK;
}

// Creates an element, appends it and then names it. The out pointer is optional: with null the
// element is still added, and otherwise it is cleared first so that a failure leaves null behind.
template <class Interface, class Element>
HRESULT addTo(ZkElements<Element>& elements, BSTR name, Interface** out)
{
    if (out)
        *out = nullptr;
    Element* added = Element::create();
    if (!added)
        return E_FAIL;
    if (FAILED(elements.append(added))) {
        // The collection did not take the element, so the reference from create is dropped here
        // and the element goes away.
        added->Release();
        return E_FAIL;
    }
    added->put_Name(name);
    if (out) {
        // The reference from create stays with the collection, and the caller gets a second one.
        // Without it, the caller's Release would take away the collection's hold.
        added->AddRef();
        *out = added;
    }
    return S_OK;
}

template <class Element>
HRESULT removeFrom(ZkElements<Element>& elements, VARIANT index)
{
    const int at = zkLookup(index, elements.count(), [&elements](int i) { return elements.at(i)->nameKey(); });
    // The position is tested first, so removeAt is not reached with a negative one. An unknown
    // index and a failed removal give the same E_FAIL.
    return at >= 0 && elements.removeAt(at) ? S_OK : E_FAIL;
}

} // namespace

// --- CZkEnumItem

CZkEnumItem* CZkEnumItem::create()
{
    // The nothrow form yields null instead of an exception, which must not cross a COM call; addTo
    // turns that null into E_FAIL.
    return new (std::nothrow) CZkEnumItem;
}

CZkEnumItem::CZkEnumItem()
    : CZkDispatch(&gEnumItemClass)
{
}

CZkEnumItem::~CZkEnumItem()
{
    SysFreeString(m_name);
}

HRESULT CZkEnumItem::get_Name(BSTR* name)
{
    return zkCopyOut(m_name, name);
}

HRESULT CZkEnumItem::put_Name(BSTR name)
{
    return zkStore(&m_name, name);
}

HRESULT CZkEnumItem::get_Value(LONG* value)
{
    return getLong(m_value, value);
}

HRESULT CZkEnumItem::put_Value(LONG value)
{
    m_value = value;
    return S_OK;
}

HRESULT CZkEnumItem::get_Data(VARIANT* data)
{
    // VariantCopy clears the destination before filling it, so the caller must pass an initialized
    // VARIANT. The copy is independent: a string is duplicated and an object pointer gets another
    // reference.
    if (!data)
        return E_POINTER;
    return VariantCopy(data, &m_data);
}

// --- CZkEnumItems

CZkEnumItems* CZkEnumItems::create()
{
    return new (std::nothrow) CZkEnumItems;
}

CZkEnumItems::CZkEnumItems()
    : CZkDispatch(&gEnumItemsClass)
{
}

HRESULT CZkEnumItems::Item(VARIANT index, IZkEnumItem** item)
{
    return itemOf(m_items, index, item);
}

HRESULT CZkEnumItems::get_Count(SHORT* count)
{
    return countOf(m_items, count);
}

HRESULT CZkEnumItems::Add(BSTR name, IZkEnumItem** item)
{
    // A new item carries only its name; its value stays at the -1 default until put_Value is
    // called on it.
    return addTo(m_items, name, item);
}

HRESULT CZkEnumItems::Remove(VARIANT index)
{
    return removeFrom(m_items, index);
}

// --- CZkEnum

CZkEnum* CZkEnum::create()
{
    auto* e = new (std::nothrow) CZkEnum;
    // A constructor cannot return a failure, so a missing item list is detected here. Release
    // drops the only reference, and callers of create can rely on items() being non-null.
    if (e && !e->m_items) {
        e->Release();
        return nullptr;
    }
    return e;
}

CZkEnum::CZkEnum()
    : CZkDispatch(&gEnumClass)
    , m_items(CZkEnumItems::create())
{
}

CZkEnum::~CZkEnum()
{
    SysFreeString(m_name);
    // The list is null when create gave up halfway. Otherwise only this enumeration's reference is
    // dropped, so a caller that obtained the list through get_Items can go on using it.
    if (m_items)
        m_items->Release();
}

HRESULT CZkEnum::get_Name(BSTR* name)
{
    return zkCopyOut(m_name, name);
}

HRESULT CZkEnum::put_Name(BSTR name)
{
    return zkStore(&m_name, name);
}

HRESULT CZkEnum::get_Items(IZkEnumItems** items)
{
    // Hands out the live list, not a copy: items added through it belong to this enumeration at
    // once.
    return handOut<IZkEnumItems>(m_items, items);
}

HRESULT CZkEnum::get_Guid(GUID* guid)
{
    if (!guid)
        return E_POINTER;
    *guid = m_guid;
    return S_OK;
}

HRESULT CZkEnum::put_Guid(GUID* guid)
{
    if (!guid)
        return E_POINTER;
    m_guid = *guid;
    return S_OK;
}

// --- CZkEnums

CZkEnums* CZkEnums::create()
{
    return new (std::nothrow) CZkEnums;
}

CZkEnums::CZkEnums()
    : CZkDispatch(&gEnumsClass)
{
}

HRESULT CZkEnums::Item(VARIANT index, IZkEnum** item)
{
    return itemOf(m_enums, index, item);
}

HRESULT CZkEnums::get_Count(SHORT* count)
{
    return countOf(m_enums, count);
}

HRESULT CZkEnums::Add(BSTR name, IZkEnum** item)
{
    // Add sets the name alone, so put_Guid must follow before ItemByGuid can find the enumeration.
    return addTo(m_enums, name, item);
}

HRESULT CZkEnums::Remove(VARIANT index)
{
    return removeFrom(m_enums, index);
}

HRESULT CZkEnums::ItemByGuid(GUID* guid, IZkEnum** item)
{
    if (!guid || !item)
        return E_POINTER;
    // Searches in list order and stops at the first match. Nothing here enforces unique guids, so
    // with equal guids at positions 1 and 3 the one at 1 is returned.
    for (int i = 0; i < m_enums.count(); ++i)
        if (m_enums.at(i)->guid() == *guid)
            return handOut<IZkEnum>(m_enums.at(i), item);
    return E_FAIL;
}

// --- CZkErrorInfo

CZkErrorInfo* CZkErrorInfo::create(BSTR source, BSTR description)
{
    auto* e = new (std::nothrow) CZkErrorInfo;
    // If storing the source fails, the description is not tried. Release then runs the destructor,
    // which frees whatever was stored; a text still null is fine for SysFreeString.
    if (e && (FAILED(zkStore(&e->m_source, source)) || FAILED(zkStore(&e->m_description, description)))) {
        e->Release();
        return nullptr;
    }
    return e;
}

CZkErrorInfo::CZkErrorInfo()
    : CZkDispatch(&gErrorInfoClass)
{
}

CZkErrorInfo::~CZkErrorInfo()
{
    SysFreeString(m_source);
    SysFreeString(m_description);
}

HRESULT CZkErrorInfo::get_Source(BSTR* source)
{
    return zkCopyOut(m_source, source);
}

HRESULT CZkErrorInfo::get_Description(BSTR* description)
{
    return zkCopyOut(m_description, description);
}

// --- CZkPropertyInfo

CZkPropertyInfo* CZkPropertyInfo::create()
{
    auto* p = new (std::nothrow) CZkPropertyInfo;
    // The category is allocated in the constructor, so running out of memory shows up as null
    // here. A half-built description is not handed out.
    if (p && !p->m_category) {
        p->Release();
        return nullptr;
    }
    return p;
}

CZkPropertyInfo::CZkPropertyInfo()
    : CZkDispatch(&gPropertyInfoClass)
    , m_category(SysAllocString(u"Misc"))
{
}

CZkPropertyInfo::~CZkPropertyInfo()
{
    if (m_enum)
        m_enum->Release();
    SysFreeString(m_description);
    SysFreeString(m_category);
    SysFreeString(m_name);
}

bool CZkPropertyInfo::equals(const CZkPropertyInfo& other) const
{
    // SysStringLen gives 0 for a null BSTR, so a null name and an empty one count as equal, and
    // the comparison of characters is skipped before it could read through null. "Left" and "left"
    // both have length 4 but differ in the first character.
    const UINT length = SysStringLen(m_name);
    return m_dispId == other.m_dispId && m_varType == other.m_varType && length == SysStringLen(other.m_name)
           && (length == 0 || std::char_traits<OLECHAR>::compare(m_name, other.m_name, length) == 0);
}

HRESULT CZkPropertyInfo::get_Name(BSTR* v)
{
    return zkCopyOut(m_name, v);
}

HRESULT CZkPropertyInfo::put_Name(BSTR v)
{
    return zkStore(&m_name, v);
}

HRESULT CZkPropertyInfo::get_Description(BSTR* v)
{
    return zkCopyOut(m_description, v);
}

HRESULT CZkPropertyInfo::put_Description(BSTR v)
{
    return zkStore(&m_description, v);
}

HRESULT CZkPropertyInfo::get_Kind(LONG* v)
{
    return getLong(m_kind, v);
}

HRESULT CZkPropertyInfo::put_Kind(LONG v)
{
    // The number is stored unchecked and is not limited to the ZkKind values.
    m_kind = v;
    return S_OK;
}

HRESULT CZkPropertyInfo::get_VarType(LONG* v)
{
    return getLong(m_varType, v);
}

HRESULT CZkPropertyInfo::put_VarType(LONG v)
{
    // Only the low 16 bits are kept: 0x10003 is stored as 3, and get_VarType then answers 3.
    m_varType = VARTYPE(v);
    return S_OK;
}

HRESULT CZkPropertyInfo::get_DispID(LONG* v)
{
    return getLong(m_dispId, v);
}

HRESULT CZkPropertyInfo::put_DispID(LONG v)
{
    m_dispId = v;
    return S_OK;
}

HRESULT CZkPropertyInfo::get_HelpContext(LONG* v)
{
    return getLong(m_helpContext, v);
}

HRESULT CZkPropertyInfo::put_HelpContext(LONG v)
{
    m_helpContext = v;
    return S_OK;
}

HRESULT CZkPropertyInfo::get_Enum(IZkEnum** v)
{
    if (!v)
        return E_POINTER;
    *v = m_enum;
    // Having no enumeration is a normal state: the caller gets S_OK with null, so it must test the
    // pointer as well as the result. This is why handOut, which fails on null, is not used.
    if (m_enum)
        m_enum->AddRef();
    return S_OK;
}

HRESULT CZkPropertyInfo::put_Enum(IZkEnum* v)
{
    // Every enumeration the library hands out is a CZkEnum; one from elsewhere is refused.
    CZkEnum* e = nullptr;
    if (v) {
        if (FAILED(v->QueryInterface(IID_IZkEnum, reinterpret_cast<void**>(&e))))
            return E_INVALIDARG;
        e = static_cast<CZkEnum*>(static_cast<IZkEnum*>(e));
    }
    // QueryInterface has already added the reference that this object will keep. Releasing the old
    // enumeration only now means that setting the same one again cannot destroy it in between. A
    // null argument simply clears the link.
    if (m_enum)
        m_enum->Release();
    m_enum = e;
    return S_OK;
}

HRESULT CZkPropertyInfo::get_CategoryID(LONG* v)
{
    return getLong(m_categoryId, v);
}

HRESULT CZkPropertyInfo::put_CategoryID(LONG v)
{
    m_categoryId = v;
    return S_OK;
}

HRESULT CZkPropertyInfo::get_Category(BSTR* v)
{
    return zkCopyOut(m_category, v);
}

HRESULT CZkPropertyInfo::put_Category(BSTR v)
{
    return zkStore(&m_category, v);
}

} // namespace sarvik2
