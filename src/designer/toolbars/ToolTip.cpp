/*
 * Runs the tooltip as a small state machine: Track() is told which tool the pointer is over, a
 * repeating timer calls OnTimer(), and both lead to Show() or Hide(). Time, pointer and window
 * lookups go through one replaceable ToolClock, so the delays can be driven without real waiting.
 * The object and its widget share one end: deleting the widget deletes the object, whose
 * destructor clears the shared pointer.
 */
#include "designer/toolbars/ToolTip.h"

#include "platform/com/Color.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace sarvik2 {

namespace {

quint32 realTick()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Like a tick count, it starts well above 0 so that "now - 5000" needs no care.
    return quint32(started.elapsed()) + 100000u;
}

// The deepest visible child under a screen point.
QWidget* realWindowAt(const QPoint& global)
{
    return QApplication::widgetAt(global);
}

ToolClock realClock()
{
    return ToolClock{realTick, [] { return QCursor::pos(); }, realWindowAt,
                     [] { return QApplication::activeWindow() != nullptr; }};
}

ToolClock& clockSlot()
{
    static ToolClock clock = realClock();
    return clock;
}

CToolTip*& shared()
{
    static CToolTip* tip = nullptr;
    return tip;
}

// The work area: the available part of the screen under the point.
QRect workArea(const QPoint& at)
{
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool contains(const RECT& r, const QPoint& p)
{
    return PtInRect(r, fromQPoint(p));
}

} // namespace

const ToolClock& toolClock()
{
    return clockSlot();
}

// An empty function leaves what the slot holds at that moment, which can be one installed by an
// earlier call; resetToolClock() brings back all four real ones.
void setToolClock(const ToolClock& clock)
{
    ToolClock& c = clockSlot();
    if (clock.tick)
        c.tick = clock.tick;
    if (clock.cursor)
        c.cursor = clock.cursor;
    if (clock.windowAt)
        c.windowAt = clock.windowAt;
    if (clock.hasActiveWindow)
        c.hasActiveWindow = clock.hasActiveWindow;
}

void resetToolClock()
{
    clockSlot() = realClock();
}

// The last hide is put 5000 ms back, well past kQuickMs (1000), so the very first tip waits the
// full delay.
CToolTip::CToolTip()
    : m_lastHide(toolClock().tick() - 5000u)
{
}

CToolTip::~CToolTip()
{
    delete m_timer;
    if (shared() == this)
        shared() = nullptr;
}

CToolTip* CToolTip::Instance()
{
    if (shared())
        return shared();
    auto* tip = new CToolTip;
    tip->RegisterClass("ZkQnDZkTLTP");
    QWidget* w = tip->Create(QString(), QRect(0, 0, 0, 0), nullptr, 0,
                             Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                 | Qt::WindowDoesNotAcceptFocus);
    if (!w) {
        delete tip;
        return nullptr;
    }
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setCursor(Qt::ArrowCursor);
    // The window's end is the object's end.
    QObject::connect(w, &QObject::destroyed, [tip] { delete tip; });
    tip->m_timer = new QTimer;
    tip->m_timer->setInterval(kDelayMs);
    QObject::connect(tip->m_timer, &QTimer::timeout, [tip] { tip->OnTimer(); });
    shared() = tip;
    return tip;
}

CToolTip* CToolTip::Existing()
{
    return shared();
}

void CToolTip::DestroyShared()
{
    if (CToolTip* tip = shared()) {
        if (QWidget* w = tip->hWnd())
            delete w; // deletes the object too
        else
            delete tip;
    }
}

bool CToolTip::timerActive() const
{
    return m_timer && m_timer->isActive();
}

void CToolTip::startTimer()
{
    if (m_timer)
        m_timer->start(kDelayMs);
}

void CToolTip::stopTimer()
{
    if (m_timer)
        m_timer->stop();
}

// With an unchanged id a pointer that still moves restarts the delay, so the tip comes after
// kDelayMs of rest. A new id with a text either waits, shows at once or, while TimedOut, stays
// hidden.
void CToolTip::Track(int id, const QString& text, const RECT& rect, bool topmost)
{
    const ToolClock& clock = toolClock();
    m_topmost = topmost;
    // After a time-out the tip stays away as long as the tool's rectangle is the same. Hide() has
    // set m_id to 0 by then, so without this state the next call would start the same tip again.
    if (m_state == TimedOut && rect != m_rect)
        m_state = Idle;
    const QPoint cursor = clock.cursor();
    if (id == m_id) {
        if (m_state == Waiting && cursor != m_cursor) {
            m_cursor = cursor;
            startTimer();
        }
        return;
    }
    if (m_state == Waiting) {
        m_state = Idle;
        stopTimer();
    }
    if (text.isEmpty()) {
        Hide();
        return;
    }
    m_cursor = cursor;
    m_rect = rect;
    m_windowAtCursor = clock.windowAt(cursor);
    m_id = id;
    m_text = text;
    if (m_state == Idle) {
        m_state = Waiting;
        // Unsigned subtraction stays right when the tick count wraps: a hide at 4294967000 and a
        // tick of 204 give 500, below kQuickMs, so the tip shows at once.
        if (clock.tick() - m_lastHide < kQuickMs)
            m_state = Shown;
        else
            startTimer();
    }
    if (m_state == Shown)
        Show();
}

void CToolTip::Show()
{
    QWidget* w = hWnd();
    if (!w)
        return;
    const ToolClock& clock = toolClock();
    const QPoint cursor = clock.cursor();
    const QFontMetrics fm(m_font ? *m_font : QApplication::font("QTipLabel"));
    const QRect work = workArea(cursor);
    const int width = fm.horizontalAdvance(m_text) + 8;
    const int height = fm.height() + 4;
    // For a work area of 1024 by 768 at 0,0, a pointer at 1000,760 and a tip of 100 by 17, left
    // falls back from 1000 to 924 and top from 780 to 751. That would lie under the pointer, so
    // the tip goes up 20 more, to 731.
    int left = cursor.x();
    if (left + width > work.left() + work.width())
        left = work.left() + work.width() - width;
    int top = cursor.y() + 20;
    const int workBottom = work.top() + work.height();
    if (top + height > workBottom) {
        top = workBottom - height;
        if (cursor.y() >= top && cursor.y() < workBottom)
            top -= 20;
    }
    // Held while the window is placed, so that the tip's own move is not taken for someone else's
    // in WindowProc().
    m_guard = true;
    w->hide();
    if (m_font)
        w->setFont(*m_font);
    m_placed = QPoint(left, top);
    w->setGeometry(left, top, width, height);
    w->show();
    w->raise();
    w->update();
    m_guard = false;
    m_state = Shown;
    m_lastShow = clock.tick();
    startTimer();
}

void CToolTip::Hide(bool restartDelay)
{
    if (m_state != Idle) {
        // Stays set after the hide: the end of Show() is what clears it, so moves of a hidden
        // window are ignored.
        m_guard = true;
        if (QWidget* w = hWnd())
            w->hide();
        m_id = 0;
        if (m_state == Shown)
            m_lastHide = toolClock().tick();
        stopTimer();
        m_state = Idle;
    }
    // Makes the hide look 4000 ms older: even one made this instant then lies more than kQuickMs
    // back.
    if (restartDelay)
        m_lastHide -= kHideBackMs;
}

// The timer repeats every 600 ms, so the five-second limit is checked in steps: 8 ticks give 4800
// ms, and the 9th, at about 5400, hides the tip. A waiting tip whose pointer is off the tool keeps
// waiting for a later tick.
void CToolTip::OnTimer()
{
    const ToolClock& clock = toolClock();
    const QPoint cursor = clock.cursor();
    if (m_state == Waiting) {
        if (contains(m_rect, cursor) && clock.windowAt(cursor) == m_windowAtCursor.data())
            Show();
    } else if (m_state == Shown) {
        if (!clock.hasActiveWindow() || !contains(m_rect, cursor) || clock.windowAt(cursor) != m_windowAtCursor.data()) {
            Hide();
        } else if (clock.tick() - m_lastShow > kShowMs) {
            Hide();
            // Has to follow Hide(), which ends in Idle.
            m_state = TimedOut;
        }
    }
}

bool CToolTip::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (target != w)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter p(w);
        const QRect r = w->rect();
        p.fillRect(r, fromColorRef(GetSysColor(COLOR_INFOBK)));
        // The raised outer edge.
        const QColor light = fromColorRef(GetSysColor(COLOR_3DLIGHT));
        const QColor dark = fromColorRef(GetSysColor(COLOR_3DDKSHADOW));
        p.fillRect(QRect(0, 0, r.width(), 1), light);
        p.fillRect(QRect(0, 0, 1, r.height()), light);
        p.fillRect(QRect(0, r.height() - 1, r.width(), 1), dark);
        p.fillRect(QRect(r.width() - 1, 0, 1, r.height()), dark);
        if (m_font)
            p.setFont(*m_font);
        else
            p.setFont(QApplication::font("QTipLabel"));
        p.setPen(fromColorRef(GetSysColor(COLOR_INFOTEXT)));
        const QFontMetrics fm(p.font());
        // The 3 pixels on the left and 2 above fit into the 8 and 4 that Show() adds to the text's
        // size. Both places must choose the same font, or the text no longer fits the window.
        p.drawText(QPoint(3, 2 + fm.ascent()), m_text);
        return true;
    }
    case QEvent::Move:
        // Someone else moved the window: the tip goes and the next one waits.
        if (!m_guard && event->spontaneous() && w->pos() != m_placed) {
            m_guard = true;
            Hide();
            m_lastHide -= kHideBackMs;
        }
        return false;
    default:
        return FWnd::WindowProc(target, event);
    }
}

} // namespace sarvik2
