#include "printing/KartenCommands.h"

#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "printing/frmPrintKartenBatch.h"

namespace printing {

void mnuPrintKKBatch_Click(frmmirel& w)
{
    // The run lists shooters without age category in the main window's protocol list.
    mainwindow::WindowRunHost host(w);
    try {
        frmPrintKartenBatch dialog(host, &w);
        ui::Ui().execModal(dialog);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    }
}

} // namespace printing
