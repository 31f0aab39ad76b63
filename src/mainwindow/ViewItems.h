#pragma once

#include <QString>
#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

// The Key and Tag of the main window's list items and tree nodes. A node's Key is its kind prefix
// of four letters followed by the record id ("Ausw12"); the Tag of an item or node is the record id.
namespace mainwindow {

inline constexpr int KeyRole = Qt::UserRole;
inline constexpr int TagRole = Qt::UserRole + 1;
// Qt::UserRole + 2 is the picture (ImageLists.h).
inline constexpr int AddedRole = Qt::UserRole + 3;

QString itemKey(const QTreeWidgetItem* item);
// The record id; 0 when the item carries none (the groups-tree root).
qint64 itemTag(const QTreeWidgetItem* item);
bool hasTag(const QTreeWidgetItem* item);
void setItemKey(QTreeWidgetItem* item, const QString& key);
void setItemTag(QTreeWidgetItem* item, qint64 id);
// A tree keeps no order of addition of its own; the groups-tree search walks its nodes in that
// order, so every node added by a loader or an editor gets the next number of its tree.
void stampAdded(QTreeWidget* tree, QTreeWidgetItem* item);
// The node's number of addition; 0 for a node that got none.
qint64 addedOrder(const QTreeWidgetItem* item);
// The first four characters of the Key; "" for no item.
QString nodeKind(const QTreeWidgetItem* item);

// The selected item (the current one when it is selected, else the first selected); null when
// nothing is selected.
QTreeWidgetItem* selectedItem(const QTreeWidget* view);
// Every item of the view, children included (ListItems.Count, Nodes.Count).
int itemCount(const QTreeWidget* view);
// The first item of a list whose Tag is this id; null when none.
QTreeWidgetItem* findItemByTag(const QTreeWidget* list, qint64 id);
// The node with this Key; null when none.
QTreeWidgetItem* findNode(const QTreeWidget* view, const QString& key);

} // namespace mainwindow
