/*
 * Makes COM objects from a class id or a programmatic id, first from factories the program has
 * registered itself, then from shared libraries named in the registry. CoCreateInstance searches
 * the in-memory table and hands over to createInstance when no entry fits; createInstance resolves
 * the text, loads the library and asks its factory for the object. The table and its cookie
 * counter are guarded by one mutex, which is let go before a factory creates an object or loses
 * the table's reference.
 */
#include "platform/com/Activation.h"

#include "platform/com/Interfaces.h"
#include "platform/settings/Registry.h"
#include "platform/shell/TextFile.h"

#include <QFile>

#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace com {

namespace {

// A missing key, a missing value or a type other than REG_SZ gives false and leaves *text as it
// was.
bool readDefault(const QString& keyPath, QString* text)
{
    registry::Key key;
    if (registry::openKey(registry::HKEY_CLASSES_ROOT, keyPath, &key) != registry::ERROR_SUCCESS)
        return false;
    quint32 type = 0;
    QByteArray data;
    if (registry::queryValue(key, QString(), &type, &data) != registry::ERROR_SUCCESS || type != registry::REG_SZ)
        return false;
    // The stored bytes may include their terminator: the text ends at the first zero byte, or with
    // the data when there is none.
    const qsizetype end = data.indexOf('\0');
    *text = shell::fromWindows1252(end >= 0 ? data.left(end) : data);
    return true;
}

struct Registration {
    DWORD cookie;
    CLSID clsid;
    IUnknown* factory;
};

std::mutex& registrationLock()
{
    static std::mutex m;
    return m;
}

// To be used with registrationLock() held, as the functions below do.
std::vector<Registration>& registrations()
{
    static std::vector<Registration> r;
    return r;
}

} // namespace

HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* factory, DWORD* cookie)
{
    if (!factory || !cookie)
        return E_INVALIDARG;
    static DWORD next = 1;
    // The lock covers the counter as well as the table, so two threads cannot draw the same
    // cookie; the first is 1, the next 2.
    std::lock_guard<std::mutex> guard(registrationLock());
    factory->AddRef();
    *cookie = next++;
    // A class registered twice gets two entries, and the older one is found first until it is
    // revoked.
    registrations().push_back({*cookie, rclsid, factory});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    IUnknown* factory = nullptr;
    {
        std::lock_guard<std::mutex> guard(registrationLock());
        auto& all = registrations();
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it->cookie == cookie) {
                factory = it->factory;
                all.erase(it);
                break;
            }
    }
    if (!factory)
        return E_INVALIDARG;
    // Released after the lock is gone: this may destroy the factory, and if that led back into
    // these functions, the non-recursive mutex would block.
    factory->Release();
    return S_OK;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* outer, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    {
        std::lock_guard<std::mutex> guard(registrationLock());
        // QueryInterface gives this call its own reference, so the factory outlives a revocation
        // by another thread. An entry that refuses IID_IClassFactory is passed over for the next
        // one of the class.
        for (const Registration& r : registrations())
            if (r.clsid == rclsid && SUCCEEDED(r.factory->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory))))
                break;
    }
    if (factory) {
        const HRESULT hr = factory->CreateInstance(outer, riid, ppv);
        factory->Release();
        return hr;
    }
    // createInstance passes a null outer to the factory, so aggregation is left to registered
    // factories.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    return createInstance(guidToString(rclsid), riid, ppv);
}

HRESULT CLSIDFromProgID(const QString& progId, CLSID* clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    QString text;
    if (progId.isEmpty() || !readDefault(progId + QStringLiteral("\\CLSID"), &text) || !guidFromString(text, clsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT createInstance(const QString& classText, REFIID riid, void** ppv, QString* failure)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    CLSID clsid;
    // Text that does not parse as a class id is taken for a programmatic id: "Demo.Report" is
    // looked up under Demo.Report\CLSID.
    if (!guidFromString(classText, &clsid)) {
        const HRESULT hr = CLSIDFromProgID(classText, &clsid);
        if (FAILED(hr)) {
            if (failure)
                *failure = QStringLiteral("The class \"%1\" is not registered.").arg(classText);
            return hr;
        }
    }
    QString path;
    if (!readDefault(QStringLiteral("CLSID\\%1\\InprocServer32").arg(guidToString(clsid)), &path) || path.isEmpty()) {
        if (failure)
            *failure = QStringLiteral("The class %1 has no server registered.").arg(guidToString(clsid));
        return REGDB_E_CLASSNOTREG;
    }
    // RTLD_NOW makes unresolved symbols fail here, where dlerror() can name them, not at a later
    // call. The handle stays open because the object's code lives in the library.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!module) {
        if (failure)
            *failure = QStringLiteral("The library \"%1\" cannot be loaded: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return CO_E_DLLNOTFOUND;
    }
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(module, "DllGetClassObject"));
    if (!getClassObject) {
        if (failure)
            *failure = QStringLiteral("The library \"%1\" is no server: it has no DllGetClassObject.").arg(path);
        return CO_E_ERRORINDLL;
    }
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) {
        if (failure)
            *failure = QStringLiteral("The library \"%1\" does not make the class %2.").arg(path, guidToString(clsid));
        return hr;
    }
    hr = factory->CreateInstance(nullptr, riid, ppv);
    factory->Release();
    if (FAILED(hr) && failure)
        *failure = QStringLiteral("The object of class %1 could not be made.").arg(guidToString(clsid));
    return hr;
}

} // namespace com
