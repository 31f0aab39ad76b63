/*
 * Implements the library's designer object, an automation object that hands out data-source lists,
 * dialogs, toolbars and the property browser. Its automation calls go through one type
 * information, fetched anew for each call. The listing methods append BSTRs to the caller's array
 * under the library lock, and the caller hands that array back to FreeBSTRArray. CreateToolBar
 * keeps the newest toolbar host, which GetPrinterDC then asks for the printer's device context.
 * Creating a designer object also records the screen resolution that the two free functions
 * report.
 */
#include "designer/server/Design.h"

#include "designer/browser/PropGrid.h"
#include "designer/dialogs/SetupDialog.h"
#include "designer/framework/CResourceStream.h"
#include "designer/framework/FPtrArray.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/server/GroupOrder.h"
#include "designer/server/LibraryLock.h"
#include "designer/pages/PropertyPage.h"
#include "designer/server/DataSources.h"
#include "platform/com/PropertyBrowsing.h"
#include "platform/com/PropertyFrame.h"
#include "designer/server/Module.h"
#include "designer/server/Server.h"
#include "designer/toolbars/CorvelHost2.h"
#include "designer/toolbars/CustomTools.h"

#include <QGuiApplication>
#include <QScreen>

#include <new>

namespace sarvik2 {

namespace {

struct Resolution {
    int x = 96;
    int y = 96;
};

Resolution& resolution()
{
    static Resolution r;
    return r;
}

// Without a primary screen the recorded values stay: 96 at first, or what an earlier designer
// object measured. Fractions are rounded, so 95.6 becomes 96.
void refreshResolution()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        resolution().x = qRound(screen->logicalDotsPerInchX());
        resolution().y = qRound(screen->logicalDotsPerInchY());
    }
}

// The designer class has to stay the first entry of the class table, because index 0 is fixed
// here. Name lookup and Invoke both depend on it.
TypeInfoHolder& designerTypeInfo()
{
    return classTable()[0].descriptor->typeInfo;
}

} // namespace

int screenPixelsPerInchX()
{
    return resolution().x;
}

int screenPixelsPerInchY()
{
    return resolution().y;
}

// The outer object is ignored, so there is no aggregation. A failed allocation comes out as null.
IUnknown* CDesign::create(IUnknown*)
{
    return static_cast<IQnDesign*>(new (std::nothrow) CDesign);
}

CDesign::CDesign()
{
    addObject();
    refreshResolution();
}

// Balances the addObject of the constructor and gives back the reference CreateToolBar kept for
// m_toolbarHost.
CDesign::~CDesign()
{
    releaseObject();
    if (m_toolbarHost)
        static_cast<IQnToolBar*>(m_toolbarHost)->Release();
}

HRESULT CDesign::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 1;
    return S_OK;
}

// The same type information answers whatever index is asked. Its reference passes to the caller,
// while GetIDsOfNames and Invoke release theirs.
HRESULT CDesign::GetTypeInfo(UINT, LCID lcid, ITypeInfo** ppTInfo)
{
    if (!ppTInfo)
        return E_POINTER;
    *ppTInfo = GetCachedTypeInfo(lcid, &designerTypeInfo());
    return *ppTInfo ? S_OK : E_FAIL;
}

HRESULT CDesign::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId)
{
    if (riid != IID_NULL)
        return E_INVALIDARG;
    ITypeInfo* info = GetCachedTypeInfo(lcid, &designerTypeInfo());
    if (!info)
        return E_FAIL;
    const HRESULT hr = info->GetIDsOfNames(rgszNames, cNames, rgDispId);
    info->Release();
    return hr;
}

HRESULT CDesign::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    if (riid != IID_NULL)
        return E_INVALIDARG;
    ITypeInfo* info = GetCachedTypeInfo(lcid, &designerTypeInfo());
    if (!info)
        return E_FAIL;
    // The type information calls through the interface it describes, so it must get the IQnDesign
    // pointer of this object.
    const HRESULT hr = info->Invoke(static_cast<IQnDesign*>(this), dispIdMember, wFlags, pDispParams, pVarResult,
                                    pExcepInfo, puArgErr);
    info->Release();
    return hr;
}

HRESULT CDesign::ReorderGroups(HWND hWnd, IUnknown* pReport)
{
    IQnReport* report = nullptr;
    if (!pReport || FAILED(pReport->QueryInterface(IID_IQnReport, reinterpret_cast<void**>(&report))) || !report)
        return E_FAIL;
    {
        // The inner block destroys the dialog before the report reference it works with is
        // released.
        CGroupOrder dialog(report);
        dialog.DoModal(hWnd);
    }
    report->Release();
    return S_OK;
}

HRESULT CDesign::ZkGetODBCDataSourceList(void* pArray)
{
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    return ListOdbcDataSources(static_cast<FPtrArray*>(pArray));
}

HRESULT CDesign::GetOLEDBProviderList(void* pArray)
{
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    return ListOleDbProviders(static_cast<FPtrArray*>(pArray));
}

// The provider is not looked at: the names are the ODBC data sources.
HRESULT CDesign::GetOLEDBDataSourceNames(BSTR, void* pArray)
{
    // The listing takes the library lock itself. Its result is dropped, so the caller gets S_OK
    // even with an empty or partial array.
    ZkGetODBCDataSourceList(pArray);
    return S_OK;
}

HRESULT CDesign::OLEDB_GetFieldList(void* pRecordSet, void* pArray)
{
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    return ListRecordsetFields(static_cast<ADORecordset*>(pRecordSet), static_cast<FPtrArray*>(pArray));
}

// Frees the strings and then empties the array, so a second call finds nothing left to free. The
// array object itself stays the caller's; null entries do no harm, since SysFreeString accepts
// them.
HRESULT CDesign::FreeBSTRArray(void* pArray)
{
    std::lock_guard<std::recursive_mutex> guard(libraryLock());
    auto* array = static_cast<FPtrArray*>(pArray);
    if (!array)
        return E_POINTER;
    for (int i = 0; i < array->GetSize(); ++i)
        SysFreeString(array->PtrAt<OLECHAR>(i));
    array->SetSize(0);
    return S_OK;
}

// pData is an array of objectCount object pointers. A negative count is passed on as 0, and if the
// font page has no class entry the frame gets no pages.
HRESULT CDesign::FontPropSheet(HWND hWndParent, int objectCount, void* pData)
{
    const ClassDescriptor* page = pageClassEntry("ZkQnFontPage");
    QString caption;
    loadResourceString(1404, &caption);
    const BStr title(caption);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The sheet is placed at half the screen size: 1920 x 1080 gives 960, 540. Without a screen
    // the empty QSize holds -1 x -1, which halves to 0, 0.
    const QSize size = screen ? screen->geometry().size() : QSize();
    // Whatever the frame answers, the sheet was shown.
    OleCreatePropertyFrame(hWndParent, UINT(size.width() / 2), UINT(size.height() / 2), title.get(),
                           ULONG(std::max(objectCount, 0)), static_cast<IUnknown**>(pData), page ? 1 : 0,
                           page ? page->clsid : nullptr, LOCALE_SYSTEM_DEFAULT, 0, nullptr);
    return S_OK;
}

HRESULT CDesign::GetDefaultToolbars(IUnknown** ppvOut)
{
    if (!ppvOut)
        return E_POINTER;
    *ppvOut = nullptr;
    // Always the library's own resource: the layout is no text a satellite translates.
    IStream* stream = nullptr;
    if (CreateResourceStream(libraryResourceRoot(), QStringLiteral("2"), QStringLiteral("RCDATA"), &stream) != S_OK
        || !stream)
        return E_FAIL;
    *ppvOut = stream;
    return S_OK;
}

HRESULT CDesign::CreatePropBrowser(IUnknown** ppvOut)
{
    if (!ppvOut)
        return E_POINTER;
    *ppvOut = nullptr;
    // The designer passes itself as the grid's target, whose notifications it mostly answers with
    // a plain 0.
    CPropGrid* grid = CPropGrid::create(this, MakePropSheetList);
    if (!grid)
        return E_FAIL;
    // The grid's creation reference goes to the caller.
    *ppvOut = static_cast<IZkPropBrowser*>(grid);
    return S_OK;
}

HRESULT CDesign::SetupToolBox(IUnknown* pBand)
{
    return FillToolboxBand(pBand);
}

// Two references come out of this: the creation reference goes to the caller, and the AddRef below
// is for m_toolbarHost. The old host is released after the new one exists, so a failed creation
// leaves it in place.
HRESULT CDesign::CreateToolBar(void** ppOut)
{
    if (!ppOut)
        return E_POINTER;
    *ppOut = nullptr;
    CCorvelHost2* host = CCorvelHost2::create();
    if (!host)
        return E_OUTOFMEMORY;
    *ppOut = static_cast<IQnToolBar*>(host);
    if (m_toolbarHost)
        static_cast<IQnToolBar*>(m_toolbarHost)->Release();
    m_toolbarHost = host;
    host->AddRef();
    return S_OK;
}

// Without a host or a printer source, dc is left untouched and the answer is still 0. The source
// is cast unchecked, so it must really be an IQnPrinterSource.
HRESULT CDesign::GetPrinterDC(HDC* dc)
{
    if (m_toolbarHost)
        if (IUnknown* source = m_toolbarHost->printerSource())
            static_cast<IQnPrinterSource*>(source)->get_hDC(dc);
    return 0;
}

HRESULT CDesign::PageSetup(HWND hWndParent, IUnknown* pQuillon, IUnknown** ppStyleStream)
{
    // The dialog works on the report interface from its start: without it nothing opens.
    IQnReport* report = nullptr;
    if (!pQuillon || FAILED(pQuillon->QueryInterface(IID_IQnReport, reinterpret_cast<void**>(&report))) || !report)
        return E_FAIL;
    auto* dialog = new (std::nothrow) CSetupDialog(report, ppStyleStream);
    if (!dialog) {
        report->Release();
        return E_OUTOFMEMORY;
    }
    // The dialog's result is not passed on: S_OK means that it was shown, not that it was
    // confirmed.
    dialog->DoModal(hWndParent);
    report->Release();
    delete dialog;
    return S_OK;
}

} // namespace sarvik2
