#include "printing/PrintingCommands.h"

#include "mainwindow/MainState.h"
#include "printing/AuszeichnungCommands.h"
#include "printing/EtikettenCommands.h"
#include "printing/KartenCommands.h"
#include "printing/StandblattCommands.h"
#include "printing/frmPresse.h"
#include "printing/rptInformationen.h"

namespace {

// A click on the protocol list's column header prints its lines.
void registerProtocolPrint(frmmirel&)
{
    gMainHooks.printInformationen = printing::printInformationen;
}

} // namespace

void registerPrintingCommands(frmmirel& w)
{
    registerProtocolPrint(w);
    printing::registerStandblattCommands(w);
    printing::registerEtikettenCommands(w);
    printing::registerPresseCommands(w);
    printing::registerKartenCommands(w);
    printing::registerAuszeichnungCommands(w);
}
