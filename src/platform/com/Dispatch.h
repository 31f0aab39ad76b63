/*
 * Declares the contract by which a caller finds a member by name and calls it at run time.
 * GetIDsOfNames turns a name into a DISPID, and Invoke takes that id with the arguments packed in
 * a DISPPARAMS. ITypeInfo describes the same members through descriptor structs, and ITypeLib
 * groups the type infos. Descriptors obtained from a Get call go back through the matching Release
 * call on the same object.
 */
#pragma once

#include "platform/com/Variant.h"

// Late binding: IDispatch and the type information it works from (ITypeInfo, ITypeLib with
// their descriptors). Type libraries are static tables of the module that holds them (TypeLib.h).
namespace com {

using DISPID = LONG;
using MEMBERID = DISPID;
using HREFTYPE = DWORD;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
// Labels the new value as a named argument in a property put, so that it can be told from index
// arguments.
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
// In GetDocumentation this id asks about the type itself instead of one of its members.
inline constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

// Invoke flags.
inline constexpr WORD DISPATCH_METHOD = 0x1;
// The flags are bits and may be combined: a caller that cannot tell a call from a property read
// passes 0x1 | 0x2 = 0x3.
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
// Assigns an object reference, where DISPATCH_PROPERTYPUT assigns a value.
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = MAKE_HRESULT(0x80029C4Au);
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = MAKE_HRESULT(0x8002801Cu);

// Arguments in reverse order, as in Windows: rgvarg[cArgs - 1] is the first.
struct DISPPARAMS {
    // For f(a, b), cArgs is 2, rgvarg[1] is a and rgvarg[0] is b.
    VARIANTARG* rgvarg = nullptr;
    // Entry i names rgvarg[i], so named arguments come first in the array; cNamedArgs is part of
    // cArgs, not added to it.
    DISPID* rgdispidNamedArgs = nullptr;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
};

// Details of a failure that Invoke reports as DISP_E_EXCEPTION. The caller frees the three
// strings.
struct EXCEPINFO {
    WORD wCode = 0;
    WORD wReserved = 0;
    BSTR bstrSource = nullptr;
    BSTR bstrDescription = nullptr;
    BSTR bstrHelpFile = nullptr;
    DWORD dwHelpContext = 0;
    void* pvReserved = nullptr;
    // When set, the caller runs it before reading the strings, which may not be filled in until
    // then.
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*) = nullptr;
    SCODE scode = 0;
};

// The values follow from the order, starting at 0 (TKIND_DISPATCH is 4), so a new entry in the
// middle would shift the later ones.
enum TYPEKIND {
    TKIND_ENUM,
    TKIND_RECORD,
    TKIND_MODULE,
    TKIND_INTERFACE,
    TKIND_DISPATCH,
    TKIND_COCLASS,
    TKIND_ALIAS,
    TKIND_UNION,
};
// The values equal the DISPATCH_ flags, so a function's kind can be tested directly against the
// wFlags of a call.
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4, INVOKE_PROPERTYPUTREF = 8 };
enum FUNCKIND { FUNC_VIRTUAL, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };
enum CALLCONV { CC_STDCALL = 4 };
enum VARKIND { VAR_PERINSTANCE, VAR_STATIC, VAR_CONST, VAR_DISPATCH };

// Type flags.
inline constexpr WORD TYPEFLAG_FHIDDEN = 0x10;
inline constexpr WORD TYPEFLAG_FDUAL = 0x40;
inline constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;
inline constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;
inline constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
// Parameter flags.
inline constexpr USHORT PARAMFLAG_NONE = 0;
inline constexpr USHORT PARAMFLAG_FIN = 0x1;
inline constexpr USHORT PARAMFLAG_FOUT = 0x2;
// Combines with PARAMFLAG_FOUT: a returned value carries 0x2 | 0x8 = 0xA.
inline constexpr USHORT PARAMFLAG_FRETVAL = 0x8;
// Implemented-interface flags of a coclass.
inline constexpr int IMPLTYPEFLAG_FDEFAULT = 0x1;

// A type: a base kind, or VT_PTR to another type, or VT_USERDEFINED naming a type by reference.
struct TYPEDESC {
    VARTYPE vt = VT_EMPTY;
    // Pointers nest by chaining: a BSTR* is VT_PTR whose lptdesc has vt VT_BSTR. The link is a
    // plain pointer, so its target must outlive this descriptor.
    const TYPEDESC* lptdesc = nullptr; // VT_PTR
    // Has meaning just for the ITypeInfo it came from, whose GetRefTypeInfo resolves it.
    HREFTYPE hreftype = 0;             // VT_USERDEFINED
};

struct PARAMDESC {
    USHORT wParamFlags = PARAMFLAG_NONE;
};

struct ELEMDESC {
    TYPEDESC tdesc;
    PARAMDESC paramdesc;
};

struct FUNCDESC {
    MEMBERID memid = MEMBERID_NIL;
    FUNCKIND funckind = FUNC_PUREVIRTUAL;
    INVOKEKIND invkind = INVOKE_FUNC;
    CALLCONV callconv = CC_STDCALL;
    SHORT cParams = 0;
    SHORT cParamsOpt = 0;
    // With 8-byte pointers, the first slot after IUnknown's three is at 3 × 8 = 24.
    SHORT oVft = 0; // byte offset of the function's slot (slot × pointer size)
    // Points to cParams entries in declaration order, the reverse of DISPPARAMS.
    const ELEMDESC* lprgelemdescParam = nullptr;
    // The return type, kept apart from the parameters.
    ELEMDESC elemdescFunc;
    WORD wFuncFlags = 0;
};

struct VARDESC {
    MEMBERID memid = MEMBERID_NIL;
    VARKIND varkind = VAR_CONST;
    ELEMDESC elemdescVar;
    const VARIANT* lpvarValue = nullptr; // VAR_CONST
    WORD wVarFlags = 0;
};

struct TYPEATTR {
    GUID guid;
    LCID lcid = 0;
    MEMBERID memidConstructor = MEMBERID_NIL;
    MEMBERID memidDestructor = MEMBERID_NIL;
    ULONG cbSizeInstance = 0;
    TYPEKIND typekind = TKIND_INTERFACE;
    // These three counts bound the indexes for GetFuncDesc, GetVarDesc and GetRefTypeOfImplType:
    // valid ones run from 0 to the count less one.
    WORD cFuncs = 0;
    WORD cVars = 0;
    WORD cImplTypes = 0;
    // Size of the slot table in bytes, not slots: IDispatch's seven slots take 56 with 8-byte
    // pointers.
    WORD cbSizeVft = 0;
    WORD wTypeFlags = 0;
    WORD wMajorVerNum = 0;
    WORD wMinorVerNum = 0;
    TYPEDESC tdescAlias; // TKIND_ALIAS: the type the alias stands for
};

struct TLIBATTR {
    GUID guid;
    LCID lcid = 0;
    WORD wMajorVerNum = 0;
    WORD wMinorVerNum = 0;
    WORD wLibFlags = 0;
};

class ITypeLib;

// Slots: IUnknown, then the Windows order (GetTypeAttr ... ReleaseVarDesc).
class ITypeInfo : public IUnknown {
public:
    virtual HRESULT GetTypeAttr(TYPEATTR** ppTypeAttr) = 0;
    virtual HRESULT GetTypeComp(IUnknown** ppTComp) = 0;
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) = 0;
    virtual HRESULT GetVarDesc(UINT index, VARDESC** ppVarDesc) = 0;
    // The member's own name comes first, then its parameters' names; pcNames receives how many
    // were written, at most cMaxNames.
    virtual HRESULT GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) = 0;
    // Yields a handle, not a type; pass it to GetRefTypeInfo to get the interface's ITypeInfo.
    virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) = 0;
    virtual HRESULT GetImplTypeFlags(UINT index, INT* pImplTypeFlags) = 0;
    virtual HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) = 0;
    // pvInstance must be an object of the described interface, since the call goes through its
    // slots.
    virtual HRESULT Invoke(void* pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
        = 0;
    virtual HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                     DWORD* pdwHelpContext, BSTR* pBstrHelpFile)
        = 0;
    virtual HRESULT GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR* pBstrDllName, BSTR* pBstrName,
                                WORD* pwOrdinal)
        = 0;
    virtual HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT AddressOfMember(MEMBERID memid, INVOKEKIND invKind, void** ppv) = 0;
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) = 0;
    virtual HRESULT GetMops(MEMBERID memid, BSTR* pBstrMops) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* pTypeAttr) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC* pFuncDesc) = 0;
    virtual void ReleaseVarDesc(VARDESC* pVarDesc) = 0;
};

// Slots: IUnknown, GetTypeInfoCount, GetTypeInfo, GetTypeInfoType, GetTypeInfoOfGuid,
// GetLibAttr, GetTypeComp, GetDocumentation, IsName, FindName, ReleaseTLibAttr.
class ITypeLib : public IUnknown {
public:
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* pTKind) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) = 0;
    virtual HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) = 0;
    virtual HRESULT GetTypeComp(IUnknown** ppTComp) = 0;
    // An index of -1 asks about the library itself.
    virtual HRESULT GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                     BSTR* pBstrHelpFile)
        = 0;
    virtual HRESULT IsName(LPOLESTR szNameBuf, ULONG lHashVal, BOOL* pfName) = 0;
    // pcFound works both ways: the caller sets the room in the two arrays, and the call replaces
    // it with the number of matches.
    virtual HRESULT FindName(LPOLESTR szNameBuf, ULONG lHashVal, ITypeInfo** ppTInfo, MEMBERID* rgMemId,
                             USHORT* pcFound)
        = 0;
    virtual void ReleaseTLibAttr(TLIBATTR* pTLibAttr) = 0;
};

// Slots: IUnknown, GetTypeInfoCount, GetTypeInfo, GetIDsOfNames, Invoke.
class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    // The first name is the member and the others are its parameters, so cNames above 1 does not
    // look up several members.
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    // For a bad argument, puArgErr receives its index in rgvarg, which counts from the last
    // argument.
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
        = 0;
};

} // namespace com
