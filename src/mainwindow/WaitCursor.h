#pragma once

#include "platform/ui/UiServices.h"

#include <QApplication>

namespace mainwindow {

// The hourglass for the life of a scope; it goes also when the scope ends by an exception.
// letEventsRun: pending events run once on either side, so that the pointer shows at once.
class WaitCursor {
public:
    explicit WaitCursor(bool letEventsRun = false)
        : m_letEventsRun(letEventsRun)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (m_letEventsRun)
            ui::Ui().processEvents();
    }
    ~WaitCursor()
    {
        QApplication::restoreOverrideCursor();
        if (m_letEventsRun)
            ui::Ui().processEvents();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_letEventsRun;
};

} // namespace mainwindow
