#pragma once

#include "platform/db/Value.h"

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// What the payments tree tells the editors and commands of stake types, prize tables and
// competitions.
namespace payments {

// The payments tree of the main window; null without one.
QTreeWidget* paymentTree();
// The node that names the parent record of what is edited: the selected node when its kind is the
// parent's (Eins, Barg, Wett), else the selected node's parent. Null when nothing fits.
QTreeWidgetItem* contextNode(const QString& parentPrefix);
// Its record id; 0 when there is none.
qint64 contextId(const QString& parentPrefix);

// An amount as the dialogs and nodes show it: "0.00"; "" for Null.
QString amountText(const db::Value& value);
// A typed amount as shown once stored ("12.5" gives "12.50"); the text itself when it is no number.
QString typedAmountText(const QString& text);
// A share lies between 0 and 100 %: whether a typed number breaks that (a text that is no number
// does not; the numeric check tells that). Money: isNegativeAmount.
bool isOutsidePercent(const QString& text);

} // namespace payments
