#pragma once

#include "designer/controls/LightTool.h"
#include "designer/framework/Dialog.h"
#include "designer/server/Server.h"
#include "platform/com/PropertyFrame.h"

#include <QPointer>
#include <Qt>

#include <cstdarg>

class QDialog;
class QWidget;

// The base of every property page of the library: IPropertyPage2 for the property frame, the
// page's dialog built from its template under the parking window until the frame adopts it, the
// selected objects, the dirty state, and the frame's calls handed to the page as page messages
// (PPM_…) whose lParam points to the HRESULT the call answers. A page supplies its dialog
// procedure and reads and writes the objects on PPM_LOAD and PPM_APPLY.
namespace sarvik2 {

enum : unsigned {
    WM_KEYDOWN = 0x0100,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    PPM_LOAD = 1124,
    PPM_APPLY = 1125,
    PPM_EDITPROPERTY = 1126,
    PPM_RELEASEOBJECTS = 1127,
};
// Notifications the page controls send besides BN_CLICKED, CBN_SELCHANGE, LBN_SELCHANGE and
// EN_CHANGE.
enum : unsigned {
    BN_DOUBLECLICKED = 5,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_DROPDOWN = 7,
    EN_KILLFOCUS = 0x0200,
};

// A keyboard message as the frame hands it to TranslateAccelerator: the window it is addressed
// to, the message and its key, and the modifiers held (Shift, Ctrl) when it was sent.
struct MSG {
    HWND hwnd = nullptr;
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    Qt::KeyboardModifiers modifiers;
};

// The Windows class name and style bits a page control stands for: a line or plain-text edit is
// "Edit", a push button, check box or radio button "Button" (the checkable ones with style bit
// 0x2, a default push button with 0x1), a combo box "ComboBox", a list "ListBox"; anything else
// has no name.
struct ControlClass {
    const char* name = "";
    DWORD style = 0;
};
ControlClass controlClassOf(const QWidget* control);

// Whether a WM_COMMAND from `control` changes what the page holds: edit text changed, a check box
// or radio button clicked (push buttons are not), a combo box's text edited or selection changed,
// a list's selection changed. A null control gives false.
bool IsChangeNotification(WPARAM wParam, const QWidget* control);

// The control's text as a dialog shows it (line or plain-text edit, combo box edit, button,
// label); empty for any other widget.
QString dialogItemText(const QWidget* dialog, int id);
// Replaces the text of an edit, combo box edit or label of the dialog.
void setDialogItemText(const QWidget* dialog, int id, const QString& text);

class CPropertyPage : public ComObject<IPropertyPage2, IID_IPropertyPage2, IID_IPropertyPage> {
public:
    HRESULT SetPageSite(IPropertyPageSite* pPageSite) override;
    HRESULT Activate(HWND hWndParent, const com::RECT* pRect, BOOL bModal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) override;
    HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) override;
    HRESULT Show(UINT nCmdShow) override;
    HRESULT Move(const com::RECT* pRect) override;
    HRESULT IsPageDirty() override;
    HRESULT Apply() override;
    // There is no help viewer: E_FAIL, as a failing help call answers.
    HRESULT Help(LPCOLESTR pszHelpDir) override;
    // pMsg is a MSG; S_OK when the page handled it, S_FALSE when the frame should.
    HRESULT TranslateAccelerator(void* pMsg) override;
    HRESULT EditProperty(DISPID dispID) override;

    // The page's dialog; null while it is not made.
    QDialog* hWnd() const;
    QWidget* item(int id) const;
    const ClassDescriptor* classEntry() const { return m_entry; }
    bool isActivated() const { return m_flags & kActivated; }

    // The selected objects, skipping null entries: position in, index after the returned one out;
    // -1 and null at the end.
    IUnknown* FirstObject(int* position) const;
    IUnknown* NextObject(int* position) const;
    ULONG objectCount() const { return m_objectCount; }
    void SetDirty();

    // Calls the page dialog procedure as a message to the page's dialog would.
    LRESULT SendMessage(unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    // entry: the page's row of the class table.
    explicit CPropertyPage(const ClassDescriptor* entry);
    ~CPropertyPage() override;

    // The page's own dialog procedure: WM_INITDIALOG once the controls stand, WM_COMMAND from
    // them (lParam: the control), the page messages (lParam: the HRESULT to answer).
    virtual LRESULT PageDialogProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam) = 0;

private:
    static constexpr DWORD kActivated = 0x1;
    static constexpr DWORD kDirty = 0x2;

    HRESULT CreatePageWindow();
    HRESULT sendPageMessage(unsigned message, WPARAM wParam, HRESULT preset);
    void ReleaseObjects();
    void connectControls();
    void destroyWindow();
    bool tabLeavesPage(QWidget* focus, bool backwards) const;

    const ClassDescriptor* m_entry;
    IPropertyPageSite* m_site = nullptr;
    QPointer<QDialog> m_dialog;
    IUnknown** m_objects = nullptr;
    DWORD m_flags = 0;
    ULONG m_objectCount = 0;
    bool m_detached = false;
};

// The class-table row of a page by its class name stem ("ZkFramePage"); null when there is none.
const ClassDescriptor* pageClassEntry(const char* stem);

// Late-bound call of a member. argTypes: one code per argument in call order, zero-terminated;
// the arguments follow as C arguments (VT_I2, VT_I4, VT_BOOL: int; VT_R8, VT_DATE: double;
// VT_CY, VT_VARIANT: a pointer to the value; VT_BSTR: a wide text; 14: an ANSI text; objects
// and by-reference kinds (code | 0x40): pointers). The result is converted to resultType and
// copied to result (nothing for VT_EMPTY).
inline constexpr BYTE VTS_ANSI = 14;
inline constexpr BYTE VTS_BYREF = 0x40;
HRESULT InvokeDispatchMember(IDispatch* object, DISPID dispID, WORD flags, VARTYPE resultType, void* result,
                             const BYTE* argTypes, ...);
HRESULT InvokeDispatchMemberV(IDispatch* object, DISPID dispID, WORD flags, VARTYPE resultType, void* result,
                              const BYTE* argTypes, va_list args);

// A property get converted to type into out (a BSTR comes back as a copy of its own); FALSE when
// the call or the conversion fails.
BOOL GetDispatchProperty(IDispatch* object, DISPID dispID, VARTYPE type, void* out);

// A late-bound object held with one reference; each call keeps its HRESULT.
class COleDispatchDriver {
public:
    // Takes over the reference the caller holds on object (null allowed).
    explicit COleDispatchDriver(IDispatch* object = nullptr);
    virtual ~COleDispatchDriver();
    COleDispatchDriver(const COleDispatchDriver&) = delete;
    COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

    void CallMember(DISPID dispID, WORD flags, VARTYPE resultType, void* result, const BYTE* argTypes, ...);
    HRESULT lastResult() const { return m_lastResult; }
    IDispatch* object() const { return m_object; }

protected:
    HRESULT m_lastResult = S_OK;
    IDispatch* m_object;
};

} // namespace sarvik2
