#include "exchange/ExchangeCommands.h"

#include "exchange/ExportWindows.h"
#include "exchange/ImportProgramme.h"
#include "exchange/ImportSchuetzen.h"
#include "mainwindow/frmmirel.h"

namespace {

void registerExportCommands(frmmirel& w)
{
    w.setCommand(QStringLiteral("mnuExtExportSchuetzen"), mnuExtExportSchuetzen_Click);
    w.setCommand(QStringLiteral("mnuDatExpSchiess"), mnuDatExpSchiess_Click);
}

void registerShooterImportCommands(frmmirel& w)
{
    w.setCommand(QStringLiteral("mnuExtImpSchuetzen"), mnuExtImpSchuetzen_Click);
}

void registerProgrammeImportCommands(frmmirel& w)
{
    w.setCommand(QStringLiteral("mnuDatImpSchiess"), mnuDatImpSchiess_Click);
}

} // namespace

void registerExchangeCommands(frmmirel& w)
{
    registerExportCommands(w);
    registerShooterImportCommands(w);
    registerProgrammeImportCommands(w);
}
