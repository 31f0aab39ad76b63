#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class frmmirel;

// The mouse behaviour of the main window's eight trees: selecting a node refreshes what depends on
// it, a double-click opens the editor of the selected node's record by its key prefix, a right-button
// press pops up the tree's menu (without selecting the node under the pointer). Also the search box
// of the groups page.
namespace mainwindow {

// The command a double-click on a tree runs now; "" when it does nothing (a locked database, an
// empty tree, no selected node, a node whose kind opens no editor).
QString treeDoubleClickCommand(frmmirel& w, const QString& tree);

// Connects the trees' events and the search box to the handlers below.
void installTreeHandling(frmmirel& w);

} // namespace mainwindow

// The programme tree: the compulsory-results lists follow the selected node's programme.
void treProgramm_Click();
void treAuswertung_NodeClick();
void treZahlung_NodeClick();
void treGruppen_NodeClick();
void TreeDblClick(frmmirel& w, const QString& tree);
void TreeMouseDown(frmmirel& w, const QString& tree, Qt::MouseButton button, const QPoint& globalPos);
// Selects the whole search term, so that typing replaces it.
void txtSearchGruppe_GotFocus();
