#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Color.h"
#include "platform/com/Handles.h"
#include "platform/com/Variant.h"

// The toolbars as the report engine drives them: `IQnToolBar`, handed out by
// IQnDesign::CreateToolBar, and `IQnToolBarEvents`, which the engine implements to hear what the
// person did on a toolbar. Both derive from IUnknown; their members follow in slot order.
namespace sarvik2 {

class IQnToolBarEvents : public IUnknown {
public:
    virtual HRESULT NotifyTool(int id, int tag) = 0;             // 3
    virtual HRESULT NotifyToolAlt(int id, int tag) = 0;          // 4
    virtual HRESULT NotifyColor(int tag, COLORREF colour) = 0;   // 5
    virtual HRESULT NotifyListIndex(int id, int index) = 0;      // 6
    virtual HRESULT NotifyFontSize(CY size) = 0;                 // 7
    virtual HRESULT NotifyBand(BSTR name, BOOL opened) = 0;      // 8
    virtual HRESULT NotifyReset() = 0;                           // 9
};

// The list argument of SetToolList: the texts and their count.
struct QnToolList {
    OLECHAR** strings;
    int count;
};

class IQnToolBar : public IUnknown {
public:
    virtual HRESULT Create(HWND parentWindow, IQnToolBarEvents* events, BSTR layoutFile, COLORREF* backColor,
                           COLORREF* textColor, COLORREF* lineColor, BOOL restrictedLayout) = 0; // 3
    virtual HRESULT SetPrinterSource(IUnknown* source) = 0;                                     // 4
    virtual HRESULT SetOwnerWindow(HWND owner) = 0;                                             // 5
    virtual HRESULT AttachToWindow(HWND parent) = 0;                                            // 6
    virtual HRESULT RefreshWindow() = 0;                                                        // 7
    virtual HRESULT Close(BSTR layoutFile) = 0;                                                 // 8
    virtual HRESULT SetClientWindow(HWND client) = 0;                                           // 9
    virtual HRESULT SysColorChanged() = 0;                                                      // 10
    virtual HRESULT RecalcLayout() = 0;                                                         // 11
    virtual HRESULT HideBands() = 0;                                                            // 12
    virtual HRESULT RestoreBands() = 0;                                                         // 13
    virtual HRESULT FillFontNames() = 0;                                                        // 14
    virtual HRESULT SetFontName(BSTR name) = 0;                                                 // 15
    virtual HRESULT SetFontSize(CY size) = 0;                                                   // 16
    virtual HRESULT CommitEdit() = 0;                                                           // 17
    virtual HRESULT FillFontSizes() = 0;                                                        // 18
    virtual HRESULT SetToolList(int id, const QnToolList* list) = 0;                            // 19
    virtual HRESULT SetToolListIndex(int id, int index) = 0;                                    // 20
    virtual HRESULT EnableTool(int id, BOOL enable) = 0;                                        // 21
    virtual HRESULT EnableBandTool(BSTR band, int id, BOOL enable) = 0;                         // 22
    virtual HRESULT ShowTool(int id, BOOL show) = 0;                                            // 23
    virtual HRESULT ShowBand(BSTR band, BOOL show) = 0;                                         // 24
    virtual HRESULT ShowBandTool(BSTR band, int id, BOOL show) = 0;                             // 25
    virtual HRESULT SetBandToolCaption(BSTR band, int id, BSTR caption) = 0;                    // 26
    virtual HRESULT SetToolCaption(int id, BSTR caption) = 0;                                   // 27
    virtual HRESULT SetToolText(int id, BSTR text) = 0;                                         // 28
    virtual HRESULT GetToolText(int id, BSTR* text) = 0;                                        // 29
    virtual HRESULT CheckTool(int id, BOOL checked) = 0;                                        // 30
    virtual HRESULT CheckToolboxTool(int id, BOOL checked) = 0;                                 // 31
    virtual HRESULT IsToolChecked(int id, BOOL* checked) = 0;                                   // 32
    virtual HRESULT IsToolEnabled(int id, BOOL* enabled) = 0;                                   // 33
    virtual HRESULT RefreshBand(BSTR band) = 0;                                                 // 34
    virtual HRESULT PopupBand(BSTR band) = 0;                                                   // 35
    virtual HRESULT AddBandTool(BSTR band, BSTR name, BSTR caption, int tag, int id, int reserved) = 0; // 36
    virtual HRESULT RemoveBandTool(BSTR band, int id) = 0;                                      // 37
    virtual HRESULT HostWindowInBand(HWND window, BSTR band) = 0;                               // 38
    virtual HRESULT SetBandMode(BSTR band, int mode) = 0;                                       // 39
    virtual HRESULT IsBandVisible(BSTR band, BOOL* visible) = 0;                                // 40
    virtual HRESULT SetBandsFlag(BOOL on) = 0;                                                  // 41
};

} // namespace sarvik2
