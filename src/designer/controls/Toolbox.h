#pragma once

#include "designer/controls/LightTool.h"
#include "designer/framework/FPtrArray.h"
#include "designer/framework/Wnd.h"

#include <QImage>

class QTimer;

namespace sarvik2 {

class ZkToolBox;

// A band of the toolbox: a caption bar with a chevron and, while expanded, its tools beneath.
class ZkCategory : public ComCounted<ILightTool> {
public:
    ZkCategory(WORD id, IToolHost* host);
    ~ZkCategory() override;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }

    BOOL Draw(HDC dc, const RECT* r) override;
    // The header answers the band itself, the rest the child under the point (or nothing).
    BOOL HitTest(const POINT* pt, ILightTool** hit) override;
    BOOL OnLButtonDown(WPARAM keys, const POINT* pt) override;
    BOOL OnLButtonDblClk(WPARAM keys, const POINT* pt) override;
    BOOL OnLButtonUp(WPARAM keys, const POINT* pt) override;
    BOOL Measure(const RECT* available, BOOL store) override;

    // Measures the band against `available`; `out` becomes (0, 0, available width, band height).
    BOOL Layout(HDC dc, const RECT* available, RECT* out, BOOL store);
    ILightTool* ChildFromPoint(const POINT* pt, int* index) const;
    // Takes the child over; the band destroys it with itself.
    BOOL AddChild(ILightTool* child);
    int childCount() const { return m_children.GetSize(); }
    ILightTool* child(int index) const { return m_children.PtrAt<ILightTool>(index); }

    BOOL expanded() const { return m_expanded; }
    void setExpanded(BOOL expanded) { m_expanded = expanded; }
    void setBandFont(HFONT font) { m_bandFont = std::move(font); }
    int headerHeight() const { return m_headerHeight; }
    int hitHeight() const { return m_measuredHeight; }
    int bandHeight() const { return m_bandHeight; }
    int pressedChild() const { return m_pressedChild; }
    void setPressedChild(int index) { m_pressedChild = index; }
    // While the band's header holds the mouse: the pointer moved to `pt`.
    void TrackMove(const POINT& pt);
    void CancelTracking();

private:
    bool onHeader(const POINT& pt) const;

    int m_hoverChild = -1;
    int m_pressedChild = -1;
    int m_measuredWidth = 0;
    int m_measuredHeight = 0;
    int m_captionWidth = 0;
    int m_headerHeight = 0;
    int m_bandHeight = 0;
    HFONT m_bandFont;
    BOOL m_expanded = 0;
    FPtrArray m_children;
};

// One of the toolbox's two thin scroll buttons.
class ZkScrollButton : public FWnd {
public:
    static constexpr int kUpperId = 8888;
    static constexpr int kLowerId = 9999;

    explicit ZkScrollButton(ZkToolBox* toolbox);
    ~ZkScrollButton() override;
    // Makes the hidden button window, a child of the toolbox.
    BOOL CreateButton(QWidget* parent, BOOL upper);
    bool WindowProc(QObject* target, QEvent* event) override;

    BOOL pressed() const { return m_pressed; }
    void setPressed(BOOL pressed);
    BOOL upper() const { return m_upper; }

private:
    ZkToolBox* m_toolbox;
    BOOL m_pressed = 0;
    BOOL m_upper = 0;
};

// A child window hosting light tools in collapsible bands, with scroll buttons when the bands are
// taller than the window.
class ZkToolBox : public IToolHost, public FWnd {
public:
    static constexpr int kButtonHeight = 11;
    static constexpr int kScrollStep = 10;
    static constexpr int kScrollTimerMs = 50;
    static constexpr int kHoverTimerMs = 55;
    enum : DWORD { LowerShown = 0x01, UpperShown = 0x02, HasFocus = 0x04 };

    ZkToolBox();
    ~ZkToolBox() override;

    // Makes the window as a child of `parent` at `place`, with its scroll buttons, and lays out.
    QWidget* CreateToolBox(QWidget* parent, const QRect& place, int id = 0);

    BOOL InvalidateRect(const RECT* r, BOOL erase) override;
    void Relayout() override;
    QWidget* GetHwnd() override { return hWnd(); }
    void OnToolEvent(ILightTool* tool, int code, int value, int extra) override;
    void DrawImage(HDC, const RECT*, int, int) override {}
    void GetImageSize(SIZE* size, int) override { *size = SIZE{0, 0}; }
    bool WindowProc(QObject* target, QEvent* event) override;

    // Takes the band over; the toolbox destroys it with itself.
    BOOL AddBand(ZkCategory* band);
    void RemoveAllBands();
    int bandCount() const { return m_bands.GetSize(); }
    ZkCategory* band(int index) const { return m_bands.PtrAt<ZkCategory>(index); }
    ZkCategory* BandFromPoint(const POINT* pt, int* index) const;
    BOOL TabToNext(BOOL back);
    // The font of painting and its bold copy for band captions.
    void SetFont(HFONT font, BOOL redraw);
    HFONT font() const { return m_font; }
    HFONT boldFont() const { return m_boldFont; }

    // The scroll buttons' notifications: pressed, and released (at a point in toolbox coordinates).
    void OnScrollPressed(ZkScrollButton* button);
    void OnScrollReleased(ZkScrollButton* button);
    void OnScrollTick();
    void StopScrolling();

    void Layout(const RECT& client);
    // The off-screen surface as last painted (the window's picture).
    QImage Render();

    int scrollOffset() const { return m_offset; }
    int topInset() const { return m_topInset; }
    int contentHeight() const { return m_contentHeight; }
    DWORD toolboxState() const { return m_tbState; }
    ILightTool* hotTool() const { return m_hot; }
    ZkScrollButton* upperButton() const { return m_upper; }
    ZkScrollButton* lowerButton() const { return m_lower; }
    bool scrolling() const { return m_scrolling != nullptr; }
    int focusBand() const { return m_focusBand; }
    QTimer* hoverTimer() const { return m_hoverTimer; }

protected:
    RECT clientRect() const;

private:
    void setHot(ILightTool* tool);
    void onHoverTick();
    void showButton(ZkScrollButton* button, bool show);
    // One step of the held button; false when the end was reached.
    bool scrollStep(ZkScrollButton* button);
    // The band under a mouse point; its index becomes the focus band index.
    ZkCategory* trackBand(const POINT& pt);

    FPtrArray m_bands;
    RECT m_layoutArea{};
    ILightTool* m_hot = nullptr;
    HFONT m_font;
    HFONT m_boldFont;
    DWORD m_tbState = 0;
    int m_offset = 0;
    int m_topInset = 0;
    int m_contentHeight = 0;
    int m_clientHeight = 0;
    int m_focusBand = -1;
    ZkScrollButton* m_upper;
    ZkScrollButton* m_lower;
    ZkScrollButton* m_scrolling = nullptr;
    QTimer* m_scrollTimer;
    QTimer* m_hoverTimer;
    QImage m_surface;
    ZkCategory* m_trackingBand = nullptr;
};

} // namespace sarvik2
