#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Interfaces.h"

namespace com {
struct TypeLibEntry;
}

// The in-process server: the class table, its factory, the cached type information and the four
// exported functions (extern "C" in the library).
namespace sarvik2 {

// A record that caches the type information of one interface: the class descriptors of the
// automation classes and every automation object's own holder.
struct TypeInfoHolder {
    const IID* iid;
    ITypeInfo* cached = nullptr;
};

using Creator = IUnknown* (*)(IUnknown* outer);

struct ClassDescriptor {
    const CLSID* clsid;
    const char* progIdStem;
    const char* description;
    Creator create;
    // Automation classes: the version; property pages: the dialog and its title and description
    // string ids.
    WORD version = 0;
    WORD dialogId = 0;
    WORD titleId = 0;
    WORD descriptionId = 0;
    const char* helpFile = "";
    DWORD helpContext = 0;
    TypeInfoHolder typeInfo{nullptr};
};

enum class ClassKind { Automation = 1, Creatable = 2, PropertyPage = 3 };

struct ClassRow {
    ClassKind kind;
    ClassDescriptor* descriptor;
};

// The nine rows, searched in order.
const ClassRow* classTable();
int classCount();

// The type information of the holder's interface from the registered type library (locale
// lcid), cached in the holder, with a reference for the caller; null while the library is not
// registered or does not describe that interface.
ITypeInfo* GetCachedTypeInfo(LCID lcid, TypeInfoHolder* holder);

// The library's type library.
const com::TypeLibEntry& designerTypeLib();

class CObjectFactory final : public ComObject<IClassFactory, IID_IClassFactory> {
public:
    explicit CObjectFactory(int row);
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    HRESULT LockServer(BOOL fLock) override;

private:
    ~CObjectFactory() override = default;
    int m_row;
};

} // namespace sarvik2

extern "C" {
com::HRESULT DllRegisterServer();
com::HRESULT DllUnregisterServer();
com::HRESULT DllGetClassObject(com::REFCLSID rclsid, com::REFIID riid, void** ppv);
com::HRESULT DllCanUnloadNow();
}
