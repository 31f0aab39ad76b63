#pragma once

#include "platform/com/Dispatch.h"

#include <functional>
#include <memory>
#include <vector>

// Type libraries as tables. A module describes its library in a `TypeLibEntry` and
// publishes it under its own path when it is loaded; LoadTypeLib finds it by that path (loading
// the module when it is not loaded yet). Registration writes our own entries under
// HKCR\TypeLib\{library id}\<major>.<minor> (the module under "0\module") and HKCR\Interface, and
// LoadRegTypeLib finds a library only through them. A library built at run time (hand-built types,
// the types the QObject bridge derives from meta-objects) is handed to CreateTypeLib, which keeps
// it alive as long as its type information lives.
//
// References between types: a VT_USERDEFINED type names another type of the same library by
// `typeRef(index)`; GetRefTypeInfo resolves it (aliases such as OLE_COLOR, enumerations, the
// interfaces a VT_PTR points to). A coclass names its interfaces by 1 .. count as before.
namespace com {

// Calls one member on an object: the arguments in their order (first first), already checked for
// their count; the result goes to *result when the member has one.
using MemberInvoker = HRESULT (*)(void* instance, VARIANT* args, UINT count, VARIANT* result);

// A member that may raise an exception: it fills *excep (raiseException) and answers
// DISP_E_EXCEPTION. excep may be null when the caller wants no exception information.
using MemberCall = std::function<HRESULT(void* instance, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* excep)>;

struct ParamEntry {
    const char* name;
    TYPEDESC type;
    USHORT flags;
};

struct FuncEntry {
    MEMBERID memid;
    const char* name;
    INVOKEKIND kind;
    SHORT slot; // the vtable slot, counted from QueryInterface = 0
    std::vector<ParamEntry> params;
    MemberInvoker invoke;
    // Dispatch view of a property get: its type is the function's type (no retval parameter).
    TYPEDESC result{VT_HRESULT};
    const char* doc = nullptr;
    DWORD helpContext = 0;
    // Used in place of `invoke` when set.
    MemberCall call = nullptr;
};

struct ConstEntry {
    const char* name;
    LONG value;
    const char* doc = nullptr;
};

struct ImplEntry {
    GUID iid;
    INT flags;
};

struct TypeEntry {
    GUID guid;
    const char* name;
    TYPEKIND kind;
    WORD flags;
    const char* doc;
    std::vector<FuncEntry> funcs;         // interfaces
    std::vector<ConstEntry> constants;    // enumerations
    std::vector<ImplEntry> implemented;   // coclasses
    TYPEDESC alias{};                     // TKIND_ALIAS
    DWORD helpContext = 0;
};

// The reference of a VT_USERDEFINED type to the type at `index` of its library.
inline constexpr HREFTYPE kTypeRefBase = 0x10000;
constexpr HREFTYPE typeRef(UINT index)
{
    return kTypeRefBase + index;
}

struct TypeLibEntry {
    GUID libid;
    const char* name;
    WORD major;
    WORD minor;
    LCID lcid;
    const char* doc;
    const char* helpFile;
    std::vector<TypeEntry> types;
};

// Shared types of parameters.
inline const TYPEDESC kVoidType{VT_VOID};
inline const TYPEDESC kUnknownType{VT_UNKNOWN};

void publishTypeLib(const QString& modulePath, const TypeLibEntry* lib);
void withdrawTypeLib(const QString& modulePath);

// A library built at run time; it lives as long as the library object or any of its types.
HRESULT CreateTypeLib(std::shared_ptr<const TypeLibEntry> lib, ITypeLib** out);

// Fills an exception (when excep is not null) and answers DISP_E_EXCEPTION, for members that raise.
HRESULT raiseException(EXCEPINFO* excep, const QString& source, const QString& description, SCODE scode = E_FAIL);
// Frees the texts of an exception and clears it.
void clearExcepInfo(EXCEPINFO* excep);

// TYPE_E_CANTLOADLIBRARY when the module cannot be loaded or holds no type library.
HRESULT LoadTypeLib(const QString& path, ITypeLib** out);
// E_FAIL when the registry cannot be written; what stood before a failure may stay.
HRESULT RegisterTypeLib(ITypeLib* lib, const QString& path, const QString& helpDir);
// TYPE_E_LIBNOTREGISTERED when there is no such registration.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** out);

// A pointer carried by an argument (VT_I8, VT_I4, VT_BYREF or an object); null for anything else.
void* argPointer(const VARIANT& v);
// An argument carrying a raw pointer (VT_I8).
VARIANT pointerArg(const void* p);

} // namespace com
