#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The profile trees of the main window's page "Entrée" (point translation, compulsory results,
// strength classes, domains): a profile node at the top, its entries below it.
namespace records {

// The profile node of a selection: the node itself when its key has the profile prefix, else its
// parent. Null for no node.
QTreeWidgetItem* profileNodeOf(QTreeWidgetItem* node, const QString& profilePrefix);
// The profile node of each tree's selection; null when no node is selected.
QTreeWidgetItem* selectedFaktorProfile();
QTreeWidgetItem* selectedPflichtProfile();
QTreeWidgetItem* selectedSKProfile();
QTreeWidgetItem* selectedSpezProfile();
// The full path of a node as the trees write it: the texts from the top, joined by "\".
QString fullPath(const QTreeWidgetItem* node);

} // namespace records

namespace records {
class clsRecordEditor;
// The key of the record a class shows; -1 for a new record.
qint64 shownKey(const clsRecordEditor& record);
// The number a checked numeric text holds (0 when it holds none).
double numberOf(const QString& text);
} // namespace records
