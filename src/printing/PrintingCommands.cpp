#include "printing/PrintingCommands.h"

#include "mainwindow/Lend.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "printing/AuszeichnungCommands.h"
#include "printing/EtikettenCommands.h"
#include "printing/KartenCommands.h"
#include "printing/StandblattCommands.h"
#include "printing/frmPresse.h"
#include "printing/rptInformationen.h"

namespace {

// A click on the protocol list's column header prints its lines.
class InformationenPrinter : public ProtocolPrinter {
public:
    void printInformationen(const QStringList& lines) override { printing::printInformationen(lines); }
};

void registerProtocolPrint(frmmirel& w)
{
    mainwindow::lendWhileWindowLives<InformationenPrinter>(w, gProtocolPrinter);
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
