#pragma once

#include "designer/framework/Base.h"
#include "designer/framework/Dialog.h"
#include "platform/com/Color.h"
#include "designer/framework/Geometry.h"
#include "platform/com/Handles.h"

#include <QImage>
#include <QPointer>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QObject;
class QWidget;

// Light tools: small controls without windows of their own. A tool lives in a host window, knows
// its rectangle, paints into the host's device context when asked and is fed mouse, keys and
// focus by the host; it tells its host what happened through OnToolEvent.
namespace sarvik2 {

class IToolHost;

// State bits of a tool.
enum : DWORD {
    TS_PRESSED = 0x02,  // the mouse is down on the tool and the pointer is inside it
    TS_TRACKING = 0x04, // the tool holds the mouse
    TS_ENABLED = 0x08,
    TS_FOCUSED = 0x10,
    TS_HOT = 0x20,    // the pointer hovers over it
    TS_ACTIVE = 0x40, // it belongs to the host's current row and shows its button part
};

// What a tool tells its host (OnToolEvent's code).
enum : int {
    TOOL_CLICKED = 0,
    TOOL_SELCHANGE = 1,   // value: the new index
    TOOL_CLOSEUP = 2,     // the drop-down list closed
    TOOL_DROPDOWN = 3,    // the list is about to drop down or the selection about to be stepped
    TOOL_EDITCHANGE = 4,  // the text is being edited
    TOOL_TEXTCOMMIT = 5,  // typed text was committed and differs from the old text
    TOOL_COLORCHOSEN = 8, // value: the colour
    TOOL_EXPANDED = 9,    // value: the new expanded state
    TOOL_TAB = 10,        // value: the key (VK_TAB)
};

// The key state of a mouse call.
enum : WPARAM { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10 };
enum : int { VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_END = 0x23, VK_HOME = 0x24, VK_DOWN = 0x28, VK_UP = 0x26 };
WPARAM mouseKeys(const QMouseEvent& event);

// The cells of the glyph strip (bitmap 10004, 48 × 10, black = glyph).
struct GlyphCell {
    int x, y, w, h;
};
inline constexpr UINT kGlyphBitmapId = 10004;
inline constexpr GlyphCell kGlyphChevronRight{0, 0, 6, 5};
inline constexpr GlyphCell kGlyphChevronDown{6, 0, 5, 6};
inline constexpr GlyphCell kGlyphCheck{11, 0, 7, 7};
inline constexpr GlyphCell kGlyphArrowDown{18, 0, 5, 3};
inline constexpr GlyphCell kGlyphArrowUp{23, 0, 5, 3};
inline constexpr GlyphCell kGlyphBigArrowDown{28, 0, 7, 4};

// A bitmap resource of the library ("BITMAP/<id>"); a null image when there is none.
QImage LoadBitmapResource(UINT id);

// Paints the black pixels of the monochrome source rectangle, stretched to the destination
// rectangle, in `color`; every other destination pixel stays as it was. The source context must
// be over a QImage. False when nothing could be painted.
BOOL DrawGlyph(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, COLORREF color);
// A glyph cell of the strip at (x, y), unstretched.
BOOL DrawGlyphCell(HDC dest, int x, int y, const QImage& strip, const GlyphCell& cell, COLORREF color);

class ILightTool : public IUnknown {
public:
    ILightTool(WORD id, IToolHost* host);
    // Frees the text and tells the host, with the user data, that the tool is gone.
    ~ILightTool() override;

    virtual BOOL SetRect(const RECT* r, BOOL erase);
    virtual BOOL Draw(HDC dc, const RECT* r) = 0;
    virtual BOOL HitTest(const POINT* pt, ILightTool** hit) = 0;
    virtual BOOL OnLButtonDown(WPARAM keys, const POINT* pt) = 0;
    virtual BOOL OnLButtonDblClk(WPARAM keys, const POINT* pt);
    virtual BOOL OnLButtonUp(WPARAM keys, const POINT* pt) = 0;
    virtual void Invalidate();
    // The same handler as FWnd::WindowProc, so that a tool which is also a window has one.
    virtual bool WindowProc(QObject* target, QEvent* event);
    virtual LRESULT OnKey(QKeyEvent* event);
    virtual BOOL SetFocus(BOOL focus);
    virtual QWidget* CreateToolWindow();
    virtual BOOL Reserved();
    virtual QWidget* GetHostWindow();
    virtual BOOL SetVisible(BOOL visible);
    virtual BOOL Measure(const RECT* available, BOOL store);
    virtual BOOL SetText(const char* text);
    virtual const char* GetText();
    virtual BOOL Enable(BOOL enable);

    const RECT& rect() const { return m_rect; }
    RECT& layoutRect() { return m_layout; }
    IToolHost* host() const { return m_host; }
    WORD id() const { return m_id; }
    DWORD state() const { return m_state; }
    void setState(DWORD bits, bool on) { m_state = on ? (m_state | bits) : (m_state & ~bits); }
    void* userData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }
    HFONT font() const { return m_font; }

    // The press/move/release form of the tool's capture loop: the host widget grabs the mouse,
    // bits 0x02 and 0x04 go on, and until the button goes up (or Escape, or the window loses the
    // mouse) a move sets or clears 0x02 as the pointer enters or leaves the tool; a release while
    // 0x02 is set reports code 0. 0 when the host has no window.
    // `zone` (the tool's rectangle when null) is where the pointer counts as inside.
    BOOL BeginCapture(const RECT* zone = nullptr);
    bool capturing() const;
    void EndCapture();
    // Called on the release that ends a capture, before code 0 is decided; `inside` says whether
    // the pointer was inside.
    virtual void OnCaptureRelease(bool inside);

protected:
    RECT m_rect;
    RECT m_layout;
    IToolHost* m_host;
    char* m_text = nullptr;
    DWORD m_state = TS_ENABLED;
    WORD m_id;
    void* m_userData = nullptr;
    HFONT m_font;

private:
    friend class ToolCapture;
    QObject* m_capture = nullptr;
};

class IToolHost {
public:
    IToolHost() = default;
    virtual ~IToolHost();
    IToolHost(const IToolHost&) = delete;
    IToolHost& operator=(const IToolHost&) = delete;

    // The top row and left column of *r in topLeft, the bottom row and right column in bottomRight.
    virtual void Draw3DFrame(HDC dc, const RECT* r, COLORREF topLeft, COLORREF bottomRight);
    virtual COLORREF GetSysColor(int index);
    // The glyph strip, loaded on first use and kept.
    virtual const QImage& GetGlyphBitmap();
    // Every other pixel of r shrunk by one, in a checkerboard, becomes exactly `color`.
    virtual void DrawFocusDither(HDC dc, RECT r, COLORREF color);
    virtual BOOL InvalidateRect(const RECT* r, BOOL erase) = 0;
    virtual void Relayout() = 0;
    virtual QWidget* GetHwnd() = 0;
    virtual void SetFocusTool(ILightTool* tool, ILightTool* container, int index);
    virtual void OnToolEvent(ILightTool* tool, int code, int value, int extra) = 0;
    virtual void OnToolDestroyed(void* userData);
    virtual void DrawImage(HDC dc, const RECT* r, int image, int flags) = 0;
    virtual void GetImageSize(SIZE* size, int reserved) = 0;

    ILightTool* focusTool() const { return m_focusTool; }

protected:
    QImage m_glyphs;
    bool m_glyphsLoaded = false;
    ILightTool* m_focusTool = nullptr;
};

// What a window host's InvalidateRect does: that part of the window (all of it for null) is
// repainted later; 0 without a window.
BOOL InvalidateHostWindow(QWidget* window, const RECT* r);

// Tools that own a real edit window register it here, keyed by that window; nothing in the
// library looks the registry up.
class PreTranslateClient {
public:
    virtual BOOL PreTranslate(QObject* target, QEvent* event) = 0;

protected:
    ~PreTranslateClient() = default;
};
void RegisterPreTranslateClient(QWidget* window, PreTranslateClient* client);
void UnregisterPreTranslateClient(QWidget* window);
PreTranslateClient* FindPreTranslateClient(QWidget* window);
// Made at attach, emptied at detach.
void InitPreTranslateRegistry();
void ClearPreTranslateRegistry();

// A text of the library's own in the code of the tools' texts (UTF-8, see toToolText): one heap
// text, null when empty.
class FString {
public:
    FString() = default;
    ~FString();
    FString(const FString&) = delete;
    FString& operator=(const FString&) = delete;

    // String resource `id`, at most 511 characters; a missing resource gives an empty text. 0 when
    // the copy cannot be allocated.
    BOOL LoadString(UINT id);
    // The printf expansion of the format; the text is sized from the expansion itself.
    BOOL Format(const char* format, ...);
    const char* text() const { return m_text; }
    operator const char*() const { return m_text ? m_text : ""; }

private:
    char* m_text = nullptr;
};

} // namespace sarvik2
