/*
 * Enables and disables menu entries and tool-bar buttons to match what a list or tree holds and
 * which node is selected. Each MenuState function passes its view to runMember, which reads the
 * window into a StateInput, has a CommandDecision made from it and writes that decision back. Most
 * views are decided by a table whose column 0 is the empty view; the evaluation tree has code of
 * its own. An entry or button left out of the decision keeps the state it had, so a missing value
 * and "off" are different results throughout.
 */
#include "mainwindow/CommandState.h"

#include "app/AppState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <vector>

namespace mainwindow {

namespace {

// One entry of a member's table. The states give, column by column, the entry's value:
// '1' on, '0' off, '-' unchanged, 'P' on when lstPflicht has an item, 'Q' the competition query,
// 'C' on when the groups tree holds at most one node. A button that differs from its entry has
// states of its own.
struct Row {
    const char* item;
    // Position on the table's tool bar, counted from 1 with separators included; 0 means the entry
    // has no button.
    int button;
    // Needs one character for each column of its table, because applyColumn indexes it without a
    // length check. A new column therefore means a longer string in every row of that table.
    const char* states;
    // Null lets the button follow states.
    const char* buttonStates = nullptr;
};

struct Table {
    const char* toolBar; // "" for a member without buttons
    std::vector<Row> rows;
};

// The members that look at the count only: column 0 the empty state, column 1 the non-empty one.
const Table& countTable(StateView view)
{
    // Built on the first call and kept, so the returned reference stays valid after the function
    // ends.
    static const std::map<StateView, Table> tables = {
        {StateView::Schuetzen,
         {"tolSchuetzen",
          {{"mnuUserEdit", 1, "01"}, {"mnuUserAdd", 2, "11"}, {"mnuUserDel", 3, "01"}, {"mnuUserProp", 4, "01"},
           {"mnuUserEtikette", 0, "01"}, {"mnuStandblatt", 5, "01"}, {"mnuUserStandblatt", 0, "01"},
           {"mnuUserClear", 0, "11"}, {"mnuUser_Alter", 0, "11"}}}},
        {StateView::Uebung,
         {"tolProgramme",
          {{"mnuUebungEdit", 1, "01"}, {"mnuUebungAdd", 2, "11"}, {"mnuUebungDel", 3, "01"}, {"mnuUebungProp", 4, "01"},
           {"mnuSchiessKonv", 6, "01"}, {"mnuSchiessMeldung", 7, "01"}, {"mnuSchiessZusammen", 8, "01"},
           {"mnuSchiessFigur", 0, "01"}, {"mnuSchiessCopy", 0, "01"}, {"mnuSchiessWunsch", 0, "01"},
           {"mnuUebungWaffen", 0, "01"}}}},
        {StateView::Wertung,
         {"tolWertung", {{"mnuWertungEdit", 1, "01"}, {"mnuWertungAdd", 2, "11"}, {"mnuWertungDel", 3, "01"}}}},
        {StateView::Gewehr,
         {"tolWaffen", {{"mnuGewehrEdit", 1, "01"}, {"mnuGewehrAdd", 2, "11"}, {"mnuGewehrDel", 3, "01"}}}},
        {StateView::Munition, {"", {{"mnuMunEdit", 0, "01"}, {"mnuMunAdd", 0, "11"}, {"mnuMunDel", 0, "01"}}}},
        {StateView::Sektion,
         {"",
          {{"mnuExtSektionEdit", 0, "01"}, {"mnuExtSektionAdd", 0, "11"}, {"mnuExtSektionDel", 0, "01"},
           {"mnuExtSektionMerge", 0, "01"}, {"mnuExtSektionExport", 0, "01"}}}},
        {StateView::Alter,
         {"",
          {{"mnuExtAlterEdit", 0, "01"}, {"mnuExtAlterAdd", 0, "11"}, {"mnuExtAlterDel", 0, "01"},
           {"mnuExtAlterSet", 0, "01"}, {"mnuExtAlterLoad", 0, "11"}}}},
        {StateView::Pflicht,
         {"",
          {{"mnuPflichtEdit", 0, "01"}, {"mnuPflichtAdd", 0, "11"}, {"mnuPflichtDefAdd", 0, "01"},
           {"mnuPflichtDel", 0, "01"}}}},
        {StateView::SK,
         {"",
          {{"mnuExtSKedit", 0, "01"}, {"mnuExtSkAdd", 0, "11"}, {"mnuExtSkDel", 0, "01"}, {"mnuExtSkDefAdd", 0, "01"}}}},
        {StateView::SKSpez,
         {"",
          {{"mnuExtSpezEdit", 0, "01"}, {"mnuExtSpezAdd", 0, "11"}, {"mnuExtSpezDel", 0, "01"},
           {"mnuExtSpezDefAdd", 0, "01"}}}},
        {StateView::Faktor,
         {"",
          {{"mnuExtFaktorEdit", 0, "01"}, {"mnuExtFaktorAdd", 0, "11"}, {"mnuExtFaktorDel", 0, "01"},
           {"mnuExtFaktorAddUm", 0, "01"}}}},
    };
    // at() throws std::out_of_range for a view without an entry. The four trees with tables or
    // code of their own never get here; a new count-only view needs an entry above before
    // decideCommandState can handle it.
    return tables.at(view);
}

// Programme tree; columns: empty, Prog/Subp, Kate, Kran.
const Table kProgramm = {"tolVorlagen",
                         {{"mnuProgEdit", 1, "0100"},
                          {"mnuProgAdd", 2, "1100"},
                          {"mnuProgAddWert", 3, "0100"},
                          {"mnuProgDel", 4, "0100"},
                          {"mnuSetPflicht", 7, "0PP0"},
                          {"mnuMin", 10, "0111"},
                          {"mnuProgKranz", 11, "0001"},
                          {"mnuSave", 17, "0001"},
                          {"mnuKranz", 18, "0001"},
                          {"mnuKranzDel", 19, "0001"},
                          {"mnuProgProp", 12, "0100"},
                          {"mnuDurchBea", 13, "0010"}}};

// Payments tree; columns: empty, Eins/Dopp, Barg/SBar/SPun, Wett, SWet.
const Table kZahlung = {"",
                        {{"mnuBarEdit", 0, "01111"},
                         {"mnuBarDel", 0, "01111"},
                         {"mnuBarEinsatzAdd", 0, "11111"},
                         {"mnuBarDoppelAdd", 0, "01000"},
                         {"mnuBargabenAdd", 0, "11111"},
                         {"mnuBarAddDetail", 0, "00100"},
                         {"mnuBarWettAdd", 0, "11111"},
                         {"mnuBarWettAuswAdd", 0, "00011"},
                         {"mnuBarAuswerten", 0, "00011"},
                         {"mnuBarCheck", 0, "11111"},
                         {"mnuBarAuszeichnung", 0, "11111"},
                         {"mnuBarAuswGruppiert", 0, "000QQ"}}};

// Groups tree; columns: empty, Prof, Feld, SubF, Grup, SubG.
const Table kGruppen = {"tolGruppe",
                        {{"mnuGruppeEdit", 1, "001111"},
                         {"mnuGruppeFeldAdd", 2, "011111"},
                         {"mnuGruppeWaffeAdd", 3, "001111"},
                         {"mnuGruppeGrpAdd", 4, "001111"},
                         {"mnuGruppeSchuetzeAdd", 5, "000011"},
                         {"mnuGruppeMove", 7, "000011"},
                         {"mnuGruppeDel", 9, "011111", "001111"},
                         {"mnuGruppeCopy", 0, "0C1000"},
                         {"mnuGruppeStand", 0, "000001"},
                         {"mnuGruppeSearch", 11, "011111"}}};

// The column of a node kind; -1 for a kind the member does not list.
int columnOf(const QString& kind, std::initializer_list<std::initializer_list<const char*>> columns)
{
    // Numbering starts at 1 because column 0 is kept for the empty view. The groups must stand in
    // the order of the table's columns: for the programme tree "Prog" and "Subp" both give 1,
    // "Kate" gives 2 and "Kran" gives 3. An empty kind, meaning no selection, matches no group and
    // gives -1.
    int column = 1;
    for (const auto& kinds : columns) {
        for (const char* k : kinds)
            if (kind == QLatin1String(k))
                return column;
        ++column;
    }
    return -1;
}

// Copies one column of a table into the decision, for entries and for buttons. With "Kate"
// selected in the programme tree and three items in lstPflicht, column 2 applies: mnuSetPflicht
// has "0PP0", whose 'P' yields true, so the entry and button 7 of tolVorlagen go on, while
// mnuProgEdit with "0100" goes off together with button 1. The column must be 0 or more; callers
// filter out the -1 of columnOf first.
void applyColumn(CommandDecision& d, const Table& table, int column, const StateInput& in)
{
    // Turns a state character into on, off or no value. The letters P, Q and C are worked out from
    // the input here, so the tables themselves can stay constant.
    auto value = [&](char c) -> std::optional<bool> {
        switch (c) {
        case '1':
            return true;
        case '0':
            return false;
        case 'P':
            return in.pflichtCount > 0;
        case 'Q':
            return !in.competitionHasOtherReport;
        case 'C':
            return in.count <= 1;
        default:
            return std::nullopt;
        }
    };
    for (const Row& r : table.rows) {
        // The condition asks whether there is a value, not whether it is true: '0' gives an
        // optional that holds false, and that false must be stored or the entry would never be
        // disabled.
        if (const auto on = value(r.states[column]))
            d.items[QString::fromLatin1(r.item)] = *on;
        if (r.button <= 0)
            continue;
        // Entry and button can part here. For mnuGruppeDel with a "Prof" node selected (column 1)
        // the entry reads '1' from "011111" and is on, while button 9 reads '0' from "001111" and
        // is off.
        const char* states = r.buttonStates ? r.buttonStates : r.states;
        if (const auto on = value(states[column]))
            d.buttons[{QString::fromLatin1(table.toolBar), r.button}] = *on;
    }
}

// Decides the evaluation tree without a table, since two of its entries depend on the report type
// rather than on the node kind. An empty tree leaves just the add entry and its button 2 enabled
// and returns early, so the report type plays no part there.
CommandDecision decideAuswertung(const StateInput& in)
{
    CommandDecision d;
    const QString bar = QStringLiteral("tolAuswertung");
    if (in.count == 0) {
        for (const char* item : {"mnuAuswertungEdit", "mnuAuswertungDel", "mnuAuswertungAddAus", "mnuAuswertungRang",
                                  "mnuAuswGruppiert", "mnuDatExpExcel(0)", "mnuDatExpExcel(2)"})
            d.items[QString::fromLatin1(item)] = false;
        d.items[QStringLiteral("mnuAuswertungAdd")] = true;
        for (int b : {1, 3, 4, 5})
            d.buttons[{bar, b}] = false;
        d.buttons[{bar, 2}] = true;
        return d;
    }
    // mnuAuswertung is named in this list but not in the one for the empty tree, where it keeps
    // its earlier state.
    for (const char* item : {"mnuAuswertungEdit", "mnuAuswertungAdd", "mnuAuswertungDel", "mnuAuswertung",
                             "mnuAuswertungAddAus", "mnuAuswertungRang", "mnuDatExpExcel(0)"})
        d.items[QString::fromLatin1(item)] = true;
    // Grouped evaluation for the report types 1 and 2, the day list for type 2 alone; without a
    // selected profile neither.
    const int type = in.reportType.value_or(-1);
    d.items[QStringLiteral("mnuAuswGruppiert")] = type == 1 || type == 2;
    d.items[QStringLiteral("mnuDatExpExcel(2)")] = type == 2;
    for (int b = 1; b <= 5; ++b)
        d.buttons[{bar, b}] = true;
    return d;
}

// A button is addressed by its position; it follows its decision only while its command is built.
void setButtonEnabled(frmmirel& w, const ButtonRef& ref, bool on)
{
    // Without tool bars there is nothing to set; the menu entries are handled separately and are
    // not affected.
    if (!w.toolBars)
        return;
    QAction* button = w.toolBars->button(ref.toolBar, ref.position);
    // Separators take up a position but carry no command, so a reference that lands on one is
    // ignored, as is a position without a button.
    if (!button || button->isSeparator())
        return;
    // The decision knows the button by its place, whereas handlers are registered by name. The
    // name is therefore looked up from the tool bar and the button's key before asking the window
    // whether a handler exists.
    const QString command = ToolBars::commandOf(ref.toolBar, ToolBars::keyOf(button));
    button->setEnabled(on && w.hasCommand(command));
}

} // namespace

// Chooses table and column for the view. A kind that columnOf does not know gives -1 and adds no
// table entries, so a tree with nodes but no selection largely leaves the commands as they were.
CommandDecision decideCommandState(StateView view, const StateInput& in)
{
    CommandDecision d;
    switch (view) {
    case StateView::Programm: {
        // Column 0 needs an open database here. With no database and an empty tree there is no
        // selected kind either, so columnOf gives -1 and the decision stays empty.
        if (in.dbOpen && in.count == 0) {
            applyColumn(d, kProgramm, 0, in);
            break;
        }
        const int column = columnOf(in.kind, {{"Prog", "Subp"}, {"Kate"}, {"Kran"}});
        if (column > 0)
            applyColumn(d, kProgramm, column, in);
        break;
    }
    case StateView::Auswertung:
        return decideAuswertung(in);
    case StateView::Zahlung: {
        // The empty tree must be tested before the kind: without a node the kind is empty, and
        // columnOf would answer -1 instead of column 0.
        const int column = in.count == 0
                               ? 0
                               : columnOf(in.kind, {{"Eins", "Dopp"}, {"Barg", "SBar", "SPun"}, {"Wett"}, {"SWet"}});
        if (column >= 0)
            applyColumn(d, kZahlung, column, in);
        break;
    }
    case StateView::Gruppen: {
        // Set on each pass, because applyCommandDecision skips an empty caption. Otherwise the
        // wording chosen for a "Prof" node would remain after another node is selected.
        d.gruppeDelCaption = QStringLiteral("&Supprimer entrée");
        if (in.count == 0) {
            applyColumn(d, kGruppen, 0, in);
            break;
        }
        // Searching needs nodes but no selection, so it is enabled before the column is known and
        // survives the break below when the kind is not listed.
        d.items[QStringLiteral("mnuGruppeSearch")] = true;
        d.buttons[{QStringLiteral("tolGruppe"), 11}] = true;
        const int column = columnOf(in.kind, {{"Prof"}, {"Feld"}, {"SubF"}, {"Grup"}, {"SubG"}});
        if (column < 0)
            break;
        applyColumn(d, kGruppen, column, in);
        // Column 1 is the "Prof" node, for which mnuGruppeDel carries a different caption.
        if (column == 1)
            d.gruppeDelCaption = QStringLiteral("&Structure de groupe régler");
        break;
    }
    default: {
        // Sections and age categories show their empty state only while a database is open.
        const bool guarded = view == StateView::Sektion || view == StateView::Alter;
        // For the two guarded views, count 0 with a closed database gives empty = false and so
        // column 1: mnuExtSektionEdit with "01" is then on. With the database open the same count
        // gives column 0 and the entry is off. The other views ignore dbOpen.
        const bool empty = in.count == 0 && (!guarded || in.dbOpen);
        applyColumn(d, countTable(view), empty ? 0 : 1, in);
        break;
    }
    }
    return d;
}

// Writes the decision to the window. Names that are neither an action nor a menu are passed over,
// and whatever the decision does not name is left alone.
void applyCommandDecision(frmmirel& w, const CommandDecision& d)
{
    for (const auto& [name, on] : d.items) {
        // The action is tried first, and it also needs a registered handler. A name that belongs
        // to a submenu has no handler to ask for, so it follows the decision directly.
        if (QAction* a = w.action(name))
            a->setEnabled(on && w.hasCommand(name));
        else if (QMenu* m = w.menu(name))
            m->menuAction()->setEnabled(on);
    }
    for (const auto& [ref, on] : d.buttons)
        setButtonEnabled(w, ref, on);
    // An empty caption means that the view does not set one, so the present text must stay.
    if (!d.gruppeDelCaption.isEmpty())
        if (QAction* a = w.action(QStringLiteral("mnuGruppeDel")))
            a->setText(d.gruppeDelCaption);
}

namespace {

QTreeWidget* viewOf(frmmirel& w, StateView view)
{
    // Has no default label, so that compilers which check enum switches can point out a view added
    // to StateView but not here.
    switch (view) {
    case StateView::Schuetzen:
        return w.lstSchuetzen;
    case StateView::Uebung:
        return w.lstUebung;
    case StateView::Wertung:
        return w.lstwertung;
    case StateView::Gewehr:
        return w.lstGewehr;
    case StateView::Munition:
        return w.lstMunition;
    case StateView::Sektion:
        return w.lstSektion;
    case StateView::Alter:
        return w.lstAlter;
    case StateView::Pflicht:
        return w.trePflicht;
    case StateView::SK:
        return w.treSK;
    case StateView::SKSpez:
        return w.treSKSpez;
    case StateView::Faktor:
        return w.treFaktor;
    case StateView::Programm:
        return w.treProgramm;
    case StateView::Auswertung:
        return w.treAuswertung;
    case StateView::Zahlung:
        return w.treZahlung;
    case StateView::Gruppen:
        return w.treGruppen;
    }
    return nullptr;
}

} // namespace

// Collects everything the decision needs in one pass. The fields that need no database are filled
// first, so they are valid on the early return too.
StateInput readStateInput(frmmirel& w, StateView view)
{
    StateInput in;
    QTreeWidget* v = viewOf(w, view);
    in.count = itemCount(v);
    in.dbOpen = !gDBPath.isEmpty();
    QTreeWidgetItem* node = selectedItem(v);
    in.kind = nodeKind(node);
    // Filled for the programme tree alone, where the 'P' columns use it; the other views keep 0.
    if (view == StateView::Programm)
        in.pflichtCount = itemCount(w.lstPflicht);
    // Without a node or a connection the database fields keep their defaults: no report type, and
    // competitionHasOtherReport false, which makes 'Q' read as on.
    if (!node || !gConnection)
        return in;
    if (view == StateView::Auswertung) {
        // The profile of an exercise node is its parent.
        const QTreeWidgetItem* profile = in.kind == QLatin1String("Suba") ? node->parent() : node;
        if (profile) {
            // The node's tag is bound as the auswID of the profile. A null result leaves
            // reportType empty, which decideAuswertung treats as neither type 1 nor type 2.
            const db::Value report = gConnection->scalar(
                QStringLiteral("SELECT report FROM auswertung WHERE auswID = ?"), {itemTag(profile)});
            if (!report.isNull())
                in.reportType = int(report.toInt());
        }
    } else if (view == StateView::Zahlung && (in.kind == QLatin1String("Wett") || in.kind == QLatin1String("SWet"))) {
        // A "SWet" node sits below its competition, so its parent supplies the id; a "Wett" node
        // is the competition itself.
        const QTreeWidgetItem* competition = in.kind == QLatin1String("SWet") ? node->parent() : node;
        // One matching row is enough, hence LIMIT 1 and the test for null. With evaluations of
        // types 2 and 1 the query finds the second and the flag becomes true, which turns
        // mnuBarAuswGruppiert off. A competition without evaluations finds no row and leaves it
        // on. In SQL a NULL report does not satisfy <> 2, so such a profile does not count.
        if (competition)
            in.competitionHasOtherReport = !gConnection
                                                ->scalar(QStringLiteral(
                                                             "SELECT 1 FROM subwettkampf INNER JOIN auswertung"
                                                             " ON subwettkampf.auswID = auswertung.auswID"
                                                             " WHERE subwettkampf.wettkampfid = ? AND auswertung.report <> 2"
                                                             " LIMIT 1"),
                                                         {itemTag(competition)})
                                                .isNull();
    }
    return in;
}

} // namespace mainwindow

namespace {

// Runs read, decide and apply in that order for one view. Before the main window exists, or once
// gfrmmirel is null, the call does nothing, so callers need not check.
void runMember(mainwindow::StateView view)
{
    if (!gfrmmirel)
        return;
    const mainwindow::StateInput in = mainwindow::readStateInput(*gfrmmirel, view);
    mainwindow::applyCommandDecision(*gfrmmirel, mainwindow::decideCommandState(view, in));
}

} // namespace

using mainwindow::StateView;

void MenuStateSchuetzen() { runMember(StateView::Schuetzen); }
void MenuStateUebung() { runMember(StateView::Uebung); }
void MenuStateWertung() { runMember(StateView::Wertung); }
void MenuStateGewehr() { runMember(StateView::Gewehr); }
void MenuStateMunition() { runMember(StateView::Munition); }
void MenuStateSektion() { runMember(StateView::Sektion); }
void MenuStateAlter() { runMember(StateView::Alter); }
void MenuStatePflicht() { runMember(StateView::Pflicht); }
void MenuStateSK() { runMember(StateView::SK); }
void MenuStateSKSpez() { runMember(StateView::SKSpez); }
void MenuStateFaktor() { runMember(StateView::Faktor); }

void MenuStateProgramm()
{
    // Pending events first: a caller may just have changed the tree.
    ui::Ui().processEvents();
    runMember(StateView::Programm);
}

void MenuStateAuswertung() { runMember(StateView::Auswertung); }
void MenuStateZahlung() { runMember(StateView::Zahlung); }
void MenuStateGruppen() { runMember(StateView::Gruppen); }
