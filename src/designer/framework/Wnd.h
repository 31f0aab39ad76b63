#pragma once

#include <QPointer>
#include <QString>
#include <qnamespace.h>

class QEvent;
class QObject;
class QRect;
class QWidget;

// The library's windows: an object that owns (or takes over) a widget and receives its events in
// a virtual handler. Qt binds the widget to its object itself, so there is no handle map and no
// creation handshake; a widget that is destroyed leaves its object without a window.
namespace sarvik2 {

class FWnd {
public:
    FWnd();
    virtual ~FWnd();
    FWnd(const FWnd&) = delete;
    FWnd& operator=(const FWnd&) = delete;

    // Records the window class name ("ZkQnD..."), which each window of this object carries as
    // its class. TRUE; nothing happens when this object has registered before.
    bool RegisterClass(const char* className);
    // Makes the window: a child of `parent` at `place` (or a top-level window without parent),
    // carrying `id` as its object name when it is not 0. The window is not shown. Window flags,
    // when given, make it a window of that kind owned by `parent` (a pop-up, a tool window).
    QWidget* Create(const QString& windowName, const QRect& place, QWidget* parent, int id = 0,
                    Qt::WindowFlags flags = {});
    // The events of the window reach this handler first; true when it handled one (the widget
    // then does nothing more with it).
    virtual bool WindowProc(QObject* target, QEvent* event);
    // Takes over an existing widget: its events reach WindowProc from now on. Taking over a widget
    // that another object took over replaces that object.
    void Subclass(QWidget* widget);
    void Unsubclass();

    QWidget* hWnd() const;
    const char* className() const { return m_className; }
    bool isSubclassed() const { return m_subclassed; }

    // Destroys every window still bound to an object (at detach).
    static void DestroyWindows();

private:
    friend class FWndFilter;
    void bind(QWidget* widget);
    void unbind();

    QPointer<QWidget> m_hWnd;
    const char* m_className = nullptr;
    bool m_classRegistered = false;
    bool m_subclassed = false;
    QObject* m_filter = nullptr;
};

// Centres `window` on `reference` (the primary screen when null), keeping its size and keeping it
// on the screen.
void CenterWindow(QWidget* reference, QWidget* window);

// The hidden window that parents property-page dialogs until their frame adopts them; made on the
// first call, never destroyed, and holding one count of the library's live objects for good.
QWidget* GetParkingWindow();

} // namespace sarvik2
