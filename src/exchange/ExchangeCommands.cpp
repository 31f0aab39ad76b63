#include "exchange/ExchangeCommands.h"

#include "exchange/CsvWindows.h"
#include "exchange/ExportSektion.h"
#include "exchange/ExportWindows.h"
#include "exchange/ImportProgramme.h"
#include "exchange/KomplettExchange.h"
#include "exchange/ImportSchuetzen.h"
#include "exchange/SectionWindows.h"
#include "exchange/VvaWindow.h"
#include "exchange/frmOnline.h"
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

void registerCompleteExchangeCommands(frmmirel& w)
{
    w.setCommand(QStringLiteral("mnuDatExpKomplett"), mnuDatExpKomplett_Click);
    w.setCommand(QStringLiteral("mnuDatImpKomplett"), mnuDatImpKomplett_Click);
}

void registerOnlineCommands(frmmirel& w)
{
    w.setCommand(QStringLiteral("mnuOnline"), mnuOnline_Click);
}

void registerShootingPlaceCommands(frmmirel& w)
{
    w.setCommand(QStringLiteral("mnuExtSektionExport"), mnuExtSektionExport_Click);
}

} // namespace

void registerExchangeCommands(frmmirel& w)
{
    registerExportCommands(w);
    registerShooterImportCommands(w);
    registerProgrammeImportCommands(w);
    registerCompleteExchangeCommands(w);
    registerOnlineCommands(w);
    registerShootingPlaceCommands(w);
    registerCsvCommands(w);
    registerSectionCsvCommands(w);
    registerVvaCommands(w);
}
