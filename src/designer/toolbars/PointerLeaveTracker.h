#pragma once

#include "designer/framework/FPtrArray.h"
#include "designer/framework/Geometry.h"

#include <QPoint>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

// Tells windows that highlight the item under the pointer when the pointer has left them, also
// when it leaves too fast for another mouse message to reach them. A window registers a region
// (relative to its top-left corner) and says when the pointer is inside it; the tracker then sends
// the window one mouse move with the pointer's position as soon as the pointer is outside.
//
// It polls on the user-interface thread with a timer, so a window's handler may unregister from
// within the mouse move it receives.
namespace sarvik2 {

struct PointerLeaveEntry {
    QPointer<QWidget> window;
    RECT region;
    LONG inside = 0;
};

class PointerLeaveTracker {
public:
    static constexpr int kPollMs = 80;
    // Where the pointer is, in screen coordinates.
    using CursorSource = std::function<QPoint()>;

    PointerLeaveTracker();
    ~PointerLeaveTracker();
    PointerLeaveTracker(const PointerLeaveTracker&) = delete;
    PointerLeaveTracker& operator=(const PointerLeaveTracker&) = delete;

    // Starts the polling when it is not running and hands out a new entry (inside 0);
    // E_OUTOFMEMORY when it cannot be kept (*entry is then null).
    HRESULT Register(QWidget* window, const RECT* region, PointerLeaveEntry** entry);
    void SetInside(PointerLeaveEntry* entry);
    // Forgets and frees the entry; one the tracker does not hold is ignored.
    void Unregister(PointerLeaveEntry* entry);

    // One look at the pointer: each entry that is inside and whose region the pointer has left is
    // cleared and its window gets one mouse move (client coordinates, no buttons).
    void Poll();

    bool running() const { return m_running; }
    int entryCount() const { return m_entries.GetSize(); }
    // Null returns to the real pointer.
    void setCursorSource(CursorSource source) { m_cursor = std::move(source); }

private:
    void start();
    void stop();

    FPtrArray m_entries;
    QTimer* m_timer = nullptr;
    bool m_running = false;
    CursorSource m_cursor;
};

// The tracker of the process: made when the library attaches, destroyed when it detaches; null
// outside.
PointerLeaveTracker* pointerLeaveTracker();
HRESULT createPointerLeaveTracker();
void destroyPointerLeaveTracker();

} // namespace sarvik2
