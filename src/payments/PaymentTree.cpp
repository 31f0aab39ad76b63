/*
 * Resolves the record a payments command works under from the tree's selection, and formats and
 * checks the amounts typed in the dialogs.
 */
#include "payments/PaymentTree.h"

#include "app/Numbers.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"

#include <QTreeWidget>

namespace payments {

QTreeWidget* paymentTree()
{
    return gfrmmirel ? gfrmmirel->treZahlung : nullptr;
}

QTreeWidgetItem* contextNode(const QString& parentPrefix)
{
    QTreeWidgetItem* node = mainwindow::selectedItem(paymentTree());
    // Climbs a single level: for Barg, an entry node gives its table, while a node two levels down
    // fails the second test.
    if (node && mainwindow::nodeKind(node) != parentPrefix)
        node = node->parent();
    if (node && mainwindow::nodeKind(node) != parentPrefix)
        return nullptr;
    return node;
}

qint64 contextId(const QString& parentPrefix)
{
    const QTreeWidgetItem* node = contextNode(parentPrefix);
    return node ? mainwindow::itemTag(node) : 0;
}

QString amountText(const db::Value& value)
{
    return value.isNullOrEmpty() ? QString() : FormatNumber(value.toDouble(), QStringLiteral("0.00"));
}

QString typedAmountText(const QString& text)
{
    const auto n = numberOrNone(text);
    return n ? FormatNumber(*n, QStringLiteral("0.00")) : text;
}

bool isOutsidePercent(const QString& text)
{
    const auto n = numberOrNone(text);
    // Both limits are allowed: 0 and 100 pass, 100.5 does not.
    return n && (*n < 0 || *n > 100);
}


} // namespace payments
