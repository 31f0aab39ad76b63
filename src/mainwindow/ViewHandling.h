#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QTreeWidget;
class frmmirel;

// What the list and tree handlers of the main window share.

namespace mainwindow {

// Pops up a top-level menu of the menu bar as a context menu at a screen position, showing only
// the named entries (all of them when the list is empty): the others are hidden for the popup and
// shown again when it has closed, whatever was chosen. The entries keep their enabled state.
void popupTopMenu(frmmirel& w, const QString& menu, const QStringList& visibleEntries, const QPoint& globalPos);

// The database is locked (gDBKennwort set): most double-clicks and right-clicks then do nothing.
bool databaseLocked();

// Runs what a person started (a choice, a command): its errors are told in a message box, not
// thrown through the signal that started it.
void runChoice(const std::function<void()>& handler);

// A window's handler as an event reaches it (for connect() and key filters), run through
// runChoice: a database that another station holds busy, or any other failure, is told, and the
// window stays open with what it shows, to be tried again.
template <typename F>
auto guarded(F handler)
{
    return [handler = std::move(handler)] { runChoice(handler); };
}

// Runs a handler when an item of the view is chosen by mouse or, while the view has the focus, by
// keyboard; the selections the loaders make do not count.
void onItemChosen(QTreeWidget* view, void (*handler)());

} // namespace mainwindow
