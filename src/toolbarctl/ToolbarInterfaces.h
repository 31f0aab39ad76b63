#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Handles.h"

// The separate toolbar control as its clients see it: a COM component in a library of its own,
// loaded at run time and created through its exported DllGetClassObject. Each interface is the
// control's table: a method stands for the function at the position named beside it (counted from
// QueryInterface = 0; position 7 is the first after IDispatch). Texts named "wide" are plain
// zero-terminated UTF-16; BSTR parameters are BSTRs.
namespace toolbarctl {

using namespace com;

// The library file; it is looked for beside the library that loads it, then by this bare name.
inline constexpr const char* kToolbarControlFile = "libcv2dll.so";

inline constexpr CLSID CLSID_ToolbarControl = makeGuid(0xA7CC1695, 0xF6D7, 0x4F16, 0x8D, 0xE8, 0xFF, 0xB5, 0x8C, 0x78, 0x78, 0x3C);
inline constexpr IID IID_IToolbarControl = makeGuid(0xE91D9D27, 0xC014, 0x469E, 0x97, 0x26, 0xD3, 0x72, 0xE5, 0x1F, 0x46, 0xDC);
inline constexpr IID IID_IToolbarWindow = makeGuid(0x8BDA939C, 0x06C2, 0x4195, 0x86, 0x3E, 0xE8, 0xEE, 0xFC, 0xDF, 0x52, 0x92);
inline constexpr IID IID_IBand = makeGuid(0x856E1C68, 0xBC93, 0x40F9, 0x94, 0x21, 0xBE, 0x82, 0x72, 0xC3, 0x80, 0xB5);
inline constexpr IID IID_ITool = makeGuid(0x136D98AB, 0x7554, 0x4931, 0xB6, 0x71, 0xD2, 0xE1, 0x34, 0xA1, 0xD9, 0x48);
inline constexpr IID IID_ICustomTool2 = makeGuid(0xDD599FB3, 0xD96B, 0x443A, 0xA7, 0x44, 0xB5, 0xAE, 0x1B, 0xA9, 0x02, 0xA9);
inline constexpr IID IID_ICustomTool = makeGuid(0xAC07268B, 0x4BB8, 0x4839, 0x99, 0xA5, 0xAC, 0xCA, 0xD2, 0x14, 0xF7, 0xCB);
// The events, a dispatch interface raised through the control's connection point.
inline constexpr IID DIID_ToolbarEvents = makeGuid(0xBCC0A4FF, 0x7F91, 0x41BD, 0x96, 0x66, 0x69, 0x80, 0x2E, 0x49, 0xFA, 0xD9);

// Event ids (arguments in the order given; bands and tools as VT_DISPATCH).
inline constexpr DISPID DISPID_ToolClick = 320;      // (tool)
inline constexpr DISPID DISPID_ToolDropDown = 321;   // (tool): the arrow part of a tool was pressed
inline constexpr DISPID DISPID_ComboSelChange = 79;  // (tool): a list tool's selection changed
inline constexpr DISPID DISPID_TextChange = 80;      // (tool): an edit or list tool's text was committed
inline constexpr DISPID DISPID_BandOpen = 81;        // (band, VT_BYREF|VT_BOOL cancel): a pop-up band opens
inline constexpr DISPID DISPID_BandClose = 82;       // (band)
inline constexpr DISPID DISPID_ResetToolbars = 76;   // (): the person asked for the default toolbars

// Band kinds (positions 29, 30).
inline constexpr LONG kBandNormal = 0;
inline constexpr LONG kBandPopup = 4;
// Tool kinds (positions 29, 30).
inline constexpr LONG kToolButton = 0;
// A button whose whole face drops down its sub-band (position 43).
inline constexpr LONG kToolMenuButton = 1;
inline constexpr LONG kToolEdit = 2;
inline constexpr LONG kToolCombo = 3;
inline constexpr LONG kToolDropButton = 4;
inline constexpr LONG kToolSeparator = 5;
inline constexpr LONG kToolComboWindow = 6;
inline constexpr LONG kToolWindow = 7;
// Band flag bit (positions 9, 10): the band carries its caption as a title.
inline constexpr LONG kBandFlagTitle = 0x20;
// Docking area (position 12) of a band that only drops down from a tool and is never docked.
inline constexpr LONG kDockPopup = 5;
// Tool style (position 22): the caption alone, as plain text that takes no clicks.
inline constexpr LONG kToolStyleCaption = 1;

class ICustomTool2;

// A tool's list of texts.
class IToolList : public IDispatch {
public:
    virtual HRESULT AddItem(BSTR text) = 0; // 7
    virtual HRESULT Clear() = 0;            // 10
};

class ITool : public IDispatch {
public:
    virtual HRESULT get_ToolID(LONG* id) = 0;                 // 7
    virtual HRESULT put_Description(const OLECHAR* text) = 0; // 14 (wide; the tool tip)
    virtual HRESULT get_Enabled(VARIANT_BOOL* enabled) = 0;   // 15
    virtual HRESULT put_Enabled(VARIANT_BOOL enabled) = 0;    // 16
    virtual HRESULT get_Checked(VARIANT_BOOL* checked) = 0;   // 17
    virtual HRESULT put_Checked(VARIANT_BOOL checked) = 0;    // 18
    virtual HRESULT put_Caption(BSTR caption) = 0;            // 20
    virtual HRESULT put_Style(LONG style) = 0;                // 22
    virtual HRESULT get_ControlType(LONG* kind) = 0;          // 29
    virtual HRESULT put_ControlType(LONG kind) = 0;           // 30
    virtual HRESULT put_Custom(IUnknown* custom) = 0;         // 33 (an ICustomTool2 draws the face)
    virtual HRESULT put_Width(LONG pixels) = 0;               // 35
    virtual HRESULT put_Height(LONG pixels) = 0;              // 37
    // The band (by name) that drops down when the tool is pressed.
    virtual HRESULT put_SubBand(BSTR band) = 0;               // 43
    virtual HRESULT get_Text(BSTR* text) = 0;                 // 44
    virtual HRESULT put_Text(BSTR text) = 0;                  // 45
    virtual HRESULT get_ListIndex(SHORT* index) = 0;          // 49 (-1: none)
    virtual HRESULT put_ListIndex(SHORT index) = 0;           // 50
    virtual HRESULT get_List(IToolList** list) = 0;           // 53
    virtual HRESULT get_Visible(VARIANT_BOOL* visible) = 0;   // 55
    virtual HRESULT put_Visible(VARIANT_BOOL visible) = 0;    // 56
    virtual HRESULT put_hWndHosted(HWND window) = 0;          // 72
    virtual HRESULT get_TagVariant(VARIANT* tag) = 0;         // 73
    virtual HRESULT put_TagVariant(VARIANT tag) = 0;          // 74
};

class ITools : public IDispatch {
public:
    virtual HRESULT get_Item(VARIANT* index, ITool** tool) = 0;               // 7 (VT_I2 or VT_I4)
    virtual HRESULT get_Count(SHORT* count) = 0;                              // 8
    virtual HRESULT Add(LONG id, const OLECHAR* name, ITool** tool) = 0;      // 9 (name wide)
    virtual HRESULT Remove(VARIANT* index) = 0;                               // 10 (VT_I2 or VT_I4)
    virtual HRESULT RemoveAll() = 0;                                          // 11
    virtual HRESULT get_ItemById(LONG id, ITool** tool) = 0;                  // 18
};

class IBand : public IDispatch {
public:
    virtual HRESULT put_Caption(BSTR caption) = 0;          // 8
    virtual HRESULT get_Flags(LONG* flags) = 0;             // 9
    virtual HRESULT put_Flags(LONG flags) = 0;              // 10
    // 4: a band the full designer shows and a restricted one hides.
    virtual HRESULT get_Audience(LONG* audience) = 0;       // 11
    // Where the band docks; kDockPopup: nowhere, it only drops down.
    virtual HRESULT put_DockingArea(LONG area) = 0;         // 12
    virtual HRESULT put_DockWidth(LONG twips) = 0;          // 24
    virtual HRESULT get_Type(LONG* kind) = 0;               // 29
    virtual HRESULT put_Type(LONG kind) = 0;                // 30
    virtual HRESULT get_Visible(VARIANT_BOOL* visible) = 0; // 31
    virtual HRESULT put_Visible(VARIANT_BOOL visible) = 0;  // 32
    virtual HRESULT put_FloatWidth(LONG twips) = 0;         // 34
    // -1: the band stands at the left edge with its tools in a column.
    virtual HRESULT put_Vertical(VARIANT_BOOL vertical) = 0; // 36
    virtual HRESULT get_Tools(ITools** tools) = 0;          // 42
    // The number of rows the band's tools wrap into.
    virtual HRESULT put_Rows(LONG rows) = 0;                // 46
    // 0: the band has no grab handle, by which a person moves a docked band along the rows at the
    // top (or down the left side); where it is dropped becomes its row and order in the layout.
    virtual HRESULT put_GrabHandleStyle(LONG style) = 0;    // 53
    virtual HRESULT get_Name(BSTR* name) = 0;               // 54
    // Pops a band up at the pointer (or at x, y in screen pixels) and returns once it closed.
    virtual HRESULT PopupMenu(VARIANT flags, VARIANT x, VARIANT y) = 0; // 64
    virtual HRESULT Refresh() = 0;                          // 66
    // -1: the window hosted by the band's first tool fills the band.
    virtual HRESULT put_FitWindow(VARIANT_BOOL fit) = 0;    // 81
    // 0: the person cannot change the band, nor move it: while no shown band allows it, the control
    // window offers no menu of its own.
    virtual HRESULT put_AllowCustomize(VARIANT_BOOL allow) = 0; // 83
};

class IBands : public IDispatch {
public:
    virtual HRESULT get_Item(VARIANT* index, IBand** band) = 0; // 7 (VT_I2, VT_I4 or the name as VT_BSTR)
    virtual HRESULT get_Count(SHORT* count) = 0;                // 8
    // A new empty band at the end (name wide), shown docked at the top.
    virtual HRESULT Add(const OLECHAR* name, IBand** band) = 0; // 9
};

// The control's main interface.
class IToolbarControl : public IDispatch {
public:
    virtual HRESULT get_Bands(IBands** bands) = 0;          // 7
    virtual HRESULT get_Tools(ITools** tools) = 0;          // 12 (one tool per id, for every band)
    virtual HRESULT get_Font(IUnknown** font) = 0;          // 33 (answers IFont)
    virtual HRESULT RecalcLayout() = 0;                     // 36
    virtual HRESULT CommitEdit() = 0;                       // 38
    // Writes the layout to a file (wide path) in the control's own text form; the file is
    // replaced only once the whole layout is written.
    virtual HRESULT SaveLayoutChanges(LONG reserved, const OLECHAR* path, LONG what, LONG options) = 0; // 39
    // Reads a layout from a VT_UNKNOWN IStream; a layout it cannot read changes nothing and fails.
    virtual HRESULT LoadLayoutChanges(LONG reserved, VARIANT* source, LONG options) = 0; // 40
    virtual HRESULT OnSysColorChanged() = 0;                // 45
    virtual HRESULT put_UseOwner(VARIANT_BOOL use) = 0;     // 59
    // 2: the control window fills its parent window, its client window the space the bands leave.
    virtual HRESULT put_AutoSize(LONG mode) = 0;            // 61
    virtual HRESULT put_ClientWindow(HWND client) = 0;      // 93
};

// The control's window, asked of the main interface.
class IToolbarWindow : public IUnknown {
public:
    // The window that owns the control's pop-ups; unless the control was told to use an owner
    // (main position 59), the control's window is placed inside it and fills it.
    virtual HRESULT put_Owner(HWND owner) = 0;       // 15
    virtual HRESULT Update() = 0;                    // 16
    virtual HRESULT DestroyWindow() = 0;             // 17
    virtual HRESULT get_hWnd(HWND* window) = 0;      // 18
};

// A tool's face drawn by its client.
class ICustomTool2 : public IDispatch {
public:
    // The control's tool that shows this face, given before each measure and paint.
    virtual HRESULT Attach(IUnknown* tool) = 0;                                 // 7
    virtual HRESULT get_Style(LONG* style) = 0;                                 // 8
    virtual HRESULT Draw(HDC dc, LONG x, LONG y, LONG width, LONG height) = 0;  // 9
    virtual HRESULT GetSize(LONG* width, LONG* height) = 0;                     // 10
    virtual HRESULT OnMouseDown() = 0;                                          // 11
    virtual HRESULT OnMouseUp() = 0;                                            // 12
    virtual HRESULT OnMouseMove() = 0;                                          // 13
    virtual HRESULT OnKeyDown() = 0;                                            // 14
    virtual HRESULT OnKeyUp() = 0;                                              // 15
};

} // namespace toolbarctl
