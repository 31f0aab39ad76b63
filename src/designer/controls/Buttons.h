#pragma once

#include "designer/controls/ColorDropDown.h"
#include "designer/controls/DropDownWindow.h"
#include "designer/controls/LightTool.h"

namespace sarvik2 {

// Style bits of a button and a label.
enum : int {
    ZKS_IMAGE = 0x01,  // an image of the host instead of the text
    ZKS_CENTER = 0x02, // the image (a label's text too) centred
    ZKS_LATCH = 0x10,  // button: every release flips the latched state
    ZKS_RIGHT = 0x10,  // label: aligned right
};

// The light push button.
class ZkButton : public ComCounted<ILightTool> {
public:
    ZkButton(WORD id, IToolHost* host, int style);

    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }

    BOOL Draw(HDC dc, const RECT* r) override;
    BOOL HitTest(const POINT*, ILightTool**) override { return 1; }
    BOOL OnLButtonDown(WPARAM keys, const POINT* pt) override;
    BOOL OnLButtonUp(WPARAM, const POINT*) override { return 1; }
    void OnCaptureRelease(bool inside) override;

    int style() const { return m_style; }
    BOOL latched() const { return m_latched; }
    void setLatched(BOOL latched) { m_latched = latched; }
    int image() const { return m_image; }
    void setImage(int image) { m_image = image; }

protected:
    int m_style;
    BOOL m_latched = 0;
    int m_image = -1;
};

// A button with an arrow part that opens a drop-down window under it.
class ZkDropDownButton : public ZkButton, public IDropDownWindowEvents {
public:
    // The pixels at the right end that open the drop-down even while the arrow part is not shown.
    static constexpr int kArrowZone = 9;

    ZkDropDownButton(WORD id, IToolHost* host, int style);
    ~ZkDropDownButton() override;

    BOOL Draw(HDC dc, const RECT* r) override;
    BOOL OnLButtonDown(WPARAM keys, const POINT* pt) override;
    virtual void DrawFace(HDC dc, const RECT* r);
    void DrawArrow(HDC dc, int x, int y, COLORREF color);
    void OnDropDownClosed(ZkDropDownWindow* window) override;

    ZkDropDownWindow* dropDown() const { return m_dropDown; }
    // Takes the window over; the button destroys it with itself.
    void setDropDown(ZkDropDownWindow* window);
    BOOL isOpen() const { return m_open; }

protected:
    BOOL m_open = 0;
    BOOL m_wholeButtonDrops = 0;
    ZkDropDownWindow* m_dropDown = nullptr;
};

// A colour button: a swatch of the current colour that opens the palette.
class ZkColorDropDownButton : public ZkDropDownButton {
public:
    ZkColorDropDownButton(WORD id, IToolHost* host, int style);

    BOOL Draw(HDC dc, const RECT* r) override;
    void DrawFace(HDC dc, const RECT* r) override;
    void SetColor(COLORREF color);
    COLORREF GetColor() const;
    ZkColorDropDown* palette() const { return static_cast<ZkColorDropDown*>(m_dropDown); }
    // 1: drawn as a combo box field with the swatch in place of the text.
    void setComboLook(BOOL combo) { m_comboLook = combo; }

private:
    BOOL m_comboLook = 0;
};

// The light check box: a 13 × 13 box and the caption beside it.
class ZkCheckbox : public ComCounted<ILightTool> {
public:
    ZkCheckbox(WORD id, IToolHost* host);

    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }

    BOOL Draw(HDC dc, const RECT* r) override;
    BOOL HitTest(const POINT*, ILightTool**) override { return 1; }
    BOOL OnLButtonDown(WPARAM keys, const POINT* pt) override;
    BOOL OnLButtonUp(WPARAM, const POINT*) override { return 1; }
    void OnCaptureRelease(bool inside) override;

    BOOL m_checked = 0;
};

// The static label.
class ZkLabel : public ComCounted<ILightTool> {
public:
    ZkLabel(WORD id, IToolHost* host, int style);

    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }

    BOOL Draw(HDC dc, const RECT* r) override;
    BOOL HitTest(const POINT*, ILightTool**) override { return 1; }
    BOOL OnLButtonDown(WPARAM, const POINT*) override { return 1; }
    BOOL OnLButtonUp(WPARAM, const POINT*) override { return 1; }
    BOOL OnLButtonDblClk(WPARAM, const POINT*) override { return 1; }

    int m_backColor = COLOR_BTNFACE;
    int m_image = -1;

private:
    int m_style;
};

// Draws text as the buttons and labels of the library do: `flags` of the DT_ set below.
enum : UINT {
    DT_CENTER = 0x01,
    DT_RIGHT = 0x02,
    DT_VCENTER = 0x04,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
};
// The text in r in the colour; with DT_CALCRECT nothing is drawn and r gets the text's extent.
void DrawToolText(HDC dc, const char* text, RECT* r, UINT flags, COLORREF color);

} // namespace sarvik2
