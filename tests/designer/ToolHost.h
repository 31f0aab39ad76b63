#pragma once

#include "designer/controls/LightTool.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// A small host for light tools: a widget that paints its tools, hands them the mouse and the keys
// as every host does, and records what they ask of it and tell it.
class TestHost : public sarvik2::IToolHost {
public:
    struct Event {
        sarvik2::ILightTool* tool;
        int code;
        int value;
        int extra;
    };

    // Without a window the host answers no window, as a host that has not made its own yet.
    explicit TestHost(bool withWindow = true);
    ~TestHost() override;

    com::BOOL InvalidateRect(const sarvik2::RECT* r, com::BOOL erase) override;
    void Relayout() override {}
    QWidget* GetHwnd() override;
    void OnToolEvent(sarvik2::ILightTool* tool, int code, int value, int extra) override;
    void OnToolDestroyed(void* userData) override { destroyed.push_back(userData); }
    void DrawImage(com::HDC, const sarvik2::RECT*, int, int) override {}
    void GetImageSize(sarvik2::SIZE* size, int) override { *size = sarvik2::SIZE{0, 0}; }

    // Tools the host paints (at their layout rectangles) and routes input to; not owned.
    void addTool(sarvik2::ILightTool* tool) { tools.push_back(tool); }
    // Codes of the events so far, in order.
    std::vector<int> codes() const;

    std::vector<sarvik2::ILightTool*> tools;
    std::vector<sarvik2::RECT> invalidated;
    std::vector<Event> events;
    std::vector<void*> destroyed;
    // Called after an event is recorded: what the host's owner does on it.
    std::function<void(const Event&)> onEvent;
    std::unique_ptr<QWidget> widget;
};
