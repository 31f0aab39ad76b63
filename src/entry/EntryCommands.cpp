/*
 * Connects the results-entry menu items and two buttons of the multiple-entry window to their
 * handlers. registerEntryCommands() does all of it for the main window it is given; the handlers
 * run later, when the user picks a command.
 */
#include "entry/EntryCommands.h"

#include "app/AppState.h"
#include "entry/Auszahlung.h"
#include "entry/EntryState.h"
#include "entry/Kontrollliste.h"
#include "entry/SheetCommands.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

namespace {

void showMultipleEntry()
{
    // The window is built from the main window by reference, so without it, or without a database,
    // the command does nothing.
    if (!gfrmmirel || !gConnection)
        return;
    try {
        entry::frmMStandblatt window(*gfrmmirel, gfrmmirel);
        ui::Ui().execModal(window);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    }
}

// The printouts of the multiple-entry window that results entry makes itself.
void registerMultipleEntryPrintouts()
{
    // Assigning by key replaces an earlier entry, so registering twice leaves one handler per
    // button.
    auto& commands = gMultipleEntryCommands;
    commands[QStringLiteral("cmdSofort")] = [](entry::frmMStandblatt& w) { entry::cmdSofort_Click(w); };
    commands[QStringLiteral("cmdKontrolle")] = [](entry::frmMStandblatt& w) { entry::cmdKontrolle_Click(w); };
}

} // namespace

void registerEntryCommands(frmmirel& w)
{
    static const mainwindow::CommandTable commands = {
        {"mnuStandblatt", entry::mnuStandblatt_Click},
        {"mnuDatMStandblatt", [](frmmirel& main) { entry::mnuDatMStandblatt_Click(main, showMultipleEntry); }},
    };
    mainwindow::setCommands(w, commands);
    entry::lendEntryForms(w);
    registerMultipleEntryPrintouts();
}
