#include "entry/EntryCommands.h"

#include "app/AppState.h"
#include "entry/SheetCommands.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

namespace {

void showMultipleEntry()
{
    if (!gfrmmirel || !gConnection)
        return;
    try {
        entry::frmMStandblatt window(*gfrmmirel, gfrmmirel);
        ui::Ui().execModal(window);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    }
}

} // namespace

void registerEntryCommands(frmmirel& w)
{
    entry::registerSheetCommands(w);
    entry::provideMultipleEntryWindow(w, showMultipleEntry);
}
