/*
 * Serves type libraries from in-memory TypeLibEntry tables through ITypeLib and ITypeInfo, and
 * records them in the registry so that they can be found by id. A module publishes its table under
 * its path; LoadTypeLib looks that path up, loading the module first if needed, and wraps the
 * table in a StaticTypeLib, which creates a StaticTypeInfo for a requested type. RegisterTypeLib
 * stores the path that LoadRegTypeLib later reads and passes to LoadTypeLib. The map of published
 * tables is shared by all threads and guarded by one mutex.
 */
#include "platform/com/TypeLib.h"

#include "platform/settings/Registry.h"
#include "platform/shell/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>

#include <algorithm>
#include <dlfcn.h>
#include <mutex>

namespace com {

namespace {

// The lock and the map are built on first use, so a publish call made from another module's static
// initializer finds them ready.
std::mutex& publishedLock()
{
    static std::mutex m;
    return m;
}

QHash<QString, const TypeLibEntry*>& published()
{
    static QHash<QString, const TypeLibEntry*> p;
    return p;
}

// Gives links and relative spellings of one file the same key. canonicalFilePath is empty for a
// file that does not exist, and the absolute path then stands in.
QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

// The lock is dropped on return. LoadTypeLib depends on that: a module may publish while dlopen
// runs on the same thread, and a std::mutex still held there would deadlock.
const TypeLibEntry* findPublished(const QString& path)
{
    std::lock_guard<std::mutex> guard(publishedLock());
    return published().value(canonical(path), nullptr);
}

QString latin(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

BSTR bstr(const char* text)
{
    return bstrFromQString(latin(text));
}

// Compares without regard to case; a null on either side matches nothing.
bool sameName(const OLECHAR* a, const char* b)
{
    if (!a || !b)
        return false;
    // Names are mostly ASCII: compared in place; anything else as text.
    const char* y = b;
    for (const OLECHAR* x = a;; ++x, ++y) {
        const char16_t cx = *x;
        const auto cy = static_cast<unsigned char>(*y);
        // The first character outside ASCII on either side hands the whole comparison, from the
        // start, to Qt.
        if (cx >= 0x80 || cy >= 0x80)
            return QString::fromUtf16(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
        auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        // A shorter name ends here as well, because its terminating zero differs from the other's
        // next character. Neither string is read past its end.
        if (lower(cx) != lower(cy))
            return false;
        if (!cx)
            return true;
    }
}

class StaticTypeLib;

// A view of one type in a library's table. It copies no table data, so it holds a reference on the
// library object for as long as it lives; the library keeps no pointer back, which avoids a cycle.
class StaticTypeInfo final : public ComObject<ITypeInfo, IID_ITypeInfo> {
public:
    StaticTypeInfo(StaticTypeLib* lib, const TypeEntry* type, UINT index);

    // The caller owns the structure and hands it back through ReleaseTypeAttr, which matches the
    // new used here.
    HRESULT GetTypeAttr(TYPEATTR** out) override
    {
        if (!out)
            return E_INVALIDARG;
        auto* a = new TYPEATTR;
        a->guid = m_type->guid;
        a->typekind = m_type->kind;
        a->cFuncs = WORD(m_type->funcs.size());
        a->cVars = WORD(m_type->constants.size());
        // A coclass counts the interfaces it lists, an enum or alias has none, and any other kind
        // reports one.
        a->cImplTypes = WORD(m_type->kind == TKIND_COCLASS                               ? m_type->implemented.size()
                             : m_type->kind == TKIND_ENUM || m_type->kind == TKIND_ALIAS ? 0
                                                                                          : 1);
        if (m_type->kind == TKIND_ALIAS)
            a->tdescAlias = m_type->alias;
        // The table size follows the highest slot, not the number of members, and is at least 7
        // slots. A highest slot of 9 gives 10 slots, or 80 bytes with 8-byte pointers.
        SHORT vtableSlots = 7;
        for (const FuncEntry& f : m_type->funcs)
            vtableSlots = std::max<SHORT>(vtableSlots, SHORT(f.slot + 1));
        a->cbSizeVft = WORD(vtableSlots * sizeof(void*));
        a->wTypeFlags = m_type->flags;
        *out = a;
        return S_OK;
    }
    HRESULT GetTypeComp(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetFuncDesc(UINT index, FUNCDESC** out) override
    {
        if (!out)
            return E_INVALIDARG;
        if (index >= m_type->funcs.size())
            return TYPE_E_ELEMENTNOTFOUND;
        const FuncEntry& f = m_type->funcs[index];
        auto* d = new FUNCDESC;
        // The array has one element more than there are parameters, and cParams leaves it out. It
        // must come from new[], since ReleaseFuncDesc frees it with delete[].
        auto* params = new ELEMDESC[f.params.size() + 1];
        for (size_t i = 0; i < f.params.size(); ++i) {
            params[i].tdesc = f.params[i].type;
            params[i].paramdesc.wParamFlags = f.params[i].flags;
        }
        d->memid = f.memid;
        d->invkind = f.kind;
        d->cParams = SHORT(f.params.size());
        // A byte offset: slot 7 becomes 56 with 8-byte pointers.
        d->oVft = SHORT(f.slot * sizeof(void*));
        d->lprgelemdescParam = params;
        d->elemdescFunc.tdesc = f.result;
        *out = d;
        return S_OK;
    }
    HRESULT GetVarDesc(UINT index, VARDESC** out) override
    {
        if (!out)
            return E_INVALIDARG;
        if (index >= m_type->constants.size())
            return TYPE_E_ELEMENTNOTFOUND;
        auto* d = new VARDESC;
        // The value is a separate allocation that ReleaseVarDesc deletes along with the
        // descriptor.
        auto* value = new VARIANT(Variant::fromI4(m_type->constants[index].value));
        // Constants have no id in the table, so their position serves as one; constant() turns it
        // back into the entry.
        d->memid = MEMBERID(index);
        d->varkind = VAR_CONST;
        d->elemdescVar.tdesc.vt = VT_I4;
        d->lpvarValue = value;
        *out = d;
        return S_OK;
    }
    HRESULT GetNames(MEMBERID memid, BSTR* names, UINT cMax, UINT* count) override
    {
        if (!names || !count)
            return E_INVALIDARG;
        *count = 0;
        // Functions are looked up before constants here and in GetDocumentation, so an id that
        // fits both means the function.
        const FuncEntry* f = func(memid);
        if (!f) {
            const ConstEntry* c = constant(memid);
            if (!c)
                return TYPE_E_ELEMENTNOTFOUND;
            if (cMax > 0)
                names[(*count)++] = bstr(c->name);
            return S_OK;
        }
        if (cMax > 0)
            names[(*count)++] = bstr(f->name);
        // Names beyond cMax are dropped without an error, and count tells how many strings were
        // stored. The member's own name comes first, then its parameters in declared order.
        for (const ParamEntry& p : f->params)
            if (*count < cMax)
                names[(*count)++] = bstr(p.name);
        return S_OK;
    }
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* out) override
    {
        if (!out)
            return E_INVALIDARG;
        if (m_type->kind != TKIND_COCLASS || index >= m_type->implemented.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *out = HREFTYPE(index + 1);
        // References to implemented interfaces start at 1, which leaves 0 invalid; GetRefTypeInfo
        // subtracts the 1 again.
        return S_OK;
    }
    HRESULT GetImplTypeFlags(UINT index, INT* out) override
    {
        if (!out)
            return E_INVALIDARG;
        if (m_type->kind != TKIND_COCLASS || index >= m_type->implemented.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *out = m_type->implemented[index].flags;
        return S_OK;
    }
    // The first name is the member and the rest are its parameters, whose ids are their zero-based
    // positions. For a member Open(path, mode), asking for Open and mode yields the member's id
    // and 1.
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override
    {
        if (!names || !ids || count == 0)
            return E_INVALIDARG;
        const FuncEntry* found = nullptr;
        for (const FuncEntry& f : m_type->funcs)
            if (sameName(names[0], f.name)) {
                found = &f;
                break;
            }
        // Filled before anything can fail, so a name that is not found reads as MEMBERID_NIL.
        for (UINT i = 0; i < count; ++i)
            ids[i] = MEMBERID_NIL;
        if (!found)
            return DISP_E_UNKNOWNNAME;
        ids[0] = found->memid;
        HRESULT hr = S_OK;
        for (UINT i = 1; i < count; ++i) {
            for (size_t p = 0; p < found->params.size(); ++p)
                if (sameName(names[i], found->params[p].name))
                    ids[i] = MEMBERID(p);
            // The loop carries on after an unknown parameter, so the caller still gets the ids of
            // the others.
            if (ids[i] == MEMBERID_NIL)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    // Picks the member by id and call kind, checks the argument count, puts the arguments into
    // declared order, calls through the table's function pointer and turns a failure into a COM
    // exception.
    HRESULT Invoke(void* instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override
    {
        if (!instance || !params)
            return E_INVALIDARG;
        // The last member of that id whose kind the call asks for.
        const FuncEntry* f = nullptr;
        // The invoke kinds share their bit values with the DISPATCH flags. A getter and a setter
        // can therefore share an id: flags of 3 (method or property get) match the getter's 2 but
        // not the setter's 4.
        for (auto [it, end] = members(memid); it != end; ++it)
            if (flags & WORD(it->second->kind))
                f = it->second;
        if (!f || (!f->invoke && !f->call))
            return DISP_E_MEMBERNOTFOUND;
        // The one named argument a property put carries is its value.
        const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        // Other named arguments are refused, because the arguments are matched by position alone.
        if (params->cNamedArgs > 1
            || (params->cNamedArgs == 1 && (!put || !params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
            return DISP_E_NONAMEDARGS;
        // The return value parameter is not passed by the caller; it comes back through result.
        // All others must be present, optional ones included.
        UINT expected = 0;
        for (const ParamEntry& p : f->params)
            if (!(p.flags & PARAMFLAG_FRETVAL))
                ++expected;
        if (params->cArgs != expected) {
            if (argErr)
                *argErr = 0;
            return DISP_E_BADPARAMCOUNT;
        }
        std::vector<VARIANT> args(expected);
        // Callers pass arguments last to first. For Item(5) = x, rgvarg holds x and then 5, and
        // the member receives 5 and then x, with the new value at the end.
        for (UINT i = 0; i < expected; ++i)
            VariantCopy(&args[i], &params->rgvarg[expected - 1 - i]);
        // Gives the member a valid place for its result when the caller wants none.
        VARIANT ignored;
        if (excep)
            *excep = EXCEPINFO();
        // The call form also receives excep and can describe its own error; it is preferred when
        // an entry has both.
        const HRESULT hr = f->call ? f->call(instance, args.data(), expected, result ? result : &ignored, excep)
                                   : f->invoke(instance, args.data(), expected, result ? result : &ignored);
        // Must come before the general failure test. This code is a failure too, and the branch
        // below would replace the details the member stored in excep.
        if (hr == DISP_E_EXCEPTION)
            return hr;
        if (FAILED(hr)) {
            // A failing member reaches a late-bound caller as an exception carrying its code.
            if (excep) {
                *excep = EXCEPINFO();
                excep->scode = hr;
            }
            return DISP_E_EXCEPTION;
        }
        // Success codes other than S_OK reach the caller unchanged.
        return hr;
    }
    HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* context, BSTR* helpFile) override;
    HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** out) override;
    HRESULT AddressOfMember(MEMBERID, INVOKEKIND, void**) override { return E_NOTIMPL; }
    HRESULT CreateInstance(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetMops(MEMBERID, BSTR* mops) override
    {
        if (mops)
            *mops = nullptr;
        return S_OK;
    }
    HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) override;
    void ReleaseTypeAttr(TYPEATTR* a) override { delete a; }
    void ReleaseFuncDesc(FUNCDESC* d) override
    {
        // The parameter array hangs off the descriptor, so it has to be freed first.
        if (d)
            delete[] d->lprgelemdescParam;
        delete d;
    }
    void ReleaseVarDesc(VARDESC* d) override
    {
        if (d)
            delete d->lpvarValue;
        delete d;
    }

private:
    ~StaticTypeInfo() override;
    using MemberIndex = std::vector<std::pair<MEMBERID, const FuncEntry*>>;
    // The members of an id, in their order in the type.
    std::pair<MemberIndex::const_iterator, MemberIndex::const_iterator> members(MEMBERID memid) const
    {
        // Compares ids alone, so the null pointer in the search key plays no part. It relies on
        // the constructor having sorted m_byId by the same comparison.
        return std::equal_range(m_byId.begin(), m_byId.end(), MemberIndex::value_type{memid, nullptr},
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Returns the first member with the id in table order, while Invoke goes through all of them
    // to match the call kind.
    const FuncEntry* func(MEMBERID memid) const
    {
        const auto [it, end] = members(memid);
        return it != end ? it->second : nullptr;
    }
    // Constants are numbered by their position.
    const ConstEntry* constant(MEMBERID memid) const
    {
        return memid >= 0 && size_t(memid) < m_type->constants.size() ? &m_type->constants[size_t(memid)] : nullptr;
    }

    // The members by id: a late-bound call on a type of hundreds of members finds its own at once.
    MemberIndex m_byId;
    // A plain pointer counted by hand: the constructor adds the reference and the destructor
    // releases it. That reference also keeps m_type and the pointers in m_byId valid.
    StaticTypeLib* m_lib;
    const TypeEntry* m_type;
    UINT m_index;
};

// The library object over one table. The shared pointer either owns the table (CreateTypeLib) or
// merely refers to a module's static one (LoadTypeLib), and the rest of the class need not know
// which.
class StaticTypeLib final : public ComObject<ITypeLib, IID_ITypeLib> {
public:
    explicit StaticTypeLib(std::shared_ptr<const TypeLibEntry> lib)
        : m_lib(std::move(lib))
    {
    }
    const TypeLibEntry& entry() const { return *m_lib; }

    UINT GetTypeInfoCount() override { return UINT(m_lib->types.size()); }
    // Builds a new object on every call, so two requests for the same index give different
    // pointers.
    HRESULT GetTypeInfo(UINT index, ITypeInfo** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (index >= m_lib->types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *out = new StaticTypeInfo(this, &m_lib->types[index], index);
        return S_OK;
    }
    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override
    {
        if (!kind)
            return E_INVALIDARG;
        if (index >= m_lib->types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *kind = m_lib->types[index].kind;
        return S_OK;
    }
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        // Types without an id carry GUID_NULL. Asking for that id finds nothing instead of the
        // first such type.
        for (UINT i = 0; i < m_lib->types.size(); ++i)
            if (m_lib->types[i].guid == guid && guid != GUID_NULL)
                return GetTypeInfo(i, out);
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetLibAttr(TLIBATTR** out) override
    {
        if (!out)
            return E_INVALIDARG;
        auto* a = new TLIBATTR;
        a->guid = m_lib->libid;
        a->lcid = m_lib->lcid;
        a->wMajorVerNum = m_lib->major;
        a->wMinorVerNum = m_lib->minor;
        *out = a;
        return S_OK;
    }
    HRESULT GetTypeComp(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* doc, DWORD* context, BSTR* helpFile) override
    {
        // A negative index describes the library itself, any other the type at that position.
        const char* n = m_lib->name;
        const char* d = m_lib->doc;
        if (index >= 0) {
            if (size_t(index) >= m_lib->types.size())
                return TYPE_E_ELEMENTNOTFOUND;
            n = m_lib->types[size_t(index)].name;
            d = m_lib->types[size_t(index)].doc;
        }
        if (name)
            *name = bstr(n);
        if (doc)
            *doc = d ? bstr(d) : nullptr;
        if (context)
            *context = index >= 0 ? m_lib->types[size_t(index)].helpContext : 0;
        // The help file belongs to the library and is given for its types too; an empty name
        // counts as none.
        if (helpFile)
            *helpFile = m_lib->helpFile && *m_lib->helpFile ? bstr(m_lib->helpFile) : nullptr;
        return S_OK;
    }
    HRESULT IsName(LPOLESTR name, ULONG, BOOL* found) override
    {
        if (!found)
            return E_INVALIDARG;
        *found = FALSE;
        // Looks at type and function names only; parameters and constants are not searched.
        for (const TypeEntry& t : m_lib->types) {
            if (sameName(name, t.name))
                *found = TRUE;
            for (const FuncEntry& f : t.funcs)
                if (sameName(name, f.name))
                    *found = TRUE;
        }
        return S_OK;
    }
    HRESULT FindName(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT*) override { return E_NOTIMPL; }
    void ReleaseTLibAttr(TLIBATTR* a) override { delete a; }

private:
    ~StaticTypeLib() = default;
    std::shared_ptr<const TypeLibEntry> m_lib;
};

StaticTypeInfo::StaticTypeInfo(StaticTypeLib* lib, const TypeEntry* type, UINT index)
    : m_lib(lib)
    , m_type(type)
    , m_index(index)
{
    m_lib->AddRef();
    m_byId.reserve(type->funcs.size());
    for (const FuncEntry& f : type->funcs)
        m_byId.emplace_back(f.memid, &f);
    // The sort must be stable: members sharing an id keep their table order, which decides what
    // func() returns and which match Invoke takes. Ids 3, 1, 3 become 1, 3, 3 with the two 3s in
    // their original order.
    std::stable_sort(m_byId.begin(), m_byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

StaticTypeInfo::~StaticTypeInfo()
{
    m_lib->Release();
}

HRESULT StaticTypeInfo::GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* context, BSTR* helpFile)
{
    // MEMBERID_NIL asks about the type itself, which the library answers by index.
    if (memid == MEMBERID_NIL)
        return m_lib->GetDocumentation(INT(m_index), name, doc, context, helpFile);
    const FuncEntry* f = func(memid);
    const ConstEntry* c = f ? nullptr : constant(memid);
    if (!f && !c)
        return TYPE_E_ELEMENTNOTFOUND;
    const char* d = f ? f->doc : c->doc;
    if (name)
        *name = bstr(f ? f->name : c->name);
    if (doc)
        *doc = d ? bstr(d) : nullptr;
    if (context)
        *context = f ? f->helpContext : 0;
    if (helpFile)
        *helpFile = nullptr;
    return S_OK;
}

HRESULT StaticTypeInfo::GetRefTypeInfo(HREFTYPE ref, ITypeInfo** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // References come in two ranges. From kTypeRefBase up, the remainder is a type's index in this
    // library; below it, the number is a coclass's 1-based interface position, so 1 means
    // implemented[0].
    if (ref >= kTypeRefBase)
        return m_lib->GetTypeInfo(UINT(ref - kTypeRefBase), out);
    if (m_type->kind != TKIND_COCLASS || ref == 0 || ref > m_type->implemented.size())
        return TYPE_E_ELEMENTNOTFOUND;
    // The interface is looked up by id in this library, so one defined elsewhere is reported as
    // not found.
    return m_lib->GetTypeInfoOfGuid(m_type->implemented[ref - 1].iid, out);
}

HRESULT StaticTypeInfo::GetContainingTypeLib(ITypeLib** lib, UINT* index)
{
    if (lib) {
        *lib = m_lib;
        // The caller receives a reference of its own and must release it.
        m_lib->AddRef();
    }
    if (index)
        *index = m_index;
    return S_OK;
}

// Registry text is stored as Windows-1252 bytes with a closing zero, and characters outside that
// code page become question marks. LoadRegTypeLib decodes the same form.
QByteArray sz(const QString& text)
{
    return shell::toWindows1252(text, shell::Unmappable::QuestionMark) + '\0';
}

// Creates the key if needed and writes one string value; without a name it is the key's default
// value.
bool setDefault(registry::Root root, const QString& key, const QString& value, const QString& name = QString())
{
    registry::Key k;
    return registry::createKey(root, key, &k) == registry::ERROR_SUCCESS
           && registry::setValue(k, name, registry::REG_SZ, sz(value)) == registry::ERROR_SUCCESS;
}

// Registration and lookup both build the key here, so they have to agree. Version 2, 5 ends in
// \2.5, both parts in decimal.
QString versionKey(REFGUID libid, WORD major, WORD minor)
{
    return QStringLiteral("TypeLib\\%1\\%2.%3").arg(guidToString(libid)).arg(major).arg(minor);
}

} // namespace

// Stores the pointer alone, so the table must outlive its entry; a second call for the same path
// replaces the first.
void publishTypeLib(const QString& modulePath, const TypeLibEntry* lib)
{
    std::lock_guard<std::mutex> guard(publishedLock());
    published().insert(canonical(modulePath), lib);
}

// Ends new lookups only. Library objects already handed out still point into the table, so it must
// stay in memory while they are in use.
void withdrawTypeLib(const QString& modulePath)
{
    std::lock_guard<std::mutex> guard(publishedLock());
    published().remove(canonical(modulePath));
}

HRESULT LoadTypeLib(const QString& path, ITypeLib** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // Looked up before loading, because dlopen on a module already in memory does not run its
    // initializers again.
    const TypeLibEntry* lib = findPublished(path);
    if (!lib) {
        // A module that is not loaded publishes its library when it is.
        if (!dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL))
            return TYPE_E_CANTLOADLIBRARY;
        // The dlopen handle is not closed, so the module stays loaded and its table stays valid. A
        // module that loads but publishes nothing under this path ends in the error below.
        lib = findPublished(path);
    }
    if (!lib)
        return TYPE_E_CANTLOADLIBRARY;
    // A published library is a static table of its module: nothing to free.
    *out = new StaticTypeLib(std::shared_ptr<const TypeLibEntry>(lib, [](const TypeLibEntry*) {}));
    return S_OK;
}

// For tables built at run time: the library object shares ownership, so the table lives as long as
// the object and its type infos do.
HRESULT CreateTypeLib(std::shared_ptr<const TypeLibEntry> lib, ITypeLib** out)
{
    if (!out || !lib)
        return E_INVALIDARG;
    *out = new StaticTypeLib(std::move(lib));
    return S_OK;
}

HRESULT raiseException(EXCEPINFO* excep, const QString& source, const QString& description, SCODE scode)
{
    if (excep) {
        // Frees the strings of an earlier error, so excep must be initialised before the call and
        // not be raw memory.
        clearExcepInfo(excep);
        excep->bstrSource = bstrFromQString(source);
        excep->bstrDescription = bstrFromQString(description);
        excep->scode = scode;
    }
    // Returned for the member to pass on; StaticTypeInfo::Invoke recognises this code and leaves
    // excep as filled here.
    return DISP_E_EXCEPTION;
}

void clearExcepInfo(EXCEPINFO* excep)
{
    if (!excep)
        return;
    // SysFreeString accepts null, so unset strings need no test. The reset afterwards makes a
    // second clear harmless.
    SysFreeString(excep->bstrSource);
    SysFreeString(excep->bstrDescription);
    SysFreeString(excep->bstrHelpFile);
    *excep = EXCEPINFO();
}

HRESULT RegisterTypeLib(ITypeLib* lib, const QString& path, const QString& helpDir)
{
    if (!lib)
        return E_INVALIDARG;
    TLIBATTR* attr = nullptr;
    if (FAILED(lib->GetLibAttr(&attr)))
        return E_FAIL;
    // Everything needed from attr is copied out before ReleaseTLibAttr deletes it.
    const QString version = versionKey(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum);
    const GUID libid = attr->guid;
    const QString versionText = QStringLiteral("%1.%2").arg(attr->wMajorVerNum).arg(attr->wMinorVerNum);
    lib->ReleaseTLibAttr(attr);
    BStr doc;
    lib->GetDocumentation(-1, nullptr, &doc, nullptr, nullptr);
    const auto root = registry::HKEY_CLASSES_ROOT;
    // Every level gets a key of its own, so that deleting the tree finds each one.
    registry::Key level;
    bool ok = registry::createKey(root, QStringLiteral("TypeLib\\") + guidToString(libid), &level) == registry::ERROR_SUCCESS
              && registry::createKey(root, version + QStringLiteral("\\0"), &level) == registry::ERROR_SUCCESS;
    // The module path goes under locale 0, the one LoadRegTypeLib falls back to. The chain stops
    // at the first failure, and keys already written stay in place.
    ok = ok && setDefault(root, version, doc.toQString()) && setDefault(root, version + QStringLiteral("\\FLAGS"), QStringLiteral("0"))
              && setDefault(root, version + QStringLiteral("\\0\\module"), path);
    if (ok && !helpDir.isEmpty())
        ok = setDefault(root, version + QStringLiteral("\\HELPDIR"), helpDir);
    for (UINT i = 0; ok && i < lib->GetTypeInfoCount(); ++i) {
        TYPEKIND kind;
        lib->GetTypeInfoType(i, &kind);
        // Interfaces and dispatch interfaces alone get an entry under Interface; coclasses, enums
        // and aliases are passed over.
        if (kind != TKIND_INTERFACE && kind != TKIND_DISPATCH)
            continue;
        ITypeInfo* info = nullptr;
        if (FAILED(lib->GetTypeInfo(i, &info)))
            continue;
        TYPEATTR* ta = nullptr;
        info->GetTypeAttr(&ta);
        BStr name;
        info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        const QString key = QStringLiteral("Interface\\") + guidToString(ta->guid);
        // Links the interface to its library: the name is the default value, and the TypeLib
        // subkey holds the library id plus a Version value such as 2.5.
        ok = setDefault(root, key, name.toQString()) && setDefault(root, key + QStringLiteral("\\TypeLib"), guidToString(libid))
             && setDefault(root, key + QStringLiteral("\\TypeLib"), versionText, QStringLiteral("Version"));
        info->ReleaseTypeAttr(ta);
        info->Release();
    }
    return ok ? S_OK : E_FAIL;
}

HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    const QString version = versionKey(libid, major, minor);
    // Tries the requested locale in hexadecimal, then the neutral one: 1033 looks under 409 and
    // then under 0. The version must match exactly; no nearby version is searched.
    for (const QString& locale : {QString::number(lcid, 16), QStringLiteral("0")}) {
        registry::Key key;
        if (registry::openKey(registry::HKEY_CLASSES_ROOT, version + QLatin1Char('\\') + locale + QStringLiteral("\\module"), &key)
            != registry::ERROR_SUCCESS)
            continue;
        quint32 type = 0;
        QByteArray data;
        // A missing or non-string value moves on to the next locale.
        if (registry::queryValue(key, QString(), &type, &data) != registry::ERROR_SUCCESS || type != registry::REG_SZ)
            continue;
        const qsizetype end = data.indexOf('\0');
        // The first readable path decides. If its module cannot be loaded, that error is returned
        // and the neutral locale is not tried.
        return LoadTypeLib(shell::fromWindows1252(end >= 0 ? data.left(end) : data), out);
    }
    return TYPE_E_LIBNOTREGISTERED;
}

// Reads a pointer that travels in a variant as an integer, an interface or a by-reference value.
// The result is null both for a null pointer and for a variant of another type, so a caller cannot
// tell the two apart.
void* argPointer(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I8:
    case VT_UI8:
        return reinterpret_cast<void*>(std::intptr_t(v.llVal));
    case VT_I4:
    case VT_INT:
        // A 32-bit value is widened with its sign, so -1 becomes a pointer with all bits set.
        return reinterpret_cast<void*>(std::intptr_t(v.lVal));
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return v.punkVal;
    default:
        // A by-reference variant has the VT_BYREF bit added to its type, so it matches none of the
        // cases above and lands here.
        return (v.vt & VT_BYREF) ? v.byref : nullptr;
    }
}

// The counterpart of argPointer, which returns the same pointer from the VT_I8 value. The variant
// holds a bare number: it takes no reference and does not keep the target alive.
VARIANT pointerArg(const void* p)
{
    VARIANT v;
    v.vt = VT_I8;
    v.llVal = LONGLONG(reinterpret_cast<std::intptr_t>(p));
    return v;
}

} // namespace com
