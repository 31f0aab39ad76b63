#pragma once

#include "designer/framework/Base.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Handles.h"

// The report engine's interfaces as the library calls them. The engine lies outside the library;
// the host program implements them over its report engine. Each method stands for the function at
// the position named beside it (counted from QueryInterface = 0; position 7 is the first after
// IDispatch). A method the engine does not implement answers E_NOTIMPL.
namespace sarvik2 {

inline constexpr IID IID_IQnReport = makeGuid(0xB7761DF0, 0x14B2, 0x4585, 0x88, 0x09, 0x2C, 0xFC, 0xC0, 0xE4, 0xB4, 0xFA);
inline constexpr IID IID_IQnDesignerSettings = makeGuid(0x509F5470, 0x11C4, 0x4E05, 0x9C, 0x0D, 0x21, 0x4F, 0xB1, 0x11, 0xCD, 0xEC);
inline constexpr IID IID_IQnFrameControl = makeGuid(0xA2EFF225, 0x423F, 0x410C, 0x99, 0x2E, 0x43, 0x38, 0x0F, 0xD1, 0xF1, 0x9E);
inline constexpr IID IID_IQnDaoControl = makeGuid(0x0576CA6F, 0xF6FC, 0x49A6, 0x98, 0x39, 0xBB, 0xD7, 0xCE, 0x40, 0x2A, 0xDE);
inline constexpr IID IID_IQnRdoControl = makeGuid(0xB392E0F0, 0x02F4, 0x410C, 0x8B, 0xD9, 0x68, 0xB1, 0xAD, 0x80, 0xF0, 0x7F);
inline constexpr IID IID_IQnOledbControl = makeGuid(0x9179CEC9, 0x3A08, 0x4AA6, 0xA1, 0x54, 0xDE, 0xA2, 0x44, 0x54, 0xDF, 0xAC);
inline constexpr IID IID_IQnXmlControl = makeGuid(0xD591295B, 0xB815, 0x444F, 0x87, 0xDB, 0x9E, 0x6B, 0x2C, 0x52, 0x6D, 0x97);
inline constexpr IID IID_IQnBorderChange = makeGuid(0x9EBC7B5B, 0xC962, 0x423A, 0xBF, 0x24, 0xC8, 0x12, 0x3A, 0xDC, 0xE8, 0x4C);

// The property of a control that yields its border object, and its font.
inline constexpr DISPID DISPID_BORDER = -2009;
inline constexpr DISPID DISPID_FONT = -512;

// Section types.
inline constexpr SHORT kSectionGroupHeader = 4;
inline constexpr SHORT kSectionGroupFooter = 5;

class IQnSection : public IDispatch {
public:
    virtual HRESULT get_Name(BSTR* name) { (void)name; return E_NOTIMPL; } // 7
    virtual HRESULT SetPosition(LONG index) { (void)index; return E_NOTIMPL; } // 54
    virtual HRESULT get_Type(SHORT* type) { (void)type; return E_NOTIMPL; } // 55
};

class IQnSections : public IDispatch {
public:
    // An item by its 0-based index (VT_I2).
    virtual HRESULT get_Item(VARIANT index, IQnSection** section) { (void)index; (void)section; return E_NOTIMPL; } // 8
    virtual HRESULT get_Count(SHORT* count) { (void)count; return E_NOTIMPL; } // 9
};

// The paper sizes a printer offers; an entry by its 0-based index (VT_I2).
class IQnPaperSizes : public IDispatch {
public:
    virtual HRESULT get_Code(VARIANT index, SHORT* code) { (void)index; (void)code; return E_NOTIMPL; } // 8
    virtual HRESULT get_Count(SHORT* count) { (void)count; return E_NOTIMPL; } // 9
    virtual HRESULT get_Name(VARIANT index, BSTR* name) { (void)index; (void)name; return E_NOTIMPL; } // 10
};

class IQnPrinter : public IDispatch {
public:
    // The printer's current paper as printed, in twips.
    virtual HRESULT get_PaperWidth(float* twips) { (void)twips; return E_NOTIMPL; } // 18
    virtual HRESULT get_PaperHeight(float* twips) { (void)twips; return E_NOTIMPL; } // 20
    virtual HRESULT get_Orientation(LONG* orientation) { (void)orientation; return E_NOTIMPL; } // 24 (2 landscape)
    // The printer's current paper code.
    virtual HRESULT get_PaperSize(LONG* code) { (void)code; return E_NOTIMPL; } // 34
    virtual HRESULT put_PaperSize(LONG code) { (void)code; return E_NOTIMPL; } // 35
    virtual HRESULT get_PaperSizes(IQnPaperSizes** sizes) { (void)sizes; return E_NOTIMPL; } // 36
    // VT_ARRAY | VT_VARIANT of texts, and of 32-bit numbers.
    virtual HRESULT get_BinNames(VARIANT* names) { (void)names; return E_NOTIMPL; } // 64
    virtual HRESULT get_BinNumbers(VARIANT* numbers) { (void)numbers; return E_NOTIMPL; } // 65
    virtual HRESULT get_hDC(HDC* dc) { (void)dc; return E_NOTIMPL; } // 68
};

// The page settings: fourteen properties, each a get at an odd position from 7 followed by its put.
class IQnPageSettings : public IDispatch {
public:
    virtual HRESULT get_LeftMargin(float* v) { (void)v; return E_NOTIMPL; } // 7
    virtual HRESULT put_LeftMargin(float v) { (void)v; return E_NOTIMPL; } // 8
    virtual HRESULT get_TopMargin(float* v) { (void)v; return E_NOTIMPL; } // 9
    virtual HRESULT put_TopMargin(float v) { (void)v; return E_NOTIMPL; } // 10
    virtual HRESULT get_RightMargin(float* v) { (void)v; return E_NOTIMPL; } // 11
    virtual HRESULT put_RightMargin(float v) { (void)v; return E_NOTIMPL; } // 12
    virtual HRESULT get_BottomMargin(float* v) { (void)v; return E_NOTIMPL; } // 13
    virtual HRESULT put_BottomMargin(float v) { (void)v; return E_NOTIMPL; } // 14
    virtual HRESULT get_Gutter(float* v) { (void)v; return E_NOTIMPL; } // 15
    virtual HRESULT put_Gutter(float v) { (void)v; return E_NOTIMPL; } // 16
    virtual HRESULT get_MirrorMargins(VARIANT_BOOL* v) { (void)v; return E_NOTIMPL; } // 17
    virtual HRESULT put_MirrorMargins(VARIANT_BOOL v) { (void)v; return E_NOTIMPL; } // 18
    virtual HRESULT get_PaperSize(SHORT* v) { (void)v; return E_NOTIMPL; } // 19
    virtual HRESULT put_PaperSize(SHORT v) { (void)v; return E_NOTIMPL; } // 20
    virtual HRESULT get_PaperWidth(float* v) { (void)v; return E_NOTIMPL; } // 21
    virtual HRESULT put_PaperWidth(float v) { (void)v; return E_NOTIMPL; } // 22
    virtual HRESULT get_PaperHeight(float* v) { (void)v; return E_NOTIMPL; } // 23
    virtual HRESULT put_PaperHeight(float v) { (void)v; return E_NOTIMPL; } // 24
    virtual HRESULT get_Orientation(LONG* v) { (void)v; return E_NOTIMPL; } // 25
    virtual HRESULT put_Orientation(LONG v) { (void)v; return E_NOTIMPL; } // 26
    virtual HRESULT get_VerticalAlignment(LONG* v) { (void)v; return E_NOTIMPL; } // 27
    virtual HRESULT put_VerticalAlignment(LONG v) { (void)v; return E_NOTIMPL; } // 28
    virtual HRESULT get_PaperBin(SHORT* v) { (void)v; return E_NOTIMPL; } // 29
    virtual HRESULT put_PaperBin(SHORT v) { (void)v; return E_NOTIMPL; } // 30
    virtual HRESULT get_Duplex(LONG* v) { (void)v; return E_NOTIMPL; } // 31
    virtual HRESULT put_Duplex(LONG v) { (void)v; return E_NOTIMPL; } // 32
    virtual HRESULT get_Collate(LONG* v) { (void)v; return E_NOTIMPL; } // 33
    virtual HRESULT put_Collate(LONG v) { (void)v; return E_NOTIMPL; } // 34
};

// The report: asked for by QueryInterface of the report handed to the designer object.
class IQnReport : public IDispatch {
public:
    virtual HRESULT get_Sections(IQnSections** sections) { (void)sections; return E_NOTIMPL; } // 24
    virtual HRESULT get_Printer(IQnPrinter** printer) { (void)printer; return E_NOTIMPL; } // 39
    virtual HRESULT get_PageSettings(IQnPageSettings** settings) { (void)settings; return E_NOTIMPL; } // 72
};

// What only a designer of the report needs (an IUnknown-based interface of the report).
class IQnDesignerSettings : public IUnknown {
public:
    virtual HRESULT get_ShowGrid(SHORT* v) { (void)v; return E_NOTIMPL; } // 3
    virtual HRESULT put_ShowGrid(SHORT v) { (void)v; return E_NOTIMPL; } // 4
    virtual HRESULT get_AlignToGrid(SHORT* v) { (void)v; return E_NOTIMPL; } // 5
    virtual HRESULT put_AlignToGrid(SHORT v) { (void)v; return E_NOTIMPL; } // 6
    virtual HRESULT get_GridColumns(SHORT* v) { (void)v; return E_NOTIMPL; } // 7
    virtual HRESULT put_GridColumns(SHORT v) { (void)v; return E_NOTIMPL; } // 8
    virtual HRESULT get_GridRows(SHORT* v) { (void)v; return E_NOTIMPL; } // 9
    virtual HRESULT put_GridRows(SHORT v) { (void)v; return E_NOTIMPL; } // 10
    // The report's style sheet object (the library's own style-sheet class).
    virtual HRESULT get_StyleSheet(void** styleSheet) { (void)styleSheet; return E_NOTIMPL; } // 11
    virtual HRESULT get_RulerUnits(SHORT* v) { (void)v; return E_NOTIMPL; } // 14
    virtual HRESULT put_RulerUnits(SHORT v) { (void)v; return E_NOTIMPL; } // 15
    // Shows the engine's alert of that code with the text and message-box flags.
    virtual HRESULT RaiseAlert(LONG code, const char* text, LONG flags) { (void)code; (void)text; (void)flags; return E_NOTIMPL; } // 30
};

// Whatever hands the toolbar host its printer.
class IQnPrinterSource : public IDispatch {
public:
    virtual HRESULT get_hDC(HDC* dc) { (void)dc; return E_NOTIMPL; } // 68
};

class IQnPane : public IDispatch {
public:
    virtual HRESULT get_CloseBorder(VARIANT_BOOL* v) { (void)v; return E_NOTIMPL; } // 16
    virtual HRESULT put_CloseBorder(VARIANT_BOOL v) { (void)v; return E_NOTIMPL; } // 17
    virtual HRESULT get_Name(BSTR* name) { (void)name; return E_NOTIMPL; } // 20
};

class IQnPanes : public IDispatch {
public:
    // A pane by its 0-based index (a VARIANT of VT_I4).
    virtual HRESULT get_Item(VARIANT* index, IQnPane** pane) { (void)index; (void)pane; return E_NOTIMPL; } // 8
    virtual HRESULT get_Count(SHORT* count) { (void)count; return E_NOTIMPL; } // 9
};

class IQnFrameControl : public IDispatch {
public:
    virtual HRESULT get_Panes(IQnPanes** panes) { (void)panes; return E_NOTIMPL; } // 7
};

// A text property of a data control: read with its get, written with its put.
#define SARVIK2_TEXT_PROPERTY(name, getPosition, putPosition)                                                   \
    virtual HRESULT get_##name(BSTR* v) { (void)v; return E_NOTIMPL; }      /* getPosition */             \
    virtual HRESULT put_##name(BSTR v) { (void)v; return E_NOTIMPL; }       /* putPosition */

class IQnDaoControl : public IDispatch {
public:
    SARVIK2_TEXT_PROPERTY(Connect, 7, 8)
    SARVIK2_TEXT_PROPERTY(DatabaseName, 9, 10)
    SARVIK2_TEXT_PROPERTY(RecordSource, 21, 22)
    SARVIK2_TEXT_PROPERTY(SystemDB, 27, 28)
    SARVIK2_TEXT_PROPERTY(UserName, 29, 30)
    SARVIK2_TEXT_PROPERTY(Password, 31, 32)
};

class IQnRdoControl : public IDispatch {
public:
    SARVIK2_TEXT_PROPERTY(DataSourceName, 7, 8)
    SARVIK2_TEXT_PROPERTY(SQL, 9, 10)
    SARVIK2_TEXT_PROPERTY(Connect, 15, 16)
    SARVIK2_TEXT_PROPERTY(UserName, 34, 35)
    SARVIK2_TEXT_PROPERTY(Password, 36, 37)
};

class IQnOledbControl : public IDispatch {
public:
    SARVIK2_TEXT_PROPERTY(ConnectionString, 7, 8)
    SARVIK2_TEXT_PROPERTY(Source, 9, 10)
    SARVIK2_TEXT_PROPERTY(Provider, 14, 15)
    SARVIK2_TEXT_PROPERTY(DataSourceName, 16, 17)
    SARVIK2_TEXT_PROPERTY(UserID, 18, 19)
    SARVIK2_TEXT_PROPERTY(Password, 20, 21)
};

class IQnXmlControl : public IDispatch {
public:
    SARVIK2_TEXT_PROPERTY(FileName, 25, 26)
    SARVIK2_TEXT_PROPERTY(RecordsetPattern, 27, 28)
};

#undef SARVIK2_TEXT_PROPERTY

// Called before and after the border page changes a control's border.
class IQnBorderChange : public IUnknown {
public:
    virtual HRESULT BorderChanging() { return E_NOTIMPL; } // 3
};

} // namespace sarvik2
