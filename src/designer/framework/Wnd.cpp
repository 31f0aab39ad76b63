/*
 * Ties C++ window objects to Qt widgets so that a widget's events reach its object's WindowProc.
 * Create and Subclass both end in bind, which writes the object into a property of the widget,
 * installs an event filter and enters the object in a set of live windows; unbind undoes this. The
 * property decides who owns a widget when several objects have taken it over in turn. The set is
 * guarded by a mutex and lets DestroyWindows find what is still bound.
 */
#include "designer/framework/Wnd.h"

#include "designer/server/Module.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <mutex>
#include <set>
#include <vector>

namespace sarvik2 {

namespace {

const char* const kOwnerProperty = "sarvik2.FWnd";
const char* const kClassProperty = "windowClass";

struct LiveWindows {
    std::mutex lock;
    std::set<FWnd*> objects;
};

LiveWindows& live()
{
    static LiveWindows l;
    return l;
}

} // namespace

// Routes the events of one widget to the object that owns it now.
class FWndFilter : public QObject {
public:
    explicit FWndFilter(FWnd* owner)
        : m_owner(owner)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An object that lost the widget to another may still have its filter installed. The
        // property then names the new owner, and the old filter lets the event pass.
        if (watched->property(kOwnerProperty).value<void*>() != m_owner)
            return false;
        return m_owner->WindowProc(watched, event);
    }

private:
    FWnd* m_owner;
};

FWnd::FWnd() = default;

FWnd::~FWnd()
{
    // Cuts the tie only; the widget itself is not deleted here.
    unbind();
}

bool FWnd::RegisterClass(const char* className)
{
    if (m_classRegistered)
        return true;
    // Only the pointer is kept, so the name must outlive this object, as a string literal does. It
    // has to be set before Create to appear on the window.
    m_className = className;
    m_classRegistered = true;
    return true;
}

QWidget* FWnd::Create(const QString& windowName, const QRect& place, QWidget* parent, int id, Qt::WindowFlags flags)
{
    auto* widget = new QWidget(parent, flags ? flags : parent ? Qt::WindowFlags(Qt::Widget) : Qt::WindowFlags(Qt::Window));
    if (m_className)
        widget->setProperty(kClassProperty, QString::fromLatin1(m_className));
    if (id != 0)
        widget->setObjectName(QString::number(id));
    widget->setWindowTitle(windowName);
    widget->setGeometry(place);
    bind(widget);
    return widget;
}

QWidget* FWnd::hWnd() const
{
    return m_hWnd;
}

bool FWnd::WindowProc(QObject*, QEvent*)
{
    return false;
}

void FWnd::Subclass(QWidget* widget)
{
    if (!widget)
        return;
    // Taking the same widget again keeps the filter and merely renews the ownership in bind.
    if (widget != m_hWnd)
        unbind();
    m_subclassed = true;
    bind(widget);
}

void FWnd::Unsubclass()
{
    m_subclassed = false;
    // An object that had the widget earlier does not get it back.
    unbind();
}

void FWnd::bind(QWidget* widget)
{
    m_hWnd = widget;
    // The widget's events go to this object from now on; the one that had it no longer owns it.
    auto* previous = static_cast<FWnd*>(widget->property(kOwnerProperty).value<void*>());
    if (previous && previous != this) {
        // This guard ends with the block, before the lock is taken again below; std::mutex can't
        // be locked twice by one thread.
        std::lock_guard<std::mutex> guard(live().lock);
        live().objects.erase(previous);
    }
    widget->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(this)));
    if (!m_filter) {
        m_filter = new FWndFilter(this);
        widget->installEventFilter(m_filter);
        // The filter is the context of this connection, so deleting it in unbind also ends the
        // connection, and the handler can't run with an object that is gone.
        QObject::connect(widget, &QObject::destroyed, m_filter, [this] {
            std::lock_guard<std::mutex> guard(live().lock);
            live().objects.erase(this);
        });
    }
    std::lock_guard<std::mutex> guard(live().lock);
    live().objects.insert(this);
}

void FWnd::unbind()
{
    {
        std::lock_guard<std::mutex> guard(live().lock);
        live().objects.erase(this);
    }
    // The mark is cleared only while it is still this object's; a later owner's mark must stay.
    if (m_hWnd && m_hWnd->property(kOwnerProperty).value<void*>() == this)
        m_hWnd->setProperty(kOwnerProperty, QVariant());
    delete m_filter; // removes itself as the widget's filter
    m_filter = nullptr;
    m_hWnd = nullptr;
}

void FWnd::DestroyWindows()
{
    // The list is copied and the lock released before anything is deleted, because each widget's
    // destroyed handler takes the same lock. The QPointers turn null for children that went with
    // their parent, and deleting null does nothing.
    std::vector<QPointer<QWidget>> widgets;
    {
        std::lock_guard<std::mutex> guard(live().lock);
        for (FWnd* w : live().objects)
            if (w->m_hWnd)
                widgets.emplace_back(w->m_hWnd);
    }
    // Destroying a window also destroys its children, which may be on the list as well.
    for (const QPointer<QWidget>& w : widgets)
        delete w.data();
}

void CenterWindow(QWidget* reference, QWidget* window)
{
    if (!window)
        return;
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    QRect ref(0, 0, screen.width(), screen.height());
    if (reference)
        ref = reference->isWindow() ? reference->frameGeometry()
                                    : QRect(reference->mapToGlobal(QPoint(0, 0)), reference->size());
    const QSize size = window->frameGeometry().size();
    // Left edge plus half the spare width: a reference at 100, 400 wide, and a window 200 wide
    // give (100 + 100 + 400 - 200) / 2 = 200.
    int x = (ref.left() + ref.left() + ref.width() - size.width()) / 2;
    int y = (ref.top() + ref.top() + ref.height() - size.height()) / 2;
    if (x + size.width() > screen.width())
        x = screen.width() - size.width();
    if (y + size.height() >= screen.height())
        y = screen.height() - size.height();
    // This comes last so that a window larger than the screen keeps its top-left corner in view.
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (window->isWindow() || !window->parentWidget())
        window->move(x, y);
    else
        window->move(window->parentWidget()->mapFromGlobal(QPoint(x, y)));
}

QWidget* GetParkingWindow()
{
    static QPointer<QWidget> parking;
    // The QPointer is null before the first call, and again if the window was ever destroyed, in
    // which case a new one is made.
    if (!parking) {
        parking = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        parking->setObjectName(QStringLiteral("Tessel_Parking"));
        parking->setGeometry(0, 0, 0, 0);
        addObject();
    }
    return parking;
}

} // namespace sarvik2
