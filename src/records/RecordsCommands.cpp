/*
 * Ties the menu commands and tools of the record editors to the main window. Two tables pair a
 * name with the function that runs for it, and registerRecordsCommands hands both to the window it
 * is given. It then lends out dialogs that other code reaches only through an interface: the
 * recount window from here, the others through lendShooterWindows and lendExerciseWindows. The
 * handlers themselves live in the command sources included here, so a new command needs its
 * function there and a row in the table here.
 */
#include "records/RecordsCommands.h"

#include "app/AppState.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/Lend.h"
#include "mainwindow/SpecialTools.h"
#include "mainwindow/frmmirel.h"
#include "records/AuswertungCommands.h"
#include "records/ExerciseCommands.h"
#include "records/GroupCommands.h"
#include "records/ProgrammeCommands.h"
#include "records/SectionCommands.h"
#include "records/ShooterCommands.h"
#include "records/WeaponCommands.h"
#include "records/clsAltersstufe.h"
#include "records/clsKranz.h"
#include "records/frmHelfer.h"
#include "records/frmInfoAlter.h"
#include "records/frmSaveKranz.h"
#include "records/frmSchemaAlter.h"
#include "records/frmSektionMerge.h"
#include "records/frmUserMerge.h"

namespace {

using mainwindow::CommandTable;

// Builds the table on the first call and returns the same object on each later one. The reference
// stays valid until the program ends, so a caller may keep it without a copy.
const CommandTable& recordsCommands()
{
    // The string is the key by which the main window finds the command, so renaming a handler is
    // harmless while changing its string cuts the connection. The handlers are entered bare,
    // without a wrapper like specialTool below; the section and shooter handlers therefore test
    // for the main window themselves before they touch it.
    static const CommandTable table = {
        // shooters
        {"mnuUserEdit", mnuUserEdit_Click},
        {"mnuUserAdd", mnuUserAdd_Click},
        {"mnuUserDel", mnuUserDel_Click},
        {"mnuUserClear", mnuUserClear_Click},
        {"mnuUserProp", mnuUserProp_Click},
        {"mnuUser_Alter", mnuUser_Alter_Click},
        // weapons and ammunition
        {"mnuGewehrAdd", mnuGewehrAdd_Click},
        {"mnuGewehrEdit", mnuGewehrEdit_Click},
        {"mnuGewehrDel", mnuGewehrDel_Click},
        {"mnuMunAdd", mnuMunAdd_Click},
        {"mnuMunEdit", mnuMunEdit_Click},
        {"mnuMunDel", mnuMunDel_Click},
        // scorings, programmes and their crowns
        {"mnuWertungAdd", mnuWertungAdd_Click},
        {"mnuWertungEdit", mnuWertungEdit_Click},
        {"mnuWertungDel", mnuWertungDel_Click},
        {"mnuProgAdd", mnuProgAdd_Click},
        {"mnuProgEdit", mnuProgEdit_Click},
        {"mnuProgDel", mnuProgDel_Click},
        {"mnuProgAddWert", mnuProgAddWert_Click},
        {"mnuProgKranz", mnuProgKranz_Click},
        // exercises
        {"mnuUebungEdit", mnuUebungEdit_Click},
        {"mnuUebungAdd", mnuUebungAdd_Click},
        {"mnuUebungDel", mnuUebungDel_Click},
        {"mnuUebungProp", mnuUebungProp_Click},
        {"mnuSchiessCopy", mnuSchiessCopy_Click},
        {"mnuSchiessFigur", mnuSchiessFigur_Click},
        {"mnuSchiessWunsch", mnuSchiessWunsch_Click},
        {"mnuSchiessTeilnehmer", mnuSchiessTeilnehmer_Click},
        {"mnuProgProp", mnuProgProp_Click},
        {"mnuUebungWaffen", mnuUebungWaffen_Click},
        {"mnuSchiessMeldung", mnuSchiessMeldung_Click},
        {"mnuSchiessKonv", mnuSchiessKonv_Click},
        {"mnuSchiessZusammen", mnuSchiessZusammen_Click},
        // sections, factors, compulsory participants, section averages and minimum results
        {"mnuExtSektionEdit", mnuExtSektionEdit_Click},
        {"mnuExtSektionAdd", mnuExtSektionAdd_Click},
        {"mnuExtSektionDel", mnuExtSektionDel_Click},
        {"mnuExtSektionMerge", mnuExtSektionMerge_Click},
        {"mnuExtFaktorEdit", mnuExtFaktorEdit_Click},
        {"mnuExtFaktorAdd", mnuExtFaktorAdd_Click},
        {"mnuExtFaktorAddUm", mnuExtFaktorAddUm_Click},
        {"mnuExtFaktorDel", mnuExtFaktorDel_Click},
        {"mnuPflichtAdd", mnuPflichtAdd_Click},
        {"mnuPflichtEdit", mnuPflichtEdit_Click},
        {"mnuPflichtDefAdd", mnuPflichtDefAdd_Click},
        {"mnuPflichtDel", mnuPflichtDel_Click},
        {"mnuSetPflicht", mnuSetPflicht_Click},
        {"mnuDurchBea", mnuDurchBea_Click},
        {"mnuMin", mnuMin_Click},
        // strength classes and their special profiles
        {"mnuExtSKedit", mnuExtSKedit_Click},
        {"mnuExtSkAdd", mnuExtSkAdd_Click},
        {"mnuExtSkDefAdd", mnuExtSkDefAdd_Click},
        {"mnuExtSkDel", mnuExtSkDel_Click},
        {"mnuExtSpezEdit", mnuExtSpezEdit_Click},
        {"mnuExtSpezAdd", mnuExtSpezAdd_Click},
        {"mnuExtSpezDefAdd", mnuExtSpezDefAdd_Click},
        {"mnuExtSpezDel", mnuExtSpezDel_Click},
        // age categories, their schemes and the named crown-limit sets
        {"mnuExtAlterEdit", mnuExtAlterEdit_Click},
        {"mnuExtAlterAdd", mnuExtAlterAdd_Click},
        {"mnuExtAlterDel", mnuExtAlterDel_Click},
        {"mnuExtAlterSet", mnuExtAlterSet_Click},
        {"mnuExtAlterLoad", mnuExtAlterLoad_Click},
        {"mnuSave", mnuSave_Click},
        {"mnuKranz", mnuKranz_Click},
        {"mnuKranzDel", mnuKranzDel_Click},
        // evaluation profiles
        {"mnuAuswertungAdd", mnuAuswertungAdd_Click},
        {"mnuAuswertungAddAus", mnuAuswertungAddAus_Click},
        {"mnuAuswertungEdit", mnuAuswertungEdit_Click},
        {"mnuAuswertungDel", mnuAuswertungDel_Click},
        {"mnuAuswertungRang", mnuAuswertungRang_Click},
        // groups
        {"mnuGruppeEdit", mnuGruppeEdit_Click},
        {"mnuGruppeFeldAdd", mnuGruppeFeldAdd_Click},
        {"mnuGruppeWaffeAdd", mnuGruppeWaffeAdd_Click},
        {"mnuGruppeGrpAdd", mnuGruppeGrpAdd_Click},
        {"mnuGruppeSchuetzeAdd", mnuGruppeSchuetzeAdd_Click},
        {"mnuGruppeMove", mnuGruppeMove_Click},
        {"mnuGruppeCopy", mnuGruppeCopy_Click},
        {"mnuGruppeStand", mnuGruppeStand_Click},
        {"mnuGruppeDel", mnuGruppeDel_Click},
        {"mnuGruppeSearch", mnuGruppeSearch_Click},
    };
    return table;
}

// The shooter tools of the tool bars' special-tools list; each runs only while a database is open.
const CommandTable& recordsTools()
{
    // Each function goes through specialTool, which adds the test for an open database, so the
    // show functions are not entered directly. A tool added here without that wrapper would also
    // run with no database open.
    static const CommandTable table = {
        {"sTypInter", specialTool(showHelfer)},
        {"sTypEdit", specialTool(showUserZuruck)},
        {"sNamen", specialTool(showUserMerge)},
    };
    return table;
}

// frmInfoAlter, lent to the core while the main window lives.
class RecountWindowOpener : public RecountWindow {
public:
    // Passes connection, year and time of recount on unchanged and hands the year the window
    // returns straight back. The caller needs to know only the RecountWindow interface, not the
    // dialog behind it.
    RecountYear recount(db::Connection& conn, RecountYear year, RecountWhen when) override
    {
        return showRecountWindow(conn, year, when);
    }
};

} // namespace

// Takes the window as a parameter instead of using gfrmmirel, so the commands, the tools and
// everything lent out belong to exactly this window.
void registerRecordsCommands(frmmirel& w)
{
    mainwindow::setCommands(w, recordsCommands());
    mainwindow::setTools(w, recordsTools());
    // Puts a RecountWindowOpener behind gRecountWindow and ties the loan to w. Code that uses the
    // pointer has to reckon with there being no opener while no main window lives.
    mainwindow::lendWhileWindowLives<RecountWindowOpener>(w, gRecountWindow);
    // Lends the section editor to the shooter editor's button through gNewSectionDialog, in the
    // same way as the line above.
    lendShooterWindows(w);
    lendExerciseWindows(w);
}
