/*
 * Makes the designer object and its property pages available as COM classes and maintains their
 * registry entries. The class table kRows drives this: DllGetClassObject finds a row by class id
 * and hands out a CObjectFactory for it, whose CreateInstance calls the row's creator.
 * Registration and unregistration build their key names from the same descriptors, so both must
 * change together. initLibraryParts and teardownLibraryParts set up and release the caches, hooks
 * and windows that the classes share. Three of the four exports attach the library first;
 * DllCanUnloadNow only reads the object count.
 */
#include "designer/server/Server.h"

#include "designer/controls/LightTool.h"
#include "designer/controls/ZkFont.h"
#include "designer/controls/ZkMetrics.h"
#include "designer/framework/Dialog.h"
#include "designer/framework/FRegKey.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/Utilities.h"
#include "designer/framework/Wnd.h"
#include "designer/pages/BorderPage.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/pages/DataPages.h"
#include "designer/pages/FontPage.h"
#include "designer/pages/FramePage.h"
#include "designer/pages/OutputFormat.h"
#include "designer/server/DataSources.h"
#include "designer/server/Design.h"
#include "designer/server/LibraryLock.h"
#include "designer/server/Module.h"
#include "designer/toolbars/CorvelHost2.h"
#include "designer/toolbars/CustomTools.h"
#include "designer/toolbars/PointerLeaveTracker.h"
#include "designer/toolbars/ToolBar.h"
#include "platform/com/TypeLib.h"
#include "platform/settings/Registry.h"

#include <QFileInfo>

namespace sarvik2 {

namespace {

// The designer object and the eight property pages, each with its own class.
ClassDescriptor kDesigner{&CLSID_Sarvik2, "Sarvik2", "Sarvik2", &CDesign::create, 1, 0, 0, 0, "", 0, {&IID_IQnDesign}};

// These ids are both the registry key names of the pages and what DllGetClassObject compares, so a
// changed id no longer matches an existing registration.
constexpr CLSID kOutputFormat = makeGuid(0x3056FD59, 0x435C, 0x4528, 0x88, 0x12, 0x9C, 0xD9, 0x9F, 0xE1, 0xC4, 0x67);
constexpr CLSID kDaoProp = makeGuid(0x2C5F5B72, 0xE8C8, 0x4797, 0xB8, 0x4F, 0xE7, 0x48, 0xD2, 0xF8, 0x08, 0x7D);
constexpr CLSID kRdoProp = makeGuid(0x17568728, 0xBC6E, 0x498D, 0x83, 0x11, 0x96, 0xCE, 0xF2, 0x5E, 0x45, 0x6E);
constexpr CLSID kOledbProp = makeGuid(0x19C096BF, 0x76EF, 0x4A35, 0xBC, 0x35, 0x8B, 0xE2, 0xBF, 0x10, 0x66, 0xD1);
constexpr CLSID kFontPage = makeGuid(0x3B2BA313, 0x8187, 0x4E10, 0xB9, 0xDE, 0xD2, 0xE8, 0xD6, 0x20, 0xC4, 0x03);
constexpr CLSID kBorderPage = makeGuid(0xBEFD78F1, 0x4FE7, 0x4DC7, 0x83, 0x21, 0xA1, 0x21, 0x86, 0x27, 0xE8, 0x1B);
constexpr CLSID kXmlPage = makeGuid(0xE463C4FD, 0xCB6D, 0x4F49, 0xBD, 0xBF, 0x0B, 0xF3, 0x77, 0x2A, 0xD1, 0x7D);
constexpr CLSID kFramePage = makeGuid(0x9BCC148C, 0x329E, 0x412B, 0xA8, 0xE7, 0xBF, 0xB1, 0x6B, 0x85, 0x29, 0x57);

// The numbers after the creator are version, dialog id, title string id and description string id:
// ZkOutputFormat has dialog 105 and strings 1 and 2. The type information holder stays without an
// interface id, so a page descriptor must not be given to GetCachedTypeInfo.
ClassDescriptor kPages[] = {
    {&kOutputFormat, "ZkOutputFormat", "ZkOutputFormat", &COutputFormat::create, 0, 105, 1, 2},
    {&kDaoProp, "ZkDAOProp", "ZkDAOProp", &CDaoPage::create, 0, 108, 3, 4},
    {&kRdoProp, "ZkRDOProp", "ZkRDOProp", &CRdoPage::create, 0, 107, 1400, 1401},
    {&kOledbProp, "ZkOLEDBProp", "ZkOLEDBProp", &COledbPage::create, 0, 106, 1402, 1403},
    {&kFontPage, "ZkQnFontPage", "ZkQnFontPage", &CFontPage::create, 0, 214, 1404, 1405},
    {&kBorderPage, "BorderPage", "BorderPage", &CBorderPropPage::create, 0, 114, 246, 247},
    {&kXmlPage, "XMLProperties", "XMLProperties", &CXMLPage::create, 0, 136, 5007, 5007},
    {&kFramePage, "ZkFramePage", "ZkFramePage", &CFramePage::create, 0, 141, 5011, 5012},
};

// A factory remembers its class as an index into this table. The rows point at the descriptors
// instead of copying them, so type information cached in kDesigner is also reached through the
// table at teardown.
const ClassRow kRows[] = {
    {ClassKind::Creatable, &kDesigner},       {ClassKind::PropertyPage, &kPages[0]},
    {ClassKind::PropertyPage, &kPages[1]},    {ClassKind::PropertyPage, &kPages[2]},
    {ClassKind::PropertyPage, &kPages[3]},    {ClassKind::PropertyPage, &kPages[4]},
    {ClassKind::PropertyPage, &kPages[5]},    {ClassKind::PropertyPage, &kPages[6]},
    {ClassKind::PropertyPage, &kPages[7]},
};

const QString kProgIdPrefix = QStringLiteral("ZkQuillonDesigner");

// Builds the ProgID without a version, "ZkQuillonDesigner.Sarvik2" for the designer, which has to
// stay equal to kDesignerProgId. Callers append the version themselves, giving
// "ZkQuillonDesigner.Sarvik2.1".
QString stemProgId(const ClassDescriptor& d)
{
    return kProgIdPrefix + QLatin1Char('.') + QString::fromLatin1(d.progIdStem);
}

// Opens or creates a key of HKEY_CLASSES_ROOT below `parent` and writes its default value.
bool writeKey(FRegKey& key, const registry::Key& parent, const QString& subKey, const QString& value)
{
    return key.Open(parent, subKey, TRUE) && key.SetString(nullptr, value);
}

// Writes the class key and two ProgID keys that refer to each other: CurVer leads from the plain
// ProgID to the versioned one, and the class key names both. It stops at the first step that
// fails, and the keys written up to then stay.
bool registerDesigner(const QString& module)
{
    const ClassDescriptor& d = kDesigner;
    const QString clsid = guidToString(*d.clsid);
    const QString progId = stemProgId(d);
    const QString versioned = progId + QLatin1Char('.') + QString::number(d.version);
    FRegKey classes;
    if (!classes.Open(registry::HKEY_CLASSES_ROOT, QStringLiteral("CLSID"), FALSE))
        return false;
    FRegKey cls, sub, prog;
    if (!writeKey(cls, classes.Key(), clsid, QString::fromLatin1(d.description)))
        return false;
    if (!writeKey(sub, cls.Key(), QStringLiteral("InprocServer32"), module)
        || !sub.SetString("ThreadingModel", QStringLiteral("Apartment")))
        return false;
    registry::Key root{registry::HKEY_CLASSES_ROOT, QString()};
    if (!writeKey(prog, root, progId, QString::fromLatin1(d.description))
        || !prog.SetSubKeyDefault(QStringLiteral("CLSID"), clsid)
        || !prog.SetSubKeyDefault(QStringLiteral("CurVer"), versioned))
        return false;
    if (!writeKey(prog, root, versioned, QString::fromLatin1(d.description))
        || !prog.SetSubKeyDefault(QStringLiteral("CLSID"), clsid))
        return false;
    return cls.SetSubKeyDefault(QStringLiteral("ProgID"), versioned)
           && cls.SetSubKeyDefault(QStringLiteral("VersionIndependentProgID"), progId)
           && cls.SetSubKeyDefault(QStringLiteral("TypeLib"), guidToString(LIBID_ZkQuillonDesigner));
}

// Pages get a class key and a server path but no ProgID, so they can be found only by class id.
// The chain ends at the first step that fails.
bool registerPage(const ClassDescriptor& d, const QString& module)
{
    FRegKey classes, cls, sub;
    return classes.Open(registry::HKEY_CLASSES_ROOT, QStringLiteral("CLSID"), TRUE)
           && writeKey(cls, classes.Key(), guidToString(*d.clsid), QString::fromLatin1(d.description))
           && writeKey(sub, cls.Key(), QStringLiteral("InprocServer32"), module)
           && sub.SetString("ThreadingModel", QStringLiteral("Apartment"));
}

// Takes the whole tree below the key and ignores the result, so unregistering carries on when a
// key is already gone.
void deleteClassesKey(const QString& subKey)
{
    RegDeleteKeyTree(registry::Key{registry::HKEY_CLASSES_ROOT, QString()}, subKey);
}

// Appends icon index 0 to the path, so "/lib/a.so" becomes "/lib/a.so,0". Unregistering compares
// the stored value with this same text to recognise it as its own.
QString defaultIcon(const QString& module)
{
    return module + QStringLiteral(",%1").arg(0);
}

// Removes HKCR\<path> when it holds neither subkeys nor values.
void removeKeyWhenEmpty(const QString& path)
{
    registry::Key key;
    if (registry::openKey(registry::HKEY_CLASSES_ROOT, path, &key) != registry::ERROR_SUCCESS)
        return;
    QString name;
    // Asking for index 0 is enough: one subkey or one value already means the key is in use and
    // must stay.
    if (registry::enumKey(key, 0, &name) == registry::ERROR_SUCCESS
        || registry::enumValue(key, 0, &name) == registry::ERROR_SUCCESS)
        return;
    // For "Quillon\DefaultIcon" the parent is "Quillon" and the name "DefaultIcon". Without a
    // backslash cut is -1, so the parent is the root itself and mid(0) gives the whole path.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    const registry::Key parent{registry::HKEY_CLASSES_ROOT, cut < 0 ? QString() : path.left(cut)};
    registry::deleteKey(parent, path.mid(cut + 1));
}

// Removes the default value of HKCR\<path> while it is still the one registration wrote, then the
// key when nothing else is left in it.
void removeOwnValue(const QString& path, const QString& ours)
{
    registry::Key key;
    if (registry::openKey(registry::HKEY_CLASSES_ROOT, path, &key) != registry::ERROR_SUCCESS)
        return;
    quint32 type = 0;
    QByteArray data;
    // The stored bytes are ANSI text with a closing zero, so the zero is added before comparing. A
    // value that was changed since, or has another type, doesn't match and is kept.
    if (registry::queryValue(key, QString(), &type, &data) == registry::ERROR_SUCCESS && type == registry::REG_SZ
        && data == toAnsi(ours) + '\0')
        registry::deleteValue(key, QString());
    removeKeyWhenEmpty(path);
}

} // namespace

const ClassRow* classTable()
{
    return kRows;
}

int classCount()
{
    return int(std::size(kRows));
}

// The type library is loaded only while the holder is empty. The reference from GetTypeInfoOfGuid
// belongs to the holder, and each successful call adds another one that the caller must release.
// After a failure the holder stays null, so a later call tries again. Once something is cached,
// lcid no longer has an effect.
ITypeInfo* GetCachedTypeInfo(LCID lcid, TypeInfoHolder* holder)
{
    if (!holder)
        return nullptr;
    if (!holder->cached) {
        ITypeLib* lib = nullptr;
        if (FAILED(LoadRegTypeLib(LIBID_ZkQuillonDesigner, 2, 0, lcid, &lib)))
            return nullptr;
        lib->GetTypeInfoOfGuid(*holder->iid, &holder->cached);
        lib->Release();
    }
    if (holder->cached)
        holder->cached->AddRef();
    return holder->cached;
}

CObjectFactory::CObjectFactory(int row)
    : m_row(row)
{
}

// Creates an object of the factory's row, either on its own or as part of an outer object. The
// output pointer is cleared first, so it is null on the failures found here.
HRESULT CObjectFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    IUnknown* object = kRows[m_row].descriptor->create(outer);
    if (!object)
        return E_OUTOFMEMORY;
    // The creator's reference is dropped after QueryInterface has added the caller's own. If the
    // interface is refused, no reference is left from here and the object goes away.
    if (!outer) {
        const HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    }
    // Under COM's aggregation rule the outer object may ask only for IUnknown at creation. The
    // creator's reference then passes straight to the caller, so there is no Release on this path;
    // a request for another interface gives the object up.
    if (riid == IID_IUnknown) {
        *ppv = object;
        return S_OK;
    }
    object->Release();
    return E_INVALIDARG;
}

// Any nonzero value counts as a lock. It changes the same count as live objects do, so a locked
// server makes DllCanUnloadNow answer S_FALSE even with no object alive.
HRESULT CObjectFactory::LockServer(BOOL lock)
{
    lockServer(lock != FALSE);
    return S_OK;
}

// Attach and detach steps of the library's parts, in their order.
void initLibraryParts()
{
    initDesignerSettings();
    InitPreTranslateRegistry();
    // Lets the framework fetch strings by id from the library's resources, converted to ANSI. For
    // an unknown id it returns false and leaves the output untouched.
    setStringSource([](UINT id, QByteArray* ansi) {
        QString text;
        if (!loadResourceString(int(id), &text))
            return false;
        *ansi = toAnsi(text);
        return true;
    });
    // The font objects of the toolbars and their text measurement share these two caches.
    createFontCache();
    createMetricsCache();
    createPointerLeaveTracker();
}

void teardownLibraryParts()
{
    // This is not the plain reverse of the initialisation: the tracker, toolbars, windows and
    // dialogs go first, while the settings, the string source and the font and metrics caches
    // still exist. Moving a cache or the settings ahead of them would change what they find during
    // their own teardown.
    destroyPointerLeaveTracker();
    teardownToolBars();
    FWnd::DestroyWindows();
    FDialog::DestroyWindows();
    closeDesignerSettings();
    ClearPreTranslateRegistry();
    setStringSource(nullptr);
    destroyMetricsCache();
    destroyFontCache();
    FreeOdbcEnvironment();
    freeToolbarControl();
    FreeCustomToolBitmaps();
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    // Page rows hold no type information and are passed over. For the others the holder's own
    // reference is released and the pointer set to null, so that a later attach loads it afresh
    // instead of using a released object.
    for (const ClassRow& row : kRows)
        if (row.kind != ClassKind::PropertyPage && row.descriptor->typeInfo.cached) {
            row.descriptor->typeInfo.cached->Release();
            row.descriptor->typeInfo.cached = nullptr;
        }
}

namespace {

// The library publishes its type library under its own file as soon as it is loaded.
[[maybe_unused]] const bool kPublished = [] {
    // This runs during static initialisation, before an export can be called, so modulePath() and
    // designerTypeLib() must work without attachLibrary() having run. DllRegisterServer later
    // loads the type library by that path.
    com::publishTypeLib(modulePath(), &designerTypeLib());
    return true;
}();

} // namespace

} // namespace sarvik2

using com::CLASS_E_CLASSNOTAVAILABLE;
using com::E_FAIL;
using com::E_INVALIDARG;
using com::E_OUTOFMEMORY;
using com::FAILED;
using com::HRESULT;
using com::ITypeInfo;
using com::ITypeLib;
using com::REFCLSID;
using com::REFIID;
using com::SUCCEEDED;
using com::S_FALSE;
using com::S_OK;
using com::TKIND_DISPATCH;
using com::TKIND_INTERFACE;
using com::TRUE;
using com::TYPEATTR;
using com::TYPEKIND;
using com::UINT;
using com::guidToString;
using sarvik2::CBorderPropPage;
using sarvik2::CDaoPage;
using sarvik2::CDesign;
using sarvik2::CFontPage;
using sarvik2::CFramePage;
using sarvik2::CLSID_Sarvik2;
using sarvik2::CObjectFactory;
using sarvik2::COledbPage;
using sarvik2::COutputFormat;
using sarvik2::CRdoPage;
using sarvik2::CXMLPage;
using sarvik2::ClassDescriptor;
using sarvik2::ClassKind;
using sarvik2::ClassRow;
using sarvik2::ClearPreTranslateRegistry;
using sarvik2::FDialog;
using sarvik2::FRegKey;
using sarvik2::FWnd;
using sarvik2::FreeCustomToolBitmaps;
using sarvik2::FreeOdbcEnvironment;
using sarvik2::GetCachedTypeInfo;
using sarvik2::IID_IQnDesign;
using sarvik2::InitPreTranslateRegistry;
using sarvik2::LIBID_ZkQuillonDesigner;
using sarvik2::RegDeleteKeyTree;
using sarvik2::TypeInfoHolder;
using sarvik2::classCount;
using sarvik2::classTable;
using sarvik2::closeDesignerSettings;
using sarvik2::createFontCache;
using sarvik2::createMetricsCache;
using sarvik2::createPointerLeaveTracker;
using sarvik2::defaultIcon;
using sarvik2::deleteClassesKey;
using sarvik2::designerTypeLib;
using sarvik2::destroyFontCache;
using sarvik2::destroyMetricsCache;
using sarvik2::destroyPointerLeaveTracker;
using sarvik2::ensureAttached;
using sarvik2::freeToolbarControl;
using sarvik2::initDesignerSettings;
using sarvik2::kDesigner;
using sarvik2::kPages;
using sarvik2::kRows;
using sarvik2::libraryLock;
using sarvik2::loadResourceString;
using sarvik2::lockServer;
using sarvik2::modulePath;
using sarvik2::objectCount;
using sarvik2::registerDesigner;
using sarvik2::registerPage;
using sarvik2::removeKeyWhenEmpty;
using sarvik2::removeOwnValue;
using sarvik2::setStringSource;
using sarvik2::stemProgId;
using sarvik2::teardownToolBars;
using sarvik2::toAnsi;

extern "C" {

// Registers the designer, then the pages, then the type library, and returns an error as soon as
// one of these fails, without removing what was already written. The file type comes last and
// can't make the registration fail.
HRESULT DllRegisterServer()
{
    ensureAttached();
    const QString module = modulePath();
    if (!registerDesigner(module))
        return E_FAIL;
    for (const ClassDescriptor& page : kPages)
        if (!registerPage(page, module))
            return E_FAIL;
    ITypeLib* lib = nullptr;
    HRESULT hr = com::LoadTypeLib(module.left(520), &lib);
    if (FAILED(hr))
        return hr;
    hr = com::RegisterTypeLib(lib, module, QString());
    lib->Release();
    if (FAILED(hr))
        return hr;
    FRegKey type, icon, extension;
    const registry::Key root{registry::HKEY_CLASSES_ROOT, QString()};
    // The extension is linked only after both the file type key and its icon key could be opened,
    // so ".qnr" isn't pointed at a type whose key is missing.
    if (type.Open(root, QStringLiteral("Quillon"), TRUE) && icon.Open(type.Key(), QStringLiteral("DefaultIcon"), TRUE)) {
        icon.SetString(nullptr, defaultIcon(module));
        if (extension.Open(root, QStringLiteral(".qnr"), TRUE))
            extension.SetString(nullptr, QStringLiteral("Quillon"));
    }
    return S_OK;
}

// Removes what registration wrote, step by step, and returns S_OK whatever the single steps give.
// Running it twice or after a partial registration therefore does no harm to the result.
HRESULT DllUnregisterServer()
{
    ensureAttached();
    const QString module = modulePath();
    deleteClassesKey(stemProgId(kDesigner));
    deleteClassesKey(stemProgId(kDesigner) + QLatin1Char('.') + QString::number(kDesigner.version));
    deleteClassesKey(QStringLiteral("CLSID\\") + guidToString(*kDesigner.clsid));
    for (const ClassDescriptor& page : kPages)
        deleteClassesKey(QStringLiteral("CLSID\\") + guidToString(*page.clsid));
    ITypeLib* lib = nullptr;
    // The interface ids come from the type library itself. If it can't be loaded, the Interface
    // keys are left and the remaining steps still run.
    if (SUCCEEDED(com::LoadTypeLib(module, &lib))) {
        for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
            TYPEKIND kind;
            // Only interfaces have keys under "Interface", so other kinds, such as a coclass, are
            // skipped.
            if (SUCCEEDED(lib->GetTypeInfoType(i, &kind)) && (kind == TKIND_INTERFACE || kind == TKIND_DISPATCH)) {
                ITypeInfo* info = nullptr;
                TYPEATTR* attr = nullptr;
                if (SUCCEEDED(lib->GetTypeInfo(i, &info)) && SUCCEEDED(info->GetTypeAttr(&attr))) {
                    deleteClassesKey(QStringLiteral("Interface\\") + guidToString(attr->guid));
                    info->ReleaseTypeAttr(attr);
                }
                // GetTypeInfo may have succeeded while GetTypeAttr failed, so the reference is
                // released outside the inner condition.
                if (info)
                    info->Release();
            }
        }
        lib->Release();
    }
    deleteClassesKey(QStringLiteral("TypeLib\\") + guidToString(LIBID_ZkQuillonDesigner));
    // The file type may carry what other software put there: only our values go, and a key only
    // when nothing else is left in it.
    removeOwnValue(QStringLiteral("Quillon\\DefaultIcon"), defaultIcon(module));
    // This has to follow the removal of DefaultIcon, because a remaining subkey makes "Quillon"
    // count as in use.
    removeKeyWhenEmpty(QStringLiteral("Quillon"));
    removeOwnValue(QStringLiteral(".qnr"), QStringLiteral("Quillon"));
    return S_OK;
}

// Looks the class id up in the table and returns a class factory, not an object of the class. An
// unknown id gives CLASS_E_CLASSNOTAVAILABLE with the output pointer set to null.
HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    ensureAttached();
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    for (int row = 0; row < classCount(); ++row) {
        if (*kRows[row].descriptor->clsid != rclsid)
            continue;
        auto* factory = new (std::nothrow) CObjectFactory(row);
        if (!factory)
            return E_OUTOFMEMORY;
        // The factory's first reference is dropped after QueryInterface, so only the caller's
        // reference keeps it; when riid is refused, the factory is destroyed and the error is
        // passed on.
        const HRESULT hr = factory->QueryInterface(riid, ppv);
        factory->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Answers from the shared count of objects and server locks: at 0 the library may go, and anything
// else gives S_FALSE, since unloading would remove code still in use.
HRESULT DllCanUnloadNow()
{
    return objectCount() == 0 ? S_OK : S_FALSE;
}

} // extern "C"
