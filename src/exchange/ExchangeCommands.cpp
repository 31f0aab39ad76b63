#include "exchange/ExchangeCommands.h"

#include "exchange/ExportWindows.h"
#include "mainwindow/frmmirel.h"

namespace {

void registerExportCommands(frmmirel& w)
{
    w.setCommand(QStringLiteral("mnuExtExportSchuetzen"), mnuExtExportSchuetzen_Click);
    w.setCommand(QStringLiteral("mnuDatExpSchiess"), mnuDatExpSchiess_Click);
}

} // namespace

void registerExchangeCommands(frmmirel& w)
{
    registerExportCommands(w);
}
