#pragma once

#include "platform/com/Dispatch.h"

#include <vector>

// Type libraries as static tables. A module describes its library in a `TypeLibEntry` and
// publishes it under its own path when it is loaded; LoadTypeLib finds it by that path (loading
// the module when it is not loaded yet). Registration writes our own entries under
// HKCR\TypeLib\{library id}\<major>.<minor> (the module under "0\module") and HKCR\Interface, and
// LoadRegTypeLib finds a library only through them.
namespace com {

// Calls one member on an object: the arguments in their order (first first), already checked for
// their count; the result goes to *result when the member has one.
using MemberInvoker = HRESULT (*)(void* instance, VARIANT* args, UINT count, VARIANT* result);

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
};

struct ConstEntry {
    const char* name;
    LONG value;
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
};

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
