#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QTreeWidget;
class frmmirel;

// The mouse behaviour of the main window's ten list views: a header click sorts (the protocol
// list prints instead), a double-click opens the editor of the selected record, a right-button
// press pops up the menu of the list's kind with the entries that concern it, and a click
// refreshes the status bar or the command state.
namespace mainwindow {

// The 0-based column whose texts order a list when its 1-based column is clicked: the column
// itself, or the hidden sortable column of a date.
int sortKeyOf(const QString& list, int column);
// Sorts ascending by the texts of one column, as people read them (case-insensitive, accented
// letters beside their base letter); equal texts keep their order, and the selection stays.
void sortListBy(QTreeWidget* list, int key);

// The edit command a double-click on a list runs now; "" when it does nothing (an empty list,
// no selected item, a guarded list of a locked database).
QString doubleClickCommand(frmmirel& w, const QString& list);

// Connects the lists' events to the handlers below.
void installListHandling(frmmirel& w);

} // namespace mainwindow

void ListColumnClick(frmmirel& w, const QString& list, int column);
void ListDblClick(frmmirel& w, const QString& list);
void ListMouseDown(frmmirel& w, const QString& list, Qt::MouseButton button, const QPoint& globalPos);
// The click of the section and age-category lists: their command state, while a database is open.
void lstSektion_Click();
void lstAlter_Click();
// The header of the protocol list prints it.
void lstProtokoll_ColumnClick(frmmirel& w);
