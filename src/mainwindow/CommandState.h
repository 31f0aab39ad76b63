#pragma once

#include <QString>
#include <map>
#include <optional>

class frmmirel;

// The command state: which menu entries and tool-bar buttons of the main window can be chosen,
// decided from the contents and the selection of one list or tree. The decision is a pure
// function; a thin part applies it to the window. An entry whose command is not built yet stays
// disabled whatever the decision says.
namespace mainwindow {

// A tool-bar button by its position (from 1, separators counted).
struct ButtonRef {
    QString toolBar;
    int position = 0;
    bool operator==(const ButtonRef&) const = default;
    bool operator<(const ButtonRef& o) const
    {
        return toolBar != o.toolBar ? toolBar < o.toolBar : position < o.position;
    }
};

// What one member decides: the Enabled value of every entry and button it touches (the others
// are absent), and the caption of mnuGruppeDel when it sets one.
struct CommandDecision {
    std::map<QString, bool> items;
    std::map<ButtonRef, bool> buttons;
    QString gruppeDelCaption;
};

// The list or tree a member looks at.
enum class StateView {
    Schuetzen, Uebung, Wertung, Gewehr, Munition, Sektion, Alter, Pflicht, SK, SKSpez, Faktor,
    Programm, Auswertung, Zahlung, Gruppen,
};

// What the members read.
struct StateInput {
    // Items of the list, nodes of the tree.
    int count = 0;
    // A database is open (gDBPath not empty).
    bool dbOpen = true;
    // Kind prefix of the selected node; "" when no node is selected.
    QString kind;
    // Items of lstPflicht (programme tree).
    int pflichtCount = 0;
    // Report type of the selected evaluation profile; none when no profile is selected or found.
    std::optional<int> reportType;
    // Payments tree: an evaluation of the selected competition uses a profile whose report type
    // is not 2 ("Classement individuel").
    bool competitionHasOtherReport = false;
};

CommandDecision decideCommandState(StateView view, const StateInput& input);

// Applies a decision to the main window.
void applyCommandDecision(frmmirel& w, const CommandDecision& decision);

// The inputs of a member as the main window shows them now (the payments and evaluation members
// also read the report types from the open database).
StateInput readStateInput(frmmirel& w, StateView view);

} // namespace mainwindow

// The fifteen members: each reads its list or tree of the main window, decides and applies.
// Whoever changes the contents or the selection of a list or tree calls its member afterwards.
void MenuStateSchuetzen();
void MenuStateUebung();
void MenuStateWertung();
void MenuStateGewehr();
void MenuStateMunition();
void MenuStateSektion();
void MenuStateAlter();
void MenuStatePflicht();
void MenuStateSK();
void MenuStateSKSpez();
void MenuStateFaktor();
void MenuStateProgramm();
void MenuStateAuswertung();
void MenuStateZahlung();
void MenuStateGruppen();
