/*
 * Connects light tools to a Qt widget so that tests can drive them with real Qt events. A press,
 * double click or release goes to the first tool in the host's list whose rectangle holds the
 * point, while a key goes to whichever tool has the focus. Calls that come back from the tools are
 * appended to the host's vectors, which a test reads afterwards.
 */
#include "ToolHost.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace sarvik2 {

namespace {

class HostWidget : public QWidget {
public:
    explicit HostWidget(TestHost* host)
        : m_host(host)
    {
        setFocusPolicy(Qt::StrongFocus);
        // Qt no longer clears the background with this attribute set, so paintEvent must fill the
        // whole rectangle before the tools draw.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        DeviceContext dc(this);
        if (QPainter* p = dc.painter())
            p->fillRect(rect(), fromColorRef(GetSysColor(COLOR_BTNFACE)));
        for (ILightTool* tool : m_host->tools) {
            const RECT r = tool->layoutRect();
            tool->Draw(&dc, &r);
        }
    }
    ILightTool* toolAt(const QPoint& at)
    {
        for (ILightTool* tool : m_host->tools)
            if (PtInRect(tool->rect(), fromQPoint(at)))
                return tool;
        return nullptr;
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (ILightTool* tool = toolAt(e->position().toPoint())) {
            // The focus moves before the tool sees the press, so keys that follow reach the tool
            // just clicked.
            m_host->SetFocusTool(tool, nullptr, -1);
            const POINT pt = fromQPoint(e->position().toPoint());
            tool->OnLButtonDown(mouseKeys(*e), &pt);
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (ILightTool* tool = toolAt(e->position().toPoint())) {
            const POINT pt = fromQPoint(e->position().toPoint());
            tool->OnLButtonDblClk(mouseKeys(*e), &pt);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (ILightTool* tool = toolAt(e->position().toPoint())) {
            const POINT pt = fromQPoint(e->position().toPoint());
            tool->OnLButtonUp(mouseKeys(*e), &pt);
        }
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (ILightTool* tool = m_host->focusTool())
            tool->OnKey(e);
    }

private:
    TestHost* m_host;
};

} // namespace

} // namespace sarvik2

TestHost::TestHost(bool withWindow)
{
    if (withWindow) {
        widget = std::make_unique<sarvik2::HostWidget>(this);
        widget->resize(320, 200);
    }
}

TestHost::~TestHost() = default;

com::BOOL TestHost::InvalidateRect(const sarvik2::RECT* r, com::BOOL)
{
    // The rectangle is read at once and must not be null; the erase flag is ignored.
    invalidated.push_back(*r);
    if (widget)
        widget->update(toQRect(*r));
    return 1;
}

QWidget* TestHost::GetHwnd()
{
    return widget.get();
}

void TestHost::OnToolEvent(sarvik2::ILightTool* tool, int code, int value, int extra)
{
    // Recorded before the callback runs, so onEvent already finds the event in the list.
    events.push_back(Event{tool, code, value, extra});
    if (onEvent)
        onEvent(events.back());
}

std::vector<int> TestHost::codes() const
{
    std::vector<int> out;
    for (const Event& e : events)
        out.push_back(e.code);
    return out;
}
