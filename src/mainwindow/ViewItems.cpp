/*
 * Stores key, record id and number of addition in data roles of an item's first column and finds
 * items by them again. The readers accept null and return an empty value, so callers can pass on
 * the result of selectedItem unchecked; the setters need a real item.
 */
#include "mainwindow/ViewItems.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace mainwindow {

QString itemKey(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

qint64 itemTag(const QTreeWidgetItem* item)
{
    return item ? item->data(0, TagRole).toLongLong() : 0;
}

// Tells an item without a tag from one whose tag is 0, which itemTag reports alike.
bool hasTag(const QTreeWidgetItem* item)
{
    return item && item->data(0, TagRole).isValid();
}

void setItemKey(QTreeWidgetItem* item, const QString& key)
{
    item->setData(0, KeyRole, key);
}

void setItemTag(QTreeWidgetItem* item, qint64 id)
{
    item->setData(0, TagRole, id);
}

// The counter is a dynamic property of the tree. Before the first node it is unset and reads as 0,
// so that node gets 1; nothing here lowers it when nodes are removed.
void stampAdded(QTreeWidget* tree, QTreeWidgetItem* item)
{
    const qint64 next = tree->property("nodesAdded").toLongLong() + 1;
    tree->setProperty("nodesAdded", next);
    item->setData(0, AddedRole, next);
}

qint64 addedOrder(const QTreeWidgetItem* item)
{
    return item ? item->data(0, AddedRole).toLongLong() : 0;
}

QString nodeKind(const QTreeWidgetItem* item)
{
    return itemKey(item).left(4);
}

QTreeWidgetItem* selectedItem(const QTreeWidget* view)
{
    if (!view)
        return nullptr;
    // In Qt the current item need not be selected, so being current is not enough.
    if (QTreeWidgetItem* current = view->currentItem(); current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = view->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

int itemCount(const QTreeWidget* view)
{
    if (!view)
        return 0;
    int n = 0;
    // Visits nodes under collapsed parents as well. The iterator takes no const tree, hence the
    // cast; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(view)); *it; ++it)
        ++n;
    return n;
}

// Looks at top-level items only, not at children. Without hasTag a search for id 0 would hit an
// item that has no tag.
QTreeWidgetItem* findItemByTag(const QTreeWidget* list, qint64 id)
{
    if (!list)
        return nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (hasTag(list->topLevelItem(i)) && itemTag(list->topLevelItem(i)) == id)
            return list->topLevelItem(i);
    return nullptr;
}

// Walks the whole tree, each parent before its children, and compares the full key: "Prog1" does
// not find "Prog12".
QTreeWidgetItem* findNode(const QTreeWidget* view, const QString& key)
{
    if (!view)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(view)); *it; ++it)
        if (itemKey(*it) == key)
            return *it;
    return nullptr;
}

} // namespace mainwindow
