#include "designer/toolbars/PointerLeaveTracker.h"

#include "designer/server/Module.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <new>
#include <vector>

namespace sarvik2 {

namespace {

PointerLeaveTracker*& theTracker()
{
    static PointerLeaveTracker* tracker = nullptr;
    return tracker;
}

// The window's top-left corner on the screen: its frame's for a top-level window.
QPoint windowOrigin(const QWidget& window)
{
    return window.isWindow() ? window.frameGeometry().topLeft() : window.mapToGlobal(QPoint(0, 0));
}

} // namespace

PointerLeaveTracker::PointerLeaveTracker() = default;

PointerLeaveTracker::~PointerLeaveTracker()
{
    stop();
    for (int i = 0; i < m_entries.GetSize(); ++i)
        delete m_entries.PtrAt<PointerLeaveEntry>(i);
    m_entries.SetSize(0);
    delete m_timer;
}

HRESULT PointerLeaveTracker::Register(QWidget* window, const RECT* region, PointerLeaveEntry** entry)
{
    if (!entry)
        return E_POINTER;
    *entry = nullptr;
    start();
    auto* e = new (std::nothrow) PointerLeaveEntry;
    if (!e)
        return E_OUTOFMEMORY;
    e->window = window;
    if (region)
        e->region = *region;
    if (FAILED(m_entries.SetAtGrow(m_entries.GetSize(), reinterpret_cast<FPtrArray::Slot>(e)))) {
        delete e;
        return E_OUTOFMEMORY;
    }
    *entry = e;
    return S_OK;
}

void PointerLeaveTracker::SetInside(PointerLeaveEntry* entry)
{
    if (entry)
        entry->inside = 1;
}

void PointerLeaveTracker::Unregister(PointerLeaveEntry* entry)
{
    const int at = m_entries.Find(reinterpret_cast<FPtrArray::Slot>(entry));
    if (at < 0)
        return;
    m_entries.RemoveAt(at);
    delete entry;
}

void PointerLeaveTracker::Poll()
{
    const QPoint cursor = m_cursor ? m_cursor() : QCursor::pos();
    // The moves are sent after the look at every entry: a window's handler may change the list.
    std::vector<std::pair<QPointer<QWidget>, QPoint>> left;
    for (int i = 0; i < m_entries.GetSize(); ++i) {
        auto* e = m_entries.PtrAt<PointerLeaveEntry>(i);
        if (!e->inside || !e->window)
            continue;
        RECT region = e->region;
        const QPoint origin = windowOrigin(*e->window);
        OffsetRect(&region, origin.x(), origin.y());
        if (PtInRect(region, fromQPoint(cursor)))
            continue;
        e->inside = 0;
        left.emplace_back(e->window, e->window->mapFromGlobal(cursor));
    }
    for (const auto& [window, at] : left) {
        if (!window)
            continue;
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(cursor), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.data(), &move);
    }
}

void PointerLeaveTracker::start()
{
    if (m_running)
        return;
    if (!m_timer) {
        m_timer = new QTimer;
        m_timer->setInterval(kPollMs);
        QObject::connect(m_timer, &QTimer::timeout, [this] { Poll(); });
    }
    // While it polls the library stays loaded.
    addObject();
    m_running = true;
    m_timer->start();
}

void PointerLeaveTracker::stop()
{
    if (!m_running)
        return;
    m_timer->stop();
    m_running = false;
    releaseObject();
}

PointerLeaveTracker* pointerLeaveTracker()
{
    return theTracker();
}

HRESULT createPointerLeaveTracker()
{
    if (theTracker())
        return S_OK;
    theTracker() = new (std::nothrow) PointerLeaveTracker;
    return theTracker() ? S_OK : E_OUTOFMEMORY;
}

void destroyPointerLeaveTracker()
{
    delete theTracker();
    theTracker() = nullptr;
}

} // namespace sarvik2
