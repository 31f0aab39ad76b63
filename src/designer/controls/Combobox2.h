#pragma once

#include "designer/controls/DropDownWindow.h"
#include "designer/controls/LightTool.h"
#include "designer/framework/Wnd.h"

#include <QElapsedTimer>

class QLineEdit;

namespace sarvik2 {

class ZkCombobox2;

// Where the parts of a combo box lie for a drawing rectangle: the inner rectangle (the drawing
// rectangle less the frame's margin), the text field, the arrow zone, the glyph's top-left and
// the text's rectangle.
struct ComboZones {
    RECT inner;
    RECT field;
    RECT arrow;
    POINT glyph;
    RECT text;
};
ComboZones ComboboxZones(const RECT& r, bool framed, DWORD state);

// The edit window of an editable combo box.
class ZkComboboxEdit2 : public FWnd {
public:
    explicit ZkComboboxEdit2(ZkCombobox2* combo)
        : m_combo(combo)
    {
    }
    bool WindowProc(QObject* target, QEvent* event) override;

private:
    ZkCombobox2* m_combo;
};

// The light combo box: a windowless text field with an arrow that becomes a child window while it
// has the focus (with an edit window when editable) and drops its list down in a pop-up.
class ZkCombobox2 : public ComCounted<ILightTool>, public FWnd, public IDropDownWindowEvents {
public:
    static constexpr int kEditId = 222;

    ZkCombobox2(WORD id, IToolHost* host);
    ~ZkCombobox2() override;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }

    BOOL Draw(HDC dc, const RECT* r) override;
    BOOL HitTest(const POINT*, ILightTool**) override { return 1; }
    BOOL OnLButtonDown(WPARAM keys, const POINT* pt) override;
    BOOL OnLButtonDblClk(WPARAM keys, const POINT* pt) override;
    BOOL OnLButtonUp(WPARAM, const POINT*) override { return 1; }
    bool WindowProc(QObject* target, QEvent* event) override;
    BOOL SetFocus(BOOL focus) override;
    BOOL SetText(const char* text) override;
    BOOL Enable(BOOL enable) override;
    virtual BOOL CreateComboWindow(BOOL sorted);

    void SetBitmaps(UINT bitmapId, UINT maskId);
    void ResetContent();
    BOOL AddItem(const OLECHAR* text, int data, int* index);
    BOOL AddString(const OLECHAR* text, int data);
    int GetCount() const;
    int GetItemData(int index) const;
    int GetCurSel();
    void SetCurSel(int index);
    void SetFont(HFONT font);
    BOOL Activate(BOOL show);
    void DropDown();
    void StepSelection(BOOL forward);
    void StepAndReport(BOOL close);

    void OnDropDownClosed(ZkDropDownWindow* window) override;

    void setFramed(bool framed) { m_framed = framed; }
    void setPersistent(bool persistent) { m_persistent = persistent; }
    void setEditable(bool editable) { m_editable = editable; }
    void setDoubleClickSteps(bool steps) { m_doubleClickSteps = steps; }
    bool arrowPressed() const { return m_arrowPressed; }
    QWidget* comboWindow() const { return hWnd(); }
    QLineEdit* editWindow() const;
    ZkDropDownListBoxHolder& holder() { return m_holder; }

private:
    friend class ZkComboboxEdit2;
    // The focus left the combo window or its edit window.
    void onFocusLost();
    void commitEdit();
    void destroyComboWindow();
    int arrowWidth() const;

    bool m_framed = true;
    bool m_persistent = false;
    int m_selectionAtDrop = -1;
    ZkComboboxEdit2 m_edit;
    ZkDropDownListBoxHolder m_holder;
    bool m_arrowPressed = false;
    bool m_editSync = false;
    QElapsedTimer m_shownAt;
    bool m_justShown = false;
    bool m_doubleClickSteps = true;
    bool m_activating = false;
    bool m_closing = false;
    bool m_editable = false;
};

} // namespace sarvik2
