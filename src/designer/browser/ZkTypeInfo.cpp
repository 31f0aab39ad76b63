/*
 * Turns an automation type's function descriptions into a list of properties for a property
 * browser. Read goes over the functions twice: readFunctions adds one entry per property name and
 * marks it read-only, clearReadOnly takes the mark off where a put function exists, and entries
 * still marked are then removed. Both passes find entries through m_readIndex, which holds
 * positions in m_properties and is filled only while Read runs. Enumerated properties share their
 * enumerations through the collection in m_enums, so put_Enums has to come before Read, or those
 * properties are left out.
 */
#include "designer/browser/ZkTypeInfo.h"

#include "platform/com/PropertyBrowsing.h"

#include <algorithm>
#include <new>
#include <vector>

namespace sarvik2 {

namespace {

constexpr CLSID CLSID_ZkTypeInfo = makeGuid(0x0ABC2088, 0xE016, 0x482A, 0x9B, 0x77, 0x8A, 0xB3, 0x49, 0xAD, 0x6B, 0xDC);
ClassDescriptor gTypeInfoClass = makeZkDescriptor(&CLSID_ZkTypeInfo, &IID_IZkTypeInfo, "ZkTypeInfo", "ZkTypeInfo Class");

// Compares with case and by stored length, so zeros inside the text count, and a null BSTR equals
// an empty one because SysStringLen gives 0 for both.
bool sameTypeText(BSTR a, BSTR b)
{
    const UINT length = SysStringLen(a);
    return length == SysStringLen(b) && (length == 0 || std::char_traits<OLECHAR>::compare(a, b, length) == 0);
}

// Releases a function description when it goes out of scope.
struct FuncDescGuard {
    // Borrowed, not counted: the type must outlive the guard, because the description can be
    // released only through the type that gave it.
    ITypeInfo* type;
    FUNCDESC* desc = nullptr;
    ~FuncDescGuard()
    {
        if (desc)
            type->ReleaseFuncDesc(desc);
    }
};

// The same for type attributes. Declare it after the ComPtr that holds the type, so that the
// attributes are released before the type is.
struct TypeAttrGuard {
    ITypeInfo* type;
    TYPEATTR* attr = nullptr;
    ~TypeAttrGuard()
    {
        if (attr)
            type->ReleaseTypeAttr(attr);
    }
};

// The first name of a member; null when it cannot be read or begins with "_".
BStr propertyName(ITypeInfo* type, MEMBERID memid)
{
    BStr name;
    UINT count = 0;
    // Room for one name is enough: GetNames gives the member's own name first and its parameters'
    // names after it.
    if (FAILED(type->GetNames(memid, &name, 1, &count)) || count < 1 || name.isNull())
        return BStr();
    if (name.length() > 0 && name.get()[0] == u'_')
        return BStr();
    return name;
}

// The name of the type a reference leads to, with that type; a null name when it leads nowhere.
BStr referencedName(ITypeInfo* type, HREFTYPE ref, ITypeInfo** referenced)
{
    // The caller owns the type put in *referenced, and it may be set even when the returned name
    // is null because the documentation could not be read.
    if (FAILED(type->GetRefTypeInfo(ref, referenced)) || !*referenced)
        return BStr();
    BStr name;
    if (FAILED((*referenced)->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr)))
        return BStr();
    return name;
}

bool isNamed(const BStr& name, std::initializer_list<const char*> candidates)
{
    const QString text = name.toQString();
    for (const char* c : candidates)
        if (text.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The caller owns the returned string. Null stands for a category outside this table, and
// readFunctions then asks the object itself for the name.
BSTR categoryName(PROPCAT category)
{
    switch (category) {
    case PROPCAT_DDE: return SysAllocString(u"DDE");
    case PROPCAT_Scale: return SysAllocString(u"Scale");
    case PROPCAT_Text: return SysAllocString(u"Text");
    case PROPCAT_List: return SysAllocString(u"List");
    case PROPCAT_Data: return SysAllocString(u"Data");
    case PROPCAT_Behavior: return SysAllocString(u"Behavior");
    case PROPCAT_Appearance: return SysAllocString(u"Appearance");
    case PROPCAT_Position: return SysAllocString(u"Position");
    case PROPCAT_Font: return SysAllocString(u"Font");
    case PROPCAT_Misc: return SysAllocString(u"Misc");
    default: return nullptr;
    }
}

} // namespace

CZkTypeInfo* CZkTypeInfo::create()
{
    return new (std::nothrow) CZkTypeInfo;
}

CZkTypeInfo::CZkTypeInfo()
    : CZkDispatch(&gTypeInfoClass)
{
}

CZkTypeInfo::~CZkTypeInfo()
{
    // The entries go first, while the enumeration collection is still held.
    m_properties.clear();
    if (m_enums)
        m_enums->Release();
}

HRESULT CZkTypeInfo::get_Guid(GUID* guid)
{
    if (!guid)
        return E_POINTER;
    *guid = m_guid;
    return S_OK;
}

HRESULT CZkTypeInfo::put_Guid(GUID* guid)
{
    if (!guid)
        return E_POINTER;
    m_guid = *guid;
    return S_OK;
}

HRESULT CZkTypeInfo::get_Count(SHORT* count)
{
    if (!count)
        return E_POINTER;
    *count = SHORT(m_properties.count());
    return S_OK;
}

HRESULT CZkTypeInfo::Item(VARIANT index, IZkPropertyInfo** item)
{
    if (!item)
        return E_POINTER;
    const int at = zkLookup(index, m_properties.count(), [this](int i) { return m_properties.at(i)->nameKey(); });
    // *item is left untouched when nothing is found, so callers must check the result before using
    // it.
    if (at < 0)
        return E_FAIL;
    *item = m_properties.at(at);
    (*item)->AddRef();
    return S_OK;
}

HRESULT CZkTypeInfo::Add(BSTR name, IZkPropertyInfo** item)
{
    if (item)
        *item = nullptr;
    CZkPropertyInfo* added = CZkPropertyInfo::create();
    if (!added)
        return E_FAIL;
    // The list takes over the reference from create() when append succeeds; on failure it is still
    // ours and must be released here.
    if (FAILED(added->put_Name(name)) || FAILED(m_properties.append(added))) {
        added->Release();
        return E_FAIL;
    }
    if (item) {
        // A second reference, for the caller, beside the one the list keeps.
        added->AddRef();
        *item = added;
    }
    return S_OK;
}

HRESULT CZkTypeInfo::Remove(VARIANT index)
{
    const int at = zkLookup(index, m_properties.count(), [this](int i) { return m_properties.at(i)->nameKey(); });
    return at >= 0 && m_properties.removeAt(at) ? S_OK : E_FAIL;
}

HRESULT CZkTypeInfo::get_Enums(CZkEnums** enums)
{
    if (!enums)
        return E_POINTER;
    *enums = m_enums;
    if (m_enums)
        m_enums->AddRef();
    return S_OK;
}

HRESULT CZkTypeInfo::put_Enums(CZkEnums* enums)
{
    // The new collection is referenced before the old one is released, so setting the same
    // collection again cannot destroy it in between.
    if (enums)
        enums->AddRef();
    if (m_enums)
        m_enums->Release();
    m_enums = enums;
    return S_OK;
}

namespace {

std::u16string typeKeyOf(BSTR name)
{
    return name ? std::u16string(name, SysStringLen(name)) : std::u16string();
}

} // namespace

// Meaningful only during Read: the index is empty at other times, and every name then gives -1.
int CZkTypeInfo::indexOf(BSTR name) const
{
    const auto found = m_readIndex.find(typeKeyOf(name));
    return found != m_readIndex.end() ? found->second : -1;
}

void CZkTypeInfo::indexAt(int index)
{
    // emplace keeps an existing key, so of two entries with the same name the first one's position
    // stays.
    m_readIndex.emplace(typeKeyOf(m_properties.at(index)->nameKey()), index);
}

HRESULT CZkTypeInfo::Read(IDispatch* object, ITypeInfo* type, TYPEATTR* attributes)
{
    if (!type || !attributes)
        return S_OK;
    // A type of hundreds of properties looks each name up twice: by an index while it is read.
    m_readIndex.clear();
    // Entries already in the list are indexed too, so a name they hold is not added a second time.
    for (int i = 0; i < m_properties.count(); ++i)
        indexAt(i);
    try {
        readFunctions(object, type, *attributes);
        clearReadOnly(type, *attributes);
        // Only what can also be written stays.
        for (int i = m_properties.count() - 1; i >= 0; --i)
            if (m_properties.at(i)->readOnlyMark)
                m_properties.removeAt(i);
    } catch (...) {
        // A type information that throws ends the reading with what was read so far.
    }
    // Removing entries has shifted positions, so the index no longer matches the list. This line
    // is reached after an exception as well.
    m_readIndex.clear();
    return S_OK;
}

void CZkTypeInfo::readFunctions(IDispatch* object, ITypeInfo* type, const TYPEATTR& attributes)
{
    ComPtr<ICategorizeProperties> categories;
    if (object)
        object->QueryInterface(IID_ICategorizeProperties, reinterpret_cast<void**>(&categories));
    for (UINT i = 0; i < attributes.cFuncs; ++i) {
        // Made anew in each round, so every "continue" below also releases the description.
        FuncDescGuard f{type};
        if (FAILED(type->GetFuncDesc(i, &f.desc)) || !f.desc)
            continue;
        const FUNCDESC& d = *f.desc;
        if (d.invkind == INVOKE_FUNC)
            continue;
        BStr name = propertyName(type, d.memid);
        if (name.isNull())
            continue;

        // The type that decides the editing kind: for a getter its single parameter if it has
        // exactly one, else its return type; for a put function its first parameter. A put
        // function without parameters leaves null and is passed over.
        const TYPEDESC* decides = nullptr;
        switch (d.invkind) {
        case INVOKE_PROPERTYGET:
            decides = d.cParams == 1 && d.lprgelemdescParam ? &d.lprgelemdescParam[0].tdesc : &d.elemdescFunc.tdesc;
            break;
        case INVOKE_PROPERTYPUTREF: decides = &d.elemdescFunc.tdesc; break;
        case INVOKE_PROPERTYPUT:
            decides = d.cParams >= 1 && d.lprgelemdescParam ? &d.lprgelemdescParam[0].tdesc : nullptr;
            break;
        default: break;
        }
        if (!decides)
            continue;

        LONG kind = ZkKindText;
        // Keeps the declared type, including VT_BYREF: VT_I4 | VT_BYREF becomes an integer kind
        // but stays by reference here. Only pointers and user-defined types replace it below.
        VARTYPE valueType = decides->vt;
        CZkEnum* enumeration = nullptr; // a reference of its own when set
        switch (decides->vt) {
        case VT_I2:
        case VT_INT:
        case VT_UINT:
        case VT_I2 | VT_BYREF:
        case VT_I4 | VT_BYREF:
        case VT_INT | VT_BYREF:
        case VT_UINT | VT_BYREF:
            kind = ZkKindInteger;
            break;
        case VT_I4: {
            const QString n = name.toQString();
            // VT_I4 alone does not tell a colour from a number, so the member id does. The last
            // two ids count only with the exact name: 65538 called "Caption" stays an integer.
            const bool colour = d.memid == -513 || d.memid == -501 || (d.memid == 65538 && n == QLatin1String("BackColor"))
                                || (d.memid == 65539 && n == QLatin1String("ForeColor"));
            kind = colour ? ZkKindColor : ZkKindInteger;
            break;
        }
        case VT_R4:
        case VT_R8:
        case VT_R4 | VT_BYREF:
        case VT_R8 | VT_BYREF:
            kind = ZkKindReal;
            break;
        case VT_BSTR:
        case VT_BSTR | VT_BYREF:
            kind = ZkKindText;
            break;
        case VT_BOOL: kind = ZkKindBoolean; break;
        case VT_VARIANT: kind = ZkKindVariant; break;
        case VT_PTR: {
            valueType = VT_DISPATCH;
            const TYPEDESC* pointee = decides->lptdesc;
            // "continue" inside this switch moves on to the next function, so a pointer to
            // anything but a picture or font type gives no entry.
            if (!pointee || pointee->vt != VT_USERDEFINED)
                continue;
            ComPtr<ITypeInfo> referenced;
            const BStr refName = referencedName(type, pointee->hreftype, &referenced);
            if (isNamed(refName, {"Picture", "IPictureDisp"}))
                kind = ZkKindPicture;
            else if (isNamed(refName, {"Font", "IFontDisp"}))
                kind = ZkKindFont;
            else
                continue;
            break;
        }
        case VT_USERDEFINED: {
            valueType = VT_I4;
            ComPtr<ITypeInfo> referenced;
            const BStr refName = referencedName(type, decides->hreftype, &referenced);
            // A null name may mean that the reference led nowhere and referenced is null, so this
            // test must come before referenced is used below.
            if (refName.isNull())
                continue;
            if (isNamed(refName, {"OLE_YSIZE_PIXELS", "OLE_XSIZE_PIXELS"})) {
                kind = ZkKindInteger;
                break;
            }
            if (isNamed(refName, {"OLE_COLOR"})) {
                kind = ZkKindColor;
                break;
            }
            TypeAttrGuard refAttr{referenced.get()};
            // Other user-defined types are listed only when they are enumerations and there is a
            // collection to keep them in.
            if (FAILED(referenced->GetTypeAttr(&refAttr.attr)) || !refAttr.attr || refAttr.attr->typekind != TKIND_ENUM
                || !m_enums)
                continue;
            enumeration = this->enumeration(referenced.get(), *refAttr.attr, refName.get());
            if (!enumeration)
                continue;
            kind = ZkKindEnum;
            break;
        }
        default:
            continue;
        }

        // The first function of a name decides its description.
        if (indexOf(name.get()) >= 0) {
            // The getter and the putter of one property both get this far, so the later one holds
            // a reference to the enumeration that has to be given back.
            if (enumeration)
                enumeration->Release();
            continue;
        }
        BStr doc;
        DWORD helpContext = 0;
        // The result is not checked: a property without documentation is still listed.
        type->GetDocumentation(d.memid, nullptr, &doc, &helpContext, nullptr);
        CZkPropertyInfo* info = CZkPropertyInfo::create();
        if (!info) {
            if (enumeration)
                enumeration->Release();
            continue;
        }
        info->put_Name(name.get());
        info->put_Description(doc.get());
        info->put_Kind(kind);
        info->put_DispID(d.memid);
        info->put_HelpContext(LONG(helpContext));
        info->put_VarType(valueType);
        info->put_Enum(enumeration);
        if (enumeration)
            enumeration->Release();

        PROPCAT category = PROPCAT_Misc;
        if (categories && SUCCEEDED(categories->MapPropertyToCategory(d.memid, &category))) {
            info->put_CategoryID(category);
            BStr categoryText = BStr::attach(categoryName(category));
            // A category outside the table takes the object's own name for it. If that fails or is
            // empty, the text becomes "Misc" while the category id stays what the object gave.
            if (categoryText.isNull()) {
                BStr fromObject;
                if (SUCCEEDED(categories->GetCategoryName(category, LOCALE_SYSTEM_DEFAULT, &fromObject))
                    && fromObject.length() > 0)
                    categoryText = std::move(fromObject);
                else
                    categoryText = BStr(QStringLiteral("Misc"));
            }
            info->put_Category(categoryText.get());
        }
        // Set whichever function brought the entry, even a put function; clearReadOnly decides
        // afterwards. A property with only a getter keeps the mark and is dropped.
        info->readOnlyMark = true;
        if (FAILED(m_properties.append(info)))
            info->Release();
        else
            indexAt(m_properties.count() - 1);
    }
}

// A pass of its own, because a put function may come before the getter in the type. It must run
// before entries are removed, while indexed positions still hold.
void CZkTypeInfo::clearReadOnly(ITypeInfo* type, const TYPEATTR& attributes)
{
    for (UINT i = 0; i < attributes.cFuncs; ++i) {
        FuncDescGuard f{type};
        if (FAILED(type->GetFuncDesc(i, &f.desc)) || !f.desc)
            continue;
        const FUNCDESC& d = *f.desc;
        if (d.invkind != INVOKE_PROPERTYPUT && d.invkind != INVOKE_PROPERTYPUTREF)
            continue;
        // A put function with further arguments does not count: an indexed property taking an
        // index and a value has two parameters, so it does not clear the mark.
        if (d.cParams != 1)
            continue;
        BStr name = propertyName(type, d.memid);
        if (name.isNull())
            continue;
        const int at = indexOf(name.get());
        if (at >= 0)
            m_properties.at(at)->readOnlyMark = false;
    }
}

// Finds or adds the enumeration and returns it with a reference the caller must release; null when
// it cannot be added. m_enums must not be null, which readFunctions checks first.
CZkEnum* CZkTypeInfo::enumeration(ITypeInfo* referenced, const TYPEATTR& attributes, BSTR name)
{
    for (int i = 0; i < m_enums->count(); ++i) {
        CZkEnum* e = m_enums->at(i);
        // Name and GUID must both match, so enumerations of the same name from different libraries
        // stay apart.
        if (sameTypeText(e->nameKey(), name) && e->guid() == attributes.guid) {
            e->AddRef();
            return e;
        }
    }
    IZkEnum* added = nullptr;
    if (FAILED(m_enums->Add(name, &added)) || !added)
        return nullptr;
    // The reference that Add handed out becomes the one returned. The cast relies on the
    // collection creating CZkEnum objects.
    auto* e = static_cast<CZkEnum*>(added);
    GUID guid = attributes.guid;
    e->put_Guid(&guid);
    for (UINT v = 0; v < attributes.cVars; ++v) {
        VARDESC* var = nullptr;
        if (FAILED(referenced->GetVarDesc(v, &var)) || !var)
            continue;
        BStr constant;
        if (FAILED(referenced->GetDocumentation(var->memid, &constant, nullptr, nullptr, nullptr))) {
            referenced->ReleaseVarDesc(var);
            continue;
        }
        Variant number;
        // Stays 0 when the member has no constant value or one that does not convert to a LONG.
        LONG value = 0;
        if (var->lpvarValue && SUCCEEDED(VariantChangeType(&number, var->lpvarValue, 0, VT_I4)))
            value = number.lVal;
        // The description owns the constant value and the member id, so it is released only after
        // both have been used.
        referenced->ReleaseVarDesc(var);
        // A constant "Center" with value 2 reads "2 - Center". The number is filled in first, so a
        // percent sign in the constant's name is not taken for a placeholder.
        BStr text(QStringLiteral("%1 - %2").arg(value).arg(constant.toQString()));
        IZkEnumItem* item = nullptr;
        if (SUCCEEDED(e->items()->Add(text.get(), &item)) && item) {
            item->put_Value(value);
            item->Release();
        }
    }
    return e;
}

void CZkTypeInfo::CopyFrom(CZkTypeInfo* other)
{
    if (!other || other == this)
        return;
    put_Enums(other->m_enums);
    m_properties.clear();
    for (int i = 0; i < other->count(); ++i) {
        CZkPropertyInfo* p = other->at(i);
        // The entries are shared, not cloned: a change made to one through either list shows in
        // both. The added reference passes to this list, or is released if append fails.
        p->AddRef();
        if (FAILED(m_properties.append(p)))
            p->Release();
    }
}

void CZkTypeInfo::Sort()
{
    std::vector<CZkPropertyInfo*> entries;
    for (int i = 0; i < m_properties.count(); ++i)
        entries.push_back(m_properties.at(i));
    // Capitals come before small letters, so "Zoom" precedes "alpha" within a category. Entries
    // equal in both texts keep their order because the sort is stable.
    std::stable_sort(entries.begin(), entries.end(), [](CZkPropertyInfo* a, CZkPropertyInfo* b) {
        const int byCategory = QString::compare(a->category(), b->category(), Qt::CaseSensitive);
        if (byCategory != 0)
            return byCategory < 0;
        return QString::compare(a->name(), b->name(), Qt::CaseSensitive) < 0;
    });
    // The same references in a new order.
    for (int i = 0; i < int(entries.size()); ++i)
        m_properties.setAt(i, entries[size_t(i)]);
}

} // namespace sarvik2
