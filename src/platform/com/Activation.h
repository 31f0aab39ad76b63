#pragma once

#include "platform/com/Com.h"

#include <QString>

// Activation of in-process servers through the registry stand-in: a programmatic id or a class id
// → HKCR\CLSID\{class id}\InprocServer32 → the library file, loaded with dlopen → its exported
// DllGetClassObject → the class factory → the object.
namespace com {

inline constexpr HRESULT CO_E_CLASSSTRING = MAKE_HRESULT(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = MAKE_HRESULT(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = MAKE_HRESULT(0x800401F9u);

// The class id a programmatic id names (HKCR\<prog id>\CLSID); CO_E_CLASSSTRING when none.
HRESULT CLSIDFromProgID(const QString& progId, CLSID* clsid);

// Creates the object of a class named by its programmatic id or its class id text
// ("{XXXXXXXX-...}") and asks it for riid. REGDB_E_CLASSNOTREG when the class has no server,
// CO_E_DLLNOTFOUND when the library cannot be loaded, CO_E_ERRORINDLL when it exports no
// DllGetClassObject; `failure` then says what failed, naming the file.
HRESULT createInstance(const QString& classText, REFIID riid, void** ppv, QString* failure = nullptr);

// Class objects registered by the running program itself (as CoRegisterClassObject does): they
// are found before the registry. The table holds one reference of each factory; a cookie names
// the registration. E_INVALIDARG without a factory or cookie.
HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* factory, DWORD* cookie);
// E_INVALIDARG for a cookie that names no registration.
HRESULT CoRevokeClassObject(DWORD cookie);
// The object of a class: a registered class object first, else the class's server in the
// registry (createInstance).
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* outer, REFIID riid, void** ppv);

// The exported functions of an in-process server.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using DllRegisterServerFn = HRESULT (*)();

} // namespace com
