/*
 * Wires the printouts into the main window at start-up. Menu names are paired with their click
 * handlers in one table, and two small adapters let code outside printing reach the protocol
 * printout and frmPresse through the global pointers gProtocolPrinter and gPressDialog.
 * registerPrintingCommands runs it all: sheet layouts first, then the menu commands, then the lent
 * adapters.
 */
#include "printing/PrintingCommands.h"

#include "mainwindow/CommandTable.h"
#include "mainwindow/Lend.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "printing/AuszeichnungCommands.h"
#include "printing/EtikettenCommands.h"
#include "printing/KartenCommands.h"
#include "printing/StandblattCommands.h"
#include "printing/StandblattLayouts.h"
#include "printing/frmPresse.h"
#include "printing/rptInformationen.h"
#include "reports/ReportState.h"

namespace {

const mainwindow::CommandTable& printingCommands()
{
    // Static, so the returned reference stays valid after the call.
    static const mainwindow::CommandTable table = {
        {"mnuUserStandblatt", printing::mnuUserStandblatt_Click},
        {"mnuDatPrintStand", printing::mnuDatPrintStand_Click},
        {"mnuUserEtikette", printing::mnuUserEtikette_Click},
        {"mnuDruckEtiketten", printing::mnuDruckEtiketten_Click},
        {"mnuPrintKKBatch", printing::mnuPrintKKBatch_Click},
    };
    return table;
}

// A click on the protocol list's column header prints its lines.
class InformationenPrinter : public ProtocolPrinter {
public:
    void printInformationen(const QStringList& lines) override { printing::printInformationen(lines); }
};

// frmPresse, lent to the evaluation commands while the main window lives.
class PresseOpener : public PressDialog {
public:
    explicit PresseOpener(frmmirel& w) : m_w(w) {}
    void showPresse(const evaluation::WorkTablesMark& run) override { printing::ShowPresse(m_w, run); }

private:
    // Not owned; the opener must not outlive the window.
    frmmirel& m_w;
};

} // namespace

void registerPrintingCommands(frmmirel& w)
{
    printing::registerStandblattLayouts();
    mainwindow::setCommands(w, printingCommands());
    mainwindow::lendWhileWindowLives<InformationenPrinter>(w, gProtocolPrinter);
    // PresseOpener needs the window itself, hence the second w, which InformationenPrinter does
    // without.
    mainwindow::lendWhileWindowLives<PresseOpener>(w, gPressDialog, w);
    printing::registerAuszeichnungCommands(w);
}
