#pragma once

#include "designer/controls/LightTool.h"
#include "designer/controls/OwnerListBox.h"
#include "designer/framework/Wnd.h"

#include <QPointer>
#include <QRect>

#include <vector>

class QTimer;

namespace sarvik2 {

class ZkDropDownWindow;

// Told when a drop-down window closes.
class IDropDownWindowEvents {
public:
    virtual void OnDropDownClosed(ZkDropDownWindow* window) = 0;

protected:
    ~IDropDownWindowEvents() = default;
};

// The rectangle of all screens together (the virtual screen), right and bottom exclusive.
RECT VirtualScreen();
// Where a drop-down of `size` opens at (x, y): above the anchor (of anchorHeight) when it would
// pass the screen's bottom, moved left when it would pass the right edge; the left and top edges
// are not checked.
RECT PlaceDropDown(int x, int y, SIZE size, int anchorHeight, const RECT& screen);

// The library's pop-up window: a frameless top-level window owned by the window that opened it,
// shown without activation, that closes itself when the focus goes elsewhere or its owner moves
// (a watcher checks every 80 ms while it is open).
class ZkDropDownWindow : public FWnd {
public:
    static constexpr int kWatcherMs = 80;
    static constexpr unsigned kWatcherTick = 200; // WM_COMMAND's wParam of the watcher's check

    explicit ZkDropDownWindow(IToolHost* host = nullptr, ILightTool* ownerTool = nullptr);
    ~ZkDropDownWindow() override;

    virtual void GetSize(SIZE* size);
    virtual void PaintContent(HDC dc, const RECT* r);
    // Makes the (hidden) window at (x, y), placed against the virtual screen.
    virtual BOOL Create(QWidget* owner, int x, int y, int anchorHeight);
    BOOL CreateAt(QWidget* owner, int x, int y) { return Create(owner, x, y, 0); }

    // Opens the window at a screen point (-1 for the pointer's position); 1 when it opened, 0
    // when it was open already or could not be made.
    BOOL Popup(QWidget* owner, int x, int y, int anchorHeight);
    // Closes and destroys the window, telling the event sink.
    void Close();

    bool WindowProc(QObject* target, QEvent* event) override;
    // The watcher's check: the owner visible and where it was, the focus in the drop-down or a
    // keep-open window; otherwise Close.
    void OnWatcherTick();

    bool isOpen() const { return m_open; }
    bool watcherRunning() const { return m_watching; }
    void setEventSink(IDropDownWindowEvents* sink) { m_sink = sink; }
    void setBorderKind(int kind) { m_borderKind = kind; }
    int borderKind() const { return m_borderKind; }
    void setFont(HFONT font) { m_font = std::move(font); }
    HFONT font() const { return m_font; }
    void clearKeepOpen() { m_keepOpen.clear(); }
    void addKeepOpen(QWidget* window);
    QWidget* owner() const { return m_owner; }
    IToolHost* host() const { return m_host; }
    ILightTool* ownerTool() const { return m_ownerTool; }
    // The client rectangle: the window less its border.
    RECT clientRect() const;

protected:
    // Whether the window takes the keyboard focus when it opens.
    virtual bool takesFocus() const { return false; }
    // Called before the window is destroyed.
    virtual void OnDestroying() {}
    void destroyWindow();
    void drawBorder(HDC dc);

    IToolHost* m_host;
    ILightTool* m_ownerTool;

private:
    void startWatcher();
    void stopWatcher();
    void onWindowDestroyed();

    HFONT m_font;
    int m_borderKind = 2;
    QTimer* m_watcher = nullptr;
    bool m_watching = false;
    std::vector<QPointer<QWidget>> m_keepOpen;
    QPointer<QWidget> m_owner;
    QPoint m_ownerAt;
    bool m_open = false;
    IDropDownWindowEvents* m_sink = nullptr;
    QMetaObject::Connection m_destroyed;
};

// The size of a list holder: `width` by 120 unless size limits are set, then whole items (plus
// the border) between the minimum and the maximum.
SIZE HolderSize(int width, bool limitsSet, int itemHeight, int count, int minimum, int maximum);

// A drop-down holding one owner-drawn list (control 223): a click or Return in the list closes it
// accepted, Escape or a click outside cancelled.
class ZkDropDownListBoxHolder : public ZkDropDownWindow {
public:
    static constexpr UINT kListId = 223;

    explicit ZkDropDownListBoxHolder(IToolHost* host = nullptr, ILightTool* ownerTool = nullptr);
    ~ZkDropDownListBoxHolder() override;

    void GetSize(SIZE* size) override;
    BOOL Create(QWidget* owner, int x, int y, int anchorHeight) override;
    bool WindowProc(QObject* target, QEvent* event) override;

    void SetSizeLimits(int minimum, int maximum);
    void setWidth(int width) { m_width = width; }
    ZkOwnerListBox& list() { return m_list; }
    bool cancelled() const { return m_cancelled; }
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }

protected:
    void OnDestroying() override;

private:
    ZkOwnerListBox m_list;
    bool m_cancelled = false;
    int m_width = 80;
    bool m_limitsSet = false;
    int m_minimum = 0;
    int m_maximum = 0;
};

} // namespace sarvik2
