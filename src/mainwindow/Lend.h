#pragma once

#include <QObject>
#include <utility>

namespace mainwindow {

// Lends an `Impl` (built from `args`) to the code below the window through its program-wide
// pointer `slot`, for as long as `window` lives: the pointer is cleared when the window goes, so
// the code below never calls into windows that are gone. This is how a subsystem hands the core or
// the main window the small interfaces they call up through.
template <class Impl, class Interface, class... Args>
Impl& lendWhileWindowLives(QObject& window, Interface*& slot, Args&&... args)
{
    class Lent : public QObject {
    public:
        Lent(QObject& window, Interface*& slot, Args&&... args)
            : QObject(&window), impl(std::forward<Args>(args)...), m_slot(slot)
        {
            m_slot = &impl;
        }
        ~Lent() override
        {
            if (m_slot == &impl)
                m_slot = nullptr;
        }
        Impl impl;

    private:
        Interface*& m_slot;
    };
    return (new Lent(window, slot, std::forward<Args>(args)...))->impl;
}

} // namespace mainwindow
