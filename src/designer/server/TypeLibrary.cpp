/*
 * Describes the designer's type library as plain data that is built once and then shared.
 * designerTypeLib builds it on the first call through makeTypeLib, which takes the class
 * identifiers from classTable and adds the enumeration, the dispatch interface and the classes in
 * turn. The interface's function entries pair a published signature with a lambda that unpacks the
 * VARIANT arguments and calls the matching IQnDesign method on the instance. A signature and its
 * lambda therefore have to agree on the number, order and types of the arguments.
 */
#include "designer/server/QnDesign.h"
#include "designer/server/Server.h"
#include "platform/com/TypeLib.h"

// The library's type library: the alert codes published for the engine, the designer's dual
// interface, and the classes. Window handles and raw pointers travel as 64-bit integers (VT_I8),
// the width of a pointer here.
namespace sarvik2 {

namespace {

// The instance has to have been an IQnDesign pointer when it became void*. A cast back from void*
// adjusts nothing, so a pointer to another base of the same object would call through the wrong
// table.
IQnDesign* design(void* instance)
{
    return static_cast<IQnDesign*>(instance);
}

// T is the caller's word alone: nothing here checks what the address points to, so the T in a
// lambda must fit the parameter described beside it.
template <class T>
T* ptr(const VARIANT& v)
{
    return static_cast<T*>(com::argPointer(v));
}

// Takes over the caller's reference to object. On success with a result it moves into the VARIANT,
// whose old content is cleared first; on a failure, or when the caller passed no result, it is
// released here. No AddRef is needed on either path.
HRESULT outObject(HRESULT hr, IUnknown* object, VARIANT* result)
{
    if (SUCCEEDED(hr) && result) {
        VariantClear(result);
        result->vt = VT_UNKNOWN;
        result->punkVal = object;
    } else if (object) {
        object->Release();
    }
    return hr;
}

const TYPEDESC kHandle{VT_I8};
// A pointer description holds the address of the description it points to, so these must have
// static lifetime: the function entries refer to them for as long as the library is in use.
const TYPEDESC kVoidPtr{VT_PTR, &com::kVoidType};
const TYPEDESC kVoidPtrPtr{VT_PTR, &kVoidPtr};
const TYPEDESC kUnknownPtr{VT_PTR, &com::kUnknownType};
const TYPEDESC kBstr{VT_BSTR};
const TYPEDESC kInt{VT_INT};

constexpr USHORT kIn = PARAMFLAG_FIN;
// A parameter with these flags is the return value. Its lambda reads nothing from the argument
// array and answers through the last VARIANT instead.
constexpr USHORT kOutRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;

// The first number of an entry skips 8, 9 and 12, while the fourth value runs from 7 to 18 without
// a gap. Neither can be worked out from the other or from the place in the list, so a new entry
// needs both given explicitly.
std::vector<com::FuncEntry> designFunctions()
{
    using com::FuncEntry;
    return {
        FuncEntry{0, "ReorderGroups", INVOKE_FUNC, 7, {{"hWnd", kHandle, kIn}, {"pReport", com::kUnknownType, kIn}},
                  [](void* o, VARIANT* a, UINT, VARIANT*) { return design(o)->ReorderGroups(ptr<QWidget>(a[0]), ptr<IUnknown>(a[1])); }},
        FuncEntry{1, "ZkGetODBCDataSourceList", INVOKE_FUNC, 8, {{"pArray", kVoidPtr, kIn}},
                  [](void* o, VARIANT* a, UINT, VARIANT*) { return design(o)->ZkGetODBCDataSourceList(ptr<void>(a[0])); }},
        FuncEntry{2, "GetOLEDBProviderList", INVOKE_FUNC, 9, {{"pArray", kVoidPtr, kIn}},
                  [](void* o, VARIANT* a, UINT, VARIANT*) { return design(o)->GetOLEDBProviderList(ptr<void>(a[0])); }},
        FuncEntry{3, "GetOLEDBDataSourceNames", INVOKE_FUNC, 10, {{"provider", kBstr, kIn}, {"pArray", kVoidPtr, kIn}},
                  [](void* o, VARIANT* a, UINT, VARIANT*) {
                      // A provider that is not a BSTR is passed on as null; unlike the count of
                      // FontPropSheet it is not converted.
                      return design(o)->GetOLEDBDataSourceNames(a[0].vt == VT_BSTR ? a[0].bstrVal : nullptr, ptr<void>(a[1]));
                  }},
        FuncEntry{4, "OLEDB_GetFieldList", INVOKE_FUNC, 11, {{"pRecordSet", kVoidPtr, kIn}, {"pArray", kVoidPtr, kIn}},
                  [](void* o, VARIANT* a, UINT, VARIANT*) { return design(o)->OLEDB_GetFieldList(ptr<void>(a[0]), ptr<void>(a[1])); }},
        FuncEntry{5, "FreeBSTRArray", INVOKE_FUNC, 12, {{"pArray", kVoidPtr, kIn}},
                  [](void* o, VARIANT* a, UINT, VARIANT*) { return design(o)->FreeBSTRArray(ptr<void>(a[0])); }},
        FuncEntry{6, "FontPropSheet", INVOKE_FUNC, 13,
                  {{"hWndParent", kHandle, kIn}, {"objectCount", kInt, kIn}, {"pData", kVoidPtr, kIn}},
                  [](void* o, VARIANT* a, UINT, VARIANT*) {
                      // The count may come in another numeric type, such as VT_I2, so it is
                      // converted into a local copy and the caller's argument stays as it was.
                      // What cannot be converted ends here, before the designer is called.
                      Variant count;
                      if (FAILED(VariantChangeType(&count, &a[1], 0, VT_I4)))
                          return DISP_E_TYPEMISMATCH;
                      return design(o)->FontPropSheet(ptr<QWidget>(a[0]), int(count.lVal), ptr<void>(a[2]));
                  }},
        FuncEntry{7, "GetDefaultToolbars", INVOKE_FUNC, 14, {{"ppvOut", kUnknownPtr, kIn}},
                  [](void* o, VARIANT* a, UINT, VARIANT*) { return design(o)->GetDefaultToolbars(ptr<IUnknown*>(a[0])); }},
        FuncEntry{10, "CreatePropBrowser", INVOKE_FUNC, 15, {{"ppvOut", kUnknownPtr, kOutRetval}},
                  [](void* o, VARIANT*, UINT, VARIANT* r) {
                      // Starts as null so that outObject finds nothing to release when the call
                      // fails without setting it.
                      IUnknown* browser = nullptr;
                      const HRESULT hr = design(o)->CreatePropBrowser(&browser);
                      return outObject(hr, browser, r);
                  }},
        FuncEntry{11, "SetupToolBox", INVOKE_FUNC, 16, {{"pBand", com::kUnknownType, kIn}},
                  [](void* o, VARIANT* a, UINT, VARIANT*) { return design(o)->SetupToolBox(ptr<IUnknown>(a[0])); }},
        FuncEntry{13, "CreateToolBar", INVOKE_FUNC, 17, {{"ppOut", kVoidPtrPtr, kOutRetval}},
                  [](void* o, VARIANT*, UINT, VARIANT* r) {
                      void* host = nullptr;
                      const HRESULT hr = design(o)->CreateToolBar(&host);
                      // The host is known only as void*, so it goes out through pointerArg and not
                      // as VT_UNKNOWN. After a failure the result is left alone.
                      if (SUCCEEDED(hr) && r)
                          *r = com::pointerArg(host);
                      return hr;
                  }},
        FuncEntry{14, "PageSetup", INVOKE_FUNC, 18,
                  {{"hWndParent", kHandle, kIn}, {"pQuillon", com::kUnknownType, kIn}, {"ppStyleStream", kUnknownPtr, PARAMFLAG_FOUT}},
                  [](void* o, VARIANT* a, UINT, VARIANT*) {
                      // The style stream is an output but not the return value, so the caller
                      // passes the address for it as the third argument.
                      return design(o)->PageSetup(ptr<QWidget>(a[0]), ptr<IUnknown>(a[1]), ptr<IUnknown*>(a[2]));
                  }},
    };
}

// TYPEFLAG_FCANCREATE is added here, so callers name only further flags: TYPEFLAG_FHIDDEN gives a
// class that is hidden and can still be created. Without a list of its own a class has IUnknown as
// its default interface.
com::TypeEntry coclass(const CLSID& clsid, const char* name, const char* doc, WORD flags = 0,
                       std::vector<com::ImplEntry> implemented = {{IID_IUnknown, IMPLTYPEFLAG_FDEFAULT}})
{
    return com::TypeEntry{clsid, name, TKIND_COCLASS, WORD(flags | TYPEFLAG_FCANCREATE), doc, {}, {}, std::move(implemented)};
}

com::TypeLibEntry makeTypeLib()
{
    const ClassRow* rows = classTable();
    // Binds the names below to positions in classTable. Rows 0 to 8 must exist with a descriptor
    // and a class identifier, and moving a row there would publish a name with another class's
    // identifier.
    auto clsid = [&](int row) { return *rows[row].descriptor->clsid; };
    com::TypeLibEntry lib{LIBID_ZkQuillonDesigner, "ZkQuillonDesigner", 2, 0, 0x0409, "Zekkar Quillon RunTime Designer",
                          "qn2pro.chm", {}};
    // The values are written out because clients compile them in: a code that is inserted or
    // renumbered would change the meaning of the later ones for them.
    lib.types.push_back(com::TypeEntry{GUID_NULL, "AlertID", TKIND_ENUM, 0, nullptr, {},
                                       {{"zkQnAlertControlNotRegistered", 1},
                                        {"zkQnAlertDataSource", 2},
                                        {"zkQnAlertDAOSettings", 3},
                                        {"zkQnAlertDAO", 4},
                                        {"zkQnAlertFieldList", 5},
                                        {"zkQnAlertInvalidSectionForDataControl", 6},
                                        {"zkQnAlertDataControlAlreadyExists", 7},
                                        {"zkQnAlertControlCreateFailed", 8},
                                        {"zkQnAlertCV2DLLMissing", 9},
                                        {"zkQnAlertCantUndoDelete", 10},
                                        {"zkQnAlertDeleteFailed", 11},
                                        {"zkQnAlertEditCutFailed", 12},
                                        {"zkQnAlertEditCopyFailed", 13},
                                        {"zkQnAlertDuplicateStyleName", 14},
                                        {"zkAlertCantDeleteStyle", 15},
                                        {"zkAlertRTF", 16},
                                        {"zkQnAlertRTFDeleteField", 17},
                                        {"zkQnAlertCantDeleteDetailSection", 18},
                                        {"zkQnAlertDeleteSectionPrompt", 19},
                                        {"zkQnAlertSaveLayoutFailed", 20}},
                                       {}});
    lib.types.push_back(com::TypeEntry{IID_IQnDesign, "IQnDesign", TKIND_DISPATCH,
                                       WORD(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE), nullptr,
                                       designFunctions(), {}, {}});
    lib.types.push_back(coclass(clsid(1), "ZkOutputFormat", "Quillon OutputFormat Property Page"));
    lib.types.push_back(coclass(clsid(2), "ZkDAOProp", "Zekkar DAO Control Properties"));
    lib.types.push_back(coclass(clsid(3), "ZkRDOProp", "Quillon RDO Property Page"));
    lib.types.push_back(coclass(clsid(4), "ZkOLEDBProp", "Quillon OLEDB Property Page"));
    lib.types.push_back(coclass(clsid(5), "ZkQnFontPage", "Font Property Sheet"));
    // The one class whose identifier is fixed here and not taken from classTable.
    lib.types.push_back(coclass(makeGuid(0x1C946849, 0xE25C, 0x4DEB, 0x84, 0x1E, 0x49, 0x48, 0x7B, 0x2A, 0x01, 0x56), "Dummy",
                                nullptr, TYPEFLAG_FHIDDEN));
    lib.types.push_back(coclass(clsid(6), "BorderPage", "Border Property Page"));
    lib.types.push_back(coclass(clsid(7), "XMLProperties", "XML Properties"));
    lib.types.push_back(coclass(clsid(8), "ZkFramePage", nullptr));
    // Row 0 comes last and is the one class whose default interface is IQnDesign.
    lib.types.push_back(coclass(clsid(0), "Sarvik2", nullptr, TYPEFLAG_FHIDDEN, {{IID_IQnDesign, IMPLTYPEFLAG_FDEFAULT}}));
    return lib;
}

} // namespace

// The local static is built once, even when several threads make the first call together, and the
// reference stays valid until the program ends.
const com::TypeLibEntry& designerTypeLib()
{
    static const com::TypeLibEntry lib = makeTypeLib();
    return lib;
}

} // namespace sarvik2
