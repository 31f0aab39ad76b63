/*
 * Gives windowless tools drawn inside a host widget their mouse capture, text, state and repaint
 * requests, along with glyph and frame drawing, a locked map from windows to pre-translate
 * clients, and a small owned string. A press that starts a capture puts an event filter on the
 * host's widget and grabs the mouse; moves then toggle the pressed state, and a release over the
 * zone reports a click to the host. Tool and capture point at each other, so EndCapture is the one
 * place that breaks the link and deletes the filter, and the tool's destructor goes through it.
 */
#include "designer/controls/LightTool.h"

#include "designer/framework/FPtrArray.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/Utilities.h"
#include "designer/server/Module.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace sarvik2 {

// Built from the buttons still held, so on a release event the button that just went up is not in
// the result. Left button with Shift gives MK_LBUTTON | MK_SHIFT.
WPARAM mouseKeys(const QMouseEvent& event)
{
    WPARAM keys = 0;
    if (event.buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (event.buttons() & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (event.buttons() & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

BOOL InvalidateHostWindow(QWidget* window, const RECT* r)
{
    if (!window)
        return 0;
    if (r)
        window->update(toQRect(*r));
    else
        window->update();
    return 1;
}

// Id 0, a resource that is not found and data Qt cannot decode all give a null image, so callers
// test isNull().
QImage LoadBitmapResource(UINT id)
{
    QByteArray data;
    if (id == 0 || !findResource(QStringLiteral("BITMAP"), int(id), &data, false))
        return QImage();
    return QImage::fromData(data);
}

BOOL DrawGlyph(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, COLORREF color)
{
    QPainter* p = dest ? dest->painter() : nullptr;
    const auto* image = source ? dynamic_cast<const QImage*>(source->device()) : nullptr;
    if (!p || !image || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return FALSE;
    // The colour test below reads whole 32-bit pixels, so the cell is brought to that format
    // whatever the strip uses.
    QImage cell = image->copy(sx, sy, sw, sh).convertToFormat(QImage::Format_RGB32);
    // Fast scaling repeats or drops pixels and never mixes them. Smoothing would turn black edges
    // into greys, which the exact test for black would then make transparent.
    if (sw != w || sh != h)
        cell = cell.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The black pixels become the colour, all others transparent, so the destination keeps them.
    QImage glyph(w, h, QImage::Format_ARGB32);
    // The alpha byte must be full here, since the glyph is drawn with source-over. A pixel of
    // 0xFF000000 masks to 0 and takes this ink, while 0xFF010101 does not and becomes 0, fully
    // transparent.
    const QRgb ink = fromColorRef(color).rgb() | 0xFF000000u;
    for (int row = 0; row < h; ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(cell.constScanLine(row));
        auto* out = reinterpret_cast<QRgb*>(glyph.scanLine(row));
        for (int col = 0; col < w; ++col)
            out[col] = (in[col] & 0x00FFFFFFu) == 0 ? ink : 0u;
    }
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawImage(x, y, glyph);
    p->restore();
    return TRUE;
}

// Draws the cell at its own size, since width and height serve both source and target. The local
// QImage shares the strip's pixels and gives the context the non-const image it points to.
BOOL DrawGlyphCell(HDC dest, int x, int y, const QImage& strip, const GlyphCell& cell, COLORREF color)
{
    QImage copy = strip;
    DeviceContext source(&copy);
    return DrawGlyph(dest, x, y, cell.w, cell.h, &source, cell.x, cell.y, cell.w, cell.h, color);
}

// ---- the tool's capture -------------------------------------------------------------------

// Watches the host widget while a tool holds the mouse.
class ToolCapture : public QObject {
public:
    // The zone comes in window coordinates and is moved to screen coordinates once, because moves
    // are tested by their global position. A window at (100, 50) turns a zone starting at (10, 10)
    // into one starting at (110, 60).
    ToolCapture(ILightTool* tool, QWidget* window, const RECT& zone)
        : m_tool(tool)
        , m_window(window)
    {
        const QPoint origin = window->mapToGlobal(QPoint(0, 0));
        m_screenRect = zone;
        OffsetRect(&m_screenRect, origin.x(), origin.y());
        window->installEventFilter(this);
        window->grabMouse();
    }
    ~ToolCapture() override
    {
        // The QPointer is null if the widget died first. The grab is given back only if this
        // window still holds it, as the release handler may already have let it go.
        if (m_window) {
            m_window->removeEventFilter(this);
            if (QWidget::mouseGrabber() == m_window)
                m_window->releaseMouse();
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // Edges included, as the loop tested the screen rectangle.
            const bool inside = g.x() >= m_screenRect.left && g.x() <= m_screenRect.right && g.y() >= m_screenRect.top
                                && g.y() <= m_screenRect.bottom;
            // Acts only when the pointer crosses the zone's edge, so moves that stay inside or
            // outside cause no repaint.
            if (inside != bool(m_tool->state() & TS_PRESSED)) {
                m_tool->setState(TS_PRESSED, inside);
                m_tool->Invalidate();
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // Releasing another button is swallowed and the capture goes on.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return true;
            // Kept in a local because the calls below can delete this object, and with it m_tool.
            ILightTool* tool = m_tool;
            tool->setState(TS_TRACKING, false);
            tool->OnCaptureRelease(tool->state() & TS_PRESSED);
            if (tool->state() & TS_PRESSED) {
                tool->setState(TS_PRESSED, false);
                // The grab is dropped before the host hears of the click, so its handler runs with
                // the mouse free.
                m_window->releaseMouse();
                // The host may let the tool go on its click; the capture goes with the tool.
                const QPointer<ToolCapture> alive(this);
                if (tool->host())
                    tool->host()->OnToolEvent(tool, TOOL_CLICKED, 0, 0);
                // A null pointer means the handler destroyed the tool or ended the capture,
                // perhaps by starting a new one. Neither the tool nor a member may be touched
                // after that.
                if (!alive)
                    return true;
            }
            tool->Invalidate();
            tool->EndCapture(); // deletes this
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                cancel();
                return true;
            }
            return false;
        // Losing the window ends the capture without a click, but the event still goes on to the
        // widget.
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            cancel();
            return false;
        default:
            return false;
        }
    }

private:
    // Ends the capture with neither a click nor OnCaptureRelease. EndCapture deletes this object,
    // so it comes last, and callers may only return a constant afterwards.
    void cancel()
    {
        ILightTool* tool = m_tool;
        tool->setState(TS_TRACKING | TS_PRESSED, false);
        tool->Invalidate();
        tool->EndCapture();
    }

    ILightTool* m_tool;
    QPointer<QWidget> m_window;
    RECT m_screenRect;
};

// ---- ILightTool ---------------------------------------------------------------------------

ILightTool::ILightTool(WORD id, IToolHost* host)
    : m_host(host)
    , m_id(id)
{
}

ILightTool::~ILightTool()
{
    // Comes first, because the capture holds a plain pointer to this tool and would otherwise go
    // on handling events for it.
    EndCapture();
    std::free(m_text);
    m_text = nullptr;
    if (m_host)
        m_host->OnToolDestroyed(m_userData);
}

// Both the old and the new rectangle are invalidated, so the place the tool leaves is repainted
// too. The result is that of the second call.
BOOL ILightTool::SetRect(const RECT* r, BOOL erase)
{
    const RECT old = m_rect;
    m_rect = *r;
    m_host->InvalidateRect(&old, erase);
    return m_host->InvalidateRect(&m_rect, erase);
}

BOOL ILightTool::OnLButtonDblClk(WPARAM, const POINT*)
{
    return 0;
}

void ILightTool::Invalidate()
{
    if (m_host && m_host->GetHwnd())
        m_host->InvalidateRect(&m_rect, FALSE);
}

bool ILightTool::WindowProc(QObject*, QEvent*)
{
    return false;
}

LRESULT ILightTool::OnKey(QKeyEvent*)
{
    return 0;
}

BOOL ILightTool::SetFocus(BOOL focus)
{
    setState(TS_FOCUSED, focus != FALSE);
    Invalidate();
    return 1;
}

QWidget* ILightTool::CreateToolWindow()
{
    return nullptr;
}

BOOL ILightTool::Reserved()
{
    return 0;
}

QWidget* ILightTool::GetHostWindow()
{
    return m_host ? m_host->GetHwnd() : nullptr;
}

BOOL ILightTool::SetVisible(BOOL)
{
    return 1;
}

BOOL ILightTool::Measure(const RECT*, BOOL)
{
    return 1;
}

// A null text is stored as an empty string. If the allocation fails, the result is 0 and the old
// text is already gone.
BOOL ILightTool::SetText(const char* text)
{
    std::free(m_text);
    m_text = nullptr;
    const char* from = text ? text : "";
    const std::size_t n = std::strlen(from);
    m_text = static_cast<char*>(std::malloc(n + 1));
    if (!m_text)
        return 0;
    std::memcpy(m_text, from, n + 1);
    Invalidate();
    return 1;
}

// The pointer is lent: it holds until the next SetText or the end of the tool.
const char* ILightTool::GetText()
{
    return m_text;
}

BOOL ILightTool::Enable(BOOL enable)
{
    setState(TS_ENABLED, enable != FALSE);
    return 1;
}

BOOL ILightTool::BeginCapture(const RECT* zone)
{
    QWidget* window = GetHostWindow();
    if (!window)
        return 0;
    // An earlier capture must go before the new one is made: its destructor would release the new
    // grab, and EndCapture clears TS_TRACKING, which is set just below. A null zone means the
    // tool's own rectangle.
    EndCapture();
    m_capture = new ToolCapture(this, window, zone ? *zone : m_rect);
    setState(TS_PRESSED | TS_TRACKING, true);
    Invalidate();
    return 1;
}

void ILightTool::OnCaptureRelease(bool) {}

bool ILightTool::capturing() const
{
    return m_capture != nullptr;
}

// The member is cleared before the delete, so a nested or repeated call finds nothing to do.
// TS_PRESSED is left as it was; cancel() clears it itself.
void ILightTool::EndCapture()
{
    if (!m_capture)
        return;
    QObject* capture = m_capture;
    m_capture = nullptr;
    setState(TS_TRACKING, false);
    delete capture;
}

// ---- IToolHost ----------------------------------------------------------------------------

IToolHost::~IToolHost() = default;

// The right and bottom lines own the two shared corners. For a rectangle from 0 to 10, the top
// line covers x 0 to 8 and the left line y 0 to 8, while the right and bottom lines fill column 9
// and row 9 in full.
void IToolHost::Draw3DFrame(HDC dc, const RECT* r, COLORREF topLeft, COLORREF bottomRight)
{
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p || !r)
        return;
    const int w = r->right - r->left, h = r->bottom - r->top;
    const QColor tl = fromColorRef(topLeft), br = fromColorRef(bottomRight);
    p->fillRect(QRect(r->left, r->top, w - 1, 1), tl);
    p->fillRect(QRect(r->left, r->top, 1, h - 1), tl);
    p->fillRect(QRect(r->right - 1, r->top, 1, h), br);
    p->fillRect(QRect(r->left, r->bottom - 1, w, 1), br);
}

COLORREF IToolHost::GetSysColor(int index)
{
    // The qualifier is needed: the bare name would find this method and recurse.
    return com::GetSysColor(index);
}

const QImage& IToolHost::GetGlyphBitmap()
{
    if (!m_glyphsLoaded) {
        m_glyphs = LoadBitmapResource(kGlyphBitmapId);
        // Marked as loaded only on success, so a failed load is tried again on the next call.
        m_glyphsLoaded = !m_glyphs.isNull();
    }
    return m_glyphs;
}

void IToolHost::DrawFocusDither(HDC dc, RECT r, COLORREF color)
{
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p)
        return;
    // Leaves a one-pixel border free on each side; a 10 by 10 rectangle is dithered over 8 by 8,
    // and one of 2 by 2 not at all.
    InflateRect(&r, -1, -1);
    if (IsRectEmpty(r))
        return;
    // The 50% checkerboard (rows 0xAA, 0x55): pixels whose x + y is odd take the colour, the
    // others (transparent in the pattern) keep theirs. The pattern is anchored at the origin.
    QImage pattern(8, 8, QImage::Format_ARGB32);
    const QRgb ink = fromColorRef(color).rgb() | 0xFF000000u;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, (x + y) % 2 ? ink : 0u);
    p->save();
    p->setBrushOrigin(0, 0);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(toQRect(r), QBrush(pattern));
    p->restore();
}

// Setting the same tool again changes nothing. Otherwise the old tool loses the focus before the
// new one gains it, and null just takes the focus away.
void IToolHost::SetFocusTool(ILightTool* tool, ILightTool*, int)
{
    if (tool == m_focusTool)
        return;
    if (m_focusTool)
        m_focusTool->SetFocus(FALSE);
    m_focusTool = tool;
    if (tool)
        tool->SetFocus(TRUE);
}

void IToolHost::OnToolDestroyed(void*) {}

// ---- the PreTranslateClient registry ------------------------------------------------------

namespace {

struct Registry {
    std::mutex lock;
    std::unique_ptr<FPtrMap> map;
};

// A function-local static is built on first use, and safely so when several threads arrive at
// once.
Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

void InitPreTranslateRegistry()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (!r.map) {
        r.map = std::make_unique<FPtrMap>(10);
        r.map->InitHashTable(17);
    }
}

// Empties the map but keeps it, so clients can be registered again without another init.
void ClearPreTranslateRegistry()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.map)
        r.map->RemoveAll();
}

// Makes the map itself if InitPreTranslateRegistry has not run. Only the two addresses are stored,
// so a client must be unregistered before it is destroyed.
void RegisterPreTranslateClient(QWidget* window, PreTranslateClient* client)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (!r.map) {
        r.map = std::make_unique<FPtrMap>(10);
        r.map->InitHashTable(17);
    }
    if (FAILED(r.map->SetAt(reinterpret_cast<std::uintptr_t>(window), reinterpret_cast<std::uintptr_t>(client))))
        throw std::bad_alloc();
}

void UnregisterPreTranslateClient(QWidget* window)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.map)
        r.map->RemoveKey(reinterpret_cast<std::uintptr_t>(window));
}

// The lock covers the lookup only, not the caller's use of the returned client. Null means no map
// or no entry for the window.
PreTranslateClient* FindPreTranslateClient(QWidget* window)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    FPtrMap::Value value = 0;
    if (!r.map || !r.map->Lookup(reinterpret_cast<std::uintptr_t>(window), &value))
        return nullptr;
    return reinterpret_cast<PreTranslateClient*>(value);
}

// ---- FString ------------------------------------------------------------------------------

FString::~FString()
{
    std::free(m_text);
}

// A string that cannot be loaded leaves an empty text and still returns 1; 0 means the allocation
// failed.
BOOL FString::LoadString(UINT id)
{
    std::free(m_text);
    m_text = nullptr;
    QByteArray ansi;
    if (!LoadAnsiString(id, 512, &ansi))
        ansi.clear();
    // A resource's text in the code of the tools' texts.
    const QByteArray text = toToolText(fromAnsi(ansi.constData(), ansi.size()));
    m_text = static_cast<char*>(std::malloc(std::size_t(text.size()) + 1));
    if (!m_text)
        return 0;
    std::memcpy(m_text, text.constData(), std::size_t(text.size()));
    m_text[text.size()] = '\0';
    return 1;
}

BOOL FString::Format(const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up an argument list, so it works on a copy and the original is left for the
    // real pass. For "%d" with 1234 it gives 4, and 5 bytes are allocated.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        return 0;
    }
    // Sized from the expansion itself: a bound guessed from the format overflows for large values.
    char* text = static_cast<char*>(std::malloc(std::size_t(length) + 1));
    if (!text) {
        va_end(args);
        return 0;
    }
    std::vsnprintf(text, std::size_t(length) + 1, format, args);
    va_end(args);
    // Freed only after the new text is complete, so an argument may point into the old text, and a
    // failure above leaves the old text in place.
    std::free(m_text);
    m_text = text;
    return 1;
}

} // namespace sarvik2
