#pragma once

#include "designer/framework/Geometry.h"
#include "designer/framework/Wnd.h"
#include "platform/com/Handles.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QTimer;

// The toolbars' tooltip: one pop-up window for the whole process that follows the tool under the
// pointer, waits before it shows, hides after five seconds and shows at once when another tip
// disappeared a moment ago.
namespace sarvik2 {

// What the tooltip and the toolbars read of the world: the tick count in milliseconds, the
// pointer's screen position, the window under a screen point and whether the thread has an active
// window. Tests install their own to drive the timers.
struct ToolClock {
    std::function<quint32()> tick;
    std::function<QPoint()> cursor;
    std::function<QWidget*(const QPoint&)> windowAt;
    std::function<bool()> hasActiveWindow;
};
const ToolClock& toolClock();
// Replaces the functions given (an empty one keeps the real one).
void setToolClock(const ToolClock& clock);
void resetToolClock();

class CToolTip : public FWnd {
public:
    enum State { Idle = 0, Waiting = 1, Shown = 2, TimedOut = 3 };
    static constexpr int kTimerId = 407;
    static constexpr int kDelayMs = 600;
    static constexpr quint32 kShowMs = 5000;
    static constexpr quint32 kQuickMs = 1000;
    static constexpr quint32 kHideBackMs = 4000;

    // The shared tooltip, its window made on first use; null when no window can be made.
    static CToolTip* Instance();
    // The shared tooltip when it was made; null otherwise.
    static CToolTip* Existing();
    // Destroys the shared window (the object goes with it); at library detach.
    static void DestroyShared();

    // Follows the tool `id` whose screen rectangle is `rect`.
    void Track(int id, const QString& text, const RECT& rect, bool topmost);
    // Hides the tip; with restartDelay the next tip waits the full delay.
    void Hide(bool restartDelay = false);
    // One tick of timer 407.
    void OnTimer();
    void SetFont(const HFONT& font) { m_font = font; }

    State state() const { return m_state; }
    int currentId() const { return m_id; }
    const QString& text() const { return m_text; }
    quint32 lastHide() const { return m_lastHide; }
    bool timerActive() const;
    bool WindowProc(QObject* target, QEvent* event) override;

private:
    CToolTip();
    ~CToolTip() override;
    void Show();
    void startTimer();
    void stopTimer();

    QPoint m_cursor;
    State m_state = Idle;
    HFONT m_font;
    int m_id = 0;
    quint32 m_lastHide;
    quint32 m_lastShow = 0;
    RECT m_rect{};
    bool m_guard = true;
    bool m_topmost = false;
    QPointer<QWidget> m_windowAtCursor;
    QString m_text;
    QPoint m_placed;
    QTimer* m_timer = nullptr;
};

} // namespace sarvik2
