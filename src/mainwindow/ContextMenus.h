#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class frmmirel;

namespace mainwindow {

// Pops up a top-level menu of the menu bar as a context menu at a screen position, showing only
// the named entries (all of them when the list is empty): the others are hidden for the popup and
// shown again when it has closed, whatever was chosen. The entries keep their enabled state.
void popupTopMenu(frmmirel& w, const QString& menu, const QStringList& visibleEntries, const QPoint& globalPos);

// The database is locked (gDBKennwort set): most double-clicks and right-clicks then do nothing.
bool databaseLocked();

} // namespace mainwindow
