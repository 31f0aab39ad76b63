/*
 * Shared helpers for the list and tree handlers: a filtered popup of a menu bar menu, the test for
 * the lock, and the running of handlers with their errors shown. onItemChosen sends each choice
 * through runChoice, so an exception does not travel back into Qt's signal code.
 */
#include "mainwindow/ViewHandling.h"

#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/ui/UiServices.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <vector>

namespace mainwindow {

void popupTopMenu(frmmirel& w, const QString& menuName, const QStringList& visibleEntries, const QPoint& globalPos)
{
    QMenu* menu = w.menu(menuName);
    if (!menu)
        return;
    // Only what is hidden here is shown again: an entry the database lock hides stays hidden.
    std::vector<QAction*> hidden;
    if (!visibleEntries.isEmpty())
        for (QAction* a : menu->actions())
            if (a->isVisible() && !visibleEntries.contains(a->objectName())) {
                // Entries are matched by object name, so a separator whose name is not in the list
                // is hidden too.
                a->setVisible(false);
                hidden.push_back(a);
            }
    // The destructor shows the entries again on leaving the function, also when the popup throws.
    // It refers to hidden, which is declared earlier and therefore destroyed later.
    struct Restore {
        std::vector<QAction*>& actions;
        ~Restore()
        {
            for (QAction* a : actions)
                a->setVisible(true);
        }
    } restore{hidden};
    ui::Ui().popupMenu(*menu, globalPos);
}

bool databaseLocked()
{
    return !gDBKennwort.isEmpty();
}

void runChoice(const std::function<void()>& handler)
{
    // Keys typed ahead (a scanner's code and its Enter) do not dismiss the failure unread.
    try {
        // A database error is shown with its own message(), any other standard exception with
        // what(), read in the local 8-bit encoding.
        handler();
    } catch (const db::DbError& e) {
        ui::Ui().guardedMsgBox(e.message(), ui::Icon::Critical);
    } catch (const std::exception& e) {
        ui::Ui().guardedMsgBox(QString::fromLocal8Bit(e.what()), ui::Icon::Critical);
    }
}

void onItemChosen(QTreeWidget* view, void (*handler)())
{
    QObject::connect(view, &QTreeWidget::itemClicked, view, [handler] { runChoice(handler); });
    // Arrow keys change the current item without a click. The focus test keeps out changes made by
    // code while the focus is elsewhere.
    QObject::connect(view, &QTreeWidget::currentItemChanged, view, [view, handler] {
        if (view->hasFocus())
            runChoice(handler);
    });
}

} // namespace mainwindow
