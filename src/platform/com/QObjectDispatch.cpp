/*
 * Exposes a QObject's properties as automation members. buildType() reads a meta-object and its
 * class info into a BridgeType, cached per class by typeFor(), with a type library entry whose
 * functions call readProperty() or writeProperty(). BridgeDispatch ties one object to that shared
 * type: Invoke goes through the type info and comes back to the bridge as the instance pointer.
 * Property reads and writes convert between VARIANT and QVariant by BridgeKind. NOTIFY signals
 * reach the advised sinks through ChangeRelay, and setters report refusals through a dynamic
 * property that writeChecked() collects.
 */
#include "platform/com/QObjectDispatch.h"

#include "platform/com/Color.h"
#include "platform/com/StdFont.h"
#include "platform/com/StdPicture.h"
#include "platform/com/TypeLib.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace com {

namespace {

// Setters cannot return an error, so raiseAutomationError() leaves the text in this dynamic
// property and writeChecked() picks it up after the write.
constexpr const char* kErrorProperty = "_automationError";

// Chooses both the type announced in the type library and the conversion on reading and writing; a
// new kind needs a case in kindOf(), buildType(), readProperty() and writeProperty().
enum class BridgeKind { I4, I2, R8, R4, Text, Bool, Var, Color, Font, Picture, Enum, Object };

struct BridgeProperty {
    int index; // in the meta-object
    DISPID id;
    BridgeKind kind;
    // Method index of the NOTIFY signal, -1 when there is none. Properties may share one.
    int notifySignal;
    // CLSID_NULL when no page edits the property.
    CLSID page;
    bool hasCategory = false;
    PROPCAT category = PROPCAT_Misc;
    // Pairs of shown text and value text; the position in this list is the cookie given to the
    // property browser.
    std::vector<std::pair<QString, QString>> predefined{};
};

// What the bridge derived from one meta-object.
struct BridgeType {
    const QMetaObject* meta = nullptr;
    QString className;
    ComPtr<ITypeInfo> info;
    std::vector<BridgeProperty> properties;
    // The type library entries point into these two containers. A deque leaves its elements in
    // place when it grows at the end; a vector would move them and leave the pointers dangling.
    std::deque<std::string> strings;
    std::deque<TYPEDESC> pointees;
    // These two flags decide whether QueryInterface offers ICategorizeProperties and
    // IPerPropertyBrowsing.
    bool categorize = false;
    bool browsing = false;
    std::map<PROPCAT, QString> categoryNames;
    std::vector<CLSID> pages;
    // Interfaces answered by a method of the object.
    std::vector<std::pair<IID, QByteArray>> methodInterfaces;

    const BridgeProperty* byId(DISPID id) const
    {
        for (const BridgeProperty& p : properties)
            if (p.id == id)
                return &p;
        return nullptr;
    }
    // Gives a text the lifetime of this type, for entries that store a bare char pointer.
    const char* keep(const QByteArray& text)
    {
        strings.emplace_back(text.constData(), size_t(text.size()));
        return strings.back().c_str();
    }
};

// Derives a version 5 UUID from the name, so the same class or enumeration gets the same id in
// every run. Changing the namespace value would change all these ids.
GUID guidOf(const QByteArray& name)
{
    static const QUuid space(QStringLiteral("{6F1D3A52-9C1B-4E0B-9D7A-2B6C1E4F8A31}"));
    const QUuid u = QUuid::createUuidV5(space, name);
    GUID g;
    g.Data1 = u.data1;
    g.Data2 = u.data2;
    g.Data3 = u.data3;
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = u.data4[i];
    return g;
}

// Returns false, with the kind left unset, for a type that has no automation form; buildType()
// then leaves the property out.
bool kindOf(const QMetaProperty& p, BridgeKind* kind)
{
    if (p.isEnumType()) {
        *kind = BridgeKind::Enum;
        return true;
    }
    if (p.metaType() == QMetaType::fromType<IDispatch*>()) {
        *kind = BridgeKind::Object;
        return true;
    }
    switch (p.metaType().id()) {
    case QMetaType::Int: *kind = BridgeKind::I4; return true;
    case QMetaType::Short: *kind = BridgeKind::I2; return true;
    case QMetaType::Double: *kind = BridgeKind::R8; return true;
    case QMetaType::Float: *kind = BridgeKind::R4; return true;
    case QMetaType::QString: *kind = BridgeKind::Text; return true;
    case QMetaType::Bool: *kind = BridgeKind::Bool; return true;
    case QMetaType::QVariant: *kind = BridgeKind::Var; return true;
    case QMetaType::QColor: *kind = BridgeKind::Color; return true;
    case QMetaType::QFont: *kind = BridgeKind::Font; return true;
    case QMetaType::QImage: *kind = BridgeKind::Picture; return true;
    default: return false;
    }
}

// Takes a category name or a number: "Data" and "-7" both give PROPCAT_Data, "3" gives a category
// of the class's own. Anything else clears ok.
PROPCAT categoryFrom(const QByteArray& text, bool* ok)
{
    static const std::pair<const char*, PROPCAT> names[] = {
        {"Misc", PROPCAT_Misc}, {"Font", PROPCAT_Font}, {"Position", PROPCAT_Position}, {"Appearance", PROPCAT_Appearance},
        {"Behavior", PROPCAT_Behavior}, {"Data", PROPCAT_Data}, {"List", PROPCAT_List}, {"Text", PROPCAT_Text},
        {"Scale", PROPCAT_Scale}, {"DDE", PROPCAT_DDE},
    };
    for (const auto& [name, number] : names)
        if (text == name) {
            *ok = true;
            return number;
        }
    return PROPCAT(text.toInt(ok));
}

// Indexes of the library's fixed types.
constexpr UINT kColorType = 1;
constexpr UINT kFontType = 2;
constexpr UINT kPictureType = 3;
constexpr UINT kFirstEnum = 4;

class BridgeDispatch;
HRESULT readProperty(BridgeDispatch* self, size_t which, VARIANT* result, EXCEPINFO* excep);
HRESULT writeProperty(BridgeDispatch* self, size_t which, const VARIANT& value, EXCEPINFO* excep);

// The type info hands back the IDispatch pointer that Invoke passed in. BridgeDispatch is still
// incomplete here, so the cast cannot adjust the address and relies on IDispatch being its first
// base.
BridgeDispatch* bridge(void* instance)
{
    return reinterpret_cast<BridgeDispatch*>(static_cast<IDispatch*>(instance));
}

// Turns the class info into lookups by key, such as "DispId:" plus a property name, then walks the
// properties once, filling the bridge's own table and the library's function entries side by side.
// The result is never freed, so pointers into it stay valid.
BridgeType* buildType(const QMetaObject* meta)
{
    auto* t = new BridgeType;
    t->meta = meta;
    t->className = QString::fromLatin1(meta->className());
    QHash<QByteArray, QByteArray> info;
    for (int i = 0; i < meta->classInfoCount(); ++i) // bases first: a class overrides its bases
        info.insert(meta->classInfo(i).name(), meta->classInfo(i).value());

    auto lib = std::make_shared<TypeLibEntry>();
    lib->libid = guidOf(QByteArray("lib:") + meta->className());
    lib->name = t->keep(QByteArray(meta->className()) + "Lib");
    lib->major = 1;
    const QByteArray typeName = info.value("TypeName", QByteArray("I") + meta->className());
    TypeEntry type{guidOf(meta->className()), t->keep(typeName), TKIND_DISPATCH, TYPEFLAG_FDISPATCHABLE,
                   info.contains("Doc") ? t->keep(info.value("Doc")) : nullptr, {}, {}, {}};
    // The order of these four entries fixes their indexes: the class itself is 0, and the colour,
    // font and picture types must match kColorType, kFontType and kPictureType.
    lib->types.push_back(type);
    TypeEntry color{GUID_NULL, "OLE_COLOR", TKIND_ALIAS, 0, nullptr, {}, {}, {}};
    color.alias = TYPEDESC{VT_I4};
    lib->types.push_back(color);
    lib->types.push_back(TypeEntry{GUID_NULL, "Font", TKIND_DISPATCH, 0, nullptr, {}, {}, {}});
    lib->types.push_back(TypeEntry{GUID_NULL, "Picture", TKIND_DISPATCH, 0, nullptr, {}, {}, {}});

    // Describes a pointer to a library type. The target description is stored in the BridgeType
    // because the returned one refers to it by address.
    auto pointerTo = [t](UINT index) {
        TYPEDESC target;
        target.vt = VT_USERDEFINED;
        target.hreftype = typeRef(index);
        t->pointees.push_back(target);
        TYPEDESC p;
        p.vt = VT_PTR;
        p.lptdesc = &t->pointees.back();
        return p;
    };
    QHash<QByteArray, UINT> enums;
    std::vector<FuncEntry> funcs; // enumerations join the library meanwhile
    // Starts past QObject's own properties, so objectName is not exposed.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty mp = meta->property(i);
        BridgeKind kind;
        if (!mp.isReadable() || !kindOf(mp, &kind))
            continue;
        const QByteArray name = mp.name();
        // The id defaults to the meta-object index. In a class directly below QObject the first
        // property has index 1, after objectName, and so id 1; adding a property before others
        // shifts their default ids.
        BridgeProperty p{i, DISPID(i), kind, mp.hasNotifySignal() ? mp.notifySignalIndex() : -1, CLSID_NULL};
        bool ok = false;
        // A "DispId:" entry fixes the id, so "-518" gives -518; text that is not a number leaves
        // the default.
        if (info.contains("DispId:" + name)) {
            const int id = info.value("DispId:" + name).toInt(&ok);
            if (ok)
                p.id = id;
        }
        if (info.contains("Category:" + name)) {
            p.category = categoryFrom(info.value("Category:" + name), &ok);
            // An unreadable category still makes the class categorized, and the property is then
            // reported under Misc.
            p.hasCategory = ok;
            t->categorize = true;
        }
        if (info.contains("Page:" + name)) {
            guidFromString(QString::fromLatin1(info.value("Page:" + name)), &p.page);
            t->browsing = true;
        }
        if (info.contains("Predefined:" + name)) {
            // "Small=1;Large=2" gives the pairs Small/1 and Large/2. An entry without "=" serves
            // as both text and value, because left(-1) returns the whole string.
            for (const QString& pair : QString::fromUtf8(info.value("Predefined:" + name)).split(QLatin1Char(';'))) {
                const qsizetype eq = pair.indexOf(QLatin1Char('='));
                p.predefined.emplace_back(pair.left(eq), eq < 0 ? pair : pair.mid(eq + 1));
            }
            t->browsing = true;
        }

        // One description serves as the getter's result and as the setter's argument.
        TYPEDESC td;
        switch (kind) {
        case BridgeKind::I4: td.vt = VT_I4; break;
        case BridgeKind::I2: td.vt = VT_I2; break;
        case BridgeKind::R8: td.vt = VT_R8; break;
        case BridgeKind::R4: td.vt = VT_R4; break;
        case BridgeKind::Text: td.vt = VT_BSTR; break;
        case BridgeKind::Bool: td.vt = VT_BOOL; break;
        case BridgeKind::Var: td.vt = VT_VARIANT; break;
        case BridgeKind::Object: td.vt = VT_DISPATCH; break;
        case BridgeKind::Color:
            td.vt = VT_USERDEFINED;
            td.hreftype = typeRef(kColorType);
            break;
        case BridgeKind::Font: td = pointerTo(kFontType); break;
        case BridgeKind::Picture: td = pointerTo(kPictureType); break;
        case BridgeKind::Enum: {
            const QMetaEnum e = mp.enumerator();
            // The scope is part of the key, so two properties of the same enumeration share one
            // library type while enumerations of equal name in different classes stay apart.
            const QByteArray key = QByteArray(e.scope()) + "::" + e.name();
            if (!enums.contains(key)) {
                std::vector<ConstEntry> constants;
                for (int k = 0; k < e.keyCount(); ++k)
                    constants.push_back({e.key(k), LONG(e.value(k))});
                // The size is read before the push, so it is the index the new entry will get; the
                // first enumeration gets 4.
                enums.insert(key, UINT(lib->types.size()));
                lib->types.push_back(TypeEntry{guidOf(key), e.name(), TKIND_ENUM, 0, nullptr, {}, std::move(constants), {}});
            }
            td.vt = VT_USERDEFINED;
            td.hreftype = typeRef(enums.value(key));
            break;
        }
        }
        // The position in the bridge's table, taken before the property is added at the end of
        // this pass. It can differ from the meta-object index, because unreadable and unsupported
        // properties are skipped. The two handlers below keep it by value.
        const size_t which = t->properties.size();
        FuncEntry get{p.id, mp.name(), INVOKE_PROPERTYGET, 0, {}, nullptr};
        get.result = td;
        get.doc = info.contains("Doc:" + name) ? t->keep(info.value("Doc:" + name)) : nullptr;
        get.helpContext = DWORD(info.value("HelpContext:" + name).toUInt());
        get.call = [which](void* instance, VARIANT*, UINT, VARIANT* result, EXCEPINFO* excep) {
            return readProperty(bridge(instance), which, result, excep);
        };
        funcs.push_back(get);
        // A read-only property gets no put entry; a writable one gets a second entry under the
        // same id.
        if (mp.isWritable()) {
            FuncEntry put{p.id, mp.name(), INVOKE_PROPERTYPUT, 0, {{"value", td, PARAMFLAG_FIN}}, nullptr};
            put.result = TYPEDESC{VT_VOID};
            put.doc = get.doc;
            put.helpContext = get.helpContext;
            put.call = [which](void* instance, VARIANT* args, UINT, VARIANT*, EXCEPINFO* excep) {
                return writeProperty(bridge(instance), which, args[0], excep);
            };
            funcs.push_back(put);
        }
        t->properties.push_back(std::move(p));
    }
    lib->types[0].funcs = std::move(funcs);
    // The 13 characters of the prefix are cut off and the rest is read as a number, so
    // "CategoryName:3" names category 3.
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        if (it.key().startsWith("CategoryName:"))
            t->categoryNames[PROPCAT(it.key().mid(13).toInt())] = QString::fromUtf8(it.value());
    // The key holds the interface id after its 10-character prefix and the value names the method
    // to call. Keys whose id cannot be parsed are passed over.
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
        IID iid;
        if (it.key().startsWith("Interface:") && guidFromString(QString::fromLatin1(it.key().mid(10)), &iid))
            t->methodInterfaces.emplace_back(iid, it.value());
    }
    for (const QString& page : QString::fromLatin1(info.value("Pages")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        CLSID clsid;
        if (guidFromString(page.trimmed(), &clsid))
            t->pages.push_back(clsid);
    }
    ITypeLib* typeLib = nullptr;
    CreateTypeLib(lib, &typeLib);
    ITypeInfo* typeInfo = nullptr;
    // Entry 0 is the class itself. Its type info resolves names and dispatches calls for every
    // bridge of this class.
    typeLib->GetTypeInfo(0, &typeInfo);
    typeLib->Release();
    t->info = ComPtr<ITypeInfo>::attach(typeInfo);
    return t;
}

// One type per class, built on first use and kept for the life of the process: it is derived
// data of the meta-object. The table is never destroyed, so the types stay reachable to the end.
BridgeType* typeFor(const QMetaObject* meta)
{
    static std::mutex lock;
    static auto* types = new QHash<const QMetaObject*, BridgeType*>;
    // Held during the build, so two threads cannot build the same type twice. buildType() must
    // therefore not call back into typeFor(): the mutex is not recursive, and the slot reference
    // below would not survive growth of the table.
    std::lock_guard<std::mutex> guard(lock);
    BridgeType*& t = (*types)[meta];
    if (!t)
        t = buildType(meta);
    return t;
}

// Converts by the type the value holds at the moment. Short widens to I4 and float to R8, an
// invalid or null value becomes an empty Variant, and any other type goes over as text.
Variant fromQVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return Variant();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return Variant::fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
        return Variant::fromI4(v.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return Variant::fromR8(v.toDouble());
    default: return Variant::fromText(v.toString());
    }
}

// Counterpart of fromQVariant() for properties of variant type. I2 becomes int and R4 becomes
// double; a type not listed is passed as text if it converts, otherwise as an invalid QVariant.
QVariant toQVariant(const VARIANT& v)
{
    Variant plain;
    // Follows a by-reference argument to its value, so the cases need only the plain types.
    VariantCopyInd(&plain, &v);
    switch (plain.vt) {
    case VT_EMPTY:
    case VT_NULL: return QVariant();
    case VT_BOOL: return QVariant(plain.boolVal != 0);
    case VT_I2: return QVariant(int(plain.iVal));
    case VT_I4: return QVariant(int(plain.lVal));
    case VT_R4: return QVariant(double(plain.fltVal));
    case VT_R8: return QVariant(plain.dblVal);
    case VT_BSTR: return QVariant(bstrToQString(plain.bstrVal));
    default: {
        Variant text;
        if (SUCCEEDED(VariantChangeType(&text, &plain, 0, VT_BSTR)))
            return QVariant(bstrToQString(text.bstrVal));
        return QVariant();
    }
    }
}

// Reads any IFont through its getters, not just a StdFont. The results are not checked: a getter
// that fails without writing leaves the default set above it.
QFont fontFrom(IFont* font)
{
    BStr name;
    CY size{};
    SHORT weight = 400;
    BOOL italic = FALSE, underline = FALSE, strike = FALSE;
    font->get_Name(&name);
    font->get_Size(&size);
    font->get_Weight(&weight);
    font->get_Italic(&italic);
    font->get_Underline(&underline);
    font->get_Strikethrough(&strike);
    QFont f(name.toQString());
    // CY counts ten-thousandths, so 82500 is 8.25 points. Without a positive size the font keeps
    // QFont's default.
    if (size.int64 > 0)
        f.setPointSizeF(double(size.int64) / 10000.0);
    // QFont takes weights from 1 to 1000 only.
    f.setWeight(QFont::Weight(std::clamp<int>(weight, 1, 1000)));
    f.setItalic(italic != FALSE);
    f.setUnderline(underline != FALSE);
    f.setStrikeOut(strike != FALSE);
    return f;
}

class BridgeDispatch;

// Passes the object's NOTIFY signals on to the advised sinks.
class ChangeRelay : public QObject {
    Q_OBJECT
public:
    ChangeRelay(BridgeDispatch* owner)
        : m_owner(owner)
    {
    }
public slots:
    void changed();

private:
    // Not counted: the bridge owns the relay, so the owner outlives it.
    BridgeDispatch* m_owner;
};

// An interface of one method (position 3, no arguments) that calls an invokable method of the
// object; QueryInterface for anything else goes to the object's automation.
class MethodInterface : public IUnknown {
public:
    virtual HRESULT Call() = 0;
};

// A small separate object per query, because the method interface needs a vtable of its own. It
// holds a counted reference to the bridge but only a weak one to the QObject, so it can outlive
// the object but not the bridge.
class MethodTearOff final : public ComCounted<MethodInterface> {
public:
    MethodTearOff(IDispatch* owner, QObject* object, const IID& iid, QByteArray method)
        : m_owner(owner)
        , m_object(object)
        , m_iid(iid)
        , m_method(std::move(method))
    {
        m_owner->AddRef();
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == m_iid) {
            *ppv = static_cast<MethodInterface*>(this);
            AddRef();
            return S_OK;
        }
        // IUnknown is answered by the bridge too, so both pointers show the same COM identity.
        return m_owner->QueryInterface(riid, ppv);
    }
    HRESULT Call() override
    {
        if (!m_object)
            return E_FAIL;
        // The direct connection runs the method before Call returns. S_OK says that the method was
        // found and invoked; what it returned is not looked at.
        return QMetaObject::invokeMethod(m_object.data(), m_method.constData(), Qt::DirectConnection) ? S_OK : E_FAIL;
    }

private:
    ~MethodTearOff() { m_owner->Release(); }
    IDispatch* m_owner;
    QPointer<QObject> m_object;
    IID m_iid;
    QByteArray m_method;
};

// IDispatch must stay the first base, since bridge() depends on its address being that of the
// whole object. The bridge does not own the QObject; calls that need it check whether it still
// exists.
class BridgeDispatch final : public IDispatch,
                             public IConnectionPointContainer,
                             public ICategorizeProperties,
                             public IPerPropertyBrowsing,
                             public ISpecifyPropertyPages,
                             public IProvideClassInfo {
public:
    BridgeDispatch(QObject* object, BridgeType* type)
        : m_object(object)
        , m_type(type)
    {
    }

    // The optional interfaces are offered only when the class info supplied something for them, so
    // a property browser does not ask for categories or pages of a class that has none.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IDispatch)
            *ppv = static_cast<IDispatch*>(this);
        else if (riid == IID_IConnectionPointContainer)
            *ppv = static_cast<IConnectionPointContainer*>(this);
        else if (riid == IID_ICategorizeProperties && m_type->categorize)
            *ppv = static_cast<ICategorizeProperties*>(this);
        else if (riid == IID_IPerPropertyBrowsing && m_type->browsing)
            *ppv = static_cast<IPerPropertyBrowsing*>(this);
        else if (riid == IID_ISpecifyPropertyPages && !m_type->pages.empty())
            *ppv = static_cast<ISpecifyPropertyPages*>(this);
        else if (riid == IID_IProvideClassInfo)
            *ppv = static_cast<IProvideClassInfo*>(this);
        else {
            // Each query makes a new tear-off, which is handed over as created. The early return
            // skips the AddRef below, which would count the bridge instead.
            for (const auto& [iid, method] : m_type->methodInterfaces)
                if (riid == iid) {
                    *ppv = static_cast<MethodInterface*>(new MethodTearOff(this, m_object, iid, method));
                    return S_OK;
                }
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG r = --m_refs;
        if (r == 0)
            delete this;
        return r;
    }

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        *info = m_type->info.get();
        (*info)->AddRef();
        return S_OK;
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (riid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        return m_type->info->GetIDsOfNames(names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override
    {
        if (riid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        // This exact IDispatch pointer comes back as the instance in the property handlers, where
        // bridge() undoes the cast.
        return m_type->info->Invoke(static_cast<IDispatch*>(this), id, flags, params, result, excep, argErr);
    }

    HRESULT EnumConnectionPoints(IUnknown** e) override
    {
        if (e)
            *e = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        const HRESULT hr = m_notify.find(riid, point);
        // Signals are connected only once somebody asks for the connection point, so objects
        // without listeners do no notification work.
        if (SUCCEEDED(hr))
            connectSignals();
        return hr;
    }

    HRESULT MapPropertyToCategory(DISPID id, PROPCAT* category) override
    {
        if (!category)
            return E_POINTER;
        const BridgeProperty* p = m_type->byId(id);
        if (!p)
            return E_INVALIDARG;
        *category = p->hasCategory ? p->category : PROPCAT_Misc;
        return S_OK;
    }
    HRESULT GetCategoryName(PROPCAT category, LCID, BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = nullptr;
        // Only names given by the class are known here, so a standard category without a
        // "CategoryName:" entry fails.
        const auto it = m_type->categoryNames.find(category);
        if (it == m_type->categoryNames.end())
            return E_FAIL;
        *name = bstrFromQString(it->second);
        return S_OK;
    }

    HRESULT GetDisplayString(DISPID, BSTR* text) override
    {
        if (text)
            *text = nullptr;
        return E_NOTIMPL;
    }
    HRESULT MapPropertyToPage(DISPID id, CLSID* page) override
    {
        if (!page)
            return E_POINTER;
        *page = CLSID_NULL;
        const BridgeProperty* p = m_type->byId(id);
        // An unknown id and a property without a page get the same answer.
        if (!p || p->page == CLSID_NULL)
            return PERPROP_E_NOPAGEAVAILABLE;
        *page = p->page;
        return S_OK;
    }
    HRESULT GetPredefinedStrings(DISPID id, CALPOLESTR* strings, CADWORD* cookies) override
    {
        // Strings and cookies are parallel arrays; E_NOTIMPL tells the browser that the property
        // has no list.
        const BridgeProperty* p = m_type->byId(id);
        if (!p || p->predefined.empty())
            return E_NOTIMPL;
        if (!strings || !cookies)
            return S_OK;
        const ULONG n = ULONG(p->predefined.size());
        strings->pElems = static_cast<LPOLESTR*>(CoTaskMemAlloc(n * sizeof(LPOLESTR)));
        cookies->pElems = static_cast<DWORD*>(CoTaskMemAlloc(n * sizeof(DWORD)));
        // If either array is missing, both are given up and the outputs cleared, so the caller
        // never receives half a result to free.
        if (!strings->pElems || !cookies->pElems) {
            CoTaskMemFree(strings->pElems);
            CoTaskMemFree(cookies->pElems);
            *strings = CALPOLESTR();
            *cookies = CADWORD();
            return E_OUTOFMEMORY;
        }
        strings->cElems = cookies->cElems = n;
        for (ULONG i = 0; i < n; ++i) {
            strings->pElems[i] = taskString(p->predefined[i].first);
            // The cookie is the index into the predefined list, which GetPredefinedValue uses to
            // find the value.
            cookies->pElems[i] = i;
        }
        return S_OK;
    }
    HRESULT GetPredefinedValue(DISPID id, DWORD cookie, VARIANT* value) override
    {
        if (!value)
            return E_POINTER;
        const BridgeProperty* p = m_type->byId(id);
        if (!p || cookie >= p->predefined.size())
            return E_INVALIDARG;
        *value = Variant::fromText(p->predefined[cookie].second);
        return S_OK;
    }

    HRESULT GetPages(CAUUID* pages) override
    {
        if (!pages)
            return E_POINTER;
        const ULONG n = ULONG(m_type->pages.size());
        pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(n * sizeof(GUID)));
        // The count follows the allocation, so a failure leaves an empty array.
        pages->cElems = pages->pElems ? n : 0;
        if (!pages->pElems)
            return E_OUTOFMEMORY;
        for (ULONG i = 0; i < n; ++i)
            pages->pElems[i] = m_type->pages[i];
        return S_OK;
    }

    HRESULT GetClassInfo(ITypeInfo** info) override { return GetTypeInfo(0, 0, info); }

    QObject* object() const { return m_object; }
    BridgeType* type() const { return m_type; }
    // One property's signal names it; a signal several properties share says "several changed".
    void fireChanged(int signalIndex)
    {
        const BridgeProperty* changed = nullptr;
        int count = 0;
        for (const BridgeProperty& p : m_type->properties)
            if (p.notifySignal == signalIndex) {
                changed = &p;
                ++count;
            }
        // With two properties on one signal there is no telling which one changed, so
        // DISPID_UNKNOWN goes out. A signal matching no property sends nothing.
        if (count > 0)
            m_notify.fireChanged(count == 1 ? changed->id : DISPID_UNKNOWN);
    }
    // The answer to a read or write after the QObject was destroyed while clients still held the
    // bridge.
    HRESULT gone(EXCEPINFO* excep) const
    {
        return raiseException(excep, m_type->className, QStringLiteral("The object no longer exists."), E_FAIL);
    }

private:
    ~BridgeDispatch() override = default;
    void connectSignals()
    {
        // The relay doubles as the mark that the signals are connected, so repeated queries do not
        // connect them again and each change is reported once.
        if (m_relay || !m_object)
            return;
        m_relay = std::make_unique<ChangeRelay>(this);
        // The signals are known only by index, so the connection is made between QMetaMethods. The
        // slot takes no arguments and therefore fits a signal with any parameters.
        const int slot = m_relay->metaObject()->indexOfSlot("changed()");
        const QMetaMethod target = m_relay->metaObject()->method(slot);
        QSet<int> connected; // a signal several properties share is connected once
        for (const BridgeProperty& p : m_type->properties)
            if (p.notifySignal >= 0 && !connected.contains(p.notifySignal)) {
                connected.insert(p.notifySignal);
                QObject::connect(m_object, m_object->metaObject()->method(p.notifySignal), m_relay.get(), target);
            }
    }

    ULONG m_refs = 1;
    // Becomes null by itself when the object is destroyed.
    QPointer<QObject> m_object;
    BridgeType* m_type;
    PropertyNotifyPoint m_notify{this};
    // Declared after m_notify so that it is destroyed first: the signal connections are gone
    // before the connection point is.
    std::unique_ptr<ChangeRelay> m_relay;
};

void ChangeRelay::changed()
{
    // The sender's signal index is valid only inside a slot call made by that signal. It is
    // compared with the notifySignal indexes stored by buildType().
    m_owner->fireChanged(senderSignalIndex());
}

// Reads through the meta-property and packs the value by kind. Fonts and pictures are wrapped in
// new objects on every read, so two reads give two separate wrappers.
HRESULT readProperty(BridgeDispatch* self, size_t which, VARIANT* result, EXCEPINFO* excep)
{
    QObject* object = self->object();
    if (!object)
        return self->gone(excep);
    const BridgeProperty& p = self->type()->properties[which];
    const QMetaProperty mp = self->type()->meta->property(p.index);
    const QVariant v = mp.read(object);
    Variant out;
    switch (p.kind) {
    case BridgeKind::I4:
    case BridgeKind::Enum: out = Variant::fromI4(v.toInt()); break;
    case BridgeKind::I2: out = Variant::fromI2(SHORT(v.toInt())); break;
    case BridgeKind::R8: out = Variant::fromR8(v.toDouble()); break;
    case BridgeKind::R4: out = Variant::fromR4(v.toFloat()); break;
    case BridgeKind::Text: out = Variant::fromText(v.toString().isNull() ? QStringLiteral("") : v.toString()); break;
    case BridgeKind::Bool: out = Variant::fromBool(v.toBool()); break;
    case BridgeKind::Var: out = fromQVariant(v); break;
    case BridgeKind::Color: out = Variant::fromI4(LONG(toColorRef(v.value<QColor>()))); break;
    case BridgeKind::Font: {
        StdFont* font = StdFont::create(v.value<QFont>());
        if (!font)
            return E_OUTOFMEMORY;
        // The font writes itself back to the property it was read from.
        QPointer<QObject> target(object);
        // This makes changing one attribute of a returned font take effect: the font reports the
        // change and the whole QFont is written to the property. The weak pointer lets a client
        // keep the font after the object is gone; its changes then go nowhere.
        font->setChangeHandler([target, mp](const QFont& f) {
            if (target)
                mp.write(target, f);
        });
        out = Variant::fromDispatch(static_cast<IFontDisp*>(font));
        // The variant holds its own reference, so the one from create() is given back here.
        font->Release();
        break;
    }
    case BridgeKind::Object: {
        IDispatch* object = v.value<IDispatch*>();
        // A null pointer is reported as an empty value instead of an object reference to nothing.
        out = object ? Variant::fromDispatch(object) : Variant();
        break;
    }
    case BridgeKind::Picture: {
        StdPicture* picture = StdPicture::create(v.value<QImage>());
        if (!picture)
            return E_OUTOFMEMORY;
        out = Variant::fromDispatch(static_cast<IPictureDisp*>(picture));
        picture->Release();
        break;
    }
    }
    // Without a result the property is still read and the value dropped.
    if (result)
        *result = std::move(out);
    return S_OK;
}

// Writes (or resets) the property, catching what its setter refused; the text of a refusal (empty
// when the value was taken). `written` tells whether the property took a write at all.
QString writeChecked(QObject* object, const QMetaProperty& mp, const QVariant& value, bool reset, bool* written)
{
    // Clears an older message first, so that whatever is found after the write was raised by this
    // write.
    object->setProperty(kErrorProperty, QVariant());
    *written = reset ? mp.reset(object) : mp.write(object, value);
    const QVariant refused = object->property(kErrorProperty);
    if (refused.isValid()) {
        // The message is removed once read, and the write counts as taken because the setter did
        // run; writeProperty() uses that to choose its error code.
        object->setProperty(kErrorProperty, QVariant());
        *written = true;
        return refused.toString();
    }
    if (!*written)
        return QStringLiteral("The property \"%1\" cannot be set.").arg(QLatin1String(mp.name()));
    return QString();
}

// Converts the argument to the property's kind, writes it through writeChecked() and turns a
// refusal into an automation exception. A value that cannot be converted is reported as a type
// mismatch before the object is touched.
HRESULT writeProperty(BridgeDispatch* self, size_t which, const VARIANT& arg, EXCEPINFO* excep)
{
    QObject* object = self->object();
    if (!object)
        return self->gone(excep);
    const BridgeProperty& p = self->type()->properties[which];
    const QMetaProperty mp = self->type()->meta->property(p.index);
    const QString& source = self->type()->className;
    const auto mismatch = [&] {
        return raiseException(excep, source,
                              QStringLiteral("The value does not suit the property \"%1\".").arg(QLatin1String(mp.name())),
                              DISP_E_TYPEMISMATCH);
    };
    Variant plain;
    VariantCopyInd(&plain, &arg);
    QVariant value;
    bool reset = false;
    // Uses the usual automation conversions, so the text "12" is accepted by an integer property.
    const auto convert = [&](VARTYPE vt, Variant* out) { return SUCCEEDED(VariantChangeType(out, &plain, 0, vt)); };
    Variant c;
    switch (p.kind) {
    case BridgeKind::I4:
    case BridgeKind::Enum:
        if (!convert(VT_I4, &c))
            return mismatch();
        value = QVariant(int(c.lVal));
        break;
    case BridgeKind::I2:
        if (!convert(VT_I2, &c))
            return mismatch();
        // Stored as short, not int, to match the property's declared type; the float case does the
        // same.
        value = QVariant::fromValue<short>(c.iVal);
        break;
    case BridgeKind::R8:
        if (!convert(VT_R8, &c))
            return mismatch();
        value = QVariant(c.dblVal);
        break;
    case BridgeKind::R4:
        if (!convert(VT_R4, &c))
            return mismatch();
        value = QVariant::fromValue<float>(c.fltVal);
        break;
    case BridgeKind::Text:
        if (!convert(VT_BSTR, &c))
            return mismatch();
        value = QVariant(bstrToQString(c.bstrVal));
        break;
    case BridgeKind::Bool:
        if (!convert(VT_BOOL, &c))
            return mismatch();
        value = QVariant(c.boolVal != 0);
        break;
    case BridgeKind::Var: value = toQVariant(plain); break;
    case BridgeKind::Color: {
        COLORREF rgb = 0;
        // Resolves a system colour to its current RGB value, so reading the property later gives
        // that RGB value and not the system colour index.
        if (!convert(VT_I4, &c) || FAILED(OleTranslateColor(OLE_COLOR(c.lVal), nullptr, &rgb)))
            return mismatch();
        value = QVariant(fromColorRef(rgb));
        break;
    }
    case BridgeKind::Object: {
        // An empty value clears the property by passing a null pointer. Reading punkVal fits both
        // object types, since IDispatch derives from IUnknown.
        if (plain.vt != VT_DISPATCH && plain.vt != VT_UNKNOWN && plain.vt != VT_EMPTY)
            return mismatch();
        ComPtr<IDispatch> object;
        if (plain.vt != VT_EMPTY && plain.punkVal
            && (FAILED(plain.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object))) || !object))
            return mismatch();
        // The value carries a bare pointer without a reference, so a setter that keeps the object
        // must add its own.
        value = QVariant::fromValue<IDispatch*>(object.get());
        break;
    }
    case BridgeKind::Font:
    case BridgeKind::Picture: {
        if (plain.vt != VT_DISPATCH && plain.vt != VT_UNKNOWN && plain.vt != VT_EMPTY)
            return mismatch();
        IUnknown* unk = plain.vt == VT_EMPTY ? nullptr : plain.punkVal;
        if (p.kind == BridgeKind::Font) {
            ComPtr<IFont> font;
            if (unk && (FAILED(unk->QueryInterface(IID_IFont, reinterpret_cast<void**>(&font))) || !font))
                return mismatch();
            // No font: the property's default, which a resettable property gives itself.
            if (!font && mp.isResettable())
                reset = true;
            // When a reset was chosen above, writeChecked() ignores this value. A property that
            // cannot be reset gets a default QFont.
            value = QVariant(font ? fontFrom(font.get()) : QFont());
        } else {
            ComPtr<IPicture> picture;
            if (unk && (FAILED(unk->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&picture))) || !picture))
                return mismatch();
            QImage image;
            if (picture)
                picture->get_Image(&image);
            // Without a picture the image stays null, which clears the property.
            value = QVariant(image);
        }
        break;
    }
    }
    bool written = false;
    const QString refused = writeChecked(object, mp, value, reset, &written);
    // E_INVALIDARG means the setter ran and refused the value; E_FAIL means the property could not
    // be written at all.
    if (!refused.isEmpty())
        return raiseException(excep, source, refused, written ? E_INVALIDARG : E_FAIL);
    return S_OK;
}

} // namespace

// The caller receives the first reference. Each call makes a new bridge, so a caller that compares
// identities must keep the pointer it got; null gives null.
IDispatch* createDispatch(QObject* object)
{
    if (!object)
        return nullptr;
    return new BridgeDispatch(object, typeFor(object->metaObject()));
}

// Needs no instance, only the class. The cached type keeps its own reference and the caller
// releases the one added here.
ITypeInfo* typeInfoOf(const QMetaObject* meta)
{
    if (!meta)
        return nullptr;
    ITypeInfo* info = typeFor(meta)->info.get();
    info->AddRef();
    return info;
}

// Lets C++ code write a property with the same refusal handling as an automation client, but
// without the VARIANT conversion. An empty result means success; a null object is reported like an
// unknown property.
QString writeAutomationProperty(QObject* object, const char* name, const QVariant& value)
{
    const int index = object ? object->metaObject()->indexOfProperty(name) : -1;
    if (index < 0)
        return QStringLiteral("The property \"%1\" does not exist.").arg(QLatin1String(name));
    bool written = false;
    return writeChecked(object, object->metaObject()->property(index), value, false, &written);
}

// Meant to be called from a setter while writeChecked() is writing. Called at another time, the
// text stays on the object until the next checked write clears it. The description must not be
// empty, because callers read an empty text as success.
void raiseAutomationError(QObject* object, const QString& description)
{
    if (object)
        object->setProperty(kErrorProperty, description);
}

} // namespace com

#include "QObjectDispatch.moc"
