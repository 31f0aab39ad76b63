// The lists of the main window: sorting by column, double-click and right-click dispatch.
#include "LoaderFixture.h"
#include "MenuEntries.h"
#include "WindowFixture.h"

#include "mainwindow/ListHandling.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/PageTable.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/ViewItems.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QCoreApplication>
#include <QTest>
#include <QTreeWidget>

namespace mainwindow {

namespace {

// Fills the main window's tree widgets with hand-made rows, drives the handlers for column clicks,
// double clicks and mouse buttons, and compares what happened with tables of expected results. The
// id that add() puts on an item is what order() reads back, so sorting is judged by record and not
// by text. Commands and popups are recorded through replaced callbacks and the fixture's ui
// object. Several tests steer the handlers through globals such as gDBKennwort and gDBPath, which
// have to be set before the handler is called. The last test works differently: it shows the
// window on an opened database and sends mouse events to the views.
QTreeWidget* list(frmmirel& w, const QString& name)
{
    return qobject_cast<QTreeWidget*>(w.control(name));
}

// Constructing the item with the list as its parent appends it as the last top-level row and gives
// the list ownership, so callers may keep the returned pointer until the list is cleared. The id
// must be tagged here because order() reads nothing else.
QTreeWidgetItem* add(QTreeWidget* l, const QStringList& texts, qint64 id)
{
    auto* item = new QTreeWidgetItem(l, texts);
    setItemTag(item, id);
    return item;
}

// Returns the ids from top to bottom as the list stands now. It walks top-level items, so children
// of a tree node would not appear.
QList<qint64> order(QTreeWidget* l)
{
    QList<qint64> ids;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        ids << itemTag(l->topLevelItem(i));
    return ids;
}

class Lists : public WindowTest {};

} // namespace

TEST_F(Lists, EachColumnSortsItsListAscending)
{
    // Three items whose texts come in another order in every column: a click on a column orders
    // the list by the column of its sort key, whatever the order before.
    frmmirel& w = window();
    for (const ListColumns& cols : listColumns()) {
        // A column click on this list prints its lines instead of sorting them, so it has no order
        // to check here.
        if (cols.list == QLatin1String("lstProtokoll"))
            continue;
        QTreeWidget* l = list(w, cols.list);
        // Clicks count columns from 1, so the loop runs up to and including the number of
        // captions, while the texts below are filled by 0-based index.
        for (int column = 1; column <= cols.captions.size(); ++column) {
            SCOPED_TRACE(cols.list.toStdString() + " " + std::to_string(column));
            l->clear();
            for (qint64 id = 0; id < 3; ++id) {
                // The text in column c is "t" plus (id + c) % 3, so neighbouring columns are
                // rotations of one another: ids 0, 1, 2 read t0, t1, t2 in column 0 but t1, t2, t0
                // in column 1. Sorting by a neighbouring column would therefore give another
                // order.
                QStringList texts;
                for (int c = 0; c < cols.captions.size(); ++c)
                    texts << QStringLiteral("t%1").arg((id + c) % 3);
                add(l, texts, id);
            }
            ListColumnClick(w, cols.list, column);
            // The key is the 0-based column that really decides the order, which can differ from
            // the clicked one. With key 1 the expected ids are (3-1)%3, (4-1)%3, (5-1)%3 = 2, 0,
            // 1, and those rows hold t0, t1, t2 in column 1.
            const int key = sortKeyOf(cols.list, column);
            // Item id has "t0" in column key when (id + key) % 3 == 0.
            const QList<qint64> expected{(3 - key % 3) % 3, (4 - key % 3) % 3, (5 - key % 3) % 3};
            EXPECT_EQ(order(l), expected);
            ListColumnClick(w, cols.list, column);
            EXPECT_EQ(order(l), expected) << "a second click keeps the ascending order";
        }
    }
}

// A date shown as day.month.year sorts wrongly as text: 01.02.1980, 02.01.1990, 03.12.1985 would
// give ids 1, 0, 2. The day numbers in the hidden column, 29252, 31384 and 32875, give 1, 2, 0, so
// the result shows which of the two columns was used.
TEST_F(Lists, TheDateColumnsSortByTheirHiddenSortableColumn)
{
    frmmirel& w = window();
    const struct {
        const char* list;
        int dateColumn; // 1-based, as clicked
        int hidden;     // 0-based
    } cases[] = {{"lstSchuetzen", 3, 7}, {"lstUebung", 2, 3}, {"lstwertung", 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        QTreeWidget* l = list(w, QString::fromLatin1(c.list));
        const int columns = l->columnCount();
        const struct {
            const char* date;
            const char* sortable;
        } dates[] = {{"02.01.1990", "32875"}, {"01.02.1980", "29252"}, {"03.12.1985", "31384"}};
        for (qint64 id = 0; id < 3; ++id) {
            // The row is sized by the widget's column count, not by the visible captions, so that
            // the hidden index is in range. The same "x" in the other columns gives them no order
            // of their own.
            QStringList texts(columns, QStringLiteral("x"));
            texts[c.dateColumn - 1] = QString::fromLatin1(dates[id].date);
            texts[c.hidden] = QString::fromLatin1(dates[id].sortable);
            add(l, texts, id);
        }
        ListColumnClick(w, QString::fromLatin1(c.list), c.dateColumn);
        EXPECT_EQ(order(l), (QList<qint64>{1, 2, 0})) << "1980, 1985, 1990, not the order of the texts";
    }
}

TEST_F(Lists, ShootersSortByBirthDateAcrossAllYears)
{
    // The loader's sortable form of a birth date, for a date with a four-digit day number too.
    frmmirel& w = window();
    const QDate dates[] = {QDate(1985, 12, 3), QDate(1920, 1, 2), QDate(1990, 1, 2)};
    for (qint64 id = 0; id < 3; ++id) {
        QStringList texts(w.lstSchuetzen->columnCount(), QString());
        texts[2] = dates[id].toString(QStringLiteral("dd.MM.yyyy"));
        // On the day count used in the test above, 2 January 1920 is day 7307. Compared as bare
        // text, "7307" would come after "32875" and put the oldest shooter last, so birthSortKey
        // has to give a form that orders correctly whatever the number of digits.
        texts[7] = birthSortKey(db::Value(dates[id]));
        add(w.lstSchuetzen, texts, id);
    }
    ListColumnClick(w, QStringLiteral("lstSchuetzen"), 3);
    EXPECT_EQ(order(w.lstSchuetzen), (QList<qint64>{1, 0, 2}));
}

// The fourth column decides: Eau, étui, fer, GP 90 gives ids 3, 2, 4, 1. A comparison by character
// code would put the capitals first and é last, giving 3, 1, 4, 2.
TEST_F(Lists, TextsSortAsPeopleReadThemAndTheSelectionStays)
{
    frmmirel& w = window();
    add(w.lstGewehr, {QStringLiteral("Stgw 90"), {}, {}, QStringLiteral("GP 90")}, 1);
    add(w.lstGewehr, {QStringLiteral("Karabiner"), {}, {}, QStringLiteral("étui")}, 2);
    QTreeWidgetItem* chosen = add(w.lstGewehr, {QStringLiteral("Fass 57"), {}, {}, QStringLiteral("Eau")}, 3);
    add(w.lstGewehr, {QStringLiteral("Pistole"), {}, {}, QStringLiteral("fer")}, 4);
    w.lstGewehr->setCurrentItem(chosen);
    // "Munition": by the ammunition's name, without regard to case, é beside e.
    ListColumnClick(w, QStringLiteral("lstGewehr"), 4);
    EXPECT_EQ(order(w.lstGewehr), (QList<qint64>{3, 2, 4, 1}));
    // This compares pointers, so the sort must move the existing items. Rebuilding the rows would
    // fail here even if an equal row were selected afterwards.
    EXPECT_EQ(selectedItem(w.lstGewehr), chosen);
}

TEST_F(Lists, AHeaderClickOnTheWindowSorts)
{
    frmmirel& w = window();
    add(w.lstMunition, {QStringLiteral("b")}, 1);
    add(w.lstMunition, {QStringLiteral("a")}, 2);
    // Emitting the header's signal instead of calling ListColumnClick covers the window's own
    // connection as well. The signal counts sections from 0, while ListColumnClick counts from 1.
    emit w.lstMunition->header()->sectionClicked(0);
    EXPECT_EQ(order(w.lstMunition), (QList<qint64>{2, 1}));
}

TEST_F(Lists, ADoubleClickOpensTheEditorOfItsList)
{
    frmmirel& w = window();
    QStringList ran;
    // Each command is replaced by one that notes its own name. The name is captured by value
    // because the loop variable changes, and the list by reference so that all of them write to
    // the same record.
    for (const char* c : {"mnuUserEdit", "mnuExtSektionEdit", "mnuUebungEdit", "mnuGewehrEdit", "mnuMunEdit",
                          "mnuWertungEdit", "mnuExtAlterEdit", "mnuMin", "mnuSetPflicht"})
        w.setCommand(QString::fromLatin1(c), [&ran, c] { ran << QString::fromLatin1(c); });
    const struct {
        const char* list;
        const char* unlocked;
        // The command expected while gDBKennwort is not empty; an empty string means that the
        // double click must do nothing.
        const char* locked;
    } cases[] = {
        {"lstSchuetzen", "mnuUserEdit", "mnuUserEdit"},
        {"lstSektion", "mnuExtSektionEdit", "mnuExtSektionEdit"},
        {"lstUebung", "mnuUebungEdit", "mnuUebungEdit"},
        {"lstGewehr", "mnuGewehrEdit", ""},
        {"lstMunition", "mnuMunEdit", ""},
        {"lstwertung", "mnuWertungEdit", ""},
        {"lstAlter", "mnuExtAlterEdit", ""},
        {"lstLiga", "mnuMin", ""},
        {"lstPflicht", "mnuSetPflicht", ""},
        {"lstProtokoll", "", ""},
    };
    // The double click on lstPflicht depends on this entry being enabled, so it has to be switched
    // on before the table is run.
    w.action(QStringLiteral("mnuSetPflicht"))->setEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const QString name = QString::fromLatin1(c.list);
        QTreeWidget* l = list(w, name);
        ran.clear();
        ListDblClick(w, name);
        EXPECT_TRUE(ran.isEmpty()) << "empty list";
        QTreeWidgetItem* item = add(l, {QStringLiteral("eins")}, 1);
        ListDblClick(w, name);
        EXPECT_TRUE(ran.isEmpty()) << "nothing selected";
        l->setCurrentItem(item);
        // The list is double-clicked twice with the same selection, first with an empty
        // gDBKennwort and then with one set, and both results collect in ran. It is emptied again
        // so that the next list starts unlocked.
        gDBKennwort.clear();
        ListDblClick(w, name);
        gDBKennwort = QStringLiteral("geheim");
        ListDblClick(w, name);
        gDBKennwort.clear();
        // Joining with a space and trimming lets one comparison cover both calls. For lstSchuetzen
        // both sides read "mnuUserEdit mnuUserEdit"; for lstGewehr the expected "mnuGewehrEdit "
        // is trimmed to one name, and for lstProtokoll nothing is left.
        EXPECT_EQ(ran.join(QLatin1Char(' ')), QStringList({QString::fromLatin1(c.unlocked), QString::fromLatin1(c.locked)})
                                                   .join(QLatin1Char(' '))
                                                   .trimmed());
    }
    // The compulsory-results list opens its command only while the entry is enabled.
    ran.clear();
    // The row added in the loop is still selected and gDBKennwort is empty, so the disabled entry
    // is what stops the command here.
    w.action(QStringLiteral("mnuSetPflicht"))->setEnabled(false);
    ListDblClick(w, QStringLiteral("lstPflicht"));
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(Lists, ARightClickPopsUpTheListsMenuWithItsEntriesOnly)
{
    frmmirel& w = window();
    const struct {
        const char* list;
        const char* menu;
        QStringList shown; // empty = all
    } cases[] = {
        {"lstSchuetzen", "mnuUser", {}},
        {"lstUebung", "mnuUebung", {}},
        {"lstwertung", "mnuWertung", {}},
        {"lstGewehr", "mnuGewehr", {"mnuGewehrEdit", "mnuGewehrAdd", "mnuGewehrA", "mnuGewehrDel"}},
        {"lstMunition", "mnuGewehr", {"mnuMunEdit", "mnuMunAdd", "mnuGewehrB", "mnuMunDel"}},
        {"lstLiga", "mnuProgramm", {"mnuMin"}},
        {"lstPflicht", "mnuProgramm", {"mnuSetPflicht"}},
        {"lstAlter", "mnuExtras",
         {"mnuExtAlterEdit", "mnuExtAlterAdd", "mnuExtAlterDel", "mnuSchemaLeer", "mnuExtAlterSet", "mnuExtAlterLoad"}},
        {"lstSektion", "mnuExtras",
         {"mnuExtSektionEdit", "mnuExtSektionAdd", "mnuExtSektionMerge", "mnuExtSektionExport", "mnuExtLeerSekDel",
          "mnuExtSektionDel"}},
    };
    // Several lists share one menu, for example lstGewehr and lstMunition share mnuGewehr, so the
    // menu's name alone does not prove the right popup. The set of shown entries tells them apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        expectPopup(ui, w, c.menu, c.shown, [&] { ListMouseDown(w, QString::fromLatin1(c.list), Qt::RightButton, QPoint(10, 10)); });
    }
    // The left button pops up nothing; the protocol list has no menu.
    ListMouseDown(w, QStringLiteral("lstSchuetzen"), Qt::LeftButton, QPoint());
    ListMouseDown(w, QStringLiteral("lstProtokoll"), Qt::RightButton, QPoint());
}

TEST_F(Lists, ALockedDatabaseKeepsTheGuardedListsMenusShut)
{
    frmmirel& w = window();
    gDBKennwort = QStringLiteral("geheim");
    for (const char* l : {"lstwertung", "lstGewehr", "lstMunition", "lstLiga", "lstPflicht", "lstAlter"})
        ListMouseDown(w, QString::fromLatin1(l), Qt::RightButton, QPoint());
    EXPECT_TRUE(ui.calls().empty());

    // The sections list shows the Tools menu as the lock left it; the shooters list its menu.
    QAction* hiddenByLock = w.action(QStringLiteral("mnuExtSektionDel"));
    // Hides one entry by hand, as the lock would, to see whether building the popup brings it
    // back.
    hiddenByLock->setVisible(false);
    QStringList seen;
    // The visible entries have to be read while the menu is up. Returning nullptr means that no
    // entry was chosen, so no command follows.
    ui.onPopup([&](QMenu& m) {
        seen = visibleEntries(m);
        return nullptr;
    });
    ListMouseDown(w, QStringLiteral("lstSektion"), Qt::RightButton, QPoint());
    EXPECT_FALSE(seen.contains(QStringLiteral("mnuExtSektionDel")));
    // This entry is not among the six that the sections list shows when unlocked, so its presence
    // proves that the menu was not narrowed to the list's own entries.
    EXPECT_TRUE(seen.contains(QStringLiteral("mnuPflichtEdit")));
    // Checked again after the popup has closed, because code that narrows a menu and then restores
    // it could make a hidden entry visible.
    EXPECT_FALSE(hiddenByLock->isVisible());
    ui.onPopup([](QMenu&) { return nullptr; });
    ListMouseDown(w, QStringLiteral("lstSchuetzen"), Qt::RightButton, QPoint());
    // One popup for the sections list and one for the shooters list; the six guarded lists above
    // must have added none.
    EXPECT_EQ(ui.calls().size(), 2u);
}

TEST_F(Lists, TheSectionAndAgeListsRefreshTheirCommandsOnlyWithADatabase)
{
    frmmirel& w = window();
    w.setCommand(QStringLiteral("mnuExtAlterEdit"), [] {});
    lstAlter_Click();
    EXPECT_FALSE(w.action(QStringLiteral("mnuExtAlterEdit"))->isEnabled());
    // The test does not open this file: a path in gDBPath together with a row in the list is
    // enough for the click to enable the entry.
    gDBPath = QStringLiteral("/x.mdb");
    add(w.lstAlter, {QStringLiteral("Elite")}, 1);
    lstAlter_Click();
    EXPECT_TRUE(w.action(QStringLiteral("mnuExtAlterEdit"))->isEnabled());
}

TEST_F(Lists, AnEmptyProtocolListHasNothingToPrint)
{
    frmmirel& w = window();
    // The answer is set before the click, because the message box asks for it while
    // ListColumnClick is still running.
    ui.answer(ui::Answer::OK);
    ListColumnClick(w, QStringLiteral("lstProtokoll"), 1);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas d'entrées existant!")});
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);

    // Keeps the lines it is given, so the test can compare what would be printed with the rows of
    // the list.
    struct Printer : ProtocolPrinter {
        QStringList printed;
        void printInformationen(const QStringList& lines) override { printed = lines; }
    } printer;
    gProtocolPrinter = &printer;
    const QStringList& printed = printer.printed;
    for (const char* line : {"eins", "zwei", "drei"})
        new QTreeWidgetItem(w.lstProtokoll, {QString::fromLatin1(line)});
    ListColumnClick(w, QStringLiteral("lstProtokoll"), 1);
    // The printer must receive one line per row, in list order and not sorted.
    EXPECT_EQ(printed, (QStringList{"eins", "zwei", "drei"}));
}

TEST_F(Lists, AClickOnAShooterShowsItInTheStatusBar)
{
    frmmirel& w = window();
    QTreeWidgetItem* item = add(w.lstSchuetzen, {QStringLiteral("Muster Hans")}, 3);
    w.lstSchuetzen->setCurrentItem(item);
    // Emits the view's signal, so the test covers the connection from the list to the status bar
    // as well as the text that is shown.
    emit w.lstSchuetzen->itemClicked(item, 0);
    EXPECT_EQ(w.stamirel->panel(QStringLiteral("user"))->text(), QStringLiteral("Muster Hans"));
}

class ListsOnADatabase : public LoaderTest {};

TEST_F(ListsOnADatabase, AClickOnTheEmptyPartOfAViewKeepsItsSelectedItem)
{
    // The exercise list, the shooters list (several may be selected) and a tree, each on its
    // page of the shown window: a click below the last item must not leave the commands without
    // their selected item, and a click on an item still chooses it.
    openEmpty();
    frmmirel& w = window();
    // The clicks below are aimed at pixel positions, so the window needs a real size and must be
    // on screen before any geometry is read.
    w.resize(1200, 850);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, testenv::kHangMs));
    const struct {
        const char* name;
        int page;
    } views[] = {{"lstUebung", 6}, {"lstSchuetzen", 1}, {"treAuswertung", 5}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        w.showPage(v.page);
        QTreeWidget* view = list(w, QString::fromUtf8(v.name));
        ASSERT_TRUE(view);
        // Leaves just the two rows added next, so that the bottom of the view stays free of items.
        view->clear();
        QTreeWidgetItem* first = add(view, {QStringLiteral("a")}, 1);
        QTreeWidgetItem* second = add(view, {QStringLiteral("b")}, 2);
        view->setCurrentItem(first);
        // Lets pending layout work finish, since the viewport height and item rectangles used
        // below depend on it.
        QCoreApplication::processEvents();
        // The Open command enables the work area; this test only connects.
        for (QWidget* p = view; p; p = p->parentWidget())
            p->setEnabled(true);
        ASSERT_TRUE(view->isVisible());
        const QPoint empty(10, view->viewport()->height() - 5);
        // Guards the test itself: if a row reached down to this point, the next click would select
        // it and say nothing about empty space.
        ASSERT_EQ(view->itemAt(empty), nullptr);
        // Item views receive their mouse events on the viewport, so the click goes there and uses
        // viewport coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, empty);
        EXPECT_EQ(selectedItem(view), first);
        // The counterpart of the empty click: keeping the selection must not be achieved by
        // ignoring clicks altogether.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(second).center());
        EXPECT_EQ(selectedItem(view), second);
    }
}

} // namespace mainwindow
