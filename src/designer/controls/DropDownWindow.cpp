/*
 * Shows a pop-up window next to a tool and takes it down when its owner moves or hides or the
 * focus goes elsewhere. Popup places and shows the window and starts a timer; each tick comes back
 * through WindowProc as a message and may lead to Close. Close tells the sink first and destroys
 * the window afterwards, and the open flag keeps the sink from hearing twice. The list holder puts
 * a list box inside the pop-up, sizes the window to the items and closes it when the list reports
 * a choice or a cancel.
 */
#include "designer/controls/DropDownWindow.h"

#include "designer/framework/WndMessage.h"
#include "designer/server/Module.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace sarvik2 {

namespace {

const char* const kDropDownClass = "ZkQnDDropDownWindow";

// isAncestorOf holds just within one window, so a focus inside the pop-up does not count as being
// within its owner, even though the owner is its parent.
bool isWithin(const QWidget* w, const QWidget* window)
{
    return w && window && (w == window || window->isAncestorOf(w));
}

// Must match the number of rings drawBorder paints: one for kind 1, three for kind 2.
int borderWidth(int kind)
{
    return kind == 1 ? 1 : kind == 2 ? 3 : 0;
}

} // namespace

// Joins the rectangles of all screens. The result can start at negative coordinates when a screen
// lies left of or above the primary one.
RECT VirtualScreen()
{
    QRect all;
    for (QScreen* s : QGuiApplication::screens())
        all = all.united(s->geometry());
    return fromQRect(all);
}

// Takes y as the bottom of the anchor. With y 1000, height 120, an anchor of 20 and a screen
// bottom of 1080, the end at 1120 is too low, so the window goes above the anchor, from 860 to
// 980. Past the right edge it is pushed left instead: x 1900 with width 100 on a screen ending at
// 1920 becomes 1820.
RECT PlaceDropDown(int x, int y, SIZE size, int anchorHeight, const RECT& screen)
{
    RECT r{x, y, x + size.cx, y + size.cy};
    if (r.bottom > screen.bottom) {
        r.bottom = y - anchorHeight;
        r.top = r.bottom - size.cy;
    }
    if (r.right > screen.right) {
        r.right = screen.right;
        r.left = r.right - size.cx;
    }
    return r;
}

// ---- ZkDropDownWindow -----------------------------------------------------------------------

ZkDropDownWindow::ZkDropDownWindow(IToolHost* host, ILightTool* ownerTool)
    : m_host(host)
    , m_ownerTool(ownerTool)
{
    RegisterClass(kDropDownClass);
}

ZkDropDownWindow::~ZkDropDownWindow()
{
    // Cleared first so that the sink is not called from a destructor.
    m_open = false;
    stopWatcher();
    destroyWindow();
    delete m_watcher;
}

void ZkDropDownWindow::GetSize(SIZE* size)
{
    *size = SIZE{80, 120};
}

void ZkDropDownWindow::PaintContent(HDC dc, const RECT* r)
{
    if (QPainter* p = dc->painter())
        p->fillRect(toQRect(*r), fromColorRef(GetSysColor(COLOR_WINDOW)));
}

void ZkDropDownWindow::addKeepOpen(QWidget* window)
{
    m_keepOpen.emplace_back(window);
}

RECT ZkDropDownWindow::clientRect() const
{
    QWidget* w = hWnd();
    if (!w)
        return RECT{};
    RECT r = fromQRect(w->rect());
    const int b = borderWidth(m_borderKind);
    InflateRect(&r, -b, -b);
    return r;
}

BOOL ZkDropDownWindow::Create(QWidget* owner, int x, int y, int anchorHeight)
{
    SIZE size;
    // Virtual, and asked at each opening, so a derived window can fit its current content.
    GetSize(&size);
    const RECT place = PlaceDropDown(x, y, size, anchorHeight, VirtualScreen());
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!takesFocus())
        flags |= Qt::WindowDoesNotAcceptFocus;
    QWidget* w = FWnd::Create(QString(), toQRect(place), owner, 0, flags);
    if (!w)
        return 0;
    w->setAttribute(Qt::WA_ShowWithoutActivating, !takesFocus());
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->setCursor(Qt::ArrowCursor);
    w->setGeometry(toQRect(place));
    if (m_font)
        w->setFont(*m_font);
    // Catches the window going down together with its owner. The connection has no context object,
    // so destroyWindow must cut it before this object goes away.
    m_destroyed = QObject::connect(w, &QObject::destroyed, [this] { onWindowDestroyed(); });
    return 1;
}

BOOL ZkDropDownWindow::Popup(QWidget* owner, int x, int y, int anchorHeight)
{
    if (m_open)
        return 0;
    m_open = true;
    // A Create that failed after making its window, as the list holder's can, leaves that window
    // behind; it is removed before a new one is made.
    destroyWindow();
    // A -1 in either coordinate puts the window at the mouse pointer in both.
    if (x == -1 || y == -1) {
        const QPoint at = QCursor::pos();
        x = at.x();
        y = at.y();
    }
    m_owner = owner;
    if (owner)
        m_font = std::make_shared<QFont>(owner->font());
    if (!Create(owner, x, y, anchorHeight) || !hWnd()) {
        m_open = false;
        return 0;
    }
    QWidget* w = hWnd();
    // Read before show(), which may change the active window.
    QWidget* active = QApplication::activeWindow();
    w->show();
    // Shown without activation: where the platform activated it anyway, the window that was
    // active gets its activation back.
    if (!takesFocus() && active && QApplication::activeWindow() == w)
        active->activateWindow();
    // The watcher compares this position with the owner's current one to notice a move.
    m_ownerAt = owner ? owner->mapToGlobal(QPoint(0, 0)) : QPoint();
    w->update();
    startWatcher();
    if (!active)
        w->raise();
    // A drop-down that takes the keyboard focus becomes the active window with it.
    if (takesFocus())
        w->activateWindow();
    return 1;
}

// The sink is told while the window and its content still exist, so it can still query them.
void ZkDropDownWindow::Close()
{
    onWindowDestroyed();
    destroyWindow();
}

// Does not tell the sink. OnDestroying comes first, while the window is still attached, and the
// disconnect keeps the later deletion from reaching onWindowDestroyed.
void ZkDropDownWindow::destroyWindow()
{
    QWidget* w = hWnd();
    if (!w)
        return;
    OnDestroying();
    QObject::disconnect(m_destroyed);
    Unsubclass();
    w->hide();
    // The window may be inside one of its own handlers: it goes once they have returned.
    w->deleteLater();
}

void ZkDropDownWindow::onWindowDestroyed()
{
    // Closed, or destroyed from outside (with its owner): the sink hears of it once.
    if (m_open && m_sink) {
        // Cleared before the call, so a Close from inside the sink does not report again. Members
        // are used after the call, so the sink must not delete this object during it.
        m_open = false;
        m_sink->OnDropDownClosed(this);
    }
    m_open = false;
    stopWatcher();
}

// m_watching pairs each addObject with one releaseObject, however often start and stop are called.
// The timer itself is made once and reused until the destructor.
void ZkDropDownWindow::startWatcher()
{
    if (m_watching)
        return;
    if (!m_watcher) {
        m_watcher = new QTimer;
        m_watcher->setInterval(kWatcherMs);
        QObject::connect(m_watcher, &QTimer::timeout, [this] {
            if (QWidget* w = hWnd())
                SendWndMessage(w, WM_COMMAND, kWatcherTick);
        });
    }
    // An open drop-down keeps the library loaded.
    addObject();
    m_watching = true;
    m_watcher->start();
}

void ZkDropDownWindow::stopWatcher()
{
    if (!m_watching)
        return;
    m_watching = false;
    m_watcher->stop();
    releaseObject();
}

// The pop-up stays while its owner is visible and unmoved and the focus is in the pop-up or in a
// window passed to addKeepOpen. When no widget of this application has the focus, or there is no
// owner, it closes.
void ZkDropDownWindow::OnWatcherTick()
{
    QWidget* w = hWnd();
    if (!w)
        return;
    QWidget* owner = m_owner;
    if (owner && owner->isVisible() && owner->mapToGlobal(QPoint(0, 0)) == m_ownerAt) {
        const QWidget* focus = QApplication::focusWidget();
        if (isWithin(focus, w))
            return;
        for (const QPointer<QWidget>& keep : m_keepOpen)
            if (keep && isWithin(focus, keep))
                return;
    }
    Close();
}

void ZkDropDownWindow::drawBorder(HDC dc)
{
    QPainter* p = dc->painter();
    QWidget* w = hWnd();
    if (!p || !w)
        return;
    RECT r = fromQRect(w->rect());
    // Draws one ring and shrinks r by a pixel, so successive calls nest inwards. The top and left
    // lines stop a pixel short, which gives the shared corners to the bottom-right colour.
    auto frame = [&](COLORREF topLeft, COLORREF bottomRight) {
        const QRect q = toQRect(r);
        p->fillRect(QRect(q.left(), q.top(), q.width() - 1, 1), fromColorRef(topLeft));
        p->fillRect(QRect(q.left(), q.top(), 1, q.height() - 1), fromColorRef(topLeft));
        p->fillRect(QRect(q.right(), q.top(), 1, q.height()), fromColorRef(bottomRight));
        p->fillRect(QRect(q.left(), q.bottom(), q.width(), 1), fromColorRef(bottomRight));
        InflateRect(&r, -1, -1);
    };
    if (m_borderKind == 1) {
        frame(GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    } else if (m_borderKind == 2) {
        // A dialog frame: raised edges round a line of button face.
        frame(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        frame(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        frame(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
    }
}

bool ZkDropDownWindow::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        if (target != w)
            return false;
        DeviceContext dc(w);
        dc.selectFont(m_font ? m_font : std::make_shared<QFont>(w->font()));
        drawBorder(&dc);
        const RECT client = clientRect();
        PaintContent(&dc, &client);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Posted rather than closed directly, so the release is fully handled before the window
        // goes.
        if (target == w && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            PostWndMessage(w, WM_CLOSE);
        return false;
    default:
        break;
    }
    if (event->type() == FMessageEvent::eventType()) {
        auto* m = static_cast<FMessageEvent*>(event);
        if (m->message == WM_COMMAND && m->wParam == kWatcherTick) {
            m->accept();
            OnWatcherTick();
            return true;
        }
        if (m->message == WM_CLOSE) {
            m->accept();
            Close();
            return true;
        }
    }
    return FWnd::WindowProc(target, event);
}

// ---- ZkDropDownListBoxHolder ----------------------------------------------------------------

SIZE HolderSize(int width, bool limitsSet, int itemHeight, int count, int minimum, int maximum)
{
    if (!limitsSet)
        return SIZE{width, 120};
    // The extra 2 is the holder's one-pixel border, above and below. Five items of 16 give 82,
    // raised to a minimum of 100. Twenty give 322; with a maximum of 150 that becomes 9 whole
    // rows, 146, so no row is cut.
    int height = itemHeight * count + 2;
    height = std::max(height, minimum);
    if (height > maximum && itemHeight > 0)
        height = ((maximum - 2) / itemHeight) * itemHeight + 2;
    return SIZE{width, height};
}

ZkDropDownListBoxHolder::ZkDropDownListBoxHolder(IToolHost* host, ILightTool* ownerTool)
    : ZkDropDownWindow(host, ownerTool)
{
    setBorderKind(1);
}

ZkDropDownListBoxHolder::~ZkDropDownListBoxHolder()
{
    // The base destructor can no longer reach this class's OnDestroying, so the list is destroyed
    // here.
    m_list.DestroyWindow();
}

void ZkDropDownListBoxHolder::SetSizeLimits(int minimum, int maximum)
{
    m_limitsSet = true;
    m_minimum = minimum;
    m_maximum = maximum;
}

// Called before the list's window is made, so the item height and count must be available from
// m_list without one.
void ZkDropDownListBoxHolder::GetSize(SIZE* size)
{
    *size = HolderSize(m_width, m_limitsSet, m_list.GetItemHeight(), m_list.GetCount(), m_minimum, m_maximum);
}

BOOL ZkDropDownListBoxHolder::Create(QWidget* owner, int x, int y, int anchorHeight)
{
    if (!ZkDropDownWindow::Create(owner, x, y, anchorHeight))
        return 0;
    const RECT client = clientRect();
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED, &client, hWnd(), kListId))
        return 0;
    // The focus stays with the window that opened the list; it hands the list its keys.
    m_list.listWidget()->setFocusPolicy(Qt::NoFocus);
    // The owner keeps the focus while the list is open; without this the first watcher tick would
    // close it.
    addKeepOpen(owner);
    return 1;
}

void ZkDropDownListBoxHolder::OnDestroying()
{
    m_list.GetCurSel();
    m_list.DestroyWindow();
}

// List notifications carry the list's id in the low word of wParam and the code in the high word.
// Messages not taken here, such as the watcher tick, go on to the base class.
bool ZkDropDownListBoxHolder::WindowProc(QObject* target, QEvent* event)
{
    if (event->type() == FMessageEvent::eventType() && target == hWnd()) {
        auto* m = static_cast<FMessageEvent*>(event);
        if (AnswerQuery(m))
            return true;
        if ((m->wParam & 0xFFFF) == kListId) {
            LRESULT result = 0;
            if (m_list.ReflectOwnerDraw(m->message, m->wParam, m->lParam, &result)) {
                m->result = result;
                m->accept();
                return true;
            }
            if (m->message == WM_COMMAND) {
                m->accept();
                switch (m->wParam >> 16) {
                case LBN_SELCHANGE:
                    m_list.GetCurSel();
                    break;
                case LBN_ACCEPT:
                    // Set before Close, which calls the sink: by then the flag must tell a choice
                    // from a cancel.
                    m_cancelled = false;
                    Close();
                    break;
                case LBN_CANCEL:
                    m_cancelled = true;
                    Close();
                    break;
                default:
                    break;
                }
                return true;
            }
        }
    }
    return ZkDropDownWindow::WindowProc(target, event);
}

} // namespace sarvik2
