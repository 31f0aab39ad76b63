#pragma once

#include "designer/browser/PropGridTarget.h"
#include "designer/server/QnDesign.h"

// The designer object: the one creatable automation object of the library. It hands out the
// library's services.
namespace sarvik2 {

class CCorvelHost2;

// The screen's resolution in pixels per inch, recorded by each new designer object (96 until
// then); point and pixel conversions use it.
int screenPixelsPerInchX();
int screenPixelsPerInchY();

class CDesign final : public ComObject<IQnDesign, IID_IQnDesign, IID_IDispatch>, public IPropGridTarget {
public:
    static IUnknown* create(IUnknown* outer);

    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    HRESULT ReorderGroups(HWND hWnd, IUnknown* pReport) override;
    HRESULT ZkGetODBCDataSourceList(void* pArray) override;
    HRESULT GetOLEDBProviderList(void* pArray) override;
    HRESULT GetOLEDBDataSourceNames(BSTR provider, void* pArray) override;
    HRESULT OLEDB_GetFieldList(void* pRecordSet, void* pArray) override;
    HRESULT FreeBSTRArray(void* pArray) override;
    HRESULT FontPropSheet(HWND hWndParent, int objectCount, void* pData) override;
    HRESULT GetDefaultToolbars(IUnknown** ppvOut) override;
    HRESULT CreatePropBrowser(IUnknown** ppvOut) override;
    HRESULT SetupToolBox(IUnknown* pBand) override;
    HRESULT CreateToolBar(void** ppOut) override;
    HRESULT PageSetup(HWND hWndParent, IUnknown* pQuillon, IUnknown** ppStyleStream) override;

    HRESULT BeforeChange(IPropNode*, VARIANT*, VARIANT_BOOL*) override { return 0; }
    HRESULT AfterChange(IPropNode*) override { return 0; }
    HRESULT ButtonClick(IPropNode*) override { return 0; }
    HRESULT GetDisplayText(IPropNode*, VARIANT*, BSTR*) override { return 0; }
    HRESULT BeforeDropDown(IPropNode*) override { return 0; }
    HRESULT SelectionChanged(BSTR, BSTR) override { return 0; }
    HRESULT Activate(BOOL) override { return 0; }
    // Passed on to the printer source the engine gave the current toolbar host.
    HRESULT GetPrinterDC(HDC* dc) override;
    HRESULT ObjectSelected(IDispatch*) override { return 0; }
    HRESULT ModalState(BOOL) override { return 0; }

private:
    CDesign();
    ~CDesign() override;

    CCorvelHost2* m_toolbarHost = nullptr;
};

} // namespace sarvik2
