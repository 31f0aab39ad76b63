/*
 * Wires the mouse events of the main window's lists to their actions. One table gives, per list,
 * the edit command, the popup menu and how a locked database limits them. installListHandling
 * walks that table to connect the signals, and the handlers look the list up again by name when an
 * event arrives. A list that is not in the table gets no sorting, editor or popup from here.
 * Columns travel 1-based between the handlers and become 0-based text indexes in sortKeyOf.
 */
#include "mainwindow/ListHandling.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Functions.h"
#include "platform/ui/UiServices.h"

#include <QAction>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

namespace mainwindow {

namespace {

// Checked at the moment of the double-click, not when the signals are connected, so locking or
// unlocking the database takes effect at once.
enum class When { Always, Unlocked, UnlockedAndSetPflicht };

// What a list does with the mouse.
struct ListBehaviour {
    QString list;
    QString editCommand; // run by a double-click; "" = none
    When editWhen;
    QString menu; // popped up by the right button; "" = none
    bool popupUnlockedOnly;
    QStringList entries; // shown in the popup; empty = all
    // Locked, the popup shows the menu as it stands (the lock has hidden its entries already).
    bool lockedPopupAsIs = false;
};

// Built on the first call and constant afterwards, so the row pointers that listBehaviourOf hands
// out stay valid. The rows are filled by position: a new member of ListBehaviour belongs at the
// end, with a default, or the values shift.
const std::vector<ListBehaviour>& listBehaviours()
{
    static const std::vector<ListBehaviour> table = {
        {S("lstSchuetzen"), S("mnuUserEdit"), When::Always, S("mnuUser"), false, {}},
        {S("lstSektion"), S("mnuExtSektionEdit"), When::Always, S("mnuExtras"), true,
         {S("mnuExtSektionEdit"), S("mnuExtSektionAdd"), S("mnuExtSektionMerge"), S("mnuExtSektionExport"),
          S("mnuExtLeerSekDel"), S("mnuExtSektionDel")},
         true},
        {S("lstUebung"), S("mnuUebungEdit"), When::Always, S("mnuUebung"), false, {}},
        {S("lstGewehr"), S("mnuGewehrEdit"), When::Unlocked, S("mnuGewehr"), true,
         {S("mnuGewehrEdit"), S("mnuGewehrAdd"), S("mnuGewehrA"), S("mnuGewehrDel")}},
        {S("lstMunition"), S("mnuMunEdit"), When::Unlocked, S("mnuGewehr"), true,
         {S("mnuMunEdit"), S("mnuMunAdd"), S("mnuGewehrB"), S("mnuMunDel")}},
        {S("lstwertung"), S("mnuWertungEdit"), When::Unlocked, S("mnuWertung"), true, {}},
        {S("lstAlter"), S("mnuExtAlterEdit"), When::Unlocked, S("mnuExtras"), true,
         {S("mnuExtAlterEdit"), S("mnuExtAlterAdd"), S("mnuExtAlterDel"), S("mnuSchemaLeer"), S("mnuExtAlterSet"),
          S("mnuExtAlterLoad")}},
        {S("lstLiga"), S("mnuMin"), When::Unlocked, S("mnuProgramm"), true, {S("mnuMin")}},
        {S("lstPflicht"), S("mnuSetPflicht"), When::UnlockedAndSetPflicht, S("mnuProgramm"), true, {S("mnuSetPflicht")}},
        {S("lstProtokoll"), {}, When::Always, {}, false, {}},
    };
    return table;
}

const ListBehaviour* listBehaviourOf(const QString& list)
{
    for (const ListBehaviour& b : listBehaviours())
        if (b.list == list)
            return &b;
    return nullptr;
}

// Gives null when the control is missing or is not a tree widget; installListHandling and
// ListColumnClick then skip the list.
QTreeWidget* listNamed(frmmirel& w, const QString& name)
{
    return qobject_cast<QTreeWidget*>(w.control(name));
}

} // namespace

// Turns a 1-based column into a 0-based text index. Column 3 of lstSchuetzen, the birth date,
// gives 7, where shooterRows puts the birthSortKey text; column 2 simply gives 1.
int sortKeyOf(const QString& list, int column)
{
    // The date columns sort by the hidden column that holds a sortable form of the date.
    static const struct {
        const char* list;
        int column;
        int key;
    } hidden[] = {{"lstSchuetzen", 3, 7}, {"lstUebung", 2, 3}, {"lstwertung", 5, 5}};
    for (const auto& h : hidden)
        if (list == QLatin1String(h.list) && column == h.column)
            return h.key;
    return column - 1;
}

void sortListBy(QTreeWidget* list, int key)
{
    // Both are noted before the items leave the tree, since taking them out drops the current item
    // and the selection. The pointers stay good because the items are moved, not deleted.
    QTreeWidgetItem* current = list->currentItem();
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    QList<QTreeWidgetItem*> items = list->invisibleRootItem()->takeChildren();
    std::stable_sort(items.begin(), items.end(), [key](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return db::compareSort(a->text(key), b->text(key)) < 0;
    });
    list->addTopLevelItems(items);
    // NoUpdate moves the current item without touching the selection, which the loop below
    // restores item by item.
    if (current)
        list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
}

QString doubleClickCommand(frmmirel& w, const QString& list)
{
    const ListBehaviour* b = listBehaviourOf(list);
    if (!b || b->editCommand.isEmpty() || !selectedItem(listNamed(w, list)))
        return QString();
    switch (b->editWhen) {
    case When::Always:
        break;
    case When::Unlocked:
        if (databaseLocked())
            return QString();
        break;
    // Asks the menu entry as well as the lock, so a double-click cannot run a command whose entry
    // is missing or disabled.
    case When::UnlockedAndSetPflicht: {
        const QAction* setPflicht = w.action(QStringLiteral("mnuSetPflicht"));
        if (databaseLocked() || !setPflicht || !setPflicht->isEnabled())
            return QString();
        break;
    }
    }
    return b->editCommand;
}

void installListHandling(frmmirel& w)
{
    for (const ListBehaviour& b : listBehaviours()) {
        QTreeWidget* list = listNamed(w, b.list);
        if (!list)
            continue;
        const QString name = b.list;
        // The list is the context object, so the connection ends with it. Qt counts sections from
        // 0, the handlers from 1. Calling installListHandling a second time would make each event
        // run its handler twice.
        QObject::connect(list->header(), &QHeaderView::sectionClicked, list,
                         [&w, name](int section) { ListColumnClick(w, name, section + 1); });
        // lstProtokoll has no edit command: it keeps the header click above but gets neither
        // double-click nor popup.
        if (b.editCommand.isEmpty())
            continue;
        QObject::connect(list, &QTreeWidget::itemDoubleClicked, list, [&w, name] { ListDblClick(w, name); });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // For scroll areas Qt reports this position in viewport coordinates, so the viewport, not
        // the list, maps it to the screen.
        QObject::connect(list, &QWidget::customContextMenuRequested, list, [&w, name, list](const QPoint& pos) {
            ListMouseDown(w, name, Qt::RightButton, list->viewport()->mapToGlobal(pos));
        });
    }
    QObject::connect(w.lstSektion, &QTreeWidget::itemClicked, w.lstSektion, [] { lstSektion_Click(); });
    QObject::connect(w.lstAlter, &QTreeWidget::itemClicked, w.lstAlter, [] { lstAlter_Click(); });
    onItemChosen(w.lstSchuetzen, ShowStatusSchuetze);
    onItemChosen(w.lstUebung, lstUebung_ItemClick);
}

} // namespace mainwindow

using mainwindow::ListBehaviour;
using mainwindow::databaseLocked;
using mainwindow::doubleClickCommand;
using mainwindow::installListHandling;
using mainwindow::listBehaviourOf;
using mainwindow::listNamed;
using mainwindow::onItemChosen;
using mainwindow::popupTopMenu;
using mainwindow::selectedItem;
using mainwindow::sortKeyOf;
using mainwindow::sortListBy;

void ListColumnClick(frmmirel& w, const QString& list, int column)
{
    if (list == QLatin1String("lstProtokoll")) {
        lstProtokoll_ColumnClick(w);
        return;
    }
    QTreeWidget* view = listNamed(w, list);
    // Column 0 must not get through: sortKeyOf would turn it into the index -1.
    if (!view || column < 1 || column > view->columnCount())
        return;
    sortListBy(view, sortKeyOf(list, column));
}

void ListDblClick(frmmirel& w, const QString& list)
{
    const QString command = doubleClickCommand(w, list);
    if (!command.isEmpty())
        w.runCommand(command);
}

void ListMouseDown(frmmirel& w, const QString& list, Qt::MouseButton button, const QPoint& globalPos)
{
    const ListBehaviour* b = listBehaviourOf(list);
    if (button != Qt::RightButton || !b || b->menu.isEmpty())
        return;
    // In a locked database lstSchuetzen and lstUebung still reach the normal popup below,
    // lstSektion shows its menu without an entry filter, and the other lists show nothing.
    if (databaseLocked() && b->popupUnlockedOnly) {
        if (b->lockedPopupAsIs)
            popupTopMenu(w, b->menu, {}, globalPos);
        return;
    }
    popupTopMenu(w, b->menu, b->entries, globalPos);
}

void lstSektion_Click()
{
    if (!gDBPath.isEmpty())
        MenuStateSektion();
}

void lstAlter_Click()
{
    if (!gDBPath.isEmpty())
        MenuStateAlter();
}

void lstProtokoll_ColumnClick(frmmirel& w)
{
    // The empty list is reported before gProtocolPrinter is checked, so the user gets the message
    // even when that pointer is null.
    if (w.lstProtokoll->topLevelItemCount() == 0) {
        ui::Ui().msgBox(QStringLiteral("Pas d'entrées existant!"), ui::Icon::Information);
        return;
    }
    if (!gProtocolPrinter)
        return;
    QStringList lines;
    for (int i = 0; i < w.lstProtokoll->topLevelItemCount(); ++i)
        lines << w.lstProtokoll->topLevelItem(i)->text(0);
    gProtocolPrinter->printInformationen(lines);
}
