/*
 * Fixes the identity and the call layout that the designer object shares with its clients.
 * Server.cpp puts the class id and the interface id into its class table and uses the type library
 * id to find type information and to register the library.
 */
#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Handles.h"

// The designer object's interface, as a client of the library calls it: a dual interface whose
// twelve methods follow IDispatch in this order (dispatch ids beside them).
namespace sarvik2 {

inline constexpr CLSID CLSID_Sarvik2 = makeGuid(0x502E3E34, 0xB563, 0x4CA1, 0xA9, 0xC4, 0xF0, 0x02, 0x02, 0x94, 0x30, 0x1E);
inline constexpr IID IID_IQnDesign = makeGuid(0xFCF7E7F5, 0x967E, 0x43B8, 0x89, 0x7B, 0x60, 0x2F, 0x9F, 0x00, 0x11, 0x31);
inline constexpr GUID LIBID_ZkQuillonDesigner = makeGuid(0x0C79CABE, 0xECC0, 0x4B2F, 0x87, 0x1D, 0x31, 0x04, 0x2E, 0xA6, 0xF8, 0x43);
inline constexpr const char* kDesignerProgId = "ZkQuillonDesigner.Sarvik2";

// Clients call through the position in the virtual table, so the order and the signatures are a
// binary contract: inserting or moving a method breaks callers already built.
class IQnDesign : public IDispatch {
public:
    virtual HRESULT ReorderGroups(HWND hWnd, IUnknown* pReport) = 0;                        // 0
    virtual HRESULT ZkGetODBCDataSourceList(void* pArray) = 0;                              // 1
    virtual HRESULT GetOLEDBProviderList(void* pArray) = 0;                                 // 2
    virtual HRESULT GetOLEDBDataSourceNames(BSTR provider, void* pArray) = 0;               // 3
    virtual HRESULT OLEDB_GetFieldList(void* pRecordSet, void* pArray) = 0;                 // 4
    virtual HRESULT FreeBSTRArray(void* pArray) = 0;                                        // 5
    virtual HRESULT FontPropSheet(HWND hWndParent, int objectCount, void* pData) = 0;       // 6
    virtual HRESULT GetDefaultToolbars(IUnknown** ppvOut) = 0;                              // 7
    // The dispatch ids skip 8 and 9 here and 12 further down, so an id can't be worked out from
    // the position: this is the ninth method, yet its id is 10.
    virtual HRESULT CreatePropBrowser(IUnknown** ppvOut) = 0;                               // 10
    virtual HRESULT SetupToolBox(IUnknown* pBand) = 0;                                      // 11
    virtual HRESULT CreateToolBar(void** ppOut) = 0;                                        // 13
    virtual HRESULT PageSetup(HWND hWndParent, IUnknown* pQuillon, IUnknown** ppStyleStream) = 0; // 14
};

} // namespace sarvik2
