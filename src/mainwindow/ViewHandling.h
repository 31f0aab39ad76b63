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

// Runs a handler when an item of the view is chosen by mouse or, while the view has the focus, by
// keyboard; the selections the loaders make do not count.
void onItemChosen(QTreeWidget* view, void (*handler)());

} // namespace mainwindow
