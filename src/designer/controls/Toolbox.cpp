/*
 * Lays out, paints and drives a column of collapsible tool bands that scrolls when it is taller
 * than its window. Layout stacks the bands in content coordinates, Render shifts them by the
 * scroll position into an off-screen image, and each band's Draw stores the place it got, which
 * later hit tests read. The toolbox window routes mouse and key events to the band under the
 * pointer or to the focused tool. A band reports a toggle back through OnToolEvent, which lays out
 * again. The two scroll buttons are windows of their own that share the scroll state through
 * OnScrollPressed, OnScrollTick and OnScrollReleased.
 */
#include "designer/controls/Toolbox.h"

#include "designer/controls/Buttons.h"
#include "designer/framework/TextConvert.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace sarvik2 {

namespace {

QFont fontOf(const HFONT& font, QWidget* window)
{
    // A set font wins, then the window's own, then Qt's default, so measuring works before any
    // font or window exists.
    if (font)
        return *font;
    return window ? window->font() : QFont();
}

} // namespace

// ---- ZkCategory ---------------------------------------------------------------------------

ZkCategory::ZkCategory(WORD id, IToolHost* host)
    : ComCounted(id, host)
{
}

ZkCategory::~ZkCategory()
{
    for (int i = 0; i < m_children.GetSize(); ++i)
        delete m_children.PtrAt<ILightTool>(i);
    m_children.SetSize(0);
}

BOOL ZkCategory::AddChild(ILightTool* child)
{
    // The array stores raw slots, so a child goes in as ILightTool* and must be read back as that
    // same type. For a tool with several base classes, another pointer type could give a different
    // address.
    return SUCCEEDED(m_children.SetAtGrow(m_children.GetSize(), reinterpret_cast<FPtrArray::Slot>(child)));
}

// Measures caption and children and, with `store`, keeps the results that Draw, onHeader and the
// toolbox's stacking use. With a caption in a font 16 high, the header is 16 + 2 = 18 and the
// measured height 20. That is the whole band while collapsed; if the lowest child ends at 50, the
// expanded band is 70.
BOOL ZkCategory::Layout(HDC, const RECT* available, RECT* out, BOOL store)
{
    const int minimum = m_expanded ? 6 : 5;
    const QFont font = fontOf(m_bandFont, GetHostWindow());
    const QFontMetrics fm(font);
    int header;
    int captionWidth = 0;
    if (m_text && *m_text) {
        const QRect measured = fm.boundingRect(fromToolText(m_text));
        captionWidth = fm.horizontalAdvance(fromToolText(m_text));
        // The 2 pixels match the one-pixel margins Draw leaves above and below the caption. A
        // caption that measures as empty counts as 12 high.
        header = std::max(measured.height() > 0 ? int(fm.height()) : 12, minimum) + 2;
    } else {
        header = std::max(int(fm.height() + fm.leading()), minimum);
    }
    const int measuredWidth = captionWidth + (m_expanded ? 15 : 16) + 2;
    const int measuredHeight = header + 2;
    int height = measuredHeight;
    if (m_expanded) {
        // Children are placed relative to the underside of the header, so the largest bottom edge
        // is the room they need, not the sum of their heights.
        int bottom = 0;
        for (int i = 0; i < m_children.GetSize(); ++i) {
            ILightTool* c = m_children.PtrAt<ILightTool>(i);
            c->Measure(available, FALSE);
            bottom = std::max(bottom, int(c->layoutRect().bottom));
        }
        height += bottom;
    }
    if (store) {
        m_captionWidth = captionWidth;
        m_headerHeight = header;
        m_measuredWidth = measuredWidth;
        m_measuredHeight = measuredHeight;
        m_bandHeight = height;
    }
    // Without an available rectangle the reported width is 0; the height does not depend on it
    // here.
    if (out)
        *out = makeRect(0, 0, available ? available->right - available->left : 0, height);
    return 1;
}

BOOL ZkCategory::Measure(const RECT* available, BOOL store)
{
    RECT out;
    return Layout(nullptr, available, &out, store);
}

BOOL ZkCategory::Draw(HDC dc, const RECT* r)
{
    // Hit tests work against this stored rectangle, so it has to be the place really painted,
    // scrolling included.
    m_rect = *r;
    if (!m_host)
        return 0;
    RECT header = *r;
    // The 2 added here make the painted header as tall as m_measuredHeight, which onHeader and the
    // band height rely on.
    header.bottom = r->top + m_headerHeight + 2;
    const bool pressed = m_state & TS_PRESSED;
    COLORREF c = m_host->GetSysColor(COLOR_ACTIVECAPTION);
    // A dark caption colour gives way to the workspace colour, since the caption text keeps the
    // painter's own ink. RGB(0, 0, 128) sums to 128, below the limit of 200, and is replaced.
    if (GetRValue(c) + GetGValue(c) + GetBValue(c) <= 200)
        c = m_host->GetSysColor(COLOR_APPWORKSPACE);
    // The released header is 12 lighter per channel, capped at 255: 100 becomes 112, and 250
    // becomes 255.
    if (!pressed)
        c = RGB(std::min(255, GetRValue(c) + 12), std::min(255, GetGValue(c) + 12), std::min(255, GetBValue(c) + 12));
    QPainter* p = dc->painter();
    if (p)
        p->fillRect(toQRect(header), fromColorRef(c));
    // Swapping the two frame colours makes the header look sunken while pressed and raised while
    // hot; otherwise it has no frame.
    if (pressed)
        m_host->Draw3DFrame(dc, &header, m_host->GetSysColor(COLOR_BTNTEXT), m_host->GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (m_state & TS_HOT)
        m_host->Draw3DFrame(dc, &header, m_host->GetSysColor(COLOR_BTNHIGHLIGHT), m_host->GetSysColor(COLOR_BTNTEXT));
    if (m_text && *m_text) {
        RECT caption{header.left + 2, header.top + 1, header.left + 2 + m_captionWidth, header.bottom - 1};
        // A band without its own font uses the one already selected in the context. The old font
        // is put back below, so the children and the next band don't inherit the caption font.
        HFONT old = dc->selectFont(m_bandFont ? m_bandFont : dc->font());
        const COLORREF ink = p ? toColorRef(p->pen().color()) : 0;
        DrawToolText(dc, m_text, &caption, DT_SINGLELINE, ink);
        dc->selectFont(old);
    }
    const GlyphCell& chevron = m_expanded ? kGlyphChevronDown : kGlyphChevronRight;
    DrawGlyphCell(dc, header.right - 2 - chevron.w, header.top + (header.bottom - header.top - chevron.h) / 2,
                  m_host->GetGlyphBitmap(), chevron, m_host->GetSysColor(COLOR_WINDOWTEXT));
    if (m_expanded) {
        for (int i = 0; i < m_children.GetSize(); ++i) {
            ILightTool* c = m_children.PtrAt<ILightTool>(i);
            RECT place = c->layoutRect();
            // Turns the child's place, counted from below the header, into the coordinates of this
            // paint. The child's stored layout stays unchanged, so scrolling doesn't add up in it.
            OffsetRect(&place, r->left, header.bottom);
            c->Draw(dc, &place);
        }
    }
    return 1;
}

bool ZkCategory::onHeader(const POINT& pt) const
{
    // Both ends count as inside: a header at top 0 with a measured height of 20 takes y from 0 to
    // 20. Row 20 is also where the children begin, so callers must ask for the header first.
    return pt.y >= m_rect.top && pt.y <= m_rect.top + m_measuredHeight && pt.x >= m_rect.left && pt.x <= m_rect.right;
}

ILightTool* ZkCategory::ChildFromPoint(const POINT* pt, int* index) const
{
    // A collapsed band doesn't draw its children, so the rectangles they hold may be from an
    // earlier paint and must not be hit.
    if (m_expanded && pt) {
        for (int i = 0; i < m_children.GetSize(); ++i) {
            ILightTool* c = m_children.PtrAt<ILightTool>(i);
            if (PtInRect(c->rect(), *pt)) {
                if (index)
                    *index = i;
                return c;
            }
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

BOOL ZkCategory::HitTest(const POINT* pt, ILightTool** hit)
{
    if (!pt || !hit)
        return 0;
    // The header is asked first because its last row overlaps the top of the child area.
    if (onHeader(*pt)) {
        *hit = this;
        return 1;
    }
    *hit = ChildFromPoint(pt, nullptr);
    return *hit != nullptr;
}

BOOL ZkCategory::OnLButtonDown(WPARAM keys, const POINT* pt)
{
    if (!pt)
        return 0;
    if (!onHeader(*pt)) {
        int index = -1;
        ILightTool* c = ChildFromPoint(pt, &index);
        if (!c)
            return 1;
        // The focus moves before the child sees the press, so the child handles it as the focused
        // tool. The index kept in m_pressedChild is where TabToNext starts counting.
        m_host->SetFocusTool(c, this, index);
        m_pressedChild = index;
        return c->OnLButtonDown(keys, pt);
    }
    m_host->SetFocusTool(this, nullptr, -1);
    // The header holds the mouse: the toolbox keeps dispatching and tells the band of moves
    // (TrackMove) and of a release over it (OnLButtonUp).
    setState(TS_TRACKING | TS_PRESSED, true);
    Invalidate();
    return 1;
}

void ZkCategory::TrackMove(const POINT& pt)
{
    if (!(m_state & TS_TRACKING))
        return;
    const bool inside = onHeader(pt);
    // TS_TRACKING stays set while the pointer is outside; only TS_PRESSED follows it. Moving off
    // the header and back therefore presses it again, and a repaint happens only when the look
    // changes.
    if (inside != bool(m_state & TS_PRESSED)) {
        setState(TS_PRESSED, inside);
        Invalidate();
    }
}

void ZkCategory::CancelTracking()
{
    if (!(m_state & TS_TRACKING))
        return;
    // Dropping TS_TRACKING without touching m_expanded makes this a cancel: a later release on the
    // header no longer toggles the band.
    setState(TS_TRACKING | TS_PRESSED, false);
    Invalidate();
}

BOOL ZkCategory::OnLButtonUp(WPARAM, const POINT* pt)
{
    // Toggles only if the press began on this header and ends on it. m_expanded changes before the
    // event goes out, because the toolbox lays out during the call and reads the new value.
    if (pt && onHeader(*pt) && (m_state & TS_TRACKING)) {
        m_expanded = !m_expanded;
        m_host->OnToolEvent(this, TOOL_EXPANDED, m_expanded, 0);
    }
    setState(TS_PRESSED | TS_TRACKING, false);
    Invalidate();
    return 1;
}

BOOL ZkCategory::OnLButtonDblClk(WPARAM keys, const POINT* pt)
{
    // A double click on the header starts no tracking. Qt sends press, release, double click,
    // release: the first release toggles the band and the last one finds no TS_TRACKING, so the
    // band toggles once.
    if (!pt || onHeader(*pt))
        return 1;
    if (ILightTool* c = ChildFromPoint(pt, nullptr))
        return c->OnLButtonDblClk(keys, pt);
    return 1;
}

// ---- ZkScrollButton -----------------------------------------------------------------------

ZkScrollButton::ZkScrollButton(ZkToolBox* toolbox)
    : m_toolbox(toolbox)
{
    RegisterClass("ZkQnDScrollButton");
}

ZkScrollButton::~ZkScrollButton()
{
    delete hWnd();
}

BOOL ZkScrollButton::CreateButton(QWidget* parent, BOOL upper)
{
    m_upper = upper;
    QWidget* w = Create(QString(), QRect(0, 0, 0, 0), parent, upper ? kUpperId : kLowerId);
    if (!w)
        return 0;
    // Tells Qt not to erase the background first, as the paint code covers the button itself.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    // Stays hidden until the toolbox's Layout finds bands taller than the window.
    w->hide();
    return 1;
}

void ZkScrollButton::setPressed(BOOL pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    if (QWidget* w = hWnd())
        w->update();
}

bool ZkScrollButton::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    // Events of other objects are passed on unhandled.
    if (target != w)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        DeviceContext dc(w);
        QPainter* p = dc.painter();
        if (!p)
            return true;
        RECT r = fromQRect(w->rect());
        const auto color = [this](int i) { return m_toolbox->GetSysColor(i); };
        // The frame colours swap while pressed, and the arrow moves one pixel right and down, so
        // the button seems to sink.
        m_toolbox->Draw3DFrame(&dc, &r, color(m_pressed ? COLOR_BTNTEXT : COLOR_BTNHIGHLIGHT),
                               color(m_pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNTEXT));
        RECT inside = r;
        InflateRect(&inside, -1, -1);
        if (!IsRectEmpty(inside))
            p->fillRect(toQRect(inside), fromColorRef(color(COLOR_BTNFACE)));
        const GlyphCell& arrow = m_upper ? kGlyphArrowUp : kGlyphArrowDown;
        const int shift = m_pressed ? 1 : 0;
        DrawGlyphCell(&dc, (r.right - arrow.w) / 2 + shift, (r.bottom - arrow.h) / 2 + shift, m_toolbox->GetGlyphBitmap(),
                      arrow, color(COLOR_WINDOWTEXT));
        return true;
    }
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press of a quick pair, so it has to scroll
    // like a press.
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The pressed state comes first because OnScrollTick scrolls only while the button is
            // pressed.
            setPressed(1);
            m_toolbox->OnScrollPressed(this);
        }
        return true;
    case QEvent::MouseMove:
        // Qt keeps sending moves to the window where the button went down, even from outside it.
        // Leaving the button pauses the scrolling and coming back resumes it.
        if (m_toolbox->scrolling()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QRect r = w->rect();
            // Edges included, as the loop tested the screen rectangle.
            setPressed(at.x() >= r.left() && at.x() <= r.right() + 1 && at.y() >= r.top() && at.y() <= r.bottom() + 1);
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // OnScrollReleased takes its last step without looking at the pressed state, so
            // clearing it first loses nothing.
            setPressed(0);
            m_toolbox->OnScrollReleased(this);
        }
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_toolbox->scrolling()) {
            m_toolbox->StopScrolling();
            return true;
        }
        return false;
    default:
        return FWnd::WindowProc(target, event);
    }
}

// ---- ZkToolBox ----------------------------------------------------------------------------

ZkToolBox::ZkToolBox()
    : m_upper(new ZkScrollButton(this))
    , m_lower(new ZkScrollButton(this))
    , m_scrollTimer(new QTimer)
    , m_hoverTimer(new QTimer)
{
    RegisterClass("ZkQnDZkToolBox");
    // The timers are only prepared here. Hover polling starts with the window, and the scroll
    // timer runs only while a scroll button is held.
    m_scrollTimer->setInterval(kScrollTimerMs);
    QObject::connect(m_scrollTimer, &QTimer::timeout, [this] { OnScrollTick(); });
    m_hoverTimer->setInterval(kHoverTimerMs);
    QObject::connect(m_hoverTimer, &QTimer::timeout, [this] { onHoverTick(); });
}

ZkToolBox::~ZkToolBox()
{
    m_hoverTimer->stop();
    m_scrollTimer->stop();
    // The buttons go before the toolbox window because their windows are its children, and Qt
    // deletes child widgets along with their parent.
    delete m_upper;
    delete m_lower;
    RemoveAllBands();
    delete hWnd();
    // The timers were made without a Qt parent, so nothing else deletes them.
    delete m_scrollTimer;
    delete m_hoverTimer;
}

QWidget* ZkToolBox::CreateToolBox(QWidget* parent, const QRect& place, int id)
{
    QWidget* w = Create(QString(), place, parent, id);
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a mouse button is down, and tools would not
    // turn hot under a plain pointer.
    w->setMouseTracking(true);
    w->setFocusPolicy(Qt::StrongFocus);
    // The buttons have to exist before the first Layout, which may already need to place and show
    // one.
    m_upper->CreateButton(w, TRUE);
    m_lower->CreateButton(w, FALSE);
    Layout(clientRect());
    m_hoverTimer->start();
    return w;
}

RECT ZkToolBox::clientRect() const
{
    QWidget* w = hWnd();
    return w ? fromQRect(w->rect()) : RECT{};
}

BOOL ZkToolBox::InvalidateRect(const RECT* r, BOOL)
{
    return InvalidateHostWindow(hWnd(), r);
}

void ZkToolBox::Relayout()
{
    Layout(clientRect());
}

BOOL ZkToolBox::AddBand(ZkCategory* band)
{
    // Only stores the band. It gets a place at the next Layout, so call Relayout after adding.
    return SUCCEEDED(m_bands.SetAtGrow(m_bands.GetSize(), reinterpret_cast<FPtrArray::Slot>(band)));
}

void ZkToolBox::RemoveAllBands()
{
    // The hot tool and the tracking band are plain pointers into the bands, so they are dropped
    // before the bands are deleted.
    m_hot = nullptr;
    m_trackingBand = nullptr;
    for (int i = 0; i < m_bands.GetSize(); ++i)
        delete m_bands.PtrAt<ZkCategory>(i);
    m_bands.SetSize(0);
    m_focusTool = nullptr;
}

ZkCategory* ZkToolBox::BandFromPoint(const POINT* pt, int* index) const
{
    for (int i = 0; pt && i < m_bands.GetSize(); ++i) {
        ZkCategory* b = m_bands.PtrAt<ZkCategory>(i);
        if (PtInRect(b->rect(), *pt)) {
            if (index)
                *index = i;
            return b;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

void ZkToolBox::SetFont(HFONT font, BOOL redraw)
{
    if (!font)
        return;
    m_font = font;
    // The bold font is a separate copy; the caller's font object is not changed. Band heights
    // aren't measured again here, that waits for the next Layout.
    auto bold = std::make_shared<QFont>(*font);
    bold->setWeight(QFont::Bold);
    m_boldFont = bold;
    if (QWidget* w = hWnd()) {
        w->setFont(*font);
        if (redraw)
            w->update();
    }
}

// Stacks the bands and then picks one of four scroll states. With client.top 0, two bands 20 high
// get 0 to 20 and 21 to 41, and the content height is 42. The places ignore scrolling; Render adds
// m_offset and m_topInset.
void ZkToolBox::Layout(const RECT& client)
{
    m_layoutArea = client;
    int y = client.top;
    for (int i = 0; i < m_bands.GetSize(); ++i) {
        ZkCategory* b = m_bands.PtrAt<ZkCategory>(i);
        RECT out;
        b->Layout(nullptr, &client, &out, TRUE);
        b->layoutRect() = makeRect(client.left, y, client.right, y + b->bandHeight());
        y = b->layoutRect().bottom + 1;
    }
    m_contentHeight = y;
    m_clientHeight = client.bottom - client.top;
    if (m_contentHeight > client.bottom) {
        // At the very top only the lower button is needed, and no room is kept for the upper one.
        if (m_offset == 0) {
            showButton(m_upper, false);
            m_topInset = 0;
            showButton(m_lower, true);
        } else if (std::abs(m_offset + m_topInset) + m_clientHeight < m_contentHeight) {
            // Somewhere in the middle: both buttons show, and the content moves down by the upper
            // button's height so that it isn't covered.
            showButton(m_upper, true);
            showButton(m_lower, true);
            m_topInset = kButtonHeight;
        } else {
            // The end of the content is in view, so only scrolling back up is offered.
            showButton(m_lower, false);
            showButton(m_upper, true);
            m_topInset = kButtonHeight;
        }
    } else {
        showButton(m_upper, false);
        showButton(m_lower, false);
        // Everything fits, as after collapsing a band or enlarging the window, so an earlier
        // scroll position is dropped.
        m_offset = 0;
        m_topInset = 0;
    }
}

void ZkToolBox::showButton(ZkScrollButton* button, bool show)
{
    const DWORD bit = button == m_upper ? UpperShown : LowerShown;
    QWidget* w = button->hWnd();
    if (show) {
        const RECT& c = m_layoutArea;
        const QRect place = button == m_upper ? QRect(c.left, c.top, c.right - c.left, kButtonHeight)
                                              : QRect(c.left, c.bottom - kButtonHeight, c.right - c.left, kButtonHeight);
        if (w) {
            w->setGeometry(place);
            // Tools can have windows of their own in the toolbox, so the button is put on top of
            // its siblings.
            w->raise();
            w->show();
        }
        m_tbState |= bit;
    } else if (m_tbState & bit) {
        // Released before hiding, so it doesn't look pressed when it is shown again.
        button->setPressed(0);
        if (w)
            w->hide();
        m_tbState &= ~bit;
    }
}

// Paints the bands and, through their Draw, also refreshes the rectangles that mouse hit tests
// use. Until the next paint, hits are judged by the old places.
QImage ZkToolBox::Render()
{
    const RECT client = clientRect();
    // At least one pixel each way, so the image is valid even for an empty or missing window.
    const QSize size(std::max(1, int(client.right - client.left)), std::max(1, int(client.bottom - client.top)));
    // The surface only grows.
    if (m_surface.width() < size.width() || m_surface.height() < size.height())
        m_surface = QImage(size.expandedTo(m_surface.size()), QImage::Format_RGB32);
    {
        // The inner block ends the device context before the picture is copied out.
        DeviceContext dc(&m_surface);
        QPainter* p = dc.painter();
        if (p) {
            p->fillRect(QRect(QPoint(0, 0), size), fromColorRef(GetSysColor(COLOR_BTNFACE)));
            if (m_font)
                p->setFont(*m_font);
        }
        dc.selectFont(m_font);
        for (int i = 0; i < m_bands.GetSize(); ++i) {
            ZkCategory* b = m_bands.PtrAt<ZkCategory>(i);
            RECT place = b->layoutRect();
            // From content to window coordinates: with client.top 0, an offset of -20 and an inset
            // of 11, a band laid out at 21 is painted at 12.
            OffsetRect(&place, -client.left, m_offset + m_topInset - client.top);
            b->Draw(&dc, &place);
        }
    }
    // The surface may be larger than the window after it shrank, so only the current size is
    // handed out.
    return m_surface.copy(0, 0, size.width(), size.height());
}

ZkCategory* ZkToolBox::trackBand(const POINT& pt)
{
    int index = -1;
    ZkCategory* b = BandFromPoint(&pt, &index);
    // Set on plain moves as well as clicks, and -1 when the point is on no band; TabToNext then
    // returns 0.
    m_focusBand = index;
    return b;
}

void ZkToolBox::setHot(ILightTool* tool)
{
    // Moves arrive in quick succession, and this keeps them from repainting a tool that is hot
    // already.
    if (tool == m_hot)
        return;
    if (m_hot) {
        m_hot->setState(TS_HOT, false);
        m_hot->Invalidate();
    }
    m_hot = tool;
    if (m_hot) {
        m_hot->setState(TS_HOT, true);
        m_hot->Invalidate();
    }
}

void ZkToolBox::onHoverTick()
{
    QWidget* w = hWnd();
    if (!w || !m_hot)
        return;
    // Polls the cursor in screen coordinates, so the highlight also goes away when the window gets
    // no Leave event.
    const QRect screen(w->mapToGlobal(QPoint(0, 0)), w->size());
    if (!screen.contains(QCursor::pos()))
        setHot(nullptr);
}

void ZkToolBox::OnToolEvent(ILightTool*, int code, int, int)
{
    // A toggled band changes height, which moves the bands below it and may bring up or remove the
    // scroll buttons.
    if (code == TOOL_EXPANDED) {
        Layout(clientRect());
        InvalidateRect(nullptr, TRUE);
    }
}

// Moves the tool focus one child on or back, across bands. From the last child of a band with
// three, index 3 is out of range and the next band's child 0 is taken. The result tells WindowProc
// whether the key was used.
BOOL ZkToolBox::TabToNext(BOOL back)
{
    if (!m_focusTool || m_focusBand < 0 || m_focusBand >= m_bands.GetSize())
        return 0;
    ZkCategory* b = band(m_focusBand);
    int index = b->pressedChild() + (back ? -1 : 1);
    // Past either end of a band the neighbouring band's first (or last) child takes the focus.
    while (index < 0 || index >= b->childCount()) {
        const int next = m_focusBand + (index < 0 ? -1 : 1);
        // Going back past the first band returns 0, which leaves the key to Qt; going on past the
        // last one uses the key up and keeps the focus where it is.
        if (next < 0)
            return 0;
        if (next >= m_bands.GetSize())
            return 1;
        m_focusBand = next;
        b = band(next);
        index = index < 0 ? b->childCount() - 1 : 0;
        // An empty band must leave the index out of range in the direction of travel, so that the
        // loop goes on: -1 going back, 0 of 0 children going forward.
        if (b->childCount() == 0)
            index = index < 0 ? -1 : b->childCount();
    }
    b->setPressedChild(index);
    SetFocusTool(b->child(index), b, index);
    return 1;
}

void ZkToolBox::OnScrollPressed(ZkScrollButton* button)
{
    QWidget* w = hWnd();
    if (!w)
        return;
    SetFocusTool(nullptr, nullptr, -1);
    // Hover polling rests while a button is held; both ways of ending the scroll start it again.
    m_hoverTimer->stop();
    m_scrolling = button;
    // With the focus on the toolbox window, its key handler gets the Escape that stops the
    // scrolling.
    w->setFocus(Qt::MouseFocusReason);
    // No step is taken yet. A click shorter than one 50 ms interval scrolls once, through the
    // release.
    m_scrollTimer->start();
}

// m_offset is 0 at the top and grows negative downwards.
bool ZkToolBox::scrollStep(ZkScrollButton* button)
{
    bool more = true;
    if (button == m_upper) {
        m_offset += kScrollStep;
        if (m_offset >= 0) {
            m_offset = 0;
            more = false;
        }
    } else {
        m_offset -= kScrollStep;
        if (std::abs(m_offset + m_topInset) + m_clientHeight > m_contentHeight) {
            // Puts the end of the content exactly at the window's bottom. With content 300, window
            // 200 and inset 11, the offset stops at 200 - 300 - 11 = -111, which shifts the bands
            // by -100.
            m_offset = m_clientHeight - m_contentHeight - m_topInset;
            more = false;
        }
    }
    // Layout has to follow the new offset, since it decides the inset and which buttons show.
    Layout(clientRect());
    if (QWidget* w = hWnd())
        w->update();
    return more;
}

void ZkToolBox::OnScrollTick()
{
    if (!m_scrolling) {
        m_scrollTimer->stop();
        return;
    }
    // While the pointer is off the button the timer keeps running without scrolling. At the end of
    // the content it stops, but m_scrolling stays set until the release.
    if (m_scrolling->pressed() && !scrollStep(m_scrolling))
        m_scrollTimer->stop();
}

void ZkToolBox::OnScrollReleased(ZkScrollButton* button)
{
    // After Escape m_scrolling is null, so the release that still follows takes no step.
    if (m_scrolling != button)
        return;
    m_scrollTimer->stop();
    // The release scrolls one last step wherever it happens.
    scrollStep(button);
    m_scrolling = nullptr;
    if (QWidget* b = button->hWnd())
        b->update();
    m_hoverTimer->start();
}

void ZkToolBox::StopScrolling()
{
    // Unlike a release, this takes no last step; the position reached so far stays.
    m_scrollTimer->stop();
    if (m_scrolling)
        m_scrolling->setPressed(0);
    m_scrolling = nullptr;
    m_hoverTimer->start();
}

bool ZkToolBox::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (target != w)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        // The whole picture is made off screen and drawn in one go, so no half-painted bands are
        // seen.
        const QImage picture = Render();
        QPainter p(w);
        p.drawImage(0, 0, picture);
        return true;
    }
    case QEvent::Resize:
        Layout(clientRect());
        return false;
    case QEvent::MouseMove: {
        const POINT pt = fromQPoint(static_cast<QMouseEvent*>(event)->position().toPoint());
        ZkCategory* b = trackBand(pt);
        // The tracking band hears of moves wherever the pointer is, as it must notice the pointer
        // leaving its header.
        if (m_trackingBand)
            m_trackingBand->TrackMove(pt);
        ILightTool* hit = nullptr;
        if (b)
            b->HitTest(&pt, &hit);
        setHot(hit);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return true;
        const POINT pt = fromQPoint(e->position().toPoint());
        ZkCategory* b = trackBand(pt);
        // A press inside the focused tool, while a child window has the focus, leaves the focus
        // there; a text box being edited is not interrupted.
        const bool focusInChild = w->isAncestorOf(QApplication::focusWidget()) && m_focusTool
                                  && PtInRect(m_focusTool->rect(), pt);
        // Comes before the press is passed on: FocusIn clears m_focusTool, so taking the focus
        // later would drop the tool the press had chosen.
        if (!(m_tbState & HasFocus) && !focusInChild)
            w->setFocus(Qt::MouseFocusReason);
        if (b) {
            if (event->type() == QEvent::MouseButtonDblClick) {
                b->OnLButtonDblClk(mouseKeys(*e), &pt);
            } else {
                b->OnLButtonDown(mouseKeys(*e), &pt);
                // Only a press on the header sets TS_TRACKING; one on a child leaves
                // m_trackingBand alone.
                if (b->state() & TS_TRACKING)
                    m_trackingBand = b;
            }
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return true;
        const POINT pt = fromQPoint(e->position().toPoint());
        if (ZkCategory* b = trackBand(pt)) {
            b->OnLButtonUp(mouseKeys(*e), &pt);
            if (b == m_trackingBand)
                m_trackingBand = nullptr;
        }
        return true;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        // Escape first cancels a held header, then a running scroll, and otherwise reaches the
        // focused tool like other keys.
        if (e->key() == Qt::Key_Escape && m_trackingBand) {
            m_trackingBand->CancelTracking();
            m_trackingBand = nullptr;
            return true;
        }
        if (e->key() == Qt::Key_Escape && m_scrolling) {
            StopScrolling();
            return true;
        }
        // Shift+Tab can arrive as Backtab or as Tab with the modifier, so both mean backwards.
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
            return TabToNext(e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier));
        // Arrow keys are left to Qt and not shown to the focused tool, neither here nor on
        // release.
        if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right || e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)
            return false;
        if (m_focusTool)
            m_focusTool->OnKey(e);
        return false;
    }
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        // The matching press went to TabToNext and not to a tool, so the release is kept from the
        // newly focused one too.
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
            return true;
        if (m_focusTool && e->key() != Qt::Key_Left && e->key() != Qt::Key_Right && e->key() != Qt::Key_Up
            && e->key() != Qt::Key_Down)
            m_focusTool->OnKey(e);
        return false;
    }
    case QEvent::FocusIn:
        m_tbState |= HasFocus;
        // The toolbox window itself has the focus now, so no tool inside it does.
        m_focusTool = nullptr;
        return false;
    case QEvent::FocusOut:
        m_tbState &= ~HasFocus;
        return false;
    case QEvent::Leave:
        setHot(nullptr);
        return false;
    case QEvent::Hide:
        // A hidden window can't count on getting the release, so a held header is let go without
        // toggling.
        if (m_trackingBand) {
            m_trackingBand->CancelTracking();
            m_trackingBand = nullptr;
        }
        return false;
    default:
        return FWnd::WindowProc(target, event);
    }
}

} // namespace sarvik2
