/*
 * Maps command names to handlers in two static tables, one for the window's commands and one for
 * the tool bars' tools, and hands both to the window in a single call. A name is the only link
 * between a menu row or button and its handler, so it must be spelled exactly as the menu table
 * spells it.
 */
#include "mainwindow/MainCommands.h"

#include "app/DatabaseConnection.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/DatabaseLock.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/NewDatabase.h"
#include "mainwindow/OpenDatabase.h"
#include "mainwindow/ReportCommands.h"
#include "mainwindow/SpecialTools.h"
#include "mainwindow/frmAblageordner.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmAnsicht.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

namespace mainwindow {

namespace {

const CommandTable& mainCommands()
{
    // The lambdas fit handlers with other signatures to the table's form. The one for mnuAnsicht
    // reads w.colmirel when the command runs, not at registration, so the cool bar has to exist by
    // then.
    static const CommandTable table = {
        {"mnuÖffnen", mnuÖffnen_Click},
        {"mnuDateiNeu", mnuDateiNeu_Click},
        {"mnuFile_Datei(0)", [](frmmirel& w) { mnuFile_Datei_Click(w, 0); }},
        {"mnuDateiRep", mnuDateiRep_Click},
        {"mnuDateiKomp", mnuDateiKomp_Click},
        {"mnuDatSperren", mnuDatSperren_Click},
        {"mnu_FileExit", [](frmmirel& w) { w.mnu_FileExit_Click(); }},
        {"mnuAnsicht", [](frmmirel& w) { showBandChoice(*w.colmirel, &w); }},
        {"mnuDatEinrichten", mnuDatEinrichten_Click},
        {"mnuDatVorschau", mnuDatVorschau_Click},
        {"mnuInfo", [](frmmirel& w) { frmAbout::showModal(&w); }},
        {"mnuInhalt", [](frmmirel& w) { mnuInhalt_Click(&w); }},
        {"mnuHilfe", [](frmmirel& w) { mnuHilfe_Click(&w); }},
    };
    return table;
}

const CommandTable& mainTools()
{
    // The dialog lives on the stack of its lambda, which works because execModal returns only
    // after it has closed.
    static const CommandTable table = {
        {"Logo", ChooseLogo},
        {"sMerge", specialTool(MergeByLicence)},
        {"frmAblageordner",
         [](frmmirel& w) {
             frmAblageordner dialog(&w);
             ui::Ui().execModal(dialog);
         }},
    };
    return table;
}

} // namespace

void registerMainCommands(frmmirel& w)
{
    setCommands(w, mainCommands());
    setTools(w, mainTools());
}

} // namespace mainwindow
