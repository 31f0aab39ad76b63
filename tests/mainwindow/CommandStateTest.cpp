// The command state: each member's decision table as cases (selection and database state ->
// enabled commands), and its application to the main window.
#include "WindowFixture.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/ToolbarTable.h"
#include "mainwindow/ViewItems.h"
#include "platform/db/Connection.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>

namespace mainwindow {

namespace {

// One row of a decision table. The rows below fill it by position, so a new field may only go at
// the end, with a default, or every row has to change. An entry or button named in neither list is
// expected to be absent from the decision, which is different from being switched off.
struct Case {
    const char* what;
    StateView view;
    StateInput in;
    // Entry names separated by spaces; itemsOf splits them. An empty string means that the
    // decision switches nothing on.
    const char* on;        // entries switched on
    const char* off;       // entries switched off
    // Counted from 1 and separated by spaces, so "1 3" means the first and the third button.
    // Members without a tool bar in toolBarOf leave both button lists empty.
    const char* buttonsOn; // positions in the member's tool bar
    const char* buttonsOff;
    // Rows that leave this out expect an empty caption from the decision; the rows of the groups
    // tree give it explicitly.
    const char* caption = ""; // of mnuGruppeDel
};

// The base of every table input. Fields not set here keep the defaults of StateInput, and the
// helpers below add the one extra value that their tree depends on.
StateInput input(int count, QString kind = {}, bool dbOpen = true)
{
    StateInput in;
    in.count = count;
    in.kind = std::move(kind);
    in.dbOpen = dbOpen;
    return in;
}
// The count is fixed at 3, so the tree is never empty and the result turns on the kind and on
// pflicht. For a "Prog" node, 0 expects mnuSetPflicht and button 7 off, while 2 expects both on;
// for a "Kran" node they stay off even with 3.
StateInput programme(QString kind, int pflicht)
{
    StateInput in = input(3, std::move(kind));
    in.pflichtCount = pflicht;
    return in;
}
// A null report stands for a tree with profiles but no selected one. That row still expects the
// general entries on, with mnuAuswGruppiert and mnuDatExpExcel(2) off because no type allows them.
StateInput profile(QString kind, std::optional<int> report)
{
    StateInput in = input(4, std::move(kind));
    in.reportType = report;
    return in;
}
// The flag matters in the rows for competition nodes: "Wett" with false expects
// mnuBarAuswGruppiert on, "SWet" with true expects it off. The "Eins" and "Dopp" rows use
// different values and still expect it off.
StateInput competition(QString kind, bool otherReport)
{
    StateInput in = input(6, std::move(kind));
    in.competitionHasOtherReport = otherReport;
    return in;
}

// Gives the name that buttonsOf puts into each ButtonRef. It has to match the name in the tool bar
// table, because EachButtonRunsAnEntryOfItsMember looks up the bar by the name found in the
// decision.
const char* toolBarOf(StateView v)
{
    switch (v) {
    case StateView::Schuetzen:
        return "tolSchuetzen";
    case StateView::Uebung:
        return "tolProgramme";
    case StateView::Wertung:
        return "tolWertung";
    case StateView::Gewehr:
        return "tolWaffen";
    case StateView::Programm:
        return "tolVorlagen";
    case StateView::Auswertung:
        return "tolAuswertung";
    case StateView::Gruppen:
        return "tolGruppe";
    // Members such as Munition, Sektion or Zahlung have no bar here. Their rows must keep both
    // button lists empty, otherwise buttonsOf would build references to a bar without a name.
    default:
        return "";
    }
}

// Turns the two lists of a row into the map form of CommandDecision::items, so that a single
// comparison covers names and states. For example, "mnuWertungAdd" on and "mnuWertungEdit
// mnuWertungDel" off gives three keys, one true and two false.
std::map<QString, bool> itemsOf(const char* on, const char* off)
{
    std::map<QString, bool> m;
    // Skipping empty parts matters for the rows with "": a plain split would return one empty
    // name, and the map would then expect an entry that does not exist.
    for (const QString& n : QString::fromUtf8(on).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m[n] = true;
    // The off list is written second, so a name put in both lists by mistake ends up as false.
    for (const QString& n : QString::fromUtf8(off).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m[n] = false;
    return m;
}

// The same conversion for buttons, with the member's bar added to each position. For Wertung, "2"
// on and "1 3" off gives {tolWertung, 2} true and {tolWertung, 1} and {tolWertung, 3} false.
std::map<ButtonRef, bool> buttonsOf(StateView v, const char* on, const char* off)
{
    std::map<ButtonRef, bool> m;
    const QString bar = QString::fromLatin1(toolBarOf(v));
    for (const QString& n : QString::fromUtf8(on).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m[{bar, n.toInt()}] = true;
    // The order of the numbers in a row is free, since the map sorts its keys. toInt returns 0 for
    // a part that is not a number, so a typing error shows up as an unexpected position 0.
    for (const QString& n : QString::fromUtf8(off).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m[{bar, n.toInt()}] = false;
    return m;
}

// Adjacent literals are joined without a separator, so each piece except the last must end with a
// space. Without it two names would merge into one and the comparison would fail.
const char* const kUserAll = "mnuUserEdit mnuUserAdd mnuUserDel mnuUserProp mnuUserEtikette mnuStandblatt "
                             "mnuUserStandblatt mnuUserClear mnuUser_Alter";
// The entries expected on as soon as there is one exercise. The row for an empty list has to name
// the same entries, divided between its on and off lists.
const char* const kUebungAll = "mnuUebungEdit mnuUebungAdd mnuUebungDel mnuUebungProp mnuSchiessKonv "
                               "mnuSchiessMeldung mnuSchiessZusammen mnuSchiessFigur mnuSchiessCopy "
                               "mnuSchiessWunsch mnuUebungWaffen";
const char* const kBarAll = "mnuBarEdit mnuBarDel mnuBarEinsatzAdd mnuBarDoppelAdd mnuBargabenAdd mnuBarAddDetail "
                            "mnuBarWettAdd mnuBarWettAuswAdd mnuBarAuswerten mnuBarCheck mnuBarAuszeichnung";
// These five stay on when the payments tree is empty, and the rows with a selected node repeat
// them in their on list. The row with payments but no selection expects no decision at all, so
// they do not appear there.
const char* const kBarAlways = "mnuBarEinsatzAdd mnuBargabenAdd mnuBarWettAdd mnuBarCheck mnuBarAuszeichnung";

// In the rows with a count of 0 and an open database, an add entry usually stays on while the
// entries that need an existing row go off. A closed database changes this by member: Sektion and
// Alter then expect all their entries on, and Programm expects an empty decision. Empty lists in
// both columns therefore mean "leave the state as it is", as for an unlisted programme kind. Gaps
// in the positions are deliberate expectations too: Uebung names 1 to 4 and 6 to 8, so a decision
// that mentions button 5 fails.
const Case kCases[] = {
    // Count members.
    {"no shooter", StateView::Schuetzen, input(0), "mnuUserAdd mnuUserClear mnuUser_Alter",
     "mnuUserEdit mnuUserDel mnuUserProp mnuUserEtikette mnuStandblatt mnuUserStandblatt", "2", "1 3 4 5"},
    {"shooters", StateView::Schuetzen, input(2), kUserAll, "", "1 2 3 4 5", ""},
    {"no exercise", StateView::Uebung, input(0), "mnuUebungAdd",
     "mnuUebungEdit mnuUebungDel mnuUebungProp mnuSchiessKonv mnuSchiessMeldung mnuSchiessZusammen "
     "mnuSchiessFigur mnuSchiessCopy mnuSchiessWunsch mnuUebungWaffen",
     "2", "1 3 4 6 7 8"},
    {"exercises", StateView::Uebung, input(1), kUebungAll, "", "1 2 3 4 6 7 8", ""},
    {"no value profile", StateView::Wertung, input(0), "mnuWertungAdd", "mnuWertungEdit mnuWertungDel", "2", "1 3"},
    {"value profiles", StateView::Wertung, input(5), "mnuWertungEdit mnuWertungAdd mnuWertungDel", "", "1 2 3", ""},
    {"no weapon", StateView::Gewehr, input(0), "mnuGewehrAdd", "mnuGewehrEdit mnuGewehrDel", "2", "1 3"},
    {"weapons", StateView::Gewehr, input(1), "mnuGewehrEdit mnuGewehrAdd mnuGewehrDel", "", "1 2 3", ""},
    {"no ammunition", StateView::Munition, input(0), "mnuMunAdd", "mnuMunEdit mnuMunDel", "", ""},
    {"ammunition", StateView::Munition, input(1), "mnuMunEdit mnuMunAdd mnuMunDel", "", "", ""},
    {"no section", StateView::Sektion, input(0), "mnuExtSektionAdd",
     "mnuExtSektionEdit mnuExtSektionDel mnuExtSektionMerge mnuExtSektionExport", "", ""},
    {"no section, no database", StateView::Sektion, input(0, {}, false),
     "mnuExtSektionEdit mnuExtSektionAdd mnuExtSektionDel mnuExtSektionMerge mnuExtSektionExport", "", "", ""},
    {"sections", StateView::Sektion, input(3),
     "mnuExtSektionEdit mnuExtSektionAdd mnuExtSektionDel mnuExtSektionMerge mnuExtSektionExport", "", "", ""},
    {"no age category", StateView::Alter, input(0), "mnuExtAlterAdd mnuExtAlterLoad",
     "mnuExtAlterEdit mnuExtAlterDel mnuExtAlterSet", "", ""},
    {"no age category, no database", StateView::Alter, input(0, {}, false),
     "mnuExtAlterEdit mnuExtAlterAdd mnuExtAlterDel mnuExtAlterSet mnuExtAlterLoad", "", "", ""},
    {"age categories", StateView::Alter, input(5),
     "mnuExtAlterEdit mnuExtAlterAdd mnuExtAlterDel mnuExtAlterSet mnuExtAlterLoad", "", "", ""},
    {"no compulsory profile", StateView::Pflicht, input(0), "mnuPflichtAdd",
     "mnuPflichtEdit mnuPflichtDefAdd mnuPflichtDel", "", ""},
    {"a compulsory rule selected", StateView::Pflicht, input(2, QStringLiteral("Defi")),
     "mnuPflichtEdit mnuPflichtAdd mnuPflichtDefAdd mnuPflichtDel", "", "", ""},
    {"no strength class", StateView::SK, input(0), "mnuExtSkAdd", "mnuExtSKedit mnuExtSkDel mnuExtSkDefAdd", "", ""},
    {"a class profile without rows", StateView::SK, input(1, QStringLiteral("Skpr")),
     "mnuExtSKedit mnuExtSkAdd mnuExtSkDel mnuExtSkDefAdd", "", "", ""},
    {"no participants table", StateView::SKSpez, input(0), "mnuExtSpezAdd",
     "mnuExtSpezEdit mnuExtSpezDel mnuExtSpezDefAdd", "", ""},
    {"participants tables", StateView::SKSpez, input(2, QStringLiteral("Besu")),
     "mnuExtSpezEdit mnuExtSpezAdd mnuExtSpezDel mnuExtSpezDefAdd", "", "", ""},
    {"no translation table", StateView::Faktor, input(0), "mnuExtFaktorAdd",
     "mnuExtFaktorEdit mnuExtFaktorDel mnuExtFaktorAddUm", "", ""},
    {"translation tables", StateView::Faktor, input(1, QStringLiteral("Fapr")),
     "mnuExtFaktorEdit mnuExtFaktorAdd mnuExtFaktorDel mnuExtFaktorAddUm", "", "", ""},

    // Programme tree.
    {"no programme", StateView::Programm, input(0), "mnuProgAdd",
     "mnuProgEdit mnuProgAddWert mnuProgDel mnuSetPflicht mnuMin mnuProgKranz mnuSave mnuKranz mnuKranzDel "
     "mnuProgProp mnuDurchBea",
     "2", "1 3 4 7 10 11 17 18 19 12 13"},
    {"programme without compulsory list", StateView::Programm, programme(QStringLiteral("Prog"), 0),
     "mnuProgEdit mnuProgAdd mnuProgAddWert mnuProgDel mnuMin mnuProgProp",
     "mnuSetPflicht mnuProgKranz mnuSave mnuKranz mnuKranzDel mnuDurchBea", "1 2 3 4 10 12", "7 11 17 18 19 13"},
    {"programme with compulsory list", StateView::Programm, programme(QStringLiteral("Prog"), 2),
     "mnuProgEdit mnuProgAdd mnuProgAddWert mnuProgDel mnuSetPflicht mnuMin mnuProgProp",
     "mnuProgKranz mnuSave mnuKranz mnuKranzDel mnuDurchBea", "1 2 3 4 7 10 12", "11 17 18 19 13"},
    {"passage as its programme", StateView::Programm, programme(QStringLiteral("Subp"), 2),
     "mnuProgEdit mnuProgAdd mnuProgAddWert mnuProgDel mnuSetPflicht mnuMin mnuProgProp",
     "mnuProgKranz mnuSave mnuKranz mnuKranzDel mnuDurchBea", "1 2 3 4 7 10 12", "11 17 18 19 13"},
    {"weapon category", StateView::Programm, programme(QStringLiteral("Kate"), 1), "mnuSetPflicht mnuMin mnuDurchBea",
     "mnuProgEdit mnuProgAdd mnuProgAddWert mnuProgDel mnuProgKranz mnuSave mnuKranz mnuKranzDel mnuProgProp",
     "7 10 13", "1 2 3 4 11 17 18 19 12"},
    {"weapon category without compulsory list", StateView::Programm, programme(QStringLiteral("Kate"), 0),
     "mnuMin mnuDurchBea",
     "mnuSetPflicht mnuProgEdit mnuProgAdd mnuProgAddWert mnuProgDel mnuProgKranz mnuSave mnuKranz mnuKranzDel "
     "mnuProgProp",
     "10 13", "7 1 2 3 4 11 17 18 19 12"},
    {"crown limits", StateView::Programm, programme(QStringLiteral("Kran"), 3),
     "mnuMin mnuProgKranz mnuSave mnuKranz mnuKranzDel",
     "mnuProgEdit mnuProgAdd mnuProgAddWert mnuProgDel mnuSetPflicht mnuProgProp mnuDurchBea", "10 11 17 18 19",
     "1 2 3 4 7 12 13"},
    {"a kind the programme tree does not list", StateView::Programm, programme(QStringLiteral("Xxxx"), 1), "", "", "",
     ""},
    {"programme nodes, none selected", StateView::Programm, programme(QString(), 1), "", "", "", ""},
    {"no database, empty tree", StateView::Programm, input(0, {}, false), "", "", "", ""},

    // Evaluation tree.
    {"no evaluation profile", StateView::Auswertung, input(0), "mnuAuswertungAdd",
     "mnuAuswertungEdit mnuAuswertungDel mnuAuswertungAddAus mnuAuswertungRang mnuAuswGruppiert mnuDatExpExcel(0) "
     "mnuDatExpExcel(2)",
     "2", "1 3 4 5"},
    {"profile of type 2", StateView::Auswertung, profile(QStringLiteral("Ausw"), 2),
     "mnuAuswertungEdit mnuAuswertungAdd mnuAuswertungDel mnuAuswertung mnuAuswertungAddAus mnuAuswertungRang "
     "mnuDatExpExcel(0) mnuAuswGruppiert mnuDatExpExcel(2)",
     "", "1 2 3 4 5", ""},
    {"profile of type 1", StateView::Auswertung, profile(QStringLiteral("Ausw"), 1),
     "mnuAuswertungEdit mnuAuswertungAdd mnuAuswertungDel mnuAuswertung mnuAuswertungAddAus mnuAuswertungRang "
     "mnuDatExpExcel(0) mnuAuswGruppiert",
     "mnuDatExpExcel(2)", "1 2 3 4 5", ""},
    {"profile of type 3", StateView::Auswertung, profile(QStringLiteral("Ausw"), 3),
     "mnuAuswertungEdit mnuAuswertungAdd mnuAuswertungDel mnuAuswertung mnuAuswertungAddAus mnuAuswertungRang "
     "mnuDatExpExcel(0)",
     "mnuAuswGruppiert mnuDatExpExcel(2)", "1 2 3 4 5", ""},
    {"exercise of a type-2 profile", StateView::Auswertung, profile(QStringLiteral("Suba"), 2),
     "mnuAuswertungEdit mnuAuswertungAdd mnuAuswertungDel mnuAuswertung mnuAuswertungAddAus mnuAuswertungRang "
     "mnuDatExpExcel(0) mnuAuswGruppiert mnuDatExpExcel(2)",
     "", "1 2 3 4 5", ""},
    {"profiles, none selected", StateView::Auswertung, profile(QString(), std::nullopt),
     "mnuAuswertungEdit mnuAuswertungAdd mnuAuswertungDel mnuAuswertung mnuAuswertungAddAus mnuAuswertungRang "
     "mnuDatExpExcel(0)",
     "mnuAuswGruppiert mnuDatExpExcel(2)", "1 2 3 4 5", ""},

    // Payments tree.
    {"no payment", StateView::Zahlung, input(0), kBarAlways,
     "mnuBarEdit mnuBarDel mnuBarDoppelAdd mnuBarAddDetail mnuBarWettAuswAdd mnuBarAuswerten mnuBarAuswGruppiert", "",
     ""},
    {"double-stake table", StateView::Zahlung, competition(QStringLiteral("Eins"), true),
     "mnuBarEdit mnuBarDel mnuBarDoppelAdd mnuBarEinsatzAdd mnuBargabenAdd mnuBarWettAdd mnuBarCheck "
     "mnuBarAuszeichnung",
     "mnuBarAddDetail mnuBarWettAuswAdd mnuBarAuswerten mnuBarAuswGruppiert", "", ""},
    {"double-stake amount", StateView::Zahlung, competition(QStringLiteral("Dopp"), false),
     "mnuBarEdit mnuBarDel mnuBarDoppelAdd mnuBarEinsatzAdd mnuBargabenAdd mnuBarWettAdd mnuBarCheck "
     "mnuBarAuszeichnung",
     "mnuBarAddDetail mnuBarWettAuswAdd mnuBarAuswerten mnuBarAuswGruppiert", "", ""},
    {"prize by points", StateView::Zahlung, competition(QStringLiteral("SPun"), false),
     "mnuBarEdit mnuBarDel mnuBarAddDetail mnuBarEinsatzAdd mnuBargabenAdd mnuBarWettAdd mnuBarCheck "
     "mnuBarAuszeichnung",
     "mnuBarDoppelAdd mnuBarWettAuswAdd mnuBarAuswerten mnuBarAuswGruppiert", "", ""},
    {"competition without other report", StateView::Zahlung, competition(QStringLiteral("Wett"), false),
     "mnuBarEdit mnuBarDel mnuBarWettAuswAdd mnuBarAuswerten mnuBarAuswGruppiert mnuBarEinsatzAdd mnuBargabenAdd "
     "mnuBarWettAdd mnuBarCheck mnuBarAuszeichnung",
     "mnuBarDoppelAdd mnuBarAddDetail", "", ""},
    {"competition evaluation with another report", StateView::Zahlung, competition(QStringLiteral("SWet"), true),
     "mnuBarEdit mnuBarDel mnuBarWettAuswAdd mnuBarAuswerten mnuBarEinsatzAdd mnuBargabenAdd mnuBarWettAdd "
     "mnuBarCheck mnuBarAuszeichnung",
     "mnuBarDoppelAdd mnuBarAddDetail mnuBarAuswGruppiert", "", ""},
    {"payments, none selected", StateView::Zahlung, competition(QString(), false), "", "", "", ""},

    // Groups tree.
    {"no group structure", StateView::Gruppen, input(0), "",
     "mnuGruppeEdit mnuGruppeFeldAdd mnuGruppeWaffeAdd mnuGruppeGrpAdd mnuGruppeSchuetzeAdd mnuGruppeMove "
     "mnuGruppeDel mnuGruppeCopy mnuGruppeStand mnuGruppeSearch",
     "", "1 2 3 4 5 7 9 11", "&Supprimer entrée"},
    {"the root alone", StateView::Gruppen, input(1, QStringLiteral("Prof")),
     "mnuGruppeFeldAdd mnuGruppeDel mnuGruppeCopy mnuGruppeSearch",
     "mnuGruppeEdit mnuGruppeWaffeAdd mnuGruppeGrpAdd mnuGruppeSchuetzeAdd mnuGruppeMove mnuGruppeStand", "2 11",
     "1 3 4 5 7 9", "&Structure de groupe régler"},
    {"the root of a structure", StateView::Gruppen, input(4, QStringLiteral("Prof")),
     "mnuGruppeFeldAdd mnuGruppeDel mnuGruppeSearch",
     "mnuGruppeEdit mnuGruppeWaffeAdd mnuGruppeGrpAdd mnuGruppeSchuetzeAdd mnuGruppeMove mnuGruppeCopy "
     "mnuGruppeStand",
     "2 11", "1 3 4 5 7 9", "&Structure de groupe régler"},
    {"a field", StateView::Gruppen, input(4, QStringLiteral("Feld")),
     "mnuGruppeEdit mnuGruppeFeldAdd mnuGruppeWaffeAdd mnuGruppeGrpAdd mnuGruppeDel mnuGruppeCopy mnuGruppeSearch",
     "mnuGruppeSchuetzeAdd mnuGruppeMove mnuGruppeStand", "1 2 3 4 9 11", "5 7", "&Supprimer entrée"},
    {"a field's weapon", StateView::Gruppen, input(4, QStringLiteral("SubF")),
     "mnuGruppeEdit mnuGruppeFeldAdd mnuGruppeWaffeAdd mnuGruppeGrpAdd mnuGruppeDel mnuGruppeSearch",
     "mnuGruppeSchuetzeAdd mnuGruppeMove mnuGruppeCopy mnuGruppeStand", "1 2 3 4 9 11", "5 7", "&Supprimer entrée"},
    {"a group", StateView::Gruppen, input(4, QStringLiteral("Grup")),
     "mnuGruppeEdit mnuGruppeFeldAdd mnuGruppeWaffeAdd mnuGruppeGrpAdd mnuGruppeSchuetzeAdd mnuGruppeMove "
     "mnuGruppeDel mnuGruppeSearch",
     "mnuGruppeCopy mnuGruppeStand", "1 2 3 4 5 7 9 11", "", "&Supprimer entrée"},
    {"a member", StateView::Gruppen, input(4, QStringLiteral("SubG")),
     "mnuGruppeEdit mnuGruppeFeldAdd mnuGruppeWaffeAdd mnuGruppeGrpAdd mnuGruppeSchuetzeAdd mnuGruppeMove "
     "mnuGruppeDel mnuGruppeStand mnuGruppeSearch",
     "mnuGruppeCopy", "1 2 3 4 5 7 9 11", "", "&Supprimer entrée"},
    {"a kind the groups tree does not list", StateView::Gruppen, input(4, QStringLiteral("Xxxx")), "mnuGruppeSearch",
     "", "11", "", "&Supprimer entrée"},
};

} // namespace

// Calls the decision function directly, without a window or a database, so a failure here points
// to the rules and not to how they are applied.
TEST(CommandState, EachMemberDecidesAsItsTable)
{
    for (const Case& c : kCases) {
        // All rows share the same three checks, so the trace is what tells in a failure message
        // which row is meant.
        SCOPED_TRACE(c.what);
        const CommandDecision d = decideCommandState(c.view, c.in);
        // The maps are compared whole: an extra entry, a missing one and a wrong state all fail. A
        // new entry in a member's decision therefore needs an update in each row of that member
        // that decides it.
        EXPECT_EQ(d.items, itemsOf(c.on, c.off));
        EXPECT_EQ(d.buttons, buttonsOf(c.view, c.buttonsOn, c.buttonsOff));
        // The captions contain accented letters, so they are decoded as UTF-8, as the source
        // literals are expected to be.
        EXPECT_EQ(d.gruppeDelCaption, QString::fromUtf8(c.caption));
    }
}

// Compares two decisions with each other instead of with a list, so it keeps holding when the
// programme rules change, as long as a passage follows its programme. Only the entries are
// compared; the buttons of a passage are covered by its table row.
TEST(CommandState, EveryPassageKindGivesItsProgrammesState)
{
    // 0 and 1 lie on either side of the point where mnuSetPflicht changes.
    for (int pflicht : {0, 1})
        EXPECT_EQ(decideCommandState(StateView::Programm, programme(QStringLiteral("Subp"), pflicht)).items,
                  decideCommandState(StateView::Programm, programme(QStringLiteral("Prog"), pflicht)).items);
}

// Walks through the types one by one, including those that have no table row. Type 1 expects
// grouped on and the day list off, type 2 both on, and type 0 or 3 both off.
TEST(CommandState, ReportTypesOfTheEvaluationProfile)
{
    // Grouped evaluation for types 1 and 2, the day list for type 2 alone.
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        const CommandDecision d = decideCommandState(StateView::Auswertung, profile(QStringLiteral("Ausw"), type));
        // at() throws for a missing key, so the test also requires that both entries are decided
        // for each type, even when the answer is off.
        EXPECT_EQ(d.items.at(QStringLiteral("mnuAuswGruppiert")), type == 1 || type == 2);
        EXPECT_EQ(d.items.at(QStringLiteral("mnuDatExpExcel(2)")), type == 2);
    }
}

TEST(CommandState, EachButtonRunsAnEntryOfItsMember)
{
    // The buttons are addressed by position: the key at each position must stand for an entry the
    // member switches, so that a button never shows another command's state.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const CommandDecision d = decideCommandState(c.view, c.in);
        for (const auto& [ref, on] : d.buttons) {
            // The lookup uses the bar name from the decision and not toolBarOf, so the decision is
            // checked against the real tool bar table.
            const ToolBarDef* bar = findToolBarDef(ref.toolBar);
            // An assertion and not an expectation: the next lines dereference the pointer. A
            // failure ends the whole test, including the remaining rows.
            ASSERT_TRUE(bar);
            // Positions count from 1, so a position equal to the number of buttons is still valid
            // and means the last one.
            ASSERT_LE(ref.position, int(bar->buttons.size()));
            // Position 2 is index 1. An index past the end would be undefined behaviour, which is
            // why the bound is asserted first.
            const QString command = bar->buttons[size_t(ref.position - 1)].command;
            EXPECT_TRUE(d.items.count(command)) << ref.toolBar.toStdString() << " " << ref.position;
            // Checked in one direction only: a button that is on needs an entry that is on. For a
            // button that is off, the state of the entry is not compared here.
            if (on) {
                EXPECT_TRUE(d.items.at(command)) << command.toStdString();
            }
        }
    }
}

// Applied to the window: the decision reaches the menu entries whose command is built; the others
// stay disabled.
class CommandStateWindow : public WindowTest {};

// Follows the shooters member through the window, first with an empty list and then with one row,
// which corresponds to the "no shooter" and "shooters" rows of the table.
TEST_F(CommandStateWindow, AMemberSwitchesEntriesWithACommandAndLeavesTheOthersOff)
{
    frmmirel& w = window();
    // An empty function is enough, because the test looks at the enabled state and never triggers
    // the entries. mnuUserClear, mnuUserProp and mnuUserEtikette get no command here although they
    // are expected on later, so the test relies on the window providing theirs.
    for (const char* name : {"mnuUserEdit", "mnuUserAdd", "mnuUserDel"})
        w.setCommand(QString::fromLatin1(name), [] {});
    // Only the path is set; this test opens no connection.
    gDBPath = QStringLiteral("/x.qxm");

    // The function takes no arguments and works from the window and the global state, so both must
    // be set up before the call.
    MenuStateSchuetzen();
    EXPECT_FALSE(w.action(QStringLiteral("mnuUserEdit"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("mnuUserAdd"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("mnuUserClear"))->isEnabled()) << "the purge also with an empty list";

    // Fetches the button anew on each call, so the same helper serves before and after the second
    // update. Positions count from 1, as in the table.
    auto button = [&](int position) { return w.toolBars->button(QStringLiteral("tolSchuetzen"), position)->isEnabled(); };
    EXPECT_FALSE(button(1));
    EXPECT_TRUE(button(2));

    // Passing the list as parent adds the row and hands over ownership, so nothing is deleted
    // here. The count goes from 0 to 1.
    auto* item = new QTreeWidgetItem(w.lstSchuetzen, {QStringLiteral("Muster Hans")});
    setItemTag(item, 7);
    // Called again so that the new row is taken into account; the checks below would otherwise
    // look at the state of the empty list.
    MenuStateSchuetzen();
    EXPECT_TRUE(w.action(QStringLiteral("mnuUserEdit"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("mnuUserDel"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("mnuUserProp"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("mnuUserEtikette"))->isEnabled()) << "the single label is built";
    EXPECT_TRUE(button(1));
    EXPECT_TRUE(button(3));
    EXPECT_TRUE(button(5)) << "results entry is built";
}

// Goes from the root to a field in one window, so it also shows that the caption is set back when
// the selection moves on and does not keep the root's text.
TEST_F(CommandStateWindow, TheGroupsMemberSetsTheDeleteCaptionByTheSelectedNode)
{
    frmmirel& w = window();
    auto* root = new QTreeWidgetItem(w.treGruppen, {QStringLiteral("Regroupement")});
    setItemKey(root, QStringLiteral("Prof"));
    auto* field = new QTreeWidgetItem(root, {QStringLiteral("Feld A")});
    // In the window the kind comes with a number, here the same 3 as in the tag, while the table
    // cases pass the bare "Feld". The test thus also covers getting the kind from a longer key.
    setItemKey(field, QStringLiteral("Feld3"));
    setItemTag(field, 3);

    // The selection has to be made before the call, since the node is not passed as an argument.
    w.treGruppen->setCurrentItem(root);
    MenuStateGruppen();
    EXPECT_EQ(w.action(QStringLiteral("mnuGruppeDel"))->text(), QStringLiteral("&Structure de groupe régler"));
    w.treGruppen->setCurrentItem(field);
    MenuStateGruppen();
    EXPECT_EQ(w.action(QStringLiteral("mnuGruppeDel"))->text(), QStringLiteral("&Supprimer entrée"));
}

// Here the report type is not handed in, as it is in the table cases, but has to come from the
// database row that belongs to the selected node.
TEST_F(CommandStateWindow, TheEvaluationMemberReadsTheProfilesReportType)
{
    const QString path = testenv::emptyDatabase();
    gDBPath = path;
    // The connection must be open before the insert below, and the rows must exist before the
    // first MenuStateAuswertung call.
    gConnection = db::Connection::open(path);
    // The ids 41 and 42 return in the keys and tags of the nodes below. Type 2 allows both checked
    // entries, type 3 neither.
    gConnection->execute(QStringLiteral("INSERT INTO auswertung (auswID, description, report) VALUES (41, 'Tag', 2),"
                                        " (42, 'Sektion', 3)"));
    frmmirel& w = window();
    // Both entries need a command, because an entry without one stays disabled whatever the
    // decision says, and the expected true cases would fail.
    for (const char* name : {"mnuAuswGruppiert", "mnuDatExpExcel(2)"})
        w.setCommand(QString::fromLatin1(name), [] {});
    // Builds a profile node whose key and tag carry the same id: 41 gives the key "Ausw41" and the
    // tag 41. The tree owns the node; the returned pointer is only for selecting it.
    auto addProfile = [&](qint64 id, const QString& text) {
        auto* n = new QTreeWidgetItem(w.treAuswertung, {text});
        setItemKey(n, QStringLiteral("Ausw") + QString::number(id));
        setItemTag(n, id);
        return n;
    };
    QTreeWidgetItem* day = addProfile(41, QStringLiteral("Tag"));
    QTreeWidgetItem* sections = addProfile(42, QStringLiteral("Sektion"));
    // The exercise sits below profile 41 and has its own number 9, for which no row is inserted.
    // It is expected to take type 2 from its parent, so both entries must be on.
    auto* exercise = new QTreeWidgetItem(day, {QStringLiteral("Stich")});
    setItemKey(exercise, QStringLiteral("Suba9"));
    setItemTag(exercise, 9);

    const struct {
        QTreeWidgetItem* node;
        // One flag serves for both entries because the types used here, 2 and 3, treat them alike.
        // A profile of type 1 would need a second flag, as it allows the grouped evaluation but
        // not the day list.
        bool grouped;
    } cases[] = {{day, true}, {sections, false}, {exercise, true}};
    // The order on, off, on makes each step change the state, so a result left over from the
    // previous node would be noticed.
    for (const auto& c : cases) {
        w.treAuswertung->setCurrentItem(c.node);
        MenuStateAuswertung();
        EXPECT_EQ(w.action(QStringLiteral("mnuAuswGruppiert"))->isEnabled(), c.grouped) << c.node->text(0).toStdString();
        EXPECT_EQ(w.action(QStringLiteral("mnuDatExpExcel(2)"))->isEnabled(), c.grouped);
    }
}

} // namespace mainwindow
