#pragma once

#include "designer/controls/LightTool.h"
#include "designer/framework/FPtrArray.h"
#include "designer/pages/FontFamilyList.h"
#include "designer/toolbars/QnToolBar.h"
#include "designer/toolbars/CustomTools.h"
#include "toolbarctl/ToolbarInterfaces.h"

#include <QString>

// The toolbar host: it stands between the report engine and the separate toolbar control. The
// engine drives it through IQnToolBar; the control's events come in through its event sink and go
// out to the engine's IQnToolBarEvents; the font name, font size and style boxes of band "Format"
// are light combo boxes of its own.
namespace sarvik2 {

class CMyPictureTool2;
class ZkCombobox2;

// The control's library: loaded once per process from the library's folder, else by its bare
// name; kept until detach. Tests may name another file (a missing one) and go back with reset.
void setToolbarControlFile(const QString& fileName);
void resetToolbarControl();
// Detach lets the library go (its code stays mapped: windows it made may still be deleted later).
void freeToolbarControl();
// The file the library looks for first.
QString toolbarControlPath();

class CCorvelHost2 : public IDispatch, public IQnToolBar, public IToolHost {
public:
    // Null when out of memory.
    static CCorvelHost2* create();

    // The event sink's IUnknown and IDispatch; IQnToolBar shares them.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    // The class's hook for committed text of tools other than the font size.
    virtual void OnToolTextChange(ITool*) {}
    // Disconnects and lets the control go; E_FAIL without a control.
    virtual HRESULT Teardown();

    HRESULT Create(HWND parentWindow, IQnToolBarEvents* events, BSTR layoutFile, COLORREF* backColor,
                   COLORREF* textColor, COLORREF* lineColor, BOOL restrictedLayout) override;
    HRESULT SetPrinterSource(IUnknown* source) override;
    HRESULT SetOwnerWindow(HWND owner) override;
    HRESULT AttachToWindow(HWND parent) override;
    HRESULT RefreshWindow() override;
    HRESULT Close(BSTR layoutFile) override;
    HRESULT SetClientWindow(HWND client) override;
    HRESULT SysColorChanged() override;
    HRESULT RecalcLayout() override;
    HRESULT HideBands() override;
    HRESULT RestoreBands() override;
    HRESULT FillFontNames() override;
    HRESULT SetFontName(BSTR name) override;
    HRESULT SetFontSize(CY size) override;
    HRESULT CommitEdit() override;
    HRESULT FillFontSizes() override;
    HRESULT SetToolList(int id, const QnToolList* list) override;
    HRESULT SetToolListIndex(int id, int index) override;
    HRESULT EnableTool(int id, BOOL enable) override;
    HRESULT EnableBandTool(BSTR band, int id, BOOL enable) override;
    HRESULT ShowTool(int id, BOOL show) override;
    HRESULT ShowBand(BSTR band, BOOL show) override;
    HRESULT ShowBandTool(BSTR band, int id, BOOL show) override;
    HRESULT SetBandToolCaption(BSTR band, int id, BSTR caption) override;
    HRESULT SetToolCaption(int id, BSTR caption) override;
    HRESULT SetToolText(int id, BSTR text) override;
    HRESULT GetToolText(int id, BSTR* text) override;
    HRESULT CheckTool(int id, BOOL checked) override;
    HRESULT CheckToolboxTool(int id, BOOL checked) override;
    HRESULT IsToolChecked(int id, BOOL* checked) override;
    HRESULT IsToolEnabled(int id, BOOL* enabled) override;
    HRESULT RefreshBand(BSTR band) override;
    HRESULT PopupBand(BSTR band) override;
    HRESULT AddBandTool(BSTR band, BSTR name, BSTR caption, int tag, int id, int reserved) override;
    HRESULT RemoveBandTool(BSTR band, int id) override;
    HRESULT HostWindowInBand(HWND window, BSTR band) override;
    HRESULT SetBandMode(BSTR band, int mode) override;
    HRESULT IsBandVisible(BSTR band, BOOL* visible) override;
    HRESULT SetBandsFlag(BOOL on) override;

    BOOL InvalidateRect(const RECT*, BOOL) override { return 0; }
    void Relayout() override {}
    QWidget* GetHwnd() override { return m_comboParentWindow; }
    void OnToolEvent(ILightTool* tool, int code, int value, int extra) override;
    void DrawImage(HDC, const RECT*, int, int) override {}
    void GetImageSize(SIZE* size, int) override;

    // What the border page uses of an embedded host: the control alone, and the event connection.
    HRESULT CreateControl();
    HRESULT Connect(IQnToolBarEvents* events);

    toolbarctl::IToolbarControl* control() const { return m_control; }
    ZkCombobox2* fontNameCombo() const { return m_fontNameCombo; }
    ZkCombobox2* fontSizeCombo() const { return m_fontSizeCombo; }
    ZkCombobox2* styleCombo() const { return m_styleCombo; }
    IUnknown* printerSource() const { return m_printerSource; }
    bool fontNamesFilled() const { return m_fontNamesFilled; }
    // The layout file's full path for a name: the "P100" folder, else the library's.
    static QString LayoutPath(BSTR layoutFile);

protected:
    CCorvelHost2();
    virtual ~CCorvelHost2();

private:
    ITool* toolById(int id);
    ITool* bandTool(BSTR band, int id);
    toolbarctl::IBand* bandByName(BSTR name);
    HRESULT loadLayoutFile(const QString& path);
    HRESULT loadDefaultLayout(bool satelliteFirst);
    HRESULT setupTools();
    void giveCustomTool(int id, ICustomTool2* custom);
    void dropCombos();
    ZkCombobox2* comboFor(int id) const;
    void notifyFontSize(const OLECHAR* text);

    ULONG m_refs = 1;
    QWidget* m_parentWindow = nullptr;
    COLORREF* m_backColor = nullptr;
    COLORREF* m_textColor = nullptr;
    COLORREF* m_lineColor = nullptr;
    BOOL m_restrictedLayout = FALSE;
    IQnToolBarEvents* m_events = nullptr;
    IUnknown* m_printerSource = nullptr;
    FPtrArray m_hiddenBands;
    CMyPictureTool2* m_pictureTool = nullptr;
    toolbarctl::IToolbarControl* m_control = nullptr;
    QWidget* m_comboParentWindow = nullptr;
    ZkCombobox2* m_fontNameCombo = nullptr;
    ZkCombobox2* m_fontSizeCombo = nullptr;
    ZkCombobox2* m_styleCombo = nullptr;
    DWORD m_adviseCookie = 0;
    bool m_fontNamesFilled = false;
    CFontFamilyList m_screenFonts;
};

} // namespace sarvik2
