#include "exchange/ExchangeCommands.h"

#include "exchange/CsvWindows.h"
#include "exchange/ExcelExport.h"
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

// Replaces the day-list entry's handler: the array has one handler for its entries.
void registerExcelExportCommands(frmmirel& w)
{
    w.setCommand(QStringLiteral("mnuDatExpExcel(0)"), [&w] { exchange::mnuDatExpExcel_Click(w, 0); });
    w.setCommand(QStringLiteral("mnuDatExpExcel(2)"), [&w] { exchange::mnuDatExpExcel_Click(w, 2); });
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
    registerExcelExportCommands(w);
}
