/*
 * Turns mouse input on the main window's trees into menu commands and popups. One static table
 * says per tree which node kinds open an editor, which menu pops up and when the tree counts as
 * empty; installTreeHandling walks it and hooks up the trees it finds. A double-click goes through
 * TreeDblClick to treeDoubleClickCommand and on to runCommand, a right press through the
 * RightPress filter to TreeMouseDown and popupTopMenu. Choosing a node runs a handler without
 * arguments, which finds the window through gfrmmirel where it needs it; the programme tree also
 * keeps its loaded programme in gAktProgID.
 */
#include "mainwindow/TreeHandling.h"

#include "app/Converters.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <vector>

namespace mainwindow {

namespace {

// What a tree does with the mouse.
struct TreeBehaviour {
    QString tree;
    // The node kinds whose double-click opens an editor, with the command that does.
    std::vector<std::pair<QString, QString>> edits;
    QString menu;
    // Set only for treAuswertung. Its double-click stays blocked under the lock all the same,
    // since treeDoubleClickCommand does not look at this flag.
    bool popupWhenLocked;
    QStringList entries; // shown in the popup; empty = all
    // The tree counts as empty up to this many nodes (the groups tree always has its root).
    int emptyUpTo = 0;
};

const std::vector<TreeBehaviour>& treeBehaviours()
{
    using namespace keys;
    // The last four trees share mnuExtras, so their entries cut it down to the commands of the one
    // tree. treGruppen ends with emptyUpTo 1: with the root alone a double-click does nothing,
    // from 2 nodes on the node kind decides.
    static const std::vector<TreeBehaviour> table = {
        {S("treProgramm"), {{Subp, S("mnuProgEdit")}, {Kran, S("mnuProgKranz")}}, S("mnuProgramm"), false,
         {S("mnuProgEdit"), S("mnuProgAdd"), S("mnuProgAddWert"), S("mnuProgDel"), S("mnuLeerU"), S("mnuProgKranz"),
          S("mnuSave"), S("mnuKranz"), S("mnuKranzDel"), S("mnuProgProp"), S("mnuDurchBea")}},
        {S("treAuswertung"), {{Suba, S("mnuAuswertungEdit")}}, S("mnuAuswertung"), true, {}},
        {S("treZahlung"),
         {{Dopp, S("mnuBarEdit")}, {SBar, S("mnuBarEdit")}, {SPun, S("mnuBarEdit")}, {SWet, S("mnuBarEdit")}}, S("mnuBargaben"), false, {}},
        {S("treGruppen"), {{SubF, S("mnuGruppeEdit")}, {SubG, S("mnuGruppeEdit")}}, S("mnuGruppe"), false, {}, 1},
        {S("trePflicht"), {{Defi, S("mnuPflichtEdit")}}, S("mnuExtras"), false,
         {S("mnuPflichtEdit"), S("mnuPflichtAdd"), S("mnuPflichtDefAdd"), S("mnuleerQA"), S("mnuPflichtDel")}},
        {S("treSK"), {{Sksu, S("mnuExtSKedit")}}, S("mnuExtras"), false,
         {S("mnuExtSKedit"), S("mnuExtSkAdd"), S("mnuExtSkDefAdd"), S("mnuExtLeerDelSK"), S("mnuExtSkDel")}},
        {S("treSKSpez"), {{Besu, S("mnuExtSpezEdit")}}, S("mnuExtras"), false,
         {S("mnuExtSpezEdit"), S("mnuExtSpezAdd"), S("mnuExtSpezDefAdd"), S("mnuExtLeerDelTeil"), S("mnuExtSpezDel")}},
        {S("treFaktor"), {{Fasu, S("mnuExtFaktorEdit")}}, S("mnuExtras"), false,
         {S("mnuExtFaktorEdit"), S("mnuExtFaktorAdd"), S("mnuExtFaktorAddUm"), S("mnuExtLeerFaktorB"),
          S("mnuExtFaktorDel")}},
    };
    return table;
}

// The result points into the static table and stays valid while the program runs. Null means the
// tree has no row, which both callers check.
const TreeBehaviour* treeBehaviourOf(const QString& tree)
{
    for (const TreeBehaviour& b : treeBehaviours())
        if (b.tree == tree)
            return &b;
    return nullptr;
}

// Null when the window has no control of this name or the control is not a tree.
QTreeWidget* treeNamed(frmmirel& w, const QString& name)
{
    return qobject_cast<QTreeWidget*>(w.control(name));
}

// A right-button press pops up the tree's menu and is not passed on, so that the node under the
// pointer is not selected: the menu's commands act on the node selected before.
class RightPress : public QObject {
public:
    // Holds the window by reference, so the window must outlive the filter; the parent deletes the
    // filter.
    RightPress(frmmirel& w, QString tree, QObject* parent)
        : QObject(parent)
        , m_w(w)
        , m_tree(std::move(tree))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::RightButton) {
                TreeMouseDown(m_w, m_tree, Qt::RightButton, press->globalPosition().toPoint());
                // Returning true keeps the press from the tree. A left press falls through to the
                // base class, which returns false, and the tree selects as usual.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmmirel& m_w;
    QString m_tree;
};

// The search box selects its text once it has the focus (after the mouse press that gave it).
class TreeSelectOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Selecting at once would be undone, because the line edit handles the mouse press after
        // the focus event and sets its cursor. The zero timer waits until the event loop runs
        // again; with this as context it lapses if the filter is deleted.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, this, [] { txtSearchGruppe_GotFocus(); });
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QString treeDoubleClickCommand(frmmirel& w, const QString& tree)
{
    const TreeBehaviour* b = treeBehaviourOf(tree);
    QTreeWidget* view = treeNamed(w, tree);
    // A missing tree needs no test of its own: itemCount gives 0 for null, which is never above
    // emptyUpTo.
    if (!b || databaseLocked() || itemCount(view) <= b->emptyUpTo)
        return QString();
    // With "Suba12" selected in treAuswertung the kind is "Suba" and the result
    // "mnuAuswertungEdit"; an "Ausw" node has no pair and gives "". No selection gives the kind
    // "", which matches no pair either.
    const QString kind = nodeKind(selectedItem(view));
    for (const auto& [editKind, command] : b->edits)
        if (kind == editKind)
            return command;
    return QString();
}

// Call it once per window, after its controls exist: a second call would connect the double-click
// again and run each command twice.
void installTreeHandling(frmmirel& w)
{
    for (const TreeBehaviour& b : treeBehaviours()) {
        QTreeWidget* tree = treeNamed(w, b.tree);
        if (!tree)
            continue;
        const QString name = b.tree;
        // The name is copied because the lambda outlives this loop; the window is held by
        // reference only.
        QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [&w, name] { TreeDblClick(w, name); });
        // Qt then makes no context menu of its own from the right button, so the popup from
        // RightPress is the only one.
        tree->setContextMenuPolicy(Qt::PreventContextMenu);
        // Mouse events of an item view arrive at its viewport, so a filter on the tree itself
        // would miss them.
        tree->viewport()->installEventFilter(new RightPress(w, name, tree));
    }
    // Only these four trees have a handler for a chosen node; the other trees in the table get the
    // double-click and the popup alone.
    onItemChosen(w.treProgramm, treProgramm_Click);
    onItemChosen(w.treAuswertung, treAuswertung_NodeClick);
    onItemChosen(w.treZahlung, treZahlung_NodeClick);
    onItemChosen(w.treGruppen, treGruppen_NodeClick);
    w.txtSearchGruppe->installEventFilter(new TreeSelectOnFocus(w.txtSearchGruppe));
}

} // namespace mainwindow

using mainwindow::TreeBehaviour;
using mainwindow::WaitCursor;
using mainwindow::databaseLocked;
using mainwindow::installTreeHandling;
using mainwindow::itemCount;
using mainwindow::itemTag;
using mainwindow::nodeKind;
using mainwindow::onItemChosen;
using mainwindow::popupTopMenu;
using mainwindow::selectedItem;
using mainwindow::treeBehaviourOf;
using mainwindow::treeDoubleClickCommand;
namespace keys = mainwindow::keys;

void treProgramm_Click()
{
    frmmirel* w = gfrmmirel;
    if (!w || itemCount(w->treProgramm) == 0)
        return;
    // The programme: the node itself, the parent of a passage or weapon category, the grandparent
    // of a crown limit.
    const QTreeWidgetItem* node = selectedItem(w->treProgramm);
    const QString kind = nodeKind(node);
    // Climbs one level for anything but a programme, then below a second level for a node that is
    // still not at the root. From "Kran5" the path is Kate, then Prog; from "Subp3" the first step
    // already reaches Prog. Without a selection node stays null and the function returns before
    // the menu state is touched.
    if (kind != keys::Prog && node)
        node = node->parent();
    if (kind != keys::Prog && kind != keys::Subp && kind != keys::Kate && node)
        node = node->parent();
    if (!node)
        return;
    const qint64 progID = itemTag(node);
    // onItemChosen can run this both for the change of the current item and for the click, and
    // moving between nodes of one programme runs it too. The comparison spares loading the same
    // lists again.
    if (progID != gAktProgID) {
        const WaitCursor wait;
        LoadLinkPflicht(progID);
        ui::Ui().processEvents();
        LoadMinPflicht(progID);
        ui::Ui().processEvents();
        // Set only after both loads, so that a load that throws leaves the old id and choosing the
        // node again retries it.
        gAktProgID = long(progID);
    }
    MenuStateProgramm();
}

void treAuswertung_NodeClick()
{
    MenuStateAuswertung();
    ShowStatusAuswertung();
}

void treZahlung_NodeClick()
{
    MenuStateZahlung();
}

void treGruppen_NodeClick()
{
    MenuStateGruppen();
}

// Works on the selected node, not on the item the signal reports. An empty command covers each
// case in which nothing is to happen.
void TreeDblClick(frmmirel& w, const QString& tree)
{
    const QString command = treeDoubleClickCommand(w, tree);
    if (!command.isEmpty())
        w.runCommand(command);
}

// While the database is locked only a tree with popupWhenLocked goes on to the popup. An empty
// entries list passes through and shows the whole menu.
void TreeMouseDown(frmmirel& w, const QString& tree, Qt::MouseButton button, const QPoint& globalPos)
{
    const TreeBehaviour* b = treeBehaviourOf(tree);
    if (button != Qt::RightButton || !b || (databaseLocked() && !b->popupWhenLocked))
        return;
    popupTopMenu(w, b->menu, b->entries, globalPos);
}

// Runs from a timer after the focus event, hence the test that the window is still set.
void txtSearchGruppe_GotFocus()
{
    if (gfrmmirel)
        gfrmmirel->txtSearchGruppe->selectAll();
}
