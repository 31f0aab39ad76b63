// The trees of the main window: selection, double-click and right-click dispatch, the search box.
#include "MenuEntries.h"
#include "WindowFixture.h"

#include "mainwindow/TreeHandling.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

namespace mainwindow {

namespace {

// Adds a node under the parent if there is one and otherwise at the top of the tree, so the tree
// argument may be null whenever a parent is given. Text and key are built from prefix and id, and
// the Tag is the bare id. The tree owns the node: a later clear() deletes it and leaves the
// returned pointer dangling.
QTreeWidgetItem* node(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& prefix, qint64 id)
{
    auto* n = parent ? new QTreeWidgetItem(parent, {prefix + QString::number(id)})
                     : new QTreeWidgetItem(tree, {prefix + QString::number(id)});
    setItemKey(n, nodeKey(prefix, id));
    setItemTag(n, id);
    return n;
}

// Finds a tree by its control name. The cast gives null for a control of another class, so the
// name must be that of a tree widget.
QTreeWidget* tree(frmmirel& w, const char* name)
{
    return qobject_cast<QTreeWidget*>(w.control(QString::fromLatin1(name)));
}

class TreeMouse : public WindowTest {
protected:
    // The programme's compulsory-results list then fails to load.
    frmmirel& windowOnADatabaseWithoutCompulsoryLinks()
    {
        // The global path and connection are set, and the table is dropped, before window() is
        // called, so the window meets the damaged database from the start.
        gDBPath = testenv::emptyDatabase();
        gConnection = db::Connection::open(gDBPath);
        gConnection->execute(QStringLiteral("DROP TABLE linkPflicht"));
        return window();
    }
};

} // namespace

TEST_F(TreeMouse, TheProgrammeTreeLoadsTheCompulsoryListsOfTheSelectedProgrammeOnce)
{
    const QString path = testenv::emptyDatabase();
    gDBPath = path;
    gConnection = db::Connection::open(path);
    // Programme 1 gets one compulsory link and programme 2 two minimum rows, so the row counts
    // below tell which programme was loaded. The subquery takes a profile that the database
    // already holds instead of assuming an id.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO linkPflicht (progID, ligaID, pflichtid) VALUES (1, 1, (SELECT min(pflichtid) FROM profilPflicht));"
        "INSERT INTO minpflicht (progID, ligaID, anzahl) VALUES (2, 1, 3), (2, 2, 4);"));
    frmmirel& w = window();
    // The handler does nothing, since the test looks only at whether the action is enabled.
    w.setCommand(QStringLiteral("mnuProgKranz"), [] {});
    QTreeWidgetItem* prog1 = node(w.treProgramm, nullptr, keys::Prog, 1);
    QTreeWidgetItem* pass1 = node(nullptr, prog1, keys::Subp, 11);
    QTreeWidgetItem* pass2 = node(nullptr, prog1, keys::Subp, 12);
    QTreeWidgetItem* prog2 = node(w.treProgramm, nullptr, keys::Prog, 2);
    // The crown limit lies two levels below its programme, so the click has to find the programme
    // through the ancestors of the node.
    QTreeWidgetItem* crown = node(nullptr, node(nullptr, prog2, keys::Kate, 21), keys::Kran, 31);

    w.treProgramm->setCurrentItem(pass1);
    treProgramm_Click();
    EXPECT_EQ(gAktProgID, 1);
    EXPECT_EQ(w.lstPflicht->topLevelItemCount(), 1);
    // Programme 1 has no row in minpflicht, so this list is empty although it was loaded.
    EXPECT_EQ(w.lstLiga->topLevelItemCount(), 0);

    // Another passage of the same programme reloads nothing.
    w.lstPflicht->clear();
    w.treProgramm->setCurrentItem(pass2);
    treProgramm_Click();
    // The list was emptied by hand. A reload would have put the one row of programme 1 back, so 0
    // shows that none took place.
    EXPECT_EQ(w.lstPflicht->topLevelItemCount(), 0);

    // A crown limit of another programme reloads both lists for it, and the crown commands follow.
    w.treProgramm->setCurrentItem(crown);
    treProgramm_Click();
    EXPECT_EQ(gAktProgID, 2);
    // The two minpflicht rows of programme 2.
    EXPECT_EQ(w.lstLiga->topLevelItemCount(), 2);
    EXPECT_TRUE(w.action(QStringLiteral("mnuProgKranz"))->isEnabled());

    // No selected node: nothing changes.
    w.treProgramm->clearSelection();
    treProgramm_Click();
    EXPECT_EQ(gAktProgID, 2);
}

TEST_F(TreeMouse, AProgrammeClickWhoseListsFailToLoadLeavesNoHourglass)
{
    frmmirel& w = windowOnADatabaseWithoutCompulsoryLinks();
    w.treProgramm->setCurrentItem(node(w.treProgramm, nullptr, keys::Prog, 1));

    // Called directly, the handler lets the database error through to its caller. The next test
    // takes the route over the signal, where the error must turn into a message instead.
    EXPECT_THROW(treProgramm_Click(), db::DbError);
    // A null override cursor means that the wait cursor was taken back on the way out of the
    // exception too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The lists were not loaded: the next click tries again.
    EXPECT_NE(gAktProgID, 1);
}

TEST_F(TreeMouse, AFailingSelectionOrCommandIsToldAndNotThrownThroughTheWindow)
{
    frmmirel& w = windowOnADatabaseWithoutCompulsoryLinks();
    QTreeWidgetItem* prog = node(w.treProgramm, nullptr, keys::Prog, 1);
    w.treProgramm->setCurrentItem(prog);

    // A click whose lists fail to load.
    ui.answer(ui::Answer::OK);
    EXPECT_NO_THROW(emit w.treProgramm->itemClicked(prog, 0));
    // Ends the test if no message came, since front() must not be called on an empty list.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messageTexts().front().contains(QStringLiteral("linkPflicht"))) << ui.messageTexts().front().toStdString();
    EXPECT_EQ(ui.messages().front().icon, ui::Icon::Critical);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A command that fails, run from its menu entry or its tool-bar button.
    w.setCommand(QStringLiteral("mnuInfo"), [] { throw db::DbError(QStringLiteral("disk I/O error")); });
    ui.answer(ui::Answer::OK);
    EXPECT_NO_THROW(w.action(QStringLiteral("mnuInfo"))->trigger());
    ui.answer(ui::Answer::OK);
    // The result is true although the command threw: the failure is told through the message box
    // and not through the return value.
    EXPECT_TRUE(w.runCommand(QStringLiteral("mnuInfo")));
    // Skips the message of the failed click at the start, which leaves one for each of the two
    // command runs.
    EXPECT_EQ(ui.messageTexts().mid(1), (QStringList{"disk I/O error", "disk I/O error"}));
}

TEST_F(TreeMouse, ADoubleClickOpensTheEditorOfTheSelectedNodesKind)
{
    frmmirel& w = window();
    QStringList ran;
    // Each command records its own name. The pointer is captured by value, and the string literal
    // behind it outlives the loop.
    for (const char* c : {"mnuProgEdit", "mnuProgKranz", "mnuAuswertungEdit", "mnuBarEdit", "mnuGruppeEdit",
                          "mnuPflichtEdit", "mnuExtSKedit", "mnuExtSpezEdit", "mnuExtFaktorEdit"})
        w.setCommand(QString::fromLatin1(c), [&ran, c] { ran << QString::fromLatin1(c); });
    // Each case builds a root with one child. An empty command means that a double-click on this
    // child opens nothing, as for a category below a programme.
    const struct {
        const char* tree;
        QString root;   // the kind of the root node
        QString child;  // the kind of its child, selected
        const char* command;
    } cases[] = {
        {"treProgramm", keys::Prog, keys::Subp, "mnuProgEdit"},
        {"treProgramm", keys::Prog, keys::Kate, ""},
        {"treAuswertung", keys::Ausw, keys::Suba, "mnuAuswertungEdit"},
        {"treZahlung", keys::Eins, keys::Dopp, "mnuBarEdit"},
        {"treZahlung", keys::Barg, keys::SBar, "mnuBarEdit"},
        {"treZahlung", keys::Barg, keys::SPun, "mnuBarEdit"},
        {"treZahlung", keys::Wett, keys::SWet, "mnuBarEdit"},
        {"treGruppen", keys::Feld, keys::SubF, "mnuGruppeEdit"},
        {"treGruppen", keys::Grup, keys::SubG, "mnuGruppeEdit"},
        {"trePflicht", keys::Prof, keys::Defi, "mnuPflichtEdit"},
        {"treSK", keys::Skpr, keys::Sksu, "mnuExtSKedit"},
        {"treSKSpez", keys::Bepr, keys::Besu, "mnuExtSpezEdit"},
        {"treFaktor", keys::Fapr, keys::Fasu, "mnuExtFaktorEdit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tree) + " " + c.child.toStdString());
        QTreeWidget* t = tree(w, c.tree);
        // Several cases use the same tree, so the nodes of the previous one are removed first.
        t->clear();
        ran.clear();
        QTreeWidgetItem* parent = node(t, nullptr, c.root, 1);
        QTreeWidgetItem* child = node(nullptr, parent, c.child, 2);
        // A parent node opens nothing.
        t->setCurrentItem(parent);
        TreeDblClick(w, QString::fromLatin1(c.tree));
        t->setCurrentItem(child);
        // A non-empty gDBKennwort stands for the locked state, in which a double-click must open
        // nothing.
        gDBKennwort = QStringLiteral("geheim");
        TreeDblClick(w, QString::fromLatin1(c.tree));
        // The variable is global, so it is emptied again, both for the double-click that should
        // work and for the next case.
        gDBKennwort.clear();
        TreeDblClick(w, QString::fromLatin1(c.tree));
        // Three double-clicks were made, on the parent, locked, and unlocked, and just the last
        // may run something. Joined without a separator, a second run would show as the name twice
        // over.
        EXPECT_EQ(ran.join(QString()), QString::fromLatin1(c.command));
    }
    // The crown limit opens its own editor.
    ran.clear();
    QTreeWidgetItem* prog = node(w.treProgramm, nullptr, keys::Prog, 5);
    w.treProgramm->setCurrentItem(node(nullptr, node(nullptr, prog, keys::Kate, 6), keys::Kran, 7));
    TreeDblClick(w, QStringLiteral("treProgramm"));
    EXPECT_EQ(ran, QStringList{"mnuProgKranz"});

    // The groups tree holding only its root counts as empty.
    ran.clear();
    w.treGruppen->clear();
    auto* root = new QTreeWidgetItem(w.treGruppen, {QStringLiteral("Regroupement")});
    // The root carries the bare prefix as its key, without an id, unlike the nodes made by node().
    setItemKey(root, keys::Prof);
    w.treGruppen->setCurrentItem(root);
    TreeDblClick(w, QStringLiteral("treGruppen"));
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(TreeMouse, ARightClickPopsUpTheTreesMenuWithItsEntriesOnly)
{
    frmmirel& w = window();
    // Four trees share mnuExtras, so each of them has to name its own part of that menu; an empty
    // list expects the whole menu.
    const struct {
        const char* tree;
        const char* menu;
        QStringList shown; // empty = all
    } cases[] = {
        {"treProgramm", "mnuProgramm",
         {"mnuProgEdit", "mnuProgAdd", "mnuProgAddWert", "mnuProgDel", "mnuLeerU", "mnuProgKranz", "mnuSave", "mnuKranz",
          "mnuKranzDel", "mnuProgProp", "mnuDurchBea"}},
        {"treAuswertung", "mnuAuswertung", {}},
        {"treZahlung", "mnuBargaben", {}},
        {"treGruppen", "mnuGruppe", {}},
        {"trePflicht", "mnuExtras", {"mnuPflichtEdit", "mnuPflichtAdd", "mnuPflichtDefAdd", "mnuleerQA", "mnuPflichtDel"}},
        {"treSK", "mnuExtras", {"mnuExtSKedit", "mnuExtSkAdd", "mnuExtSkDefAdd", "mnuExtLeerDelSK", "mnuExtSkDel"}},
        {"treSKSpez", "mnuExtras",
         {"mnuExtSpezEdit", "mnuExtSpezAdd", "mnuExtSpezDefAdd", "mnuExtLeerDelTeil", "mnuExtSpezDel"}},
        {"treFaktor", "mnuExtras",
         {"mnuExtFaktorEdit", "mnuExtFaktorAdd", "mnuExtFaktorAddUm", "mnuExtLeerFaktorB", "mnuExtFaktorDel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        // The right-click is passed as a function so that expectPopup() can prepare for the menu
        // before the click happens.
        expectPopup(ui, w, c.menu, c.shown, [&] { TreeMouseDown(w, QString::fromLatin1(c.tree), Qt::RightButton, QPoint(5, 5)); });
    }
}

TEST_F(TreeMouse, LockedOnlyTheEvaluationTreePopsUpItsMenu)
{
    frmmirel& w = window();
    gDBKennwort = QStringLiteral("geheim");
    for (const char* t : {"treProgramm", "treZahlung", "treGruppen", "trePflicht", "treSK", "treSKSpez", "treFaktor"})
        TreeMouseDown(w, QString::fromLatin1(t), Qt::RightButton, QPoint());
    // Seven locked trees were clicked and no user interface call was recorded. This is checked
    // before the evaluation tree adds its own.
    EXPECT_TRUE(ui.calls().empty());
    // Returning null closes the menu without choosing an entry.
    ui.onPopup([](QMenu&) { return nullptr; });
    TreeMouseDown(w, QStringLiteral("treAuswertung"), Qt::RightButton, QPoint());
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].title, QStringLiteral("mnuAuswertung"));
}

TEST_F(TreeMouse, ARightClickLeavesTheSelectionWhereItWas)
{
    frmmirel& w = window();
    // The window, page and tree are given real sizes so that the rows have rectangles that can be
    // clicked.
    w.resize(800, 600);
    w.showPage(7);
    w.treSK->setGeometry(0, 0, 300, 300);
    QTreeWidgetItem* selected = node(w.treSK, nullptr, keys::Skpr, 1);
    QTreeWidgetItem* other = node(w.treSK, nullptr, keys::Skpr, 2);
    w.treSK->setCurrentItem(selected);
    int popups = 0;
    ui.onPopup([&](QMenu&) {
        ++popups;
        return nullptr;
    });
    // The row rectangle is in viewport coordinates, which is why the event goes to the viewport
    // and not to the tree.
    const QPoint at = w.treSK->visualItemRect(other).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w.treSK->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // Sends a real mouse press instead of calling TreeMouseDown(). An item view normally selects
    // the row under a right press as well, so only this route shows that the selection stays put.
    QApplication::sendEvent(w.treSK->viewport(), &press);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(selectedItem(w.treSK), selected);
}

TEST_F(TreeMouse, SelectingANodeRefreshesItsTreesCommands)
{
    frmmirel& w = window();
    w.setCommand(QStringLiteral("mnuBarDoppelAdd"), [] {});
    w.setCommand(QStringLiteral("mnuGruppeStand"), [] {});
    QTreeWidgetItem* stake = node(w.treZahlung, nullptr, keys::Eins, 1);
    QTreeWidgetItem* prizes = node(w.treZahlung, nullptr, keys::Barg, 2);
    // Selecting in code is not a click, so the itemClicked signal is emitted by hand after it.
    w.treZahlung->setCurrentItem(stake);
    emit w.treZahlung->itemClicked(stake, 0);
    EXPECT_TRUE(w.action(QStringLiteral("mnuBarDoppelAdd"))->isEnabled());
    w.treZahlung->setCurrentItem(prizes);
    emit w.treZahlung->itemClicked(prizes, 0);
    // The command depends on the kind of node: it was enabled for the stake and must go off again
    // for the prizes.
    EXPECT_FALSE(w.action(QStringLiteral("mnuBarDoppelAdd"))->isEnabled());

    auto* root = new QTreeWidgetItem(w.treGruppen, {QStringLiteral("Regroupement")});
    setItemKey(root, keys::Prof);
    // Read from the inside out: a field below the root, a group below the field, and a member
    // below the group.
    QTreeWidgetItem* member = node(nullptr, node(nullptr, node(nullptr, root, keys::Feld, 1), keys::Grup, 2), keys::SubG, 3);
    w.treGruppen->setCurrentItem(member);
    emit w.treGruppen->itemClicked(member, 0);
    EXPECT_TRUE(w.action(QStringLiteral("mnuGruppeStand"))->isEnabled());
}

TEST_F(TreeMouse, TheSearchBoxSelectsItsTermOnFocus)
{
    frmmirel& w = window();
    w.txtSearchGruppe->setText(QStringLiteral("Muster"));
    // Puts the cursor in the middle with nothing selected, so the full selection found afterwards
    // comes from the focus handler.
    w.txtSearchGruppe->setCursorPosition(2);
    txtSearchGruppe_GotFocus();
    EXPECT_EQ(w.txtSearchGruppe->selectionStart(), 0);
    EXPECT_EQ(w.txtSearchGruppe->selectedText(), QStringLiteral("Muster"));
}

} // namespace mainwindow
