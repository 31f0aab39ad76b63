/*
 * Carries window messages as Qt events, either sent at once with an answer or posted for later.
 * The receiver finds the fields in the event, writes result and accepts the event to report it as
 * handled.
 */
#include "designer/framework/WndMessage.h"

#include <QCoreApplication>
#include <QWidget>

namespace sarvik2 {

FMessageEvent::FMessageEvent(unsigned message_, WPARAM wParam_, LPARAM lParam_)
    : QEvent(eventType())
    , message(message_)
    , wParam(wParam_)
    , lParam(lParam_)
{
    // Qt events start out accepted; without this a message that nobody took would count as
    // handled.
    setAccepted(false);
}

QEvent::Type FMessageEvent::eventType()
{
    // Registered once, since each call of registerEventType hands out a new number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

LRESULT SendWndMessage(QWidget* window, unsigned message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    if (handled)
        *handled = false;
    if (!window)
        return 0;
    FMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(window, &event);
    if (handled)
        *handled = event.isAccepted();
    return event.result;
}

void PostWndMessage(QWidget* window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // The event queue takes ownership and deletes the event after delivery, so it must be on the
    // heap; its result reaches nobody.
    if (window)
        QCoreApplication::postEvent(window, new FMessageEvent(message, wParam, lParam));
}

} // namespace sarvik2
