#pragma once

#include "designer/framework/Dialog.h"

#include <QEvent>

class QWidget;

// Window messages between the library's windows: a message travels as a QEvent of one private
// type, so that the object that took the window over receives it in its WindowProc like any other
// event, and answers by setting the event's result.
namespace sarvik2 {

enum : unsigned {
    WM_CLOSE = 0x0010,
    WM_DRAWITEM = 0x002B,
    WM_MEASUREITEM = 0x002C,
    WM_DELETEITEM = 0x002D,
    WM_COMPAREITEM = 0x0039,
    WM_USER = 0x0400,
};

class FMessageEvent : public QEvent {
public:
    FMessageEvent(unsigned message, WPARAM wParam, LPARAM lParam);
    static QEvent::Type eventType();

    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
};

// Sends the message to the window at once; its answer, 0 when there is no window or nobody took
// the message. *handled tells whether a handler accepted the event.
LRESULT SendWndMessage(QWidget* window, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0,
                       bool* handled = nullptr);
// Sends the message to the window when the event loop next runs.
void PostWndMessage(QWidget* window, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);

} // namespace sarvik2
